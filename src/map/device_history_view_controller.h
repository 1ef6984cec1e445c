#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "store/config.h"
#include "widgets/request_screen.h"

namespace tracker {

// The history query: today so far, all of yesterday or a custom span of at most 23:59, with or
// without the points found by cell towers; "GetDevicesHistory" for the selected device, then the
// playback of the map back-end the settings name. Main thread only.
class DeviceHistoryViewController : public platform::ViewController,
                                    public RequestScreen,
                                    public platform::AlertViewDelegate {
 public:
  static constexpr const char* kDateFormat = "yyyy/MM/dd HH:mm";

  std::string className() const override { return "DeviceHistoryViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

  void doSelect(platform::Control* sender);
  void doSelectStart(platform::Control* sender);
  void doSelectEnd(platform::Control* sender);
  void doShowLBS(platform::Control* sender);
  void doSearch(platform::Control* sender);
  void gotoBack();

  void WebServiceGetCompleted(WebService& request) override;
  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;

  const std::vector<HistoryPoint>& listHistory() const { return *listHistory_; }

 private:
  // A system alert with no title, `message` and one cancel button titled `button`.
  void alertMsg(const std::string& message, const std::string& button);
  void openPicker(int tag, const std::shared_ptr<platform::Button>& target);
  void setTimesLocked(bool locked);

  std::shared_ptr<const std::vector<HistoryPoint>> listHistory_ =
      std::make_shared<const std::vector<HistoryPoint>>();
  std::shared_ptr<platform::AlertView> picker_;

  std::shared_ptr<platform::Button> uiButton_Today;
  std::shared_ptr<platform::Button> uiButton_Yestoday;
  std::shared_ptr<platform::Button> uiButton_Customer;
  std::shared_ptr<platform::Label> uiLabel_Today;
  std::shared_ptr<platform::Label> uiLabel_Yestoday;
  std::shared_ptr<platform::Label> uiLabel_Customer;
  std::shared_ptr<platform::Button> uiButton_Start;
  std::shared_ptr<platform::Button> uiButton_End;
  std::shared_ptr<platform::Button> uiButton_Start_Select;
  std::shared_ptr<platform::Button> uiButton_End_Select;
  std::shared_ptr<platform::Button> uiButton_ShowLbs;
  std::shared_ptr<platform::Label> uiLabel_showlbs;
  std::shared_ptr<platform::Button> uiButton_Search;
};

}  // namespace tracker
