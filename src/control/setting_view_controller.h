#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/command_catalogue.h"
#include "commands/command_device.h"
#include "control/command_poll.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "widgets/request_screen.h"

namespace tracker {

class PickerAlertView;

// A row of the command catalogue (reuse identifier "identifier_CommandCell"): the entry's title
// and its icon.
class SettingTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_CommandCell";
  SettingTableViewCell();
  std::string className() const override { return "SettingTableViewCell"; }
  void declareBindings(platform::Bindings& table) override;
  // A cell with its label and icon made here, for a table without the prototype.
  static std::shared_ptr<SettingTableViewCell> makeWithViews();

  std::shared_ptr<platform::Label> uiLabel_Text;
  std::shared_ptr<platform::ImageView> uiIcon_image;
};

// The online command catalogue of the selected device: the entries its capability flags
// ("sendCommand") and model ("model", read at load) allow, each opening its dialog and sending
// its command with "SendCommandByAPP"; an accepted command is followed by the command poll
// (2.0 s, outcomes as plain alerts, the tick bound as a toast). Each appearance asks
// "GetDeviceDetail" (tag 100, kept for the hand-over) and "GetDeviceSetInfo" (tag 101, copied
// into the settings). The bottom bar hands the device to the tracker command menu through the
// platform (six items) or by SMS (five items). Main thread only.
class SettingViewController : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::AlertViewDelegate,
                              public platform::TableAlertDataSource,
                              public platform::TableAlertDelegate,
                              public platform::TextFieldDelegate,
                              public RequestScreen {
 public:
  static constexpr int kSendTag = 1;
  static constexpr int kShutdownTag = 10;
  static constexpr int kDetailTag = 100;
  static constexpr int kSetInfoTag = 101;
  static constexpr double kPollInterval = 2.0;

  SettingViewController();
  std::string className() const override { return "SettingViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

  void loadData();
  void doInfo();
  void gotoBack();
  void viewRecord();
  void doSendByHttp(platform::Control* sender);
  void doSendBySMS(platform::Control* sender);

  // Sends "SendCommandByAPP" form A with tag 1 (`SendCommand:withPar:`).
  void SendCommand(const std::string& commandType, const std::string& parameter);
  // Opens the dialog of the entry at `row`.
  void showDialog(int row);
  void doSelectTime(platform::Control* sender);

  void WebServiceGetCompleted(WebService& request) override;

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  void didSelectRow(platform::TableView& table, const platform::IndexPath& path) override;

  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;
  int tableAlertNumberOfRows(platform::TableAlert& alert, int section) override;
  std::shared_ptr<platform::TableViewCell> tableAlertCellForRow(
      platform::TableAlert& alert, const platform::IndexPath& path) override;
  void tableAlertDidSelectRow(platform::TableAlert& alert,
                              const platform::IndexPath& path) override;

  void textFieldDidBeginEditing(platform::TextField& field) override;
  void textFieldDidEndEditing(platform::TextField& field) override;
  bool textFieldShouldReturn(platform::TextField& field) override;

  long long model = 0;
  std::vector<std::string> list;  // localized entry titles, one per row
  long long deviceModel = 0;
  long long deviceId = 0;
  std::optional<std::string> devicephone, devicename, devicesn;
  CommandDevice device;
  // The last pair sent by the two timing dialogs, for the life of the screen.
  std::string timing;
  std::vector<std::string> listType;  // the open picker's rows (localized)
  std::shared_ptr<platform::AlertMenu> alertView;
  int offsetY = 0;
  std::shared_ptr<platform::TextField> timingUITextField1, timingUITextField2;

  std::shared_ptr<platform::TableView> uiTableView;
  std::shared_ptr<platform::View> uiView_Bottom;
  std::shared_ptr<platform::Button> uiButton_BtnHttp;
  std::shared_ptr<platform::Button> uiButton_BtnSMS;

  const std::shared_ptr<CommandPoll>& poll() const { return poll_; }
  // The entry keys of the rows, in order.
  const std::vector<std::string>& entryKeys() const { return entryKeys_; }

 private:
  void handleSendResult(WebService& request);
  void handleDetail(const std::string& text);
  void handleSetInfo(const std::string& text);
  void showInputDialog(const CatalogueEntry& dialog, const std::string& title);
  void inputConfirmed(const CatalogueEntry& dialog, const std::vector<std::string>& texts);
  void sendConfirmed(const CatalogueEntry& dialog, const std::string& parameter);
  void presentPollOutcome(CommandPoll::Outcome outcome);

  std::vector<std::string> entryKeys_;
  std::shared_ptr<CommandPoll> poll_;
};
std::ostream& operator<<(std::ostream& out, const SettingViewController& controller);

}  // namespace tracker
