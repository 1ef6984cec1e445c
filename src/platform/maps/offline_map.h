#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/object.h"

namespace platform {

class Timer;

// A city whose map package the kit offers.
struct OfflineCity {
  std::string cityName;
  int cityID = 0;
  long long size = 0;  // bytes of its package
  int version = 1;     // the package's edition; a newer one flags the local package for update
};
std::ostream& operator<<(std::ostream& out, const OfflineCity& city);

// The states of a local package.
enum OfflinePackageStatus {
  kOfflineDownloading = 1,
  kOfflinePaused = 3,
  kOfflineFinished = 4,
};

// A package on the phone.
struct OfflinePackage {
  std::string cityName;
  int cityID = 0;
  int ratio = 0;  // percent downloaded, 0 to 100
  int status = kOfflinePaused;
  bool update = false;  // a newer package is offered
  long long size = 0;
  long long downloaded = 0;
  int version = 0;  // the edition of the last finished download (0: an older one than any offered)
};
std::ostream& operator<<(std::ostream& out, const OfflinePackage& package);

// What onGetOfflineMapState names as the type of a change.
enum OfflineMapChange {
  kOfflineChangeProgress = 0,
  kOfflineChangeStarted = 1,
  kOfflineChangePaused = 2,
  kOfflineChangeFinished = 3,
  kOfflineChangeRemoved = 4,
};

class OfflineMapDelegate {
 public:
  virtual ~OfflineMapDelegate() = default;
  // After every change of a package, from the run loop: `type` an OfflineMapChange, `state` the
  // city id.
  virtual void onGetOfflineMapState(int type, int state) {}
};

// The map kit's offline map manager. The offered cities come from a resource file (a JSON array
// of {"name", "id", "size"[, "version"]}); the local packages are kept in a file of the data
// folder, written atomically after every change, so they survive a restart. Downloads advance
// on the run loop's clock while the manager lives; one that runs when the manager goes is kept
// paused. A question names its city by id; an id the list does not hold changes nothing.
// Main thread only.
class OfflineMapManager {
 public:
  // Bytes a running download gains each second.
  static constexpr long long kBytesPerSecond = 4LL << 20;

  // `cities`: the offered list's file; `store`: the local packages' file.
  OfflineMapManager(std::filesystem::path cities, std::filesystem::path store);
  // The resource's list and the data folder's packages (DeviceFacts).
  OfflineMapManager();
  ~OfflineMapManager();
  OfflineMapManager(const OfflineMapManager&) = delete;
  OfflineMapManager& operator=(const OfflineMapManager&) = delete;

  OfflineMapDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(OfflineMapDelegate* d) { delegate_.reset(d); }

  // The offered cities, in the resource's order (empty when it cannot be read).
  const std::vector<OfflineCity>& getOfflineCityList() const { return cities_; }
  // The local packages, in the order they were first started.
  std::vector<OfflinePackage> getAllUpdateInfo() const { return packages_; }
  std::optional<OfflinePackage> getUpdateInfo(int cityID) const;

  // Starts a new package of an offered city, or goes on with a paused one. False when nothing
  // changed (unknown city, already running or finished).
  bool start(int cityID);
  // Pauses a running download.
  bool pause(int cityID);
  // Downloads the newer edition of a flagged package again.
  bool update(int cityID);
  // Removes a package, whatever its state.
  bool remove(int cityID);

  // The resource file of the offered cities and the data folder's package file.
  static std::filesystem::path defaultCityFile();
  static std::filesystem::path defaultStoreFile();

 private:
  OfflinePackage* find(int cityID);
  const OfflineCity* offered(int cityID) const;
  void load();
  void save() const;
  void refreshFlags();
  void tick();
  void armTimer();
  void notify(int type, int cityID);

  std::filesystem::path store_;
  std::vector<OfflineCity> cities_;
  std::vector<OfflinePackage> packages_;
  std::shared_ptr<Timer> timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  WeakRef<OfflineMapDelegate> delegate_;
};

}  // namespace platform
