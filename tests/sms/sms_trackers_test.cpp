// The local tracker list: the SMS home, the add/edit form and the tracker menu.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/ui/containers.h"
#include "platform/ui/render.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/window.h"
#include "sms/sms_device_command_view_controller.h"
#include "sms/sms_home_view_controller.h"
#include "sms/sms_support.h"

namespace tracker::sms_test {
namespace {

using test::Harness;

struct Tracker {
  std::string name, serial, phone;
  // A typeRow of -1 means no type is picked in the form.
  int typeRow;
};

// A harness at the SMS home with `trackers` added through the form.
void openHomeWith(Harness& h, const std::vector<Tracker>& trackers) {
  // ASSERT inside this void helper returns only from the helper. The calling test goes on, and its
  // own assertions then fail on the screen that is not there.
  ASSERT_TRUE(h.started().ok());
  ASSERT_TRUE(h.run(openHomeScript()).ok);
  for (const auto& t : trackers)
    ASSERT_TRUE(h.run(addTrackerScript(t.name, t.serial, t.phone, t.typeRow)).ok) << t.serial;
}

// A device row holds id, name, type code, serial and phone. The type code is the picker row plus
// one, so row 1 stores "2" and row 0 stores "1". Ids follow the order of adding, and the list
// order is checked by where each quoted name first appears in the dump.
TEST(SMSTrackers, AddedTrackersAreListedInTheOrderAddedAndStoredWithTheirTypeCode) {
  Harness h({.language = "keys"});
  openHomeWith(h, {{"Van", "861234", "13800000001", 1}, {"Kid", "861235", "13800000002", 0}});
  EXPECT_TRUE(h.dumpContains("> SMSHomeViewController")) << h.dump();
  auto rows = tableRows("device");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (DBRow{"1", "Van", "2", "861234", "13800000001"}));
  EXPECT_EQ(rows[1], (DBRow{"2", "Kid", "1", "861235", "13800000002"}));
  std::string dump = h.dump();
  auto van = dump.find("\"Van\"");
  auto kid = dump.find("\"Kid\"");
  ASSERT_NE(van, std::string::npos) << dump;
  ASSERT_NE(kid, std::string::npos) << dump;
  EXPECT_LT(van, kid);
  EXPECT_TRUE(h.dumpContains("\"861235\""));
}

// English is used here so the picker's titles can be checked. "alert 0" dismisses the picker and
// "back" leaves the form. Serials s0 to s4 are all different, so no add is refused as a duplicate,
// and row r stores code r+1.
TEST(SMSTrackers, TheTypePickerOffersTheFiveTypesAndStoresTheirCodes) {
  Harness h({.language = "en"});
  openHomeWith(h, {});
  ASSERT_TRUE(h.run("tap uiButton_New\ntap uiButton_DeviceType").ok);
  for (const char* text : {"Personal tracker", "Car tracker", "OBD", "Long standby", "NX"})
    EXPECT_TRUE(h.dumpContains(std::string("\"") + text + "\"")) << text << "\n" << h.dump();
  ASSERT_TRUE(h.run("alert 0\nback").ok);
  for (int row = 0; row < 5; ++row)
    ASSERT_TRUE(
        h.run(addTrackerScript("T", std::string("s").append(std::to_string(row)), "1", row)).ok);
  auto rows = tableRows("device");
  ASSERT_EQ(rows.size(), 5u);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(rows[row][2], std::to_string(row + 1));
}

// Each case starts with one stored tracker of serial 861234. The cases fix the order of refusal:
// name, serial, SIM number, type, then a duplicate serial. The first missing field is the only one
// reported.
TEST(SMSTrackers, TheFormRefusesInOrderAndKeepsItsInput) {
  struct Case {
    const char* what;
    Tracker form;
    const char* message;
  } cases[] = {
      {"all empty", {"", "", "", -1}, "Device_name_cannot_be_empty"},
      {"no name", {"", "86", "138", 0}, "Device_name_cannot_be_empty"},
      {"no serial", {"Van", "", "138", 0}, "IMEI_code_cannot_be_empty"},
      {"no SIM number", {"Van", "86", "", 0}, "SIM_No_cannot_be_empty"},
      {"no type", {"Van", "86", "138", -1}, "Please_select_the_device_type"},
      {"a stored serial", {"Other", "861234", "139", 2}, "The_device_is_exists"},
  };
  for (const auto& c : cases) {
    Harness h({.language = "keys"});
    openHomeWith(h, {{"Van", "861234", "13800000001", 1}});
    ASSERT_TRUE(
        h.run(addTrackerScript(c.form.name, c.form.serial, c.form.phone, c.form.typeRow)).ok)
        << c.what;
    std::string dump = h.dump();
    EXPECT_NE(dump.find(std::string("alert \"Notice\": \"") + c.message + "\""), std::string::npos)
        << c.what << "\n"
        << dump;
    // One alert only, and the form still shows with what was typed.
    EXPECT_EQ(dump.find("alert \"Notice\""), dump.rfind("alert \"Notice\"")) << c.what;
    // The form is still shown after the refusal, so the user can correct what was typed.
    EXPECT_NE(dump.find("> SMSNewDeviceViewController"), std::string::npos) << c.what;
    if (!c.form.name.empty()) {
      EXPECT_NE(dump.find("\"" + c.form.name + "\""), std::string::npos) << c.what;
    }
    // With no type picked, the type button keeps its "Device_Type" title.
    if (c.form.typeRow < 0) {
      EXPECT_NE(dump.find("title \"Device_Type\""), std::string::npos) << c.what;
    }
    // Each refused save leaves the device table with only the tracker added at the start.
    EXPECT_EQ(tableRows("device"), (std::vector<DBRow>{{"1", "Van", "2", "861234", "13800000001"}}))
        << c.what;
  }
}

// Only an exact, case-sensitive match of the whole serial counts as a duplicate. "AB12" and "ab12
// " with a trailing blank are both stored next to "ab12". The blank is typed straight into the
// field because script lines are trimmed.
TEST(SMSTrackers, ASerialIsTheSameOnlyAsTheWholeTextInTheSameCase) {
  Harness h({.language = "keys"});
  openHomeWith(h, {{"A", "ab12", "1", 0}});
  ASSERT_TRUE(h.run(addTrackerScript("B", "AB12", "1", 0)).ok);
  // A trailing blank, typed as the user types it (the driver trims its text).
  ASSERT_TRUE(h.run("tap uiButton_New\ntype uiTextField_DeviceName C\n"
                    "type uiTextField_DevicePhoneNumber 1\ntap uiButton_DeviceType\nalert-row 0")
                  .ok);
  auto* form = shown<SMSNewDeviceViewController>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(platform::user::type(*form->uiTextField_DeviceSerialNumber, "ab12 ").ok());
  ASSERT_TRUE(h.run("tap uiBUtton_OK").ok);
  auto rows = tableRows("device");
  ASSERT_EQ(rows.size(), 3u) << h.dump();
  EXPECT_EQ(rows[1][3], "AB12");
  EXPECT_EQ(rows[2][3], "ab12 ");
}

TEST(SMSTrackers, QuotesPercentSqlAndChineseTextRoundTripUnchanged) {
  // These texts hold quotes, a percent sign, SQL-like fragments and Chinese characters. The table,
  // the list, the menu title and the edit form must all give them back byte for byte.
  const std::string name = "O'Brien \"car\" 100% '); DROP TABLE device;-- 车辆";
  const std::string serial = "86'12\"% 中";
  const std::string phone = "+86 138' OR '1'='1";
  Harness h({.language = "keys"});
  openHomeWith(h, {{name, serial, phone, 1}});
  auto rows = tableRows("device");
  ASSERT_EQ(rows.size(), 1u) << h.dump();
  EXPECT_EQ(rows[0], (DBRow{"1", name, "2", serial, phone}));
  // The list, the menu title and the edit form show them as typed.
  auto* home = shown<SMSHomeViewController>();
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->list.size(), 1u);
  // Element 1 of a list entry is the tracker's name.
  EXPECT_EQ(home->list[0][1], name);
  ASSERT_TRUE(h.run("row 0\ntap uiButton_Edit").ok);
  auto* form = shown<SMSNewDeviceViewController>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->uiTextField_DeviceName->text(), name);
  EXPECT_EQ(form->uiTextField_DeviceSerialNumber->text(), serial);
  EXPECT_EQ(form->uiTextField_DevicePhoneNumber->text(), phone);
  // A duplicate of that serial is found by the bound value.
  ASSERT_TRUE(h.run("back\nback\n" + addTrackerScript("Again", serial, "1", 0)).ok);
  EXPECT_TRUE(h.dumpContains("\"The_device_is_exists\""));
  EXPECT_EQ(tableRows("device").size(), 1u);
}

