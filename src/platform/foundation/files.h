#pragma once

#include <filesystem>
#include <string>

#include "platform/foundation/result.h"

namespace platform {

// The bytes of `file`, or a failure naming the file ("cannot read <file>") when it is missing, is
// a folder, or reading it fails part way.
Result<std::string> readWholeFile(const std::filesystem::path& file);

}  // namespace platform
