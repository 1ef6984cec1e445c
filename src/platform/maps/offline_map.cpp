/*
 * Simulates a city map download store. The offered cities are read once from a JSON file, and the
 * local packages are loaded from a second JSON file and written back after each change. A
 * repeating one-second run-loop timer moves every downloading package forward, and it stops itself
 * when none is left downloading. start, pause, update and remove each check a package's state
 * before changing it, then save, arm the timer where needed and queue a delegate notice. The timer
 * and the deferred notices share the alive_ flag, so neither runs against a destroyed manager.
 */
#include "platform/maps/offline_map.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/device.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_tables.h"

namespace platform {

namespace {

using nlohmann::json;

// A whole number of a JSON value, or `fallback` for any other type.
long long wholeNumber(const json& v, long long fallback = 0) {
  // Only integer JSON numbers count: 12.5 or the string "12" give the fallback.
  if (v.is_number_integer() || v.is_number_unsigned()) return v.get<long long>();
  return fallback;
}

int percent(long long done, long long size) {
  // A size of 0 or less, or a done count at or past the size, reads as complete. Otherwise the
  // result rounds down: 3 of 8 bytes gives 37.
  if (size <= 0 || done >= size) return 100;
  return static_cast<int>(done * 100 / size);
}

std::vector<OfflineCity> readCities(const std::filesystem::path& file) {
  std::vector<OfflineCity> cities;
  auto bytes = readWholeFile(file);
  if (!bytes) {
    log("offline maps: " + bytes.status().message());
    return cities;
  }
  // Parsing with exceptions off gives a discarded value on bad text. That value is not an array,
  // so the file is logged and no city is offered.
  json list = json::parse(*bytes, nullptr, false);
  if (!list.is_array()) {
    log("offline maps: " + file.string() + " is not a list of cities");
    return cities;
  }
  for (const auto& entry : list) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
    OfflineCity city;
    city.cityName = entry["name"].get<std::string>();
    city.cityID = static_cast<int>(wholeNumber(entry.value("id", json()), 0));
    city.size = wholeNumber(entry.value("size", json()), 0);
    city.version = static_cast<int>(wholeNumber(entry.value("version", json()), 1));
    // A missing id or size becomes 0 here, so such a city is skipped. A missing version counts as
    // edition 1.
    if (city.cityID <= 0 || city.size <= 0) continue;
    cities.push_back(std::move(city));
  }
  return cities;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const OfflineCity& c) {
  return out << "OfflineCity{" << c.cityID << " " << c.cityName << ", " << c.size
             << " bytes, edition " << c.version << "}";
}

std::ostream& operator<<(std::ostream& out, const OfflinePackage& p) {
  return out << "OfflinePackage{" << p.cityID << " " << p.cityName << ", " << p.ratio
             << "%, status " << p.status << (p.update ? ", update" : "") << "}";
}

OfflineMapManager::OfflineMapManager(std::filesystem::path cities, std::filesystem::path store)
    : store_(std::move(store)), cities_(readCities(cities)) {
  // Runs in the body after cities_ is filled, because load's refreshFlags compares against the
  // offered editions.
  load();
}

OfflineMapManager::OfflineMapManager() : OfflineMapManager(defaultCityFile(), defaultStoreFile()) {}

OfflineMapManager::~OfflineMapManager() {
  *alive_ = false;
  if (timer_) timer_->invalidate();
}

std::filesystem::path OfflineMapManager::defaultCityFile() {
  return resourceDir() / "maps" / "offline_cities.json";
}

std::filesystem::path OfflineMapManager::defaultStoreFile() {
  return DeviceFacts::current().dataDir / "offline_maps.json";
}

void OfflineMapManager::load() {
  packages_.clear();
  std::error_code ec;
  // A missing store just means no packages yet. One that exists but cannot be read or parsed
  // yields a non-array and is moved aside, leaving the manager empty.
  if (!std::filesystem::exists(store_, ec)) return;
  auto bytes = readWholeFile(store_);
  json list = bytes ? json::parse(*bytes, nullptr, false) : json();
  if (!list.is_array()) {
    moveAsideCorrupt(store_, "offline maps");
    return;
  }
  for (const auto& entry : list) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
    OfflinePackage p;
    p.cityName = entry["name"].get<std::string>();
    p.cityID = static_cast<int>(wholeNumber(entry.value("id", json())));
    p.size = wholeNumber(entry.value("size", json()));
    // Kept within 0 to size, so a stored count past the size reads as finished rather than
    // overflowing the ratio.
    p.downloaded =
        std::clamp(wholeNumber(entry.value("downloaded", json())), 0LL, std::max(p.size, 0LL));
    p.version = static_cast<int>(wholeNumber(entry.value("version", json())));
    // Skips entries without a positive id or size. With duplicate ids, the first entry wins, since
    // find sees the packages already loaded.
    if (p.cityID <= 0 || p.size <= 0 || find(p.cityID)) continue;
    p.ratio = percent(p.downloaded, p.size);
    // A download that ran when the last manager went waits to be started again.
    p.status = p.downloaded >= p.size ? kOfflineFinished : kOfflinePaused;
    packages_.push_back(std::move(p));
  }
  // The update flag is not stored, so it is worked out again from the loaded editions.
  refreshFlags();
}

