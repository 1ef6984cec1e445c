/*
 * Shows the selected device's command history page by page, with four confirmed quick commands
 * above it. Each appearance and each refresh reset the paging, empty the list and ask for the
 * first page. Further pages are asked for as rows are about to show. WebServiceGetCompleted routes
 * every reply by its tag: pages go to pageArrived, send results to presentSendResult, and any
 * other tag to the poll. A quick button opens a confirm alert tagged with its command, and the
 * alert's confirm button sends the command. When the poll ends it shows a toast, and an answered
 * command reloads the list from page 1.
 */
#include "control/setting_record_view_controller.h"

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

// Tag of "GetCommandList" requests. Replies with tags other than this one and kSendTag are treated
// as poll replies.
constexpr int kPageTag = 0;
// Tag of the quick commands' sends, presented as the History sender.
constexpr int kSendTag = 1;

// The quick commands: the confirm question's tag and the command type it sends.
struct QuickCommand {
  int tag;
  const char* commandType;
};
constexpr QuickCommand kOilOn{1, "HFY"};
constexpr QuickCommand kOilOff{2, "DY"};
constexpr QuickCommand kArm{3, "SF"};
constexpr QuickCommand kDisarm{4, "CF"};
// The table alertViewClickedButton searches for the tapped alert's tag.
constexpr QuickCommand kQuickCommands[] = {kOilOn, kOilOff, kArm, kDisarm};

}  // namespace

// ---- The cell ----------------------------------------------------------------------------------

SettingRecordTableViewCell::SettingRecordTableViewCell()
    : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

// The outlet names must match the label names that makeWithLabels gives, so bound and built cells
// fill the same fields.
void SettingRecordTableViewCell::declareBindings(Bindings& table) {
  TableViewCell::declareBindings(table);
  table.outlet("uiLabel_Name", uiLabel_Name);
  table.outlet("uiLabel_sendTIme", uiLabel_sendTIme);
  table.outlet("uiLabel_responseTime", uiLabel_responseTime);
  table.outlet("uiLabel_Status", uiLabel_Status);
  table.outlet("uiLabel_Response", uiLabel_Response);
}

// Builds the cell in code when the table has none to reuse: a 320 by 100 frame, with name and
// status sharing the top line and send time, response time and response text below them.
std::shared_ptr<SettingRecordTableViewCell> SettingRecordTableViewCell::makeWithLabels() {
  auto cell = std::make_shared<SettingRecordTableViewCell>();
  cell->setFrame(Rect(0, 0, 320, 100));
  // Creates the label, names its outlet, sets its font, adds it to the content view and stores it
  // in the cell's field through the reference.
  auto add = [&](std::shared_ptr<Label>& label, const char* outlet, Rect frame, double size) {
    label = std::make_shared<Label>(frame);
    label->setOutletName(outlet);
    label->setFont(Font::system(size));
    cell->contentView()->addSubview(label);
  };
  add(cell->uiLabel_Name, "uiLabel_Name", Rect(10, 4, 150, 22), 15);
  add(cell->uiLabel_Status, "uiLabel_Status", Rect(160, 4, 150, 22), 12);
  add(cell->uiLabel_sendTIme, "uiLabel_sendTIme", Rect(10, 28, 300, 18), 12);
  add(cell->uiLabel_responseTime, "uiLabel_responseTime", Rect(10, 48, 300, 18), 12);
  add(cell->uiLabel_Response, "uiLabel_Response", Rect(10, 68, 300, 28), 12);
  return cell;
}

// "isResponse" is checked first. A record with both flags at 1 counts as Answered, one with only
// "isSend" at 1 as Sending, and any other values as Waiting.
CommandRecord CommandRecord::read(platform::JsonView record) {
  const State state = record["isResponse"].integer() == 1 ? State::Answered
                      : record["isSend"].integer() == 1   ? State::Sending
                                                          : State::Waiting;
  // The key order sets the indexes 0 to 3 that the accessors read, so the two must change
  // together.
  return {PackedTexts(record, {"commandName", "sendDate", "responseDate", "responseText"}), state};
}

// Each label is checked because an unbound outlet leaves it null.
void SettingRecordTableViewCell::show(const CommandRecord& record) {
  if (uiLabel_Name) {
    // A long command name shrinks to its label rather than being cut.
    uiLabel_Name->adjustsFontSizeToFitWidth = true;
    uiLabel_Name->setText(std::string(record.commandName()));
  }
  if (uiLabel_sendTIme)
    uiLabel_sendTIme->setText(localizedString("sendtime") + ":" + std::string(record.sendDate()));
  // With no response date, the response-time label is cleared rather than left showing an old
  // row's value or a bare "responsetime:".
  const std::string answered(record.responseDate());
  if (uiLabel_responseTime)
    uiLabel_responseTime->setText(
        answered.empty() ? std::string() : localizedString("responsetime") + ":" + answered);
  // Maps the three states to their localized status keys.
  const char* status = record.state == CommandRecord::State::Answered  ? "commandsendsuccess"
                       : record.state == CommandRecord::State::Sending ? "commandsending"
                                                                       : "commandwaitsend";
  if (uiLabel_Status) uiLabel_Status->setText(localizedString(status));
  if (uiLabel_Response) uiLabel_Response->setText(std::string(record.responseText()));
}

