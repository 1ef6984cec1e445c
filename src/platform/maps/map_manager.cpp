/*
 * Tracks map-kit start-up at two levels: each manager's own flag, and one process-wide flag that
 * any successful start sets and only resetKit clears.
 */
#include "platform/maps/map_manager.h"

namespace platform {

namespace {
bool& kitFlag() {
  static bool started = false;
  return started;
}
}  // namespace

bool MapManager::start(const std::string& key) {
  // A refused key changes neither flag.
  if (key.empty()) return false;
  started_ = true;
  kitFlag() = true;
  return true;
}

bool MapManager::kitStarted() {
  return kitFlag();
}
void MapManager::resetKit() {
  kitFlag() = false;
}

}  // namespace platform
