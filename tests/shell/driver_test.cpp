/*
 * Runs command scripts through a test Harness against screens built in code and checks the
 * results. Each fixture presents its screen in a navigation controller over the window's root view
 * controller. It then calls h.run and checks the returned RunResult (ok, error, line, output), the
 * text of h.dump(), and the strings the screen appended to its events list. Numeric targets refer
 * to the numbers printed by the last dump, so most tests dump or run "show" before using one.
 * Other tests cover tabs, PNG screenshots, the help table and its README copy, paged scroll views,
 * and whether the dump lists the same table rows the renderer draws.
 */
#include "shell/driver.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/message_compose.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/graphics.h"
#include "platform/ui/render.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/window.h"
#include "shell/commands.h"
#include "support/harness.h"
#include "widgets/loading_view.h"
#include "widgets/picker_alert_view.h"
#include "widgets/sms_device_command_two_text.h"

namespace tracker {
namespace {

using namespace platform;
using test::Harness;

// A screen of every kind of control, built in code, that records what the user did.
class TestScreen : public ViewController,
                   public TableViewDataSource,
                   public TableViewDelegate,
                   public AlertViewDelegate,
                   public MessageComposeDelegate {
 public:
  // Each reaction to the user appends one string here, in order, so tests compare the whole vector
  // to check both what happened and that failing commands caused nothing.
  std::vector<std::string> events;
  std::shared_ptr<TextField> name;
  std::shared_ptr<Switch> toggle;
  std::shared_ptr<Slider> speed;
  std::shared_ptr<TableView> table;
  // The last shown input alerts are kept so that alertViewClickedButton can tell, by pointer
  // identity, which alert answered and read its fields.
  std::shared_ptr<PickerAlertView> picker;
  std::shared_ptr<SMSDeviceCommandTwoText> twoText;

  std::string className() const override { return "TestScreen"; }
  void viewDidLoad() override {
    navigationItem().setTitle("Test");
    // Sets the outlet name that the driver accepts as a target and then adds the view; an empty
    // outlet leaves the view reachable only by number or by title.
    auto add = [&](std::shared_ptr<View> v, const std::string& outlet) {
      v->setOutletName(outlet);
      view()->addSubview(v);
      return v;
    };
    // The dump test expects the title, the name field, Go and Busy to be numbered 1 to 4 in this
    // reading order.
    auto title = std::make_shared<Label>(Rect(10, 70, 300, 20));
    title->setText("Hello");
    add(title, "uiLabel_title");
    name = std::make_shared<TextField>(Rect(10, 95, 140, 30));
    name->setPlaceholder("name");
    add(name, "uiTextField_Name");
    // Every button is 70 by 30 points and fires f on TouchUpInside.
    auto button = [&](const std::string& t, double x, double y, const std::string& outlet,
                      std::function<void()> f) {
      auto b = std::make_shared<Button>(Rect(x, y, 70, 30));
      b->setTitle(t);
      // f is captured by value because this action runs long after the lambda's parameter is gone.
      b->addAction(TouchUpInside, [f](Control&) { f(); });
      add(b, outlet);
      return b;
    };
    button("Go", 160, 95, "uiButton_Go", [this] {
      events.push_back("go");
      // The buttons are indexed with "confirm" as 0 and "cancel" as 1, which is why the script
      // checks "alert 1: \"cancel\"" and presses "alert 0".
      auto alert = std::make_shared<AlertView>("Notice", "go?", this, std::string("confirm"),
                                               std::vector<std::string>{"cancel"});
      alert->show();
    });
    // Shows the shared loading view, which the busy test expects to block every later tap until it
    // is hidden.
    button("Busy", 240, 95, "", [this] { LoadingView::sharedInstance().show(); });
    button("Pick", 10, 130, "", [this] {
      picker = std::make_shared<PickerAlertView>("When", "", this, std::string("confirm"),
                                                 std::vector<std::string>{"cancel"});
      picker->show();
    });
    button("Two", 90, 130, "", [this] {
      twoText = std::make_shared<SMSDeviceCommandTwoText>(
          "Register", "number", this, std::string("confirm"), std::vector<std::string>{"cancel"});
      twoText->show();
    });
    button("SMS", 170, 130, "", [this] {
      // The delegate is this screen, so "sms send" and "sms cancel" both end in
      // messageComposeViewController, which records the result and the body at that moment.
      auto composer = std::make_shared<MessageComposeViewController>();
      composer->setRecipients({"13800000000"});
      composer->setBody("pw,123456,zx,1");
      composer->setMessageComposeDelegate(this);
      presentViewController(composer, true);
    });
    button("Next", 250, 130, "", [this] {
      auto next = std::make_shared<ViewController>();
      next->setTitle("Second");
      navigationController()->pushViewController(next, true);
    });
    auto off = button("Off", 10, 165, "uiButton_Off", [this] { events.push_back("off"); });
    // Disabled so that "tap uiButton_Off" must fail with "disabled" and never record "off".
    off->setEnabled(false);
    toggle = std::make_shared<Switch>(Rect(90, 165, 50, 30));
    // Records the switch's new state on each change; "switch uiSwitch_On on" yields "switch on".
    toggle->addAction(ValueChanged, [this](Control&) {
      events.push_back(std::string("switch ") + (toggle->isOn() ? "on" : "off"));
    });
    add(toggle, "uiSwitch_On");
    speed = std::make_shared<Slider>(Rect(150, 165, 160, 30));
    speed->setMaximumValue(10);
    add(speed, "uiSlider_Speed");
    // The table is 231 points tall, so the dump lists only the first rows until a scroll brings
    // row 29 into view.
    table = std::make_shared<TableView>(Rect(0, 200, 320, 231));
    table->setDataSource(this);
    table->setTableDelegate(this);
    add(table, "tableView");
  }
  // Thirty rows, so "row 30" is refused with "the table has 30".
  int numberOfRows(TableView&, int) override { return 30; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath& path) override {
    // Reuses a free cell with the identifier "cell" and creates one only when none is free.
    auto cell = t.dequeueReusableCell("cell");
    if (!cell) cell = std::make_shared<TableViewCell>(CellStyle::Default, "cell");
    cell->textLabel().setText("Row " + std::to_string(path.row));
    return cell;
  }
  void didSelectRow(TableView&, const IndexPath& path) override {
    events.push_back("row " + std::to_string(path.row));
  }
  // index is the pressed button. For the two-text alert the two fields are appended as "A/B", and
  // for the picker the shown date is appended, e.g. "alert 0 13800000000/123456".
  void alertViewClickedButton(AlertView& alert, int index) override {
    std::string what = "alert " + std::to_string(index);
    if (&alert == twoText.get())
      what += " " + twoText->text1->text() + "/" + twoText->text2->text();
    if (&alert == picker.get()) what += " " + picker->datePicker->shownText();
    events.push_back(what);
  }
  void messageComposeViewController(MessageComposeViewController& c,
                                    MessageComposeResult r) override {
    std::ostringstream s;
    // The test expects the result to print as "sent" or "cancelled", followed by the body as
    // edited by the script.
    s << "sms " << r << " " << c.body();
    events.push_back(s.str());
    // Dismissing is what lets "expect-not MessageComposeViewController" pass and a second "SMS"
    // tap present a new composer.
    c.dismissViewController(true);
  }
};

struct DriverOnAScreen : ::testing::Test {
  // Members initialize in declaration order, so the harness exists before the screen is made and
  // before the constructor presents it.
  Harness h{{.language = "keys", .timeZone = "Asia/Shanghai"}};
  std::shared_ptr<TestScreen> screen = std::make_shared<TestScreen>();
  DriverOnAScreen() {
    auto nav = std::make_shared<NavigationController>(screen);
    // Presenting over the root view controller gives the dump's screen line its "| presents
    // NavigationController > TestScreen" tail.
    Application::shared().window()->rootViewController()->presentViewController(nav, false);
  }
  test::RunResult run(const std::string& script) { return h.run(script); }
};

TEST_F(DriverOnAScreen, DumpListsTheScreenInReadingOrderWithNumbers) {
  std::string dump = h.dump();
  EXPECT_NE(
      dump.find("screen: LoginViewController [tab 0 of 2] > LoginByCarNoViewController | presents "
                "NavigationController > TestScreen\n"),
      std::string::npos)
      << dump;
  // Fragments that must appear in this order; the numbered ones pin the reading-order numbering,
  // and the unnumbered ones allow any number.
  const char* inOrder[] = {
      "nav bar  title \"Test\"",
      "  1  Label uiLabel_title  text \"Hello\"\n",
      "  2  TextField uiTextField_Name  text \"\"  placeholder \"name\"\n",
      "  3  Button uiButton_Go  title \"Go\"\n",
      "  4  Button  title \"Busy\"\n",
      "Button uiButton_Off  title \"Off\"  enabled=no\n",
      "Switch uiSwitch_On",
      "Slider uiSlider_Speed",
      "TableView tableView  30 rows (",
      "       row 0: \"Row 0\"\n",
  };
  // Each search starts where the previous fragment was found, so a fragment that appears only
  // earlier in the dump fails as out of order.
  size_t at = 0;
  for (const char* part : inOrder) {
    size_t found = dump.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << dump;
    at = found;
  }
  // Only the rows in view are listed, so the last of the 30 rows must be absent.
  EXPECT_EQ(dump.find("row 29"), std::string::npos) << "only the rows in view";
}

TEST_F(DriverOnAScreen, TargetsByNumberOutletAndTitle) {
  // The dump numbers the controls, so "type 2" can reach the name field.
  h.dump();
  // The second type replaces the first, and its free text keeps the inner space ("Ann Lee"). "row
  // 3" needs no table name because the screen has only one table. Row 29 can be chosen only after
  // scrolling to it.
  auto r =
      run("type 2 Ann\n"
          "type uiTextField_Name Ann Lee\n"
          "switch uiSwitch_On on\n"
          "slide uiSlider_Speed 7.5\n"
          "row 3\n"
          "scroll tableView 29\n"
          "row tableView 29\n");
  ASSERT_TRUE(r.ok) << r;
  EXPECT_EQ(screen->name->text(), "Ann Lee");
  EXPECT_FLOAT_EQ(screen->speed->value(), 7.5f);
  EXPECT_EQ(screen->events, (std::vector<std::string>{"switch on", "row 3", "row 29"}));
  EXPECT_TRUE(h.dumpContains("row 29: \"Row 29\""));

  // Checks the alert's title and message and its button 1, then presses "confirm", which closes
  // the alert.
  r = run("tap \"Go\"\nexpect alert \"Notice\": \"go?\"\nexpect alert 1: \"cancel\"\nalert 0");
  ASSERT_TRUE(r.ok) << r;
  EXPECT_EQ(screen->events.back(), "alert 0");
  EXPECT_FALSE(h.dumpContains("alert \"Notice\""));
}

TEST_F(DriverOnAScreen, FailuresSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"tap 99", "the last screen dump printed no number 99 (it printed 1 to "},
      {"tap 0", "the last screen dump printed no number 0 (it printed 1 to "},
      {"tap uiButton_Nowhere", "no control \"uiButton_Nowhere\" on the screen"},
      {"tap uiButton_Off", "tap uiButton_Off: disabled"},
      {"type uiButton_Go x", "type: uiButton_Go is a Button, not a text field"},
      {"row 30", "row: no row 30 (the table has 30)"},
      {"tab 1", "no tab bar shown"},
      {"switch uiSwitch_On maybe", "usage: switch TARGET on|off"},
      {"alert 0", "alert: no alert shown"},
      {"sms send", "sms: no message composer shown"},
      {"push [1]", "push: the payload must be a JSON object"},
      {"push-bg {nope", "push-bg: the payload is not JSON"},
      {"wait -1", "usage: wait SECONDS"},
      {"map zoom in", "no map shown"},
      {"locate 91 0", "locate: latitude must be within -90..90 and longitude -180..180"},
      {"pick tomorrow", "usage: pick YYYY/MM/DD HH:MM (got \"tomorrow\")"},
      {"frobnicate", "unknown command \"frobnicate\"; commands: show, tap, type,"},
      {"show now", "usage: show"},
      {"help me", "usage: help"},
      {"row tableView x", "usage: row [TABLE] N"},
      {"shot screen.jpg", "shot: the file name must end in \".png\" (got \"screen.jpg\")"},
      {"shot screen.PNG.txt", "shot: the file name must end in \".png\""},
      {"shot .png", "shot: the file name must end in \".png\""},
      {"swipe uiButton_Go left", "swipe: uiButton_Go is not a scroll view that pages"},
      {"swipe tableView up", "usage: swipe TARGET left|right"},
      {"page tableView", "usage: page TARGET N"},
      {"page tableView 0", "usage: page TARGET N"},
      {"page tableView 2", "page: tableView is not a scroll view that pages"},
      {"expect Nowhere to be seen", "expect: \"Nowhere to be seen\" is not on the screen"},
      {"expect-not Hello", "expect-not: \"Hello\" is on the screen"},
  };
  // Dumping first makes numeric targets fail because they are out of range, not because nothing
  // has been numbered yet.
  h.dump();
  for (const auto& c : cases) {
    auto r = run(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << c.line;
    EXPECT_EQ(r.line, 1);
  }
  // None of the refused commands may reach the screen.
  EXPECT_TRUE(screen->events.empty());
}

TEST_F(DriverOnAScreen, StaleNumbersAreRefused) {
  // The dump numbers TestScreen's controls; "Next" then pushes a new controller, so number 3 now
  // names a control that is gone and must be refused rather than mapped to something else.
  h.dump();
  ASSERT_TRUE(run("tap \"Next\"").ok);
  auto r = run("tap 3");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "target 3 is no longer on the screen (run 'show')");
  EXPECT_TRUE(h.dumpContains("NavigationController > TestScreen > ViewController \"Second\""));
  // "back" pops the pushed controller and returns to TestScreen.
  ASSERT_TRUE(run("back").ok) << h.dump();
  EXPECT_TRUE(h.dumpContains("> TestScreen\n"));
}