TEST(SMSTrackers, EditingKeepsTheSerialAndANewNameShowsInTheMenuAndTheList) {
  Harness h({.language = "en"});
  openHomeWith(h, {{"Van", "861234", "13800000001", 1}, {"Kid", "861235", "13800000002", 0}});
  ASSERT_TRUE(h.run("row 1").ok);
  // Row 1 opens the menu for Kid with its name as the title. The edit form then shows the type
  // title for row 0 and a serial field that cannot be edited.
  EXPECT_TRUE(h.dumpContains("nav bar  title \"Kid\"")) << h.dump();
  ASSERT_TRUE(h.run("tap uiButton_Edit").ok);
  EXPECT_TRUE(h.dumpContains("nav bar  title \"Edit\"")) << h.dump();
  EXPECT_TRUE(h.dumpContains("title \"Personal tracker\""));
  auto* form = shown<SMSNewDeviceViewController>();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->uiTextField_DeviceSerialNumber->isEnabled());
  // Whatever the serial field holds, the stored serial stays.
  form->uiTextField_DeviceSerialNumber->setText("999");
  ASSERT_TRUE(h.run("type uiTextField_DeviceName Kid two\ntype uiTextField_DevicePhoneNumber 139\n"
                    "tap uiButton_DeviceType\nalert-row 2\ntap uiBUtton_OK")
                  .ok);
  EXPECT_TRUE(h.dumpContains("nav bar  title \"Kid two\"")) << h.dump();
  ASSERT_TRUE(h.run("back").ok);
  EXPECT_TRUE(h.dumpContains("\"Kid two\"")) << h.dump();
  auto rows = tableRows("device");
  ASSERT_EQ(rows.size(), 2u);
  // Type row 2 stores code "3". The other tracker's row is unchanged.
  EXPECT_EQ(rows[1], (DBRow{"2", "Kid two", "3", "861235", "139"}));
  EXPECT_EQ(rows[0], (DBRow{"1", "Van", "2", "861234", "13800000001"}));
}

