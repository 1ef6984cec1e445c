/*
 * Registers the map screens' view controllers, and the map view and table cells they use, with the
 * platform's controller and view registries so the screen graph can make them by name. Each key is
 * the type's own class name spelled out as text, so a renamed class needs its string renamed with
 * it. Controllers go to ControllerRegistry and plain views to ViewRegistry. registerMapScreens has
 * to run before a screen graph that names one of these types is loaded.
 */
#include "map/map_screens.h"

#include "map/device_history_show_ios_view_controller.h"
#include "map/device_history_show_view_controller.h"
#include "map/device_history_view_controller.h"
#include "map/device_tracking_ios_view_controller.h"
#include "map/device_tracking_view_controller.h"
#include "map/device_zone_edit_view_controller.h"
#include "map/device_zone_point_ios_view_controller.h"
#include "map/device_zone_point_view_controller.h"
#include "map/device_zone_view_controller.h"
#include "map/monitor_ios_view_controller.h"
#include "map/monitor_selected_view_controller.h"
#include "map/monitor_view_controller.h"
#include "map/navi_view_controller.h"
#include "map/offline_map_view_controller.h"
#include "platform/maps/system_map_view.h"
#include "platform/ui/storyboard.h"

namespace tracker {

// Each call registers one type under its text key. The two kinds are interleaved by screen rather
// than grouped by registry.
void registerMapScreens() {
  using platform::ControllerRegistry;
  ControllerRegistry::add<DeviceTrackingViewController>("DeviceTrackingViewController");
  ControllerRegistry::add<DeviceTrackingIOSViewController>("DeviceTrackingIOSViewController");
  ControllerRegistry::add<MonitorSelectedViewController>("MonitorSelectedViewController");
  ControllerRegistry::add<MonitorViewController>("MonitorViewController");
  ControllerRegistry::add<MonitorIOSViewController>("MonitorIOSViewController");
  // SystemMapView is a view and not a controller, so it is added to ViewRegistry among the
  // controllers of the monitor and navigation screens.
  platform::ViewRegistry::add<platform::SystemMapView>("SystemMapView");
  ControllerRegistry::add<NaviViewController>("NaviViewController");
  ControllerRegistry::add<NaviShowViewController>("NaviShowViewController");
  ControllerRegistry::add<OfflineMapViewController>("OfflineMapViewController");
  // CityTableViewCell and ManageTableViewCell are used by the offline-map screen, and
  // DeviceZoneTableViewCell below by the zone screens. Like the map view, they are views, so they
  // go to ViewRegistry.
  platform::ViewRegistry::add<CityTableViewCell>("CityTableViewCell");
  platform::ViewRegistry::add<ManageTableViewCell>("ManageTableViewCell");
  ControllerRegistry::add<DeviceHistoryViewController>("DeviceHistoryViewController");
  ControllerRegistry::add<DeviceHistoryShowViewController>("DeviceHistoryShowViewController");
  ControllerRegistry::add<DeviceHistoryShowIOSViewController>("DeviceHistoryShowIOSViewController");
  ControllerRegistry::add<DeviceZoneViewController>("DeviceZoneViewController");
  ControllerRegistry::add<DeviceZoneEditViewController>("DeviceZoneEditViewController");
  ControllerRegistry::add<DeviceZonePointViewController>("DeviceZonePointViewController");
  ControllerRegistry::add<DeviceZonePointIOSViewController>("DeviceZonePointIOSViewController");
  platform::ViewRegistry::add<DeviceZoneTableViewCell>("DeviceZoneTableViewCell");
}

}  // namespace tracker
