/*
 * Sets up the small control menu screen. Binding connects its command button and label. Loading
 * styles the background and navigation chrome, sets the title and back button, and localizes the
 * label. The back button dismisses the screen.
 */
#include "control/control_view_controller.h"

#include "platform/foundation/device.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

void ControlViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiButton_Command", uiButton_Command);
  table.outlet("uiLabel_Command", uiLabel_Command);
}

void ControlViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  view()->setBackgroundColor(Color::rgba(237.0 / 255, 237.0 / 255, 237.0 / 255, 1.0));
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 180, localizedString("control"));
  chrome::setBackButton(*this, &ControlViewController::gotoBack);
  if (uiLabel_Command) uiLabel_Command->setText(localizedString("Command"));
}

void ControlViewController::gotoBack() {
  // The strong reference keeps the controller alive while it dismisses itself, even if dismissal
  // drops the last other owner during this call.
  auto keep = shared_from_this();
  dismissViewController(true);
}

}  // namespace tracker