// Pixels of the window's picture within `frame` (points) that are near white and that are blue.
struct TitleInk {
  // white counts pixels with all three channels above 0.9; blue counts pixels whose blue channel
  // is more than 0.3 above red.
  int white = 0, blue = 0;
};
TitleInk inkIn(const platform::Rect& frame) {
  auto picture = platform::renderWindow(*platform::Application::shared().window());
  // The picture's pixel height divided by 480 is the factor from points to pixels. With a
  // 960-pixel picture the factor is 2, and a frame from y=10 to y=20 scans pixel rows 20 through
  // 39.
  const double scale = picture->pixelHeight() / 480.0;
  TitleInk ink;
  for (int y = static_cast<int>(frame.minY() * scale); y < frame.maxY() * scale; ++y)
    for (int x = static_cast<int>(frame.minX() * scale); x < frame.maxX() * scale; ++x) {
      const platform::Color c = picture->pixel(x, y);
      ink.white += c.red > 0.9 && c.green > 0.9 && c.blue > 0.9;
      ink.blue += c.blue > c.red + 0.3;
    }
  return ink;
}

// The Edit and Done items are the phone's own: in its language, in the bar's white text.
TEST(SMSTrackers, TheEditItemFollowsThePhonesLanguageAndTheBarsTextColour) {
  struct Case {
    const char* language;
    const char* edit;
    const char* done;
  } cases[] = {{"en", "Edit", "Done"}, {"zh-Hans", "编辑", "完成"}};
  for (const auto& c : cases) {
    Harness h({.language = c.language});
    openHomeWith(h, {});
    auto* home = shown<SMSHomeViewController>();
    ASSERT_NE(home, nullptr) << c.language;
    for (const char* title : {c.edit, c.done}) {
      EXPECT_TRUE(h.dumpContains(std::string("nav.right:  title \"") + title + "\""))
          << c.language << "\n"
          << h.dump();
      auto* item = home->navigationController()->navigationBar().rightView();
      ASSERT_NE(item, nullptr) << c.language;
      const TitleInk ink = inkIn(item->frameInWindow());
      EXPECT_GT(ink.white, 20) << c.language << " " << title;
      EXPECT_EQ(ink.blue, 0) << c.language << " " << title;
      ASSERT_TRUE(h.run("tap nav.right").ok);
    }
  }
}

