/*
 * Shows the account's alarm list and, through the subclass, the selected device's. Each load
 * starts with `loadFirstPage`, which restarts `paging_` before sending "GetWarnList", so `take`
 * drops replies to pages of an earlier load. Accepted pages are appended to `alarms_`, the table's
 * only source of rows. `willDisplayCell` asks `paging_` whether the last row should fetch the next
 * page. A long press opens one confirm alert, and its confirm button removes the alarm and sends
 * "ClearExceptionMessageByID"; the device subclass changes only the ids, the type id and adds a
 * back button.
 */
#include "control/message_view_controller.h"

#include <algorithm>

#include "control/busy_request.h"
#include "control/online_command_sending.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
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

namespace {

// Reply tags: only tag 0 replies are read, while delete replies (tag 1) just hide the busy
// indicator.
constexpr int kPageTag = 0;
constexpr int kDeleteTag = 1;

}  // namespace

// ---- MessageViewCell ----

MessageViewCell::MessageViewCell() : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void MessageViewCell::declareBindings(Bindings& table) {
  TableViewCell::declareBindings(table);
  table.outlet("uiLabel_Name", uiLabel_Name);
  table.outlet("uiLabel_Time", uiLabel_Time);
  table.outlet("uiLabel_Type", uiLabel_Type);
}

// Fallback when the dequeued cell is not a `MessageViewCell` or lacks a label: a 320 by 60 cell
// with name and time on the first line and the kind below.
std::shared_ptr<MessageViewCell> MessageViewCell::makeWithLabels() {
  auto cell = std::make_shared<MessageViewCell>();
  cell->setFrame(Rect(0, 0, 320, 60));
  auto add = [&](const char* outlet, Rect frame, double size) {
    auto label = std::make_shared<Label>(frame);
    label->setOutletName(outlet);
    label->setFont(Font::system(size));
    cell->contentView()->addSubview(label);
    return label;
  };
  cell->uiLabel_Name = add("uiLabel_Name", Rect(15, 6, 150, 22), 16);
  cell->uiLabel_Time = add("uiLabel_Time", Rect(165, 6, 145, 22), 13);
  cell->uiLabel_Type = add("uiLabel_Type", Rect(15, 32, 295, 20), 13);
  return cell;
}

// ---- MessageViewController ----

void MessageViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiTableView", uiTableView_);
  table.action("doRefresh:", this, &MessageViewController::doRefresh);
}

std::string MessageViewController::listId() const {
  return parameter::accountId();
}

std::string MessageViewController::listTypeId() const {
  return "0";
}

std::string MessageViewController::deleteId() const {
  return parameter::accountId();
}

void MessageViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setUpTable(uiTableView_.get(), *this);
  alarms_.clear();
  // A fresh paging object: page 1 is asked for, the page count is 0 and no request is awaited.
  paging_ = ListPaging(kPageSize);
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;

  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("Message"));
  chrome::setImageBarButton(*this, chrome::BarSide::Right, "refresh_off.png", "refresh",
                            &MessageViewController::doRefresh);

  // Without a table there is nowhere to attach the press, so no delete is possible.
  if (uiTableView_) {
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->minimumPressDuration = 1.0;
    press->addTarget(this, &MessageViewController::handleLongPress);
    uiTableView_->addGestureRecognizer(press);
  }
}

void MessageViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  loadFirstPage();
}

void MessageViewController::doRefresh(Control*) {
  loadFirstPage();
}

// Clearing `questionRow_` makes a question still open during the reload find its alarm by id, not
// by a row that now means another alarm.
void MessageViewController::loadFirstPage() {
  paging_.restart();
  alarms_.clear();
  questionRow_ = -1;
  if (uiTableView_) uiTableView_->reloadData();
  // Sent after `restart`, so the page number sent is 1.
  loadData();
}

void MessageViewController::loadData() {
  sendWithIndicator(
      Action::GetWarnList,
      {listId(), std::to_string(paging_.pageIndex()), std::to_string(paging_.pageSize()),
       listTypeId(), parameter::timeZone(), parameter::language()},
      self(), kPageTag, &paging_);
}

void MessageViewController::WebServiceGetCompleted(WebService& request) {
  // Hidden for every reply, including deletes and stale pages, before any of them is filtered out.
  LoadingView::sharedInstance().hidden();
  if (request.tag() != kPageTag) return;
  if (!paging_.take(request)) return;  // a page of a load started again since
  JsonReply reply = readJsonReply(request.resultText());
  if (reply.outcome == ReplyOutcome::Ignored) return;
  if (!reply.ok()) {
    showCommandToast(reply.messageKey(), 3.0);
    return;
  }
  // Only objects are alarms: any other entry is left out rather than shown as a blank row.
  JsonView arr = reply.json["arr"];
  if (arr.exists() && !arr.isArray()) log(logName() + ": \"arr\" is not a list");
  // Pages are rounded up, e.g. "resSize" 65 with 30 a page gives 3 pages, and a missing count
  // gives 0, so no further page is asked for.
  paging_.setResultSize(reply.json["resSize"].integer());
  std::vector<ExceptionMessage> page = readRecords<ExceptionMessage>(arr);
  // For example, 30 entries of which 2 are not objects give 28 alarms and log that 2 entries are
  // not alarms.
  if (page.size() < arr.size())
    log(logName() + ": " + std::to_string(arr.size() - page.size()) + " entries are not alarms");
  appendRecords(alarms_, std::move(page));
  if (uiTableView_) uiTableView_->reloadData();
}