TEST_F(DriverOnAScreen, BusyIndicatorIsShownAndBlocksTheScreen) {
  auto r = run("tap \"Busy\"\nexpect busy: \"loading\"");
  ASSERT_TRUE(r.ok) << r;
  // While the loading view is shown, any tap is refused before its target is looked at.
  r = run("tap uiButton_Go");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "the busy indicator is shown; wait for it to go");
  // Hiding the loading view directly is enough for the dump to drop its busy line.
  LoadingView::sharedInstance().hidden();
  EXPECT_FALSE(h.dumpContains("busy:"));
}

TEST_F(DriverOnAScreen, InputAlertsTakeTextAndDates) {
  // alert-type addresses the alert's fields by index 0 and 1. "pick" sets the picker's date, which
  // "expect picker" then reads back in the same format.
  auto r =
      run("tap \"Two\"\n"
          "expect field 1:  text \"\"  placeholder \"number\"\n"
          "alert-type 0 13800000000\n"
          "alert-type 1 123456\n"
          "alert 0\n"
          "tap \"Pick\"\n"
          "pick 2027/01/02 03:04\n"
          "expect picker: 2027/01/02 03:04\n"
          "alert 0\n");
  ASSERT_TRUE(r.ok) << r << h.dump();
  ASSERT_EQ(screen->events.size(), 2u);
  EXPECT_EQ(screen->events[0], "alert 0 13800000000/123456");
  EXPECT_EQ(screen->events[1], "alert 0 2027/01/02 03:04");
}

