#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"

namespace tracker {

// An alert with one number-pad field. The message is not shown as text: it becomes the field's
// placeholder. Its layout pass puts the buttons 7 points below the field (88 points from the
// top) and ends the alert with them.
class SMSDeviceCommandText : public platform::AlertView {
 public:
  SMSDeviceCommandText(std::string title, std::string message,
                       platform::AlertViewDelegate* delegate,
                       std::optional<std::string> cancelButtonTitle,
                       std::vector<std::string> otherButtonTitles);
  std::string className() const override { return "SMSDeviceCommandText"; }

  std::shared_ptr<platform::TextField> text;

  void layoutSubviews() override;
  // Ends editing of the field (a tap anywhere on the alert).
  void viewTapped(platform::GestureRecognizer* sender);
};
std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandText& alert);

}  // namespace tracker
