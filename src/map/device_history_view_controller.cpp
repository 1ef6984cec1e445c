/*
 * Runs the history query: three checkboxes pick today, yesterday or a custom span, two buttons
 * show the start and end times as text in kDateFormat, and a picker alert edits either one. The
 * button titles are the only store of the chosen times; doSearch parses them back, checks their
 * order and the 23:59 limit, and sends them as shown. The reply is read into listHistory_, which
 * prepareForSegue hands to Config just before the playback screen for the current map back-end
 * opens. viewDidLoad selects today, so both titles hold times before any search.
 */
#include "map/device_history_view_controller.h"

#include "platform/foundation/dates.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_tables.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "widgets/loading_view.h"
#include "widgets/picker_alert_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {
// Tags tell the replies and the two pickers apart: the history tag is checked in
// WebServiceGetCompleted, the picker tags in alertViewClickedButton.
constexpr int kHistoryTag = 0;
constexpr int kStartPickerTag = 1;
constexpr int kEndPickerTag = 2;

// Reads a time back from a button's normal title in kDateFormat; there is no value when the button
// is missing or its title does not parse, and doSearch rejects that as an invalid span.
std::optional<double> parseTitle(const std::shared_ptr<Button>& button) {
  if (!button) return std::nullopt;
  return parseDate(button->titleForState(ControlState::Normal),
                   DeviceHistoryViewController::kDateFormat);
}

// Sets the normal and the disabled colour, so the colour holds whether or not setTimesLocked has
// disabled the button.
void setTitleColor(const std::shared_ptr<Button>& button, const Color& colour) {
  if (!button) return;
  button->setTitleColor(colour, ControlState::Normal);
  button->setTitleColor(colour, ControlState::Disabled);
}
}  // namespace

// Binds the layout's outlet and action names to this screen's fields and handlers; the strings
// must match the layout's names exactly.
void DeviceHistoryViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiButton_Today", uiButton_Today);
  table.outlet("uiButton_Yestoday", uiButton_Yestoday);
  table.outlet("uiButton_Customer", uiButton_Customer);
  table.outlet("uiLabel_Today", uiLabel_Today);
  table.outlet("uiLabel_Yestoday", uiLabel_Yestoday);
  table.outlet("uiLabel_Customer", uiLabel_Customer);
  table.outlet("uiButton_Start", uiButton_Start);
  table.outlet("uiButton_End", uiButton_End);
  table.outlet("uiButton_Start_Select", uiButton_Start_Select);
  table.outlet("uiButton_End_Select", uiButton_End_Select);
  table.outlet("uiButton_ShowLbs", uiButton_ShowLbs);
  table.outlet("uiLabel_showlbs", uiLabel_showlbs);
  table.outlet("uiButton_Search", uiButton_Search);
  table.action("doSelect:", this, &DeviceHistoryViewController::doSelect);
  table.action("doSelectStart:", this, &DeviceHistoryViewController::doSelectStart);
  table.action("doSelectEnd:", this, &DeviceHistoryViewController::doSelectEnd);
  table.action("doShowLBS:", this, &DeviceHistoryViewController::doShowLBS);
  table.action("doSearch:", this, &DeviceHistoryViewController::doSearch);
}

// Fills the localized texts, then selects today, which writes both time titles and locks them.
// doShowLBS flips the LBS checkbox, so after load it is the opposite of the tag the layout gave
// the button.
void DeviceHistoryViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("History"));
  chrome::setBackButton(*this, &DeviceHistoryViewController::gotoBack);

  if (uiLabel_Today) uiLabel_Today->setText(localizedString("today"));
  if (uiLabel_Yestoday) uiLabel_Yestoday->setText(localizedString("yesterday"));
  if (uiLabel_Customer) uiLabel_Customer->setText(localizedString("customer"));
  if (uiLabel_showlbs) uiLabel_showlbs->setText(localizedString("showlbs"));
  if (uiButton_Search) uiButton_Search->setTitle(localizedString("search"));
  doSelect(uiButton_Today.get());
  doShowLBS(uiButton_ShowLbs.get());
}

