#include "shell/driver.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <istream>
#include <ostream>
#include <sstream>

#include "app/app_delegate.h"
#include "platform/foundation/credentials.h"
#include "platform/foundation/dates.h"
#include "platform/foundation/device.h"
#include "platform/foundation/json.h"
#include "platform/foundation/http.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_values.h"
#include "platform/maps/map_manager.h"
#include "platform/services/application_host.h"
#include "platform/services/message_compose.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/render.h"
#include "platform/ui/table_view.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/window.h"
#include "store/config.h"
#include "store/keys.h"
#include "widgets/loading_view.h"

namespace tracker::shell {

using namespace platform;

namespace {

const char* const kCommands =
    "show, tap, type, tab, back, row, longpress, scroll, switch, slide, pick, alert, alert-row, "
    "alert-type, sms, push, push-bg, locate, map, background, foreground, wait, expect, "
    "expect-not, defaults, shot, quit";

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

// A whole non-negative decimal number.
bool parseIndex(const std::string& text, int& out) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::stoi(text);
  return true;
}

bool parseReal(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

template <class T>
T* ancestorOfKind(View* view) {
  for (View* v = view ? view->superview() : nullptr; v; v = v->superview())
    if (auto* t = dynamic_cast<T*>(v)) return t;
  return nullptr;
}

bool isInside(const View* view, const View* ancestor) {
  for (const View* v = view; v; v = v->superview())
    if (v == ancestor) return true;
  return false;
}

std::string describeController(ViewController* vc) {
  if (!vc) return "(none)";
  std::string s = vc->className();
  if (!vc->title().empty()) s += " " + quote(vc->title());
  if (auto* tabs = dynamic_cast<TabBarController*>(vc)) {
    s += " [tab " + std::to_string(tabs->selectedIndex()) + " of " +
         std::to_string(tabs->viewControllers().size()) + "]";
    if (auto* sel = tabs->selectedViewController()) s += " > " + describeController(sel);
  } else if (auto* nav = dynamic_cast<NavigationController*>(vc)) {
    for (const auto& child : nav->viewControllers()) s += " > " + describeController(child.get());
  }
  return s;
}

// The fields of a view as the dump prints them: texts quoted, states as key=value.
std::string describeFields(const ViewFacts& f) {
  std::string s;
  bool field = f.has("placeholder");
  for (const auto& [key, value] : f.fields) {
    if (value.empty() && !(field && key == "text")) continue;
    if (value == "yes" || value == "no") {
      s += "  " + key + "=" + value;
    } else {
      s += "  " + key + " " + quote(value);
    }
  }
  return s;
}

bool hasContent(const ViewFacts& f) {
  return std::any_of(f.fields.begin(), f.fields.end(),
                     [](const auto& kv) { return !kv.second.empty(); });
}

std::string number(int n) {
  std::string s = std::to_string(n);
  while (s.size() < 3) s = " " + s;
  return s + "  ";
}

// Standard input as a source of command lines for the run loop.
class LineSource : public IoSource {
 public:
  void collect(std::vector<pollfd>& fds, int& timeoutMs) override {
    if (!eof_) fds.push_back({STDIN_FILENO, POLLIN, 0});
  }
  void dispatch(const std::vector<pollfd>& fds) override {
    for (const auto& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        eof_ = true;
        if (!partial_.empty()) lines_.push_back(std::move(partial_));
        partial_.clear();
        continue;
      }
      partial_.append(buf, static_cast<size_t>(n));
      size_t pos;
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

std::shared_ptr<Clock>& previousClock() {
  static std::shared_ptr<Clock> clock;
  return clock;
}

}  // namespace

Driver::Driver(std::ostream& out) : out_(out) {}

Driver::~Driver() {
  stop();
}

Status Driver::start(const SessionSetup& setup) {
  if (running_) return Status::failure("the client already runs");
  setup_ = setup;

  // The data folder (made private when we make it).
  if (setup.dataDir.empty()) return Status::failure("no data folder");
  std::error_code ec;
  if (!std::filesystem::exists(setup.dataDir, ec)) {
    std::filesystem::create_directories(setup.dataDir, ec);
    if (ec) return Status::failure("cannot make the data folder " + setup.dataDir.string());
    std::filesystem::permissions(setup.dataDir, std::filesystem::perms::owner_all, ec);
  }
  if (!std::filesystem::is_directory(setup.dataDir, ec))
    return Status::failure("the data folder " + setup.dataDir.string() + " is not a folder");

  // The deployment values; an invalid one stops the client here.
  Deployment deployment;
  if (setup.deployment) {
    deployment = *setup.deployment;
    std::string invalid = deployment.validate();
    if (!invalid.empty()) return Status::failure("deployment: " + invalid);
  } else {
    auto loaded = Deployment::load(setup.configFile);
    if (!loaded) return Status::failure(loaded.error);
    deployment = *loaded.deployment;
  }
  Deployment::install(deployment);

  // The phone.
  DeviceFacts& facts = DeviceFacts::current();
  facts.osVersion = setup.osVersion;
  facts.preferredLanguages = {setup.language};
  facts.timeZone = setup.timeZone;
  facts.canSendText = setup.canSendText;
  facts.dataDir = setup.dataDir;

  // The stores of this installation, and a fresh process.
  SettingsStore::install(std::make_shared<SettingsStore>(setup.dataDir / "settings.json"));
  CredentialStore::install(setup.memoryCredentials ? makeMemoryCredentialStore()
                                                   : makeSodiumCredentialStore(setup.dataDir));
  LoadingView::reset();
  Application::reset();
  ApplicationHost::reset();
  LocationFeed::reset();
  MapManager::resetKit();
  Config::sharedInstance().setDeviceList({});
  Config::sharedInstance().setListHistory(std::nullopt);
  if (setup.location) LocationFeed::shared().update(*setup.location);

  // The clock: manual in virtual time.
  previousClock() = RunLoop::main().clockPtr();
  if (setup.virtualTime) {
    manual_ = setup.clock ? setup.clock : std::make_shared<ManualClock>();
    RunLoop::main().setClock(manual_);
  } else {
    manual_.reset();
    if (previousClock()->isManual()) RunLoop::main().setClock(std::make_shared<SystemClock>());
  }

  // Launch.
  delegate_ = std::make_shared<AppDelegate>();
  auto& host = ApplicationHost::shared();
  host.setDelegate(delegate_);
  if (!host.launch()) {
    std::string why =
        delegate_->launchError().empty() ? "the client did not start" : delegate_->launchError();
    ApplicationHost::reset();
    Application::reset();
    delegate_.reset();
    RunLoop::main().setClock(previousClock());
    previousClock().reset();
    return Status::failure(why);
  }
  running_ = true;
  settle();
  return Status::success();
}

void Driver::stop() {
  if (!running_) return;
  running_ = false;
  ApplicationHost::shared().terminate();
  if (!SettingsStore::shared().synchronize()) log("settings: could not be written at exit");
  // Take the screens down so their timers stop with them.
  if (auto* w = window()) {
    if (auto* root = w->rootViewController(); root && root->presentedViewController())
      root->dismissViewController(false);
    w->setRootViewController(nullptr);
  }
  LoadingView::reset();
  Application::reset();
  ApplicationHost::reset();
  delegate_.reset();
  targets_.clear();
  // Nothing of this session reaches the next one: its transfers, timers and deferred calls end.
  HttpTransport::install(makeCurlTransport(RunLoop::main()));
  RunLoop::main().cancelAll();
  if (previousClock()) RunLoop::main().setClock(previousClock());
  previousClock().reset();
}

void Driver::settle() {
  // In real time a person reads the dump after each act: let what the act sent come back first,
  // for a few seconds at most. Virtual time moves only by `wait`.
  if (manual_) {
    RunLoop::main().runDeferredCalls();
  } else {
    RunLoop::main().runUntil([] { return !RunLoop::main().ioBusy(); }, 5.0);
  }
}

Window* Driver::window() const {
  return Application::shared().window().get();
}

ViewController* Driver::topScreen() const {
  Window* w = window();
  return w ? w->topScreen() : nullptr;
}

// ---- The screen dump ----

std::string Driver::dump(bool numberTargets) {
  std::ostringstream o;
  std::vector<std::weak_ptr<Object>> targets;
  auto add = [&](View* v) {
    targets.push_back(v->weak_from_this());
    return static_cast<int>(targets.size());
  };

  Window* w = window();
  ViewController* top = topScreen();
  if (!w || !top) {
    o << "screen: (none)\n";
  } else {
    w->prepareForDisplay();
    std::string chain;
    for (ViewController* vc : w->screenChain())
      chain += (chain.empty() ? "" : " | presents ") + describeController(vc);
    o << "screen: " << chain << "\n";

    auto shown = inReadingOrder(walkShown(*top->view()));
    for (const auto& sv : shown) {
      View* v = sv.view;
      if (ancestorOfKind<NavigationBar>(v) || ancestorOfKind<TabBar>(v) ||
          ancestorOfKind<TableViewCell>(v) || dynamic_cast<TableViewCell*>(v))
        continue;
      if (auto* bar = dynamic_cast<NavigationBar*>(v)) {
        o << "     nav bar";
        std::string title = sv.facts.field("title");
        if (!title.empty()) o << "  title " << quote(title);
        auto side = [&](View* sideView, const char* name) {
          if (!sideView) return;
          auto f = sideView->facts();
          o << "  " << name << ":" << describeFields(f);
          if (!hasContent(f)) o << " " << f.kind;
        };
        side(bar->leftView(), "nav.left");
        side(bar->rightView(), "nav.right");
        o << "\n";
        continue;
      }
      if (auto* tabBar = dynamic_cast<TabBar*>(v)) {
        o << "     tab bar";
        for (size_t i = 0; i < tabBar->items.size(); ++i) {
          o << "  [" << i << "] " << quote(tabBar->items[i] ? tabBar->items[i]->title : "");
          if (static_cast<int>(i) == tabBar->selectedIndex) o << " (selected)";
        }
        o << "\n";
        continue;
      }
      if (auto* table = dynamic_cast<TableView*>(v)) {
        int n = add(v);
        int rows = 0, sections = table->numberOfSections();
        for (int s = 0; s < sections; ++s) rows += table->numberOfRows(s);
        o << number(n) << "TableView";
        if (!sv.facts.outlet.empty()) o << " " << sv.facts.outlet;
        o << "  " << rows << (rows == 1 ? " row" : " rows");
        auto visible = table->indexPathsForVisibleRows();
        if (!visible.empty() && static_cast<int>(visible.size()) < rows)
          o << " (" << visible.size() << " in view)";
        if (table->isEditing()) o << "  editing=yes";
        o << "\n";
        for (const auto& path : visible) {
          auto cell = table->cellForRow(path);
          if (!cell) continue;
          o << "       row ";
          if (sections > 1) o << path.section << ".";
          o << path.row << ":";
          for (const auto& t : cell->texts())
            if (!t.empty()) o << " " << quote(t);
          if (cell->accessoryType() == CellAccessory::Checkmark) o << "  checked=yes";
          if (table->indexPathForSelectedRow() == path) o << "  selected=yes";
          o << "\n";
          for (const auto& inner : shown) {
            if (!inner.facts.actionable || !isInside(inner.view, cell.get()) ||
                inner.view == cell.get())
              continue;
            o << "         " << number(add(inner.view)) << inner.facts.kind;
            if (!inner.facts.outlet.empty()) o << " " << inner.facts.outlet;
            o << describeFields(inner.facts) << "\n";
          }
        }
        continue;
      }
      if (v == top->view().get()) continue;
      const ViewFacts& f = sv.facts;
      if (!f.actionable && f.outlet.empty() && !hasContent(f)) continue;
      o << number(add(v)) << f.kind;
      if (!f.outlet.empty()) o << " " << f.outlet;
      o << describeFields(f) << "\n";
    }
  }

  // The overlays: alerts with numbered buttons, the busy indicator, toast, banner, badge.
  AlertView* busy = LoadingView::sharedInstance().waittingAlert();
  for (const auto& alert : Application::shared().shownAlerts()) {
    if (alert.get() == busy) continue;
    o << "alert";
    if (!alert->title().empty()) o << " " << quote(alert->title());
    if (!alert->message().empty()) o << ": " << quote(alert->message());
    o << "\n";
    auto fields = alert->textFields();
    for (const auto& sv : inReadingOrder(walkShown(*alert))) {
      View* v = sv.view;
      if (v == alert.get() || dynamic_cast<AlertButton*>(v) || ancestorOfKind<TableViewCell>(v) ||
          dynamic_cast<TableViewCell*>(v) || ancestorOfKind<DatePicker>(v))
        continue;
      if (auto* field = dynamic_cast<TextField*>(v)) {
        auto it = std::find(fields.begin(), fields.end(), field);
        o << "  field " << (it - fields.begin()) << ":" << describeFields(sv.facts) << "\n";
      } else if (auto* picker = dynamic_cast<DatePicker*>(v)) {
        o << "  picker: " << picker->shownText() << "\n";
      } else if (auto* table = dynamic_cast<TableView*>(v)) {
        for (const auto& path : table->indexPathsForVisibleRows()) {
          auto cell = table->cellForRow(path);
          if (!cell) continue;
          o << "  alert-row " << path.row << ":";
          for (const auto& t : cell->texts())
            if (!t.empty()) o << " " << quote(t);
          o << "\n";
        }
      } else if (sv.facts.actionable) {
        o << "  " << number(add(v)) << sv.facts.kind;
        if (!sv.facts.outlet.empty()) o << " " << sv.facts.outlet;
        o << describeFields(sv.facts) << "\n";
      } else if (hasContent(sv.facts) && !ancestorOfKind<TableView>(v)) {
        o << "  " << sv.facts.kind << describeFields(sv.facts) << "\n";
      }
    }
    for (int i = 0; i < alert->numberOfButtons(); ++i)
      o << "  alert " << i << ": " << quote(alert->buttonTitleAtIndex(i)) << "\n";
  }
  if (busy) o << "busy: " << quote(LoadingView::sharedInstance().shownMessage()) << "\n";
  if (auto& toast = Application::shared().toast(); toast && !toast->isHidden())
    o << "toast: " << quote(toast->text()) << "\n";
  if (auto& banner = Application::shared().banner(); banner && !banner->isHidden()) {
    o << "banner: " << quote(banner->title());
    if (!banner->detail().empty()) o << " " << quote(banner->detail());
    o << "\n";
  }
  if (long long badge = Application::shared().applicationIconBadgeNumber(); badge != 0)
    o << "badge: " << badge << "\n";

  if (numberTargets) targets_ = std::move(targets);
  return o.str();
}

// ---- Targets ----

bool Driver::blockedByAlert(View* view, std::string& error) const {
  AlertView* alert = Application::shared().topAlert();
  if (!alert || isInside(view, alert)) return false;
  if (alert == LoadingView::sharedInstance().waittingAlert()) {
    error = "the busy indicator is shown; wait for it to go";
  } else {
    error = "an alert is shown; answer it with 'alert N'";
  }
  return true;
}

View* Driver::resolve(const Word& word, std::string& error) {
  const std::string& name = word.text;
  int n = 0;
  if (!word.quoted && parseIndex(name, n)) {
    if (n < 1 || n > static_cast<int>(targets_.size())) {
      error = "no target " + name + " in the last screen dump (run 'show')";
      return nullptr;
    }
    auto object = targets_[n - 1].lock();
    auto* view = dynamic_cast<View*>(object.get());
    // Still shown: in the top screen or the alert on top, and not hidden.
    AlertView* alert = Application::shared().topAlert();
    ViewController* top = topScreen();
    bool shown = view && view->isVisibleInTree() &&
                 ((alert && isInside(view, alert)) ||
                  (top && top->isViewLoaded() && isInside(view, top->view().get())));
    if (!shown) {
      error = "target " + name + " is no longer on the screen (run 'show')";
      return nullptr;
    }
    return view;
  }
  // By outlet name, then by a visible title, text or placeholder; the alert shown comes first.
  std::vector<View*> roots;
  if (auto* alert = Application::shared().topAlert()) roots.push_back(alert);
  if (auto* top = topScreen()) roots.push_back(top->view().get());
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
  error = "no control " + quote(name) + " on the screen";
  return nullptr;
}

View* Driver::firstShownOfKind(const std::string& kind, bool inAlert) {
  View* root = nullptr;
  if (inAlert) {
    root = Application::shared().topAlert();
  } else if (auto* top = topScreen()) {
    root = top->view().get();
  }
  if (!root) return nullptr;
  for (const auto& sv : inReadingOrder(walkShown(*root))) {
    if (kind == "TableView" && dynamic_cast<TableView*>(sv.view) &&
        !ancestorOfKind<AlertView>(sv.view) && sv.view != root)
      return sv.view;
    if (kind == "DatePicker" && dynamic_cast<DatePicker*>(sv.view)) return sv.view;
  }
  return nullptr;
}

// ---- Commands ----

Driver::Outcome Driver::executeLine(const std::string& line, int number) {
  auto parsed = parseCommandLine(line, number);
  if (!parsed.error.empty()) return fail(parsed.error.substr(parsed.error.find(": ") + 2));
  if (!parsed.command) return {true, "", false, false};
  return execute(*parsed.command);
}

Driver::Outcome Driver::execute(const CommandLine& c) {
  if (!running_) return fail("the client is not running");
  const std::string& name = c.name;
  auto argc = c.words.size();
  Outcome result;
  if (name == "show") {
    out_ << dump(true);
    result = done(false);
  } else if (name == "tap") {
    result = doTap(c);
  } else if (name == "back") {
    if (argc != 0) return fail("usage: back");
    CommandLine tap = c;
    tap.name = "tap";
    tap.words = {Word{"nav.left", false, c.raw.size()}};
    result = doTap(tap);
  } else if (name == "type") {
    result = doType(c);
  } else if (name == "tab") {
    result = doTab(c);
  } else if (name == "row" || name == "longpress" || name == "scroll") {
    result = doRow(c, name);
  } else if (name == "switch") {
    result = doSwitch(c);
  } else if (name == "slide") {
    result = doSlide(c);
  } else if (name == "pick") {
    result = doPick(c);
  } else if (name == "alert" || name == "alert-row" || name == "alert-type") {
    result = doAlert(c);
  } else if (name == "sms") {
    result = doSms(c);
  } else if (name == "push" || name == "push-bg") {
    result = doPush(c, name == "push-bg");
  } else if (name == "locate") {
    result = doLocate(c);
  } else if (name == "map") {
    result = fail("no map shown");
  } else if (name == "background") {
    if (argc != 0) return fail("usage: background");
    if (!ApplicationHost::shared().enterBackground()) out_ << "(already in the background)\n";
    result = done();
  } else if (name == "foreground") {
    if (argc != 0) return fail("usage: foreground");
    if (!ApplicationHost::shared().enterForeground()) out_ << "(already in the foreground)\n";
    result = done();
  } else if (name == "wait") {
    result = doWait(c);
  } else if (name == "expect" || name == "expect-not") {
    result = doExpect(c, name == "expect");
  } else if (name == "defaults") {
    result = doDefaults(c);
  } else if (name == "shot") {
    result = doShot(c);
  } else if (name == "quit") {
    if (argc != 0) return fail("usage: quit");
    return {true, "", true, false};
  } else {
    return fail("unknown command " + quote(name) + "; commands: " + kCommands);
  }
  if (result.ok) settle();
  return result;
}

Driver::Outcome Driver::doTap(const CommandLine& c) {
  if (c.words.size() != 1) return fail("usage: tap TARGET");
  const Word& w = c.words[0];
  if (!w.quoted && (w.text == "nav.left" || w.text == "nav.right")) {
    bool left = w.text == "nav.left";
    ViewController* top = topScreen();
    if (!top) return fail("no screen shown");
    NavigationController* nav = dynamic_cast<NavigationController*>(top);
    if (!nav) nav = top->deepestShownController()->navigationController();
    if (!nav || nav->isNavigationBarHidden()) return fail("no navigation bar shown");
    std::string blocked;
    if (blockedByAlert(&nav->navigationBar(), blocked)) return fail(blocked);
    auto r = user::tapBarButton(nav->navigationBar(), left);
    if (!r.ok()) return fail("tap " + w.text + ": " + r.error);
    return done();
  }
  std::string error;
  View* view = resolve(w, error);
  if (!view) return fail(error);
  if (blockedByAlert(view, error)) return fail(error);
  auto r = user::tap(*view);
  if (!r.ok()) return fail("tap " + w.text + ": " + r.error);
  return done();
}

Driver::Outcome Driver::doType(const CommandLine& c) {
  if (c.words.empty()) return fail("usage: type TARGET TEXT");
  std::string error;
  View* view = resolve(c.words[0], error);
  if (!view) return fail(error);
  if (blockedByAlert(view, error)) return fail(error);
  std::string text = c.restAfter(1);
  ActionResult r;
  if (auto* field = dynamic_cast<TextField*>(view)) {
    r = user::type(*field, text);
  } else if (auto* tv = dynamic_cast<TextView*>(view)) {
    r = user::type(*tv, text);
  } else {
    return fail("type: " + c.words[0].text + " is a " + view->className() + ", not a text field");
  }
  if (!r.ok()) return fail("type " + c.words[0].text + ": " + r.error);
  return done();
}

Driver::Outcome Driver::doTab(const CommandLine& c) {
  int index = 0;
  if (c.words.size() != 1 || !parseIndex(c.words[0].text, index)) return fail("usage: tab N");
  ViewController* top = topScreen();
  if (!top) return fail("no screen shown");
  TabBarController* tabs = dynamic_cast<TabBarController*>(top);
  if (!tabs) tabs = top->deepestShownController()->tabBarController();
  if (!tabs) return fail("no tab bar shown");
  std::string error;
  if (blockedByAlert(&tabs->tabBar(), error)) return fail(error);
  int count = static_cast<int>(tabs->viewControllers().size());
  if (index >= count)
    return fail("tab " + std::to_string(index) + ": the tab bar has " + std::to_string(count) +
                " tabs");
  auto r = user::selectTab(*tabs, index);
  if (!r.ok()) return fail("tab " + std::to_string(index) + ": " + r.error);
  return done();
}

Driver::Outcome Driver::doRow(const CommandLine& c, const std::string& how) {
  if (c.words.empty() || c.words.size() > 2) return fail("usage: " + how + " [TABLE] N");
  int row = 0;
  if (!parseIndex(c.words.back().text, row)) return fail("usage: " + how + " [TABLE] N");
  TableView* table = nullptr;
  std::string error;
  if (c.words.size() == 2) {
    View* view = resolve(c.words[0], error);
    if (!view) return fail(error);
    table = dynamic_cast<TableView*>(view);
    if (!table) return fail(how + ": " + c.words[0].text + " is not a table");
  } else {
    table = dynamic_cast<TableView*>(firstShownOfKind("TableView", false));
    if (!table) return fail(how + ": no table shown");
  }
  if (blockedByAlert(table, error)) return fail(error);
  IndexPath path{0, row};
  if (row >= table->numberOfRows(0))
    return fail(how + ": no row " + std::to_string(row) + " (the table has " +
                std::to_string(table->numberOfRows(0)) + ")");
  ActionResult r;
  if (how == "row") {
    r = user::tapRow(*table, path);
  } else if (how == "scroll") {
    r = user::scrollToRow(*table, path);
  } else {
    // Held a little longer than the longest minimum duration of the recognisers in the way.
    double hold = 0.5;
    for (View* v = table; v; v = v->superview())
      for (const auto& g : v->gestureRecognizers())
        if (auto* lp = dynamic_cast<LongPressGestureRecognizer*>(g.get()))
          hold = std::max(hold, lp->minimumPressDuration);
    r = user::longPressRow(*table, path, hold + 0.1);
  }
  if (!r.ok()) return fail(how + " " + std::to_string(row) + ": " + r.error);
  return done();
}

Driver::Outcome Driver::doSwitch(const CommandLine& c) {
  if (c.words.size() != 2 || (c.words[1].text != "on" && c.words[1].text != "off"))
    return fail("usage: switch TARGET on|off");
  std::string error;
  View* view = resolve(c.words[0], error);
  if (!view) return fail(error);
  if (blockedByAlert(view, error)) return fail(error);
  auto* sw = dynamic_cast<Switch*>(view);
  if (!sw) return fail("switch: " + c.words[0].text + " is not a switch");
  auto r = user::setSwitch(*sw, c.words[1].text == "on");
  if (!r.ok()) return fail("switch " + c.words[0].text + ": " + r.error);
  return done();
}

Driver::Outcome Driver::doSlide(const CommandLine& c) {
  double value = 0;
  if (c.words.size() != 2 || !parseReal(c.words[1].text, value))
    return fail("usage: slide TARGET VALUE");
  std::string error;
  View* view = resolve(c.words[0], error);
  if (!view) return fail(error);
  if (blockedByAlert(view, error)) return fail(error);
  auto* slider = dynamic_cast<Slider*>(view);
  if (!slider) return fail("slide: " + c.words[0].text + " is not a slider");
  auto r = user::slide(*slider, static_cast<float>(value));
  if (!r.ok()) return fail("slide " + c.words[0].text + ": " + r.error);
  return done();
}

Driver::Outcome Driver::doPick(const CommandLine& c) {
  std::string text = c.restAfter(0);
  auto when = parseDate(text, "yyyy/MM/dd HH:mm");
  if (!when) when = parseDate(text, "yyyy/MM/dd");
  if (!when) return fail("usage: pick YYYY/MM/DD HH:MM (got " + quote(text) + ")");
  bool alertShown = Application::shared().topAlert() != nullptr;
  auto* picker = dynamic_cast<DatePicker*>(firstShownOfKind("DatePicker", alertShown));
  if (!picker)
    return fail(alertShown ? "pick: the alert shown has no date picker"
                           : "pick: no date picker shown");
  auto r = user::pickDate(*picker, *when);
  if (!r.ok()) return fail("pick: " + r.error);
  return done();
}

Driver::Outcome Driver::doAlert(const CommandLine& c) {
  const std::string& name = c.name;
  int index = 0;
  if (c.words.empty() || !parseIndex(c.words[0].text, index) ||
      (name != "alert-type" && c.words.size() != 1))
    return fail(name == "alert-type" ? "usage: alert-type I TEXT" : "usage: " + name + " N");
  if (!Application::shared().topAlert()) return fail(name + ": no alert shown");
  ActionResult r;
  if (name == "alert") {
    r = user::tapAlertButton(index);
  } else if (name == "alert-row") {
    r = user::selectAlertRow(index);
  } else {
    r = user::typeInAlert(index, c.restAfter(1));
  }
  if (!r.ok()) return fail(name + " " + std::to_string(index) + ": " + r.error);
  return done();
}

Driver::Outcome Driver::doSms(const CommandLine& c) {
  if (c.words.empty()) return fail("usage: sms send [BODY]|fail|cancel");
  MessageComposeViewController* composer = nullptr;
  if (auto* w = window())
    for (ViewController* vc : w->screenChain())
      if (auto* m = dynamic_cast<MessageComposeViewController*>(vc)) composer = m;
  if (!composer || composer->isFinished()) return fail("sms: no message composer shown");
  const std::string& how = c.words[0].text;
  bool ok = false;
  if (how == "send") {
    std::string body = c.restAfter(1);
    ok = body.empty() ? composer->userSend() : composer->userSend(body);
  } else if (how == "fail" && c.words.size() == 1) {
    ok = composer->userFail();
  } else if (how == "cancel" && c.words.size() == 1) {
    ok = composer->userCancel();
  } else {
    return fail("usage: sms send [BODY]|fail|cancel");
  }
  if (!ok) return fail("sms: the composer has already finished");
  return done();
}

Driver::Outcome Driver::doPush(const CommandLine& c, bool background) {
  std::string text = c.restAfter(0);
  if (text.empty()) return fail("usage: " + c.name + " JSON");
  Json payload = Json::parse(text);
  if (!payload.exists()) return fail(c.name + ": the payload is not JSON");
  if (!payload.isObject()) return fail(c.name + ": the payload must be a JSON object");
  ApplicationHost::shared().deliverRemoteNotification(
      payload, background ? ApplicationHost::Entry::WithCompletion : ApplicationHost::Entry::Plain);
  return done();
}

Driver::Outcome Driver::doLocate(const CommandLine& c) {
  double lat = 0, lng = 0;
  if (c.words.size() != 2 || !parseReal(c.words[0].text, lat) || !parseReal(c.words[1].text, lng))
    return fail("usage: locate LAT LNG");
  if (!LocationFeed::shared().update({lat, lng}))
    return fail("locate: latitude must be within -90..90 and longitude -180..180");
  return done();
}

Driver::Outcome Driver::doWait(const CommandLine& c) {
  double seconds = 0;
  if (c.words.size() != 1 || !parseReal(c.words[0].text, seconds) || seconds < 0)
    return fail("usage: wait SECONDS");
  // A day is far more than any screen waits for; more is a typing error.
  if (seconds > 86400) return fail("wait: at most 86400 seconds");
  RunLoop::main().runFor(seconds);
  return done();
}

Driver::Outcome Driver::doExpect(const CommandLine& c, bool present) {
  std::string text = c.restAfter(0);
  if (text.empty()) return fail("usage: " + c.name + " TEXT");
  bool found = dump(false).find(text) != std::string::npos;
  if (found != present)
    return fail(c.name + ": " + quote(text) +
                (present ? " is not on the screen" : " is on the screen"));
  return done(false);
}

std::string Driver::printValue(const std::string& key) const {
  if (const KeyInfo* info = keys::find(key); info && info->secure) {
    return CredentialStore::shared().read(key) ? "(secret)" : "(absent)";
  }
  auto value = SettingsStore::shared().value(key);
  return value ? describe(*value) : "(absent)";
}

Driver::Outcome Driver::doDefaults(const CommandLine& c) {
  if (c.words.size() != 1) return fail("usage: defaults KEY");
  out_ << c.words[0].text << " = " << printValue(c.words[0].text) << "\n";
  return done(false);
}

Driver::Outcome Driver::doShot(const CommandLine& c) {
  std::string path = c.restAfter(0);
  if (path.empty()) return fail("usage: shot FILE.png");
  Window* w = window();
  if (!w) return fail("shot: no window");
  std::string error;
  if (!renderWindowToPng(*w, path, &error)) return fail("shot: " + error);
  return done(false);
}

// ---- Scripts and the terminal ----

int Driver::runScript(std::istream& in, const std::string& name, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Outcome r = executeLine(line, number);
    if (!r.ok) {
      err << name << ":" << number << ": " << r.message << "\n";
      if (line.find("expect") != std::string::npos) err << "the screen was:\n" << dump(false);
      return 1;
    }
    if (r.quit) break;
  }
  return 0;
}

int Driver::runInteractive(std::ostream& err) {
  LineSource source;
  RunLoop& loop = RunLoop::main();
  loop.addSource(&source);
  bool tty = ::isatty(STDIN_FILENO);
  out_ << dump(true);
  if (tty) out_ << "> " << std::flush;
  int number = 0;
  bool quit = false;
  while (!quit && running_) {
    if (source.hasLine()) {
      Outcome r = executeLine(source.take(), ++number);
      if (!r.ok) err << "error: " << r.message << "\n";
      if (r.quit) break;
      if (r.ok && r.acted) out_ << dump(true);
      if (tty) out_ << "> ";
      out_ << std::flush;
      continue;
    }
    if (source.eof()) break;
    if (manual_) {
      loop.pump(250);
    } else {
      loop.runUntil([&] { return source.hasLine() || source.eof(); }, 3600);
    }
  }
  loop.removeSource(&source);
  return 0;
}

}  // namespace tracker::shell
