/*
 * Turns push token bytes into lower-case hex, two digits a byte, with a blank before every fourth
 * byte after the first.
 */
#include "app/push_token_text.h"

namespace tracker {

std::string pushTokenText(const std::vector<unsigned char>& token) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(token.size() * 2 + token.size() / 4);
  for (size_t i = 0; i < token.size(); ++i) {
    // {0xab, 1, 0, 0, 0xff} gives "ab010000 ff"; no blank leads or trails.
    if (i > 0 && i % 4 == 0) text += ' ';
    text += kDigits[token[i] >> 4];
    text += kDigits[token[i] & 0x0f];
  }
  return text;
}

}  // namespace tracker
