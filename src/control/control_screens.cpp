#include "control/control_screens.h"

#include "control/control_view_controller.h"
#include "control/setting_view_controller.h"
#include "platform/ui/storyboard.h"

namespace tracker {

void registerControlScreens() {
  using platform::ControllerRegistry;
  using platform::ViewRegistry;
  ControllerRegistry::add<ControlViewController>("ControlViewController");
  ControllerRegistry::add<SettingViewController>("SettingViewController");
  ViewRegistry::add<SettingTableViewCell>("SettingTableViewCell");
}

}  // namespace tracker
