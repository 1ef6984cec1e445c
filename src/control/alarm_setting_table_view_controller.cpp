/*
 * Runs the alarm settings screen: eleven switches bound by outlet name to fixed arrays, filled
 * from the settings store on load, and sent to the platform as one WarnString on save. The
 * switchRows table is the one map between array slot, outlet names, caption key and WarnString
 * field, so the arrays, the loops and switchFor all rely on its order. The settings store is
 * written only when the request tagged 100 completes with a reply of 0, so a failed save leaves
 * the stored values as they were.
 */
#include "control/alarm_setting_table_view_controller.h"

#include "control/busy_request.h"
#include "control/online_command_sending.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {
// Marks the SetWarn request so WebServiceGetCompleted can ignore the replies of other requests.
constexpr int kSetWarnTag = 100;
}  // namespace

const std::array<AlarmSettingTableViewController::SwitchRow, 11>&
AlarmSettingTableViewController::switchRows() {
  // Order matters: entry i binds to switches_[i] and labels_[i], and the first kAlarmRows entries
  // are the alarm kinds read from the stored text.
  static const std::array<SwitchRow, 11> kRows{{
      {"uiSwitch_alarmSOS", "uiLabel_alarmSOS", "alarmSOS", WarnString::Sos},
      {"uiSwitch_alarmOffline", "uiLabel_alarmOffline", "alarmOffline", WarnString::Offline},
      {"uiSwitch_alarmLowPower", "uiLabel_alarmLowPower", "alarmLowPower", WarnString::LowPower},
      {"uiSwitch_alarmZoneIn", "uiLabel_alarmZoneIn", "alarmZoneIn", WarnString::ZoneIn},
      {"uiSwitch_alarmZoneOut", "uiLabel_alarmZoneOut", "alarmZoneOut", WarnString::ZoneOut},
      {"uiSwitch_alarmDisPower", "uiLabel_alarmDisPower", "alarmDisPower", WarnString::PowerCut},
      {"uiSwitch_alarmExpire", "uiLabel_alarmExpire", "alarmExpire", WarnString::Expiry},
      {"uiSwitch_alarmVibration", "uiLabel_alarmVibration", "alarmVibration",
       WarnString::VibrationAlarm},
      {"uiSwitch_AlarmAlert", "uiLabel_alarmAlert", "enable", WarnString::AlertOnPhone},
      {"uiSwitch_AlarmSound", "uiLabel_alarmSound", "alertSound", WarnString::AlertSound},
      {"uiSwitch_AlarmVibration", "uiLabel_alarmSetVibration", "alertVibration",
       WarnString::AlertVibration},
  }};
  return kRows;
}

void AlarmSettingTableViewController::declareBindings(Bindings& table) {
  TableViewController::declareBindings(table);
  const auto& rows = switchRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    table.outlet(rows[i].switchOutlet, switches_[i]);
    table.outlet(rows[i].labelOutlet, labels_[i]);
  }
  table.action("doSave", this, &AlarmSettingTableViewController::doSave);
  table.action("gotoBack", this, &AlarmSettingTableViewController::gotoBack);
  table.action("doValueChanged:", this, &AlarmSettingTableViewController::doValueChanged);
}

// Linear search of the row table; null when no row has the field or its outlet was not connected.
Switch* AlarmSettingTableViewController::switchFor(WarnString::Field field) const {
  const auto& rows = switchRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].field == field) return switches_[i].get();
  return nullptr;
}

void AlarmSettingTableViewController::viewDidLoad() {
  TableViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) tableView().setSeparatorInset(EdgeInsets{});
  chrome::setNavigationBackground(*this);
  // Wider than the other screens' titles: the title is longer than 100 points in English.
  chrome::setTitleLabel(*this, 200, localizedString("AlarmSetting"));
  chrome::setBackButton(*this, &AlarmSettingTableViewController::gotoBack);
  chrome::setImageBarButton(*this, chrome::BarSide::Right, "save.png", "save",
                            &AlarmSettingTableViewController::doSave);

  const auto& rows = switchRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (labels_[i]) labels_[i]->setText(localizedString(rows[i].labelKey));

  // The alarm kinds come from the stored text (fields it lacks read as off); the alert switches
  // from their own keys.
  std::string stored = prefs::readText(keys::kAlarmset2).value_or("");
  // An empty or missing stored value falls back to WarnString::kDefault.
  WarnString warn = WarnString::read(stored.empty() ? WarnString::kDefault : stored);
  for (size_t i = 0; i < kAlarmRows; ++i)
    if (switches_[i]) switches_[i]->setOn(warn.on[rows[i].field]);
  if (auto* s = switchFor(WarnString::AlertOnPhone))
    s->setOn(prefs::readBoolean(keys::kAlarmAlert));
  if (auto* s = switchFor(WarnString::AlertSound)) s->setOn(prefs::readBoolean(keys::kAlertSound));
  if (auto* s = switchFor(WarnString::AlertVibration))
    s->setOn(prefs::readBoolean(keys::kAlertVibration));
  // Runs last, so an alert switch stored off also forces sound and vibration off and disabled,
  // whatever their own keys held.
  applyAlertDependency();
}

