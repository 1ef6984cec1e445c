/*
 * A device-list row whose two labels come either from outlet bindings filled by the screen graph
 * or from makeWithLabels, which builds them in code. operator<< prints their texts.
 */
#include "signin/device_table_view_cell.h"

namespace tracker {

using namespace platform;

DeviceTableViewCell::DeviceTableViewCell() : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void DeviceTableViewCell::declareBindings(Bindings& table) {
  TableViewCell::declareBindings(table);
  // These outlet names must match those set in makeWithLabels and in the prototype.
  table.outlet("uiLabel_Name", uiLabel_Name);
  table.outlet("uiLabel_Status", uiLabel_Status);
}

std::shared_ptr<DeviceTableViewCell> DeviceTableViewCell::makeWithLabels() {
  auto cell = std::make_shared<DeviceTableViewCell>();
  // A 50-point row: the name at y 4 (22 high) and the smaller status at y 26 (20 high), both inset
  // 15 on a 320-point width.
  cell->setFrame(Rect(0, 0, 320, 50));
  cell->uiLabel_Name = std::make_shared<Label>(Rect(15, 4, 290, 22));
  cell->uiLabel_Name->setOutletName("uiLabel_Name");
  cell->uiLabel_Status = std::make_shared<Label>(Rect(15, 26, 290, 20));
  cell->uiLabel_Status->setOutletName("uiLabel_Status");
  cell->uiLabel_Status->setFont(Font::system(13));
  cell->contentView()->addSubview(cell->uiLabel_Name);
  cell->contentView()->addSubview(cell->uiLabel_Status);
  return cell;
}

// A missing label is left out; with only the status label, the text starts with ", status=".
std::ostream& operator<<(std::ostream& out, const DeviceTableViewCell& c) {
  out << "DeviceTableViewCell{";
  if (c.uiLabel_Name) out << "name=\"" << c.uiLabel_Name->text() << "\"";
  if (c.uiLabel_Status) out << ", status=\"" << c.uiLabel_Status->text() << "\"";
  return out << "}";
}

}  // namespace tracker