// The dump names what the picture draws: a hidden bar button is marked hidden, and a button that
// draws nothing over an alert's field is written on the field's line, where the user taps it.
TEST_F(DriverOnAScreen, TheDumpWritesWhatThePictureDraws) {
  // A hidden button placed as the left bar item must still be listed, marked hidden=yes.
  auto hiddenButton = std::make_shared<Button>(Rect(0, 0, 44, 30));
  hiddenButton->setHidden(true);
  screen->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>(hiddenButton));

  auto content = std::make_shared<View>(Rect(0, 0, 262, 40));
  auto field = std::make_shared<TextField>(Rect(0, 5, 262, 35));
  field->setPlaceholder("time");
  content->addSubview(field);
  // The cover has the field's frame and draws nothing, so the dump writes it on the field's line
  // ("covered by N Button time2") rather than on a line of its own.
  auto cover = std::make_shared<Button>(field->frame());
  cover->setOutletName("time2");
  cover->addAction(TouchUpInside, [this](Control&) { screen->events.push_back("cover"); });
  content->addSubview(cover);
  auto menu = std::make_shared<AlertMenu>("Timed", content, "confirm", "cancel", nullptr);
  menu->show();

  const std::string dump = h.dump();
  EXPECT_NE(dump.find("nav.left: Button  hidden=yes"), std::string::npos) << dump;
  const std::string fieldLine = "  field 0:  text \"\"  placeholder \"time\"  covered by ";
  const size_t at = dump.find(fieldLine);
  ASSERT_NE(at, std::string::npos) << dump;
  const size_t end = dump.find('\n', at);
  // rest is the text after "covered by " up to the end of the line, such as "5 Button time2"; its
  // first word is the number to tap.
  const std::string rest = dump.substr(at + fieldLine.size(), end - at - fieldLine.size());
  EXPECT_EQ(rest.substr(rest.find(' ')), " Button time2") << dump;
  // Searching from the end of the field line checks that the cover gets no line of its own.
  EXPECT_EQ(dump.find("Button time2\n", end), std::string::npos) << "written once\n" << dump;
  // Tapping the number printed for the cover must fire the cover's action.
  ASSERT_TRUE(run("tap " + rest.substr(0, rest.find(' '))).ok) << dump;
  EXPECT_EQ(screen->events, (std::vector<std::string>{"cover"}));
}

