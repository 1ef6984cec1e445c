/*
 * Splits one script line into a command name and argument words, recording where each word ends so
 * restAfter can return the rest of the raw line as free text. Blank and comment lines yield no
 * command rather than a failure.
 */
#include "shell/command_line.h"

namespace tracker::shell {

namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}
}  // namespace

std::string CommandLine::restAfter(size_t index) const {
  size_t from = 0;
  if (index == 0) {
    // Just past the name.
    size_t i = 0;
    while (i < raw.size() && isBlank(raw[i])) ++i;
    // The name's length is used as typed. For "  type 3 hi there", index 0 starts just past "type"
    // and index 1 starts at words[0].end, which gives "hi there" after trimming.
    from = i + name.size();
  } else if (index <= words.size()) {
    from = words[index - 1].end;
  } else {
    return "";
  }
  if (from >= raw.size()) return "";
  return trim(raw.substr(from));
}

std::ostream& operator<<(std::ostream& out, const CommandLine& c) {
  out << "line " << c.line << ": " << c.name;
  for (const auto& w : c.words) out << " [" << w.text << "]";
  return out;
}

ParsedLine parseCommandLine(const std::string& line, int number) {
  size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i == line.size() || line[i] == '#') return std::optional<CommandLine>();

  CommandLine cmd;
  cmd.raw = line;
  cmd.line = number;
  bool first = true;
  // No blank is needed after a closing quote, so "a"b reads as two words, a and b.
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) break;
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          w.text += line[i + 1];
          i += 2;
          continue;
        }
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        w.text += c;
        ++i;
      }
      if (!closed) {
        // Free text may hold a lone quote; only a command word cannot.
        if (first) return ParsedLine::failure("unterminated quote");
        // For example, expect "abc keeps the word "abc, unquoted and running to the end of the
        // line.
        w.quoted = false;
        w.text = "\"" + w.text;
      }
    } else {
      while (i < line.size() && !isBlank(line[i])) w.text += line[i++];
    }
    w.end = i;
    if (first) {
      cmd.name = w.text;
      first = false;
    } else {
      cmd.words.push_back(std::move(w));
    }
  }
  return std::optional<CommandLine>(std::move(cmd));
}

}  // namespace tracker::shell
