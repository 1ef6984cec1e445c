#include "platform/ui/resources.h"

namespace platform {

namespace {
std::filesystem::path resourcesRoot() { return std::filesystem::path(TRACKER_SOURCE_DIR) / "resources"; }
}  // namespace

std::filesystem::path imagesDir() { return resourcesRoot() / "images"; }
std::filesystem::path storyboardDir() { return resourcesRoot() / "storyboard"; }

}  // namespace platform
