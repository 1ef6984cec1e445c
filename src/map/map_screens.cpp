#include "map/map_screens.h"

#include "map/device_tracking_ios_view_controller.h"
#include "map/device_tracking_view_controller.h"
#include "map/device_zone_edit_view_controller.h"
#include "map/device_zone_point_ios_view_controller.h"
#include "map/device_zone_point_view_controller.h"
#include "map/device_zone_view_controller.h"
#include "platform/maps/system_map_view.h"
#include "platform/ui/storyboard.h"

namespace tracker {

void registerMapScreens() {
  using platform::ControllerRegistry;
  ControllerRegistry::add<DeviceTrackingViewController>("DeviceTrackingViewController");
  ControllerRegistry::add<DeviceTrackingIOSViewController>("DeviceTrackingIOSViewController");
  platform::ViewRegistry::add<platform::SystemMapView>("SystemMapView");
  ControllerRegistry::add<DeviceZoneViewController>("DeviceZoneViewController");
  ControllerRegistry::add<DeviceZoneEditViewController>("DeviceZoneEditViewController");
  ControllerRegistry::add<DeviceZonePointViewController>("DeviceZonePointViewController");
  ControllerRegistry::add<DeviceZonePointIOSViewController>("DeviceZonePointIOSViewController");
  platform::ViewRegistry::add<DeviceZoneTableViewCell>("DeviceZoneTableViewCell");
}

}  // namespace tracker
