/*
 * Runs the selected device's OBD summary screen: today's mileage and fuel figures, a score that
 * counts up, a current-fault line, and a table of the chosen day's trips. Three requests share one
 * completion and are told apart by tag. The summary is reloaded by the one-key button. The trips
 * follow strDay_, which a date-picker alert changes. Tapping a trip fetches its history track,
 * which is handed to Config before a transition to the map replay for the map backend in use. The
 * score counts up on a repeating main-loop timer, which is stopped on disappearing, on destruction
 * and before every restart. Category buttons store a "viewType" in the settings for the readings
 * screen.
 */
#include "control/device_obd_view_controller.h"

#include <algorithm>
#include <climits>

#include "control/busy_request.h"
#include "platform/foundation/dates.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/picker_alert_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {

// strDay_ and the date button keep this day pattern. The trip request appends a space and the
// current time of day in kTimeOfDayPattern.
constexpr const char* kDayPattern = "yyyy/MM/dd";
constexpr const char* kTimeOfDayPattern = "HH:mm";

// The category transitions and the "viewType" each stores.
struct CategoryTransition {
  const char* identifier;
  int viewType;
};
// prepareForSegue writes the matching viewType under keys::kViewType. These numbers must match the
// readings screen's category lookup: 0 general, 1 fuel, 2 mileage, 3 driving.
constexpr CategoryTransition kCategoryTransitions[] = {
    {"identifier_obd_check", 0},
    {"identifier_obd_oil", 1},
    {"identifier_obd_mileage", 2},
    {"identifier_obd_driving", 3},
};

// These are the two replay transitions; showReplay picks one by the map backend in use, and
// prepareForSegue recognizes both.
constexpr const char* kSystemMapReplay = "identifier_History_IMap";
constexpr const char* kKitReplay = "identifier_History_BMap";

// Wall-clock time from the main run loop's clock, given to formatDate for both today's day and the
// current time of day.
double now() {
  return RunLoop::main().clock().wall();
}

}  // namespace

// ---- DeviceOBDTableViewCell --------------------------------------------------------------------

DeviceOBDTableViewCell::DeviceOBDTableViewCell()
    : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void DeviceOBDTableViewCell::declareBindings(Bindings& table) {
  TableViewCell::declareBindings(table);
  table.outlet("uiLabel_Start", uiLabel_Start);
  table.outlet("uiLabel_End", uiLabel_End);
}

std::shared_ptr<DeviceOBDTableViewCell> DeviceOBDTableViewCell::makeWithLabels() {
  auto cell = std::make_shared<DeviceOBDTableViewCell>();
  // This layout is used only when no prototype cell can be dequeued: start time in the left half
  // of a 320-point row, end time in the right half.
  cell->setFrame(Rect(0, 0, 320, 36));
  cell->uiLabel_Start = std::make_shared<Label>(Rect(15, 8, 145, 20));
  cell->uiLabel_Start->setOutletName("uiLabel_Start");
  cell->uiLabel_End = std::make_shared<Label>(Rect(160, 8, 145, 20));
  cell->uiLabel_End->setOutletName("uiLabel_End");
  for (const auto& label : {cell->uiLabel_Start, cell->uiLabel_End}) {
    label->setFont(Font::system(14));
    cell->contentView()->addSubview(label);
  }
  return cell;
}

std::ostream& operator<<(std::ostream& out, const DeviceOBDTableViewCell& c) {
  out << "DeviceOBDTableViewCell{";
  if (c.uiLabel_Start) out << "start=\"" << c.uiLabel_Start->text() << "\"";
  if (c.uiLabel_End) out << ", end=\"" << c.uiLabel_End->text() << "\"";
  return out << "}";
}

// ---- DeviceOBDViewController -------------------------------------------------------------------

const std::array<DeviceOBDViewController::SummaryRow, 5>& DeviceOBDViewController::summaryRows() {
  static const std::array<SummaryRow, 5> kRows{{
      {"uiLabel_Total", "total_mileage", "uiLabel_Total_Num", "allDistance"},
      {"uiLabel_Today", "today_mileage", "uiLabel_Today_Num", "todayDistance"},
      {"uiLabel_Current", "current_mileage", "uiLabel_Current_Num", "allOIL"},
      {"uiLabel_Oil_Today", "today_fuel", "uiLabel_Oil_Today_Num", "todayOil"},
      {"uiLabel_Oil_Hundred", "hunderd_fuel", "uiLabel_Oil_Hundred_Num", "Oil100"},
  }};
  return kRows;
}

