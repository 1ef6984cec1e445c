/*
 * Decides whether a typed SMS-mode password passes, preferring the stored password over the
 * deployment default, and stores a new one with a read-back check.
 */
#include "commands/sms_password.h"

#include "service/deployment.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

SmsPasswordCheck checkSmsPassword(const std::string& typed) {
  if (typed.empty()) return SmsPasswordCheck::kFails;
  auto stored = prefs::readText(keys::kSmsPassword);
  if (stored && !stored->empty())
    return typed == *stored ? SmsPasswordCheck::kPasses : SmsPasswordCheck::kFails;
  // There is no usable stored value, but unreadable secrets may hide one, so the default is not
  // tried.
  if (!prefs::secureKeysUnreadable().empty()) return SmsPasswordCheck::kStoredUnreadable;
  return typed == Deployment::current().smsModePassword ? SmsPasswordCheck::kPasses
                                                        : SmsPasswordCheck::kFails;
}

bool storeSmsPassword(const std::string& password) {
  prefs::writeText(keys::kSmsPassword, password);
  return prefs::readText(keys::kSmsPassword) == password;
}

}  // namespace tracker
