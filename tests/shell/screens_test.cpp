// The driver on the real screens against the demo platform: the paged home menu reached from a
// script, and the device list whose dump and picture agree on the rows in view.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/render.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/window.h"
#include "signin/home_fixture.h"
#include "support/harness.h"

namespace tracker {
namespace {

using test::Harness;

class OnTheDemoPlatform : public test::HomeTest {
 protected:
  // The client signed in by user name as a person types it.
  Harness& signedIn(const std::string& language) {
    start({.language = language});
    run("tab 1\ntype uiTextField_Server " + demo_->host() +
        "\ntype uiTextFileld_UserName demo\ntype uiTextField_Password 123456"
        "\ntap uiButton_Login\nwait 1");
    EXPECT_TRUE(h().dumpContains("presents MainViewController")) << h().dump();
    return h();
  }
  // The rows the dump lists: "N: name" for each.
  static std::vector<std::string> rowsOf(const std::string& dump) {
    std::vector<std::string> rows;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind("       row ", 0) == 0) rows.push_back(line.substr(11));
    return rows;
  }
};

TEST_F(OnTheDemoPlatform, TheSecondPageOfTheChineseHomeMenuSignsOut) {
  Harness& h = signedIn("zh-Hans");
  std::string first = h.dump();
  ASSERT_NE(first.find("ScrollView uiScrollView  page \"1/2\""), std::string::npos) << first;
  EXPECT_EQ(first.find("uiButton_Logout"), std::string::npos) << first;
  auto r = h.run(
      "page uiScrollView 2\n"
      "expect page \"2/2\"\n"
      "expect Label uiLabel_Logout  text \"\xe9\x80\x80\xe5\x87\xba\xe7\x99\xbb\xe5\xbd\x95\"\n"
      "tap uiButton_Logout\n"
      "alert 0\n"
      "wait 1\n"
      "expect-not MainViewController\n"
      "expect screen: LoginViewController\n");
  EXPECT_TRUE(r.ok) << r << h.dump();
  EXPECT_EQ(h.defaults("password"), "(absent)");
}

TEST_F(OnTheDemoPlatform, TheDeviceListShowsTheRowsThePictureShows) {
  Harness& h = signedIn("en");
  ASSERT_TRUE(h.run("tab 1").ok);
  // The table has 331 points between the filter buttons and the tab bar: seven rows of 50.
  struct Step {
    const char* command;
    int first, last;
  } steps[] = {
      {"show", 0, 6},
      {"scroll uiTableView 19", 13, 19},
      {"scroll uiTableView 0", 0, 6},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    ASSERT_TRUE(h.run(step.command).ok);
    std::string dump = h.dump();
    EXPECT_NE(dump.find("TableView uiTableView  20 rows (7 in view)"), std::string::npos) << dump;
    auto rows = rowsOf(dump);
    ASSERT_EQ(rows.size(), static_cast<size_t>(step.last - step.first + 1)) << dump;
    for (int i = step.first; i <= step.last; ++i)
      EXPECT_EQ(rows[static_cast<size_t>(i - step.first)].rfind(std::to_string(i) + ":", 0), 0u)
          << rows[static_cast<size_t>(i - step.first)];
  }
}

TEST_F(OnTheDemoPlatform, AfterAReloadTheDumpMarksTheSelectedDevicesRow) {
  Harness& h = signedIn("en");
  // The row tapped selects its device; the list reloads and Home is shown.
  ASSERT_TRUE(h.run("tab 1\nrow 3\nwait 1\ntab 1").ok);
  std::string name = h.defaults("selectedDeviceName");
  auto marked = [&] {
    std::vector<std::string> out;
    for (const auto& row : rowsOf(h.dump()))
      if (row.find("selected=yes") != std::string::npos) out.push_back(row);
    return out;
  };
  auto rows = marked();
  ASSERT_EQ(rows.size(), 1u) << h.dump();
  EXPECT_EQ(rows[0].rfind("3: \"" + name + "\"", 0), 0u) << rows[0];
  // Another filter reloads the list: the mark stays with the device, not with row 3.
  for (const char* filter : {"uiButton_Online", "uiButton_Offline", "uiButton_All"}) {
    SCOPED_TRACE(filter);
    ASSERT_TRUE(h.run(std::string("tap ") + filter).ok);
    for (const auto& row : marked())
      EXPECT_NE(row.find("\"" + name + "\""), std::string::npos) << row << "\n" << h.dump();
  }
}

// A quoted text names the first row whose cell shows it, scrolling to it as a person does; a
// text no row shows changes nothing and says so.
TEST_F(OnTheDemoPlatform, ARowAndATableAlertsRowAreNamedByTheirText) {
  Harness& h = signedIn("en");
  ASSERT_TRUE(h.run("tab 1\nscroll uiTableView 19").ok);
  auto rows = rowsOf(h.dump());
  ASSERT_FALSE(rows.empty());
  const std::string last = rows.back();  // "19: "NAME" ..."
  const auto open = last.find('"'), close = last.find('"', open + 1);
  ASSERT_NE(close, std::string::npos) << last;
  const std::string name = last.substr(open + 1, close - open - 1);

  ASSERT_TRUE(h.run("scroll uiTableView 0").ok);
  auto missing = h.run("row \"No such device\"");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("no row shows \"No such device\""), std::string::npos)
      << missing.error;
  EXPECT_EQ(rowsOf(h.dump()).front().rfind("0:", 0), 0u) << h.dump();

