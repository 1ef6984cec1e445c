#pragma once

#include <string>

namespace platform {

// The keyboard a text field brings up.
enum class KeyboardType { Default, NumberPad, PhonePad, DecimalPad, Email, Url, Ascii };
std::string describe(KeyboardType k);

}  // namespace platform
