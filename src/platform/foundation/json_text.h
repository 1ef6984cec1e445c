#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

// JSON texts are UTF-8, yet a stored text may hold any bytes (a peer's reply, an old file). These
// keep such a text whole in a JSON file that stays valid: a UTF-8 text is written as a JSON text,
// any other as {"bytes": "<hex>"}, and both read back as the same bytes.
nlohmann::json jsonText(const std::string& bytes);
// The bytes of a value written by jsonText(); nothing for any other value.
std::optional<std::string> textFromJson(const nlohmann::json& value);

// A document as text; never throws, whatever its keys and texts hold (bytes that are not UTF-8
// in a key become U+FFFD: keys are the program's own names).
std::string dumpJson(const nlohmann::json& document, int indent = -1);

}  // namespace platform
