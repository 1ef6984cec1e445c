#pragma once

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/replies.h"
#include "service/web_service.h"
#include "store/config.h"
#include "widgets/request_screen.h"

namespace tracker {

// One trip of the "GetTrip" reply's "arr": its start and end as the row shows them and the replay
// request sends them back.
struct TripEntry {
  PackedTexts texts;  // "startTime", "endTime"

  static TripEntry read(platform::JsonView trip) {
    return {PackedTexts(trip, {"startTime", "endTime"})};
  }
  std::string_view startTime() const { return texts[0]; }
  std::string_view endTime() const { return texts[1]; }
};

// A row of the trip list (reuse identifier "identifier_OBDCell"): the trip's start and end. The
// screen graph's prototype supplies the two labels; the cell has no behaviour.
class DeviceOBDTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "identifier_OBDCell";
  DeviceOBDTableViewCell();
  std::string className() const override { return "DeviceOBDTableViewCell"; }
  void declareBindings(platform::Bindings& table) override;

  // A cell with its two labels made here, for a table without the prototype.
  static std::shared_ptr<DeviceOBDTableViewCell> makeWithLabels();

  std::shared_ptr<platform::Label> uiLabel_Start;
  std::shared_ptr<platform::Label> uiLabel_End;
};
std::ostream& operator<<(std::ostream& out, const DeviceOBDTableViewCell& cell);

// The OBD screen of the selected device, presented modally in its own navigation stack: today's
// summary ("GetCarTodayOBD", tag 0) with a driving score counting up in steps of 10 every
// 0.075 s, the trips of a chosen day ("GetTrip", tag 100), and a tapped trip replayed in the
// history playback of the current map back-end ("GetDevicesHistory", tag 10, points handed over
// through `Config`). Its four category transitions store the reading category under "viewType"
// for the readings screen (general 0, fuel 1, mileage 2, driving 3). Main thread only.
class DeviceOBDViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::AlertViewDelegate,
                                public RequestScreen {
 public:
  static constexpr int kSummaryTag = 0;
  static constexpr int kReplayTag = 10;
  static constexpr int kTripTag = 100;
  static constexpr int kDateAlertTag = 1;
  static constexpr double kScoreStepSeconds = 0.075;

  // One line of the summary block: caption outlet and text key, value outlet, reply key.
  struct SummaryRow {
    const char* captionOutlet;
    const char* captionKey;
    const char* valueOutlet;
    const char* replyKey;
  };
  static const std::array<SummaryRow, 5>& summaryRows();

  DeviceOBDViewController() = default;
  ~DeviceOBDViewController() override;

  std::string className() const override { return "DeviceOBDViewController"; }
  void declareBindings(platform::Bindings& table) override;

  // Today as the chosen day, the chrome and captions, then the summary and the day's trips.
  void viewDidLoad() override;
  // Stops the score count-up; nothing restarts it on return.
  void viewDidDisappear(bool animated) override;

  // Sends "GetCarTodayOBD" for the selected device with the busy indicator.
  void loadData();
  void doOneKey(platform::Control* sender);
  // Sends "GetTrip" for `strDay` at the present time of day with the busy indicator.
  void loadTravel();
  // One step of the score count-up.
  void refreshScore();
  // Shows the day picker, starting at the day the date button shows.
  void doSelectDate(platform::Control* sender);
  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;
  // Dismisses the screen (animated).
  void gotoBack();
  // An alert without title or delegate: `message` and one button `button`.
  void alertMsg(const std::string& message, const std::string& button);

  void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

  void WebServiceGetCompleted(WebService& request) override;

  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table,
                                                      const platform::IndexPath& path) override;
  // Replays the tapped trip; the "no_result" row does nothing.
  void didSelectRow(platform::TableView& table, const platform::IndexPath& path) override;

  const std::string& strDay() const { return strDay_; }
  const std::optional<std::vector<TripEntry>>& list() const { return list_; }
  const std::vector<HistoryPoint>& listHistory() const { return *listHistory_; }
  long long score() const { return score_; }
  long long indexScore() const { return indexScore_; }
  bool countingUp() const { return scoreTimer_ != nullptr; }
  platform::Label* uiLabel_Score() const { return uiLabel_Score_.get(); }
  platform::Label* uiLable_CurrentFault() const { return uiLable_CurrentFault_.get(); }
  platform::Button* uiButton_Date() const { return uiButton_Date_.get(); }
  platform::TableView* uiTableView() const { return uiTableView_.get(); }
  const std::array<std::shared_ptr<platform::Label>, 5>& values() const { return values_; }

 private:
  void stopScoreTimer();
  void showSummary(const platform::Json& reply);
  void showTrips(const platform::Json& reply, bool ok);
  void showReplay(JsonReply reply);

  std::string strDay_;
  std::optional<std::vector<TripEntry>> list_;
  std::shared_ptr<const std::vector<HistoryPoint>> listHistory_ =
      std::make_shared<const std::vector<HistoryPoint>>();
  long long score_ = 0;
  long long indexScore_ = 0;
  std::shared_ptr<platform::Timer> scoreTimer_;

  std::shared_ptr<platform::Label> uiLabel_Score_;
  std::array<std::shared_ptr<platform::Label>, 5> captions_;
  std::array<std::shared_ptr<platform::Label>, 5> values_;
  std::shared_ptr<platform::Label> uiLable_CurrentFault_;
  std::shared_ptr<platform::Button> uiButton_Date_;
  std::shared_ptr<platform::Button> uiButton_OneKey_;
  std::shared_ptr<platform::Button> uiButton_General_;
  std::shared_ptr<platform::Button> uiButton_Oil_;
  std::shared_ptr<platform::Button> uiButton_Mileage_;
  std::shared_ptr<platform::Button> uiButton_Driving_;
  std::shared_ptr<platform::Label> uiLabel_Start_;
  std::shared_ptr<platform::Label> uiLabel_End_;
  std::shared_ptr<platform::TableView> uiTableView_;
};
std::ostream& operator<<(std::ostream& out, const DeviceOBDViewController& controller);

}  // namespace tracker
