#include "control/control_screens.h"

#include "platform/ui/storyboard.h"

namespace tracker {

void registerControlScreens() {
  using platform::ControllerRegistry;
  using platform::ViewRegistry;
}

}  // namespace tracker