// The log row is added straight to the table while Van exists. Once Van is deleted and added again
// with the same serial, its history shows that row, because log rows are not deleted with the
// tracker.
TEST(SMSTrackers, EditModeDeletesATrackerAndItsLogComesBackWithTheSameSerial) {
  Harness h({.language = "en"});
  openHomeWith(h, {{"Van", "861234", "1", 1}, {"Kid", "861235", "2", 0}});
  addLogRow("861234", "2026/12/14 08:00:00", "SMS", "111");
  ASSERT_TRUE(h.run("tap nav.right").ok);
  EXPECT_TRUE(h.dumpContains("nav.right:  title \"Done\"")) << h.dump();
  auto* home = shown<SMSHomeViewController>();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->uiTableView_List->isEditing());
  ASSERT_TRUE(h.run("row-delete 0").ok);
  ASSERT_EQ(tableRows("device").size(), 1u);
  EXPECT_EQ(home->list.size(), 1u);
  EXPECT_FALSE(h.dumpContains("\"Van\""));
  // Leaving the screen ends the editing.
  ASSERT_TRUE(h.run(addTrackerScript("Van again", "861234", "1", 1)).ok);
  // Opening the add form ends the list's editing mode, so the right item reads Edit again on
  // return.
  EXPECT_FALSE(home->uiTableView_List->isEditing());
  EXPECT_TRUE(h.dumpContains("nav.right:  title \"Edit\"")) << h.dump();
  // After the re-add, the list holds Kid first and the new Van second, so row 1 is Van.
  ASSERT_TRUE(h.run("row 1\ntap uiButton_History").ok);
  EXPECT_TRUE(h.dumpContains("\"Arm\"")) << h.dump();
  EXPECT_TRUE(h.dumpContains("\"2026/12/14 08:00:00\""));
}

// The numbers the dump gives the controls of `kind`, in order.
std::vector<std::string> numbersOf(const std::string& dump, const std::string& kind) {
  std::vector<std::string> out;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string number, shown;
    if (words >> number >> shown && shown == kind) out.push_back(number);
  }
  return out;
}

// Red pixels of the window's picture within `frame` (points).
int redIn(const platform::Rect& frame) {
  auto picture = platform::renderWindow(*platform::Application::shared().window());
  const double scale = picture->pixelHeight() / 480.0;
  int red = 0;
  for (int y = static_cast<int>(frame.minY() * scale); y < frame.maxY() * scale; ++y)
    for (int x = static_cast<int>(frame.minX() * scale); x < frame.maxX() * scale; ++x) {
      const platform::Color c = picture->pixel(x, y);
      // A pixel counts as red when red is above 0.9 and green and blue are both below 0.4; the
      // scale works as in inkIn.
      red += c.red > 0.9 && c.green < 0.4 && c.blue < 0.4;
    }
  return red;
}

