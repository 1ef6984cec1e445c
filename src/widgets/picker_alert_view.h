#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"

namespace tracker {

// An alert hosting a date-and-time picker (callers may switch it to date or time only). Made by
// any of the hosting alert's initialisers, it always has its picker. Whatever frame it is given,
// it is as wide as every alert, as high as its picker and its buttons, and centred at
// (160, 260); the hosting alert's layout puts the buttons below the picker.
class PickerAlertView : public platform::AlertView {
 public:
  PickerAlertView();
  explicit PickerAlertView(const platform::Rect& frame);
  PickerAlertView(std::string title, std::string message, platform::AlertViewDelegate* delegate,
                  std::optional<std::string> cancelButtonTitle,
                  std::vector<std::string> otherButtonTitles);
  std::string className() const override { return "PickerAlertView"; }

  std::shared_ptr<platform::DatePicker> datePicker;

  void setFrame(const platform::Rect& frame) override;

 private:
  void makePicker();
};
std::ostream& operator<<(std::ostream& out, const PickerAlertView& alert);

}  // namespace tracker
