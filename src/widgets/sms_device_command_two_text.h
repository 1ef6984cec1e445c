#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"

namespace tracker {

// An alert with two number-pad fields. The message is not shown as text: it becomes the
// placeholder of both fields (callers then set each field's own). Its layout pass puts the
// buttons below the second field (144 points from the top) and ends the alert with them.
class SMSDeviceCommandTwoText : public platform::AlertView {
 public:
  SMSDeviceCommandTwoText(std::string title, std::string message,
                          platform::AlertViewDelegate* delegate,
                          std::optional<std::string> cancelButtonTitle,
                          std::vector<std::string> otherButtonTitles);
  std::string className() const override { return "SMSDeviceCommandTwoText"; }

  std::shared_ptr<platform::TextField> text1;
  std::shared_ptr<platform::TextField> text2;

  void layoutSubviews() override;

 private:
  void endEditingTapped(platform::GestureRecognizer* sender);
};
std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandTwoText& alert);

}  // namespace tracker