// The timer is stopped here so it cannot tick after the controller is gone. Its callback also
// holds only a weak reference.
DeviceOBDViewController::~DeviceOBDViewController() {
  stopScoreTimer();
}

void DeviceOBDViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiLabel_Score", uiLabel_Score_);
  const auto& rows = summaryRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    table.outlet(rows[i].captionOutlet, captions_[i]);
    table.outlet(rows[i].valueOutlet, values_[i]);
  }
  table.outlet("uiLable_CurrentFault", uiLable_CurrentFault_);
  table.outlet("uiButton_Date", uiButton_Date_);
  table.outlet("uiButton_OneKey", uiButton_OneKey_);
  table.outlet("uiButton_General", uiButton_General_);
  table.outlet("uiButton_Oil", uiButton_Oil_);
  table.outlet("uiButton_Mileage", uiButton_Mileage_);
  table.outlet("uiButton_Driving", uiButton_Driving_);
  table.outlet("uiLabel_Start", uiLabel_Start_);
  table.outlet("uiLabel_End", uiLabel_End_);
  table.outlet("uiTableView", uiTableView_);
  table.action("doOneKey:", this, &DeviceOBDViewController::doOneKey);
  table.action("doSelectDate:", this, &DeviceOBDViewController::doSelectDate);
  table.action("gotoBack", this, &DeviceOBDViewController::gotoBack);
}

void DeviceOBDViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  // strDay_ starts as today. It must be set before loadTravel below, which puts it into the trip
  // request.
  strDay_ = formatDate(now(), kDayPattern);
  if (uiButton_Date_) uiButton_Date_->setTitle(strDay_);

  view()->setBackgroundColor(Color::rgba(237.0 / 255, 237.0 / 255, 237.0 / 255, 1.0));
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("OBDDiagnosis"));
  chrome::setBackButton(*this, &DeviceOBDViewController::gotoBack);

  const auto& rows = summaryRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (captions_[i]) captions_[i]->setText(localizedString(rows[i].captionKey));
    // Long values shrink rather than being cut.
    if (values_[i]) values_[i]->adjustsFontSizeToFitWidth = true;
  }
  if (uiLable_CurrentFault_) uiLable_CurrentFault_->setHidden(true);
  // The graph's buttons without a text of their own in the screen's description.
  if (uiButton_OneKey_) uiButton_OneKey_->setTitle(localizedString("obd_check"));
  if (uiButton_General_) uiButton_General_->setTitle(localizedString("obd_category_general"));
  if (uiButton_Oil_) uiButton_Oil_->setTitle(localizedString("obd_category_oil"));
  if (uiButton_Mileage_) uiButton_Mileage_->setTitle(localizedString("obd_category_mileage"));
  if (uiButton_Driving_) uiButton_Driving_->setTitle(localizedString("obd_category_driving"));
  setUpTable(uiTableView_.get(), *this);

  // The summary and the trips are requested together; the completion tells them apart by tag.
  loadData();
  loadTravel();
  if (uiLabel_Start_) uiLabel_Start_->setText(localizedString("startTime"));
  if (uiLabel_End_) uiLabel_End_->setText(localizedString("endTime"));
}

void DeviceOBDViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // The count-up stops when the screen is left; a later summary reply restarts it from 0.
  stopScoreTimer();
}

void DeviceOBDViewController::stopScoreTimer() {
  // This works with no timer set. Invalidating before the reset stops the run loop from firing the
  // old timer again.
  if (scoreTimer_) scoreTimer_->invalidate();
  scoreTimer_.reset();
}

void DeviceOBDViewController::loadData() {
  sendWithIndicator(Action::GetCarTodayOBD, {parameter::deviceId()}, self(), kSummaryTag);
}

void DeviceOBDViewController::doOneKey(Control*) {
  // The one-key button only reloads the summary, which restarts the score count-up.
  loadData();
}

void DeviceOBDViewController::loadTravel() {
  sendWithIndicator(Action::GetTrip,
                    {parameter::deviceId(), strDay_ + " " + formatDate(now(), kTimeOfDayPattern),
                     parameter::timeZone()},
                    self(), kTripTag);
}

