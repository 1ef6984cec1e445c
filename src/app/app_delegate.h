#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/maps/map_manager.h"
#include "platform/services/application_delegate.h"
#include "platform/ui/window.h"

namespace tracker {

// The application's delegate: brings up the window and the screen graph "Storyboard", starts
// the map kit, sets the status bar, registers for push notifications and stores the GMT offset
// text at launch; keeps the push token under "pToken"; shows remote notifications in the banner
// and counts them on the badge; logs the life cycle. Main thread only.
class AppDelegate : public platform::ApplicationDelegate {
 public:
  using platform::ApplicationDelegate::application;

  // The one application window, made at launch.
  std::shared_ptr<platform::Window> window;
  // The map kit's manager, started at launch and kept for the life of the process.
  std::shared_ptr<platform::MapManager> _mapManager;

  // The launch sequence. False only when the screen graph, or a graph its screens open, cannot
  // be loaded (launchError() says why); a refused map kit key is logged and start-up goes on.
  bool application(platform::Application& app, const platform::LaunchOptions& options) override;
  // Stores the token text under "pToken" and synchronises the settings store.
  void application(platform::Application& app, const platform::DeviceToken& token) override;
  // Logs "Failed to get token, error:..." and stores nothing.
  void application(platform::Application& app, const platform::PushError& error) override;
  // A remote notification: banner, badge + 1, the payload logged.
  void application(platform::Application& app,
                   const platform::RemoteNotification& notification) override;
  // The same, after vibration and system sound 1007; completes with NoData.
  void application(platform::Application& app, const platform::RemoteNotification& notification,
                   platform::FetchCompletionHandler completionHandler) override;
  bool hasFetchCompletionEntry() const override { return true; }

  void applicationWillResignActive(platform::Application& app) override {}
  void applicationDidEnterBackground(platform::Application& app) override;
  void applicationWillEnterForeground(platform::Application& app) override;
  void applicationDidBecomeActive(platform::Application& app) override;
  void applicationWillTerminate(platform::Application& app) override {}

  const std::string& launchError() const { return launchError_; }

 private:
  void handleNotification(platform::Application& app, const platform::Json& payload);
  std::string launchError_;
};
std::ostream& operator<<(std::ostream& out, const AppDelegate& delegate);

// Registers the controller classes the screen graph names (idempotent).
void registerScreens();

}  // namespace tracker
