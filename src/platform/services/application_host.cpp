/*
 * Keeps one process-wide host that drives an application delegate through launch, background,
 * foreground and termination. Each move checks the current state first, then sets each new state
 * before the delegate callback that goes with it. Push registrations are checked against the OS
 * version, recorded, and answered later on the main run loop with the installation token or an
 * error. A generation counter, raised by reset(), lets deferred work tell that its host has been
 * replaced.
 */
#include "platform/services/application_host.h"

#include <sstream>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/push_token.h"
#include "platform/ui/window.h"

namespace platform {

namespace {
std::unique_ptr<ApplicationHost>& instance() {
  static std::unique_ptr<ApplicationHost> host = std::make_unique<ApplicationHost>();
  return host;
}
// Deferred deliveries carry the generation they were made in; a reset drops them.
unsigned long long& generation() {
  static unsigned long long g = 0;
  return g;
}
// Writes two lowercase hex digits per byte, high nibble first: byte 0xA5 gives "a5".
std::string hexOf(const std::vector<unsigned char>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (unsigned char b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const DeviceToken& token) {
  return out << "DeviceToken{" << token.bytes.size() << " bytes: " << hexOf(token.bytes) << "}";
}
std::ostream& operator<<(std::ostream& out, const PushError& error) {
  return out << "PushError{" << error.description << "}";
}
std::ostream& operator<<(std::ostream& out, const RemoteNotification& n) {
  return out << "RemoteNotification" << n.payload.dump();
}
std::ostream& operator<<(std::ostream& out, BackgroundFetchResult r) {
  switch (r) {
    case BackgroundFetchResult::NewData:
      return out << "NewData";
    case BackgroundFetchResult::NoData:
      return out << "NoData";
    case BackgroundFetchResult::Failed:
      return out << "Failed";
  }
  // Reached only for a value outside the listed enumerators.
  return out << "?";
}
std::ostream& operator<<(std::ostream& out, ApplicationState s) {
  switch (s) {
    case ApplicationState::NotRunning:
      return out << "not running";
    case ApplicationState::Active:
      return out << "active";
    case ApplicationState::Inactive:
      return out << "inactive";
    case ApplicationState::Background:
      return out << "background";
  }
  return out << "?";
}
std::ostream& operator<<(std::ostream& out, ApplicationHost::Entry e) {
  return out << (e == ApplicationHost::Entry::Plain ? "plain" : "with completion");
}

ApplicationHost& ApplicationHost::shared() {
  return *instance();
}

void ApplicationHost::reset() {
  // The generation is raised before the old host is replaced, so token deliveries and completion
  // handlers made earlier see a different generation and do nothing.
  ++generation();
  instance() = std::make_unique<ApplicationHost>();
}

void ApplicationHost::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
  delegate_ = std::move(delegate);
}

bool ApplicationHost::launch(const LaunchOptions& options) {
  if (!delegate_ || state_ != ApplicationState::NotRunning) return false;
  // The launch entry runs while the state is Inactive. A false answer puts the state back to
  // NotRunning, so launch can be tried again.
  state_ = ApplicationState::Inactive;
  // The local copy keeps the delegate alive even if the launch entry calls setDelegate.
  auto keep = delegate_;
  if (!keep->application(Application::shared(), options)) {
    state_ = ApplicationState::NotRunning;
    return false;
  }
  state_ = ApplicationState::Active;
  keep->applicationDidBecomeActive(Application::shared());
  return true;
}

bool ApplicationHost::enterBackground() {
  if (!delegate_ || state_ != ApplicationState::Active) return false;
  auto keep = delegate_;
  // Each state is set before its callback, so the delegate sees Inactive in willResignActive and
  // Background in didEnterBackground.
  state_ = ApplicationState::Inactive;
  keep->applicationWillResignActive(Application::shared());
  state_ = ApplicationState::Background;
  keep->applicationDidEnterBackground(Application::shared());
  return true;
}

bool ApplicationHost::enterForeground() {
  if (!delegate_ || state_ != ApplicationState::Background) return false;
  auto keep = delegate_;
  state_ = ApplicationState::Inactive;
  keep->applicationWillEnterForeground(Application::shared());
  state_ = ApplicationState::Active;
  keep->applicationDidBecomeActive(Application::shared());
  return true;
}

void ApplicationHost::terminate() {
  if (!delegate_ || state_ == ApplicationState::NotRunning) return;
  auto keep = delegate_;
  // willTerminate still sees the old state; NotRunning is set only after it returns.
  keep->applicationWillTerminate(Application::shared());
  state_ = ApplicationState::NotRunning;
}

void ApplicationHost::registerUserNotificationSettings(int types) {
  if (DeviceFacts::current().osVersion < 8.0) {
    log("push: user notification settings need OS 8; call ignored");
    return;
  }
  // The settings call records the types but hands out no token; from OS 8 on, only
  // registerForRemoteNotifications does that.
  types_ = types;
  calls_.push_back("settings:" + std::to_string(types));
  log("push: registered user notification settings, types " + std::to_string(types));
}

void ApplicationHost::registerForRemoteNotifications() {
  if (DeviceFacts::current().osVersion < 8.0) {
    log("push: registerForRemoteNotifications needs OS 8; call ignored");
    return;
  }
  calls_.push_back("remote");
  log("push: registering for remote notifications");
  handOutToken();
}

void ApplicationHost::registerForRemoteNotificationTypes(int types) {
  if (DeviceFacts::current().osVersion >= 8.0) {
    log("push: registerForRemoteNotificationTypes is not supported from OS 8; call ignored");
    return;
  }
  types_ = types;
  // With all three bits set (badge 1, sound 2, alert 4), this records "types:7".
  calls_.push_back("types:" + std::to_string(types));
  log("push: registering for remote notification types " + std::to_string(types));
  handOutToken();
}

void ApplicationHost::handOutToken() {
  // Every accepted registration schedules its own delivery, so two calls give two deliveries. Each
  // delivery reads or makes the token when it runs.
  auto made = generation();
  RunLoop::main().defer([made] {
    if (made != generation()) return;
    // The host is looked up afresh; with the generation unchanged it is the same host. Its
    // delegate and forced error are read at delivery time, not at registration.
    auto& host = shared();
    auto keep = host.delegate_;
    if (!keep) return;
    // A forced error takes precedence over the token file.
    if (!host.forcedError_.empty()) {
      keep->application(Application::shared(), PushError{host.forcedError_});
      return;
    }
    auto token = installationPushToken(DeviceFacts::current().dataDir);
    if (token.ok()) {
      keep->application(Application::shared(), DeviceToken{std::move(token).value()});
    } else {
      keep->application(Application::shared(), PushError{token.message()});
    }
  });
}

ApplicationHost::Entry ApplicationHost::deliverRemoteNotification(const Json& payload) {
  auto keep = delegate_;
  // With no delegate, nothing is called and Plain is reported.
  if (!keep) return Entry::Plain;
  RemoteNotification notification{payload};
  // Both conditions must hold: a delegate with the completion entry on OS 6 still gets the plain
  // entry.
  if (keep->hasFetchCompletionEntry() && DeviceFacts::current().osVersion >= 7.0) {
    auto made = generation();
    keep->application(Application::shared(), notification, [made](BackgroundFetchResult r) {
      // Each call of the handler appends its result; calls made after a reset are dropped.
      if (made == generation()) shared().fetchResults_.push_back(r);
    });
    return Entry::WithCompletion;
  }
  keep->application(Application::shared(), notification);
  return Entry::Plain;
}

}  // namespace platform