  auto r = h.run("row \"" + name + "\"\nwait 1");
  ASSERT_TRUE(r.ok) << r;
  EXPECT_EQ(h.defaults("selectedDeviceName"), name);
}

// The texts of the shown labels of the top screen that their label cuts.
std::vector<std::string> cutTexts() {
  using namespace platform;
  std::vector<std::string> cut;
  ViewController* top = Application::shared().window()->topScreen();
  if (!top) return cut;
  for (const ShownView& sv : walkShown(*top->view())) {
    auto* label = dynamic_cast<Label*>(sv.view);
    if (!label || label->text().empty() || label->adjustsFontSizeToFitWidth) continue;
    const Size room = label->frame().size;
    const bool oneLine = label->numberOfLines() == 1;
    const Size needed = measureText(label->text(), label->font(), {oneLine ? 0 : room.width, 0},
                                    oneLine ? LineBreakMode::Clip : LineBreakMode::WordWrap);
    if (needed.width > room.width + 0.5 || needed.height > room.height + 0.5)
      cut.push_back(label->text());
  }
  return cut;
}

// Where a row has room for a text, the whole text shows: the quick commands and the records of
// the command history, and the device details, in English and in Chinese.
TEST_F(OnTheDemoPlatform, TheHistoryAndDetailTextsAreNotCut) {
  for (const char* language : {"en", "zh-Hans"}) {
    SCOPED_TRACE(language);
    Harness& h = signedIn(language);
    auto r = h.run(
        "tap uiButton_Command\nwait 0.5\ntap uiButton_Command\nwait 1\ntap nav.right\nwait 1"
        "\nexpect SettingRecordViewController");
    ASSERT_TRUE(r.ok) << r << h.dump();
    EXPECT_EQ(cutTexts(), std::vector<std::string>{}) << h.dump();
    // A personal tracker's model name is long.
    r = h.run(
        "back\nwait 0.5\nback\nwait 0.5\nback\nwait 0.5\ntab 1\nrow \"Wang Fang\"\nwait 1"
        "\ntab 0\nwait 0.5\ntap uiButton_Device\nwait 1\nexpect DeviceInfoViewController");
    ASSERT_TRUE(r.ok) << r << h.dump();
    EXPECT_EQ(cutTexts(), std::vector<std::string>{}) << h.dump();
  }
}

TEST(TextRows, ARowOfATableOrOfATableAlertIsNamedByItsText) {
  Harness h;
  // The sign-in screen's map back-end list is a table; the SMS mode's type picker a table alert.
  for (const char* choice : {"Map kit", "System map"}) {
    SCOPED_TRACE(choice);
    auto r = h.run(std::string("tap map_select_Btn\nrow \"") + choice + "\"");
    ASSERT_TRUE(r.ok) << r << h.dump();
    EXPECT_NE(h.dump().find(std::string("map_select_Btn  title \"") + choice + "\""),
              std::string::npos)
        << h.dump();
  }
  auto r =
      h.run("tap uiButton_SMS\ntype uiTextField_Password " + Deployment::current().smsModePassword +
            "\ntap uiButton_Login\ntap uiButton_New\ntap uiButton_DeviceType\n"
            "alert-row \"Paper\"");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no row shows \"Paper\""), std::string::npos) << r.error;
  r = h.run("alert-row \"Car tracker\"\nexpect uiButton_DeviceType  title \"Car tracker\"");
  EXPECT_TRUE(r.ok) << r << h.dump();
}

}  // namespace
}  // namespace tracker
