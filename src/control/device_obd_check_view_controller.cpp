/*
 * Shows one category of the selected device's latest OBD readings as a name and value list. A
 * static table of 23 readings gives each one's JSON key, title text key, unit and category. On
 * load, the keys are sorted into four per-category lists. When the detail reply arrives, each
 * reading of the category stored under "viewType" is appended, in table order, to list_, which
 * backs the table's rows. The setting is read at reply time, so it must be written before then;
 * the OBD screen writes it while preparing the transition here.
 */
#include "control/device_obd_check_view_controller.h"

#include <algorithm>

#include "control/busy_request.h"
#include "control/online_command_sending.h"
#include "platform/foundation/device.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

std::ostream& operator<<(std::ostream& out, const OBDReading& r) {
  return out << "OBDReading{\"" << r.name << "\", \"" << r.value << "\"}";
}

// ---- DeviceOBDCheckTableViewCell ---------------------------------------------------------------

DeviceOBDCheckTableViewCell::DeviceOBDCheckTableViewCell()
    : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void DeviceOBDCheckTableViewCell::declareBindings(Bindings& table) {
  TableViewCell::declareBindings(table);
  table.outlet("uiLabel_Name", uiLabel_Name);
  table.outlet("uiLabel_Value", uiLabel_Value);
}

std::shared_ptr<DeviceOBDCheckTableViewCell> DeviceOBDCheckTableViewCell::makeWithLabels() {
  auto cell = std::make_shared<DeviceOBDCheckTableViewCell>();
  // This layout is used only when no prototype cell can be dequeued. The name sits on the left and
  // the value is right-aligned near the edge of a 320-point row.
  cell->setFrame(Rect(0, 0, 320, 44));
  cell->uiLabel_Name = std::make_shared<Label>(Rect(15, 12, 200, 20));
  cell->uiLabel_Name->setOutletName("uiLabel_Name");
  cell->uiLabel_Value = std::make_shared<Label>(Rect(215, 12, 90, 20));
  cell->uiLabel_Value->setOutletName("uiLabel_Value");
  cell->uiLabel_Value->setTextAlignment(TextAlignment::Right);
  for (const auto& label : {cell->uiLabel_Name, cell->uiLabel_Value}) {
    label->setFont(Font::system(14));
    cell->contentView()->addSubview(label);
  }
  return cell;
}

std::ostream& operator<<(std::ostream& out, const DeviceOBDCheckTableViewCell& c) {
  out << "DeviceOBDCheckTableViewCell{";
  if (c.uiLabel_Name) out << "name=\"" << c.uiLabel_Name->text() << "\"";
  if (c.uiLabel_Value) out << ", value=\"" << c.uiLabel_Value->text() << "\"";
  return out << "}";
}

// ---- DeviceOBDCheckViewController --------------------------------------------------------------

const std::array<DeviceOBDCheckViewController::ReadingRow, 23>&
DeviceOBDCheckViewController::readingRows() {
  // Each category must be 0 to 3, the indices of the four key lists that viewDidLoad builds from
  // this table.
  static const std::array<ReadingRow, 23> kRows{{
      {"dpdy", "obd_battery_voltage", "V", 0},
      {"sw", "obd_water", "°C", 0},
      {"zs", "obd_engine_speed", "", 0},
      {"cs", "obd_speed", "km/h", 3},
      {"zdcs", "obd_max_speed", "km/h", 3},
      {"jscs", "obd_hard_acceleration_times", "", 3},
      {"fdjqd", "obd_engine_running_time", "s", 3},
      {"gzdjl", "obd_driving_distance_after_fault_lights", "", 0},
      {"ryyw", "obd_fuel_level", "%", 0},
      {"dy", "obd_control_module_voltage", "V", 0},
      {"dshyl", "obd_single_idle_fuel_consumption", "ML", 1},
      {"pjyh", "obd_average_fuel_consumption", "L", 1},
      {"zhyl", "obd_total_fuel_consumption", "L", 1},
      {"dchyl", "obd_one_way_fuel_consumption", "ML", 1},
      {"zlc", "obd_total_mileage", "km", 2},
      {"dclc", "obd_single_mileage", "km", 2},
      {"xslc", "obd_mileage_after_install", "km", 2},
      {"rqdsj", "obd_hot_start_time", "s", 3},
      {"bglyh", "obd_hunderd_fuel_under_the_current_speed", "(l/100km)", 1},
      {"dcjssj", "obd_singel_driving_time", "s", 3},
      {"dcdssj", "obd_singel_idle_time", "s", 3},
      {"yjjgz", "obd_resolved_failure_code", "", 0},
      {"wjjgz", "obd_Unresolved_failure_code", "", 0},
  }};
  return kRows;
}

void DeviceOBDCheckViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiTableView", uiTableView_);
  table.action("gotoBack", this, &DeviceOBDCheckViewController::gotoBack);
}

void DeviceOBDCheckViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  // The lists are cleared before each fill, so loading again does not duplicate keys. A row goes
  // to the list at its category index; for example, "cs" with 3 lands in listDriving_.
  std::vector<std::string>* lists[] = {&listOnkey_, &listOil_, &listMileage_, &listDriving_};
  for (auto* l : lists) l->clear();
  for (const ReadingRow& row : readingRows()) lists[row.category]->push_back(row.key);
  // list_ stays empty until the reply arrives, so the table first shows no rows.
  list_.clear();

  view()->setBackgroundColor(Color::rgba(237.0 / 255, 237.0 / 255, 237.0 / 255, 1.0));
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("OBDDiagnosis"));
  chrome::setBackButton(*this, &DeviceOBDCheckViewController::gotoBack);
  setUpTable(uiTableView_.get(), *this);
  loadData();
}

void DeviceOBDCheckViewController::loadData() {
  sendWithIndicator(Action::GetCarNewOBDDetail, {parameter::deviceId()}, self(), kDetailTag);
}

void DeviceOBDCheckViewController::gotoBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

bool DeviceOBDCheckViewController::isExists(const std::vector<std::string>& list,
                                            std::string_view key) {
  // A linear search is enough, since no list holds more than the table's 23 keys.
  return std::find(list.begin(), list.end(), key) != list.end();
}

const std::vector<std::string>* DeviceOBDCheckViewController::category(long long viewType) const {
  switch (viewType) {
    case 0:
      return &listOnkey_;
    case 1:
      return &listOil_;
    case 2:
      return &listMileage_;
    case 3:
      return &listDriving_;
    default:
      return nullptr;
  }
}

void DeviceOBDCheckViewController::AddList(const Json& reply, const std::string& key,
                                           const std::string& titleKey, const std::string& unit) {
  // The category is read from the settings again for every reading. All readings of one reply
  // therefore use whatever is stored at that moment.
  const auto* readingKeys = category(prefs::readInteger(keys::kViewType));
  if (!readingKeys || !isExists(*readingKeys, key)) return;
  const auto value = reply[key].textValue();
  // For example, "cs" with the text "60" becomes "60km/h". A value that textValue() does not yield
  // gives an empty value with no unit, but the row is still added.
  list_.push_back({localizedString(titleKey), value ? *value + unit : std::string()});
}

void DeviceOBDCheckViewController::WebServiceGetCompleted(WebService& request) {
  LoadingView::sharedInstance().hidden();
  const std::string& text = request.soapResults() ? *request.soapResults() : std::string();
  // Replies with another tag or with no text are dropped. The busy indicator has already been
  // hidden either way.
  if (request.tag() != kDetailTag || text.empty()) return;
  JsonReply reply = readJsonReply(text);
  // An ignored outcome is silent. Any other failure shows its message key as a 3-second toast and
  // adds no rows.
  if (reply.outcome == ReplyOutcome::Ignored) return;
  if (!reply.ok()) {
    showCommandToast(reply.messageKey(), 3.0);
    return;
  }
  // Every reading is tried in table order, and AddList keeps only those of the stored category, so
  // the row order follows the table.
  for (const ReadingRow& row : readingRows()) AddList(reply.json, row.key, row.titleKey, row.unit);
  if (uiTableView_) uiTableView_->reloadData();
}

int DeviceOBDCheckViewController::numberOfRows(TableView&, int) {
  return static_cast<int>(list_.size());
}

std::shared_ptr<TableViewCell> DeviceOBDCheckViewController::cellForRow(TableView& table,
                                                                        const IndexPath& path) {
  // A cell built in code replaces a missing prototype or one with an unbound label. Both labels
  // are therefore non-null from here on.
  auto cell = std::dynamic_pointer_cast<DeviceOBDCheckTableViewCell>(
      table.dequeueReusableCell(DeviceOBDCheckTableViewCell::kReuseIdentifier));
  if (!cell || !cell->uiLabel_Name || !cell->uiLabel_Value)
    cell = DeviceOBDCheckTableViewCell::makeWithLabels();
  // A row outside list_ gets the cell back without new text.
  if (path.row < 0 || path.row >= static_cast<int>(list_.size())) return cell;
  const OBDReading& reading = list_[static_cast<size_t>(path.row)];
  cell->uiLabel_Name->setText(reading.name);
  cell->uiLabel_Value->setText(reading.value);
  // A long value (several fault codes) shrinks rather than being cut.
  cell->uiLabel_Value->adjustsFontSizeToFitWidth = true;
  return cell;
}

std::ostream& operator<<(std::ostream& out, const DeviceOBDCheckViewController& c) {
  out << "DeviceOBDCheckViewController{";
  // Readings print through OBDReading's operator<<, separated by commas.
  for (size_t i = 0; i < c.list().size(); ++i) out << (i ? ", " : "") << c.list()[i];
  return out << "}";
}

}  // namespace tracker
