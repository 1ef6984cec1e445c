#pragma once

#include "signin/login_by_view_controller.h"

namespace tracker {

// Tab 0 of the sign-in tab bar: signs in one device by its plate number or IMEI and opens the main
// tab bar at once.
class LoginByCarNoViewController : public LoginByViewController {
 public:
  LoginByCarNoViewController() : LoginByViewController(kSignInByPlate) {}
};

}  // namespace tracker
