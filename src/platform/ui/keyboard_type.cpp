/*
 * Gives each keyboard kind the lower-case words a description shows; each of the seven kinds has
 * its own text.
 */
#include "platform/ui/keyboard_type.h"

namespace platform {

std::string describe(KeyboardType k) {
  switch (k) {
    case KeyboardType::Default:
      return "default";
    case KeyboardType::NumberPad:
      return "number pad";
    case KeyboardType::PhonePad:
      return "phone pad";
    case KeyboardType::DecimalPad:
      return "decimal pad";
    case KeyboardType::Email:
      return "e-mail";
    case KeyboardType::Url:
      return "url";
    case KeyboardType::Ascii:
      return "ascii";
  }
  // Reached only for a value that is none of the listed kinds, such as one cast from an integer.
  return "default";
}

}  // namespace platform
