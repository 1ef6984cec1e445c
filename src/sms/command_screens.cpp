/*
 * Drives the command screens that open by a transition: a shared base screen, plus geofence, APN,
 * sleep-mode and vibration screens. The base binds the OK button and the "device" record, and sets
 * the title and the placeholders from the key's SMS fields. On OK it gathers the text fields into
 * a CommandInput for send, which tries a platform pair when the record takes the platform path and
 * otherwise opens an SMS composer. The composer's result is logged before the screen closes.
 * Subclasses supply their text fields, and the mode pickers add a 1-based choice made in a table
 * alert.
 */
#include "sms/command_screens.h"

#include "commands/command_menu.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "sms/menu_command_sending.h"
#include "sms/sms_chrome.h"
#include "widgets/text_row_cell.h"

namespace tracker {

using namespace platform;

// ---- Shared ----

void SMSDeviceCommandScreen::declareBindings(Bindings& b) {
  ViewController::declareBindings(b);
  b.outlet("uiButton_OK", uiButton_OK)
      .property("device", device)
      .action("doSave:", this, &SMSDeviceCommandScreen::doSave)
      .action("back", this, &SMSDeviceCommandScreen::back);
}

void SMSDeviceCommandScreen::viewDidLoad() {
  ViewController::viewDidLoad();
  const std::string key = commandKey();
  // The title comes from the vocabulary's title key, or from an empty key when the vocabulary
  // lacks the command.
  const TrackerCommand* command = findTrackerCommand(key);
  sms::setUpChrome<SMSDeviceCommandScreen>(*this, command ? std::string(command->titleKey) : "",
                                           &SMSDeviceCommandScreen::back);
  uiButton_OK->setTitle(localizedString("confirm"));
  const auto& fields = commandRule(key).smsFields;
  const auto texts = textFields();
  // Fields and placeholders pair by index up to the shorter list; the fields' suffixes are not
  // used here.
  for (size_t i = 0; i < texts.size() && i < fields.size(); ++i)
    texts[i]->setPlaceholder(localizedString(std::string(fields[i].placeholderKey)));
}

void SMSDeviceCommandScreen::back() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

CommandInput SMSDeviceCommandScreen::typedInput() const {
  CommandInput input;
  // Takes the fields in the order that textFields returns them.
  for (const auto* field : textFields()) input.texts.push_back(field->text());
  return input;
}

void SMSDeviceCommandScreen::doSave(Control*) {
  send(typedInput());
}

void SMSDeviceCommandScreen::send(const CommandInput& input) {
  const std::string key = commandKey();
  // On the platform path, a key that gives no pair still falls through to the SMS composer; a key
  // that gives no SMS text then does nothing.
  if (usesPlatformPath(device))
    if (auto pair = screenPlatformPair(key, input))
      return sms::sendPlatformCommand(device, *pair, pair->commandType);
  if (auto body = screenSmsText(key, input)) sms::presentComposer(*this, device, *body, this);
}

void SMSDeviceCommandScreen::messageComposeViewController(MessageComposeViewController& controller,
                                                          MessageComposeResult result) {
  const std::string key = commandKey();
  // Keys with password fields are logged by their key, so the typed password stays out of the log.
  sms::composerFinished(result, device, key, asksForPassword(key) ? key : controller.body());
  // Keeps the screen alive until the dismissal's completion has run back().
  auto keep = shared_from_this();
  controller.dismissViewController(true, [this, keep] { back(); });
}

std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandScreen& screen) {
  return out << screen.className() << "{" << (usesPlatformPath(screen.device) ? "platform" : "SMS")
             << " path}";
}

// ---- Rectangle geofence ----

void SMSDeviceCommandStockadeViewController::declareBindings(Bindings& b) {
  SMSDeviceCommandScreen::declareBindings(b);
  b.outlet("uiTextField_Text1", uiTextField_Text1)
      .outlet("uiTextField_Text2", uiTextField_Text2)
      .outlet("uiTextField_Text3", uiTextField_Text3)
      .outlet("uiTextField_Text4", uiTextField_Text4);
}

std::vector<TextField*> SMSDeviceCommandStockadeViewController::textFields() const {
  return {uiTextField_Text1.get(), uiTextField_Text2.get(), uiTextField_Text3.get(),
          uiTextField_Text4.get()};
}

// ---- APN ----

void SMSDeviceCommandAPNViewController::declareBindings(Bindings& b) {
  SMSDeviceCommandScreen::declareBindings(b);
  b.outlet("uiTextField_Text1", uiTextField_Text1)
      .outlet("uiTextField_Text2", uiTextField_Text2)
      .outlet("uiTextField_Text3", uiTextField_Text3);
}

