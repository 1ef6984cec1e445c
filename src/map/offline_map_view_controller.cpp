/*
 * Offline city maps on two tabbed tables that share one data source: tag 0 lists the offered
 * cities, fetched once at load, and any other tag lists the local packages. reloadManage fetches
 * the packages again after each start, pause, update or removal and on each state report from the
 * manager. Package rows carry their index as the button tag, which delCity and startCity read back
 * and bounds-check against the current list. Questions are alerts whose tag says download or
 * remove; the city they name waits in questionCity_ until the answer takes and clears it.
 */
#include "map/offline_map_view_controller.h"

#include <cstdio>
#include <utility>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/ui/containers.h"
#include "platform/ui/graphics.h"
#include "widgets/request_screen.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

// ---- Cells ----

CityTableViewCell::CityTableViewCell() : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void CityTableViewCell::declareBindings(Bindings& table) {
  TableViewCell::declareBindings(table);
  table.outlet("uiLabel_CityName", uiLabel_CityName)
      .outlet("uiLabel_CitySize", uiLabel_CitySize)
      .outlet("uiButton_Download", uiButton_Download);
}

// Used for a table without the prototype, or when a dequeued cell lacks an outlet: the labels and
// button are built at fixed frames inside a 320×44 row.
std::shared_ptr<CityTableViewCell> CityTableViewCell::makeWithOutlets() {
  auto cell = std::make_shared<CityTableViewCell>();
  cell->setFrame(Rect(0, 0, 320, 44));
  cell->uiLabel_CityName = std::make_shared<Label>(Rect(15, 11, 150, 22));
  cell->uiLabel_CitySize = std::make_shared<Label>(Rect(170, 11, 70, 22));
  cell->uiLabel_CitySize->setFont(Font::system(13));
  cell->uiButton_Download = std::make_shared<Button>(Rect(250, 7, 60, 30));
  cell->uiButton_Download->setTitle("下载");
  cell->contentView()->addSubview(cell->uiLabel_CityName);
  cell->contentView()->addSubview(cell->uiLabel_CitySize);
  cell->contentView()->addSubview(cell->uiButton_Download);
  return cell;
}

ManageTableViewCell::ManageTableViewCell() : TableViewCell(CellStyle::Default, kReuseIdentifier) {}

void ManageTableViewCell::declareBindings(Bindings& table) {
  TableViewCell::declareBindings(table);
  table.outlet("uiLabel_CityName", uiLabel_CityName)
      .outlet("uiButton_Start", uiButton_Start)
      .outlet("uiButton_Del", uiButton_Del);
}

std::shared_ptr<ManageTableViewCell> ManageTableViewCell::makeWithOutlets() {
  auto cell = std::make_shared<ManageTableViewCell>();
  cell->setFrame(Rect(0, 0, 320, 44));
  cell->uiLabel_CityName = std::make_shared<Label>(Rect(15, 11, 160, 22));
  cell->uiButton_Start = std::make_shared<Button>(Rect(180, 7, 60, 30));
  cell->uiButton_Del = std::make_shared<Button>(Rect(250, 7, 60, 30));
  cell->uiButton_Del->setTitle("删除");
  cell->contentView()->addSubview(cell->uiLabel_CityName);
  cell->contentView()->addSubview(cell->uiButton_Start);
  cell->contentView()->addSubview(cell->uiButton_Del);
  return cell;
}

// Above 1048575 bytes one decimal of MiB, else whole KiB rounded down: 1048576 gives "1.0M",
// 1048575 gives "1023K", 512 gives "0K".
std::string offlineSizeText(long long bytes) {
  char buf[64];
  if (bytes > 1048575)
    std::snprintf(buf, sizeof buf, "%.1fM", static_cast<double>(bytes) / 1048576.0);
  else
    std::snprintf(buf, sizeof buf, "%lldK", bytes / 1024);
  return buf;
}

// Checked in this order, so a pending update wins over a running download, and a package at 100
// with neither is finished and disabled; e.g. ratio 40, not downloading, gives the enabled start
// title.
StartButtonState startButtonState(const OfflinePackage& p) {
  if (p.update) return {"更新", true};
  if (p.status == kOfflineDownloading) return {"暂停", true};
  if (p.ratio == 100) return {"更新", false};
  return {"开始", true};
}