TEST_F(DriverOnAScreen, ComposerAnswersAndTheOutbox) {
  auto r =
      run("tap \"SMS\"\n"
          "expect MessageComposeViewController\n"
          "expect recipients  text \"To: 13800000000\"\n"
          "sms send pw,654321,zx,1\n"
          "expect-not MessageComposeViewController\n"
          "tap \"SMS\"\n"
          "sms cancel\n");
  ASSERT_TRUE(r.ok) << r << h.dump();
  EXPECT_EQ(screen->events,
            (std::vector<std::string>{"sms sent pw,654321,zx,1", "sms cancelled pw,123456,zx,1"}));
  // Only the sent message reaches the outbox in the harness data folder, as one line holding its
  // body as a JSON "body" field; the cancelled one adds no line.
  std::ifstream outbox(MessageComposeViewController::outboxFile(h.dataDir()));
  std::string line;
  ASSERT_TRUE(std::getline(outbox, line));
  EXPECT_NE(line.find("\"body\":\"pw,654321,zx,1\""), std::string::npos) << line;
  EXPECT_FALSE(std::getline(outbox, line)) << "a cancelled message is not sent";
}

TEST_F(DriverOnAScreen, WaitMovesVirtualTime) {
  // "wait" moves the harness clock's monotonic time forward by its argument, so the two waits add
  // up to 15 + 0.5 = 15.5 seconds.
  double before = h.clock().monotonic();
  ASSERT_TRUE(run("wait 15\nwait 0.5").ok);
  EXPECT_DOUBLE_EQ(h.clock().monotonic() - before, 15.5);
}

