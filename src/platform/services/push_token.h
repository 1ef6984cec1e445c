#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The push token of this installation: 32 random bytes made on first use and kept in
// "push-token" in the data folder (as 64 hex digits), so every registration hands out the same one.
struct PushTokenResult {
  std::vector<unsigned char> token;  // empty on failure
  std::string error;                 // why there is no token
  bool ok() const { return !token.empty(); }
};
[[nodiscard]] PushTokenResult installationPushToken(const std::filesystem::path& dataDir);

}  // namespace platform
