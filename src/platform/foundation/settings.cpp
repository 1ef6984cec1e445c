/*
 * Keeps settings as a map from key to a text, integer, boolean or double. The map is loaded once
 * from a JSON object file at construction and written back by synchronize() only after a change.
 * Texts pass through jsonText and textFromJson, so bytes that are not UTF-8 survive. The typed
 * getters convert between the four kinds and give 0 or false for a missing key. A process-wide
 * store lives in a slot that install() can replace. A file that is not a readable JSON object is
 * renamed aside by moveAsideCorrupt(), and the store starts empty.
 */
#include "platform/foundation/settings.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/files.h"
#include "platform/foundation/json_text.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_values.h"

namespace platform {

namespace fs = std::filesystem;

std::string describe(const SettingValue& value) {
  struct V {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(long long i) const { return std::to_string(i); }
    // Booleans are described as "1" and "0", which is what text() returns for them.
    std::string operator()(bool b) const { return b ? "1" : "0"; }
    std::string operator()(double d) const { return formatNumber(d); }
  };
  return std::visit(V{}, value);
}

namespace {
std::shared_ptr<SettingsStore>& slot() {
  static std::shared_ptr<SettingsStore> store = std::make_shared<SettingsStore>();
  return store;
}
}  // namespace

SettingsStore& SettingsStore::shared() { return *slot(); }
void SettingsStore::install(std::shared_ptr<SettingsStore> store) {
  // Installing null puts a fresh default store in the slot, so shared() always has one to return.
  slot() = store ? std::move(store) : std::make_shared<SettingsStore>();
}
std::shared_ptr<SettingsStore> SettingsStore::installed() { return slot(); }

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {
  std::error_code ec;
  // No file yet means start empty; the error_code keeps the check from throwing.
  if (!fs::exists(file_, ec)) return;
  auto bytes = readWholeFile(file_);
  // With allow_exceptions false, bad JSON gives a discarded value instead of throwing; a failed
  // read parses as no text and fails the same way.
  auto doc = nlohmann::json::parse(bytes.valueOr(""), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    moveAsideCorrupt(file_, "settings");
    return;
  }
  for (auto& [key, v] : doc.items()) {
    // textFromJson is tried first, so the {"bytes": ...} form loads as a text. Null, arrays and
    // other objects are skipped.
    if (auto text = textFromJson(v)) {
      values_[key] = std::move(*text);
    } else if (v.is_boolean()) {
      values_[key] = v.get<bool>();
    } else if (v.is_number_integer()) {
      values_[key] = v.get<long long>();
    } else if (v.is_number()) {
      values_[key] = v.get<double>();
    }
  }
}

std::optional<SettingValue> SettingsStore::value(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SettingsStore::text(const std::string& key) const {
  auto v = value(key);
  if (!v) return std::nullopt;
  return describe(*v);
}

long long SettingsStore::integer(const std::string& key) const {
  auto v = value(key);
  if (!v) return 0;
  // A stored text goes through integerValue.
  if (auto* s = std::get_if<std::string>(&*v)) return integerValue(*s);
  if (auto* i = std::get_if<long long>(&*v)) return *i;
  if (auto* b = std::get_if<bool>(&*v)) return *b ? 1 : 0;
  // A double truncates toward zero: 2.9 gives 2, and -2.9 gives -2.
  return static_cast<long long>(std::get<double>(*v));
}

bool SettingsStore::boolean(const std::string& key) const {
  auto v = value(key);
  if (!v) return false;
  // A stored text goes through boolValue.
  if (auto* s = std::get_if<std::string>(&*v)) return boolValue(*s);
  if (auto* i = std::get_if<long long>(&*v)) return *i != 0;
  if (auto* b = std::get_if<bool>(&*v)) return *b;
  return std::get<double>(*v) != 0;
}

double SettingsStore::number(const std::string& key) const {
  auto v = value(key);
  if (!v) return 0;
  if (auto* s = std::get_if<std::string>(&*v)) return doubleValue(*s);
  if (auto* i = std::get_if<long long>(&*v)) return static_cast<double>(*i);
  if (auto* b = std::get_if<bool>(&*v)) return *b ? 1 : 0;
  return std::get<double>(*v);
}

void SettingsStore::setValue(const std::string& key, SettingValue value) {
  values_[key] = std::move(value);
  // Any set marks the store dirty, even one that stores an equal value.
  dirty_ = true;
}
void SettingsStore::setText(const std::string& key, std::string v) { setValue(key, std::move(v)); }
void SettingsStore::setInteger(const std::string& key, long long v) { setValue(key, v); }
void SettingsStore::setBoolean(const std::string& key, bool v) { setValue(key, v); }
void SettingsStore::setNumber(const std::string& key, double v) { setValue(key, v); }
void SettingsStore::remove(const std::string& key) {
  // Removing a missing key leaves the store clean.
  if (values_.erase(key)) dirty_ = true;
}

bool SettingsStore::synchronize() {
  // With no file or no change there is nothing to write, and that counts as success.
  if (file_.empty() || !dirty_) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, v] : values_) {
    auto& slot = doc[key];
    // Texts take the byte-safe form; the other kinds become JSON booleans, integers or numbers.
    if (auto* text = std::get_if<std::string>(&v))
      slot = jsonText(*text);
    else
      std::visit([&slot](const auto& x) { slot = x; }, v);
  }
  // On failure the store stays dirty, so a later synchronize() tries again.
  if (!writeFileAtomically(file_, dumpJson(doc, 2) + "\n")) {
    log("settings: could not write " + file_.string());
    return false;
  }
  dirty_ = false;
  return true;
}

namespace {

// Why `file` could not be used, from what stands at its path: a parse failure only for a file.
std::string unreadableBecause(const fs::path& file) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link is not mistaken for its target.
  const fs::file_type own = fs::symlink_status(file, ec).type();
  if (own == fs::file_type::directory) return "is a folder";
  if (own == fs::file_type::symlink) {
    const fs::file_type target = fs::status(file, ec).type();
    if (target == fs::file_type::directory) return "is a symbolic link to a folder";
    if (target == fs::file_type::regular) return "is a symbolic link to a file that does not parse";
    return "is a symbolic link to something that is not a file";
  }
  // not_found and none fall through to "does not parse".
  if (own != fs::file_type::regular && own != fs::file_type::not_found &&
      own != fs::file_type::none)
    return "is not a file";
  return "does not parse";
}

}  // namespace

fs::path moveAsideCorrupt(const fs::path& file, const std::string& what) {
  const std::string because = unreadableBecause(file);
  std::error_code ec;
  fs::path aside = file.string() + ".corrupt";
  // Tries file.corrupt, then file.2.corrupt up to file.999.corrupt; the first free name is used.
  for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n)
    aside = file.string() + "." + std::to_string(n) + ".corrupt";
  // If every name up to 999 is taken, or the check fails, nothing is moved.
  bool moved = !fs::exists(aside, ec);
  if (moved) {
    fs::rename(file, aside, ec);
    moved = !ec;
  }
  if (!moved) {
    log(what + ": " + file.string() + " " + because +
        " and could not be moved aside; starting empty");
    // An empty path tells the caller that the file was left in place.
    return {};
  }
  log(what + ": " + file.string() + " " + because + "; kept as " + aside.string() +
      ", starting empty");
  return aside;
}

}  // namespace platform
