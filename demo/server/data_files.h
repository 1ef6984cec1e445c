#pragma once

#include <filesystem>

namespace demo {

// `relative` under share/ beside the running program's folder: <prefix>/bin/tracker-demo-platform
// reads <prefix>/share/`relative` (the build tree has the same layout).
std::filesystem::path sharedFile(const std::filesystem::path& relative);

}  // namespace demo
