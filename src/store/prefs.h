#pragma once

#include <optional>
#include <string>

#include "platform/foundation/json.h"
#include "store/keys.h"

namespace tracker::prefs {

// Reads and writes of the settings keys on the installed stores. Secure text keys go to the
// credential store under the same name, every other key to the settings store, so a caller never
// picks the store. Reads follow the platform: an absent integer is 0, a boolean NO, a text
// nothing. Writes are visible at once; the settings store reaches its file on synchronize().
// Main thread only.

std::optional<std::string> readText(TextKey key);
// A secure key that cannot be stored is logged by name (never its value), keeps its old text and
// answers false.
bool writeText(TextKey key, const std::string& value);
// A reply field stored as the text it reads as (a text, or a number in its decimal form); a field
// that has none (absent, null, of another kind) removes the key, as storing nothing does.
void writeOptionalText(TextKey key, std::optional<std::string_view> text);
void writeText(TextKey key, platform::JsonView value);
void removeText(TextKey key);
// Why the secure keys stored earlier cannot be read in this run (empty when they can): each then
// reads as absent, whatever it holds, and none can be written.
std::string secureKeysUnreadable();

long long readInteger(IntegerKey key);
void writeInteger(IntegerKey key, long long value);

bool readBoolean(BooleanKey key);
void writeBoolean(BooleanKey key, bool value);

// The integer value of the stored number or text; 0 when absent.
long long readNumber(NumberKey key);
// A number key's value as a reply field gives it: the text it reads as (a boolean as "1" or "0")
// and whether it came as a JSON number or boolean rather than as a text. Nothing for a field that
// is absent, null, a list or an object.
struct ReceivedNumber {
  std::string text;
  bool isNumber = false;
};
std::optional<ReceivedNumber> receivedNumber(platform::JsonView value);
// Keeps a number as a number and a text as a text, as received; nothing removes the key.
void writeNumber(NumberKey key, const std::optional<ReceivedNumber>& value);
void writeNumber(NumberKey key, const platform::Json& value);
void writeNumber(NumberKey key, long long value);

// Writes the settings store's file; false when it could not (the store logs why).
[[nodiscard]] bool synchronize();

}  // namespace tracker::prefs
