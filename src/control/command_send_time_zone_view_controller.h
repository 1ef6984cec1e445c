#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "control/command_poll.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "widgets/request_screen.h"

namespace tracker {

// Sets the tracker's display language and time zone with the command "LZ" ("Paramter" the
// language index, "," and the zone as typed), then waits for the tracker's answer with the
// command poll every 2 s; every outcome is a plain alert. The fields start from the settings text
// "lz" (index and zone joined by ","), else "language_cn" and 8. Main thread only.
class CommandSendTimeZoneViewController : public platform::ViewController,
                                          public platform::TableAlertDataSource,
                                          public platform::TableAlertDelegate,
                                          public RequestScreen {
 public:
  static constexpr double kPollInterval = 2.0;

  std::string className() const override { return "CommandSendTimeZoneViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  void doSelectType(platform::Control* sender);
  void doSend(platform::Control* sender);
  void gotoBack();

  int tableAlertNumberOfRows(platform::TableAlert& alert, int section) override;
  std::shared_ptr<platform::TableViewCell> tableAlertCellForRow(
      platform::TableAlert& alert, const platform::IndexPath& path) override;
  void tableAlertDidSelectRow(platform::TableAlert& alert,
                              const platform::IndexPath& path) override;
  void tableAlertDidDismiss(platform::TableAlert& alert, int buttonIndex) override;

  void WebServiceGetCompleted(WebService& request) override;
  void WebServiceGetError(WebService& request, const std::string& error) override;

  const std::vector<std::string>& listType() const { return listType_; }
  long long setType() const { return setType_; }
  const CommandPoll* poll() const { return poll_.get(); }

 private:
  // The language field shows the list's text at `setType`; nothing for an index not in it.
  void showSetType();

  std::vector<std::string> listType_;
  long long setType_ = 1;
  std::shared_ptr<CommandPoll> poll_;

  std::shared_ptr<platform::TextField> uiTextField_Type_;
  std::shared_ptr<platform::TextField> uiTextField_TimeZone_;
  std::shared_ptr<platform::Button> uiButton_Send_;
};
std::ostream& operator<<(std::ostream& out, const CommandSendTimeZoneViewController& controller);

}  // namespace tracker
