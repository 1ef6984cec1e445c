#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"

namespace tracker {

// The small control menu: its buttons are transitions of the screen graph; back dismisses it.
class ControlViewController : public platform::ViewController {
 public:
  std::string className() const override { return "ControlViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void gotoBack();

  std::shared_ptr<platform::Button> uiButton_Command;
  std::shared_ptr<platform::Label> uiLabel_Command;
};

}  // namespace tracker
