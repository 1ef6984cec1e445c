/*
 * Root of the Monitoring tab: once loaded, it moves straight on with the segue "identifier_IMap"
 * when the system map is the back-end in use, and "identifier_BMap" otherwise.
 */
#include "map/monitor_selected_view_controller.h"

#include "platform/foundation/device.h"
#include "platform/foundation/text_tables.h"
#include "service/catalogue.h"
#include "widgets/screen_chrome.h"

namespace tracker {

void MonitorSelectedViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, platform::localizedString("Monitoring"));
  if (platform::DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  performSegue(mapBackendInUse() == MapBackend::SystemMap ? "identifier_IMap" : "identifier_BMap",
               this);
}

}  // namespace tracker