TEST(Tabs, TheUserPicksATab) {
  Harness h;
  auto r = h.run("tab 1\nexpect LoginViewController [tab 1 of 2]\ntab 0\ntab 2");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, 4);
  EXPECT_EQ(r.error, "tab 2: the tab bar has 2 tabs");
  EXPECT_TRUE(h.dumpContains("[tab 0 of 2]"));
}

TEST(Shot, WritesThePictureOfTheWindowAtTheDeviceScale) {
  Harness h;
  test::TempDir out;
  auto file = (out.path() / "screen.png").string();
  auto r = h.run("shot " + file);
  ASSERT_TRUE(r.ok) << r;
  auto image = Image::fromPngFile(file);
  ASSERT_TRUE(image);
  // 640 by 960 pixels is a 320 by 480 point window at scale 2; pixel (320, 940) lies in the bottom
  // bar and (320, 480) in the middle of the screen.
  EXPECT_EQ(image->pixelWidth(), 640);
  EXPECT_EQ(image->pixelHeight(), 960);
  EXPECT_FALSE(image->isBlank());
  // The tab bar at the bottom is drawn over the screen's own background.
  EXPECT_NE(image->pixel(320, 940), image->pixel(320, 480));

  // The parent folder does not exist, so writing fails and the error starts with the command's
  // name.
  auto bad = h.run("shot " + (out.path() / "missing" / "x.png").string());
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.error.rfind("shot: ", 0), 0u) << bad.error;
}

