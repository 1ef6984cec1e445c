#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "store/config.h"
#include "widgets/request_screen.h"

namespace tracker {

// The accent colour that marks the selected device's row: red 1.0, green 0.4667, blue 0.
platform::Color selectedRowColor();

// The device list, the second tab of the main tab bar: the account's devices from `Config`,
// filtered to all, online (status code 1 or 2) or offline devices, the selected device's row
// marked; a tap on a row makes that device the selected one and switches to the home tab. The
// refresh button reloads the list with "GetDeviceList" (tag 1). Main thread only.
class ListViewController : public platform::ViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public RequestScreen {
 public:
  std::string className() const override { return "ListViewController"; }
  void declareBindings(platform::Bindings& table) override;

  // Chrome, the refresh button, and the all-devices filter over what `Config` holds.
  void viewDidLoad() override;
  // Redraws the rows (no request, no filtering) so the selected-device mark follows the store.
  void viewWillAppear(bool animated) override;

  void doRefresh(platform::Control* sender);
  // Sends "GetDeviceList" for the account with the busy indicator.
  void doLoad();
  // Applies the filter of button `sender` (one of the three filter buttons).
  void doSelected(platform::Control* sender);

  void WebServiceGetCompleted(WebService& request) override;

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  void didSelectRow(platform::TableView& table, const platform::IndexPath& path) override;

  // The rows shown and the device of each.
  size_t rows() const { return rows_.size(); }
  const DeviceListEntry& entry(size_t row) const;
  platform::Button* selectType() const { return selectType_.get(); }
  const std::shared_ptr<platform::TableView>& uiTableView() const { return uiTableView_; }

 private:
  void reloadTable();

  // The list the filter last ran over, and the places in it of the devices it let through.
  std::shared_ptr<const std::vector<DeviceListEntry>> devices_ =
      std::make_shared<const std::vector<DeviceListEntry>>();
  std::vector<uint32_t> rows_;
  std::shared_ptr<platform::Button> selectType_;
  std::shared_ptr<platform::Button> uiButton_All_;
  std::shared_ptr<platform::Button> uiButton_Online_;
  std::shared_ptr<platform::Button> uiButton_Offline_;
  std::shared_ptr<platform::TableView> uiTableView_;
};
std::ostream& operator<<(std::ostream& out, const ListViewController& controller);

}  // namespace tracker
