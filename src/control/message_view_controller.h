#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "control/list_paging.h"
#include "platform/foundation/json.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "store/records.h"
#include "widgets/request_screen.h"

namespace tracker {

// One alarm of a "GetWarnList" reply's "arr": "id" (sent back unchanged to delete it), "name",
// "createDate" and "warn", shown as sent.
struct ExceptionMessage {
  PackedTexts texts;  // "id", "name", "createDate", "warn"

  static ExceptionMessage read(platform::JsonView alarm) {
    return {PackedTexts(alarm, {"id", "name", "createDate", "warn"})};
  }
  std::string id() const { return std::string(texts[0]); }
  std::string name() const { return std::string(texts[1]); }
  std::string createDate() const { return std::string(texts[2]); }
  std::string warn() const { return std::string(texts[3]); }
};

// A row of an alarm list (reuse identifier "identifier_MessageCell"): the device name, the alarm
// time and the alarm kind. The screen graph's prototype supplies the labels.
class MessageViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_MessageCell";
  MessageViewCell();
  std::string className() const override { return "MessageViewCell"; }
  void declareBindings(platform::Bindings& table) override;
  // A cell with its three labels made here, for a table without the prototype.
  static std::shared_ptr<MessageViewCell> makeWithLabels();

  std::shared_ptr<platform::Label> uiLabel_Name;
  std::shared_ptr<platform::Label> uiLabel_Time;
  std::shared_ptr<platform::Label> uiLabel_Type;
};

// The account's alarm list, the Message tab: "GetWarnList" 30 a page from page 1 on every
// appearance and on the refresh button, the next page when the last row is shown, and a
// delete of one alarm after a long press and one confirmed question
// ("ClearExceptionMessageByID", removed from the list at once). Main thread only.
class MessageViewController : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::AlertViewDelegate,
                              public RequestScreen {
 public:
  static constexpr int kPageSize = 30;

  std::string className() const override { return "MessageViewController"; }
  void declareBindings(platform::Bindings& table) override;

  void viewDidLoad() override;
  // Loads the list again from page 1.
  void viewWillAppear(bool animated) override;
  void doRefresh(platform::Control* sender);
  // Sends "GetWarnList" (tag 0) for page `pageIndex` with the busy indicator.
  void loadData();
  // Asks whether to delete the pressed row; one question at a time.
  void handleLongPress(platform::GestureRecognizer* recognizer);

  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;
  void WebServiceGetCompleted(WebService& request) override;

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  void willDisplayCell(platform::TableView& table, platform::TableViewCell& cell,
                       const platform::IndexPath& path) override;

  const std::vector<ExceptionMessage>& alarms() const { return alarms_; }
  int pageIndex() const { return paging_.pageIndex(); }
  long long pageCout() const { return paging_.pageCount(); }
  platform::AlertView* alertDialog() const { return alertDialog_.get(); }
  const std::shared_ptr<platform::TableView>& uiTableView() const { return uiTableView_; }

 protected:
  // The differences between the account's and the device's list.
  virtual std::string listId() const;      // "GetWarnList" "ID"
  virtual std::string listTypeId() const;  // "GetWarnList" "TypeID"
  virtual std::string deleteId() const;    // "ClearExceptionMessageByID" "ID"
  virtual std::string logName() const { return "alarm list"; }

 private:
  void loadFirstPage();
  void deleteAlarm(int row, const std::string& alarmId);

  std::vector<ExceptionMessage> alarms_;
  ListPaging paging_{kPageSize};
  std::shared_ptr<platform::AlertView> alertDialog_;
  // The alarm the question is about: the pressed row, until the list is loaded again under the
  // question (-1 then), and its "id" as received, so a reloaded list never loses another alarm.
  int questionRow_ = -1;
  std::string questionAlarmId_;
  std::shared_ptr<platform::TableView> uiTableView_;
};
std::ostream& operator<<(std::ostream& out, const MessageViewController& controller);

// The selected device's alarm list, presented modally from the home menu, with a back button.
class DeviceMessageViewController : public MessageViewController {
 public:
  std::string className() const override { return "DeviceMessageViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  // Dismisses the screen (animated).
  void gotoBack();

 protected:
  std::string listId() const override;
  std::string listTypeId() const override { return "1"; }
  std::string deleteId() const override;
  std::string logName() const override { return "device alarm list"; }
};

}  // namespace tracker