void OfflineMapManager::save() const {
  json list = json::array();
  for (const auto& p : packages_) {
    list.push_back({{"name", p.cityName},
                    {"id", p.cityID},
                    {"size", p.size},
                    {"downloaded", p.downloaded},
                    {"version", p.version}});
  }
  // A failed write is only logged; the packages in memory stay as changed.
  if (!writeFileAtomically(store_, list.dump(1), kPrivateFile))
    log("offline maps: " + store_.string() + " could not be written");
}

void OfflineMapManager::refreshFlags() {
  for (auto& p : packages_) {
    const OfflineCity* city = offered(p.cityID);
    // Only finished packages are flagged, and only while their city is offered at a higher
    // edition. For example, finished at 1 with 2 offered gives true.
    p.update = p.status == kOfflineFinished && city && city->version > p.version;
  }
}

OfflinePackage* OfflineMapManager::find(int cityID) {
  auto it = std::find_if(packages_.begin(), packages_.end(),
                         [&](const OfflinePackage& p) { return p.cityID == cityID; });
  return it == packages_.end() ? nullptr : &*it;
}

const OfflineCity* OfflineMapManager::offered(int cityID) const {
  auto it = std::find_if(cities_.begin(), cities_.end(),
                         [&](const OfflineCity& c) { return c.cityID == cityID; });
  return it == cities_.end() ? nullptr : &*it;
}

std::optional<OfflinePackage> OfflineMapManager::getUpdateInfo(int cityID) const {
  for (const auto& p : packages_)
    if (p.cityID == cityID) return p;
  return std::nullopt;
}

bool OfflineMapManager::start(int cityID) {
  OfflinePackage* p = find(cityID);
  if (!p) {
    const OfflineCity* city = offered(cityID);
    // A city absent from the offered list cannot start a new package.
    if (!city) return false;
    OfflinePackage fresh;
    fresh.cityName = city->cityName;
    fresh.cityID = city->cityID;
    fresh.size = city->size;
    packages_.push_back(std::move(fresh));
    p = &packages_.back();
  } else if (p->status != kOfflinePaused) {
    // A package that is downloading or finished is left as it is.
    return false;
  }
  p->status = kOfflineDownloading;
  // A resumed package keeps its downloaded bytes, so its ratio is recomputed from them.
  p->ratio = percent(p->downloaded, p->size);
  save();
  armTimer();
  notify(kOfflineChangeStarted, cityID);
  return true;
}

bool OfflineMapManager::pause(int cityID) {
  OfflinePackage* p = find(cityID);
  if (!p || p->status != kOfflineDownloading) return false;
  p->status = kOfflinePaused;
  save();
  notify(kOfflineChangePaused, cityID);
  return true;
}

bool OfflineMapManager::update(int cityID) {
  OfflinePackage* p = find(cityID);
  const OfflineCity* city = offered(cityID);
  if (!p || !p->update || !city) return false;
  // The download restarts from zero at the offered size. The version stays old until tick finishes
  // it and copies the offered edition.
  p->size = city->size;
  p->downloaded = 0;
  p->ratio = 0;
  p->update = false;
  p->status = kOfflineDownloading;
  save();
  armTimer();
  notify(kOfflineChangeStarted, cityID);
  return true;
}

bool OfflineMapManager::remove(int cityID) {
  auto it = std::find_if(packages_.begin(), packages_.end(),
                         [&](const OfflinePackage& p) { return p.cityID == cityID; });
  if (it == packages_.end()) return false;
  packages_.erase(it);
  save();
  notify(kOfflineChangeRemoved, cityID);
  return true;
}

void OfflineMapManager::armTimer() {
  // A still-valid timer is kept, so several starts share one timer.
  if (timer_ && timer_->isValid()) return;
  timer_ = RunLoop::main().schedule(1.0, true, [this, alive = alive_](Timer&) {
    if (*alive) tick();
  });
}

void OfflineMapManager::tick() {
  std::vector<std::pair<int, int>> changes;
  for (auto& p : packages_) {
    if (p.status != kOfflineDownloading) continue;
    // Capped at the size. A 10 MiB package goes 4, 8, then 10 MiB, that is 40, 80, then 100
    // percent, and finishes on the third tick.
    p.downloaded = std::min(p.size, p.downloaded + kBytesPerSecond);
    p.ratio = percent(p.downloaded, p.size);
    if (p.downloaded >= p.size) {
      p.status = kOfflineFinished;
      const OfflineCity* city = offered(p.cityID);
      // If the city is no longer offered, the finished package records edition 1.
      p.version = city ? city->version : 1;
      changes.emplace_back(kOfflineChangeFinished, p.cityID);
    } else {
      changes.emplace_back(kOfflineChangeProgress, p.cityID);
    }
  }
  const bool running = std::any_of(packages_.begin(), packages_.end(),
                                   [](const auto& p) { return p.status == kOfflineDownloading; });
  // With nothing downloading, the timer is dropped; the next start or update arms a new one.
  if (!running) {
    if (timer_) timer_->invalidate();
    timer_.reset();
  }
  // A tick that advanced nothing neither saves nor notifies.
  if (changes.empty()) return;
  refreshFlags();
  save();
  for (auto [type, id] : changes) notify(type, id);
}

void OfflineMapManager::notify(int type, int cityID) {
  // The delegate is looked up when the notice runs, not when it is queued, so a delegate cleared
  // meanwhile hears nothing.
  RunLoop::main().defer([this, alive = alive_, type, cityID] {
    if (!*alive) return;
    if (auto* d = delegate()) d->onGetOfflineMapState(type, cityID);
  });
}

}  // namespace platform
