#pragma once

#include <string>

namespace tracker::shell {

// A text as the driver writes it: in double quotes, "\"" and "\\" escaped, a line break as \n.
std::string quote(const std::string& text);

}  // namespace tracker::shell
