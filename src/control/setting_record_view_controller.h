#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "control/command_poll.h"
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

// One element of the "GetCommandList" reply's "commandArr", as its row shows it.
struct CommandRecord {
  enum class State : unsigned char { Waiting, Sending, Answered };
  PackedTexts texts;  // "commandName", "sendDate", "responseDate", "responseText"
  // "isResponse" 1 answered, else "isSend" 1 sending, else waiting to be sent.
  State state = State::Waiting;

  static CommandRecord read(platform::JsonView record);
  std::string_view commandName() const { return texts[0]; }
  std::string_view sendDate() const { return texts[1]; }
  std::string_view responseDate() const { return texts[2]; }
  std::string_view responseText() const { return texts[3]; }
};

// A row of the command history (reuse identifier "identifier_CommandCell").
class SettingRecordTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_CommandCell";
  SettingRecordTableViewCell();
  std::string className() const override { return "SettingRecordTableViewCell"; }
  void declareBindings(platform::Bindings& table) override;
  static std::shared_ptr<SettingRecordTableViewCell> makeWithLabels();

  // Fills the five labels from `record`; a value that is absent, null or not a text or number
  // shows as empty.
  void show(const CommandRecord& record);

  std::shared_ptr<platform::Label> uiLabel_Name;
  std::shared_ptr<platform::Label> uiLabel_sendTIme;
  std::shared_ptr<platform::Label> uiLabel_responseTime;
  std::shared_ptr<platform::Label> uiLabel_Status;
  std::shared_ptr<platform::Label> uiLabel_Response;
};

// The command history of the selected device, 30 records a page, the next page asked for when
// the last row is about to show; above it the four quick commands (oil off, oil on, arm,
// disarm), each enabled by its field of the capability flags, confirmed, sent with
// "SendCommandByAPP" and followed by the command poll every 5 s; an answer reloads the list.
// Every appearance and the refresh button start again from page 1. Main thread only.
class SettingRecordViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::AlertViewDelegate,
                                    public RequestScreen {
 public:
  static constexpr int kPageSize = 30;
  static constexpr double kPollInterval = 5.0;

  std::string className() const override { return "SettingRecordViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void doRefresh(platform::Control* sender);
  // "GetCommandList" for page `pageIndex`, with the busy indicator.
  void loadData();
  void doOilOn(platform::Control* sender);
  void doOilOff(platform::Control* sender);
  void doARM(platform::Control* sender);
  void doDisARM(platform::Control* sender);
  void gotoBack();

  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;
  void WebServiceGetCompleted(WebService& request) override;
  void WebServiceGetError(WebService& request, const std::string& error) override;

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  void willDisplayCell(platform::TableView& table, platform::TableViewCell& cell,
                       const platform::IndexPath& path) override;
  bool shouldSelectRow(platform::TableView& table, const platform::IndexPath& path) override {
    return false;
  }

  const std::vector<CommandRecord>& list() const { return list_; }
  int pageIndex() const { return paging_.pageIndex(); }
  long long pageCout() const { return paging_.pageCount(); }
  const CommandPoll* poll() const { return poll_.get(); }
  platform::Button* uiButton_OilOn() const { return uiButton_OilOn_.get(); }
  platform::Button* uiButton_OilOff() const { return uiButton_OilOff_.get(); }
  platform::Button* uiButton_ARM() const { return uiButton_ARM_.get(); }
  platform::Button* uiButton_DisARM() const { return uiButton_DisARM_.get(); }

 private:
  void loadFromFirstPage();
  void confirm(int tag);
  void sendCommand(const std::string& commandType);
  void pageArrived(std::string_view text);
  void pollEnded(CommandPoll::Outcome outcome);

  std::vector<CommandRecord> list_;
  ListPaging paging_{kPageSize};
  std::shared_ptr<CommandPoll> poll_;

  std::shared_ptr<platform::TableView> uiTableView_;
  std::shared_ptr<platform::Button> uiButton_OilOn_;
  std::shared_ptr<platform::Button> uiButton_OilOff_;
  std::shared_ptr<platform::Button> uiButton_ARM_;
  std::shared_ptr<platform::Button> uiButton_DisARM_;
  std::shared_ptr<platform::Label> uiLabel_OilOn_;
  std::shared_ptr<platform::Label> uiLabel_OilOff_;
  std::shared_ptr<platform::Label> uiLabel_ARM_;
  std::shared_ptr<platform::Label> uiLabel_DisARM_;
};
std::ostream& operator<<(std::ostream& out, const SettingRecordViewController& controller);

}  // namespace tracker
