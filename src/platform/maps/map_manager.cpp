#include "platform/maps/map_manager.h"

namespace platform {

namespace {
bool& kitFlag() {
  static bool started = false;
  return started;
}
}  // namespace

bool MapManager::isValidKey(const std::string& key) {
  if (key.size() != 24) return false;
  for (unsigned char c : key) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) return false;
  }
  return true;
}

bool MapManager::start(const std::string& key, MapManagerDelegate* generalDelegate) {
  (void)generalDelegate;
  if (!isValidKey(key)) return false;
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
