// The device list tab: the three filters, the row texts and colours, the selected device's mark,
// a tap that selects a device and switches to Home, and the refresh against the demo platform and
// a loopback peer.

#include "platform/ui/alerts.h"
#include "service/replies.h"
#include "signin/device_table_view_cell.h"
#include "signin/home_fixture.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker::test {
namespace {

using platform::Color;
using platform::IndexPath;

// One device of each status form: codes 1, 2, 0, 3, 4, missing, 7 and -1.
const char* kEveryStatus = R"([
  {"id":1,"name":"A","status":"1-20","sendCommand":"1-1-1-1","model":71},
  {"id":2,"name":"B","status":"2","sendCommand":"0-1-0-1"},
  {"id":3,"name":"C","status":"0"},
  {"id":4,"name":"D","status":"3-Low battery","sendCommand":"1-0-0-0"},
  {"id":5,"name":"E","status":"4"},
  {"id":6,"name":"F"},
  {"id":7,"name":"G","status":"7-Parked"},
  {"id":8,"name":"H","status":"-1"}
])";

// Devices of the demo fleet as its list reply names them.
const char* kDemoDevices = R"([
  {"id":101,"name":"Shuttle 01","status":"2","sendCommand":"1-1-1-1-0","model":71},
  {"id":112,"name":"Car 12","status":"3","sendCommand":"1-1-1-1-1","model":71},
  {"id":113,"name":"Car 13","status":"4","model":71}
])";

// Rows are read by calling the screen's own data-source methods rather than parsing the dump, so
// each row's text colour and background can be compared directly.
class ListTest : public HomeTest {
 protected:
  struct Row {
    std::string name;
    std::string status;
    Color color;
    Color background;
  };
  // Every row of the list as its cell shows it.
  std::vector<Row> rows() {
    ListViewController* screen = deviceList();
    std::vector<Row> out;
    auto& table = *screen->uiTableView();
    for (int i = 0; i < screen->numberOfRows(table, 0); ++i) {
      // A cell that is not a DeviceTableViewCell, or that lacks either label, fails the
      // expectation and is skipped. The returned vector is then shorter, and the callers' size
      // checks fail as well.
      auto cell = std::dynamic_pointer_cast<DeviceTableViewCell>(screen->cellForRow(table, {0, i}));
      EXPECT_TRUE(cell && cell->uiLabel_Name && cell->uiLabel_Status);
      if (!cell || !cell->uiLabel_Name || !cell->uiLabel_Status) continue;
      // Name and status labels must share one text colour, so Row records only the name label's
      // colour.
      EXPECT_EQ(cell->uiLabel_Name->textColor(), cell->uiLabel_Status->textColor());
      out.push_back({cell->uiLabel_Name->text(), cell->uiLabel_Status->text(),
                     cell->uiLabel_Name->textColor(), cell->contentView()->backgroundColor()});
    }
    return out;
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& r : rows()) out.push_back(r.name);
    return out;
  }
  std::string toast() {
    auto& t = platform::Application::shared().toast();
    // An empty string stands for no toast at all or a hidden one, so tests can expect "" when
    // nothing should be visible.
    return t && !t->isHidden() ? t->text() : "";
  }
};

// The green of online devices reads on the white rows (4.5:1 at least) and on the selected
// device's accent row (3:1 at least), and the maps draw their lines in the same green.
TEST(ListGreen, TheGreenOfOnlineDevicesReadsOnWhiteAndOnTheSelectedRow) {
  const Color green = chrome::greenColor();
  EXPECT_GE(platform::contrastRatio(green, Color::white()), 4.5) << green;
  EXPECT_GE(platform::contrastRatio(green, selectedRowColor()), 3.0) << green;
  // Green must be more than twice both the red and the blue channel, which keeps the colour
  // recognisably green while the two contrast floors above are met.
  EXPECT_GT(green.green, 2 * std::max(green.red, green.blue)) << green << " is green";
}

