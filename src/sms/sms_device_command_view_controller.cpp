#include "sms/sms_device_command_view_controller.h"

#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "sms/local_trackers.h"
#include "sms/sms_chrome.h"

namespace tracker {

using namespace platform;

// ---- Menu cell ----

SMSDeviceCommandCell::SMSDeviceCommandCell()
    : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void SMSDeviceCommandCell::declareBindings(Bindings& b) {
  TableViewCell::declareBindings(b);
  b.outlet("uiLabel_Title", uiLabel_Title);
}

std::shared_ptr<SMSDeviceCommandCell> SMSDeviceCommandCell::makeWithLabel() {
  auto cell = std::make_shared<SMSDeviceCommandCell>();
  cell->setFrame(Rect(0, 0, 320, 44));
  cell->uiLabel_Title = std::make_shared<Label>(Rect(15, 0, 290, 44));
  cell->contentView()->addSubview(cell->uiLabel_Title);
  return cell;
}

// ---- Menu ----

void SMSDeviceCommandViewController::declareBindings(Bindings& b) {
  TableViewController::declareBindings(b);
  b.property("type", type)
      .property("device", device)
      .action("back", this, &SMSDeviceCommandViewController::back);
}

void SMSDeviceCommandViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  tableView().setSeparatorInset(EdgeInsets{});
  for (int h = -12; h <= 12; ++h) timeZoneList.push_back(std::to_string(h));
  languageList = {localizedString("English"), localizedString("Chinese")};
  modelList = {localizedString("SMS_Mode"), localizedString("GPRS_Mode")};
  sosList = {localizedString("Close"), localizedString("SMS"), localizedString("Call"),
             localizedString("First_SMS_and_then_call")};

  const MenuKind kind = menuKindOf(type);
  const DeviceType deviceType = deviceTypeOf(device);
  for (const auto& c : commandVocabulary()) {
    const std::string key(c.key);
    commandDictionary[key] = localizedString(commandTitleKey(c.key, deviceType, kind));
    if (c.platformCommand) httpDictionary[key] = std::string(*c.platformCommand);
  }
  commandList = commandMenu(device, kind);

  sms::setUpChrome(*this, kind == MenuKind::General ? "General" : "Common",
                   &SMSDeviceCommandViewController::back);
  tableView().setDataSource(this);
  tableView().reloadData();
}

void SMSDeviceCommandViewController::commandSend(const std::string&) {}

void SMSDeviceCommandViewController::back() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

int SMSDeviceCommandViewController::numberOfRows(TableView&, int) {
  return static_cast<int>(commandList.size());
}

std::shared_ptr<TableViewCell> SMSDeviceCommandViewController::cellForRow(TableView& table,
                                                                          const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SMSDeviceCommandCell>(
      table.dequeueReusableCell(SMSDeviceCommandCell::kReuseIdentifier));
  if (!cell || !cell->uiLabel_Title) cell = SMSDeviceCommandCell::makeWithLabel();
  if (path.row >= 0 && path.row < static_cast<int>(commandList.size()))
    cell->uiLabel_Title->setText(commandDictionary[commandList[static_cast<size_t>(path.row)]]);
  return cell;
}

void SMSDeviceCommandViewController::didSelectRow(TableView&, const IndexPath& path) {
  if (path.row >= 0 && path.row < static_cast<int>(commandList.size()))
    commandSend(commandList[static_cast<size_t>(path.row)]);
}

std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandViewController& c) {
  return out << "SMSDeviceCommandViewController{type \"" << c.type << "\", " << c.commandList.size()
             << " commands, " << (usesPlatformPath(c.device) ? "platform" : "SMS") << " path}";
}

// ---- Log cell ----

SMSDeviceLogCell::SMSDeviceLogCell() : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void SMSDeviceLogCell::declareBindings(Bindings& b) {
  TableViewCell::declareBindings(b);
  b.outlet("uiLabel_Name", uiLabel_Name).outlet("uiLabel_TIme", uiLabel_TIme);
}

std::shared_ptr<SMSDeviceLogCell> SMSDeviceLogCell::makeWithLabels() {
  auto cell = std::make_shared<SMSDeviceLogCell>();
  cell->setFrame(Rect(0, 0, 320, 50));
  cell->uiLabel_Name = std::make_shared<Label>(Rect(15, 4, 290, 22));
  cell->uiLabel_TIme = std::make_shared<Label>(Rect(15, 26, 290, 20));
  cell->uiLabel_TIme->setFont(Font::system(13));
  cell->contentView()->addSubview(cell->uiLabel_Name);
  cell->contentView()->addSubview(cell->uiLabel_TIme);
  return cell;
}

// ---- Log ----

void SMSDeviceLogViewController::declareBindings(Bindings& b) {
  TableViewController::declareBindings(b);
  b.property("device", device).action("back", this, &SMSDeviceLogViewController::back);
}

void SMSDeviceLogViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  tableView().setSeparatorInset(EdgeInsets{});
  for (const auto& c : commandVocabulary())
    if (c.logged) commandDictionary[std::string(c.key)] = localizedString(std::string(c.titleKey));
  sms::setUpChrome(*this, "Records", &SMSDeviceLogViewController::back);
  list = local::logRows(commandDeviceEntry(device, kCommandDeviceSerial));
  tableView().setDataSource(this);
  tableView().reloadData();
}

void SMSDeviceLogViewController::back() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

int SMSDeviceLogViewController::numberOfRows(TableView&, int) {
  return static_cast<int>(list.size());
}

std::shared_ptr<TableViewCell> SMSDeviceLogViewController::cellForRow(TableView& table,
                                                                      const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SMSDeviceLogCell>(
      table.dequeueReusableCell(SMSDeviceLogCell::kReuseIdentifier));
  if (!cell || !cell->uiLabel_Name || !cell->uiLabel_TIme)
    cell = SMSDeviceLogCell::makeWithLabels();
  if (path.row < 0 || path.row >= static_cast<int>(list.size())) return cell;
  const DBRow& row = list[static_cast<size_t>(path.row)];
  auto it = row.size() > 4 ? commandDictionary.find(row[4]) : commandDictionary.end();
  cell->uiLabel_Name->setText(it == commandDictionary.end() ? "" : it->second);
  cell->uiLabel_TIme->setText(row.size() > 2 ? row[2] : "");
  return cell;
}

std::ostream& operator<<(std::ostream& out, const SMSDeviceLogViewController& c) {
  return out << "SMSDeviceLogViewController{" << c.list.size() << " rows}";
}

}  // namespace tracker
