/*
 * Feeds command lines to the driver, either from a script stream or from standard input. runScript
 * reads with getline and stops at the first failed command or at Quit. When the failed line
 * mentions expect, it also prints the screen. runInteractive registers a LineSource with the main
 * run loop, so standard input is polled alongside the client's own timers and transfers. The
 * source splits the bytes it reads into lines, and the loop runs each buffered line before it
 * waits again. The source is removed before returning, because the loop holds its address.
 */
#include "shell/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <deque>
#include <istream>
#include <ostream>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "shell/driver.h"

namespace tracker::shell {

using namespace platform;

namespace {

// Standard input as a source of command lines for the run loop.
class LineSource : public IoSource {
 public:
  // Standard input is watched only until end of input; after that no descriptor is added, and
  // timeoutMs is left as the loop set it.
  void collect(std::vector<pollfd>& fds, int& timeoutMs) override {
    if (!eof_) fds.push_back({STDIN_FILENO, POLLIN, 0});
  }
  void dispatch(const std::vector<pollfd>& fds) override {
    for (const auto& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      // End of input and a read error both end the source, but an unterminated last line such as
      // "quit" without a newline is still delivered.
      if (n <= 0) {
        eof_ = true;
        if (!partial_.empty()) lines_.push_back(std::move(partial_));
        partial_.clear();
        continue;
      }
      partial_.append(buf, static_cast<size_t>(n));
      size_t pos;
      // Each complete line is queued, and bytes after the last newline wait in partial_: "a\nb"
      // queues "a" and keeps "b".
      while ((pos = partial_.find('\n')) != std::string::npos) {
        lines_.push_back(partial_.substr(0, pos));
        partial_.erase(0, pos + 1);
      }
      // A line longer than this is not a command anyone typed; keep memory bounded.
      if (partial_.size() > (1u << 20)) {
        lines_.push_back(std::move(partial_));
        partial_.clear();
      }
    }
  }
  bool eof() const { return eof_; }
  bool hasLine() const { return !lines_.empty(); }
  // Callers must check hasLine() first, since front() on an empty deque is undefined.
  std::string take() {
    std::string l = std::move(lines_.front());
    lines_.pop_front();
    return l;
  }

 private:
  std::string partial_;
  std::deque<std::string> lines_;
  bool eof_ = false;
};

}  // namespace

int runScript(Driver& driver, std::istream& in, const std::string& name, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Drops the carriage return of a "\r\n" line end, so the command text matches.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Outcome r = driver.executeLine(line, number);
    if (!r.ok()) {
      err << name << ":" << number << ": " << r.message() << "\n";
      // Matches "expect" anywhere in the line, not only as the command word.
      if (line.find("expect") != std::string::npos) {
        err << "the screen was:\n";
        driver.writeDump(err, false);
      }
      return 1;
    }
    if (*r == Effect::Quit) break;
  }
  return 0;
}

int runInteractive(Driver& driver, std::ostream& err) {
  LineSource source;
  RunLoop& loop = RunLoop::main();
  loop.addSource(&source);
  std::ostream& out = driver.out();
  bool tty = ::isatty(STDIN_FILENO);
  // The first screen reaches a reader at once, on a terminal or a pipe: a program may wait for it
  // before it writes.
  driver.writeDump(out, true);
  if (tty) out << "> ";
  out << std::flush;
  int number = 0;
  while (driver.isRunning()) {
    if (source.hasLine()) {
      Outcome r = driver.executeLine(source.take(), ++number);
      // A failed command only reports; the session goes on and no dump is written.
      if (!r.ok()) err << "error: " << r.message() << "\n";
      if (r.ok() && *r == Effect::Quit) break;
      if (r.ok() && *r == Effect::Acted) driver.writeDump(out, true);
      if (tty) out << "> ";
      out << std::flush;
      continue;
    }
    if (source.eof()) break;
    // With a manual clock the loop is pumped in 250 ms turns and the state is rechecked; otherwise
    // it runs until a line or end of input arrives, at most an hour per turn.
    if (driver.manualClock()) {
      loop.pump(250);
    } else {
      loop.runUntil([&] { return source.hasLine() || source.eof(); }, 3600);
    }
  }
  loop.removeSource(&source);
  return 0;
}

}  // namespace tracker::shell
