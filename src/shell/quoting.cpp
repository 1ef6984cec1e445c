/*
 * Wraps a text in double quotes, escaping quotes and backslashes and writing each line break as
 * \n; other characters pass unchanged.
 */
#include "shell/quoting.h"

namespace tracker::shell {

std::string quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (c == '\n') {
      q += "\\n";
    } else {
      q += c;
    }
  }
  return q + "\"";
}

}  // namespace tracker::shell
