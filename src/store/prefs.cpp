/*
 * Sends each typed read and write to one of the two platform stores. Only text keys can be secure.
 * A text key counts as secure when its own flag is set or when the key list marks that name
 * secure, and such a key goes to the credential store. Every other key goes to the settings store.
 * Number keys keep a received value as an integer, a double or a text, depending on how it arrived
 * and whether it is whole.
 */
#include "store/prefs.h"

#include "platform/foundation/credentials.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_values.h"

namespace tracker::prefs {

using platform::CredentialStore;
using platform::SettingsStore;

namespace {
// Builds the std::string name passed to each store call.
std::string name(std::string_view n) {
  return std::string(n);
}
// A key is secure by its name, so a hand-made key cannot reach the clear store.
bool secure(TextKey key) {
  const KeyInfo* known = keys::find(key.name);
  // Either flag is enough: a TextKey{"password"} made without the secure flag is still routed to
  // the credential store because kAll marks that name secure.
  return key.secure || (known && known->secure);
}
}  // namespace

std::optional<std::string> readText(TextKey key) {
  if (secure(key)) return CredentialStore::shared().read(name(key.name));
  return SettingsStore::shared().text(name(key.name));
}

bool writeText(TextKey key, const std::string& value) {
  // Settings-store writes have no status to check, so the clear path always answers true.
  if (!secure(key)) {
    SettingsStore::shared().setText(name(key.name), value);
    return true;
  }
  platform::Status s = CredentialStore::shared().write(name(key.name), value);
  if (!s.ok()) platform::log("settings: could not keep \"" + name(key.name) + "\": " + s.message());
  return s.ok();
}

// An absent text removes the key instead of storing an empty one.
void writeOptionalText(TextKey key, std::optional<std::string_view> text) {
  if (text)
    writeText(key, std::string(*text));
  else
    removeText(key);
}

void writeText(TextKey key, platform::JsonView value) {
  writeOptionalText(key, value.textValue());
}

void removeText(TextKey key) {
  if (!secure(key)) {
    SettingsStore::shared().remove(name(key.name));
    return;
  }
  // A failed clear is only logged by name; the caller is not told.
  platform::Status s = CredentialStore::shared().clear(name(key.name));
  if (!s.ok())
    platform::log("settings: could not clear \"" + name(key.name) + "\": " + s.message());
}

std::string secureKeysUnreadable() {
  return CredentialStore::shared().unreadable();
}

long long readInteger(IntegerKey key) {
  return SettingsStore::shared().integer(name(key.name));
}
void writeInteger(IntegerKey key, long long value) {
  SettingsStore::shared().setInteger(name(key.name), value);
}

bool readBoolean(BooleanKey key) {
  return SettingsStore::shared().boolean(name(key.name));
}
void writeBoolean(BooleanKey key, bool value) {
  SettingsStore::shared().setBoolean(name(key.name), value);
}

// Reads through the store's integer reading, whichever of integer, double or text writeNumber
// chose.
long long readNumber(NumberKey key) {
  return SettingsStore::shared().integer(name(key.name));
}

std::optional<ReceivedNumber> receivedNumber(platform::JsonView value) {
  // A boolean counts as a number, so true is kept as the integer 1.
  if (value.isBool()) return ReceivedNumber{value.boolean() ? "1" : "0", true};
  auto text = value.textValue();
  // No readable text (absent, null, a list or an object) gives nothing, which makes writeNumber
  // remove the key.
  if (!text) return std::nullopt;
  return ReceivedNumber{std::move(*text), value.isNumber()};
}

void writeNumber(NumberKey key, const std::optional<ReceivedNumber>& value) {
  auto& store = SettingsStore::shared();
  if (!value) {
    store.remove(name(key.name));
  } else if (!value->isNumber) {
    store.setText(name(key.name), value->text);
  } else {
    const double d = platform::doubleValue(value->text);
    const long long i = platform::integerValue(value->text);
    // "12" reads as 12.0 and 12, so it is stored as the integer 12. "12.5" has no equal integer
    // reading, so it is stored as a double.
    if (d == static_cast<double>(i))
      store.setInteger(name(key.name), i);
    else
      store.setNumber(name(key.name), d);
  }
}

void writeNumber(NumberKey key, const platform::Json& value) {
  writeNumber(key, receivedNumber(value));
}

void writeNumber(NumberKey key, long long value) {
  SettingsStore::shared().setInteger(name(key.name), value);
}

bool synchronize() {
  return SettingsStore::shared().synchronize();
}

}  // namespace tracker::prefs
