/*
 * Lets the user send device commands from a catalogue, either through the platform or by handing
 * the device to an SMS or platform command screen. viewDidLoad builds the rows from the stored
 * model and capability text. Each appearance fetches the device detail, kept in the device fields,
 * and the settings info, written to prefs, which input dialogs prefill from. Selecting a row finds
 * its catalogue entry by title and opens one of these: a confirm alert, an input menu with
 * optional time pickers, a picker list, or the time-zone screen. Every send goes through
 * sendCommandByApp with a tag that WebServiceGetCompleted uses to choose the presentation.
 * Accepted commands start the poll, whose outcome presentPollOutcome shows.
 */
#include "control/setting_view_controller.h"

#include "control/busy_request.h"
#include "control/online_command_sending.h"
#include "platform/foundation/dates.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/picker_alert_view.h"
#include "widgets/screen_chrome.h"
#include "widgets/text_row_cell.h"

namespace tracker {

using namespace platform;

namespace {

// How far an input menu is lifted while a field is edited.
constexpr double kKeyboardHeight = 216;
// The format shared by parsing a field into the time picker and writing the picked time back.
constexpr const char* kTimeFormat = "HH:mm";

}  // namespace

// ---- SettingTableViewCell ----------------------------------------------------------------------

SettingTableViewCell::SettingTableViewCell()
    : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

// The outlet names match those makeWithViews gives.
void SettingTableViewCell::declareBindings(Bindings& table) {
  TableViewCell::declareBindings(table);
  table.outlet("uiLabel_Text", uiLabel_Text);
  table.outlet("uiIcon_image", uiIcon_image);
}

// Builds a 320 by 50 cell in code: a 32-point icon on the left, with the text label to its right.
std::shared_ptr<SettingTableViewCell> SettingTableViewCell::makeWithViews() {
  auto cell = std::make_shared<SettingTableViewCell>();
  cell->setFrame(Rect(0, 0, 320, 50));
  cell->uiIcon_image = std::make_shared<ImageView>(Rect(12, 9, 32, 32));
  cell->uiIcon_image->setOutletName("uiIcon_image");
  cell->uiLabel_Text = std::make_shared<Label>(Rect(56, 10, 250, 30));
  cell->uiLabel_Text->setOutletName("uiLabel_Text");
  cell->contentView()->addSubview(cell->uiIcon_image);
  cell->contentView()->addSubview(cell->uiLabel_Text);
  return cell;
}

// ---- SettingViewController ---------------------------------------------------------------------

SettingViewController::SettingViewController() {
  // The poll's timer keeps this screen while it runs (see start below), so `this` stays valid
  // for every hook call.
  poll_ = CommandPoll::make(
      kPollInterval, {[this](const std::string& id) { askCommandResponse(id, self()); },
                      [this](CommandPoll::Outcome outcome) { presentPollOutcome(outcome); }});
}

void SettingViewController::declareBindings(Bindings& table) {
  // Binds the table, the bottom bar, its two send buttons and their actions.
  ViewController::declareBindings(table);
  table.outlet("uiTableView", uiTableView);
  table.outlet("uiView_Bottom", uiView_Bottom);
  table.outlet("uiButton_BtnHttp", uiButton_BtnHttp);
  table.outlet("uiButton_BtnSMS", uiButton_BtnSMS);
  table.action("doSendByHttp:", this, &SettingViewController::doSendByHttp);
  table.action("doSendBySMS:", this, &SettingViewController::doSendBySMS);
}

void SettingViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  setUpTable(uiTableView.get(), *this);
  list.clear();
  // The stored model chooses the catalogue layout here and, later, the dialog for each row and
  // confirm tag.
  model = prefs::readNumber(keys::kModel);

