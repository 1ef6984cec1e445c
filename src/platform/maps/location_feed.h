#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace platform {

// A position on the earth in degrees (WGS 84).
struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const Coordinate&) const = default;
  // Latitude within -90..90 and longitude within -180..180.
  bool isValid() const;
};
std::ostream& operator<<(std::ostream& out, const Coordinate& c);

// The phone's own position as the driver gives it (--location, `locate`): the last known one
// and the listeners that hear each update. Main thread only.
class LocationFeed {
 public:
  using Listener = std::function<void(const Coordinate&)>;

  static LocationFeed& shared();
  // Forgets the position and the listeners (tests, the harness).
  static void reset();

  const std::optional<Coordinate>& position() const { return position_; }
  // Stores the position and tells every listener; false (nothing changed) for an invalid one.
  bool update(const Coordinate& position);
  void addListener(const void* owner, Listener listener);
  // An owner removes itself before it goes away.
  void removeListener(const void* owner);

 private:
  struct Entry {
    const void* owner;
    Listener listener;
  };
  std::optional<Coordinate> position_;
  std::vector<Entry> listeners_;
};

}  // namespace platform
