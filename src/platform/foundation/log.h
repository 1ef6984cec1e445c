#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The system log: plain lines, no levels. Never hand it a password, a key or a parameter value.
void log(std::string_view line);

// Where lines go. The default sink writes each line to standard error.
using LogSink = std::function<void(std::string_view line)>;
void setLogSink(LogSink sink);
// Appends lines to the file at `path`; false when it cannot be opened.
bool logToFile(const std::string& path);

// Captures every line while it lives (tests); the previous sink is put back afterwards.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  LogSink previous_;
};

}  // namespace platform
