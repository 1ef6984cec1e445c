#pragma once

#include <string>

#include "platform/ui/view_controller.h"

namespace tracker {

// The Monitoring tab's root: no content of its own; when it loads it moves on to the monitor of
// the map back-end chosen at sign-in ("identifier_IMap" for "mapType" 1, else "identifier_BMap").
class MonitorSelectedViewController : public platform::ViewController {
 public:
  std::string className() const override { return "MonitorSelectedViewController"; }
  void viewDidLoad() override;
};

}  // namespace tracker
