/*
 * Registers the SMS mode's twelve controller types and three cell types with the screen graph's
 * registries, each under a string equal to its type name. The graph can then make these scenes and
 * cells by name, so renaming a type means changing its string here too.
 */
#include "sms/sms_screens.h"

#include "platform/ui/storyboard.h"
#include "sms/command_screens.h"
#include "sms/sms_device_command_view_controller.h"
#include "sms/sms_home_view_controller.h"
#include "sms/sms_login_view_controller.h"

namespace tracker {

void registerSMSScreens() {
  using platform::ControllerRegistry;
  using platform::ViewRegistry;
  ControllerRegistry::add<SMSDeviceNaviViewController>("SMSDeviceNaviViewController");
  ControllerRegistry::add<SMSLoginViewController>("SMSLoginViewController");
  ControllerRegistry::add<SMSPasswordViewController>("SMSPasswordViewController");
  ControllerRegistry::add<SMSHomeViewController>("SMSHomeViewController");
  ControllerRegistry::add<SMSNewDeviceViewController>("SMSNewDeviceViewController");
  ControllerRegistry::add<SMSDeviceViewController>("SMSDeviceViewController");
  ControllerRegistry::add<SMSDeviceCommandViewController>("SMSDeviceCommandViewController");
  ControllerRegistry::add<SMSDeviceLogViewController>("SMSDeviceLogViewController");
  ControllerRegistry::add<SMSDeviceCommandStockadeViewController>(
      "SMSDeviceCommandStockadeViewController");
  ControllerRegistry::add<SMSDeviceCommandAPNViewController>("SMSDeviceCommandAPNViewController");
  ControllerRegistry::add<SMSDeviceCommandSLPViewController>("SMSDeviceCommandSLPViewController");
  ControllerRegistry::add<SMSDeviceCommandVIBViewController>("SMSDeviceCommandVIBViewController");
  // Cell types go to ViewRegistry, which is separate from the controller registry filled above.
  ViewRegistry::add<SMSHomeCell>("SMSHomeCell");
  ViewRegistry::add<SMSDeviceCommandCell>("SMSDeviceCommandCell");
  ViewRegistry::add<SMSDeviceLogCell>("SMSDeviceLogCell");
}

}  // namespace tracker