  // From the stored capability text and the model, the layout decides the rows, whether SMS is
  // allowed and whether the bottom bar shows.
  const CatalogueLayout layout = catalogueLayout(prefs::readText(keys::kSendCommand), model);
  entryKeys_ = layout.entryKeys;
  // list holds the localized titles in the same order as entryKeys_. cellForRow pairs them by row,
  // and showDialog matches a title back to its key.
  for (const auto& key : entryKeys_) list.push_back(localizedString(key));
  if (!layout.smsButtonEnabled && uiButton_BtnSMS) uiButton_BtnSMS->setEnabled(false);
  // With the bar hidden, the table is stretched over the whole view.
  if (layout.bottomBarHidden) {
    if (uiView_Bottom) uiView_Bottom->setHidden(true);
    if (uiTableView)
      uiTableView->setFrame(Rect(0, 0, view()->frame().width(), view()->frame().height()));
  }

  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 180, localizedString("Command"));
  chrome::setBackButton(*this, &SettingViewController::gotoBack);
  // The right bar button opens the command history through its segue.
  chrome::setImageBarButton(*this, chrome::BarSide::Right, "list_normal.png", "record",
                            &SettingViewController::viewRecord);

  if (uiButton_BtnHttp)
    uiButton_BtnHttp->setTitle(localizedString("Send_commands_through_platform"));
  if (uiButton_BtnSMS) uiButton_BtnSMS->setTitle(localizedString("Send_commands_through_SMS"));
  // The rows are complete at this point, so the table is filled before the first appearance.
  if (uiTableView) uiTableView->reloadData();
}

void SettingViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Both requests show the busy indicator. Each reply branch hides it again.
  loadData();
  doInfo();
}

void SettingViewController::loadData() {
  // Its reply fills the device fields that the two send buttons need.
  sendWithIndicator(Action::GetDeviceDetail, {parameter::deviceId(), parameter::timeZone()}, self(),
                    kDetailTag);
}

void SettingViewController::doInfo() {
  // Its reply refreshes the stored settings that input dialogs prefill from.
  sendWithIndicator(Action::GetDeviceSetInfo, {parameter::deviceId()}, self(), kSetInfoTag);
}

void SettingViewController::gotoBack() {
  // Holds a strong reference while the screen is dismissed.
  auto keep = shared_from_this();
  dismissViewController(true);
}

void SettingViewController::viewRecord() {
  // The history screen is reached by segue, not built here.
  performSegue("identifier_sendrecord", this);
}

void SettingViewController::doSendByHttp(Control*) {
  // Six values in this order: id, name, hand-over type code, serial number, phone and model. A
  // value missing from the detail reply becomes "".
  device = {std::to_string(deviceId), devicename.value_or(""),  handOverTypeCode(deviceModel),
            devicesn.value_or(""),    devicephone.value_or(""), std::to_string(deviceModel)};
  performSegue("identifier_Command", this);
}

void SettingViewController::doSendBySMS(Control*) {
  // SMS needs a phone number. A missing or empty one shows a notice and opens nothing.
  if (!devicephone || devicephone->empty()) {
    auto alert = std::make_shared<AlertView>(
        localizedString("notice"), localizedString("Phone_Number_Null"), nullptr, std::nullopt,
        std::vector<std::string>{localizedString("confirm")});
    alert->show();
    return;
  }
  // The SMS form has five values and starts with "1" instead of the device id. Its phone is known
  // to be non-empty.
  device = {"1", devicename.value_or(""), handOverTypeCode(deviceModel), devicesn.value_or(""),
            *devicephone};
  performSegue("identifier_Command", this);
}

void SettingViewController::prepareForSegue(Segue& segue, Object*) {
  // Only the command segue receives the device values, under "device".
  if (segue.identifier == "identifier_Command") segue.destination->setValue("device", device);
}

// ---- Sending and the poll -------------------------------------------------------------------

void SettingViewController::SendCommand(const std::string& commandType,
                                        const std::string& parameter) {
  // Sent with kSendTag, so the result is presented as the catalogue's.
  sendCommandByApp(commandType, parameter, self(), kSendTag);
}

void SettingViewController::sendConfirmed(const CatalogueEntry& dialog,
                                          const std::string& parameter) {
  // The entry's own tag picks the branch in WebServiceGetCompleted. kShutdownTag gets the shutdown
  // presentation and kSendTag the catalogue's.
  sendCommandByApp(dialog.commandType, parameter, self(), dialog.requestTag);
}

void SettingViewController::WebServiceGetCompleted(WebService& request) {
  // A reply without a result is read as "".
  const std::string text = request.soapResults().value_or("");
  switch (request.tag()) {
    case kDetailTag:
      LoadingView::sharedInstance().hidden();
      // The detail and settings branches hide the indicator themselves. Send results hide it in
      // presentSendResult. Poll replies never touch it.
      return handleDetail(text);
    case kSetInfoTag:
      LoadingView::sharedInstance().hidden();
      return handleSetInfo(text);
    case kSendTag:
    case kShutdownTag:
      return handleSendResult(request);
    case CommandPoll::kRequestTag:
      // poll_ is made in the constructor, so it exists here.
      return poll_->handleReply(text);
    default:
      return;
  }
}