// Edit gives each tracker its delete control, in the dump and the picture; the control shows the
// row's confirm button, titled in the phone's language, and confirming deletes the tracker while
// its log rows stay. The driver's row-delete does the same in one step.
TEST(SMSTrackers, EditShowsDeleteControlsWhoseConfirmButtonDeletesTheTracker) {
  struct Case {
    const char* language;
    const char* confirm;
  } cases[] = {{"en", "Delete"}, {"zh-Hans", "删除"}};
  for (const auto& c : cases) {
    // The row's frame is read before editing. A 38-point strip at its left edge holds no red until
    // Edit is tapped, and then more than 200 red pixels.
    SCOPED_TRACE(c.language);
    Harness h({.language = c.language});
    openHomeWith(h, {{"Van", "861234", "1", 1}, {"Kid", "861235", "2", 0}});
    addLogRow("861234", "2026/12/14 08:00:00", "SMS", "111");
    auto* home = shown<SMSHomeViewController>();
    ASSERT_NE(home, nullptr);
    home->uiTableView_List->layoutIfNeeded();
    auto row = home->uiTableView_List->cellForRow({0, 0});
    ASSERT_NE(row, nullptr);
    const platform::Rect control = row->frameInWindow();
    EXPECT_EQ(redIn({control.minX(), control.minY(), 38, control.height()}), 0);
    EXPECT_TRUE(numbersOf(h.dump(), "DeleteControl").empty());

    ASSERT_TRUE(h.run("tap nav.right").ok);
    std::string dump = h.dump();
    const auto controls = numbersOf(dump, "DeleteControl");
    ASSERT_EQ(controls.size(), 2u) << dump;
    // The first delete control comes after Van's row in the dump, so it belongs to that row.
    EXPECT_LT(dump.find("row 0: \"Van\""), dump.find(controls[0] + "  DeleteControl"));
    EXPECT_GT(redIn({control.minX(), control.minY(), 38, control.height()}), 200);

    ASSERT_TRUE(h.run("tap " + controls[0]).ok);
    dump = h.dump();
    EXPECT_NE(dump.find(std::string("DeleteConfirmationButton  title \"") + c.confirm + "\""),
              std::string::npos)
        << dump;
    const auto confirms = numbersOf(dump, "DeleteConfirmationButton");
    ASSERT_EQ(confirms.size(), 1u) << dump;
    // Tapping the control only shows the confirm button; the table keeps both rows until the
    // button is tapped.
    EXPECT_EQ(tableRows("device").size(), 2u);
    ASSERT_TRUE(h.run("tap " + confirms[0]).ok);
    EXPECT_EQ(tableRows("device"), (std::vector<DBRow>{{"2", "Kid", "1", "861235", "2"}}));
    EXPECT_FALSE(h.dumpContains("\"Van\""));
    EXPECT_EQ(numbersOf(h.dump(), "DeleteControl").size(), 1u);

    // row-delete can name a row by its quoted title. Deleting the last tracker leaves zero rows,
    // and the log row still stays.
    ASSERT_TRUE(h.run("row-delete \"Kid\"").ok);
    EXPECT_TRUE(tableRows("device").empty());
    EXPECT_TRUE(h.dumpContains("TableView uiTableView_List  0 rows")) << h.dump();
    EXPECT_EQ(tableRows("log").size(), 1u);
  }
}

// row-delete refuses a table that is neither in editing mode nor offers swipe deletion.
TEST(SMSTrackers, RowDeleteIsRefusedWhereNoRowCanBeDeleted) {
  Harness h({.language = "keys"});
  openHomeWith(h, {{"Van", "861234", "1", 1}});
  // The common-command menu's table is neither editing nor offering swipe deletion, so the driver
  // refuses the step with that message and the screen does not change.
  ASSERT_TRUE(h.run("row 0\ntap uiButton_CommonCommands").ok);
  const auto refused = h.run("row-delete 0");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error,
            "row-delete 0: the table is not in editing mode and offers no swipe deletion");
  EXPECT_TRUE(h.dumpContains("> SMSDeviceCommandViewController")) << h.dump();
}

