#pragma once

#include <ostream>
#include <string>

#include "platform/ui/containers.h"

namespace tracker {

// The sign-in tab bar, the screen graph's initial screen: tab 0 signs in one device by plate or
// IMEI, tab 1 an account by user name. On the very first start it sets "fistStart" and
// "loginType" to 1; it opens on tab 1 when the last sign-in was by user name.
class LoginViewController : public platform::TabBarController {
 public:
  std::string className() const override { return "LoginViewController"; }
  void viewDidLoad() override;
};
std::ostream& operator<<(std::ostream& out, const LoginViewController& controller);

}  // namespace tracker