TEST(Help, ListsEveryCommandWithItsUsageAndWhatItDoes) {
  Harness h;
  auto r = h.run("help");
  ASSERT_TRUE(r.ok) << r;
  std::string listed;
  for (const auto& command : shell::commands()) {
    // Each usage must begin with its command's name, and every command must have a summary.
    EXPECT_EQ(command.usage.rfind(command.name, 0), 0u) << command.usage;
    EXPECT_FALSE(command.summary.empty()) << command.name;
    listed += shell::helpLine(command) + "\n";
  }
  // help prints the lines built by helpLine first, in the table's order, so its output must begin
  // with exactly that text.
  EXPECT_EQ(r.output.substr(0, listed.size()), listed);
  // Summaries start in one column; a usage too long for it has its summary on a line of its own.
  EXPECT_NE(r.output.find("\ntap TARGET                      tap a control\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("\nmap pan LAT LNG | zoom in|out|LEVEL | span DLAT DLNG | select "
                          "N|\"ID\"|user | tap [X Y]\n                                a gesture "
                          "on the map shown;"),
            std::string::npos)
      << r.output;
  // After the command lines comes a line explaining TARGET.
  std::istringstream rest(r.output.substr(listed.size()));
  std::string line;
  ASSERT_TRUE(std::getline(rest, line));
  EXPECT_EQ(line.rfind("TARGET: ", 0), 0u) << line;
  // Every command of the language is in the table, the new ones too.
  for (const char* name :
       {"show",   "tap",        "type",       "tab",  "back",   "row",        "longpress",
        "scroll", "row-delete", "swipe",      "page", "switch", "slide",      "pick",
        "alert",  "alert-row",  "alert-type", "sms",  "push",   "push-bg",    "locate",
        "map",    "background", "foreground", "wait", "expect", "expect-not", "defaults",
        "shot",   "help",       "quit"})
    EXPECT_NE(shell::findDriverCommand(name), nullptr) << name;
}

