#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/replies.h"
#include "service/web_service.h"
#include "widgets/request_screen.h"

namespace tracker {

// The alarm switches of the signed-in account (or of the one device after a plate/IMEI sign-in),
// presented modally in its own navigation stack from the home menu: eight alarm kinds in section
// 0 and the phone's three alert switches in section 1, shown as the settings store holds them.
// Save sends all eleven with "SetWarn" (tag 100) and stores them only on a reply of 0 from the
// platform. The sound and vibration switches follow the alert switch. Main thread only.
class AlarmSettingTableViewController : public platform::TableViewController, public RequestScreen {
 public:
  // One switch row: its outlets, the caption's text key and the `WarnString` field it shows.
  struct SwitchRow {
    const char* switchOutlet;
    const char* labelOutlet;
    const char* labelKey;
    WarnString::Field field;
  };
  // The eight alarm rows (section 0) and then the three alert rows (section 1), in row order.
  static const std::array<SwitchRow, 11>& switchRows();
  static constexpr int kAlarmRows = 8;

  std::string className() const override { return "AlarmSettingTableViewController"; }
  void declareBindings(platform::Bindings& table) override;

  // Chrome, the back and save buttons, the captions, and the switches from the settings store.
  void viewDidLoad() override;
  // Sends "SetWarn" with the switches as they are now, with the busy indicator.
  void doSave();
  // Dismisses the screen (animated).
  void gotoBack();
  // The alert switch changed: off turns sound and vibration off and disables them; on enables
  // them as they are.
  void doValueChanged(platform::Control* sender);

  void WebServiceGetCompleted(WebService& request) override;

  std::shared_ptr<platform::View> viewForHeader(platform::TableView& table, int section) override;
  std::optional<double> heightForHeader(platform::TableView& table, int section) override;

  // The `WarnString` the switches make now (a missing switch counts as off).
  WarnString shownWarnString() const;
  platform::Switch* switchFor(WarnString::Field field) const;

 private:
  void applyAlertDependency();

  std::array<std::shared_ptr<platform::Switch>, 11> switches_;
  std::array<std::shared_ptr<platform::Label>, 11> labels_;
};
std::ostream& operator<<(std::ostream& out, const AlarmSettingTableViewController& controller);

}  // namespace tracker