void SettingViewController::handleSendResult(WebService& request) {
  // The tag picks the sender, and the screen is passed as keepAlive so the poll keeps it while it
  // runs.
  presentSendResult(
      request.soapResults().value_or(""),
      request.tag() == kShutdownTag ? CommandSender::Shutdown : CommandSender::Catalogue, *poll_,
      shared_from_this());
}

void SettingViewController::presentPollOutcome(CommandPoll::Outcome outcome) {
  // A TickBound outcome shows as a 3-second toast. Every other outcome shows as an alert.
  if (outcome == CommandPoll::Outcome::TickBound)
    showCommandToast(messageKey(outcome), 3.0);
  else
    showCommandAlert(messageKey(outcome));
}

void SettingViewController::handleDetail(const std::string& text) {
  const JsonReply reply = readJsonReply(text);
  // On a failed reply the fields keep what they held. Phone, name and serial number stay optional,
  // so an absent value reads as missing in doSendBySMS.
  if (!reply.ok()) return;
  const JsonView json = reply.json;
  deviceModel = json["model"].integer();
  deviceId = json["id"].integer();
  devicephone = json["phone"].textValue();
  devicename = json["name"].textValue();
  devicesn = json["sn"].textValue();
}

void SettingViewController::handleSetInfo(const std::string& text) {
  const JsonReply reply = readJsonReply(text);
  if (!reply.ok()) return;
  const JsonView json = reply.json;
  // Copies these six settings into prefs under their own key names, where input fields with a
  // prefill read them.
  for (TextKey key :
       {keys::kSos1, keys::kSos2, keys::kSos3, keys::kCenterPhone, keys::kOverspeed, keys::kLz})
    prefs::writeText(key, json[key.name]);
}

// ---- The table ------------------------------------------------------------------------------

int SettingViewController::numberOfRows(TableView&, int) {
  // One row per catalogue entry of the layout.
  return static_cast<int>(list.size());
}

std::shared_ptr<TableViewCell> SettingViewController::cellForRow(TableView& table,
                                                                 const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SettingTableViewCell>(
      table.dequeueReusableCell(SettingTableViewCell::kReuseIdentifier));
  // A reused cell lacking either view is replaced by a built one, so the two setters below never
  // meet null.
  if (!cell || !cell->uiLabel_Text || !cell->uiIcon_image)
    cell = SettingTableViewCell::makeWithViews();
  // A row outside the list gets an unfilled cell.
  if (path.row < 0 || path.row >= static_cast<int>(list.size())) return cell;
  const auto row = static_cast<size_t>(path.row);
  cell->uiLabel_Text->setText(list[row]);
  // The icon is looked up by the same row's entry key, which relies on list and entryKeys_ staying
  // parallel.
  cell->uiIcon_image->setImage(Image::named(catalogueIcon(entryKeys_[row])));
  return cell;
}

void SettingViewController::didSelectRow(TableView&, const IndexPath& path) {
  // Every selection opens that row's dialog. Nothing is sent until the dialog is confirmed.
  showDialog(path.row);
}

// ---- Dialogs --------------------------------------------------------------------------------

void SettingViewController::showDialog(int row) {
  if (row < 0 || row >= static_cast<int>(list.size())) return;
  const std::string title = list[static_cast<size_t>(row)];
  std::optional<CatalogueEntry> dialog;
  // Walks the catalogue order and compares each key's localized text with the row title. The first
  // match wins, so two keys with the same text resolve to the earlier one.
  for (std::string_view key : catalogueEntryOrder()) {
    if (localizedString(std::string(key)) != title) continue;
    dialog = entryDialog(key, model);
    break;
  }
  // A title with no matching entry opens nothing.
  if (!dialog) return;
  switch (dialog->kind) {
    case DialogKind::Confirm: {
      auto alert = std::make_shared<AlertView>(
          title, localizedString("sure_send_command"), this, std::nullopt,
          std::vector<std::string>{localizedString("confirm"), localizedString("cancel")});
      // alertViewClickedButton turns this tag back into the entry through confirmDialogByTag and
      // sends it with an empty parameter.
      alert->setTag(dialog->alertTag);
      alert->show();
      return;
    }
    case DialogKind::Input:
    case DialogKind::TimingA:
    case DialogKind::TimingB:
      // Plain input and both timing kinds share one menu and differ only in their fields and
      // presets.
      return showInputDialog(*dialog, title);
    case DialogKind::Picker: {
      listType.clear();
      // listType is the data source of the table alert's rows. It is rebuilt for each picker, and
      // the alert's tag later finds the entry again.
      for (const auto& key : dialog->rowKeys) listType.push_back(localizedString(key));
      auto alert = std::make_shared<TableAlert>(localizedString(dialog->entryKey),
                                                localizedString("cancel"), this, this);
      alert->setTag(dialog->alertTag);
      alert->show();
      return;
    }
    case DialogKind::TimeZoneScreen:
      // The time-zone entry opens its own screen instead of a dialog.
      performSegue("identifier_timezone", this);
      return;
  }
}

