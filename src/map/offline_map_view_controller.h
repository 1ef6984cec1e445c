#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/maps/offline_map.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace tracker {

// A row of the offered cities (reuse identifier "identifier_city"); no behaviour of its own.
class CityTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_city";
  CityTableViewCell();
  std::string className() const override { return "CityTableViewCell"; }
  void declareBindings(platform::Bindings& table) override;
  // A cell with its outlets made here, for a table without the prototype.
  static std::shared_ptr<CityTableViewCell> makeWithOutlets();

  std::shared_ptr<platform::Label> uiLabel_CityName;
  std::shared_ptr<platform::Label> uiLabel_CitySize;
  std::shared_ptr<platform::Button> uiButton_Download;
};

// A row of the local packages (reuse identifier "identifier_Manage"); no behaviour of its own.
class ManageTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_Manage";
  ManageTableViewCell();
  std::string className() const override { return "ManageTableViewCell"; }
  void declareBindings(platform::Bindings& table) override;
  static std::shared_ptr<ManageTableViewCell> makeWithOutlets();

  std::shared_ptr<platform::Label> uiLabel_CityName;
  std::shared_ptr<platform::Button> uiButton_Start;
  std::shared_ptr<platform::Button> uiButton_Del;
};

// The size of a city's package as the list shows it: "%.1fM" of MiB above 1048575 bytes, else
// "%dK" of whole KiB.
std::string offlineSizeText(long long bytes);

// The start button of a package row: its title and whether it can be tapped.
struct StartButtonState {
  std::string title;
  bool enabled = true;
};
StartButtonState startButtonState(const platform::OfflinePackage& package);

// Offline city maps: the offered cities and the local packages on two tabs; choosing a city asks
// before downloading it, a package row starts, pauses, updates or (after a question) removes it.
// A question remembers the city it names, so it acts on that city even when the package list
// changed before the answer.
class OfflineMapViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public platform::AlertViewDelegate,
                                 public platform::OfflineMapDelegate {
 public:
  static constexpr int kDownloadQuestion = 0;
  static constexpr int kRemoveQuestion = 1;

  OfflineMapViewController();
  ~OfflineMapViewController() override;
  std::string className() const override { return "OfflineMapViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  void doSelect(platform::Control* sender);
  void gotoBack();
  void delCity(platform::Control* sender);
  void startCity(platform::Control* sender);

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  bool canEditRow(platform::TableView&, const platform::IndexPath&) override { return false; }
  void didSelectRow(platform::TableView& table, const platform::IndexPath& path) override;
  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;
  void onGetOfflineMapState(int type, int state) override;

  platform::OfflineMapManager* offlineMap() const { return offlineMap_.get(); }
  const std::vector<platform::OfflineCity>& listCity() const { return listCity_; }
  const std::vector<platform::OfflinePackage>& listManage() const { return listManage_; }

 private:
  void reloadManage();

  std::shared_ptr<platform::TableView> uiTableView_city;
  std::shared_ptr<platform::TableView> uiTableView_Manage;
  std::shared_ptr<platform::Button> uiButton_City;
  std::shared_ptr<platform::Button> uiButton_Manage;
  std::unique_ptr<platform::OfflineMapManager> offlineMap_;
  std::vector<platform::OfflineCity> listCity_;
  std::vector<platform::OfflinePackage> listManage_;
  int selectedCityIndex_ = -1;
  // The city the open question names.
  std::optional<int> questionCity_;
};

}  // namespace tracker
