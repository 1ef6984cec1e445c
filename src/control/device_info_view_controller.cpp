/*
 * Drives the device-details screen. One static table of eight rows ties together each caption
 * outlet, text key, value label, reply key and optional edit field. Binding, captions, loading and
 * saving all walk that table by index. The detail request is tagged 0, and the completion routes
 * by tag either to filling labels and fields or to the save reply. The right button toggles
 * through isEdit_: the first press shows the fields, the second sends the update tagged 2. Only a
 * saved outcome copies the fields into the labels and leaves edit mode.
 */
#include "control/device_info_view_controller.h"

#include "control/busy_request.h"
#include "control/online_command_sending.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {

// The completion tells the two requests apart by these tags. Any tag other than kDetailTag is read
// as a save reply.
constexpr int kDetailTag = 0;
constexpr int kSaveTag = 2;

}  // namespace

// The five editable rows are, in this order, the "UpdateDevice" parameters after "DeviceID".
const std::array<DeviceInfoViewController::DetailRow, 8>& DeviceInfoViewController::detailRows() {
  // Index i of this table is also index i of captions_, values_ and fields_. Reordering rows
  // changes which outlet fills which slot, and the order of the values UpdateDevice sends.
  static const std::array<DetailRow, 8> kRows{{
      {"uiLabel_DeviceName", "devicename", "uiLabel_DeviceNameC", "name", "uiTextField_DeviceName"},
      {"uiLabel_DeviceSN", "devicesn", "uiLabel_DeviceSNC", "sn", nullptr},
      {"uiLabel_ExpiredTime", "deviceexpreid", "uiLabel_ExpiredTimeC", "hireExpireTime", nullptr},
      {"uiLabel_DeviceCarNo", "devicecarno", "uiLabel_DeviceCarNoC", "carNum",
       "uiTextField_DeviceCarNo"},
      {"uiLabel_DeviceModel", "devicemodel", "uiLable_DeviceModelC", "type", nullptr},
      {"uiLabel_DevicePhone", "devicephone", "uiLabel_DevicePhoneC", "phone",
       "uiTextField_DevicePhone"},
      {"uiLabel_Contact", "contact", "uiLabel_ContactC", "userName", "uiTextField_Contact"},
      {"uiLabel_Phone", "contactphone", "uiLabel_PhoneC", "cellPhone", "uiTextField_Phone"},
  }};
  return kRows;
}

void DeviceInfoViewController::declareBindings(Bindings& table) {
  TableViewController::declareBindings(table);
  const auto& rows = detailRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    // Binding by row index fills the three arrays in step. Rows without a field outlet leave
    // fields_[i] null.
    table.outlet(rows[i].captionOutlet, captions_[i]);
    table.outlet(rows[i].valueOutlet, values_[i]);
    if (rows[i].fieldOutlet) table.outlet(rows[i].fieldOutlet, fields_[i]);
  }
  table.action("doSave", this, &DeviceInfoViewController::doSave);
  table.action("gotoBack", this, &DeviceInfoViewController::gotoBack);
}

void DeviceInfoViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) tableView().setSeparatorInset(EdgeInsets{});
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("deviceinfo"));
  chrome::setBackButton(*this, &DeviceInfoViewController::gotoBack);
  setRightButton("edit.png");
  const auto& rows = detailRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (captions_[i]) captions_[i]->setText(localizedString(rows[i].captionKey));
  // Every load starts in view mode with the fields hidden, which matches the edit image set just
  // above.
  isEdit_ = false;
  showFields(false);
  loadData();
}

void DeviceInfoViewController::setRightButton(const std::string& imageName) {
  // The label follows the image: only "save.png" gets "save". Both states call doSave, which
  // branches on isEdit_.
  chrome::setImageBarButton(*this, chrome::BarSide::Right, imageName,
                            imageName == "save.png" ? "save" : "edit",
                            &DeviceInfoViewController::doSave);
}

// Edit mode shows the five fields in place of their rows' value labels.
void DeviceInfoViewController::showFields(bool editing) {
  for (size_t i = 0; i < fields_.size(); ++i) {
    // All eight slots are visited, but read-only rows are skipped, so their value labels stay
    // visible in edit mode.
    if (!detailRows()[i].fieldOutlet) continue;
    if (fields_[i]) fields_[i]->setHidden(!editing);
    if (values_[i]) values_[i]->setHidden(editing);
  }
}

void DeviceInfoViewController::loadData() {
  sendWithIndicator(Action::GetDeviceDetail, {parameter::deviceId(), parameter::timeZone()}, self(),
                    kDetailTag);
}

void DeviceInfoViewController::doSave() {
  if (!isEdit_) {
    showFields(true);
    setRightButton("save.png");
    isEdit_ = true;
    return;
  }
  // DeviceID comes first, then the five editable fields in row order: name, car number, device
  // phone, contact and contact phone. A field whose outlet is unbound sends an empty text in its
  // slot.
  std::vector<std::string> values{parameter::deviceId()};
  for (size_t i = 0; i < fields_.size(); ++i)
    if (detailRows()[i].fieldOutlet) values.push_back(fields_[i] ? fields_[i]->text() : "");
  // Edit mode stays on until the reply arrives; readSaveReply decides whether to leave it.
  sendWithIndicator(Action::UpdateDevice, std::move(values), self(), kSaveTag);
}

void DeviceInfoViewController::gotoBack() {
  dismissViewController(true);
}

void DeviceInfoViewController::WebServiceGetCompleted(WebService& request) {
  LoadingView::sharedInstance().hidden();
  // A missing result is read as an empty text rather than skipped, so the reply readers always get
  // called.
  const std::string& text = request.soapResults() ? *request.soapResults() : std::string();
  if (request.tag() == kDetailTag)
    readDetails(text);
  else
    readSaveReply(text);
}

void DeviceInfoViewController::readDetails(const std::string& text) {
  JsonReply reply = readJsonReply(text);
  // A failed detail reply leaves the labels and fields as they were and shows no message.
  if (!reply.ok()) return;
  const auto& rows = detailRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string value = reply.json[rows[i].replyKey].text();
    if (values_[i]) values_[i]->setText(value);
    // The fields get the same values, so editing starts from what is shown.
    if (fields_[i]) fields_[i]->setText(value);
  }
}

void DeviceInfoViewController::readSaveReply(const std::string& text) {
  UpdateDeviceOutcome outcome = readUpdateDeviceReply(text);
  // An ignored reply changes nothing and shows no toast. Every other outcome shows its message for
  // 3 seconds, whether the save succeeded or not.
  if (outcome == UpdateDeviceOutcome::Ignored) return;
  if (outcome == UpdateDeviceOutcome::Saved) {
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i] && values_[i]) values_[i]->setText(fields_[i]->text());
    showFields(false);
    setRightButton("edit.png");
    isEdit_ = false;
  }
  showCommandToast(messageKey(outcome), 3.0);
}

std::ostream& operator<<(std::ostream& out, const DeviceInfoViewController& c) {
  // Prints the mode, then each row's reply key with its label's current text. An unbound label
  // prints as empty.
  out << "DeviceInfoViewController{" << (c.isEdit() ? "editing" : "showing");
  const auto& rows = DeviceInfoViewController::detailRows();
  for (size_t i = 0; i < rows.size(); ++i)
    out << ", " << rows[i].replyKey << "=\"" << (c.values()[i] ? c.values()[i]->text() : "")
        << "\"";
  return out << "}";
}

}  // namespace tracker