// Locked means today or yesterday is chosen: the time buttons and their select buttons are
// disabled and the titles grey. Unlocked is the custom span, where the user edits the times.
void DeviceHistoryViewController::setTimesLocked(bool locked) {
  for (const auto& b : {uiButton_Start, uiButton_End, uiButton_Start_Select, uiButton_End_Select})
    if (b) b->setEnabled(!locked);
  const Color colour = locked ? Color::gray() : Color::black();
  setTitleColor(uiButton_Start, colour);
  setTitleColor(uiButton_End, colour);
}

// All three checkboxes are cleared first, so at most one is on afterwards; a sender that is none
// of them leaves all three off and the times unchanged.
void DeviceHistoryViewController::doSelect(Control* sender) {
  for (const auto& b : {uiButton_Today, uiButton_Yestoday, uiButton_Customer})
    if (b) b->setBackgroundImage(Image::named("checkbox_off.png"));
  const bool today = sender && sender == uiButton_Today.get();
  const bool yesterday = sender && sender == uiButton_Yestoday.get();
  const bool custom = sender && sender == uiButton_Customer.get();
  if (!today && !yesterday && !custom) return;
  // The cast holds because sender equals one of the three button pointers.
  static_cast<Button*>(sender)->setBackgroundImage(Image::named("checkbox_on.png"));
  // Custom keeps whatever times the titles already show and only unlocks them.
  if (custom) {
    setTimesLocked(false);
    return;
  }
  // The first instant of today in the phone's zone (01:00 where the clocks skip 00:00).
  const double now = RunLoop::main().clock().wall();
  const double midnight = startOfDay(now);
  // Yesterday runs from one day of seconds before today's first instant to one second before it.
  // With a 00:00 start that is 00:00 to 23:59:59, shown as 23:59 because the format has no
  // seconds. Today runs from its first instant to now.
  const double start = today ? midnight : midnight - 86400;
  const double end = today ? now : midnight - 1;
  if (uiButton_Start) uiButton_Start->setTitle(formatDate(start, kDateFormat));
  if (uiButton_End) uiButton_End->setTitle(formatDate(end, kDateFormat));
  setTimesLocked(true);
}

// Opens a date picker preset to the target's current title; the tag records which title a confirm
// writes to. picker_ holds the alert until one of its buttons is clicked.
void DeviceHistoryViewController::openPicker(int tag, const std::shared_ptr<Button>& target) {
  auto alert =
      std::make_shared<PickerAlertView>("", " ", this, localizedString("cancel"),
                                        std::vector<std::string>{localizedString("confirm")});
  alert->setTag(tag);
  // A title that does not parse leaves the picker at its own default date.
  if (auto preset = parseTitle(target)) alert->datePicker->setDate(*preset);
  picker_ = alert;
  alert->show();
}

void DeviceHistoryViewController::doSelectStart(Control*) {
  openPicker(kStartPickerTag, uiButton_Start);
}

void DeviceHistoryViewController::doSelectEnd(Control*) {
  openPicker(kEndPickerTag, uiButton_End);
}

// Only picker alerts are handled; the alerts from alertMsg have no delegate.
void DeviceHistoryViewController::alertViewClickedButton(AlertView& alert, int buttonIndex) {
  auto* picker = dynamic_cast<PickerAlertView*>(&alert);
  if (!picker) return;
  // Index 1 is the confirm button listed after cancel; any other index changes no title. Any tag
  // other than the start tag writes the end title.
  if (buttonIndex == 1) {
    const std::string text = formatDate(picker->datePicker->date(), kDateFormat);
    auto& target = alert.tag() == kStartPickerTag ? uiButton_Start : uiButton_End;
    if (target) target->setTitle(text);
  }
  // Both titles go black after either button, which is the unlocked colour that
  // setTimesLocked(false) also uses.
  setTitleColor(uiButton_Start, Color::black());
  setTitleColor(uiButton_End, Color::black());
  // Drops the held picker only when it is the one that closed, so a newer picker is not released.
  if (picker_.get() == &alert) picker_.reset();
}

