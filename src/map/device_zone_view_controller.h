#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/device_zone_rules.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "widgets/request_screen.h"

namespace tracker {

// A row of the geofence list: the name and the "lng:..  lat:..  radius:.." line.
class DeviceZoneTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_ZoneCell";
  DeviceZoneTableViewCell();
  std::string className() const override { return "DeviceZoneTableViewCell"; }
  void declareBindings(platform::Bindings& table) override;
  // A cell with its two labels, for a table without the graph's prototype.
  static std::shared_ptr<DeviceZoneTableViewCell> makeWithLabels();

  std::shared_ptr<platform::Label> uiLabel_Name;
  std::shared_ptr<platform::Label> uiLabel_Des;
};

// The selected device's geofences: loaded on every appearance, deleted after a long press and a
// confirmation, opened in the edit form on a tap. Main thread only.
class DeviceZoneViewController : public platform::ViewController,
                                 public RequestScreen,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public platform::AlertViewDelegate {
 public:
  static constexpr int kListTag = 0;
  static constexpr int kDeleteTag = 1;

  std::string className() const override { return "DeviceZoneViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void loadData();
  void gotoBack();
  void doAdd();
  void handleLongPress(platform::GestureRecognizer* recognizer);
  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;
  void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  void didSelectRow(platform::TableView& table, const platform::IndexPath& path) override;

  void WebServiceGetCompleted(WebService& request) override;

  const std::vector<GeofenceEntry>& entries() const { return list; }

 private:
  std::vector<GeofenceEntry> list;
  bool firstLoad_ = true;
  std::shared_ptr<platform::AlertView> alertDialog;
  // The id of the entry the question names: rows may be replaced while it is shown.
  std::string questionId_;
  int index = 0;
  std::shared_ptr<platform::TableView> uiTableView;
};

}  // namespace tracker
