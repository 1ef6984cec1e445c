#pragma once

#include <string>
#include <vector>

namespace tracker {

// The push token as the client stores it under "pToken" and sends it as "AppID": lower-case
// hexadecimal, two digits a byte, a blank after every fourth byte but the last. For the 32 bytes
// the platform hands out: 8 groups of 8 digits, 71 characters.
std::string pushTokenText(const std::vector<unsigned char>& token);

}  // namespace tracker
