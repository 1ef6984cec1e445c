/*
 * Implements the SMS screens: the home list of local trackers, the add/edit form, the tracker menu
 * and a navigation stack that passes a tracker record on. The home re-reads the local tracker
 * table on each appearance, and a tapped row hands its serial number (entry 3) to the tracker menu
 * in prepareForSegue. The menu looks the record up by that serial each time it appears and hands
 * it to the command menus (with type "0" or "1"), the edit form and the log. The form checks its
 * fields in a fixed order, then writes through local::updateTracker or local::addTracker and pops
 * only when the write succeeded. A type's stored code is its picker row plus one.
 */
#include "sms/sms_home_view_controller.h"

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/foundation/text_values.h"
#include "sms/local_trackers.h"
#include "sms/sms_chrome.h"

namespace tracker {

using namespace platform;

namespace {

// The type picker's texts, in the order of the codes 1 to 5; "OBD" is not looked up.
std::vector<std::string> deviceTypeTexts() {
  // The position here fixes each type's code: index i is code i + 1, so "Car" is code 2 and "NX"
  // code 5.
  return {localizedString("Person"), localizedString("Car"), "OBD",
          localizedString("long_standby_time"), localizedString("NX")};
}

// Gives "" for an index past the row's end, so a short row shows blank labels instead of reading
// out of range.
std::string entry(const DBRow& row, size_t i) {
  return i < row.size() ? row[i] : std::string();
}

}  // namespace

// ---- Home cell ----

SMSHomeCell::SMSHomeCell() : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void SMSHomeCell::declareBindings(Bindings& b) {
  TableViewCell::declareBindings(b);
  b.outlet("uiLabel_DeviceName", uiLabel_DeviceName)
      .outlet("uiLabel_DeviceSearilNumber", uiLabel_DeviceSearilNumber);
}

std::shared_ptr<SMSHomeCell> SMSHomeCell::makeWithLabels() {
  auto cell = std::make_shared<SMSHomeCell>();
  // The fallback layout: a 320x50 cell with the name label on top and the serial label below it in
  // a 13-point font.
  cell->setFrame(Rect(0, 0, 320, 50));
  cell->uiLabel_DeviceName = std::make_shared<Label>(Rect(15, 4, 290, 22));
  cell->uiLabel_DeviceSearilNumber = std::make_shared<Label>(Rect(15, 26, 290, 20));
  cell->uiLabel_DeviceSearilNumber->setFont(Font::system(13));
  cell->contentView()->addSubview(cell->uiLabel_DeviceName);
  cell->contentView()->addSubview(cell->uiLabel_DeviceSearilNumber);
  return cell;
}

// ---- Home ----

void SMSHomeViewController::declareBindings(Bindings& b) {
  ViewController::declareBindings(b);
  b.outlet("uiTableView_List", uiTableView_List)
      .outlet("uiButton_New", uiButton_New)
      .action("doEdit:", this, &SMSHomeViewController::doEdit)
      .action("back", this, &SMSHomeViewController::back);
}

void SMSHomeViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  sms::setUpChrome(*this, "Command_Control", &SMSHomeViewController::back);
  uiTableView_List->setSeparatorInset(EdgeInsets{});
  uiTableView_List->setDataSource(this);
  uiTableView_List->setTableDelegate(this);
  uiButton_New->setTitle(localizedString("Add_Device"));
  // The screen starts with the table out of edit mode, so the bar shows Edit.
  setEditItem(false);
}

void SMSHomeViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  refresh();
}

void SMSHomeViewController::refresh() {
  auto rows = local::allTrackers();
  // When the read fails, the list is emptied rather than kept, so no stale rows stay on screen.
  list = rows ? std::move(*rows) : std::vector<DBRow>{};
  uiTableView_List->reloadData();
  // A table that cannot be read is not an empty one.
  if (!rows) sms::showNotice("Device_list_cannot_be_read");
}

void SMSHomeViewController::setEditItem(bool editing) {
  // The item is rebuilt on each toggle: Done while editing, Edit otherwise, both wired to doEdit
  // so each tap flips the mode.
  auto item = std::make_shared<BarButtonItem>(editing ? SystemItem::Done : SystemItem::Edit);
  item->action = TargetAction::member(this, &SMSHomeViewController::doEdit);
  navigationItem().setRightBarButtonItem(item);
}