int MessageViewController::numberOfRows(TableView&, int) {
  return static_cast<int>(alarms_.size());
}

std::shared_ptr<TableViewCell> MessageViewController::cellForRow(TableView& table,
                                                                 const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MessageViewCell>(
      table.dequeueReusableCell(MessageViewCell::kReuseIdentifier));
  if (!cell || !cell->uiLabel_Name || !cell->uiLabel_Time || !cell->uiLabel_Type)
    cell = MessageViewCell::makeWithLabels();
  // A row outside the list keeps whatever text the reused cell had.
  if (path.row < 0 || path.row >= static_cast<int>(alarms_.size())) return cell;
  const ExceptionMessage& entry = alarms_[static_cast<size_t>(path.row)];
  cell->uiLabel_Name->setText(entry.name());
  cell->uiLabel_Time->setText(entry.createDate());
  cell->uiLabel_Type->setText(entry.warn());
  return cell;
}

void MessageViewController::willDisplayCell(TableView&, TableViewCell&, const IndexPath& path) {
  // For example, with 30 alarms and 3 pages, showing row 29 asks for page 2; showing row 29 again
  // before new rows arrive asks nothing, because the count is still 30.
  if (paging_.askNext(path.row, alarms_.size())) loadData();
}

void MessageViewController::handleLongPress(GestureRecognizer* recognizer) {
  if (!recognizer || !uiTableView_) return;
  auto path = uiTableView_->indexPathForRowAtPoint(recognizer->locationInView(uiTableView_.get()));
  if (!path || path->row < 0 || path->row >= static_cast<int>(alarms_.size())) return;
  log("long press on table view at row " + std::to_string(path->row));
  // The row is logged even when a question is already open and the press is ignored.
  if (alertDialog_) return;
  alertDialog_ = std::make_shared<AlertView>(
      "", localizedString("sure_to_delete"), this, std::nullopt,
      std::vector<std::string>{localizedString("confirm"), localizedString("cancel")});
  alertDialog_->setTag(path->row);
  questionRow_ = path->row;
  // The id is kept with the row, so the delete can still find the alarm after the list is
  // reloaded.
  questionAlarmId_ = alarms_[static_cast<size_t>(path->row)].id();
  alertDialog_->show();
}

void MessageViewController::alertViewClickedButton(AlertView& alert, int buttonIndex) {
  // Only answers to the current question count; other alerts with this delegate are ignored.
  if (&alert != alertDialog_.get()) return;
  const int row = questionRow_;
  std::string alarmId = questionAlarmId_;
  // State is cleared before deleting, so a new long press can ask again whatever the delete does.
  alertDialog_.reset();
  questionRow_ = -1;
  questionAlarmId_.clear();
  // Index 0 is "confirm"; "cancel" only closes the question.
  if (buttonIndex == 0) deleteAlarm(row, alarmId);
}

void MessageViewController::deleteAlarm(int row, const std::string& alarmId) {
  // The pressed row while the list stands as it was asked about; after a reload, the alarm of the
  // remembered id wherever it stands now, and nothing when it is gone or had no id.
  auto it = alarms_.end();
  if (row >= 0 && row < static_cast<int>(alarms_.size())) {
    it = alarms_.begin() + row;
  } else if (!alarmId.empty()) {
    it = std::find_if(alarms_.begin(), alarms_.end(),
                      [&](const ExceptionMessage& e) { return e.id() == alarmId; });
  }
  if (it == alarms_.end()) return;
  auto request =
      sendWithIndicator(Action::ClearExceptionMessageByID,
                        {deleteId(), parameter::loginType(), alarmId}, self(), kDeleteTag);
  // When no request is made, the alarm stays in the list.
  if (!request) return;
  // Not awaited: the row goes at once.
  alarms_.erase(it);
  if (uiTableView_) uiTableView_->reloadData();
}

std::ostream& operator<<(std::ostream& out, const MessageViewController& c) {
  // Prints the row count, page index over page count, and ", asking" while a question is open.
  return out << c.className() << "{rows=" << c.alarms().size() << ", page=" << c.pageIndex() << "/"
             << c.pageCout() << (c.alertDialog() ? ", asking" : "") << "}";
}

// ---- DeviceMessageViewController ----

void DeviceMessageViewController::declareBindings(Bindings& table) {
  MessageViewController::declareBindings(table);
  table.action("gotoBack", this, &DeviceMessageViewController::gotoBack);
}

void DeviceMessageViewController::viewDidLoad() {
  MessageViewController::viewDidLoad();
  chrome::setBackButton(*this, &DeviceMessageViewController::gotoBack);
}

void DeviceMessageViewController::gotoBack() {
  dismissViewController(true);
}

// The device list is asked for with the device id and type "1".
std::string DeviceMessageViewController::listId() const {
  return parameter::deviceId();
}

std::string DeviceMessageViewController::deleteId() const {
  return parameter::accountOrDeviceId();
}

}  // namespace tracker
