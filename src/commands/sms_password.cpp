#include "commands/sms_password.h"

#include "service/deployment.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

bool smsPasswordPasses(const std::string& typed) {
  if (typed.empty()) return false;
  auto stored = prefs::readText(keys::kSmsPassword);
  if (stored && !stored->empty()) return typed == *stored;
  return typed == Deployment::current().smsModePassword;
}

bool storeSmsPassword(const std::string& password) {
  prefs::writeText(keys::kSmsPassword, password);
  return prefs::readText(keys::kSmsPassword) == password;
}

}  // namespace tracker
