/*
 * Runs the command language against a session of the client: a line is parsed, looked up in the
 * command table and handed to its handler, and after a handler reports Effect::Acted the session
 * is let settle. Screen dumps are written by writeScreenDump, and a numbered dump keeps weak
 * references to the views it printed, so a later TARGET number reaches the view if it still
 * exists. A target resolves by number, or else by outlet, title, text or placeholder, searching
 * the top alert before the top screen. start and stop both clear the numbered targets, so numbers
 * from one session are never used in another.
 */
#include "shell/driver.h"

#include <ostream>
#include <sstream>
#include <streambuf>

#include "platform/ui/alerts.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/window.h"
#include "shell/commands.h"
#include "shell/quoting.h"
#include "shell/screen_dump.h"
#include "widgets/loading_view.h"

namespace tracker::shell {

using namespace platform;

// There is no default case, so an Effect value outside the three enumerators writes nothing.
std::ostream& operator<<(std::ostream& out, Effect effect) {
  switch (effect) {
    case Effect::None:
      return out << "none";
    case Effect::Acted:
      return out << "acted";
    case Effect::Quit:
      return out << "quit";
  }
  return out;
}

namespace {

// True when ancestor is the view itself or any view up its superview chain; a null view gives
// false.
bool isInside(const View* view, const View* ancestor) {
  for (const View* v = view; v; v = v->superview())
    if (v == ancestor) return true;
  return false;
}

// A whole number of at most nine digits.
bool parseNumber(const std::string& text, int& out) {
  // Nine digits keep stoi within int range, and the digit check rejects signs and spaces, so "+3"
  // or "-1" are not numbers and fall through to lookup by name.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::stoi(text);
  return true;
}

}  // namespace

Driver::Driver(std::ostream& out) : out_(out) {}

Driver::~Driver() {
  stop();
}

// Targets from an earlier session are dropped before launching, so a number printed before is
// refused until a new 'show'.
Status Driver::start(const SessionSetup& setup) {
  targets_.clear();
  dumped_ = false;
  return session_.start(setup);
}

void Driver::stop() {
  session_.stop();
  targets_.clear();
  dumped_ = false;
}

Outcome Driver::executeLine(const std::string& line, int number) {
  // A parse failure returns its status; an empty parse result is a blank or comment line.
  auto parsed = parseCommandLine(line, number);
  if (!parsed.ok()) return parsed.status();
  if (!*parsed) return Effect::None;
  return execute(**parsed);
}

Outcome Driver::execute(const CommandLine& c) {
  // Every command needs a running client; an unknown name is answered with the list of known
  // names.
  if (!isRunning()) return Outcome::failure("the client is not running");
  const Command* command = findDriverCommand(c.name);
  if (!command) return Outcome::failure("unknown command " + quote(c.name) + "; " + commandNames());
  Outcome result = command->run(*this, c);
  // Only a successful Acted outcome lets the session settle, so a failing or read-only command
  // leaves the run loop untouched.
  if (result.ok() && *result == Effect::Acted) session_.settleAfterAct();
  return result;
}

// Only a numbered dump replaces targets_; a dump with numberTargets false, as dumpContains writes,
// leaves the earlier numbers usable.
void Driver::writeDump(std::ostream& out, bool numberTargets) {
  auto targets = writeScreenDump(session_.window(), out);
  if (numberTargets) {
    targets_ = std::move(targets);
    dumped_ = true;
  }
}

std::string Driver::dump(bool numberTargets) {
  std::ostringstream out;
  writeDump(out, numberTargets);
  return out.str();
}

namespace {

// A stream that looks for a text in what is written to it, keeping only the bytes a match that
// is still open needs.
class SearchBuffer : public std::streambuf {
 public:
  explicit SearchBuffer(const std::string& text) : text_(text) {}
  bool found() const { return found_; }