// ---- Screen ----

OfflineMapViewController::OfflineMapViewController() = default;
OfflineMapViewController::~OfflineMapViewController() = default;

void OfflineMapViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiTableView_city", uiTableView_city)
      .outlet("uiTableView_Manage", uiTableView_Manage)
      .outlet("uiButton_City", uiButton_City)
      .outlet("uiButton_Manage", uiButton_Manage)
      .action("doSelect:", this, &OfflineMapViewController::doSelect);
}

void OfflineMapViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  for (auto* table : {uiTableView_city.get(), uiTableView_Manage.get()}) setUpTable(table, *this);
  chrome::setNavigationBackground(*this);
  chrome::setTitleLabel(*this, 100, "离线地图");
  chrome::setBackButton(*this, &OfflineMapViewController::gotoBack);

  // Made after the tables are set up; the manager reports state changes back through
  // onGetOfflineMapState.
  offlineMap_ = std::make_unique<OfflineMapManager>();
  offlineMap_->setDelegate(this);
  listCity_ = offlineMap_->getOfflineCityList();
  listManage_ = offlineMap_->getAllUpdateInfo();
  // The screen opens on the cities tab.
  doSelect(uiButton_City.get());
}

void OfflineMapViewController::doSelect(Control* sender) {
  // Both tabs are reset first, so only the tapped one ends highlighted; a sender that is not a
  // Button leaves both plain.
  for (auto* b : {uiButton_City.get(), uiButton_Manage.get()}) {
    if (!b) continue;
    b->setBackgroundImage(Image::named("list_tab_normal.png"));
    b->setTitleColor(Color::black());
  }
  if (auto* tapped = dynamic_cast<Button*>(sender)) {
    tapped->setBackgroundImage(Image::named("list_tab_selected.png"));
    tapped->setTitleColor(Color::white());
  }
  // Only the city button shows the cities table; any other sender, null included, shows the
  // packages.
  const bool cities = sender && sender == uiButton_City.get();
  if (uiTableView_city) uiTableView_city->setHidden(!cities);
  if (uiTableView_Manage) uiTableView_Manage->setHidden(cities);
}

void OfflineMapViewController::gotoBack() {
  dismissViewController(true);
}

int OfflineMapViewController::numberOfRows(TableView& table, int) {
  return static_cast<int>(table.tag() == 0 ? listCity_.size() : listManage_.size());
}

