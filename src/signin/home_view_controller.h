#pragma once

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/maps/location_manager.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "widgets/request_screen.h"

namespace platform {
class Timer;
}

namespace tracker {

// One entry of the home menu: its key ("Tracking" ... "Logout"), button and caption label.
struct HomeItem {
  std::string name;
  std::shared_ptr<platform::Button> button;
  std::shared_ptr<platform::Label> label;
};
std::ostream& operator<<(std::ostream& out, const HomeItem& item);

// The home menu, the first tab of the main tab bar: a paged grid of up to eleven image buttons,
// a title with the selected device's name and status (refreshed with "GetDeviceStatus" at once
// and every 15 s while the screen is shown), a button with the device's latest alarm, and
// sign-out. It asks for location permission on each appearance (OS 8 and later) and copies the
// selected device's model into "model". Main thread only.
class HomeViewController : public platform::ViewController,
                           public RequestScreen,
                           public platform::ScrollViewDelegate,
                           public platform::AlertViewDelegate {
 public:
  // The eleven items in layout order: key, button outlet, picture, label outlet, text key.
  struct MenuItem {
    const char* key;
    const char* buttonOutlet;
    const char* image;
    const char* labelOutlet;
    const char* labelKey;
  };
  static const std::array<MenuItem, 11>& menuItems();

  HomeViewController();
  ~HomeViewController() override;
  std::string className() const override { return "HomeViewController"; }
  void declareBindings(platform::Bindings& table) override;

  // Builds the menu: chrome, pictures and texts, the removal rules and the paged layout.
  void viewDidLoad() override;
  // Location permission, the title after a device change, the status request and its timer,
  // and "model" from the device list (after a sign-in by user name).
  void viewDidAppear(bool animated) override;
  // Stops and drops the status timer.
  void viewDidDisappear(bool animated) override;

  void addAllItem(const std::string& name, std::shared_ptr<platform::Label> label,
                  std::shared_ptr<platform::Button> button);
  // Sends one "GetDeviceStatus" (tag 0), without the busy indicator.
  void loadData();

  void WebServiceGetCompleted(WebService& request) override;

  // The Tracking button: live tracking on the system map when "mapType" is 1, else the map kit.
  void doTracking(platform::Control* sender);
  // The Logout button: asks "sure_to_logout" with "confirm" (0) and "cancel" (1).
  void doLogout(platform::Control* sender);
  void alertViewClickedButton(platform::AlertView& alert, int buttonIndex) override;
  // Sends "Exit" (tag 100, not awaited), clears the remembered credentials, sets "LoginOut2" and
  // dismisses the main tab bar.
  void doLoginOut();

  // What the screen holds, for its readers and tests.
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::vector<HomeItem>& viewItem() const { return viewItem_; }
  const std::map<std::string, HomeItem>& allItem() const { return allItem_; }
  long long selectedDevice() const { return selectedDevice_; }
  const std::shared_ptr<platform::Timer>& timer() const { return timer_; }
  platform::LocationManager* locationManager() const { return locationManager_.get(); }
  const std::shared_ptr<platform::ScrollView>& uiScrollView() const { return uiScrollView_; }
  const std::shared_ptr<platform::Button>& uiButton_Alarm() const { return uiButton_Alarm_; }

 private:
  void applyStatus(const platform::Json& reply);
  void stopTimer();

  std::unique_ptr<platform::LocationManager> locationManager_;
  std::shared_ptr<platform::Label> titleLabel_;
  long long selectedDevice_ = 0;
  std::shared_ptr<platform::Timer> timer_;
  std::map<std::string, HomeItem> allItem_;
  std::vector<HomeItem> viewItem_;
  double contentHeight_ = 0;

  std::shared_ptr<platform::ScrollView> uiScrollView_;
  std::array<std::shared_ptr<platform::Button>, 11> buttons_;
  std::array<std::shared_ptr<platform::Label>, 11> labels_;
  std::shared_ptr<platform::Button> uiButton_Alarm_;
  std::shared_ptr<platform::Button> uiButton_OBD_;  // opens the OBD screens by its transition
};
std::ostream& operator<<(std::ostream& out, const HomeViewController& controller);

}  // namespace tracker
