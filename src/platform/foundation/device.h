#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Facts about the phone the client believes it runs on; all settable (options, tests).
struct DeviceFacts {
  double osVersion = 9.0;
  double screenWidth = 320;   // points
  double screenHeight = 480;  // points
  double scale = 2.0;
  double nativeScale = 2.0;
  // Preferred languages, first first ("en", "zh-Hans-CN", or "keys" for the key pseudo-language).
  std::vector<std::string> preferredLanguages{"en"};
  std::string timeZone = "UTC";  // IANA name
  bool canSendText = true;
  // The documents folder: settings, credentials, database, outbox.
  std::filesystem::path dataDir;

  // The first preferred language, or "" when there is none.
  std::string firstLanguage() const;

  static DeviceFacts& current();
};

// Puts the facts back as they were when it goes out of scope (tests).
class ScopedDeviceFacts {
 public:
  ScopedDeviceFacts() : saved_(DeviceFacts::current()) {}
  ~ScopedDeviceFacts() { DeviceFacts::current() = saved_; }
  ScopedDeviceFacts(const ScopedDeviceFacts&) = delete;
  ScopedDeviceFacts& operator=(const ScopedDeviceFacts&) = delete;
  DeviceFacts* operator->() { return &DeviceFacts::current(); }

 private:
  DeviceFacts saved_;
};

}  // namespace platform
