#pragma once

#include <iosfwd>
#include <string>

namespace tracker::shell {

class Driver;

// Runs a script to its end or its first failure ("NAME:LINE: message" on `err`, and the screen
// after a failed expect); 0 when every command ran and every expect held, else 1.
int runScript(Driver& driver, std::istream& in, const std::string& name, std::ostream& err);

// Reads commands from standard input while the run loop keeps running, printing the dump after
// each act (and a prompt on a terminal), until `quit` or the end of input. Errors go to `err`.
int runInteractive(Driver& driver, std::ostream& err);

}  // namespace tracker::shell
