#pragma once

namespace platform {

// The system sound that vibrates the phone instead of playing.
constexpr unsigned kSystemSoundVibrate = 4095;

// Plays a system sound; the stand-in writes a log line ("vibrate", "system sound 1007").
void playSystemSound(unsigned soundId);

}  // namespace platform
