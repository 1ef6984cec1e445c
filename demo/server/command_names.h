#pragma once

#include <string_view>

#include "demo/server/local_text.h"

namespace demo {

// The name the command history shows for a "CommandType" the platform accepts, in both
// languages; nullptr for a type it does not know, which it refuses as an invalid command.
const LocalText* commandName(std::string_view type);

}  // namespace demo