void SMSHomeViewController::doEdit(Object*) {
  // The new mode is taken from the table's own state rather than a stored flag, so the bar item
  // and the table cannot drift apart.
  bool editing = !uiTableView_List->isEditing();
  uiTableView_List->setEditing(editing, true);
  setEditItem(editing);
}

void SMSHomeViewController::back() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void SMSHomeViewController::prepareForSegue(Segue& segue, Object* sender) {
  if (segue.identifier == "identifier_Device") {
    auto selected = uiTableView_List->indexPathForSelectedRow();
    // With no valid selection no serial number is set, and the menu keeps whatever value it
    // already has.
    if (selected && selected->row >= 0 && selected->row < static_cast<int>(list.size()))
      segue.destination->setValue("serialNumber",
                                  entry(list[static_cast<size_t>(selected->row)], 3));
  }
  // Any transition leaves edit mode, so on returning the home shows Edit with the table not
  // editing.
  if (uiTableView_List->isEditing()) {
    setEditItem(false);
    uiTableView_List->setEditing(false, true);
  }
}

int SMSHomeViewController::numberOfRows(TableView&, int) {
  return static_cast<int>(list.size());
}

std::shared_ptr<TableViewCell> SMSHomeViewController::cellForRow(TableView& table,
                                                                 const IndexPath& path) {
  // When the table has no matching prototype or its labels are unbound, a cell with its own labels
  // is built instead.
  auto cell = std::dynamic_pointer_cast<SMSHomeCell>(
      table.dequeueReusableCell(SMSHomeCell::kReuseIdentifier));
  if (!cell || !cell->uiLabel_DeviceName || !cell->uiLabel_DeviceSearilNumber)
    cell = SMSHomeCell::makeWithLabels();
  // A row outside the list gets an unfilled cell rather than an out-of-range index.
  if (path.row < 0 || path.row >= static_cast<int>(list.size())) return cell;
  const DBRow& row = list[static_cast<size_t>(path.row)];
  cell->uiLabel_DeviceName->setText(entry(row, 1));
  cell->uiLabel_DeviceSearilNumber->setText(entry(row, 3));
  return cell;
}

void SMSHomeViewController::commitEditingStyle(TableView&, EditingStyle style,
                                               const IndexPath& path) {
  // Only deletion is handled; any other editing style, or a row outside the list, is ignored.
  if (style != EditingStyle::Delete || path.row < 0 || path.row >= static_cast<int>(list.size()))
    return;
  // A tracker that could not be deleted is listed again by the refresh.
  local::deleteTracker(entry(list[static_cast<size_t>(path.row)], 3));
  // The table is re-read rather than the row erased from the list, so the screen matches what the
  // store holds.
  refresh();
}

std::ostream& operator<<(std::ostream& out, const SMSHomeViewController& c) {
  return out << "SMSHomeViewController{" << c.list.size() << " trackers}";
}

// ---- Add/edit form ----

void SMSNewDeviceViewController::declareBindings(Bindings& b) {
  ViewController::declareBindings(b);
  b.outlet("uiTextField_DeviceName", uiTextField_DeviceName)
      .outlet("uiTextField_DeviceSerialNumber", uiTextField_DeviceSerialNumber)
      .outlet("uiTextField_DevicePhoneNumber", uiTextField_DevicePhoneNumber)
      .outlet("uiButton_DeviceType", uiButton_DeviceType)
      .outlet("uiBUtton_OK", uiBUtton_OK)
      .property("device", device)
      .action("doSelectDeviceType:", this, &SMSNewDeviceViewController::doSelectDeviceType)
      .action("doSave:", this, &SMSNewDeviceViewController::doSave)
      .action("back", this, &SMSNewDeviceViewController::back);
}

void SMSNewDeviceViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // The mode is chosen only by whether a record was handed over under "device".
  const bool editing = !device.empty();
  sms::setUpChrome(*this, editing ? "Edit_Device" : "Add_Device",
                   &SMSNewDeviceViewController::back);
  deviceTypeList = deviceTypeTexts();
  uiTextField_DeviceName->setPlaceholder(localizedString("Device_Name"));
  uiTextField_DeviceSerialNumber->setPlaceholder(localizedString("IMEI_Code"));
  uiTextField_DevicePhoneNumber->setPlaceholder(localizedString("Phone_Number"));
  uiButton_DeviceType->setTitle(localizedString("Device_Type"));
  uiBUtton_OK->setTitle(localizedString("confirm"));
  // In add mode the form stops here, showing placeholders and the "Device_Type" title, and
  // deviceType stays 0.
  if (!editing) return;
  navigationItem().setTitle(localizedString("Edit_Device"));
  uiTextField_DeviceName->setText(commandDeviceEntry(device, kCommandDeviceName));
  uiTextField_DeviceSerialNumber->setText(commandDeviceEntry(device, kCommandDeviceSerial));
  uiTextField_DevicePhoneNumber->setText(commandDeviceEntry(device, kCommandDevicePhone));
  // The serial number is the key updateTracker uses, so it is shown but locked.
  uiTextField_DeviceSerialNumber->setEnabled(false);
  // showType ignores a code outside 1 to 5 and leaves the placeholder title, which doSave then
  // refuses.
  deviceType = static_cast<int>(deviceTypeOf(device));
  showType();
}

void SMSNewDeviceViewController::showType() {
  // A valid code is 1 up to the number of type texts; 0 means none is chosen.
  if (deviceType < 1 || deviceType > static_cast<int>(deviceTypeList.size())) return;
  uiButton_DeviceType->setTitle(deviceTypeList[static_cast<size_t>(deviceType - 1)]);
  uiButton_DeviceType->setTitleColor(Color::black());
}

void SMSNewDeviceViewController::doSelectDeviceType(Control*) {
  // The picker reads its rows from deviceTypeList through this controller, which also receives the
  // picked row.
  auto alert = std::make_shared<TableAlert>(localizedString("Device_Type"),
                                            localizedString("cancel"), this, this);
  alert->show();
}

int SMSNewDeviceViewController::tableAlertNumberOfRows(TableAlert&, int) {
  log("SMSNewDeviceViewController.numberOfRowsInSection");
  return static_cast<int>(deviceTypeList.size());
}

std::shared_ptr<TableViewCell> SMSNewDeviceViewController::tableAlertCellForRow(
    TableAlert&, const IndexPath& path) {
  log("SMSNewDeviceViewController.cellForRowAtIndexPath");
  auto cell = std::make_shared<TableViewCell>(CellStyle::Default, "identifier_DeviceTypeCell");
  if (path.row >= 0 && path.row < static_cast<int>(deviceTypeList.size()))
    cell->textLabel().setText(deviceTypeList[static_cast<size_t>(path.row)]);
  return cell;
}

void SMSNewDeviceViewController::tableAlertDidSelectRow(TableAlert&, const IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(deviceTypeList.size())) return;
  // Row 0 becomes code 1 ("Person"), row 4 code 5.
  deviceType = path.row + 1;
  showType();
}

void SMSNewDeviceViewController::tableAlertDidDismiss(TableAlert&, int buttonIndex) {
  // Dismissing with button 0 shows the current choice again; with nothing chosen the placeholder
  // stays.
  if (buttonIndex == 0 && deviceType != 0) showType();
}

void SMSNewDeviceViewController::doSave(Control*) {
  const std::string& name = uiTextField_DeviceName->text();
  const std::string& serial = uiTextField_DeviceSerialNumber->text();
  const std::string& phone = uiTextField_DevicePhoneNumber->text();
  // The first failing check alone is reported: with both name and serial empty, only message 1
  // appears.
  if (name.empty()) return showAlert(1);
  if (serial.empty()) return showAlert(2);
  if (phone.empty()) return showAlert(3);
  std::string typeTitle = uiButton_DeviceType->titleForState(ControlState::Normal);
  // Refused while the button still shows the placeholder or no code is set, even if only one of
  // the two holds.
  if (typeTitle.empty() || typeTitle == localizedString("Device_Type") || deviceType == 0)
    return showAlert(4);
  // The code is stored as a decimal string, for example 3 becomes "3".
  const std::string code = std::to_string(deviceType);
  bool saved = true;
  if (!device.empty()) {
    // The update is keyed by the serial in the stored record, not by the text field.
    saved =
        local::updateTracker(commandDeviceEntry(device, kCommandDeviceSerial), name, code, phone);
  } else {
    const local::AddResult added = local::addTracker(name, code, serial, phone);
    // A serial number already stored shows message 5 and writes nothing; any result other than
    // Added counts as a failed write.
    if (added == local::AddResult::Exists) return showAlert(5);
    saved = added == local::AddResult::Added;
  }
  // A write that failed keeps the form and its input, so nothing typed is lost.
  if (!saved) return sms::showNotice("Device_cannot_be_saved");
  back();
}

