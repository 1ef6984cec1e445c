/*
 * Runs the tracker command menu and the command log. The menu builds its titles, platform commands
 * and rows from the command vocabulary for the record and the menu kind. Each tap follows the
 * command's rule: send at once, confirm, ask in a one- or two-field alert, pick from a list, or
 * open a screen. The alert, picker and composer callbacks find their command again through the
 * selected table row (currentKey). The log screen lists the record's log rows, titled by the
 * logged commands' titles and shown with their times.
 */
#include "sms/sms_device_command_view_controller.h"

#include "commands/sms_password.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "sms/local_trackers.h"
#include "sms/menu_command_sending.h"
#include "sms/sms_chrome.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/text_row_cell.h"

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
  // Built when no reusable cell with its label is available. The label is inset 15 points on each
  // side: 15 + 290 + 15 = 320.
  cell->setFrame(Rect(0, 0, 320, 44));
  cell->uiLabel_Title = std::make_shared<Label>(Rect(15, 0, 290, 44));
  cell->contentView()->addSubview(cell->uiLabel_Title);
  return cell;
}

// ---- Menu ----

void SMSDeviceCommandViewController::declareBindings(Bindings& b) {
  TableViewController::declareBindings(b);
  // viewDidLoad reads both `type` and `device`, so they must be set before the view loads.
  b.property("type", type)
      .property("device", device)
      .action("back", this, &SMSDeviceCommandViewController::back);
}

void SMSDeviceCommandViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  tableView().setSeparatorInset(EdgeInsets{});
  // Makes 25 rows, "-12" through "12". Row 0 is "-12" and row 12 is "0".
  for (int h = -12; h <= 12; ++h) timeZoneList.push_back(std::to_string(h));
  languageList = {localizedString("English"), localizedString("Chinese")};
  modelList = {localizedString("SMS_Mode"), localizedString("GPRS_Mode")};
  sosList = {localizedString("Close"), localizedString("SMS"), localizedString("Call"),
             localizedString("First_SMS_and_then_call")};

  const MenuKind kind = menuKindOf(type);
  const DeviceType deviceType = deviceTypeOf(device);
  // Every command gets a title for this device type and menu kind. Only commands with a platform
  // command get an entry in httpDictionary.
  for (const auto& c : commandVocabulary()) {
    const std::string key(c.key);
    commandDictionary[key] = localizedString(commandTitleKey(c.key, deviceType, kind));
    if (c.platformCommand) httpDictionary[key] = std::string(*c.platformCommand);
  }
  // Holds the row keys in row order. Cells, taps and currentKey all index it by row.
  commandList = commandMenu(device, kind);

  sms::setUpChrome(*this, kind == MenuKind::General ? "General" : "Common",
                   &SMSDeviceCommandViewController::back);
  tableView().setDataSource(this);
  tableView().reloadData();
}

void SMSDeviceCommandViewController::prepareForSegue(Segue& segue, Object*) {
  // The screens of the commands that open one take the record.
  for (const auto& c : commandVocabulary())
    if (!c.rule.segue.empty() && c.rule.segue == segue.identifier) {
      segue.destination->setValue("device", device);
      return;
    }
}

std::string SMSDeviceCommandViewController::currentKey() {
  auto selected = tableView().indexPathForSelectedRow();
  // An empty key means there is no valid selection, and every callback below returns early on it.
  if (!selected || selected->row < 0 || selected->row >= static_cast<int>(commandList.size()))
    return "";
  return commandList[static_cast<size_t>(selected->row)];
}

void SMSDeviceCommandViewController::commandSend(const std::string& key) {
  const CommandRule& rule = commandRule(key);
  // The opening depends on whether the record uses the platform path, so one command can open
  // differently on SMS and on the platform.
  switch (rule.opening(platformPath())) {
    case Opening::NotOffered:
      return;
    case Opening::SendNow:
      // Sends with an empty input: no texts and no row.
      send(key, {});
      return;
    case Opening::Confirm: {
      // "confirm" is the cancel button and "cancel" is button 1, which is the one
      // alertViewClickedButton ignores.
      auto confirm = std::make_shared<AlertView>(
          localizedString("Notice"), localizedString("Are_you_sure_to_send_the_command"), this,
          localizedString("confirm"), std::vector<std::string>{localizedString("cancel")});
      confirm->show();
      return;
    }
    // One- and two-field commands both go to showDialog, which picks the alert by field count.
    case Opening::OneField:
    case Opening::TwoFields:
      showDialog(key, false);
      return;
    case Opening::Picker:
      showPicker(key);
      return;
    case Opening::Screen:
      // The destination receives the record in prepareForSegue.
      performSegue(std::string(rule.segue), this);
      return;
  }
}