std::vector<TextField*> SMSDeviceCommandAPNViewController::textFields() const {
  return {uiTextField_Text1.get(), uiTextField_Text2.get(), uiTextField_Text3.get()};
}

// ---- Mode picker ----

void ModePickerScreen::declareBindings(Bindings& b) {
  SMSDeviceCommandScreen::declareBindings(b);
  b.outlet("uiButton_Model", uiButton_Model).action("doSelect:", this, &ModePickerScreen::doSelect);
}

void ModePickerScreen::showModel() {
  // model is 1-based; 0 or a number past the end of the list leaves the button as it is.
  if (model < 1 || model > static_cast<int>(modelList.size())) return;
  uiButton_Model->setTitle(modelList[static_cast<size_t>(model - 1)]);
  uiButton_Model->setTitleColor(Color::black());
}

void ModePickerScreen::doSelect(Control*) {
  auto alert = std::make_shared<TableAlert>(pickerTitle(), localizedString("cancel"), this, this);
  alert->show();
}

int ModePickerScreen::tableAlertNumberOfRows(TableAlert&, int) {
  return static_cast<int>(modelList.size());
}

std::shared_ptr<TableViewCell> ModePickerScreen::tableAlertCellForRow(TableAlert& alert,
                                                                      const IndexPath& path) {
  return textRowCell(alert.tableView(), modelList, path, "identifier_ModelCell");
}

void ModePickerScreen::tableAlertDidSelectRow(TableAlert&, const IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(modelList.size())) return;
  // A selected row becomes the 1-based model: row 0 gives 1.
  model = path.row + 1;
  showModel();
}

void ModePickerScreen::tableAlertDidDismiss(TableAlert&, int buttonIndex) {
  // Button index 0 refreshes the button from the current model.
  if (buttonIndex == 0) showModel();
}

// ---- Sleep mode ----

void SMSDeviceCommandSLPViewController::declareBindings(Bindings& b) {
  ModePickerScreen::declareBindings(b);
  b.outlet("uiTextFiled_Password", uiTextFiled_Password)
      .outlet("uiTextField_Time", uiTextField_Time);
}

void SMSDeviceCommandSLPViewController::viewDidLoad() {
  ModePickerScreen::viewDidLoad();
  // Both lists are rebuilt from the device type's sleep modes, each title at the same index as its
  // mode number.
  modelList.clear();
  modeNumbers.clear();
  for (const SleepMode& mode : sleepModes(deviceTypeOf(device))) {
    modelList.push_back(localizedString(std::string(mode.titleKey)));
    modeNumbers.push_back(mode.number);
  }
  // The first mode starts selected; with no modes, showModel shows nothing and doSave returns at
  // once.
  model = 1;
  showModel();
}

std::vector<TextField*> SMSDeviceCommandSLPViewController::textFields() const {
  return {uiTextFiled_Password.get(), uiTextField_Time.get()};
}

std::string SMSDeviceCommandSLPViewController::pickerTitle() const {
  return localizedString("Sleep_Model");
}

void SMSDeviceCommandSLPViewController::doSave(Control*) {
  if (model < 1 || model > static_cast<int>(modeNumbers.size())) return;
  // An empty interval is written into the field before the fields are read, so the default is both
  // shown and sent.
  if (uiTextField_Time->text().empty())
    uiTextField_Time->setText(std::string(kSleepIntervalWhenEmpty));
  CommandInput input = typedInput();
  // The row carries the mode's own number, not its position in the list.
  input.row = modeNumbers[static_cast<size_t>(model - 1)];
  send(input);
}

// ---- Vibration alarm ----

void SMSDeviceCommandVIBViewController::declareBindings(Bindings& b) {
  ModePickerScreen::declareBindings(b);
  b.outlet("uiTextField_Time", uiTextField_Time);
}

void SMSDeviceCommandVIBViewController::viewDidLoad() {
  ModePickerScreen::viewDidLoad();
  // Four choices, in the order of the 0-based row that is sent.
  modelList = {localizedString("Close"), localizedString("SMS"), localizedString("Call"),
               localizedString("First_SMS_and_then_call")};
  model = 1;
  showModel();
}

std::vector<TextField*> SMSDeviceCommandVIBViewController::textFields() const {
  return {uiTextField_Time.get()};
}

void SMSDeviceCommandVIBViewController::doSave(Control*) {
  CommandInput input = typedInput();
  // Converts back to 0-based: model 2 ("SMS") sends row 1.
  input.row = model - 1;
  send(input);
}

}  // namespace tracker
