#pragma once

#include <string>

namespace tracker {

// The SMS-mode password check: whether `typed` is the SMS-mode password. The expected password is
// the one kept in the credential store under "SMSPassword" when it is there and not empty, else
// the deployment's `smsModePassword`. Whole-text, case-sensitive equality; nothing is trimmed. An
// empty text never passes. Where the stored secrets cannot be read in this run, a password may be
// stored that cannot be compared: the default does not apply and nothing passes. Main thread only.
enum class SmsPasswordCheck { kPasses, kFails, kStoredUnreadable };
SmsPasswordCheck checkSmsPassword(const std::string& typed);

// Keeps `password` as the SMS-mode password (credential store only, written at once); false when
// the store could not keep it (the store logs the key's name, never the value).
bool storeSmsPassword(const std::string& password);

}  // namespace tracker
