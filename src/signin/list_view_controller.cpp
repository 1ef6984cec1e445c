/*
 * Implements the device-list tab. doSelected copies Config's shared list into devices_ and keeps
 * in rows_ the indices of the devices the chosen filter button lets through, so each table row
 * reaches its device through rows_ without copying entries. The refresh button sends
 * "GetDeviceList" with tag 1. Its reply replaces Config's list, keeps or picks the selected
 * device, writes the settings and re-runs the last filter. A tap on a row stores that device as
 * the selection and switches to tab 0.
 */
#include "signin/list_view_controller.h"

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "signin/device_selection.h"
#include "signin/device_table_view_cell.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {

// WebServiceGetCompleted drops any completed request whose tag differs, so only the list reply is
// read here.
constexpr int kListTag = 1;

// A failed write is only logged; the screen carries on with the values already handed to prefs.
void synchronize() {
  if (!prefs::synchronize()) log("device list: the settings could not be written");
}

}  // namespace

Color selectedRowColor() {
  return Color::rgba(1.0, 0.4667, 0, 1.0);
}

void ListViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiButton_All", uiButton_All_);
  table.outlet("uiButton_Online", uiButton_Online_);
  table.outlet("uiButton_Offline", uiButton_Offline_);
  table.outlet("uiTableView", uiTableView_);
  table.action("doSelected:", this, &ListViewController::doSelected);
  table.action("doRefresh:", this, &ListViewController::doRefresh);
}

void ListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // The table starts empty, with the content under the bars from OS 7 on.
  setUpTable(uiTableView_.get(), *this);
  rows_.clear();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;

  // The bar's picture and title, and a refresh button that asks for the list again.
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, localizedString("DeviceList"));
  chrome::setImageBarButton(*this, chrome::BarSide::Right, "refresh_off.png", "refresh",
                            &ListViewController::doRefresh);

  // The list opens on every device of `Config`; then the filter buttons' titles.
  doSelected(uiButton_All_.get());
  // doSelected runs before the titles are set. If the All outlet is unbound, chosen is null, no
  // filter applies and the table stays empty; selectType_ stays null, so later refreshes show
  // nothing either.
  if (uiButton_All_) uiButton_All_->setTitle(localizedString("all"));
  if (uiButton_Offline_) uiButton_Offline_->setTitle(localizedString("offline"));
  if (uiButton_Online_) uiButton_Online_->setTitle(localizedString("online"));
}

void ListViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  reloadTable();
}

void ListViewController::reloadTable() {
  if (uiTableView_) uiTableView_->reloadData();
}

void ListViewController::doRefresh(Control*) {
  doLoad();
}

void ListViewController::doLoad() {
  // When no request can be made, nothing is sent and the busy indicator is never shown.
  auto request = makeRequest(Action::GetDeviceList, deviceListParameters(), self(), kListTag);
  if (!request) return;
  LoadingView::sharedInstance().show();
  request->getWebServiceResult(actionDescription(Action::GetDeviceList).resultElement());
}

void ListViewController::doSelected(Control* sender) {
  // The chosen filter button stands out from the others.
  rows_.clear();
  // Every bound button is reset first, so exactly the chosen one ends up highlighted; null outlets
  // are skipped.
  for (const auto& button : {uiButton_All_, uiButton_Online_, uiButton_Offline_}) {
    if (!button) continue;
    button->setBackgroundImage(Image::named("list_tab_normal.png"));
    button->setTitleColor(Color::black());
  }
  // A null sender, or one that is not a Button, gets no highlight and matches no filter, so rows_
  // stays empty.
  auto* chosen = dynamic_cast<Button*>(sender);
  if (chosen) {
    chosen->setBackgroundImage(Image::named("list_tab_selected.png"));
    chosen->setTitleColor(Color::white());
  }

  // The devices the filter lets through, in the order of `Config`.
  devices_ = Config::sharedInstance().sharedDeviceList();
  const bool all = chosen && chosen == uiButton_All_.get();
  const bool online = chosen && chosen == uiButton_Online_.get();
  const bool offline = chosen && chosen == uiButton_Offline_.get();
  // Only the all filter knows its row count in advance.
  if (all) rows_.reserve(devices_->size());
  if (all || online || offline) {
    for (size_t i = 0; i < devices_->size(); ++i) {
      // With statuses online, offline, online and the Online button, online is true and indices 0
      // and 2 are kept; with Offline, online is false and only index 1 matches.
      if (all || DeviceStatus::read((*devices_)[i].status()).online() == online)
        rows_.push_back(static_cast<uint32_t>(i));
    }
  }

  // The table shows them, and the filter is kept for the next load.
  reloadTable();
  // The button is kept so that a refreshed list is filtered the same way.
  selectType_ = chosen ? std::static_pointer_cast<Button>(chosen->shared()) : nullptr;
}