namespace {
void setUpField(TextField& field, const InputField& input) {
  // The placeholder is the localized key followed by the unlocalized suffix.
  field.setPlaceholder(localizedString(std::string(input.placeholderKey)) +
                       std::string(input.suffix));
  // Only a field marked for text switches to the default keyboard. Otherwise the alert's own
  // keyboard stays.
  if (input.textKeyboard) field.setKeyboardType(KeyboardType::Default);
  field.setSecureTextEntry(input.secure);
}
}  // namespace

void SMSDeviceCommandViewController::showDialog(const std::string& key, bool passwordError) {
  const std::string title = commandDictionary[key];
  const auto& fields = commandRule(key).fields(platformPath());
  const std::vector<std::string> cancel{localizedString("cancel")};
  // A password error always uses the one-field alert with the Password_error field, even for a
  // two-field command. A command with neither one nor two fields shows no dialog.
  if (passwordError || fields.size() == 1) {
    const InputField field =
        passwordError ? InputField{"Password_error", "", true, true} : fields.front();
    // The alert is kept so alertViewClickedButton can read what was typed. Each new dialog
    // replaces the one before it.
    alertText =
        std::make_shared<SMSDeviceCommandText>(title, "", this, localizedString("confirm"), cancel);
    setUpField(*alertText->text, field);
    alertText->show();
  } else if (fields.size() == 2) {
    alertTwoText = std::make_shared<SMSDeviceCommandTwoText>(title, "", this,
                                                             localizedString("confirm"), cancel);
    setUpField(*alertTwoText->text1, fields[0]);
    setUpField(*alertTwoText->text2, fields[1]);
    alertTwoText->show();
  }
}

const std::vector<std::string>* SMSDeviceCommandViewController::pickerRows(
    const std::string& key) const {
  switch (commandRule(key).picker) {
    case PickerList::Sos:
      return &sosList;
    case PickerList::Model:
      return &modelList;
    case PickerList::Language:
      return &languageList;
    case PickerList::TimeZone:
      return &timeZoneList;
    case PickerList::None:
      break;
  }
  return nullptr;
}

void SMSDeviceCommandViewController::showPicker(const std::string& key) {
  // A command with no list shows no picker. The table alert gets its rows from the data-source
  // methods below, through the selected row's command.
  if (!pickerRows(key)) return;
  auto picker =
      std::make_shared<TableAlert>(commandDictionary[key], localizedString("cancel"), this, this);
  picker->show();
}

void SMSDeviceCommandViewController::alertViewClickedButton(AlertView&, int buttonIndex) {
  // Button 1 is "cancel" in the confirm alert and in both field alerts, because they all put
  // "confirm" in the cancel slot.
  if (buttonIndex == 1) return;
  const std::string key = currentKey();
  if (key.empty()) return;
  const CommandRule& rule = commandRule(key);
  // The opening is looked up again, so it tells which alert produced this click.
  const Opening opening = rule.opening(platformPath());
  CommandInput input;
  if (opening == Opening::OneField) {
    if (!alertText) return;
    input.texts = {alertText->text->text()};
    // A password command checks the typed text against the stored SMS password. A non-password
    // command only needs the text to be non-empty.
    if (rule.smsModePassword) {
      switch (checkSmsPassword(input.text(0))) {
        case SmsPasswordCheck::kPasses:
          break;
        case SmsPasswordCheck::kFails:
          // A wrong password reopens the dialog in its password-error form.
          return showDialog(key, true);
        case SmsPasswordCheck::kStoredUnreadable:
          // A stored password that cannot be read stops the command with a notice and no dialog.
          return sms::showNotice("Stored_password_cannot_be_read");
      }
    } else if (input.text(0).empty()) {
      return showDialog(key, false);
    }
    // The typed text is stored as the NX password and the command moves on to its picker.
    // tableAlertDidSelectRow reads the password back when a row is picked.
    if (rule.keepsNxPassword) {
      prefs::writeText(keys::kNxPwd, input.text(0));
      return showPicker(key);
    }
  } else if (opening == Opening::TwoFields) {
    if (!alertTwoText) return;
    input.texts = {alertTwoText->text1->text(), alertTwoText->text2->text()};
    // Unless the rule allows empty fields, either field being empty reopens the dialog.
    if (!rule.emptyFieldsAllowed && (input.text(0).empty() || input.text(1).empty()))
      return showDialog(key, false);
  } else if (opening != Opening::Confirm) {
    return;
  }
  // If no command can be built from the input, the dialog is shown again.
  if (!send(key, input)) showDialog(key, false);
}

int SMSDeviceCommandViewController::tableAlertNumberOfRows(TableAlert&, int) {
  const auto* rows = pickerRows(currentKey());
  // With no list for the selected command the picker has zero rows.
  return rows ? static_cast<int>(rows->size()) : 0;
}

