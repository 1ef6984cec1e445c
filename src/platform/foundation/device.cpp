/*
 * Holds one process-wide DeviceFacts with its defaults, and reads the first preferred language
 * from it.
 */
#include "platform/foundation/device.h"

namespace platform {

std::string DeviceFacts::firstLanguage() const {
  return preferredLanguages.empty() ? std::string() : preferredLanguages.front();
}

DeviceFacts& DeviceFacts::current() {
  static DeviceFacts facts;
  return facts;
}

}  // namespace platform
