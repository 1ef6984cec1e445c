/*
 * Builds an alert whose only input is a number-pad text field at (12, 45), 260 x 36, with the
 * message as its placeholder. A tap anywhere on the alert ends editing, and each layout pass moves
 * the alert's buttons to just below the field.
 */
#include "sms/sms_device_command_text.h"

namespace tracker {

using namespace platform;

SMSDeviceCommandText::SMSDeviceCommandText(std::string title, std::string message,
                                           AlertViewDelegate* delegate,
                                           std::optional<std::string> cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles)
    : AlertView(std::move(title), "", delegate, std::move(cancelButtonTitle),
                std::move(otherButtonTitles)) {
  text = std::make_shared<TextField>(Rect(12, 45, 260, 36));
  text->setPlaceholder(message);
  text->setBackgroundColor(Color::white());
  text->setContentVerticalAlignment(VerticalAlignment::Center);
  text->setKeyboardType(KeyboardType::NumberPad);
  text->setBorderStyle(BorderStyle::RoundedRect);
  addSubview(text);

  // The tap still reaches the controls under it.
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addTarget(this, &SMSDeviceCommandText::viewTapped);
  tap->setCancelsTouchesInView(false);
  addGestureRecognizer(tap);
}

void SMSDeviceCommandText::viewTapped(GestureRecognizer*) {
  // Passing true forces editing to end, so the keyboard goes away.
  text->endEditing(true);
}

void SMSDeviceCommandText::layoutSubviews() {
  AlertView::layoutSubviews();
  // 45 + 36 + 7 = 88 points, so the buttons sit just under the field wherever the base layout put
  // them.
  double top = text->frame().y() + text->frame().height() + 7;
  for (const auto& sub : subviews()) {
    // Buttons are recognised by their type or by the platform's alert-button class name. Only
    // their y is changed; x, width and height stay as laid out.
    if (dynamic_cast<Button*>(sub.get()) || sub->className() == "UIThreePartButton") {
      Rect f = sub->frame();
      sub->setFrame(Rect(f.x(), top, f.width(), f.height()));
    }
  }
  // Runs after the buttons have moved, so the alert ends at their new position.
  endAtButtons();
}

std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandText& alert) {
  // The typed text may be a password: only its length is printed.
  return out << "SMSDeviceCommandText{title=\"" << alert.title() << "\", placeholder=\""
             << alert.text->placeholder() << "\", " << alert.text->text().size()
             << " bytes typed, frame=" << alert.frame() << "}";
}

}  // namespace tracker
