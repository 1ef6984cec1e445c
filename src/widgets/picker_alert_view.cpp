#include "widgets/picker_alert_view.h"

namespace tracker {

using namespace platform;

PickerAlertView::PickerAlertView() : AlertView() {
  setFrame(frame());
  makePicker();
}

PickerAlertView::PickerAlertView(const Rect& frame) : AlertView(frame) {
  setFrame(frame);
  makePicker();
}

PickerAlertView::PickerAlertView(std::string title, std::string message,
                                 AlertViewDelegate* delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::vector<std::string> otherButtonTitles)
    : AlertView(std::move(title), std::move(message), delegate, std::move(cancelButtonTitle),
                std::move(otherButtonTitles)) {
  setFrame(frame());
  makePicker();
}

// The frame is fixed before the picker is added, as the platform's initialisers pass through
// the frame setter first; the picker then keeps its 280 x 190 until the alert is resized.
void PickerAlertView::makePicker() {
  datePicker = std::make_shared<DatePicker>(Rect(20, 45, 280, 190));
  datePicker->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleHeight);
  datePicker->setMode(DatePickerMode::DateAndTime);
  datePicker->setBackgroundColor(Color::white());
  addSubview(datePicker);
}

void PickerAlertView::setFrame(const Rect&) {
  // 320 x 300 with its centre at (160, 260).
  AlertView::setFrame(Rect(160 - 160, 260 - 150, 320, 300));
}

void PickerAlertView::layoutSubviews() {
  AlertView::layoutSubviews();
  for (const auto& sub : subviews()) {
    if (sub->frame().height() == 43) {
      sub->setFrame(Rect(sub->frame().x() + 15, 232, 127, 43));
    }
  }
}

std::ostream& operator<<(std::ostream& out, const PickerAlertView& alert) {
  return out << "PickerAlertView{title=\"" << alert.title()
             << "\", date=" << alert.datePicker->shownText() << ", frame=" << alert.frame() << "}";
}

}  // namespace tracker
