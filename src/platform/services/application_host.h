#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/services/application_delegate.h"

namespace platform {

enum class ApplicationState { NotRunning, Active, Inactive, Background };
std::ostream& operator<<(std::ostream& out, ApplicationState state);

// Bits of the notification types an application registers for.
enum NotificationType : int {
  NotificationTypeBadge = 1,
  NotificationTypeSound = 2,
  NotificationTypeAlert = 4,
};

// The platform's side of the application: runs the delegate through launch and the life cycle,
// takes push registrations and hands out the installation's token, and delivers remote
// notifications. One per process (shared()); reset() starts afresh (tests, the harness).
// Main thread only; token deliveries go through RunLoop::main() (never synchronously).
class ApplicationHost {
 public:
  static ApplicationHost& shared();
  static void reset();

  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);
  ApplicationDelegate* delegate() const { return delegate_.get(); }
  ApplicationState state() const { return state_; }

  // Launch: the delegate's launch entry, then (when it succeeds) becoming active. False when
  // there is no delegate, the application already runs, or the delegate reported failure.
  bool launch(const LaunchOptions& options = {});
  // Life cycle. False (nothing called) when the application is not in a state to move so.
  bool enterBackground();
  bool enterForeground();
  void terminate();

  // Push registration, as the application offers it. From OS 8 on: the settings call, then
  // registerForRemoteNotifications. Before OS 8: registerForRemoteNotificationTypes. A call
  // that the OS version does not have is logged and does nothing.
  void registerUserNotificationSettings(int types);
  void registerForRemoteNotifications();
  void registerForRemoteNotificationTypes(int types);
  // The registration calls accepted so far, as "settings:7", "remote", "types:7".
  const std::vector<std::string>& registrationCalls() const { return calls_; }
  int registeredTypes() const { return types_; }
  // Makes registration fail with this text instead of handing out a token (tests); empty
  // restores the token.
  void failRegistrationWith(std::string error) { forcedError_ = std::move(error); }

  // Delivers a remote notification the way the platform does, whatever the application's state
  // (active, inactive or in the background): the completion entry from OS 7 on when the delegate
  // has it, else the plain entry. Returns the entry used.
  enum class Entry { Plain, WithCompletion };
  Entry deliverRemoteNotification(const Json& payload);
  // What the last completion handler reported, if it was called.
  const std::vector<BackgroundFetchResult>& fetchResults() const { return fetchResults_; }

 private:
  void handOutToken();
  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::NotRunning;
  std::vector<std::string> calls_;
  int types_ = 0;
  std::string forcedError_;
  std::vector<BackgroundFetchResult> fetchResults_;
};
std::ostream& operator<<(std::ostream& out, ApplicationHost::Entry entry);

}  // namespace platform
