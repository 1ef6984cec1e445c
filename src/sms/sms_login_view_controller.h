#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"

namespace tracker {

// The gate of the SMS mode, root of the SMS mode's navigation stack (presented modally over the
// sign-in screens). Pushes the SMS home by "identifier_Login" when the typed text passes the
// SMS-mode password check; its back button dismisses the whole stack. The typed text is only
// compared, never stored or logged. Main thread only.
class SMSLoginViewController : public platform::ViewController, public platform::TextFieldDelegate {
 public:
  std::string className() const override { return "SMSLoginViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  std::shared_ptr<platform::TextField> uiTextField_Password;
  std::shared_ptr<platform::Button> uiButton_Login;
  std::shared_ptr<platform::Button> uiButton_Password;  // to the change form (screen graph)

  void loginAction();
  // 1 "Password_cannot_be_empty", 2 "Password_error", 3 "Stored_password_cannot_be_read" (a
  // password may be stored that cannot be read in this run), any other kind no message.
  void showAlert(int kind);
  void gotoBack();
  // Every text field among the view's direct subviews resigns first responder.
  void keyboardDismiss();
};
std::ostream& operator<<(std::ostream& out, const SMSLoginViewController& controller);

// The form that changes the SMS-mode password, pushed from the gate. Checks, in order: current
// field empty, new field empty, new and repeat differ, current fails the check; otherwise keeps
// the new password in the credential store and pops back to the gate; a password the store cannot
// keep, or a stored one it cannot read now, is reported and the form stays.
class SMSPasswordViewController : public platform::ViewController {
 public:
  std::string className() const override { return "SMSPasswordViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  std::shared_ptr<platform::TextField> uiTextField_Password;
  std::shared_ptr<platform::TextField> uiTextField_NewPassword;
  std::shared_ptr<platform::TextField> uiTextField_ConfirmPassword;
  std::shared_ptr<platform::Button> uiButton_OK;

  void doConfirm(platform::Control* sender);
  // 1 "Password_cannot_be_empty", 2 "Incorrect_password", 3 "New_password_cannot_be_empty",
  // 4 "Both_passwords_do_not_match_Try_again", 5 "New_password_cannot_be_saved",
  // 6 "Stored_password_cannot_be_read", any other kind no message.
  void showAlert(int kind);
  void back();
};
std::ostream& operator<<(std::ostream& out, const SMSPasswordViewController& controller);

}  // namespace tracker