TEST(SMSTrackers, ADamagedDatabaseIsKeptAsideAndANewTrackerIsStoredInAFreshOne) {
  Harness h({.language = "en"});
  ASSERT_TRUE(h.started().ok());
  // The bytes are written over the database file after start-up, before the SMS home first opens
  // it.
  const std::string damaged = "this is not a database at all, just some bytes that are long enough";
  {
    std::ofstream out(h.dataDir() / "command.sqlite", std::ios::binary | std::ios::trunc);
    out << damaged;
  }
  ASSERT_TRUE(h.run(openHomeScript()).ok);
  // The damaged file is moved aside, and the home lists nothing instead of failing. The first new
  // tracker gets id 1 in the fresh file.
  EXPECT_TRUE(h.dumpContains("TableView uiTableView_List  0 rows")) << h.dump();
  ASSERT_TRUE(h.run(addTrackerScript("Van", "861234", "1", 1)).ok);
  EXPECT_TRUE(h.dumpContains("> SMSHomeViewController")) << h.dump();
  EXPECT_TRUE(h.dumpContains("row 0: \"Van\" \"861234\"")) << h.dump();
  EXPECT_EQ(tableRows("device"), (std::vector<DBRow>{{"1", "Van", "2", "861234", "1"}}));
  const auto aside = h.dataDir() / "command.sqlite.corrupt";
  EXPECT_EQ(fileText(aside), damaged);
  // The log records the path the damaged file was kept under.
  EXPECT_TRUE(h.logContains("kept as " + aside.string())) << h.log().lines().size() << " lines";
}

// A tracker that cannot be written is reported, the form stays with what was typed and nothing
// stored changes; once the database answers again the same form saves it.
TEST(SMSTrackers, ATrackerThatCannotBeSavedIsReportedAndTheFormKeepsItsInput) {
  // Both kinds of failure are tried for an add and for an edit of the stored Van.
  struct Case {
    DatabaseFailure failure;
    bool edit;
  } cases[] = {{DatabaseFailure::Locked, false},
               {DatabaseFailure::DiskFull, false},
               {DatabaseFailure::Locked, true},
               {DatabaseFailure::DiskFull, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(describe(c.failure)) + (c.edit ? ", edit" : ", add"));
    Harness h({.language = "keys"});
    openHomeWith(h, {{"Van", "861234", "13800000001", 1}});
    const auto before = tableRows("device");
    ASSERT_TRUE(h.run(c.edit ? "row 0\ntap uiButton_Edit"
                             : "tap uiButton_New\ntype uiTextField_DeviceSerialNumber 861235\n"
                               "tap uiButton_DeviceType\nalert-row 0")
                    .ok);
    ASSERT_TRUE(
        h.run("type uiTextField_DeviceName Kid\ntype uiTextField_DevicePhoneNumber 139").ok);
    {
      // The failure lasts only for the OK tap, so the later retry runs against a database that
      // answers.
      ScopedDatabaseFailure failing(c.failure, h.dataDir());
      ASSERT_TRUE(h.run("tap uiBUtton_OK").ok);
    }
    std::string dump = h.dump();
    EXPECT_NE(dump.find("alert \"Notice\": \"Device_cannot_be_saved\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("alert \"Notice\""), dump.rfind("alert \"Notice\""));
    auto* form = shown<SMSNewDeviceViewController>();
    ASSERT_NE(form, nullptr) << dump;
    EXPECT_EQ(form->uiTextField_DeviceName->text(), "Kid");
    EXPECT_EQ(form->uiTextField_DeviceSerialNumber->text(), c.edit ? "861234" : "861235");
    EXPECT_EQ(form->uiTextField_DevicePhoneNumber->text(), "139");
    // The picked type stays in the form: 2 for Van's row 1 when editing, 1 for the picker's row 0
    // when adding.
    EXPECT_EQ(form->deviceType, c.edit ? 2 : 1);
    EXPECT_EQ(tableRows("device"), before);

    // Dismissing the notice and tapping OK again saves the same input. The form closes, no alert
    // is left, and the table gains or changes exactly one row.
    ASSERT_TRUE(h.run("alert 0\ntap uiBUtton_OK").ok);
    EXPECT_EQ(shown<SMSNewDeviceViewController>(), nullptr) << h.dump();
    EXPECT_EQ(platform::Application::shared().topAlert(), nullptr) << h.dump();
    const std::vector<DBRow> saved =
        c.edit ? std::vector<DBRow>{{"1", "Kid", "2", "861234", "139"}}
               : std::vector<DBRow>{before[0], {"2", "Kid", "1", "861235", "139"}};
    EXPECT_EQ(tableRows("device"), saved);
  }
}

