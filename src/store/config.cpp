#include "store/config.h"

namespace tracker {

Config& Config::sharedInstance() {
  static Config config;
  return config;
}

std::ostream& operator<<(std::ostream& out, const Config& config) {
  out << "Config{deviceList: " << config.deviceList().size() << " entries [";
  const char* sep = "";
  for (const auto& entry : config.deviceList()) {
    out << sep << entry["id"].text() << " " << entry["name"].text();
    sep = ", ";
  }
  out << "], listHistory: ";
  if (config.listHistory())
    out << config.listHistory()->size() << " points";
  else
    out << "absent";
  return out << "}";
}

}  // namespace tracker