std::shared_ptr<TableViewCell> SMSDeviceCommandViewController::tableAlertCellForRow(
    TableAlert& alert, const IndexPath& path) {
  // The empty list keeps textRowCell supplied when the selection names no picker.
  static const std::vector<std::string> kNoRows;
  const auto* rows = pickerRows(currentKey());
  return textRowCell(alert.tableView(), rows ? *rows : kNoRows, path, "identifier_PickerCell");
}

void SMSDeviceCommandViewController::tableAlertDidSelectRow(TableAlert&, const IndexPath& path) {
  const std::string key = currentKey();
  const auto* rows = pickerRows(key);
  // A selection outside the list, or with no list at all, sends nothing.
  if (!rows || path.row < 0 || path.row >= static_cast<int>(rows->size())) return;
  CommandInput input;
  // Both the row's index and its shown text go into the input.
  input.row = path.row;
  input.rowText = (*rows)[static_cast<size_t>(path.row)];
  if (commandRule(key).keepsNxPassword)
    input.nxPassword = prefs::readText(keys::kNxPwd).value_or("");
  send(key, input);
}

bool SMSDeviceCommandViewController::send(const std::string& key, const CommandInput& input) {
  // Returns false only when no platform pair or SMS text can be built from the input, and that
  // makes alertViewClickedButton show the dialog again.
  if (platformPath()) {
    auto pair = commandPlatformPair(key, input);
    if (!pair) return false;
    // The menu key is the command logged when the platform's reply arrives.
    sms::sendPlatformCommand(device, *pair, key);
    return true;
  }
  auto text = commandSmsText(key, input);
  if (!text) return false;
  sms::presentComposer(*this, device, *text, this);
  return true;
}

void SMSDeviceCommandViewController::messageComposeViewController(
    MessageComposeViewController& controller, MessageComposeResult result) {
  const std::string key = currentKey();
  // For a command where asksForPassword holds, the key is logged in place of the message body.
  sms::composerFinished(result, device, key, asksForPassword(key) ? key : controller.body());
  // The composer is dismissed after the result is logged, whatever the result.
  controller.dismissViewController(true);
}

void SMSDeviceCommandViewController::back() {
  // Pops only when the screen sits in a navigation controller.
  if (auto* nav = navigationController()) nav->popViewController(true);
}

int SMSDeviceCommandViewController::numberOfRows(TableView&, int) {
  return static_cast<int>(commandList.size());
}

std::shared_ptr<TableViewCell> SMSDeviceCommandViewController::cellForRow(TableView& table,
                                                                          const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SMSDeviceCommandCell>(
      table.dequeueReusableCell(SMSDeviceCommandCell::kReuseIdentifier));
  // A dequeued cell that lacks its label, or no cell at all, is replaced by a built one.
  if (!cell || !cell->uiLabel_Title) cell = SMSDeviceCommandCell::makeWithLabel();
  // The title comes from commandDictionary by the row's key. A row outside commandList keeps
  // whatever text the cell had.
  if (path.row >= 0 && path.row < static_cast<int>(commandList.size()))
    cell->uiLabel_Title->setText(commandDictionary[commandList[static_cast<size_t>(path.row)]]);
  return cell;
}

void SMSDeviceCommandViewController::didSelectRow(TableView&, const IndexPath& path) {
  if (path.row >= 0 && path.row < static_cast<int>(commandList.size()))
    commandSend(commandList[static_cast<size_t>(path.row)]);
}

std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandViewController& c) {
  // Prints the type, the command count and the path, with nothing from the record itself.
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
  // The cell is 50 points tall: the name takes y 4 to 26 and the time y 26 to 46, in a 13-point
  // font.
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
  // Only logged commands get a title, so a log row whose command has no title shows an empty name.
  for (const auto& c : commandVocabulary())
    if (c.logged) commandDictionary[std::string(c.key)] = localizedString(std::string(c.titleKey));
  sms::setUpChrome(*this, "Records", &SMSDeviceLogViewController::back);
  // The rows are read once, when the view loads, so rows logged later appear on the next load.
  list = local::logRows(commandDeviceEntry(device, kCommandDeviceSerial));
  tableView().setDataSource(this);
  tableView().reloadData();
}

void SMSDeviceLogViewController::back() {
  // Pops only when the screen sits in a navigation controller.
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
  // The columns are id, serialnumber, time, commandtype, command and description. Index 4 is the
  // command and index 2 the time, and a shorter row shows empty text.
  auto it = row.size() > 4 ? commandDictionary.find(row[4]) : commandDictionary.end();
  cell->uiLabel_Name->setText(it == commandDictionary.end() ? "" : it->second);
  cell->uiLabel_TIme->setText(row.size() > 2 ? row[2] : "");
  return cell;
}

std::ostream& operator<<(std::ostream& out, const SMSDeviceLogViewController& c) {
  // Prints only the row count, with no log contents.
  return out << "SMSDeviceLogViewController{" << c.list.size() << " rows}";
}

}  // namespace tracker