void SettingViewController::showInputDialog(const CatalogueEntry& dialog,
                                            const std::string& title) {
  // The menu's content is 20 points narrower than the view.
  const double width = view()->frame().width() - 20;
  const size_t count = dialog.fields.size();
  auto content =
      std::make_shared<View>(Rect(0, 0, width, 40 + 45.0 * static_cast<double>(count - 1)));
  std::vector<std::shared_ptr<TextField>> fields;
  std::vector<std::string> preset;
  // Only TimingB is preset, from the last confirmed timing. "x,y" gives "x" and "y", and text with
  // no comma gives "x" and "".
  if (dialog.kind == DialogKind::TimingB && !timing.empty()) {
    // The first two parts of the pair split at ",".
    const auto parts = componentsSeparatedBy(timing, ',');
    preset = {std::string(parts[0]), parts.size() > 1 ? std::string(parts[1]) : ""};
  }
  for (size_t n = 0; n < count; ++n) {
    const DialogField& shape = dialog.fields[n];
    const Rect frame(0, 5 + 40.0 * static_cast<double>(n), width, 35);
    auto field = std::make_shared<TextField>(frame);
    // The alert menu fits its custom view to its own width; the fields follow.
    field->setAutoresizingMask(AutoresizeFlexibleWidth);
    field->setOutletName("field" + std::to_string(n));
    field->setBorderStyle(BorderStyle::Bezel);
    field->setFont(Font::system(16));
    field->setKeyboardType(shape.keyboard);
    field->setDelegate(this);
    if (!shape.promptKey.empty()) field->setPlaceholder(localizedString(shape.promptKey));
    if (shape.prefill) field->setText(prefs::readText(*shape.prefill).value_or(""));
    // A preset overrides the value prefilled from prefs.
    if (n < preset.size()) field->setText(preset[n]);
    content->addSubview(field);
    fields.push_back(field);
    // A button with the field's frame is laid over it, so a tap opens the time picker. Its tag, 1
    // or 2, names the field doSelectTime and the picker result use.
    if (shape.pickedTime) {
      auto cover = std::make_shared<Button>(frame);
      cover->setAutoresizingMask(AutoresizeFlexibleWidth);
      cover->setOutletName("time" + std::to_string(n + 1));
      cover->setTag(static_cast<int>(n + 1));
      cover->addTarget(this, &SettingViewController::doSelectTime, TouchUpInside);
      content->addSubview(cover);
    }
  }
  const bool timed = dialog.kind != DialogKind::Input;
  // Timing kinds keep their first two fields for the time picker. Input clears them, so an old
  // picker result cannot write into a closed menu.
  timingUITextField1 = timed ? fields[0] : nullptr;
  timingUITextField2 = timed && count > 1 ? fields[1] : nullptr;

  // The closure holds the screen only weakly. If the screen is gone when a button is tapped,
  // nothing happens.
  std::weak_ptr<Object> weak = weak_from_this();
  alertView = std::make_shared<AlertMenu>(title, content, localizedString("confirm"),
                                          localizedString("cancel"),
                                          [this, weak, dialog, fields](AlertMenu&, int index) {
                                            auto keep = weak.lock();
                                            // Index 0 is "confirm". Cancel sends nothing.
                                            if (!keep || index != 0) return;
                                            std::vector<std::string> texts;
                                            // The texts are read at tap time from the fields the
                                            // closure holds.
                                            for (const auto& f : fields) texts.push_back(f->text());
                                            inputConfirmed(dialog, texts);
                                          });
  alertView->show();
}

