/*
 * Registers each device-control screen and table cell type with the platform's controller and view
 * registries, under its class name as text, so the screen graph can build it by name. The single
 * function keeps no state. It must run before the graph creates any of these screens or cells.
 */
#include "control/control_screens.h"

#include "control/alarm_setting_table_view_controller.h"
#include "control/command_send_time_zone_view_controller.h"
#include "control/control_view_controller.h"
#include "control/device_info_view_controller.h"
#include "control/device_obd_check_view_controller.h"
#include "control/device_obd_view_controller.h"
#include "control/message_view_controller.h"
#include "control/setting_record_view_controller.h"
#include "control/setting_view_controller.h"
#include "platform/ui/storyboard.h"

namespace tracker {

// Each key repeats the class name as text. Where a class's className() is shown, it returns that
// same text. Renaming a class therefore means changing both places together.
void registerControlScreens() {
  using platform::ControllerRegistry;
  using platform::ViewRegistry;
  ControllerRegistry::add<SettingRecordViewController>("SettingRecordViewController");
  ControllerRegistry::add<CommandSendTimeZoneViewController>("CommandSendTimeZoneViewController");
  ViewRegistry::add<SettingRecordTableViewCell>("SettingRecordTableViewCell");
  ControllerRegistry::add<DeviceOBDViewController>("DeviceOBDViewController");
  ControllerRegistry::add<DeviceOBDCheckViewController>("DeviceOBDCheckViewController");
  ViewRegistry::add<DeviceOBDTableViewCell>("DeviceOBDTableViewCell");
  ViewRegistry::add<DeviceOBDCheckTableViewCell>("DeviceOBDCheckTableViewCell");
  ControllerRegistry::add<AlarmSettingTableViewController>("AlarmSettingTableViewController");
  ControllerRegistry::add<MessageViewController>("MessageViewController");
  ControllerRegistry::add<DeviceMessageViewController>("DeviceMessageViewController");
  ViewRegistry::add<MessageViewCell>("MessageViewCell");
  ControllerRegistry::add<DeviceInfoViewController>("DeviceInfoViewController");
  ControllerRegistry::add<ControlViewController>("ControlViewController");
  ControllerRegistry::add<SettingViewController>("SettingViewController");
  ViewRegistry::add<SettingTableViewCell>("SettingTableViewCell");
}

}  // namespace tracker