 protected:
  // No put area is ever set, so single characters arrive here and go through xsputn like bulk
  // writes; returning not_eof reports success.
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      const char ch = traits_type::to_char_type(c);
      xsputn(&ch, 1);
    }
    return traits_type::not_eof(c);
  }
  // Once found, or for an empty text, bytes are accepted without being kept. Otherwise tail_ keeps
  // the last size-1 bytes so a match split across writes is seen: for "abc", writing "xab" leaves
  // "ab", and a following "c" completes "abc".
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (found_ || text_.empty()) {
      found_ = true;
      return n;
    }
    tail_.append(s, static_cast<size_t>(n));
    if (tail_.find(text_) != std::string::npos) {
      found_ = true;
      tail_.clear();
    } else if (tail_.size() >= text_.size()) {
      tail_.erase(0, tail_.size() - (text_.size() - 1));
    }
    return n;
  }

 private:
  // A reference to the caller's string, so the buffer must not outlive it; dumpContains keeps both
  // in one scope.
  const std::string& text_;
  std::string tail_;
  bool found_ = false;
};

}  // namespace

bool Driver::dumpContains(const std::string& text) {
  SearchBuffer buffer(text);
  std::ostream out(&buffer);
  writeDump(out, false);
  return buffer.found();
}

Status Driver::checkNotBlocked(View* view) const {
  AlertView* alert = Application::shared().topAlert();
  // A view inside the top alert is never blocked by it; the busy indicator's alert gets a message
  // to wait rather than to answer it.
  if (!alert || isInside(view, alert)) return Status::success();
  if (alert == LoadingView::sharedInstance().waittingAlert())
    return Status::failure("the busy indicator is shown; wait for it to go");
  return Status::failure("an alert is shown; answer it with 'alert N'");
}

Result<View*> Driver::resolve(const Word& word) {
  const std::string& name = word.text;
  int n = 0;
  // Only an unquoted all-digit word is a number; a quoted "3" is looked up as a name.
  if (!word.quoted && parseNumber(name, n)) {
    if (!dumped_)
      return Result<View*>::failure(
          "no screen dump has numbered the controls yet; run 'show' "
          "and use a number it prints");
    // Numbers start at 1: after a dump printed 4 targets, "5" fails naming the range 1 to 4, and
    // "2" reads targets_[1].
    if (n < 1 || n > static_cast<int>(targets_.size()))
      return Result<View*>::failure(targets_.empty()
                                        ? "the last screen dump printed no numbers"
                                        : "the last screen dump printed no number " + name +
                                              " (it printed 1 to " +
                                              std::to_string(targets_.size()) + "; run 'show')");
    // An expired weak reference gives a null view, which counts as not shown below.
    auto object = targets_[static_cast<size_t>(n - 1)].lock();
    auto* view = dynamic_cast<View*>(object.get());
    // Still shown: in the top screen or the alert on top, and not hidden.
    AlertView* alert = Application::shared().topAlert();
    ViewController* top = session_.topScreen();
    bool shown = view && view->isVisibleInTree() &&
                 ((alert && isInside(view, alert)) ||
                  (top && top->isViewLoaded() && isInside(view, top->view().get())));
    if (!shown)
      return Result<View*>::failure("target " + name + " is no longer on the screen (run 'show')");
    return view;
  }
  // By outlet name, then by a visible title, text or placeholder; the alert shown comes first.
  std::vector<View*> roots;
  if (auto* alert = Application::shared().topAlert()) roots.push_back(alert);
  if (auto* top = session_.topScreen()) roots.push_back(top->view().get());
  for (View* root : roots) {
    auto shown = inReadingOrder(walkShown(*root));
    if (!word.quoted) {
      for (const auto& sv : shown)
        if (sv.facts.outlet == name) return sv.view;
    }
    for (const char* key : {"title", "text", "placeholder"}) {
      for (const auto& sv : shown)
        if (sv.facts.has(key) && sv.facts.field(key) == name &&
            (sv.facts.actionable || std::string(key) != "placeholder"))
          return sv.view;
    }
  }
  return Result<View*>::failure("no control " + quote(name) + " on the screen");
}

}  // namespace tracker::shell
