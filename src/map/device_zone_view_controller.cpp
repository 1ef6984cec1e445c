/*
 * Shows the device's geofence list and deletes entries from it. Each appearance sends GetGeofence;
 * the reply replaces list and reloads the table, whose rows are DeviceZoneTableViewCell. Tapping a
 * row records index and segues to the edit form, which receives that entry as "detail"; the add
 * button segues without one. A long press asks whether to delete the row and remembers its
 * geofence id. Confirming sends DelGeofence and removes the entry locally at once; the reply only
 * shows a toast.
 */
#include "map/device_zone_view_controller.h"

#include <algorithm>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {
void toast(const std::string& key) {
  Toast::show(localizedString(key), 50, 3.0);
}
}  // namespace

// ---- Cell ----

DeviceZoneTableViewCell::DeviceZoneTableViewCell()
    : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void DeviceZoneTableViewCell::declareBindings(Bindings& table) {
  TableViewCell::declareBindings(table);
  table.outlet("uiLabel_Name", uiLabel_Name).outlet("uiLabel_Des", uiLabel_Des);
}

// Used when no cell with both labels can be dequeued.
std::shared_ptr<DeviceZoneTableViewCell> DeviceZoneTableViewCell::makeWithLabels() {
  auto cell = std::make_shared<DeviceZoneTableViewCell>();
  cell->setFrame(Rect(0, 0, 320, 56));
  cell->uiLabel_Name = std::make_shared<Label>(Rect(15, 6, 290, 22));
  cell->uiLabel_Des = std::make_shared<Label>(Rect(15, 30, 290, 20));
  cell->uiLabel_Des->setFont(Font::system(12));
  cell->contentView()->addSubview(cell->uiLabel_Name);
  cell->contentView()->addSubview(cell->uiLabel_Des);
  return cell;
}

// ---- List ----

void DeviceZoneViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiTableView", uiTableView);
}

void DeviceZoneViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  list.clear();
  chrome::setNavigationBackground(*this);
  firstLoad_ = true;
  chrome::setTitleLabel(*this, 100, localizedString("Electronic"));
  chrome::setBackButton(*this, &DeviceZoneViewController::gotoBack);
  chrome::setImageBarButton(*this, chrome::BarSide::Right, "add.png", "add",
                            &DeviceZoneViewController::doAdd);
  setUpTable(uiTableView.get(), *this);
  if (uiTableView) {
    auto press = std::make_shared<LongPressGestureRecognizer>();
    // The press must be held for one second before it fires.
    press->minimumPressDuration = 1.0;
    press->addTarget(this, &DeviceZoneViewController::handleLongPress);
    uiTableView->addGestureRecognizer(press);
  }
}

void DeviceZoneViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  loadData();
}

void DeviceZoneViewController::loadData() {
  // firstLoad_ is cleared by any reply, so only the first request shows the indicator.
  if (firstLoad_) LoadingView::sharedInstance().show();
  sendRequest(Action::GetGeofence,
              {parameter::deviceId(), parameter::timeZone(), parameter::mapType()}, self(),
              kListTag);
}

void DeviceZoneViewController::gotoBack() {
  auto keep = shared_from_this();
  dismissViewController(true);
}

void DeviceZoneViewController::doAdd() {
  performSegue("identifier_add", this);
}

void DeviceZoneViewController::handleLongPress(GestureRecognizer* recognizer) {
  if (!recognizer || !uiTableView) return;
  const Point p = recognizer->locationInView(uiTableView.get());
  auto path = uiTableView->indexPathForRowAtPoint(p);
  if (!path) {
    log("long press on table view but not on a row");
    return;
  }
  if (list.empty()) return;
  log("long press on table view at row " + std::to_string(path->row));
  // Only one question is open at a time; further presses are ignored until it is answered.
  if (alertDialog) return;
  if (path->row < 0 || path->row >= static_cast<int>(list.size())) return;
  alertDialog = std::make_shared<AlertView>(
      localizedString("sure_to_delete"), "", this, std::nullopt,
      std::vector<std::string>{localizedString("confirm"), localizedString("cancel")});
  // The row goes on the alert and the id is kept separately, so the answer can still find the
  // entry if a reload reorders or shortens the list in the meantime.
  alertDialog->setTag(path->row);
  questionId_ = list[static_cast<size_t>(path->row)].geofenceId();
  alertDialog->show();
}