// The README's command table has a row for each command, in the table's order, with the usage
// and the summary `help` prints.
TEST(Help, TheReadmesCommandTableIsTheDriversTable) {
  // TRACKER_SOURCE_DIR locates the README in the source tree.
  std::ifstream in(std::string(TRACKER_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "README.md";
  std::vector<std::string> rows;
  bool inTable = false;
  // Collects the rows after the header up to the first line that does not start with "|", skipping
  // the "|---" separator.
  for (std::string line; std::getline(in, line);) {
    if (line == "| command | what it does |") {
      inTable = true;
      continue;
    }
    if (!inTable || line.rfind("|---", 0) == 0) continue;
    if (line.empty() || line[0] != '|') break;
    rows.push_back(line);
  }
  // Markdown writes a "|" inside a table cell as "\|".
  auto cell = [](std::string_view text) {
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
  };
  std::vector<std::string> expected;
  for (const auto& command : shell::commands())
    expected.push_back("| `" + cell(command.usage) + "` | " + cell(command.summary) + " |");
  EXPECT_EQ(rows, expected) << "README rows for the driver's table:\n"
                            << ::testing::PrintToString(expected);
}

TEST(Targets, ANumberBeforeAnyDumpSaysSo) {
  Harness h;
  // With no dump yet, a number has nothing to refer to, and the error says so instead of reporting
  // a range.
  auto r = h.run("tap 1");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("no screen dump has numbered the controls yet; run 'show'", 0), 0u)
      << r.error;
  ASSERT_TRUE(h.run("show").ok);
  // After "show", 999 is out of the printed range.
  r = h.run("tap 999");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("the last screen dump printed no number 999 (it printed 1 to ", 0), 0u)
      << r.error;
}

// A cell that notes its text each time the renderer draws it.
class NotingCell : public TableViewCell {
 public:
  // drawn_ points at the screen's vector and does not own it, so the screen must outlive its
  // cells.
  explicit NotingCell(std::vector<std::string>* drawn)
      : TableViewCell(CellStyle::Default, "noting"), drawn_(drawn) {}
  // Draws as a normal cell and then notes its label, so the list holds one entry per cell drawn.
  void draw(GraphicsContext& g) const override {
    TableViewCell::draw(g);
    drawn_->push_back(const_cast<NotingCell*>(this)->textLabel().text());
  }

 private:
  std::vector<std::string>* drawn_;
};

// A paged scroll view of two pages, and a table of 40 rows in a box that shows 100 points of it.
class PagesScreen : public ViewController, public TableViewDataSource {
 public:
  std::vector<std::string> drawn;
  std::vector<std::string> events;
  std::shared_ptr<ScrollView> pages;
  std::shared_ptr<TableView> table;

  std::string className() const override { return "PagesScreen"; }
  void viewDidLoad() override {
    // The view is 320 points wide with content 640 wide, so paging gives exactly two pages; each
    // page has one button, at x 10 and x 330.
    pages = std::make_shared<ScrollView>(Rect(0, 10, 320, 60));
    pages->setContentSize({640, 60});
    pages->setPagingEnabled(true);
    pages->setOutletName("uiScrollView_Pages");
    view()->addSubview(pages);
    for (int page = 0; page < 2; ++page) {
      auto b = std::make_shared<Button>(Rect(page * 320 + 10, 10, 100, 30));
      b->setTitle(page == 0 ? "First" : "Second");
      // page is captured by value so each button records its own page, 1 or 2.
      b->addAction(TouchUpInside, [this, page](Control&) {
        events.push_back("page " + std::to_string(page + 1));
      });
      pages->addSubview(b);
    }
    // The box clips its 100 points, so most of the 300-point table is cut off, and the dump has to
    // count only what shows through the box.
    auto box = std::make_shared<View>(Rect(0, 100, 320, 100));
    box->setClipsToBounds(true);
    view()->addSubview(box);
    table = std::make_shared<TableView>(Rect(0, 0, 320, 300));
    table->setDataSource(this);
    table->setOutletName("uiTableView_Boxed");
    box->addSubview(table);
  }
  int numberOfRows(TableView&, int) override { return 40; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath& path) override {
    auto cell = t.dequeueReusableCell("noting");
    // Cells write into this screen's drawn list, and reuse keeps the same NotingCell objects.
    if (!cell) cell = std::make_shared<NotingCell>(&drawn);
    cell->textLabel().setText("Row " + std::to_string(path.row));
    return cell;
  }
};