// A tracker list that cannot be read is not shown as an empty one; the trackers are listed again
// once it can be read.
TEST(SMSTrackers, ATrackerListThatCannotBeReadSaysSo) {
  Harness h({.language = "keys"});
  openHomeWith(h, {{"Van", "861234", "13800000001", 1}});
  // Going back twice returns to the sign-in screen. The lock is then held only while the home is
  // opened, so only that first read of the list fails.
  ASSERT_TRUE(h.run("back\nback").ok);
  {
    ScopedDatabaseFailure locked(DatabaseFailure::Locked, h.dataDir());
    ASSERT_TRUE(h.run(openHomeScript()).ok);
  }
  std::string dump = h.dump();
  EXPECT_NE(dump.find("> SMSHomeViewController"), std::string::npos) << dump;
  EXPECT_NE(dump.find("alert \"Notice\": \"Device_list_cannot_be_read\""), std::string::npos)
      << dump;
  EXPECT_EQ(dump.find("alert \"Notice\""), dump.rfind("alert \"Notice\""));
  // The home still shows, with one notice and an empty table, but the notice keeps an unread list
  // apart from an empty one.
  EXPECT_TRUE(h.dumpContains("TableView uiTableView_List  0 rows")) << dump;

  // Opening the add form and going back makes the home read the list again, now without the lock,
  // so Van is listed.
  ASSERT_TRUE(h.run("alert 0\ntap uiButton_New\nback").ok);
  EXPECT_TRUE(h.dumpContains("row 0: \"Van\" \"861234\"")) << h.dump();
  EXPECT_EQ(platform::Application::shared().topAlert(), nullptr) << h.dump();
}

TEST(SMSTrackers, ARecordHandedToTheMenuIsUsedUnchangedWithEditDisabled) {
  Harness h({.language = "keys"});
  ASSERT_TRUE(h.started().ok());
  // The menu is built straight from the "sms" storyboard, not reached through the home, and gets
  // its record by key.
  auto graph = platform::Storyboard::load("sms");
  ASSERT_TRUE(graph.ok()) << graph.message();
  auto menu = std::dynamic_pointer_cast<SMSDeviceViewController>(
      graph.value()->instantiateViewController("SMSDeviceViewController"));
  ASSERT_NE(menu, nullptr);
  const CommandDevice record{"1", "Handed", "2", "777", "138"};
  ASSERT_TRUE(menu->setValue("device", record));
  // The view is loaded and viewWillAppear is called by hand, since no navigation shows this menu.
  // The record is then checked as still equal to what was handed in.
  menu->view();
  menu->viewWillAppear(false);
  EXPECT_FALSE(menu->uiButton_Edit->isEnabled());
  EXPECT_TRUE(menu->uiButton_History->isEnabled());
  EXPECT_EQ(menu->device, record);
  auto* title = dynamic_cast<platform::Label*>(menu->navigationItem().titleView().get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Handed");
}

}  // namespace
}  // namespace tracker::sms_test
