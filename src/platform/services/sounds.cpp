/*
 * Logs a system sound: kSystemSoundVibrate writes "vibrate", and any other id writes "system
 * sound" with its number.
 */
#include "platform/services/sounds.h"

#include <string>

#include "platform/foundation/log.h"

namespace platform {

void playSystemSound(unsigned soundId) {
  if (soundId == kSystemSoundVibrate) {
    log("vibrate");
  } else {
    log("system sound " + std::to_string(soundId));
  }
}

}  // namespace platform
