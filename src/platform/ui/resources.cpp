/*
 * Both folders sit under resourceDir(), so moving that root moves both together.
 */
#include "platform/ui/resources.h"

#include "platform/foundation/text_tables.h"

namespace platform {

std::filesystem::path imagesDir() {
  return resourceDir() / "images";
}
std::filesystem::path storyboardDir() {
  return resourceDir() / "storyboard";
}

}  // namespace platform