TEST_F(ListTest, FiltersListAllOnlineAndOfflineDevicesWithTheirTextsAndColours) {
  start();
  // Selecting id 4 ("D") gives exactly one row the accent background in the table below.
  signIn({.selected = 4, .selectedName = "D", .deviceList = kEveryStatus});
  run("tab 1");
  const Color green = chrome::greenColor(), black = Color::black();
  const Color mark = selectedRowColor(), white = Color::white();
  EXPECT_EQ(mark, Color::rgba(1.0, 0.4667, 0, 1.0));
  // Codes 1 and 2 are the online ones, shown in green; every other form, including a missing
  // status, is black. Status text follows the home title rule: "1-20" gives "Moving 20" and
  // "7-Parked" gives only "Parked".
  const std::vector<Row> all = {
      {"A", "Moving 20", green, white},    {"B", "Stationary ", green, white},
      {"C", "Not enabled ", black, white}, {"D", "Offline Low battery", black, mark},
      {"E", "Overdue ", black, white},     {"F", "Not enabled ", black, white},
      {"G", "Parked", black, white},       {"H", "", black, white},
  };
  // The expectations are indexes into all, so each filter states only which rows it shows and in
  // what order.
  auto check = [&](const std::vector<size_t>& expected) {
    auto shown = rows();
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const Row& want = all[expected[i]];
      EXPECT_EQ(shown[i].name, want.name);
      EXPECT_EQ(shown[i].status, want.status) << want.name;
      EXPECT_EQ(shown[i].color, want.color) << want.name;
      EXPECT_EQ(shown[i].background, want.background) << want.name;
    }
  };
  // Opened on all devices.
  check({0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_TRUE(h().dumpContains("row 0: \"A\" \"Moving 20\"\n       row 1: \"B\" \"Stationary \"\n"))
      << h().dump();

  // Online keeps codes 1 and 2, Offline keeps the six others, and All keeps all eight, each in
  // list order. All is tapped last to check the list returns to the full set.
  struct Filter {
    const char* button;
    std::vector<size_t> rows;
  } filters[] = {
      {"uiButton_Online", {0, 1}},
      {"uiButton_Offline", {2, 3, 4, 5, 6, 7}},
      {"uiButton_All", {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  ListViewController* screen = deviceList();
  for (const auto& f : filters) {
    SCOPED_TRACE(f.button);
    run(std::string("tap ") + f.button);
    check(f.rows);
    // The chosen button stands out; the others are plain.
    for (auto* name : {"uiButton_All", "uiButton_Online", "uiButton_Offline"}) {
      bool chosen = std::string(name) == f.button;
      platform::Button* b = nullptr;
      // Buttons are found by outlet name among the screen view's direct subviews. The last match
      // wins.
      for (auto& v : screen->view()->subviews())
        if (v->outletName() == name) b = dynamic_cast<platform::Button*>(v.get());
      ASSERT_NE(b, nullptr) << name;
      EXPECT_EQ(b->backgroundImageForState(platform::ControlState::Normal)->name(),
                chosen ? "list_tab_selected.png" : "list_tab_normal.png")
          << name;
      EXPECT_EQ(b->titleColorForState(platform::ControlState::Normal),
                chosen ? Color::white() : Color::black())
          << name;
      if (chosen) {
        // selectType must point at the button just tapped.
        EXPECT_EQ(screen->selectType(), b);
      }
    }
  }
}

TEST_F(ListTest, ScreenChromeAndFilterTitles) {
  // The "keys" language makes titles show their localisation keys, so the dump can be matched
  // without translated text.
  start({.language = "keys"});
  signIn({.deviceList = kDemoDevices});
  std::string dump = run("tab 1\nshow");
  EXPECT_NE(dump.find("nav bar  title \"DeviceList\"  nav.right:  image \"refresh_off.png\""),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("Button uiButton_All  title \"all\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("Button uiButton_Online  title \"online\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("Button uiButton_Offline  title \"offline\""), std::string::npos) << dump;
  EXPECT_EQ(deviceList()->uiTableView()->separatorInset(), platform::EdgeInsets{});
}

TEST_F(ListTest, TapWritesTheThreeKeysAndSwitchesToHomeWhoseTitleFollows) {
  start();
  signIn({.selected = 101, .selectedName = "Shuttle 01", .deviceList = kDemoDevices});
  // "row 1" taps Car 12, whose flags differ from the selected Shuttle 01's, so each written key
  // can be told from the old value.
  run("wait 1\ntab 1\nrow 1");
  EXPECT_EQ(mainTabBar()->selectedIndex(), 0);
  EXPECT_EQ(h().defaults("selectedDevice"), "112");
  EXPECT_EQ(h().defaults("selectedDeviceName"), "Car 12");
  EXPECT_EQ(h().defaults("sendCommand"), "1-1-1-1-1");
  EXPECT_EQ(h().defaults("model"), "71");  // written by Home on appearance
  // Right after the switch the title is the name alone. The status label is appended only once the
  // status reply arrives after "wait 1".
  EXPECT_EQ(home()->titleLabel()->text(), "Car 12");
  run("wait 1");
  EXPECT_TRUE(h().dumpContains("nav bar  title \"Car 12 Offline \"")) << h().dump();

  // The selected device's row is marked.
  run("tab 1");
  auto shown = rows();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].background, selectedRowColor());
  EXPECT_EQ(shown[0].background, Color::white());

  // Tapping the selected device again still writes the keys and switches.
  run("wait 1");
  // sendCommand is overwritten so the second tap can be seen writing the device's flags again.
  prefs::writeText(keys::kSendCommand, "changed");
  run("row 1");
  EXPECT_EQ(mainTabBar()->selectedIndex(), 0);
  EXPECT_EQ(h().defaults("sendCommand"), "1-1-1-1-1");
}

TEST_F(ListTest, MarkFollowsASelectionMadeElsewhere) {
  start();
  signIn({.selected = 101, .deviceList = kDemoDevices});
  run("tab 1");
  EXPECT_EQ(rows()[0].background, selectedRowColor());
  run("tab 0");
  // The key is written directly rather than through the list, to show that the mark is read from
  // the stored selection each time the tab appears.
  prefs::writeInteger(keys::kSelectedDevice, 113);
  run("tab 1");
  auto shown = rows();
  EXPECT_EQ(shown[0].background, Color::white());
  EXPECT_EQ(shown[2].background, selectedRowColor());
}

TEST_F(ListTest, RefreshReloadsFromTheDemoAndKeepsOrReplacesTheSelection) {
  struct Case {
    long long selected;
    std::string name, sendCommand;
  } cases[] = {
      {105, "Wang Fang", "0-0-0-0-0"},   // listed: kept, its name and flags written again
      {999, "Shuttle 01", "1-1-1-1-0"},  // not listed: the first device
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    start();
    // No device list is given, so the table stays empty until doLoad fills it from the demo
    // platform.
    signIn({.selected = c.selected, .selectedName = "old name"});
    run("tab 1");
    EXPECT_TRUE(rows().empty());
    deviceList()->doLoad();
    // The busy message is already shown when doLoad returns, before any reply is read.
    EXPECT_EQ(LoadingView::sharedInstance().shownMessage(), "Loading…");
    run("wait 1");
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
    EXPECT_EQ(Config::sharedInstance().deviceList().size(), demo_->fleet()->devices().size());
    EXPECT_EQ(rows().size(), demo_->fleet()->devices().size());
    EXPECT_EQ(h().defaults("selectedDevice"), std::to_string(c.selected == 999 ? 101 : c.selected));
    EXPECT_EQ(h().defaults("selectedDeviceName"), c.name);
    EXPECT_EQ(h().defaults("sendCommand"), c.sendCommand);
  }
}

TEST_F(ListTest, OnlineFilterStaysInForceOverAReloadedList) {
  start();
  signIn({.deviceList = R"([{"id":1,"name":"only one","status":"1"}])"});
  run("tab 1\ntap uiButton_Online");
  EXPECT_EQ(names(), std::vector<std::string>{"only one"});
  run("tap nav.right\nwait 1");
  size_t online = 0;
  for (const auto& entry : Config::sharedInstance().deviceList())
    if (DeviceStatus::read(entry.status()).online()) ++online;
  // The reloaded list must hold both online and offline devices, otherwise a filtered list and an
  // unfiltered one would look the same.
  ASSERT_GT(online, 0u);
  ASSERT_LT(online, Config::sharedInstance().deviceList().size());
  EXPECT_EQ(deviceList()->rows(), online);
  for (size_t row = 0; row < deviceList()->rows(); ++row)
    EXPECT_TRUE(DeviceStatus::read(deviceList()->entry(row).status()).online())
        << deviceList()->entry(row);
}

class ListOnPeerTest : public ListTest {
 protected:
  // "wait 1" lets the sign-in requests finish before the list tab is opened.
  void signInOnPeer(SignedIn s) {
    start();
    signInAt(peer_, s);
    run("wait 1\ntab 1");
  }
  // Each refresh queues exactly one GetDeviceList reply, then taps the refresh button in the
  // navigation bar.
  void refreshWith(const std::string& reply) {
    peer_.answer(soapReply("GetDeviceList", reply));
    run("tap nav.right\nwait 1");
  }
  LoopbackPeer peer_;
};

TEST_F(ListOnPeerTest, AfterAPlateSignInTheListIsEmptyUntilRefreshWhichAsksForAccountMinusOne) {
  // After signing in with loginType 1 no device list is stored, so the table starts empty.
  signInOnPeer({.loginType = 1, .selected = 7});
  EXPECT_TRUE(rows().empty());
  refreshWith(R"({"state":2002})");
  auto requests = peer_.requests();
  // The list request is the second one the peer received.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requestName(requests[1]), "GetDeviceList");
  // The reply's state 2002 yields the error notice. Notices appear 50 points above the bottom and
  // last 3 seconds.
  EXPECT_EQ(parametersOf(requests[1]),
            "<ID>-1</ID><PageNo>1</PageNo><PageCount>10000</PageCount><TypeID>0</TypeID>"
            "<IsAll>true</IsAll><Language>en</Language>");
  EXPECT_EQ(toast(), "Could not get the data. Please try again.");
  EXPECT_EQ(platform::Application::shared().toast()->pointsAboveBottom(), 50);
  EXPECT_EQ(platform::Application::shared().toast()->duration(), 3.0);
  EXPECT_TRUE(rows().empty());
}

// The list's notice is its own: another tab chosen leaves it for its time, also the Monitoring
// tab the first time, whose screen opens the map of the back-end in use as it loads.
TEST_F(ListOnPeerTest, ItsNoticeStaysWhenAnotherTabIsChosen) {
  // Both map types are crossed with tabs 0, 2 and 3. signInOnPeer starts the client afresh for
  // each pair.
  for (int mapType : {1, 2}) {
    for (int tab : {0, 2, 3}) {
      SCOPED_TRACE("map " + std::to_string(mapType) + ", tab " + std::to_string(tab));
      signInOnPeer({.mapType = mapType, .selected = 7});
      refreshWith(R"({"state":1})");
      ASSERT_EQ(toast(), "Could not get the data. Please try again.");
      run("tab " + std::to_string(tab));
      EXPECT_EQ(toast(), "Could not get the data. Please try again.") << h().dump();
    }
  }
}

TEST_F(ListOnPeerTest, RepliesThatChangeNothing) {
  struct Case {
    const char* name;
    std::string reply;
    std::string toast;
    std::string logged;
  } cases[] = {
      {"failed", R"({"state":1,"arr":[]})", "Could not get the data. Please try again.", ""},
      {"empty", "", "", ""},
      {"not JSON", "<html>", "", ""},
      {"arr not a list", R"({"state":0,"arr":"none"})", "", "\"arr\" is not a list"},
  };
  signInOnPeer({.selected = 112, .selectedName = "Car 12", .deviceList = kDemoDevices});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Any earlier notice is dismissed so that a case expecting none cannot pass or fail on a
    // leftover one.
    if (auto& t = platform::Application::shared().toast()) t->dismiss();
    refreshWith(c.reply);
    EXPECT_EQ(toast(), c.toast);
    if (!c.logged.empty()) {
      EXPECT_TRUE(h().logContains(c.logged));
    }
    EXPECT_EQ(Config::sharedInstance().deviceList().size(), 3u);
    EXPECT_EQ(names(), (std::vector<std::string>{"Shuttle 01", "Car 12", "Car 13"}));
    EXPECT_EQ(h().defaults("selectedDevice"), "112");
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  }
  // A transport error only takes the busy indicator away.
  peer_.answer("");
  run("tap nav.right\nwait 1");
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  EXPECT_EQ(names().size(), 3u);
}

// Elements of the list that are not devices are dropped; the devices are kept.
TEST_F(ListOnPeerTest, EntriesThatAreNotObjectsAreDropped) {
  signInOnPeer({.selected = 112, .selectedName = "Car 12", .deviceList = kDemoDevices});
  // The "arr" mixes a number, a string, null and a nested array with two objects. Only the two
  // objects are kept, in their reply order.
  refreshWith(R"({"state":0,"arr":[2,{"id":101,"name":"Shuttle 01","status":"1"},"x",null,)"
              R"([{"id":9}],{"id":112,"name":"Car 12","status":"3"}]})");
  EXPECT_EQ(Config::sharedInstance().deviceList().size(), 2u);
  EXPECT_EQ(names(), (std::vector<std::string>{"Shuttle 01", "Car 12"}));
  EXPECT_EQ(h().defaults("selectedDevice"), "112");
}

// A number beyond the double range in an entry is read like any other number: every device
// stays listed.
TEST_F(ListOnPeerTest, ANumberBeyondTheDoubleRangeKeepsEveryDevice) {
  signInOnPeer({.selected = 112, .selectedName = "Car 12", .deviceList = kDemoDevices});
  // The first model is 1e400 and the second is a 1 followed by 400 zeros. Both lie beyond the
  // double range, and both entries are still kept.
  refreshWith(R"({"state":0,"arr":[{"id":101,"name":"Shuttle 01","status":"1","model":1e400},)"
              R"({"id":112,"name":"Car 12","status":"3","model":)" +
              ("1" + std::string(400, '0')) + "}]}");
  EXPECT_EQ(Config::sharedInstance().deviceList().size(), 2u);
  EXPECT_EQ(names(), (std::vector<std::string>{"Shuttle 01", "Car 12"}));
  EXPECT_EQ(h().defaults("selectedDevice"), "112");
}

TEST_F(ListOnPeerTest, TapOnADeviceWithoutCapabilityFlagsRemovesTheKey) {
  signInOnPeer({.selected = 101, .deviceList = kDemoDevices});
  // Car 13 has no sendCommand in the list, so the tap removes the key instead of writing an empty
  // value.
  run("row 2");
  EXPECT_EQ(h().defaults("selectedDevice"), "113");
  EXPECT_EQ(h().defaults("selectedDeviceName"), "Car 13");
  EXPECT_EQ(h().defaults("sendCommand"), "(absent)");
}

TEST_F(ListOnPeerTest, AnEmptyReloadedListKeepsTheSelection) {
  signInOnPeer({.selected = 112, .selectedName = "Car 12", .deviceList = kDemoDevices});
  // An empty "arr" empties the stored list and the table, while the stored selection stays as it
  // was.
  refreshWith(R"({"state":0,"arr":[]})");
  EXPECT_TRUE(Config::sharedInstance().deviceList().empty());
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(h().defaults("selectedDevice"), "112");
  EXPECT_EQ(h().defaults("selectedDeviceName"), "Car 12");
}

}  // namespace
}  // namespace tracker::test
