/*
 * Screen that sets the tracker's language and time zone: viewDidLoad seeds the two fields from the
 * "lz" setting and builds a command poll whose `ask` sends "GetResponse" and whose `report` shows
 * a plain alert. The language is picked in a table alert whose rows are listType_, and the pick is
 * kept as an index in setType_. doSend sends "LZ" with tag kSendTag; WebServiceGetCompleted hands
 * that reply to presentSendResult and every other tag's reply to the poll.
 */
#include "control/command_send_time_zone_view_controller.h"

#include "control/online_command_sending.h"
#include "platform/foundation/device.h"
#include "platform/foundation/text_tables.h"
#include "platform/foundation/text_values.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"
#include "widgets/text_row_cell.h"

namespace tracker {

using namespace platform;

namespace {

// Tells the "LZ" send's reply apart from the poll's replies, which arrive with
// CommandPoll::kRequestTag.
constexpr int kSendTag = 1;
constexpr int kLanguageAlertTag = 1;

}  // namespace

void CommandSendTimeZoneViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiTextField_Type", uiTextField_Type_);
  table.outlet("uiTextField_TimeZone", uiTextField_TimeZone_);
  table.outlet("uiButton_Send", uiButton_Send_);
  table.action("doSelectType:", this, &CommandSendTimeZoneViewController::doSelectType);
  table.action("doSend:", this, &CommandSendTimeZoneViewController::doSend);
}

void CommandSendTimeZoneViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  listType_ = {localizedString("language_en"), localizedString("language_cn")};
  // Index 1 is "language_cn", shown when no "lz" text is stored.
  setType_ = 1;

  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 240, localizedString("languageAndTimeZone"));
  chrome::setBackButton(*this, &CommandSendTimeZoneViewController::gotoBack);

  if (uiButton_Send_) uiButton_Send_->setTitle(localizedString("confirm"));
  if (uiTextField_TimeZone_) uiTextField_TimeZone_->setPlaceholder(localizedString("timeZone"));

  // The language and zone the device last reported: the first two parts of the text split at ",".
  const std::string lz = prefs::readText(keys::kLz).value_or("");
  // "8" is the zone only when no "lz" text is stored; "0,-5" gives index 0 and zone "-5", while
  // "1" alone gives index 1 and an empty zone.
  std::string zone = "8";
  if (!lz.empty()) {
    const auto parts = componentsSeparatedBy(lz, ',');
    setType_ = integerValue(parts[0]);
    zone = parts.size() > 1 ? std::string(parts[1]) : std::string();
  }
  showSetType();
  if (uiTextField_TimeZone_) uiTextField_TimeZone_->setText(zone);

  // The report goes through showCommandAlert rather than this screen's views, so it can still
  // present after the screen has been popped.
  poll_ = CommandPoll::make(
      kPollInterval,
      {.ask = [this](const std::string& commandId) { askCommandResponse(commandId, self()); },
       .report = [](CommandPoll::Outcome o) { showCommandAlert(messageKey(o)); }});
}

void CommandSendTimeZoneViewController::showSetType() {
  if (!uiTextField_Type_) return;
  // A negative index or one past the list, e.g. from an "lz" text "5,8", leaves the language field
  // empty.
  const bool listed = setType_ >= 0 && setType_ < static_cast<long long>(listType_.size());
  uiTextField_Type_->setText(listed ? listType_[static_cast<size_t>(setType_)] : std::string());
}

void CommandSendTimeZoneViewController::doSelectType(Control*) {
  if (uiTextField_Type_) uiTextField_Type_->resignFirstResponder();
  auto alert = std::make_shared<TableAlert>(localizedString("language"), localizedString("cancel"),
                                            this, this);
  alert->setTag(kLanguageAlertTag);
  alert->show();
}

int CommandSendTimeZoneViewController::tableAlertNumberOfRows(TableAlert&, int) {
  return static_cast<int>(listType_.size());
}

std::shared_ptr<TableViewCell> CommandSendTimeZoneViewController::tableAlertCellForRow(
    TableAlert& alert, const IndexPath& path) {
  return textRowCell(alert.tableView(), listType_, path, "identifier_LanguageCell");
}

void CommandSendTimeZoneViewController::tableAlertDidSelectRow(TableAlert&, const IndexPath& path) {
  // Rows outside the list are ignored and the index is left as it was.
  if (path.row < 0 || path.row >= static_cast<int>(listType_.size())) return;
  setType_ = path.row;
  showSetType();
}

void CommandSendTimeZoneViewController::tableAlertDidDismiss(TableAlert&, int buttonIndex) {
  // Button index 0 re-shows the current pick in the field.
  if (buttonIndex == 0) showSetType();
}

void CommandSendTimeZoneViewController::doSend(Control*) {
  const std::string zone = uiTextField_TimeZone_ ? uiTextField_TimeZone_->text() : std::string();
  // The "Paramter" is the index, "," and the zone text as typed, e.g. "1,8"; the zone is sent
  // unchecked.
  sendCommandByApp("LZ", std::to_string(setType_) + "," + zone, self(), kSendTag);
}

void CommandSendTimeZoneViewController::gotoBack() {
  // Holds this screen while it is popped, so it stays alive until this call returns.
  auto keep = shared_from_this();
  if (NavigationController* nav = navigationController()) nav->popViewController(true);
}

void CommandSendTimeZoneViewController::WebServiceGetCompleted(WebService& request) {
  const std::string text = request.soapResults() ? *request.soapResults() : std::string();
  // Any tag other than kSendTag is taken for a poll reply; the poll ignores it when no poll runs.
  if (request.tag() != kSendTag) {
    if (poll_) poll_->handleReply(text);
    return;
  }
  if (poll_) presentSendResult(text, CommandSender::TimeZone, *poll_, shared_from_this());
}

void CommandSendTimeZoneViewController::WebServiceGetError(WebService&, const std::string&) {
  // Any request failure, the send or a "GetResponse", hides the indicator and alerts; a running
  // poll is not stopped here, and its tick bound ends the wait.
  LoadingView::sharedInstance().hidden();
  showCommandAlert("waring_internet_error");
}

std::ostream& operator<<(std::ostream& out, const CommandSendTimeZoneViewController& c) {
  out << "CommandSendTimeZoneViewController{setType=" << c.setType();
  if (c.poll() && c.poll()->isRunning()) out << ", polling=\"" << c.poll()->commandId() << "\"";
  return out << "}";
}

}  // namespace tracker
