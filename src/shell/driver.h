#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/result.h"
#include "platform/foundation/status.h"
#include "platform/ui/object.h"
#include "shell/command_line.h"
#include "shell/session.h"

namespace platform {
class View;
}  // namespace platform

namespace tracker::shell {

// What a command that ran did to the client.
enum class Effect {
  None,   // it only read (show, expect, defaults...)
  Acted,  // it acted on the client (interactive mode shows the screen again)
  Quit,   // the session ends
};
std::ostream& operator<<(std::ostream& out, Effect effect);

// A command's result: its effect, or why it failed (the message a script prints at its line).
using Outcome = platform::Result<Effect>;

// The terminal driver: a session of the client and the command language on it. The commands
// (commands.h) act through the platform's user actions, and read the screen through its dump
// (screen_dump.h). One driver at a time per process; main thread only.
class Driver {
 public:
  explicit Driver(std::ostream& out);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Sets the process up as the phone of a session and launches the client.
  platform::Status start(const SessionSetup& setup);
  // The application terminates and the settings store is written. Safe to call twice.
  void stop();
  bool isRunning() const { return session_.isRunning(); }

  // Runs one parsed command.
  Outcome execute(const CommandLine& command);
  // Parses and runs one line; a blank or comment line does nothing (Effect::None).
  Outcome executeLine(const std::string& line, int number = 1);

  // The screen dump, written to `out` as it is made. With `numberTargets` the numbers it prints
  // become the TARGETs of later commands.
  void writeDump(std::ostream& out, bool numberTargets = true);
  // The same, kept as a text.
  std::string dump(bool numberTargets = true);
  // Whether the screen dump shows `text` (read as it is made, not kept).
  bool dumpContains(const std::string& text);

  // What commands use.
  std::ostream& out() { return out_; }
  Session& session() { return session_; }
  // A TARGET word as a view of the top screen or of the alert shown: the number the last dump
  // printed before it, an outlet name, or a visible title, text or placeholder.
  platform::Result<platform::View*> resolve(const Word& word);
  // A failure when an alert (or the busy indicator) is shown that `view` is not part of.
  platform::Status checkNotBlocked(platform::View* view) const;

  platform::ManualClock* manualClock() const { return session_.manualClock(); }
  const SessionSetup& setup() const { return session_.setup(); }

 private:
  std::ostream& out_;
  Session session_;
  // The views the last numbered dump printed, by number (from 1); empty before the first.
  std::vector<std::weak_ptr<platform::Object>> targets_;
  bool dumped_ = false;
};

}  // namespace tracker::shell