void AlarmSettingTableViewController::applyAlertDependency() {
  Switch* alert = switchFor(WarnString::AlertOnPhone);
  // A missing alert switch counts as off.
  const bool on = alert && alert->isOn();
  for (auto field : {WarnString::AlertSound, WarnString::AlertVibration}) {
    Switch* s = switchFor(field);
    if (!s) continue;
    // Once cleared here, sound and vibration stay off after the alert comes back on, until the
    // user switches them.
    if (!on) s->setOn(false);
    s->setEnabled(on);
  }
}

// Reruns the dependency for whichever control fired; the sender is not examined.
void AlarmSettingTableViewController::doValueChanged(Control*) {
  applyAlertDependency();
}

// Built fresh from every row, the three alert rows included, so the saved text carries all eleven
// fields.
WarnString AlarmSettingTableViewController::shownWarnString() const {
  WarnString warn;
  for (const auto& row : switchRows()) {
    Switch* s = switchFor(row.field);
    warn.on[row.field] = s && s->isOn();
  }
  return warn;
}

void AlarmSettingTableViewController::doSave() {
  // Sends the account or device id, the login type and the eleven-field text with tag 100; the
  // result arrives in WebServiceGetCompleted.
  sendWithIndicator(
      Action::SetWarn,
      {parameter::accountOrDeviceId(), parameter::loginType(), shownWarnString().text()}, self(),
      kSetWarnTag);
}

void AlarmSettingTableViewController::gotoBack() {
  dismissViewController(true);
}

void AlarmSettingTableViewController::WebServiceGetCompleted(WebService& request) {
  // The indicator is hidden for any completed request, before the tag filter.
  LoadingView::sharedInstance().hidden();
  if (request.tag() != kSetWarnTag) return;
  // A missing SOAP result is passed on as empty text.
  const std::string& text = request.soapResults() ? *request.soapResults() : std::string();
  if (readIntegerReply(text) != 0) {
    showCommandToast("savefailed", 3.0);
    return;
  }
  // Stored from the switches as they are now; the platform has them.
  WarnString warn = shownWarnString();
  // kAlarmset gets the status-filter form, and kAlarmset2 the full text that viewDidLoad reads
  // back.
  prefs::writeText(keys::kAlarmset, warn.statusFilter());
  prefs::writeText(keys::kAlarmset2, warn.text());
  prefs::writeBoolean(keys::kAlarmAlert, warn.on[WarnString::AlertOnPhone]);
  prefs::writeBoolean(keys::kAlertSound, warn.on[WarnString::AlertSound]);
  prefs::writeBoolean(keys::kAlertVibration, warn.on[WarnString::AlertVibration]);
  showCommandToast("saveSucess", 3.0);
}

std::shared_ptr<View> AlarmSettingTableViewController::viewForHeader(TableView& table,
                                                                     int section) {
  // Only sections 0 and 1 get a 40-point gray band; other sections get no header and the default
  // height.
  if (section != 0 && section != 1) return nullptr;
  auto header = std::make_shared<View>(Rect(0, 0, table.frame().width(), 40));
  header->setBackgroundColor(Color::gray());
  // As high as the band, so the title stands in its middle.
  auto label = std::make_shared<Label>(Rect(10, 0, 200, 40));
  label->setBackgroundColor(Color::clear());
  label->setFont(Font::boldSystem(12));
  label->setTextColor(Color::white());
  label->setText(localizedString(section == 0 ? "alarmType" : "alarmAlert"));
  header->addSubview(label);
  return header;
}

std::optional<double> AlarmSettingTableViewController::heightForHeader(TableView&, int section) {
  if (section != 0 && section != 1) return std::nullopt;
  return 40.0;
}

std::ostream& operator<<(std::ostream& out, const AlarmSettingTableViewController& c) {
  out << "AlarmSettingTableViewController{" << c.shownWarnString();
  // Adds "alerts off" when the sound switch is disabled, which applyAlertDependency does while the
  // alert switch is off.
  if (auto* s = c.switchFor(WarnString::AlertSound)) out << (s->isEnabled() ? "" : ", alerts off");
  return out << "}";
}

}  // namespace tracker