void ListViewController::WebServiceGetCompleted(WebService& request) {
  // The indicator is hidden for every completed request, before the tag check.
  LoadingView::sharedInstance().hidden();
  if (request.tag() != kListTag) return;
  JsonReply reply = readJsonReply(request.resultText());
  if (reply.outcome == ReplyOutcome::Ignored) return;
  if (!reply.ok()) {
    Toast::show(localizedString("getdataerror"), 50, 3.0);
    return;
  }
  // A list that is not a list of devices is left alone; of a list, the devices are kept.
  JsonView arr = reply.json["arr"];
  // An absent "arr" is not rejected here; it goes to readRecords like a list.
  if (arr.exists() && !arr.isArray()) {
    log("device list: reply ignored: \"arr\" is not a list");
    return;
  }
  Config::sharedInstance().setDeviceList(readRecords<DeviceListEntry>(arr));
  reply = JsonReply();  // the reply is let go before the list is shown
  // This runs after the new list is stored so it sees that list; synchronize then writes whatever
  // it chose.
  keepOrSelectFirstDevice(Config::sharedInstance().deviceList());
  synchronize();
  // Re-applies the kept filter over the new list.
  doSelected(selectType_.get());
}

int ListViewController::numberOfRows(TableView&, int) {
  return static_cast<int>(rows_.size());
}

const DeviceListEntry& ListViewController::entry(size_t row) const {
  // No bounds check; callers in this file check the row range first.
  return (*devices_)[rows_[row]];
}

std::shared_ptr<TableViewCell> ListViewController::cellForRow(TableView& table,
                                                              const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<DeviceTableViewCell>(
      table.dequeueReusableCell(DeviceTableViewCell::kReuseIdentifier));
  // A reused cell that lacks either label is replaced, so the text and colour calls below find
  // both labels.
  if (!cell || !cell->uiLabel_Name || !cell->uiLabel_Status)
    cell = DeviceTableViewCell::makeWithLabels();
  // An out-of-range row gets the cell without any text set.
  if (path.row < 0 || path.row >= static_cast<int>(rows_.size())) return cell;
  const DeviceListEntry& device = entry(static_cast<size_t>(path.row));
  DeviceStatus status = DeviceStatus::read(device.status());
  cell->uiLabel_Name->setText(std::string(device.name().value_or("")));
  cell->uiLabel_Status->setText(status.shownText());
  const Color color = status.online() ? chrome::greenColor() : Color::black();
  cell->uiLabel_Name->setTextColor(color);
  cell->uiLabel_Status->setTextColor(color);
  // Read from the settings on every draw, so after didSelectRow reloads the table the mark moves
  // to the new device.
  const bool selected = device.id == prefs::readInteger(keys::kSelectedDevice);
  cell->contentView()->setBackgroundColor(selected ? selectedRowColor() : Color::white());
  return cell;
}

void ListViewController::didSelectRow(TableView&, const IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(rows_.size())) return;
  selectDevice(entry(static_cast<size_t>(path.row)));
  synchronize();
  reloadTable();
  // The switch to tab 0 is skipped when the screen has no tab bar controller.
  if (TabBarController* tabs = tabBarController()) tabs->setSelectedIndex(0);
}

std::ostream& operator<<(std::ostream& out, const ListViewController& c) {
  // Prints the row count and the chosen filter button's title, or "none".
  out << "ListViewController{rows=" << c.rows() << ", filter=";
  if (c.selectType()) {
    out << "\"" << c.selectType()->titleForState(ControlState::Normal) << "\"";
  } else {
    out << "none";
  }
  return out << "}";
}

}  // namespace tracker