std::shared_ptr<TableViewCell> OfflineMapViewController::cellForRow(TableView& table,
                                                                    const IndexPath& path) {
  if (table.tag() == 0) {
    auto cell = std::dynamic_pointer_cast<CityTableViewCell>(
        table.dequeueReusableCell(CityTableViewCell::kReuseIdentifier));
    // A dequeued cell lacking an outlet is replaced rather than filled, so the setText calls below
    // never reach a null label.
    if (!cell || !cell->uiLabel_CityName || !cell->uiLabel_CitySize)
      cell = CityTableViewCell::makeWithOutlets();
    // A row outside the list gets a blank cell instead of an out-of-range read.
    if (path.row < 0 || path.row >= static_cast<int>(listCity_.size())) return cell;
    const OfflineCity& city = listCity_[static_cast<size_t>(path.row)];
    cell->uiLabel_CityName->setText(city.cityName);
    cell->uiLabel_CitySize->setText(offlineSizeText(city.size));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ManageTableViewCell>(
      table.dequeueReusableCell(ManageTableViewCell::kReuseIdentifier));
  if (!cell || !cell->uiLabel_CityName || !cell->uiButton_Start || !cell->uiButton_Del)
    cell = ManageTableViewCell::makeWithOutlets();
  if (path.row < 0 || path.row >= static_cast<int>(listManage_.size())) return cell;
  const OfflinePackage& p = listManage_[static_cast<size_t>(path.row)];
  char label[256];
  // E.g. a package at 40 gives "<name> 40%"; the doubled % prints one percent sign.
  std::snprintf(label, sizeof label, "%s %d%%", p.cityName.c_str(), p.ratio);
  cell->uiLabel_CityName->setText(label);
  // A reused cell keeps its actions: each is set once.
  cell->uiButton_Start->removeTarget(this, TouchUpInside);
  cell->uiButton_Start->addTarget(this, &OfflineMapViewController::startCity, TouchUpInside);
  cell->uiButton_Del->removeTarget(this, TouchUpInside);
  cell->uiButton_Del->addTarget(this, &OfflineMapViewController::delCity, TouchUpInside);
  StartButtonState start = startButtonState(p);
  cell->uiButton_Start->setTitle(start.title);
  cell->uiButton_Start->setEnabled(start.enabled);
  // The row index as tag is how startCity and delCity find the package; it is set again on every
  // reuse.
  cell->uiButton_Start->setTag(path.row);
  cell->uiButton_Del->setTitle("删除");
  cell->uiButton_Del->setTag(path.row);
  return cell;
}

void OfflineMapViewController::didSelectRow(TableView& table, const IndexPath& path) {
  // Only the cities table leads to a question; package rows act through their buttons.
  if (table.tag() != 0 || path.row < 0 || path.row >= static_cast<int>(listCity_.size())) return;
  selectedCityIndex_ = path.row;
  const OfflineCity& city = listCity_[static_cast<size_t>(path.row)];
  // The ID is kept instead of the row index.
  questionCity_ = city.cityID;
  auto alert = std::make_shared<AlertView>("确定要下载 " + city.cityName + " 的离线包吗", "", this,
                                           std::nullopt, std::vector<std::string>{"确定", "取消"});
  alert->setTag(kDownloadQuestion);
  alert->show();
}

void OfflineMapViewController::delCity(Control* sender) {
  if (!sender) return;
  const int row = sender->tag();
  if (row < 0 || row >= static_cast<int>(listManage_.size())) return;
  selectedCityIndex_ = row;
  const OfflinePackage& p = listManage_[static_cast<size_t>(row)];
  questionCity_ = p.cityID;
  auto alert = std::make_shared<AlertView>("确定要删除 " + p.cityName + " 的离线包吗", "", this,
                                           std::nullopt, std::vector<std::string>{"确定", "取消"});
  alert->setTag(kRemoveQuestion);
  alert->show();
}

void OfflineMapViewController::startCity(Control* sender) {
  if (!sender || !offlineMap_) return;
  const int row = sender->tag();
  if (row < 0 || row >= static_cast<int>(listManage_.size())) return;
  const OfflinePackage& p = listManage_[static_cast<size_t>(row)];
  // An update takes precedence over pause or start, in the same order as startButtonState, so the
  // action matches the title shown.
  if (p.update)
    offlineMap_->update(p.cityID);
  else if (p.status == kOfflineDownloading)
    offlineMap_->pause(p.cityID);
  else
    offlineMap_->start(p.cityID);
  // Reloaded at once, without waiting for the manager's state report.
  reloadManage();
}

void OfflineMapViewController::alertViewClickedButton(AlertView& alert, int buttonIndex) {
  // Taken and cleared on every answer, so a repeated callback cannot act on this city again;
  // button 0 is the first title, the confirmation.
  std::optional<int> city = std::exchange(questionCity_, std::nullopt);
  if (buttonIndex != 0 || !city || !offlineMap_) return;
  if (alert.tag() == kDownloadQuestion) {
    // A download leaves the package list to the state reports; a removal reloads it here.
    offlineMap_->start(*city);
  } else if (alert.tag() == kRemoveQuestion) {
    offlineMap_->remove(*city);
    reloadManage();
  }
}

void OfflineMapViewController::onGetOfflineMapState(int, int) {
  // Any type and state triggers a full refetch of the packages.
  reloadManage();
}

void OfflineMapViewController::reloadManage() {
  // Before viewDidLoad makes the manager there is nothing to fetch.
  if (!offlineMap_) return;
  listManage_ = offlineMap_->getAllUpdateInfo();
  if (uiTableView_Manage) uiTableView_Manage->reloadData();
}

}  // namespace tracker
