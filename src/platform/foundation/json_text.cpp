/*
 * Stores any byte string in JSON without losing bytes. Bytes for which utf8TextLength gives a
 * non-zero result become a plain JSON string; any other bytes become a one-member object whose
 * "bytes" member holds two lowercase hex digits per byte. textFromJson reverses either form.
 */
#include "platform/foundation/json_text.h"

#include "platform/foundation/text_values.h"

namespace platform {

namespace {

constexpr const char* kBytes = "bytes";
constexpr char kHex[] = "0123456789abcdef";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

nlohmann::json jsonText(const std::string& bytes) {
  // A zero result sends even short texts down the hex path.
  if (utf8TextLength(bytes)) return bytes;
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    // High nibble first: byte 0xA7 gives kHex[10] then kHex[7], so "a7".
    hex.push_back(kHex[c >> 4]);
    hex.push_back(kHex[c & 0x0f]);
  }
  return nlohmann::json{{kBytes, std::move(hex)}};
}

std::optional<std::string> textFromJson(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Only an object with exactly one member can be the hex form; {"bytes": "00", "x": 1} is
  // refused.
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  auto hex = value.find(kBytes);
  if (hex == value.end() || !hex->is_string()) return std::nullopt;
  const auto& digits = hex->get_ref<const std::string&>();
  // An odd digit count cannot split into byte pairs.
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(digits.size() / 2);
  for (size_t i = 0; i < digits.size(); i += 2) {
    // Upper-case digits are accepted, though jsonText writes only lower case.
    int high = hexDigit(digits[i]), low = hexDigit(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Example: '1' and 'f' give 1*16+15 = 31.
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::string dumpJson(const nlohmann::json& document, int indent) {
  // error_handler_t::replace writes U+FFFD for invalid UTF-8 instead of throwing. ensure_ascii
  // false keeps valid UTF-8 as it is.
  return document.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
