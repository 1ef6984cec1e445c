#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

namespace platform {

class Application;

// What the platform hands the delegate at launch (nothing the client reads yet).
struct LaunchOptions {
  Json values;
};

// The push token as the platform hands it over: its raw bytes.
struct DeviceToken {
  std::vector<unsigned char> bytes;
};
std::ostream& operator<<(std::ostream& out, const DeviceToken& token);

// Why push registration failed.
struct PushError {
  std::string description;
};
std::ostream& operator<<(std::ostream& out, const PushError& error);

// A remote notification's payload (a dictionary).
struct RemoteNotification {
  Json payload;
};
std::ostream& operator<<(std::ostream& out, const RemoteNotification& notification);

// What a background fetch brought; the client answers NoData (1).
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };
std::ostream& operator<<(std::ostream& out, BackgroundFetchResult result);
using FetchCompletionHandler = std::function<void(BackgroundFetchResult)>;

// The application's delegate: launch, push registration and delivery, and the life cycle. The
// platform's entries share one name per selector family, told apart by their arguments. All
// calls come on the main thread, one at a time.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  // Launch; false when the application could not start.
  virtual bool application(Application& app, const LaunchOptions& options) = 0;
  // A registration produced a token.
  virtual void application(Application& app, const DeviceToken& token) {}
  // A registration failed.
  virtual void application(Application& app, const PushError& error) {}
  // A remote notification, through the plain entry.
  virtual void application(Application& app, const RemoteNotification& notification) {}
  // A remote notification, through the entry with a completion handler. The platform uses it
  // from OS 7 on when the delegate has it (see hasFetchCompletionEntry).
  virtual void application(Application& app, const RemoteNotification& notification,
                           FetchCompletionHandler completionHandler) {}
  virtual bool hasFetchCompletionEntry() const { return false; }

  virtual void applicationWillResignActive(Application& app) {}
  virtual void applicationDidEnterBackground(Application& app) {}
  virtual void applicationWillEnterForeground(Application& app) {}
  virtual void applicationDidBecomeActive(Application& app) {}
  virtual void applicationWillTerminate(Application& app) {}
};

}  // namespace platform
