#pragma once

#include <string>

namespace platform {

// The map kit's manager: started once per process with the application's access key before any
// map-kit view is used. The key's shape is the application's to check; the kit refuses only the
// lack of one.
class MapManager {
 public:
  // False (and the kit stays stopped) when the key is refused: an empty key.
  [[nodiscard]] bool start(const std::string& key);
  bool isStarted() const { return started_; }

  // Whether any manager of this process has been started (map-kit views read it).
  static bool kitStarted();
  // Forgets a start (tests).
  static void resetKit();

 private:
  bool started_ = false;
};

}  // namespace platform