void DeviceOBDViewController::refreshScore() {
  // Shows 10, 20, ... while the next step stays within the score, then the score itself.
  if (score_ - indexScore_ >= 10) {
    indexScore_ += 10;
    if (uiLabel_Score_) uiLabel_Score_->setText(std::to_string(indexScore_));
    return;
  }
  // indexScore_ still advances here, so it always finishes above score_; for 35 it ends at 40.
  indexScore_ += 10;
  if (uiLabel_Score_) uiLabel_Score_->setText(std::to_string(score_));
  stopScoreTimer();
}

void DeviceOBDViewController::doSelectDate(Control*) {
  // This controller is the alert's delegate, and alertViewClickedButton treats button index 1 as
  // confirm.
  auto alert =
      std::make_shared<PickerAlertView>("", " ", this, localizedString("cancel"),
                                        std::vector<std::string>{localizedString("confirm")});
  alert->setTag(kDateAlertTag);
  alert->datePicker->setMode(DatePickerMode::Date);
  const std::string shown =
      uiButton_Date_ ? uiButton_Date_->titleForState(ControlState::Normal) : strDay_;
  if (auto day = parseDate(shown, kDayPattern)) alert->datePicker->setDate(*day);
  alert->show();
}

void DeviceOBDViewController::alertViewClickedButton(AlertView& alert, int buttonIndex) {
  // Cancel, and any other alert, change nothing.
  if (alert.tag() != kDateAlertTag || buttonIndex != 1) return;
  auto* picker = dynamic_cast<PickerAlertView*>(&alert);
  if (!picker || !picker->datePicker) return;
  // Only a confirmed pick changes strDay_ and requests that day's trips again.
  strDay_ = formatDate(picker->datePicker->date(), kDayPattern);
  if (uiButton_Date_) uiButton_Date_->setTitle(strDay_);
  loadTravel();
}

void DeviceOBDViewController::gotoBack() {
  dismissViewController(true);
}

void DeviceOBDViewController::alertMsg(const std::string& message, const std::string& button) {
  auto alert = std::make_shared<AlertView>("", message, nullptr, std::nullopt,
                                           std::vector<std::string>{button});
  alert->show();
}

void DeviceOBDViewController::prepareForSegue(Segue& segue, Object*) {
  if (segue.identifier == kSystemMapReplay || segue.identifier == kKitReplay) {
    // The replay transitions carry the track through Config rather than through the settings.
    Config::sharedInstance().setListHistory(listHistory_);
    return;
  }
  for (const auto& category : kCategoryTransitions) {
    if (segue.identifier != category.identifier) continue;
    // Each category transition stores its viewType and flushes the settings. A failed write is
    // only logged, and the transition still goes ahead.
    prefs::writeInteger(keys::kViewType, category.viewType);
    if (!prefs::synchronize()) log("OBD: the settings could not be written");
  }
}

void DeviceOBDViewController::WebServiceGetCompleted(WebService& request) {
  LoadingView::sharedInstance().hidden();
  const std::string_view text = request.resultText();
  if (text.empty()) return;
  const int tag = request.tag();
  // Unknown tags are dropped before the reply is parsed.
  if (tag != kSummaryTag && tag != kTripTag && tag != kReplayTag) return;
  JsonReply reply = readJsonReply(text);
  if (reply.outcome == ReplyOutcome::Ignored) return;
  if (tag == kSummaryTag) {
    // A failed summary leaves the earlier figures, score and timer as they were, without any
    // message.
    if (reply.ok()) showSummary(reply.json);
  } else if (tag == kTripTag) {
    // The trips are handled on failure too, so that the single no-result row appears.
    showTrips(reply.json, reply.ok());
  } else {
    showReplay(std::move(reply));
  }
}

void DeviceOBDViewController::showSummary(const Json& reply) {
  const auto& rows = summaryRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (values_[i]) values_[i]->setText(reply[rows[i].replyKey].text());

  // The count-up starts again from 0 towards the new score.
  score_ = std::clamp<long long>(reply["score"].integer(), INT_MIN, INT_MAX);
  indexScore_ = 0;
  stopScoreTimer();
  // The timer holds only a weak reference, so it never keeps the screen alive. Once the controller
  // is gone, a tick does nothing.
  std::weak_ptr<Object> weak = weak_from_this();
  scoreTimer_ = RunLoop::main().schedule(kScoreStepSeconds, true, [weak](Timer&) {
    if (auto strong = weak.lock()) static_cast<DeviceOBDViewController&>(*strong).refreshScore();
  });

  const std::string pid = reply["pid"].text();
  // An empty pid leaves the fault line as it was: hidden after loading, or still showing an
  // earlier fault.
  if (!pid.empty() && uiLable_CurrentFault_) {
    uiLable_CurrentFault_->setText(localizedString("current_fault") + pid);
    uiLable_CurrentFault_->setHidden(false);
  }
}