void SettingViewController::inputConfirmed(const CatalogueEntry& dialog,
                                           const std::vector<std::string>& texts) {
  // A refused input shows its message key as an alert and sends nothing.
  if (auto refusal = inputRefusal(dialog, texts)) return showCommandAlert(*refusal);
  const std::string parameter = inputParameter(texts);
  // Timing kinds remember the parameter even when nothing is sent next. A later TimingB menu is
  // preset from it.
  if (dialog.kind != DialogKind::Input) timing = parameter;
  // Entries marked for watches are sent only when the model is 150 or 151. For other models the
  // input ends here.
  if (dialog.sendsOnlyForWatches && model != 150 && model != 151) return;
  SendCommand(dialog.commandType, parameter);
}

void SettingViewController::doSelectTime(Control* sender) {
  if (!sender) return;
  const int tag = sender->tag();
  // Tag 1 selects the first timing field. Any other tag selects the second.
  auto field = tag == 1 ? timingUITextField1 : timingUITextField2;
  auto picker =
      std::make_shared<PickerAlertView>("", " ", this, localizedString("cancel"),
                                        std::vector<std::string>{localizedString("confirm")});
  // The picker takes the cover's tag, so its result goes back to the same field.
  picker->setTag(tag);
  picker->datePicker->setMode(DatePickerMode::Time);
  if (field && !field->text().empty())
    if (auto when = parseDate(field->text(), kTimeFormat)) picker->datePicker->setDate(*when);
  picker->show();
}

void SettingViewController::alertViewClickedButton(AlertView& alert, int buttonIndex) {
  if (auto* picker = dynamic_cast<PickerAlertView*>(&alert)) {
    // Only button 1 of a time picker writes the picked time. Any other button leaves the field
    // unchanged.
    if (buttonIndex != 1) return;
    auto field = alert.tag() == 1 ? timingUITextField1 : timingUITextField2;
    if (field) field->setText(formatDate(picker->datePicker->date(), kTimeFormat));
    return;
  }
  if (buttonIndex != 0) return;
  // A confirm alert's tag and the model find the entry. An unknown tag sends nothing.
  if (auto dialog = confirmDialogByTag(alert.tag(), model)) sendConfirmed(*dialog, "");
}

int SettingViewController::tableAlertNumberOfRows(TableAlert&, int) {
  // Rows come from listType, which showDialog filled for the open picker.
  return static_cast<int>(listType.size());
}

std::shared_ptr<TableViewCell> SettingViewController::tableAlertCellForRow(TableAlert& alert,
                                                                           const IndexPath& path) {
  // Shared text-row cell, reused under "identifier_PickerCell".
  return textRowCell(alert.tableView(), listType, path, "identifier_PickerCell");
}

void SettingViewController::tableAlertDidSelectRow(TableAlert& alert, const IndexPath& path) {
  auto dialog = pickerDialogByTag(alert.tag(), model);
  // The chosen row indexes the entry's row values. A missing entry or an out-of-range row sends
  // nothing.
  if (!dialog || path.row < 0 || path.row >= static_cast<int>(dialog->rowValues.size())) return;
  sendConfirmed(*dialog, dialog->rowValues[static_cast<size_t>(path.row)]);
}

void SettingViewController::textFieldDidBeginEditing(TextField&) {
  if (!alertView) return;
  const Rect frame = alertView->frame();
  // Remembers the menu's y so that end of editing can restore it. For example, a y of 200 is
  // lifted to -16.
  offsetY = static_cast<int>(frame.y());
  View::animate(0.3, [&] {
    // Lifted by the keyboard height over 0.3 s so the fields stay above the keyboard.
    alertView->setFrame(Rect(0, offsetY - kKeyboardHeight, frame.width(), frame.height()));
  });
}

void SettingViewController::textFieldDidEndEditing(TextField&) {
  if (!alertView) return;
  const Rect frame = alertView->frame();
  // Dropped back to the remembered y without animation.
  alertView->setFrame(Rect(0, offsetY, frame.width(), frame.height()));
}

bool SettingViewController::textFieldShouldReturn(TextField& field) {
  // Return dismisses the keyboard. Nothing is sent from here.
  field.resignFirstResponder();
  return true;
}

std::ostream& operator<<(std::ostream& out, const SettingViewController& c) {
  // Writes a debugging summary such as SettingViewController{model 150, 12 entries, poll idle}.
  out << "SettingViewController{model " << c.model << ", " << c.list.size() << " entries";
  if (c.poll()) out << ", poll " << (c.poll()->isRunning() ? "running" : "idle");
  return out << "}";
}

}  // namespace tracker