// The button's tag is the LBS flag: 1 is on. Tag 0 becomes 1 and 1 becomes 0; any other tag counts
// as off and becomes 1.
void DeviceHistoryViewController::doShowLBS(Control*) {
  if (!uiButton_ShowLbs) return;
  const int tag = uiButton_ShowLbs->tag() == 1 ? 0 : 1;
  uiButton_ShowLbs->setTag(tag);
  uiButton_ShowLbs->setBackgroundImage(
      Image::named(tag == 1 ? "checkbox_on.png" : "checkbox_off.png"));
}

void DeviceHistoryViewController::alertMsg(const std::string& message, const std::string& button) {
  auto alert =
      std::make_shared<AlertView>("", message, nullptr, button, std::vector<std::string>{});
  alert->show();
}

// Both titles must parse and the start must be strictly before the end; equal times get the same
// message.
void DeviceHistoryViewController::doSearch(Control*) {
  const std::optional<double> start = parseTitle(uiButton_Start);
  const std::optional<double> end = parseTitle(uiButton_End);
  if (!start || !end || !(*start < *end)) {
    alertMsg(localizedString("waring_start_time_is_after_end"), localizedString("confirm"));
    return;
  }
  // The longest span is 23:59, counted in the phone's calendar.
  const double limit = addMinutes(addHours(*end, -24), 1);
  if (limit > *start) {
    alertMsg(localizedString("waring_time"), localizedString("confirm"));
    return;
  }
  const bool lbs = uiButton_ShowLbs && uiButton_ShowLbs->tag() == 1;
  // The start and end buttons are non-null here because both titles parsed. The titles go to the
  // service exactly as shown, in kDateFormat, and LBS goes as "1" or "0".
  sendRequest(Action::GetDevicesHistory,
              {parameter::deviceId(), uiButton_Start->titleForState(ControlState::Normal),
               uiButton_End->titleForState(ControlState::Normal), parameter::timeZone(),
               parameter::mapType(), lbs ? "1" : "0", "10000"},
              self(), kHistoryTag);
  LoadingView::sharedInstance().show();
}

// The busy indicator is hidden for every reply, but only the history tag is read. A NothingFound
// outcome and an empty list both show no_result; any other failed reply returns without a message.
void DeviceHistoryViewController::WebServiceGetCompleted(WebService& request) {
  LoadingView::sharedInstance().hidden();
  if (request.tag() != kHistoryTag) return;
  {
    const JsonReply reply = readJsonReply(request.resultText());
    if (reply.outcome == ReplyOutcome::NothingFound) {
      alertMsg(localizedString("no_result"), localizedString("confirm"));
      return;
    }
    if (!reply.ok()) return;
    JsonView devices = reply.json["devices"];
    // A "devices" value that is present but not a list is logged and is still passed to
    // readRecords.
    if (devices.exists() && !devices.isArray())
      log("history: reply's \"devices\" is not a list: read as no points");
    // A new list replaces the old one rather than changing it, so a list already handed to Config
    // stays as it was.
    listHistory_ =
        std::make_shared<const std::vector<HistoryPoint>>(readRecords<HistoryPoint>(devices));
  }  // the reply is let go before the playback draws its track
  if (listHistory_->empty()) {
    alertMsg(localizedString("no_result"), localizedString("confirm"));
    return;
  }
  // The segue name follows the map back-end in use; prepareForSegue hands on the list only for
  // these two names.
  performSegue(mapBackendInUse() == MapBackend::SystemMap ? "identifier_History_IMap"
                                                          : "identifier_History_BMap",
               this);
}

// Only the two playback segues pass the list on, and they do it through Config, not through the
// destination.
void DeviceHistoryViewController::prepareForSegue(Segue& segue, Object*) {
  if (segue.identifier == "identifier_History_IMap" ||
      segue.identifier == "identifier_History_BMap")
    Config::sharedInstance().setListHistory(listHistory_);
}

void DeviceHistoryViewController::gotoBack() {
  // keep holds a strong reference so the screen outlives its own dismissal until this call
  // returns.
  auto keep = shared_from_this();
  dismissViewController(true);
}

}  // namespace tracker
