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

namespace {
constexpr double kPickerTop = 45;
constexpr double kPickerHeight = 190;
constexpr double kPickerMargin = 20;
// The picker, then the hosting alert's buttons below it.
constexpr double kHeight =
    kPickerTop + kPickerHeight + AlertView::kButtonsGap + AlertView::kButtonHeight;
}  // namespace

// The frame is fixed before the picker is added, as the platform's initialisers pass through
// the frame setter first; the alert's size never changes after that, so neither does the
// picker's.
void PickerAlertView::makePicker() {
  datePicker = std::make_shared<DatePicker>(
      Rect(kPickerMargin, kPickerTop, kWidth - 2 * kPickerMargin, kPickerHeight));
  datePicker->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleHeight);
  datePicker->setMode(DatePickerMode::DateAndTime);
  datePicker->setBackgroundColor(Color::white());
  addSubview(datePicker);
}

void PickerAlertView::setFrame(const Rect&) {
  // Every alert's width, as high as the picker and the buttons, with its centre at (160, 260).
  AlertView::setFrame(Rect(160 - kWidth / 2, 260 - kHeight / 2, kWidth, kHeight));
}

std::ostream& operator<<(std::ostream& out, const PickerAlertView& alert) {
  return out << "PickerAlertView{title=\"" << alert.title()
             << "\", date=" << alert.datePicker->shownText() << ", frame=" << alert.frame() << "}";
}

}  // namespace tracker