// ---- The screen --------------------------------------------------------------------------------

void SettingRecordViewController::declareBindings(Bindings& table) {
  // Binds the table, the four quick buttons and their labels, plus the four button actions and
  // refresh.
  ViewController::declareBindings(table);
  table.outlet("uiTableView", uiTableView_);
  table.outlet("uiButton_OilOn", uiButton_OilOn_);
  table.outlet("uiButton_OilOff", uiButton_OilOff_);
  table.outlet("uiButton_ARM", uiButton_ARM_);
  table.outlet("uiButton_DisARM", uiButton_DisARM_);
  table.outlet("uiLabel_OilOn", uiLabel_OilOn_);
  table.outlet("uiLabel_OilOff", uiLabel_OilOff_);
  table.outlet("uiLabel_ARM", uiLabel_ARM_);
  table.outlet("uiLabel_DisARM", uiLabel_DisARM_);
  table.action("doOilOn:", this, &SettingRecordViewController::doOilOn);
  table.action("doOilOff:", this, &SettingRecordViewController::doOilOff);
  table.action("doARM:", this, &SettingRecordViewController::doARM);
  table.action("doDisARM:", this, &SettingRecordViewController::doDisARM);
  table.action("doRefresh:", this, &SettingRecordViewController::doRefresh);
}

void SettingRecordViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setUpTable(uiTableView_.get(), *this);
  // Starts from an empty list and a fresh 30-record paging before the first viewWillAppear load.
  list_.clear();
  paging_ = ListPaging(kPageSize);
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;

  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 180, localizedString("Command"));
  chrome::setBackButton(*this, &SettingRecordViewController::gotoBack);
  chrome::setImageBarButton(*this, chrome::BarSide::Right, "refresh_off.png", "refresh",
                            &SettingRecordViewController::doRefresh);

  // Each quick command is offered when its field of the capability flags is 1.
  const std::pair<Label*, const char*> labels[] = {{uiLabel_OilOff_.get(), "oiloff"},
                                                   {uiLabel_OilOn_.get(), "oilon"},
                                                   {uiLabel_ARM_.get(), "setfence"},
                                                   {uiLabel_DisARM_.get(), "removefence"}};
  for (const auto& [label, key] : labels)
    if (label) label->setText(localizedString(key));
  // The capability flags are read from the stored "send command" text. A button stays disabled
  // when its flag is off.
  const CapabilityFlags flags = CapabilityFlags::read(prefs::readText(keys::kSendCommand));
  const std::pair<Button*, bool> buttons[] = {{uiButton_OilOff_.get(), flags.oilOff},
                                              {uiButton_OilOn_.get(), flags.oilOn},
                                              {uiButton_ARM_.get(), flags.arm},
                                              {uiButton_DisARM_.get(), flags.disarm}};
  for (const auto& [button, enabled] : buttons)
    if (button) button->setEnabled(enabled);

  // The poll is created once per loaded view. Its ask hook sends "GetResponse" with this screen as
  // the delegate, so each reply comes back through WebServiceGetCompleted's default branch. Its
  // report hook ends in pollEnded.
  poll_ = CommandPoll::make(
      kPollInterval,
      {.ask = [this](const std::string& commandId) { askCommandResponse(commandId, self()); },
       .report = [this](CommandPoll::Outcome o) { pollEnded(o); }});
}

void SettingRecordViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Every appearance reloads from page 1, so a return from another screen shows current statuses.
  loadFromFirstPage();
}

void SettingRecordViewController::doRefresh(Control*) {
  loadFromFirstPage();
}

void SettingRecordViewController::loadFromFirstPage() {
  // Restarting the paging before the request makes a page still in flight from an earlier load
  // fail take() and be dropped.
  paging_.restart();
  list_.clear();
  // Empties the table at once instead of showing old rows while the first page loads.
  if (uiTableView_) uiTableView_->reloadData();
  loadData();
}

// The page index and size come from paging_. paging_ is passed with the request; take() in
// WebServiceGetCompleted then decides whether the reply belongs to the current load.
void SettingRecordViewController::loadData() {
  sendWithIndicator(
      Action::GetCommandList,
      {"", parameter::deviceId(), std::to_string(paging_.pageIndex()),
       std::to_string(paging_.pageSize()), parameter::timeZone(), parameter::language()},
      self(), kPageTag, &paging_);
}

void SettingRecordViewController::doOilOn(Control*) {
  confirm(kOilOn.tag);
}
void SettingRecordViewController::doOilOff(Control*) {
  confirm(kOilOff.tag);
}
void SettingRecordViewController::doARM(Control*) {
  confirm(kArm.tag);
}
void SettingRecordViewController::doDisARM(Control*) {
  confirm(kDisarm.tag);
}