void DeviceZoneViewController::alertViewClickedButton(AlertView& alert, int buttonIndex) {
  auto keep = shared_from_this();
  // Index 0 is "confirm", the first of the buttons given to the alert.
  if (buttonIndex == 0 && &alert == alertDialog.get()) {
    // The entry the question named: at its row when the rows are as they were, else wherever a
    // newer list put it; gone, nothing is sent.
    auto named = [&](const GeofenceEntry& e) { return e.geofenceId() == questionId_; };
    auto it = list.end();
    const int row = alert.tag();
    if (row >= 0 && row < static_cast<int>(list.size()) && named(list[static_cast<size_t>(row)]))
      it = list.begin() + row;
    else
      it = std::find_if(list.begin(), list.end(), named);
    if (it != list.end()) {
      LoadingView::sharedInstance().show();
      // Sent with the remembered id; the local entry is removed at once, so a failed delete shows
      // only as a toast until the next reload.
      sendRequest(Action::DelGeofence, {questionId_, parameter::deviceId()}, self(), kDeleteTag);
      list.erase(it);
      if (uiTableView) uiTableView->reloadData();
    } else {
      log("zone: the entry asked about is no longer listed; nothing deleted");
    }
  }
  // Any answer to this alert, confirm or cancel, clears the question so that a new long press can
  // ask again.
  if (&alert == alertDialog.get()) {
    alertDialog.reset();
    questionId_.clear();
  }
}

void DeviceZoneViewController::prepareForSegue(Segue& segue, Object*) {
  if (segue.identifier != "identifier_edit" || !segue.destination) return;
  // An index outside the current list hands no detail to the form.
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  if (segue.destination->respondsToProperty("detail"))
    segue.destination->setValue("detail", list[static_cast<size_t>(index)]);
}

int DeviceZoneViewController::numberOfRows(TableView&, int) {
  return static_cast<int>(list.size());
}

std::shared_ptr<TableViewCell> DeviceZoneViewController::cellForRow(TableView& table,
                                                                    const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<DeviceZoneTableViewCell>(
      table.dequeueReusableCell(DeviceZoneTableViewCell::kReuseIdentifier));
  if (!cell || !cell->uiLabel_Name || !cell->uiLabel_Des)
    cell = DeviceZoneTableViewCell::makeWithLabels();
  // Rows beyond the list get a cell without text instead of reading out of range.
  if (path.row < 0 || path.row >= static_cast<int>(list.size())) return cell;
  const GeofenceEntry& entry = list[static_cast<size_t>(path.row)];
  cell->uiLabel_Name->setText(entry.name());
  cell->uiLabel_Des->setText(geofenceDescription(entry));
  return cell;
}

void DeviceZoneViewController::didSelectRow(TableView&, const IndexPath& path) {
  index = path.row;
  performSegue("identifier_edit", this);
}

void DeviceZoneViewController::WebServiceGetCompleted(WebService& request) {
  // Cleared by any reply, so only the first list request shows the busy indicator.
  firstLoad_ = false;
  LoadingView::sharedInstance().hidden();
  const std::string_view text = request.resultText();
  // Any tag other than kListTag is taken as the delete reply, where a result of 1 means success.
  if (request.tag() != kListTag) {
    toast(readIntegerReply(text) == 1 ? "deleteSuccess" : "deleteFailed");
    return;
  }
  JsonReply reply = readJsonReply(text);
  // An ignored reply leaves the list as it was and shows no message.
  if (reply.outcome == ReplyOutcome::Ignored) return;
  if (!reply.ok()) {
    toast(reply.messageKey());
    return;
  }
  // Replaces the whole list, which can shift rows under an open delete question;
  // alertViewClickedButton copes with that by matching the id.
  list = readRecords<GeofenceEntry>(reply.json["geofences"]);
  if (uiTableView) uiTableView->reloadData();
}

}  // namespace tracker
