#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/result.h"

namespace platform {

// The push token of this installation: 32 random bytes made on first use and kept in
// "push-token" in the data folder (as 64 hex digits), so every registration hands out the same one.
// A failure says why there is no token ("no data folder", "cannot write <file>").
Result<std::vector<unsigned char>> installationPushToken(const std::filesystem::path& dataDir);

}  // namespace platform