// The screen is the alert's delegate. Button 0 is "confirm", and the tag says which quick command
// it confirms.
void SettingRecordViewController::confirm(int tag) {
  auto alert = std::make_shared<AlertView>(
      localizedString("sure_send_command"), "", this, std::nullopt,
      std::vector<std::string>{localizedString("confirm"), localizedString("cancel")});
  alert->setTag(tag);
  alert->show();
}

void SettingRecordViewController::alertViewClickedButton(AlertView& alert, int buttonIndex) {
  // Any button other than "confirm" sends nothing.
  if (buttonIndex != 0) return;
  for (const QuickCommand& command : kQuickCommands)
    if (command.tag == alert.tag()) sendCommand(command.commandType);
}

void SettingRecordViewController::sendCommand(const std::string& commandType) {
  // Quick commands carry an empty parameter.
  sendCommandByApp(commandType, "", self(), kSendTag);
}

void SettingRecordViewController::gotoBack() {
  // Holds a strong reference so the screen survives being popped until this call returns.
  auto keep = shared_from_this();
  if (NavigationController* nav = navigationController()) nav->popViewController(true);
}

void SettingRecordViewController::WebServiceGetCompleted(WebService& request) {
  // The view stays valid only while request lives, so it is used inside this call only.
  const std::string_view text = request.resultText();
  switch (request.tag()) {
    case kPageTag:
      // A page of a load started again since is dropped (its busy indicator with it).
      if (paging_.take(request))
        pageArrived(text);
      else
        LoadingView::sharedInstance().hidden();
      break;
    case kSendTag:
      // The screen itself is the keepAlive, so the poll keeps it while it runs. poll_ is null
      // before viewDidLoad.
      if (poll_) presentSendResult(text, CommandSender::History, *poll_, shared_from_this());
      break;
    default:
      // Also the branch for CommandPoll's request tag.
      if (poll_) poll_->handleReply(text);
      break;
  }
}

void SettingRecordViewController::pageArrived(std::string_view text) {
  // Hidden first, so an ignored or failed reply does not leave the indicator up.
  LoadingView::sharedInstance().hidden();
  JsonReply reply = readJsonReply(text);
  // An Ignored reply is dropped silently. Other failures toast their message key for 3 s.
  if (reply.outcome == ReplyOutcome::Ignored) return;
  if (!reply.ok()) {
    showCommandToast(reply.messageKey(), 3.0);
    return;
  }
  JsonView records = reply.json["commandArr"];
  // An absent "commandArr" passes and adds no rows, but still sets the result size. A present
  // non-list drops the whole page.
  if (records.exists() && !records.isArray()) {
    log("command history: page ignored: \"commandArr\" is not a list");
    return;
  }
  // "resSize" gives the total that askNext uses to decide whether another page exists.
  paging_.setResultSize(reply.json["resSize"].integer());
  appendRecords(list_, readRecords<CommandRecord>(records));
  if (uiTableView_) uiTableView_->reloadData();
}

void SettingRecordViewController::pollEnded(CommandPoll::Outcome outcome) {
  // Every outcome toasts for 3 s. Only an answer reloads, so the list shows the new status and
  // response.
  showCommandToast(messageKey(outcome), 3.0);
  if (outcome == CommandPoll::Outcome::Answered) loadFromFirstPage();
}

void SettingRecordViewController::WebServiceGetError(WebService&, const std::string&) {
  // The request failed, so the indicator would otherwise stay up.
  LoadingView::sharedInstance().hidden();
  showCommandToast("waring_internet_error", 3.0);
}

int SettingRecordViewController::numberOfRows(TableView&, int) {
  // One row per loaded record, across all pages loaded so far.
  return static_cast<int>(list_.size());
}

std::shared_ptr<TableViewCell> SettingRecordViewController::cellForRow(TableView& table,
                                                                       const IndexPath& path) {
  // A reused cell of another class casts to null and is replaced by a built one.
  auto cell = std::dynamic_pointer_cast<SettingRecordTableViewCell>(
      table.dequeueReusableCell(SettingRecordTableViewCell::kReuseIdentifier));
  if (!cell) cell = SettingRecordTableViewCell::makeWithLabels();
  // A row outside the list leaves the cell as it is.
  if (path.row >= 0 && path.row < static_cast<int>(list_.size()))
    cell->show(list_[static_cast<size_t>(path.row)]);
  return cell;
}

void SettingRecordViewController::willDisplayCell(TableView&, TableViewCell&,
                                                  const IndexPath& path) {
  // askNext decides from the row and the loaded count whether the next page is due. For example,
  // 30 loaded records and a larger "resSize" would load page 2 near the last row.
  if (paging_.askNext(path.row, list_.size())) loadData();
}

// Writes a debugging summary such as SettingRecordViewController{rows=30, page=1/4, polling="id"}.
// The polling part is shown only while the poll runs.
std::ostream& operator<<(std::ostream& out, const SettingRecordViewController& c) {
  out << "SettingRecordViewController{rows=" << c.list().size() << ", page=" << c.pageIndex() << "/"
      << c.pageCout();
  if (c.poll() && c.poll()->isRunning()) out << ", polling=\"" << c.poll()->commandId() << "\"";
  return out << "}";
}

}  // namespace tracker