void SMSNewDeviceViewController::showAlert(int kind) {
  static const char* const kKeys[] = {"Device_name_cannot_be_empty", "IMEI_code_cannot_be_empty",
                                      "SIM_No_cannot_be_empty", "Please_select_the_device_type",
                                      "The_device_is_exists"};
  // A kind outside 1 to 5 passes an empty key to showNotice.
  sms::showNotice(kind >= 1 && kind <= 5 ? kKeys[kind - 1] : "");
}

void SMSNewDeviceViewController::back() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

std::ostream& operator<<(std::ostream& out, const SMSNewDeviceViewController& c) {
  return out << "SMSNewDeviceViewController{" << (c.device.empty() ? "add" : "edit") << ", type "
             << c.deviceType << "}";
}

// ---- Tracker menu ----

void SMSDeviceViewController::declareBindings(Bindings& b) {
  ViewController::declareBindings(b);
  b.outlet("uiButton_CommonCommands", uiButton_CommonCommands)
      .outlet("uiButton_OrdinaryCommands", uiButton_OrdinaryCommands)
      .outlet("uiButton_Edit", uiButton_Edit)
      .outlet("uiButton_History", uiButton_History)
      .property("serialNumber", serialNumber)
      .property("device", device)
      .action("back", this, &SMSDeviceViewController::back);
}

void SMSDeviceViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  sms::setUpChrome(*this, "", &SMSDeviceViewController::back);
  uiButton_CommonCommands->setTitle(localizedString("Common"));
  uiButton_OrdinaryCommands->setTitle(localizedString("General"));
  uiButton_Edit->setTitle(localizedString("Edit_Device"));
  uiButton_History->setTitle(localizedString("Records"));
  // A record handed over directly cannot be edited from this menu.
  if (!device.empty()) uiButton_Edit->setEnabled(false);
}

void SMSDeviceViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Re-read on each appearance so changes saved in the edit form reach the title; when no row
  // matches, the previous record stays.
  if (!serialNumber.empty()) {
    auto rows = local::trackersWithSerial(serialNumber);
    if (!rows.empty()) device = rows.front();
  }
  sms::setTitleText(*this, commandDeviceEntry(device, kCommandDeviceName));
}

void SMSDeviceViewController::prepareForSegue(Segue& segue, Object*) {
  auto& to = *segue.destination;
  if (segue.identifier == "identifier_CommonCommands" ||
      segue.identifier == "identifier_OrdinaryCommands") {
    // A destination without a "type" property receives nothing, neither the type nor the record.
    if (!to.respondsToProperty("type")) return;
    // The Common menu gets "0" and the General menu "1".
    to.setValue("type", std::string(segue.identifier == "identifier_CommonCommands" ? "0" : "1"));
    to.setValue("device", device);
  } else if (segue.identifier == "identifier_Edit" || segue.identifier == "identifier_Log") {
    to.setValue("device", device);
  }
}

void SMSDeviceViewController::back() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

std::ostream& operator<<(std::ostream& out, const SMSDeviceViewController& c) {
  return out << "SMSDeviceViewController{" << c.device.size() << " entries}";
}

// ---- Navigation ----

void SMSDeviceNaviViewController::declareBindings(Bindings& b) {
  NavigationController::declareBindings(b);
  b.property("device", device);
}

void SMSDeviceNaviViewController::prepareForSegue(Segue& segue, Object*) {
  // The record is handed over whatever the transition's identifier, so the destination needs a
  // "device" property.
  segue.destination->setValue("device", device);
}

}  // namespace tracker