struct DriverOnPages : ::testing::Test {
  Harness h;
  std::shared_ptr<PagesScreen> screen = std::make_shared<PagesScreen>();
  DriverOnPages() {
    auto nav = std::make_shared<NavigationController>(screen);
    Application::shared().window()->rootViewController()->presentViewController(nav, false);
  }
  // The rows the dump lists, and the rows the picture of the window draws.
  std::vector<std::string> dumpedRows() {
    // Picks the lines that start with seven spaces and "row ", and keeps the text between the
    // first pair of quotes, e.g. "Row 0".
    std::vector<std::string> rows;
    std::istringstream lines(h.dump());
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("       row ", 0) != 0) continue;
      auto quote = line.find('"');
      rows.push_back(line.substr(quote + 1, line.find('"', quote + 1) - quote - 1));
    }
    return rows;
  }
  std::vector<std::string> drawnRows() {
    // Clears the list before rendering so it holds only the cells drawn in this one picture.
    screen->drawn.clear();
    auto picture = renderWindow(*Application::shared().window());
    EXPECT_TRUE(picture);
    return screen->drawn;
  }
};

TEST_F(DriverOnPages, SwipeAndPageMoveThePagesAsTheDumpCountsThem) {
  struct Step {
    const char* command;
    const char* page;     // as the dump prints it afterwards
    const char* visible;  // the button the page shows
  } steps[] = {
      {"page uiScrollView_Pages 2", "page \"2/2\"", "Second"},
      {"swipe uiScrollView_Pages right", "page \"1/2\"", "First"},
      {"swipe uiScrollView_Pages left", "page \"2/2\"", "Second"},
      {"page uiScrollView_Pages 1", "page \"1/2\"", "First"},
  };
  // After each step the dump's page counter must match, and tapping that page's button must
  // succeed, which shows that it is the page in view.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    ASSERT_TRUE(h.run(step.command).ok) << h.dump();
    std::string dump = h.dump();
    EXPECT_NE(dump.find(std::string("ScrollView uiScrollView_Pages  ") + step.page),
              std::string::npos)
        << dump;
    ASSERT_TRUE(h.run(std::string("tap \"") + step.visible + "\"").ok) << dump;
  }
  EXPECT_EQ(screen->events, (std::vector<std::string>{"page 2", "page 1", "page 2", "page 1"}));

  // The view is back on page 1 here, so swiping right would go to page 0 and is refused with the
  // valid range.
  auto r = h.run("swipe uiScrollView_Pages right");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "swipe uiScrollView_Pages right: there is no page 0 (pages 1 to 2)");
  r = h.run("page uiScrollView_Pages 3");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "page uiScrollView_Pages 3: there is no page 3 (pages 1 to 2)");
}

TEST_F(DriverOnPages, TheDumpListsTheRowsThePictureDraws) {
  struct Step {
    const char* command;
    std::vector<std::string> rows;
  } steps[] = {
      // The box shows the first 100 points of the table: rows 0, 1 and the top of 2.
      {"show", {"Row 0", "Row 1", "Row 2"}},
      // Row 12 at the bottom of the table's 300 points; the box shows its top 100.
      {"scroll uiTableView_Boxed 12", {"Row 6", "Row 7", "Row 8"}},
      {"scroll uiTableView_Boxed 0", {"Row 0", "Row 1", "Row 2"}},
  };
  // For each position, the rows the dump lists and the rows the renderer draws must be the same
  // list.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    ASSERT_TRUE(h.run(step.command).ok);
    EXPECT_EQ(dumpedRows(), step.rows) << h.dump();
    EXPECT_EQ(drawnRows(), step.rows);
  }
  // Three rows show through the box, not the number that would fit in the table's own 300 points.
  EXPECT_TRUE(h.dumpContains("TableView uiTableView_Boxed  40 rows (3 in view)")) << h.dump();
}

TEST(Shot, RefusesANameThatIsNotAPicture) {
  Harness h;
  test::TempDir out;
  auto file = out.path() / "screen.txt";
  auto r = h.run("shot " + file.string());
  EXPECT_FALSE(r.ok);
  // The name is refused before any file is created.
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written";
}

}  // namespace
}  // namespace tracker