void DeviceOBDViewController::showTrips(const Json& reply, bool ok) {
  // A failed reply, or trips that are not a list, show the single "no_result" row.
  JsonView arr = reply["arr"];
  if (ok && arr.isArray()) {
    // A good reply always sets list_, even to an empty list. That gives zero rows rather than the
    // no-result row.
    list_ = readRecords<TripEntry>(arr);
  } else {
    if (ok) log("OBD: trip reply read as none: \"arr\" is not a list");
    list_.reset();
  }
  if (uiTableView_) uiTableView_->reloadData();
}

void DeviceOBDViewController::showReplay(JsonReply reply) {
  // Nothing found and an empty track say so; other failures are silent.
  if (reply.outcome == ReplyOutcome::NothingFound) {
    alertMsg(localizedString("no_result"), localizedString("confirm"));
    return;
  }
  if (!reply.ok()) return;
  // The track is held through a shared pointer, which prepareForSegue passes on to Config.
  listHistory_ = std::make_shared<const std::vector<HistoryPoint>>(
      readRecords<HistoryPoint>(reply.json["devices"]));
  reply = JsonReply();  // the reply is let go before the playback draws its track
  if (listHistory_->empty()) {
    alertMsg(localizedString("no_result"), localizedString("confirm"));
    return;
  }
  // The map backend picks the transition, and prepareForSegue then hands listHistory_ to Config.
  performSegue(mapBackendInUse() == MapBackend::SystemMap ? kSystemMapReplay : kKitReplay, this);
}

int DeviceOBDViewController::numberOfRows(TableView&, int) {
  // With no trip list there is one row, holding the no-result text.
  return list_ ? static_cast<int>(list_->size()) : 1;
}

std::shared_ptr<TableViewCell> DeviceOBDViewController::cellForRow(TableView& table,
                                                                   const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<DeviceOBDTableViewCell>(
      table.dequeueReusableCell(DeviceOBDTableViewCell::kReuseIdentifier));
  if (!cell || !cell->uiLabel_Start || !cell->uiLabel_End)
    cell = DeviceOBDTableViewCell::makeWithLabels();
  // The placeholder row cannot be highlighted. Real rows set the style back because cells are
  // reused.
  if (!list_) {
    cell->uiLabel_Start->setText(localizedString("no_result"));
    cell->uiLabel_End->setText("");
    cell->setSelectionStyle(CellSelectionStyle::None);
    return cell;
  }
  cell->setSelectionStyle(CellSelectionStyle::Default);
  if (path.row < 0 || path.row >= static_cast<int>(list_->size())) return cell;
  const TripEntry& trip = (*list_)[static_cast<size_t>(path.row)];
  cell->uiLabel_Start->setText(std::string(trip.startTime()));
  cell->uiLabel_End->setText(std::string(trip.endTime()));
  return cell;
}

void DeviceOBDViewController::didSelectRow(TableView& table, const IndexPath& path) {
  table.deselectRow(path, true);
  // Tapping the placeholder or a row outside the list sends nothing.
  if (!list_ || list_->empty()) return;
  if (path.row < 0 || path.row >= static_cast<int>(list_->size())) return;
  const TripEntry& trip = (*list_)[static_cast<size_t>(path.row)];
  // The history is asked for from the trip's start to its end. The reply, tagged kReplayTag, is
  // handled by showReplay.
  sendWithIndicator(
      Action::GetDevicesHistory,
      {parameter::deviceId(), std::string(trip.startTime()), std::string(trip.endTime()),
       parameter::timeZone(), parameter::mapType(), "1", "10000"},
      self(), kReplayTag);
}

std::ostream& operator<<(std::ostream& out, const DeviceOBDViewController& c) {
  // Prints the day, the score target and the value reached so far, then the trip count ("none"
  // with no list) and the number of track points.
  out << "DeviceOBDViewController{day=\"" << c.strDay() << "\", score=" << c.score()
      << ", shown=" << c.indexScore() << ", trips=";
  if (c.list()) {
    out << c.list()->size();
  } else {
    out << "none";
  }
  return out << ", points=" << c.listHistory().size() << "}";
}

}  // namespace tracker
