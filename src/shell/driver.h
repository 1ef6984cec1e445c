#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/status.h"
#include "platform/maps/location_feed.h"
#include "platform/ui/object.h"
#include "service/deployment.h"
#include "shell/command_line.h"

namespace platform {
class View;
class Window;
class ViewController;
}  // namespace platform

namespace tracker {
class AppDelegate;
}

namespace tracker::shell {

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
};

// The terminal driver: sets the process up as the phone of a session, launches the client and
// runs the command language on it. The screen dump and every act go through the platform's
// read-only walk and user actions. One driver at a time per process; main thread only.
class Driver {
 public:
  explicit Driver(std::ostream& out);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Prepares the data folder, the stores, the deployment and the clock, then launches the
  // client. A failure says what stopped it (a deployment key, the screen graph, the folder).
  platform::Status start(const SessionSetup& setup);
  // The application terminates and the settings store is written. Safe to call twice.
  void stop();
  bool isRunning() const { return running_; }

  struct Outcome {
    bool ok = true;
    std::string message;  // why the command failed
    bool quit = false;
    bool acted = false;  // the command acted on the client (interactive mode shows the screen)
  };
  Outcome execute(const CommandLine& command);
  // Parses and runs one line; a blank or comment line does nothing.
  Outcome executeLine(const std::string& line, int number = 1);

  // The screen dump. With `numberTargets` the numbers it prints become the TARGETs of later
  // commands.
  std::string dump(bool numberTargets = true);

  // Runs a script to its end or its first failure ("NAME:LINE: message" on `err`); the exit
  // status: 0 when every command ran and every expect held, else 1.
  int runScript(std::istream& in, const std::string& name, std::ostream& err);
  // Reads commands from standard input while the run loop keeps running, printing the dump
  // after each act, until `quit` or the end of input.
  int runInteractive(std::ostream& err);

  platform::ManualClock* manualClock() const { return manual_.get(); }
  AppDelegate* appDelegate() const { return delegate_.get(); }
  const SessionSetup& setup() const { return setup_; }

 private:
  struct Target;
  Outcome fail(std::string message) { return {false, std::move(message), false, false}; }
  Outcome done(bool acted = true) { return {true, "", false, acted}; }

  platform::Window* window() const;
  platform::ViewController* topScreen() const;
  // A TARGET word as a view of the top screen (or of the alert shown); error text otherwise.
  platform::View* resolve(const Word& word, std::string& error);
  platform::View* firstShownOfKind(const std::string& kind, bool inAlert);
  bool blockedByAlert(platform::View* view, std::string& error) const;
  std::string printValue(const std::string& key) const;
  void settle();

  Outcome doTap(const CommandLine& c);
  Outcome doType(const CommandLine& c);
  Outcome doTab(const CommandLine& c);
  Outcome doRow(const CommandLine& c, const std::string& how);
  Outcome doSwitch(const CommandLine& c);
  Outcome doSlide(const CommandLine& c);
  Outcome doPick(const CommandLine& c);
  Outcome doAlert(const CommandLine& c);
  Outcome doSms(const CommandLine& c);
  Outcome doPush(const CommandLine& c, bool background);
  Outcome doLocate(const CommandLine& c);
  Outcome doWait(const CommandLine& c);
  Outcome doExpect(const CommandLine& c, bool present);
  Outcome doDefaults(const CommandLine& c);
  Outcome doShot(const CommandLine& c);

  std::ostream& out_;
  SessionSetup setup_;
  bool running_ = false;
  std::shared_ptr<platform::ManualClock> manual_;
  std::shared_ptr<AppDelegate> delegate_;
  // The views the last numbered dump printed, by number (from 1).
  std::vector<std::weak_ptr<platform::Object>> targets_;
};

}  // namespace tracker::shell
