#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/command_line.h"
#include "shell/driver.h"

namespace tracker::shell {

// One command of the language: its name, its usage line (what a wrong use is answered with),
// what it does in one line (`help` prints both, and the README's command table has the same rows)
// and the function that runs it. A handler checks its words, acts through the driver (targets, the
// session, the platform's user actions) and returns its effect or why it failed; the driver lets
// the run loop settle after an act.
struct Command {
  std::string_view name;
  std::string_view usage;
  std::string_view summary;
  Outcome (*run)(Driver& driver, const CommandLine& line);
};

// Every command, in the order `help` lists them. The table is in commands.cpp: a new command is
// one row there and a handler (in its own file when it is a family, as the map's gestures are).
std::span<const Command> commands();
// The line `help` prints for a command: its usage, then its summary.
std::string helpLine(const Command& command);
// The command named `name`, or nullptr.
const Command* findDriverCommand(std::string_view name);
// "commands: show, tap, ..." for the answer to an unknown command.
std::string commandNames();
// The failure "usage: ..." of the command `line` names.
Outcome usageError(const CommandLine& line);

}  // namespace tracker::shell
