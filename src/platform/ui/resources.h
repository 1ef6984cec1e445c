#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The folder of the application's pictures (resources/images).
std::filesystem::path imagesDir();
// The folder of the screen graphs (resources/storyboard).
std::filesystem::path storyboardDir();

}  // namespace platform
