/*
 * Two screens of the SMS mode: a gate that moves on to the SMS home only when the typed text
 * passes checkSmsPassword, and a form that replaces that password through storeSmsPassword. Each
 * controller binds its outlets and actions by name in declareBindings. viewDidLoad then
 * dereferences those outlets, so they must be bound by then, and sets titles and placeholders.
 * Every refusal goes through showAlert, whose numbered kinds become localized message keys via
 * messageKey. Neither controller keeps the typed text, and their stream output says at most
 * whether a password was typed.
 */
#include "sms/sms_login_view_controller.h"

#include "commands/sms_password.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "sms/sms_chrome.h"

namespace tracker {

using namespace platform;

namespace {

// Picks the kind-th key, counting from 1: kind 2 over three keys gives the second. Kind 0, a
// negative kind or one past the end of the list gives an empty string.
std::string messageKey(int kind, std::initializer_list<const char*> keys) {
  int i = 1;
  for (const char* k : keys)
    if (i++ == kind) return k;
  return "";
}

}  // namespace

// ---- The gate ----

void SMSLoginViewController::declareBindings(Bindings& b) {
  ViewController::declareBindings(b);
  // Base bindings come first, then each outlet and action under the name the screen graph refers
  // to it by.
  b.outlet("uiTextField_Password", uiTextField_Password)
      .outlet("uiButton_Login", uiButton_Login)
      .outlet("uiButton_Password", uiButton_Password)
      .action("loginAction", this, &SMSLoginViewController::loginAction)
      .action("gotoBack", this, &SMSLoginViewController::gotoBack)
      .action("keyboardDismiss", this, &SMSLoginViewController::keyboardDismiss);
}

void SMSLoginViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  sms::setUpChrome(*this, "Command_Control", &SMSLoginViewController::gotoBack);
  uiTextField_Password->setBorderStyle(BorderStyle::RoundedRect);
  uiTextField_Password->setContentVerticalAlignment(VerticalAlignment::Center);
  // Secure entry hides the characters as they are typed; the delegate is this controller, which is
  // also a TextFieldDelegate.
  uiTextField_Password->setSecureTextEntry(true);
  uiTextField_Password->setDelegate(this);
  uiTextField_Password->setPlaceholder(localizedString("password"));
  uiButton_Login->setTitle(localizedString("login"));
  uiButton_Password->setTitle(localizedString("Password_change"));
  // A tap anywhere on the view dismisses the keyboard. Because touches are not cancelled, the same
  // tap still reaches the button or field under it.
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addTargetAction(TargetAction::member(this, &SMSLoginViewController::keyboardDismiss));
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
}

void SMSLoginViewController::loginAction() {
  const std::string& typed = uiTextField_Password->text();
  // The empty check runs first, so an empty field never reaches checkSmsPassword.
  if (typed.empty()) return showAlert(1);
  // Each of the three outcomes returns, and only a pass leaves the gate, by the segue to the SMS
  // home.
  switch (checkSmsPassword(typed)) {
    case SmsPasswordCheck::kPasses:
      performSegue("identifier_Login", this);
      return;
    case SmsPasswordCheck::kFails:
      return showAlert(2);
    case SmsPasswordCheck::kStoredUnreadable:
      return showAlert(3);
  }
}

void SMSLoginViewController::showAlert(int kind) {
  sms::showNotice(messageKey(
      kind, {"Password_cannot_be_empty", "Password_error", "Stored_password_cannot_be_read"}));
}

void SMSLoginViewController::gotoBack() {
  dismissViewController(true);
}

void SMSLoginViewController::keyboardDismiss() {
  // Only direct subviews are visited, so a field nested inside another view keeps the keyboard.
  for (const auto& v : view()->subviews())
    if (auto* field = dynamic_cast<TextField*>(v.get())) field->resignFirstResponder();
}

std::ostream& operator<<(std::ostream& out, const SMSLoginViewController& c) {
  out << "SMSLoginViewController{";
  // The outlet is null until bindings run, and then only the braces are written. The typed text
  // itself is never written.
  if (c.uiTextField_Password)
    out << (c.uiTextField_Password->text().empty() ? "no password typed" : "a password typed");
  return out << "}";
}

// ---- The change form ----

void SMSPasswordViewController::declareBindings(Bindings& b) {
  ViewController::declareBindings(b);
  b.outlet("uiTextField_Password", uiTextField_Password)
      .outlet("uiTextField_NewPassword", uiTextField_NewPassword)
      .outlet("uiTextField_ConfirmPassword", uiTextField_ConfirmPassword)
      .outlet("uiButton_OK", uiButton_OK)
      .action("doConfirm:", this, &SMSPasswordViewController::doConfirm)
      .action("back", this, &SMSPasswordViewController::back);
}

void SMSPasswordViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  sms::setUpChrome(*this, "Password_change", &SMSPasswordViewController::back);
  uiTextField_Password->setPlaceholder(localizedString("password"));
  uiTextField_NewPassword->setPlaceholder(localizedString("New_Password"));
  uiTextField_ConfirmPassword->setPlaceholder(localizedString("Repeat_New_Password"));
  uiButton_OK->setTitle(localizedString("confirm"));
}

// The three field checks need no stored password, so the check against the stored one runs only on
// a complete form. Example: current "a", new "b", repeat "c" stops at kind 4 before the current
// password is checked.
void SMSPasswordViewController::doConfirm(Control*) {
  const std::string& current = uiTextField_Password->text();
  const std::string& fresh = uiTextField_NewPassword->text();
  if (current.empty()) return showAlert(1);
  if (fresh.empty()) return showAlert(3);
  if (fresh != uiTextField_ConfirmPassword->text()) return showAlert(4);
  // A pass falls through to storing; the two failures return with their own kinds, 2 and 6, and
  // the form stays.
  switch (checkSmsPassword(current)) {
    case SmsPasswordCheck::kPasses:
      break;
    case SmsPasswordCheck::kFails:
      return showAlert(2);
    case SmsPasswordCheck::kStoredUnreadable:
      return showAlert(6);
  }
  if (!storeSmsPassword(fresh)) {
    // The store has logged why; the old password stays in force.
    log("SMS mode: the new password could not be kept");
    return showAlert(5);
  }
  // The form pops back to the gate only after a successful store; outside a navigation stack it
  // stays where it is.
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void SMSPasswordViewController::showAlert(int kind) {
  sms::showNotice(
      messageKey(kind, {"Password_cannot_be_empty", "Incorrect_password",
                        "New_password_cannot_be_empty", "Both_passwords_do_not_match_Try_again",
                        "New_password_cannot_be_saved", "Stored_password_cannot_be_read"}));
}

void SMSPasswordViewController::back() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// None of the form's fields is written, not even whether they are filled.
std::ostream& operator<<(std::ostream& out, const SMSPasswordViewController&) {
  return out << "SMSPasswordViewController{}";
}

}  // namespace tracker
