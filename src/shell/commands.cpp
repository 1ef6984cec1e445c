/*
 * Implements the script commands that drive the application's screens: reading the screen,
 * touching controls, platform events such as notifications, location and backgrounding, and
 * waiting. Each handler checks the words of its CommandLine and finds what it acts on through the
 * Driver, resolving a TARGET and checking that no alert blocks it. It then acts through the user
 * helpers and turns the Status into an Outcome: Effect::Acted after a change, Effect::None after a
 * pure read, Effect::Quit to leave, or a failure message. kCommands maps each name to its usage,
 * summary and handler, and several names share one handler that branches on the name.
 */
#include "shell/commands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "platform/foundation/credentials.h"
#include "platform/foundation/dates.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_values.h"
#include "platform/maps/location_feed.h"
#include "platform/services/application_host.h"
#include "platform/services/message_compose.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/render.h"
#include "platform/ui/table_view.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/window.h"
#include "shell/map_commands.h"
#include "shell/quoting.h"
#include "shell/screen_dump.h"
#include "store/keys.h"

namespace tracker::shell {

using namespace platform;

namespace {

Outcome fail(std::string message) {
  return Outcome::failure(std::move(message));
}
Outcome failed(const Status& status) {
  return Outcome(status);
}
Outcome acted() {
  return Effect::Acted;
}
Outcome readOnly() {
  return Effect::None;
}

// A whole non-negative decimal number.
bool parseIndex(const std::string& text, int& out) {
  // At most 9 digits, so std::stoi never overflows: the largest, 999999999, is well under the
  // 2147483647 an int holds. Signs and blanks are refused.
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
  // The whole text must be consumed and the value must be finite, so "1e999" (out of range),
  // "inf", "nan" and "3x" are all refused.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A TARGET as a view the user may act on now (no alert in the way).
Result<View*> target(Driver& d, const Word& word) {
  // A resolution failure is passed on as it is; the block check runs only once a view is found.
  auto view = d.resolve(word);
  if (!view.ok()) return view;
  if (Status free = d.checkNotBlocked(*view); !free.ok()) return free;
  return view;
}

// The first shown view of type T on the top screen (or on the alert shown), in reading order.
template <class T>
T* firstShown(Driver& d, bool inAlert) {
  View* root = nullptr;
  if (inAlert) {
    root = Application::shared().topAlert();
  } else if (auto* top = d.session().topScreen()) {
    root = top->view().get();
  }
  if (!root) return nullptr;
  // The root itself is skipped, so a view of type T that is the screen's own view is never
  // returned.
  for (const auto& sv : inReadingOrder(walkShown(*root))) {
    if (sv.view == root) continue;
    if (auto* t = dynamic_cast<T*>(sv.view)) return t;
  }
  return nullptr;
}

Outcome fromAct(const Status& r, const std::string& what) {
  if (!r.ok()) return fail(what + ": " + r.message());
  return acted();
}

// ---- Reading the screen ----

Outcome runShow(Driver& d, const CommandLine& c) {
  if (!c.words.empty()) return usageError(c);
  d.writeDump(d.out(), true);
  return readOnly();
}

Outcome runExpect(Driver& d, const CommandLine& c) {
  std::string text = c.restAfter(0);
  if (text.empty()) return usageError(c);
  // One handler serves expect and expect-not. The text comes from the raw line, so any quotes
  // typed are part of what is searched for.
  bool present = c.name == "expect";
  bool found = d.dumpContains(text);
  if (found != present)
    return fail(c.name + ": " + quote(text) +
                (present ? " is not on the screen" : " is on the screen"));
  return readOnly();
}

Outcome runDefaults(Driver& d, const CommandLine& c) {
  if (c.words.size() != 1) return usageError(c);
  const std::string& key = c.words[0].text;
  std::string value;
  // A key marked secure is never printed, only whether the credential store holds it.
  if (const KeyInfo* info = keys::find(key); info && info->secure) {
    value = CredentialStore::shared().read(key) ? "(secret)" : "(absent)";
  } else {
    auto stored = SettingsStore::shared().value(key);
    value = stored ? describe(*stored) : "(absent)";
  }
  d.out() << key << " = " << value << "\n";
  return readOnly();
}

Outcome runShot(Driver& d, const CommandLine& c) {
  std::string path = c.restAfter(0);
  if (path.empty()) return usageError(c);
  constexpr std::string_view kPng = ".png";
  // The name must be longer than ".png", so ".png" alone is refused.
  if (path.size() <= kPng.size() || path.compare(path.size() - kPng.size(), kPng.size(), kPng) != 0)
    return fail("shot: the file name must end in \".png\" (got " + quote(path) + ")");
  Window* w = d.session().window();
  if (!w) return fail("shot: no window");
  if (Status drawn = renderWindowToPng(*w, path); !drawn.ok())
    return fail("shot: " + drawn.message());
  return readOnly();
}

Outcome runHelp(Driver& d, const CommandLine& c) {
  if (!c.words.empty()) return usageError(c);
  for (const Command& command : commands()) d.out() << helpLine(command) << "\n";
  d.out() << "TARGET: a number the last 'show' printed, an outlet name, a title in double quotes, "
             "nav.left or nav.right\n";
  return readOnly();
}

Outcome runQuit(Driver&, const CommandLine& c) {
  if (!c.words.empty()) return usageError(c);
  return Effect::Quit;
}

// ---- Touches ----

Outcome tapBarButton(Driver& d, const std::string& side) {
  ViewController* top = d.session().topScreen();
  if (!top) return fail("no screen shown");
  NavigationController* nav = dynamic_cast<NavigationController*>(top);
  // The top screen is used when it is the navigation controller itself; otherwise the navigation
  // controller of its deepest shown child is used.
  if (!nav) nav = top->deepestShownController()->navigationController();
  if (!nav || nav->isNavigationBarHidden()) return fail("no navigation bar shown");
  if (Status free = d.checkNotBlocked(&nav->navigationBar()); !free.ok()) return failed(free);
  return fromAct(user::tapBarButton(nav->navigationBar(), side == "nav.left"), "tap " + side);
}

Outcome runTap(Driver& d, const CommandLine& c) {
  if (c.words.size() != 1) return usageError(c);
  const Word& w = c.words[0];
  // Only an unquoted nav.left or nav.right is a bar button; in quotes the word is resolved as a
  // title.
  if (!w.quoted && (w.text == "nav.left" || w.text == "nav.right")) return tapBarButton(d, w.text);
  auto view = target(d, w);
  if (!view.ok()) return failed(view.status());
  return fromAct(user::tap(**view), "tap " + w.text);
}

Outcome runBack(Driver& d, const CommandLine& c) {
  if (!c.words.empty()) return usageError(c);
  return tapBarButton(d, "nav.left");
}

Outcome runType(Driver& d, const CommandLine& c) {
  if (c.words.empty()) return usageError(c);
  auto view = target(d, c.words[0]);
  if (!view.ok()) return failed(view.status());
  // The text may be empty, since it is everything after the first word as typed.
  std::string text = c.restAfter(1);
  const std::string& name = c.words[0].text;
  if (auto* field = dynamic_cast<TextField*>(*view))
    return fromAct(user::type(*field, text), "type " + name);
  if (auto* tv = dynamic_cast<TextView*>(*view))
    return fromAct(user::type(*tv, text), "type " + name);
  return fail("type: " + name + " is a " + (*view)->className() + ", not a text field");
}

Outcome runTab(Driver& d, const CommandLine& c) {
  int index = 0;
  if (c.words.size() != 1 || !parseIndex(c.words[0].text, index)) return usageError(c);
  ViewController* top = d.session().topScreen();
  if (!top) return fail("no screen shown");
  TabBarController* tabs = dynamic_cast<TabBarController*>(top);
  if (!tabs) tabs = top->deepestShownController()->tabBarController();
  if (!tabs) return fail("no tab bar shown");
  if (Status free = d.checkNotBlocked(&tabs->tabBar()); !free.ok()) return failed(free);
  int count = static_cast<int>(tabs->viewControllers().size());
  std::string what = "tab " + std::to_string(index);
  // Tabs count from 0 here, so a bar with 4 tabs takes tab 0 to tab 3.
  if (index >= count) return fail(what + ": the tab bar has " + std::to_string(count) + " tabs");
  return fromAct(user::selectTab(*tabs, index), what);
}

// row, longpress, scroll and row-delete: [TABLE] N|S.N|"TEXT".
Outcome runRow(Driver& d, const CommandLine& c) {
  const std::string& how = c.name;
  if (c.words.empty() || c.words.size() > 2) return usageError(c);
  int row = 0;
  int section = 0;
  const Word& which = c.words.back();
  // "S.N": row N of section S; a plain N is a row of section 0.
  if (auto dot = which.text.find('.'); !which.quoted && dot != std::string::npos) {
    if (!parseIndex(which.text.substr(0, dot), section) ||
        !parseIndex(which.text.substr(dot + 1), row))
      return usageError(c);
  } else if (!which.quoted && !parseIndex(which.text, row)) {
    return usageError(c);
  }
  TableView* table = nullptr;
  if (c.words.size() == 2) {
    auto view = d.resolve(c.words[0]);
    if (!view.ok()) return failed(view.status());
    table = dynamic_cast<TableView*>(*view);
    if (!table) return fail(how + ": " + c.words[0].text + " is not a table");
  } else {
    // Without a TABLE word, the first table in reading order on the top screen is used.
    table = firstShown<TableView>(d, false);
    if (!table) return fail(how + ": no table shown");
  }
  if (Status free = d.checkNotBlocked(table); !free.ok()) return failed(free);
  if (which.quoted) {
    auto found = user::rowShowing(*table, which.text);
    if (!found.ok()) return fail(how + ": " + found.message());
    row = *found;
  }
  IndexPath path{section, row};
  if (section >= table->numberOfSections())
    return fail(how + ": no section " + std::to_string(section) + " (the table has " +
                std::to_string(table->numberOfSections()) + ")");
  if (row >= table->numberOfRows(section))
    return fail(how + ": no row " + std::to_string(row) + " (the table has " +
                std::to_string(table->numberOfRows(section)) + ")");
  // Section 0 is left out of the name, giving "row 3" but "row 2.3".
  std::string what =
      how + " " + (section ? std::to_string(section) + "." : std::string()) + std::to_string(row);
  // Of the names that reach this handler, only longpress is left after these three checks.
  if (how == "row") return fromAct(user::tapRow(*table, path), what);
  if (how == "scroll") return fromAct(user::scrollToRow(*table, path), what);
  if (how == "row-delete") return fromAct(user::deleteRow(*table, path), what);
  // Held a little longer than the longest minimum duration of the recognisers in the way.
  double hold = 0.5;
  // Walks from the table up through its superviews. For example, a recogniser needing 1.0 s gives
  // a 1.1 s hold, and with none the hold is 0.6 s.
  for (View* v = table; v; v = v->superview())
    for (const auto& g : v->gestureRecognizers())
      if (auto* lp = dynamic_cast<LongPressGestureRecognizer*>(g.get()))
        hold = std::max(hold, lp->minimumPressDuration);
  return fromAct(user::longPressRow(*table, path, hold + 0.1), what);
}

// A TARGET that is a scroll view that pages.
Result<ScrollView*> pagedScrollView(Driver& d, const CommandLine& c) {
  // Callers check that a first word exists before calling.
  auto view = target(d, c.words[0]);
  if (!view.ok()) return view.status();
  auto* scroll = dynamic_cast<ScrollView*>(*view);
  if (!scroll || !scroll->isPagingEnabled())
    return Result<ScrollView*>::failure(c.name + ": " + c.words[0].text +
                                        " is not a scroll view that pages");
  return scroll;
}

Outcome toPage(ScrollView& scroll, int page, const std::string& what) {
  // page counts from 0 here, while the message counts from 1.
  if (page < 0 || page >= scroll.pageCount())
    return fail(what + ": there is no page " + std::to_string(page + 1) + " (pages 1 to " +
                std::to_string(scroll.pageCount()) + ")");
  // Pages lie one bounds width apart and the vertical offset is kept. With a width of 320, page 2
  // is at x 640.
  return fromAct(user::scroll(scroll, {page * scroll.bounds().width(), scroll.contentOffset().y}),
                 what);
}

// A swipe to the left shows the next page, to the right the previous one.
Outcome runSwipe(Driver& d, const CommandLine& c) {
  if (c.words.size() != 2 || (c.words[1].text != "left" && c.words[1].text != "right"))
    return usageError(c);
  auto scroll = pagedScrollView(d, c);
  if (!scroll.ok()) return failed(scroll.status());
  // Swiping past the first or last page fails in toPage rather than staying put.
  int page = (*scroll)->currentPage() + (c.words[1].text == "left" ? 1 : -1);
  return toPage(**scroll, page, "swipe " + c.words[0].text + " " + c.words[1].text);
}

// Pages are counted from 1, as the dump prints them ("page 1/2").
Outcome runPage(Driver& d, const CommandLine& c) {
  int page = 0;
  // page 0 is refused, and the 1-based page becomes toPage's 0-based one.
  if (c.words.size() != 2 || !parseIndex(c.words[1].text, page) || page < 1) return usageError(c);
  auto scroll = pagedScrollView(d, c);
  if (!scroll.ok()) return failed(scroll.status());
  return toPage(**scroll, page - 1, "page " + c.words[0].text + " " + c.words[1].text);
}

Outcome runSwitch(Driver& d, const CommandLine& c) {
  if (c.words.size() != 2 || (c.words[1].text != "on" && c.words[1].text != "off"))
    return usageError(c);
  auto view = target(d, c.words[0]);
  if (!view.ok()) return failed(view.status());
  auto* sw = dynamic_cast<Switch*>(*view);
  if (!sw) return fail("switch: " + c.words[0].text + " is not a switch");
  return fromAct(user::setSwitch(*sw, c.words[1].text == "on"), "switch " + c.words[0].text);
}

Outcome runSlide(Driver& d, const CommandLine& c) {
  double value = 0;
  if (c.words.size() != 2 || !parseReal(c.words[1].text, value)) return usageError(c);
  auto view = target(d, c.words[0]);
  if (!view.ok()) return failed(view.status());
  auto* slider = dynamic_cast<Slider*>(*view);
  if (!slider) return fail("slide: " + c.words[0].text + " is not a slider");
  // The value is narrowed to float, and this handler does not check it against the slider's range.
  return fromAct(user::slide(*slider, static_cast<float>(value)), "slide " + c.words[0].text);
}

Outcome runPick(Driver& d, const CommandLine& c) {
  std::string text = c.restAfter(0);
  // The full form is tried first, then the date alone.
  auto when = parseDate(text, "yyyy/MM/dd HH:mm");
  if (!when) when = parseDate(text, "yyyy/MM/dd");
  if (!when) return fail("usage: pick YYYY/MM/DD HH:MM (got " + quote(text) + ")");
  bool alertShown = Application::shared().topAlert() != nullptr;
  // While an alert is shown only the alert is searched, so a picker on the screen below is not
  // used.
  auto* picker = firstShown<DatePicker>(d, alertShown);
  if (!picker)
    return fail(alertShown ? "pick: the alert shown has no date picker"
                           : "pick: no date picker shown");
  return fromAct(user::pickDate(*picker, *when), "pick");
}

// alert N, alert-row N, alert-type I TEXT.
Outcome runAlert(Driver&, const CommandLine& c) {
  const std::string& name = c.name;
  int index = 0;
  // Only alert-row with a single quoted word looks a row up by text; every other form needs a
  // number first.
  const bool byText = name == "alert-row" && c.words.size() == 1 && c.words[0].quoted;
  if (c.words.empty() || (!byText && !parseIndex(c.words[0].text, index)) ||
      (name != "alert-type" && c.words.size() != 1))
    return usageError(c);
  if (!Application::shared().topAlert()) return fail(name + ": no alert shown");
  if (byText) {
    auto* tableAlert = dynamic_cast<TableAlert*>(Application::shared().topAlert());
    if (!tableAlert) return fail(name + ": the alert shown has no rows");
    auto found = user::rowShowing(tableAlert->tableView(), c.words[0].text);
    if (!found.ok()) return fail(name + ": " + found.message());
    // The row index found stands in for N.
    index = *found;
  }
  std::string what = name + " " + std::to_string(index);
  if (name == "alert") return fromAct(user::tapAlertButton(index), what);
  if (name == "alert-row") return fromAct(user::selectAlertRow(index), what);
  return fromAct(user::typeInAlert(index, c.restAfter(1)), what);
}

// ---- The platform's own screens and events ----

Outcome runSms(Driver& d, const CommandLine& c) {
  if (c.words.empty()) return usageError(c);
  MessageComposeViewController* composer = nullptr;
  // The last composer in the window's screen chain is the one answered.
  if (auto* w = d.session().window())
    for (ViewController* vc : w->screenChain())
      if (auto* m = dynamic_cast<MessageComposeViewController*>(vc)) composer = m;
  if (!composer || composer->isFinished()) return fail("sms: no message composer shown");
  const std::string& how = c.words[0].text;
  if (how == "send") {
    std::string body = c.restAfter(1);
    // send takes the rest of the line as the body; with none, the composer's no-argument send is
    // used.
    return fromAct(body.empty() ? composer->userSend() : composer->userSend(body), "sms");
  }
  if (how == "fail" && c.words.size() == 1) return fromAct(composer->userFail(), "sms");
  if (how == "cancel" && c.words.size() == 1) return fromAct(composer->userCancel(), "sms");
  return usageError(c);
}

Outcome runPush(Driver&, const CommandLine& c) {
  std::string text = c.restAfter(0);
  if (text.empty()) return usageError(c);
  Json payload = Json::parse(text);
  // exists() separates unparsable text from parsed JSON of the wrong kind, which the next check
  // rejects. push and push-bg both reach the same delivery call.
  if (!payload.exists()) return fail(c.name + ": the payload is not JSON");
  if (!payload.isObject()) return fail(c.name + ": the payload must be a JSON object");
  ApplicationHost::shared().deliverRemoteNotification(payload);
  return acted();
}

Outcome runLocate(Driver&, const CommandLine& c) {
  double lat = 0, lng = 0;
  if (c.words.size() != 2 || !parseReal(c.words[0].text, lat) || !parseReal(c.words[1].text, lng))
    return usageError(c);
  if (!LocationFeed::shared().update({lat, lng}))
    return fail("locate: latitude must be within -90..90 and longitude -180..180");
  return acted();
}

Outcome runMap(Driver& d, const CommandLine& c) {
  if (c.words.empty()) return usageError(c);
  Window* w = d.session().window();
  ViewController* top = w ? w->topScreen() : nullptr;
  platform::MapView* map = top ? findShownMap(*top->view()) : nullptr;
  if (!map) return fail("no map shown");
  if (Status s = runMapCommand(*map, c.words); !s.ok()) return fail("map: " + s.message());
  return acted();
}

Outcome runBackground(Driver& d, const CommandLine& c) {
  if (!c.words.empty()) return usageError(c);
  // A false return is reported, but the command still counts as acted.
  if (!ApplicationHost::shared().enterBackground()) d.out() << "(already in the background)\n";
  return acted();
}

Outcome runForeground(Driver& d, const CommandLine& c) {
  if (!c.words.empty()) return usageError(c);
  if (!ApplicationHost::shared().enterForeground()) d.out() << "(already in the foreground)\n";
  return acted();
}

Outcome runWait(Driver&, const CommandLine& c) {
  double seconds = 0;
  if (c.words.size() != 1 || !parseReal(c.words[0].text, seconds) || seconds < 0)
    return usageError(c);
  // A day is far more than any screen waits for; more is a typing error.
  if (seconds > 86400) return fail("wait: at most 86400 seconds");
  RunLoop::main().runFor(seconds);
  return acted();
}

// The order here is the order help and commandNames list, and findDriverCommand matches names
// exactly.
constexpr Command kCommands[] = {
    {"show", "show",
     "print the screen dump: the screen stack, every visible control numbered, the alerts",
     runShow},
    {"tap", "tap TARGET", "tap a control", runTap},
    {"type", "type TARGET TEXT", "type TEXT into a field", runType},
    {"tab", "tab N", "tap tab N of the tab bar shown", runTab},
    {"back", "back", "tap nav.left, the back button", runBack},
    {"row", "row [TABLE] N|S.N|\"TEXT\"",
     "tap row N (of section S), or the first row whose cell shows TEXT", runRow},
    {"longpress", "longpress [TABLE] N|S.N|\"TEXT\"", "long-press a row, named as for row", runRow},
    {"scroll", "scroll [TABLE] N|S.N|\"TEXT\"", "bring a row into view, named as for row", runRow},
    {"row-delete", "row-delete [TABLE] N|S.N|\"TEXT\"",
     "delete a row as its delete control and confirm button would: the table must be in editing "
     "mode (the SMS home's Edit) or offer swipe deletion",
     runRow},
    {"swipe", "swipe TARGET left|right",
     "page a paged scroll view (the home menu's uiScrollView) to the next or previous page",
     runSwipe},
    {"page", "page TARGET N", "show page N of a paged scroll view, counted from 1 as the dump does",
     runPage},
    {"switch", "switch TARGET on|off", "turn a switch on or off", runSwitch},
    {"slide", "slide TARGET VALUE", "move a slider to VALUE", runSlide},
    {"pick", "pick YYYY/MM/DD HH:MM", "set the date picker shown", runPick},
    {"alert", "alert N", "tap button N of the alert shown", runAlert},
    {"alert-row", "alert-row N|\"TEXT\"",
     "choose row N of the table alert shown, or the row showing TEXT", runAlert},
    {"alert-type", "alert-type I TEXT", "type TEXT into field I of the alert shown", runAlert},
    {"sms", "sms send [BODY]|fail|cancel", "answer the message composer", runSms},
    {"push", "push JSON",
     "deliver a remote notification in the foreground (the OS version picks the entry it reaches)",
     runPush},
    {"push-bg", "push-bg JSON", "deliver a remote notification in the background", runPush},
    {"locate", "locate LAT LNG", "a user-position update", runLocate},
    {"map", kMapUsage,
     "a gesture on the map shown; select takes the number the dump gives an annotation, the "
     "device id it quotes, or the user's dot",
     runMap},
    {"background", "background", "send the application to the background", runBackground},
    {"foreground", "foreground", "bring the application back to the foreground", runForeground},
    {"wait", "wait SECONDS", "let time pass", runWait},
    {"expect", "expect TEXT", "fail the script unless the dump contains TEXT", runExpect},
    {"expect-not", "expect-not TEXT", "fail the script if the dump contains TEXT", runExpect},
    {"defaults", "defaults KEY", "print a stored setting", runDefaults},
    {"shot", "shot FILE.png", "render the window to a PNG picture", runShot},
    {"help", "help", "list the commands", runHelp},
    {"quit", "quit", "leave", runQuit},
};

}  // namespace

std::span<const Command> commands() {
  return kCommands;
}

const Command* findDriverCommand(std::string_view name) {
  // A linear search, in which the first entry with the name wins.
  for (const Command& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

std::string helpLine(const Command& command) {
  // Summaries start in one column; a usage too long for it has its summary on the next line.
  constexpr size_t kColumn = 32;
  std::string line(command.usage);
  // For example, the longpress usage is 30 characters and gets 2 blanks. The row-delete usage is
  // 31 and would leave only 1, so its summary goes on a new line indented 32.
  line += line.size() + 2 <= kColumn ? std::string(kColumn - line.size(), ' ')
                                     : "\n" + std::string(kColumn, ' ');
  return line + std::string(command.summary);
}

std::string commandNames() {
  std::string s = "commands:";
  // The first name follows the colon with a blank and the rest follow a comma, as in "commands:
  // show, tap, ...".
  for (const Command& c : kCommands) s += (s.back() == ':' ? " " : ", ") + std::string(c.name);
  return s;
}

Outcome usageError(const CommandLine& line) {
  const Command* c = findDriverCommand(line.name);
  // An unknown name falls back to the name itself as its usage.
  return fail("usage: " + std::string(c ? c->usage : line.name));
}

}  // namespace tracker::shell
