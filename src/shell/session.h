#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/status.h"
#include "platform/maps/location_feed.h"
#include "service/deployment.h"

namespace platform {
class Window;
class ViewController;
}  // namespace platform

namespace tracker {
class AppDelegate;
}

namespace tracker::shell {

struct Options;

// How one session of the client is set up: the phone, its data folder and the deployment.
struct SessionSetup {
  std::filesystem::path dataDir{};
  // The deployment values; read from `configFile` when empty.
  std::optional<Deployment> deployment{};
  std::filesystem::path configFile{};
  std::string language = "en";
  std::string timeZone = "UTC";
  double osVersion = 9.0;
  bool canSendText = true;
  std::optional<platform::Coordinate> location{};
  // Time moves only with `wait` (a manual clock); `clock` is used when given.
  bool virtualTime = false;
  std::shared_ptr<platform::ManualClock> clock{};
  // Secrets in memory instead of the encrypted file (tests).
  bool memoryCredentials = false;
  // The credential key in its file in the data folder even where the session offers a Secret
  // Service (tests).
  bool credentialKeyInFolder = false;
};

// The set-up the options of `tracker` ask for.
SessionSetup sessionSetupFrom(const Options& options);

// Makes the data folder (private to the user) when it does not exist; a failure when it cannot
// be made or is not a folder.
platform::Status prepareDataFolder(const std::filesystem::path& dir);

// One run of the client in this process. It owns the process-wide objects a run uses (device
// facts, settings and credential stores, deployment, application, clock) and resets them, so
// nothing of one session reaches the next. One session at a time; main thread only.
class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Prepares the data folder, the stores, the deployment and the clock, then launches the
  // client. A failure says what stopped it (a deployment key, the screen graph, the folder).
  platform::Status start(const SessionSetup& setup);
  // The application terminates and the settings store is written. Safe to call twice.
  void stop();
  bool isRunning() const { return running_; }

  platform::Window* window() const;
  // The screen on top of the window (presented screens included); nullptr when none.
  platform::ViewController* topScreen() const;
  platform::ManualClock* manualClock() const { return manual_.get(); }
  const SessionSetup& setup() const { return setup_; }

  // Runs what is due now after an act, before the screen is read again.
  void settleAfterAct();

 private:
  SessionSetup setup_;
  bool running_ = false;
  std::shared_ptr<platform::ManualClock> manual_;
  std::shared_ptr<platform::Clock> previousClock_;
  std::shared_ptr<AppDelegate> delegate_;
};

}  // namespace tracker::shell
