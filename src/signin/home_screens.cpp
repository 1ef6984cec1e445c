/*
 * Registers the home screens' controller and cell classes under the names the screen graph uses,
 * so it can create them by name.
 */
#include "signin/home_screens.h"

#include "platform/ui/storyboard.h"
#include "signin/device_table_view_cell.h"
#include "signin/home_view_controller.h"
#include "signin/list_view_controller.h"
#include "signin/main_view_controller.h"
#include "signin/user_view_controller.h"

namespace tracker {

void registerHomeScreens() {
  using platform::ControllerRegistry;
  // Each name must equal the class name the screen graph refers to; the cell's also equals its
  // kReuseIdentifier and className().
  ControllerRegistry::add<MainViewController>("MainViewController");
  ControllerRegistry::add<HomeViewController>("HomeViewController");
  ControllerRegistry::add<ListViewController>("ListViewController");
  ControllerRegistry::add<UserViewController>("UserViewController");
  platform::ViewRegistry::add<DeviceTableViewCell>("DeviceTableViewCell");
}

}  // namespace tracker
