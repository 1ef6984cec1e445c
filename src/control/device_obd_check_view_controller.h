#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "widgets/request_screen.h"

namespace tracker {

// One row of the readings screen: the localized title of a reading and its value followed
// directly by its unit.
struct OBDReading {
  std::string name;
  std::string value;
  bool operator==(const OBDReading&) const = default;
};
std::ostream& operator<<(std::ostream& out, const OBDReading& reading);

// A row of the readings list (reuse identifier "identifier_OBDCheckCell"): a reading's name and
// value. The screen graph's prototype supplies the two labels; the cell has no behaviour.
class DeviceOBDCheckTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_OBDCheckCell";
  DeviceOBDCheckTableViewCell();
  std::string className() const override { return "DeviceOBDCheckTableViewCell"; }
  void declareBindings(platform::Bindings& table) override;

  // A cell with its two labels made here, for a table without the prototype.
  static std::shared_ptr<DeviceOBDCheckTableViewCell> makeWithLabels();

  std::shared_ptr<platform::Label> uiLabel_Name;
  std::shared_ptr<platform::Label> uiLabel_Value;
};
std::ostream& operator<<(std::ostream& out, const DeviceOBDCheckTableViewCell& cell);

// The latest OBD readings of the selected device ("GetCarNewOBDDetail", tag 0, once when the
// screen is made), limited to the category stored under "viewType": 0 general, 1 fuel,
// 2 mileage, 3 driving; any other value shows no rows. Pushed from the OBD screen; its back
// button pops it. Main thread only.
class DeviceOBDCheckViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public RequestScreen {
 public:
  static constexpr int kDetailTag = 0;

  // A reading of the reply: JSON key, title text key, unit ("" adds nothing), category.
  struct ReadingRow {
    const char* key;
    const char* titleKey;
    const char* unit;
    int category;
  };
  // Every reading, in the order the rows are tried and therefore shown.
  static const std::array<ReadingRow, 23>& readingRows();

  std::string className() const override { return "DeviceOBDCheckViewController"; }
  void declareBindings(platform::Bindings& table) override;

  // Chrome, the category lists, an empty list, then loadData.
  void viewDidLoad() override;
  // Sends "GetCarNewOBDDetail" for the selected device with the busy indicator.
  void loadData();
  // Pops the screen (animated).
  void gotoBack();

  // Whether `key` is one of `list`.
  static bool isExists(const std::vector<std::string>& list, std::string_view key);
  // Appends the reading `key` when it belongs to the category of "viewType"; the row is added
  // whether or not `reply` holds a value for it (a missing value shows empty, without its unit).
  void AddList(const platform::Json& reply, const std::string& key, const std::string& titleKey,
               const std::string& unit);

  void WebServiceGetCompleted(WebService& request) override;

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;

  const std::vector<OBDReading>& list() const { return list_; }
  platform::TableView* uiTableView() const { return uiTableView_.get(); }

 private:
  // The reading keys of category `viewType`; null for an unknown category.
  const std::vector<std::string>* category(long long viewType) const;

  std::vector<std::string> listOnkey_;
  std::vector<std::string> listOil_;
  std::vector<std::string> listMileage_;
  std::vector<std::string> listDriving_;
  std::vector<OBDReading> list_;
  std::shared_ptr<platform::TableView> uiTableView_;
};
std::ostream& operator<<(std::ostream& out, const DeviceOBDCheckViewController& controller);

}  // namespace tracker
