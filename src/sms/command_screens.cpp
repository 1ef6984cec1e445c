#include "sms/command_screens.h"

#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "sms/command_sending.h"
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
  sms::setUpChrome<SMSDeviceCommandScreen>(*this, titleKey(), &SMSDeviceCommandScreen::back);
  uiButton_OK->setTitle(localizedString("confirm"));
}

void SMSDeviceCommandScreen::back() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void SMSDeviceCommandScreen::send(const std::string& body, const PlatformPair& pair) {
  if (platformPath()) {
    sms::sendPlatformCommand(device, pair, commandCode());
  } else {
    sms::presentComposer(*this, device, body, this);
  }
}

void SMSDeviceCommandScreen::messageComposeViewController(MessageComposeViewController& controller,
                                                          MessageComposeResult result) {
  sms::composerFinished(result, device, commandKey(),
                        holdsPassword() ? commandKey() : controller.body());
  auto keep = shared_from_this();
  controller.dismissViewController(true, [this, keep] { back(); });
}

std::ostream& operator<<(std::ostream& out, const SMSDeviceCommandScreen& screen) {
  return out << screen.className() << "{" << (usesPlatformPath(screen.device) ? "platform" : "SMS")
             << " path}";
}

namespace {
void setPlaceholder(const std::shared_ptr<TextField>& field, const std::string& key) {
  field->setPlaceholder(localizedString(key));
}
}  // namespace

// ---- Rectangle geofence ----

void SMSDeviceCommandStockadeViewController::declareBindings(Bindings& b) {
  SMSDeviceCommandScreen::declareBindings(b);
  b.outlet("uiTextField_Text1", uiTextField_Text1)
      .outlet("uiTextField_Text2", uiTextField_Text2)
      .outlet("uiTextField_Text3", uiTextField_Text3)
      .outlet("uiTextField_Text4", uiTextField_Text4);
}

void SMSDeviceCommandStockadeViewController::viewDidLoad() {
  SMSDeviceCommandScreen::viewDidLoad();
  setPlaceholder(uiTextField_Text1, "Lat_1");
  setPlaceholder(uiTextField_Text2, "Lng_1");
  setPlaceholder(uiTextField_Text3, "Lat_2");
  setPlaceholder(uiTextField_Text4, "Lng_2");
}

void SMSDeviceCommandStockadeViewController::doSave(Control*) {
  const std::string& lat1 = uiTextField_Text1->text();
  const std::string& lng1 = uiTextField_Text2->text();
  const std::string& lat2 = uiTextField_Text3->text();
  const std::string& lng2 = uiTextField_Text4->text();
  send("stockade " + lat1 + "," + lng1 + ";" + lat2 + "," + lng2,
       {"S21", lat1 + "-" + lng1 + "-" + lat2 + "-" + lng2});
}

// ---- APN ----

void SMSDeviceCommandAPNViewController::declareBindings(Bindings& b) {
  SMSDeviceCommandScreen::declareBindings(b);
  b.outlet("uiTextField_Text1", uiTextField_Text1)
      .outlet("uiTextField_Text2", uiTextField_Text2)
      .outlet("uiTextField_Text3", uiTextField_Text3);
}

void SMSDeviceCommandAPNViewController::viewDidLoad() {
  SMSDeviceCommandScreen::viewDidLoad();
  setPlaceholder(uiTextField_Text1, "Apn");
  setPlaceholder(uiTextField_Text2, "Username");
  setPlaceholder(uiTextField_Text3, "password");
}

void SMSDeviceCommandAPNViewController::doSave(Control*) {
  const std::string& apn = uiTextField_Text1->text();
  const std::string& user = uiTextField_Text2->text();
  const std::string& password = uiTextField_Text3->text();
  // Always a text message, whatever the record's length.
  sms::presentComposer(
      *this, device,
      user.empty() && password.empty() ? "apn," + apn : "apn," + apn + "," + user + "," + password,
      this);
}

// ---- Mode picker ----

void ModePickerScreen::declareBindings(Bindings& b) {
  SMSDeviceCommandScreen::declareBindings(b);
  b.outlet("uiButton_Model", uiButton_Model).action("doSelect:", this, &ModePickerScreen::doSelect);
}

void ModePickerScreen::showModel() {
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
  model = path.row + 1;
  showModel();
}

void ModePickerScreen::tableAlertDidDismiss(TableAlert&, int buttonIndex) {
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
  setPlaceholder(uiTextFiled_Password, "Device_Password");
  setPlaceholder(uiTextField_Time, "Sleep_interval_minutes_hour");
  if (deviceTypeOf(device) == DeviceType::Car) {
    modelList = {localizedString("Sleep_Model_Vibration")};
    modelWords = {"shock"};
  } else {
    modelList = {localizedString("Sleep_Model_Time"), localizedString("Sleep_Model_Vibration")};
    modelWords = {"time", "shock"};
  }
  model = 1;
  showModel();
}

std::string SMSDeviceCommandSLPViewController::pickerTitle() const {
  return localizedString("Sleep_Model");
}

void SMSDeviceCommandSLPViewController::doSave(Control*) {
  if (model < 1 || model > static_cast<int>(modelWords.size())) return;
  const std::string& word = modelWords[static_cast<size_t>(model - 1)];
  if (uiTextField_Time->text().empty()) uiTextField_Time->setText("5");
  const std::string& interval = uiTextField_Time->text();
  const std::string& password = uiTextFiled_Password->text();
  send("sleep" + password + " " + word + interval,
       {"S7116", password + "-" + word + "-" + interval});
}

// ---- Vibration alarm ----

void SMSDeviceCommandVIBViewController::declareBindings(Bindings& b) {
  ModePickerScreen::declareBindings(b);
  b.outlet("uiTextField_Time", uiTextField_Time);
}

void SMSDeviceCommandVIBViewController::viewDidLoad() {
  ModePickerScreen::viewDidLoad();
  setPlaceholder(uiTextField_Time, "Vibration_Sensitivity_1_9,_9_the_most_sensitive");
  modelList = {localizedString("Close"), localizedString("SMS"), localizedString("Call"),
               localizedString("First_SMS_and_then_call")};
  model = 1;
  showModel();
}

void SMSDeviceCommandVIBViewController::doSave(Control*) {
  const std::string n = std::to_string(model - 1);
  const std::string& sensitivity = uiTextField_Time->text();
  send("vib" + n + "," + sensitivity, {"S7109", n + "-" + sensitivity});
}

}  // namespace tracker
