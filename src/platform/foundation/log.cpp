/*
 * Sends every log line through one process-wide sink function. That sink can be swapped for a file
 * appender, or for a test capture that puts the previous sink back when it is destroyed.
 */
#include "platform/foundation/log.h"

#include <cstdio>
#include <memory>

namespace platform {

namespace {
LogSink& sink() {
  // Made on first use, so a setLogSink() call before any log() still replaces it.
  static LogSink s = [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  };
  return s;
}
}  // namespace

void log(std::string_view line) {
  // An empty sink drops the line.
  if (sink()) sink()(line);
}

void setLogSink(LogSink s) { sink() = std::move(s); }

bool logToFile(const std::string& path) {
  // The file closes when the last copy of the sink lambda goes, that is, when a later sink
  // replaces this one.
  std::shared_ptr<FILE> file(std::fopen(path.c_str(), "a"), [](FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) return false;
  setLogSink([file](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), file.get());
    std::fputc('\n', file.get());
    // Flushing each line means written lines reach the file even if the process stops.
    std::fflush(file.get());
  });
  return true;
}

LogCapture::LogCapture() : previous_(sink()) {
  // Captures `this`; the destructor restores previous_, which drops this lambda.
  sink() = [this](std::string_view line) { lines_.emplace_back(line); };
}

LogCapture::~LogCapture() { sink() = previous_; }

bool LogCapture::contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace platform
