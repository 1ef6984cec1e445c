#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"

namespace tracker {

// A row of the device list (reuse identifier "DeviceTableViewCell"): the device's name and its
// status text. The screen graph's prototype supplies the two labels; the cell has no behaviour.
class DeviceTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "DeviceTableViewCell";
  DeviceTableViewCell();
  std::string className() const override { return "DeviceTableViewCell"; }
  void declareBindings(platform::Bindings& table) override;

  // A cell with its two labels made here, for a table without the prototype.
  static std::shared_ptr<DeviceTableViewCell> makeWithLabels();

  std::shared_ptr<platform::Label> uiLabel_Name;
  std::shared_ptr<platform::Label> uiLabel_Status;
};
std::ostream& operator<<(std::ostream& out, const DeviceTableViewCell& cell);

}  // namespace tracker
