#include "app/app_delegate.h"

#include "app/login_view_controller.h"
#include "app/push_token_text.h"
#include "control/control_screens.h"
#include "map/map_screens.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/application_host.h"
#include "platform/services/sounds.h"
#include "platform/ui/alerts.h"
#include "platform/ui/storyboard.h"
#include "service/deployment.h"
#include "signin/home_screens.h"
#include "signin/login_by_view_controller.h"
#include "sms/sms_screens.h"
#include "store/gmt_offset.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

void registerScreens() {
  static bool done = false;
  if (done) return;
  done = true;
  ControllerRegistry::add<LoginViewController>("LoginViewController");
  registerHomeScreens();
  registerSignInScreens();
  registerMapScreens();
  registerSMSScreens();
  registerControlScreens();
}

bool AppDelegate::application(Application& app, const LaunchOptions&) {
  registerScreens();
  const DeviceFacts& facts = DeviceFacts::current();

  // The window shows the screen graph's initial screen. The graph and every graph its screens
  // open are checked now: one that does not load stops the launch with its reason kept for the
  // driver, rather than leaving a screen blank when it first opens.
  window = std::make_shared<Window>(Rect(0, 0, facts.screenWidth, facts.screenHeight));
  app.setWindow(window);
  auto graph = Storyboard::loadWithReachable("Storyboard");
  if (!graph.ok()) {
    launchError_ = graph.message();
    log(graph.message());
    return false;
  }
  auto initial = graph.value()->instantiateInitialViewController();
  if (!initial) {
    launchError_ = "the screen graph \"Storyboard\" has no initial screen that can be made";
    log(launchError_);
    return false;
  }
  window->setRootViewController(initial);
  window->makeKeyAndVisible();

  // The map kit; a refusal is logged and changes nothing else.
  _mapManager = std::make_shared<MapManager>();
  if (!_mapManager->start(Deployment::current().mapKitKey)) {
    log("manager start failed!");
  }

  // From OS 7 on the bars run under the status bar: a light status bar, and the window clips to
  // its bounds.
  if (facts.osVersion >= 7.0) {
    app.setStatusBarStyle(1);
    window->setClipsToBounds(true);
  }

  // Push registration for alert, badge and sound notifications, by the calls the OS version has.
  const int types = NotificationTypeAlert | NotificationTypeBadge | NotificationTypeSound;
  auto& host = ApplicationHost::shared();
  if (facts.osVersion >= 8.0) {
    host.registerUserNotificationSettings(types);
    host.registerForRemoteNotifications();
  } else {
    host.registerForRemoteNotificationTypes(types);
  }

  // The phone's GMT offset text under "SysTime" and "SysGMT"; written with the next
  // synchronisation.
  std::string gmt = storeGmtOffsetText(RunLoop::main().clock().wall());
  log("SysGMT " + gmt);
  return true;
}

void AppDelegate::application(Application&, const DeviceToken& token) {
  prefs::writeText(keys::kPToken, pushTokenText(token.bytes));
  if (!prefs::synchronize()) log("push token: the settings could not be written");
}

void AppDelegate::application(Application&, const PushError& error) {
  log("Failed to get token, error:" + error.description);
}

void AppDelegate::handleNotification(Application& app, const Json& payload) {
  std::string alert = payload["aps"]["alert"].string().value_or("");
  NotificationBanner::show(Deployment::current().appName, alert, "120.png", 3.0);
  app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() + 1);
  log(payload.dump());
}

void AppDelegate::application(Application& app, const RemoteNotification& notification) {
  handleNotification(app, notification.payload);
}

void AppDelegate::application(Application& app, const RemoteNotification& notification,
                              FetchCompletionHandler completionHandler) {
  playSystemSound(kSystemSoundVibrate);
  playSystemSound(1007);
  handleNotification(app, notification.payload);
  if (completionHandler) completionHandler(BackgroundFetchResult::NoData);
}

void AppDelegate::applicationDidEnterBackground(Application&) {
  log("AppDelegate.applicationDidEnterBackground");
}

void AppDelegate::applicationWillEnterForeground(Application&) {
  log("AppDelegate.applicationWillEnterForeground");
}

void AppDelegate::applicationDidBecomeActive(Application& app) {
  log("AppDelegate.applicationDidBecomeActive");
  app.setApplicationIconBadgeNumber(0);
}

std::ostream& operator<<(std::ostream& out, const AppDelegate& d) {
  out << "AppDelegate{window=" << (d.window ? "made" : "none")
      << ", mapManager=" << (d._mapManager && d._mapManager->isStarted() ? "started" : "stopped");
  if (!d.launchError().empty()) out << ", launchError=" << d.launchError();
  return out << "}";
}

}  // namespace tracker
