/*
 * Builds an alert with two number-pad fields. The message never reaches the base alert, which gets
 * an empty one; instead it becomes the placeholder of both fields. A tap recogniser installed in
 * the constructor ends editing in both fields. layoutSubviews lets the base alert lay itself out
 * first, then moves every button to one fixed height below the fields and finishes with
 * endAtButtons. The text1 and text2 fields are set in the constructor and are assumed to be
 * present by every other member.
 */
#include "widgets/sms_device_command_two_text.h"

namespace tracker {

using namespace platform;

namespace {
// Both fields share this setup and differ only in frame; the message is passed in as the
// placeholder.
std::shared_ptr<TextField> makeField(const Rect& frame, const std::string& placeholder) {
  auto field = std::make_shared<TextField>(frame);
  field->setPlaceholder(placeholder);
  field->setBackgroundColor(Color::white());
  field->setContentVerticalAlignment(VerticalAlignment::Center);
  field->setKeyboardType(KeyboardType::NumberPad);
  field->setBorderStyle(BorderStyle::RoundedRect);
  return field;
}
}  // namespace

SMSDeviceCommandTwoText::SMSDeviceCommandTwoText(std::string title, std::string message,
                                                 AlertViewDelegate* delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::vector<std::string> otherButtonTitles)
    : AlertView(std::move(title), "", delegate, std::move(cancelButtonTitle),
                std::move(otherButtonTitles)) {
  // The fields sit 50 points apart (45 and 95), each 36 high, leaving a 14-point gap between them.
  text1 = makeField(Rect(12, 45, 260, 36), message);
  text2 = makeField(Rect(12, 95, 260, 36), message);
  addSubview(text1);
  addSubview(text2);

  // A tap anywhere on the alert puts the keyboard away; the tap still reaches the controls.
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addTarget(this, &SMSDeviceCommandTwoText::endEditingTapped);
  tap->setCancelsTouchesInView(false);
  addGestureRecognizer(tap);
}

void SMSDeviceCommandTwoText::endEditingTapped(GestureRecognizer*) {
  // Both fields are told to end editing, so the keyboard closes whichever field holds it.
  text1->endEditing(true);
  text2->endEditing(true);
}

void SMSDeviceCommandTwoText::layoutSubviews() {
  // The base pass runs first because it sets the button frames; only their y is overwritten
  // afterwards.
  AlertView::layoutSubviews();
  // Worked example: 45 + 36 * 2 + 27 = 144. The second field ends at 95 + 36 = 131, so the buttons
  // start 13 points below it.
  double top = text1->frame().y() + text1->frame().height() * 2 + 27;
  for (const auto& sub : subviews()) {
    // A button is recognised either by type or by its class name, and only its y changes; its x,
    // width and height are kept.
    if (dynamic_cast<Button*>(sub.get()) || sub->className() == "UIThreePartButton") {
      Rect f = sub->frame();
      sub->setFrame(Rect(f.x(), top, f.width(), f.height()));
    }
  }
  // This call follows the moves so the alert ends at the buttons' new position.
  endAtButtons();
}

// The output reads both fields' texts, so it relies on the constructor having created them.
std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandTwoText& alert) {
  return out << "SMSDeviceCommandTwoText{title=\"" << alert.title() << "\", text1=\""
             << alert.text1->text() << "\", text2=\"" << alert.text2->text()
             << "\", frame=" << alert.frame() << "}";
}

}  // namespace tracker
