#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/result.h"

namespace tracker::shell {

// One word of a command line: its text (quotes removed) and where the raw text after it begins.
struct Word {
  std::string text;
  bool quoted = false;
  size_t end = 0;  // offset in the line just past the word
};

// One parsed command line. `line` is the 1-based line number in its script.
struct CommandLine {
  std::string name;
  std::vector<Word> words;  // the arguments
  std::string raw;          // the whole line as read
  int line = 0;

  // The raw text after argument `index` (0 = everything after the name), blanks trimmed at both
  // ends: the free text of `type`, `expect`, `push` and the like.
  std::string restAfter(size_t index) const;
};
std::ostream& operator<<(std::ostream& out, const CommandLine& command);

// A line read: a command, or nothing for a blank or comment line.
using ParsedLine = platform::Result<std::optional<CommandLine>>;

// Splits a line into a command name and words. A line whose first non-blank character is '#' is
// a comment. A word in double quotes may hold blanks; \" and \\ inside it stand for " and \.
// A command name with an unterminated quote is a failure ("unterminated quote").
ParsedLine parseCommandLine(const std::string& line, int number);

}  // namespace tracker::shell
