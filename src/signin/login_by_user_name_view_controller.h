#pragma once

#include "signin/login_by_view_controller.h"

namespace tracker {

// Tab 1 of the sign-in tab bar: signs in an account by user name, loads its device list and
// selects a device before it opens the main tab bar.
class LoginByUserNameViewController : public LoginByViewController {
 public:
  LoginByUserNameViewController() : LoginByViewController(kSignInByUserName) {}
};

}  // namespace tracker
