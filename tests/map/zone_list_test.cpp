// The geofence list and edit form against a scripted platform: the exact requests, the rows, the
// delete question and the save checks.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/table_view.h"
#include "platform/ui/user_actions.h"
#include "zone_support.h"

namespace tracker::test {
namespace {

TEST_F(ZoneTest, ListLoadsOnEveryAppearanceWithTheBusyIndicatorOnlyAtFirst) {
  open(2, kTwoFences);
  ASSERT_NE(list(), nullptr) << h().dump();
  EXPECT_TRUE(busyAtOpen_);
  EXPECT_FALSE(busy());
  EXPECT_EQ(peer_.lastParameters("GetGeofence"),
            "<DeviceID>101</DeviceID><TimeZones>8</TimeZones><MapType>Baidu</MapType>");
  ASSERT_EQ(list()->entries().size(), 2u);
  EXPECT_TRUE(h().dumpContains("row 0: \"Home\" \"Lng:114.0579  Lat:22.5431  Radius:500\""))
      << h().dump();
  EXPECT_TRUE(h().dumpContains("row 1: \"Work\" \"Lng:113.953  Lat:22.54  Radius:250\""));

  // Back from the form: the list asks again, silently; each reply that is not a list keeps the
  // rows, with the notice it calls for.
  struct Case {
    const char* reply;
    const char* toast;
  };
  const Case cases[] = {{R"({"state":2002})", "No results."},
                        {R"({"state":1})", "Could not get the data. Please try again."},
                        {R"({"state":[0]})", "Could not get the data. Please try again."},
                        {"not json", ""},
                        {"", ""},
                        {R"({"state":0,"geofences":"none"})", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    run("tap nav.right");
    ASSERT_NE(form(), nullptr);
    if (auto* t = platform::Application::shared().toast().get()) t->dismiss();
    const int asked = peer_.requestsOf("GetGeofence");
    peer_.answer(soapReply("GetGeofence", c.reply));
    run("tap nav.left");
    EXPECT_FALSE(busy());
    run("wait 0.5");
    EXPECT_EQ(peer_.requestsOf("GetGeofence"), asked + 1);
    EXPECT_EQ(toast(), c.toast);
    if (std::string(c.reply).find("none") != std::string::npos) {
      // "state" 0 with a "geofences" that is not a list: an empty list.
      EXPECT_EQ(list()->entries().size(), 0u);
    } else {
      EXPECT_EQ(list()->entries().size(), 2u);
    }
  }
}

TEST_F(ZoneTest, ALongPressAsksOnceAndConfirmDeletesTheRowAtOnce) {
  open(1, kTwoFences);
  ASSERT_NE(list(), nullptr);
  auto& table = *std::dynamic_pointer_cast<platform::TableView>(list()->view()->subviews().front());
  // Below the last row: logged, nothing asked.
  ASSERT_TRUE(platform::user::longPress(table, {160, 300}, 1.5).ok());
  EXPECT_EQ(alerts(), 0u);
  EXPECT_TRUE(h().logContains("long press on table view but not on a row"));

  // A press held long enough to be reported again and again shows one question.
  ASSERT_TRUE(platform::user::longPressRow(table, {0, 1}, 4.0).ok());
  EXPECT_TRUE(h().logContains("long press on table view at row 1"));
  EXPECT_EQ(alerts(), 1u);
  EXPECT_TRUE(h().dumpContains("alert \"Delete it?\"")) << h().dump();
  // "cancel" sends nothing and keeps the rows.
  run("alert 1");
  EXPECT_EQ(alerts(), 0u);
  EXPECT_EQ(peer_.requestsOf("DelGeofence"), 0);
  EXPECT_EQ(list()->entries().size(), 2u);

  // "confirm": the row goes at once, the request names the entry's id; the reply picks the toast.
  peer_.answerWhenReleased(soapReply("DelGeofence", "1"));
  run("longpress 1\nalert 0");
  ASSERT_EQ(list()->entries().size(), 1u);
  EXPECT_FALSE(h().dumpContains("\"Work\""));
  EXPECT_TRUE(busy());
  run("wait 0.2");
  EXPECT_EQ(peer_.requestsOf("DelGeofence"), 1);
  EXPECT_EQ(peer_.lastParameters("DelGeofence"),
            "<GeofenceID>9</GeofenceID><DeviceID>101</DeviceID>");
  peer_.release();
  run("wait 0.5");
  EXPECT_FALSE(busy());
  EXPECT_EQ(toast(), "Deleted");

  // A refused delete: "deleteFailed", and the row stays gone until the next list.
  for (const char* reply : {"0", "", "yes", "2"}) {
    SCOPED_TRACE(reply);
    ASSERT_EQ(list()->entries().size(), 1u);
    peer_.answer(soapReply("DelGeofence", reply));
    run("longpress 0\nalert 0\nwait 0.5");
    EXPECT_EQ(toast(), "Delete failed");
    EXPECT_EQ(list()->entries().size(), 0u);
    // Brings the row back, as the platform still holds it.
    run("tap nav.right");
    peer_.answer(soapReply("GetGeofence", R"({"state":0,"geofences":[)"
                                          R"({"geofenceID":7,"fenceName":"Home"}]})"));
    run("tap nav.left\nwait 0.5");
  }
  // With no rows a long press asks nothing.
  peer_.answer(soapReply("DelGeofence", "1"));
  run("longpress 0\nalert 0\nwait 0.5");
  ASSERT_TRUE(list()->entries().empty());
  (void)platform::user::longPress(table, {160, 20}, 1.5);
  EXPECT_EQ(alerts(), 0u);
}

// The id goes back as the list wrote it, however long, on either back-end's list.
TEST_F(ZoneTest, ADeleteSendsTheIdAsTheListWroteIt) {
  for (int mapType : {2, 1}) {
    SCOPED_TRACE(mapType);
    open(mapType, R"({"state":0,"geofences":[)"
                  R"({"geofenceID":18446744073709551616,"fenceName":"Far"},)"
                  R"({"geofenceID":18446744073709551617,"fenceName":"Farther"}]})");
    ASSERT_NE(list(), nullptr);
    ASSERT_EQ(list()->entries().size(), 2u);
    peer_.answer(soapReply("DelGeofence", "1"));
    run("longpress 0\nalert 0\nwait 0.5");
    EXPECT_EQ(peer_.lastParameters("DelGeofence"),
              "<GeofenceID>18446744073709551616</GeofenceID><DeviceID>101</DeviceID>");
    ASSERT_EQ(list()->entries().size(), 1u);
    EXPECT_EQ(list()->entries()[0].geofenceId(), "18446744073709551617");
  }
}

TEST_F(ZoneTest, AQuestionActsOnTheEntryItNamedEvenWhenTheRowsWereReplaced) {
  struct Case {
    const char* what;
    const char* newList;
    int deletes;  // requests sent on "confirm"
    size_t rowsAfter;
  };
  const Case cases[] = {
      {"the entry is gone", R"({"state":0,"geofences":[{"geofenceID":7},{"geofenceID":11}]})", 0,
       2},
      {"the entry moved up", R"({"state":0,"geofences":[{"geofenceID":9},{"geofenceID":7}]})", 1,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(1, kTwoFences);
    ASSERT_NE(list(), nullptr);
    // A reload is on its way (back from the form) while the question about row 1 is shown.
    run("tap nav.right");
    peer_.answerWhenReleased(soapReply("GetGeofence", c.newList));
    run("tap nav.left\nlongpress 1");
    ASSERT_EQ(alerts(), 1u);
    peer_.release();
    run("wait 0.5");
    const int before = peer_.requestsOf("DelGeofence");
    if (c.deletes) peer_.answer(soapReply("DelGeofence", "1"));
    run("alert 0\nwait 0.5");
    EXPECT_EQ(peer_.requestsOf("DelGeofence"), before + c.deletes);
    if (c.deletes) {
      EXPECT_EQ(peer_.lastParameters("DelGeofence"),
                "<GeofenceID>9</GeofenceID><DeviceID>101</DeviceID>");
      ASSERT_EQ(list()->entries().size(), 1u);
      EXPECT_EQ(list()->entries()[0].geofenceId(), "7");
    }
    EXPECT_EQ(list()->entries().size(), c.rowsAfter);
  }
}

TEST_F(ZoneTest, FormChecksNameThenCentreAndSendsTheRestAsTyped) {
  open(2, kTwoFences);
  run("tap nav.right");
  ASSERT_NE(form(), nullptr);
  EXPECT_TRUE(h().dumpContains("title \"Geofence\"")) << h().dump();
  EXPECT_EQ(form()->zoneId(), 0);

  // The name is checked first, even with no centre; then the latitude only.
  run("tap nav.right");
  EXPECT_EQ(toast(), "Please enter a name");
  run("type uiTextField_Name Home\ntap nav.right");
  EXPECT_EQ(toast(), "Please choose the centre");
  EXPECT_EQ(peer_.requestsOf("SaveGeofence"), 0);

  // Longitude and radius are not checked: sent empty as they are.
  run("type uiTextField_Lat 22.5");
  for (const char* refused : {"0", "-1", "abc", ""}) {
    SCOPED_TRACE(refused);
    peer_.answer(soapReply("SaveGeofence", refused));
    run("tap nav.right");
    EXPECT_TRUE(busy());
    run("wait 0.5");
    EXPECT_FALSE(busy());
    EXPECT_EQ(toast(), "Saving failed");
    EXPECT_NE(form(), nullptr) << "the form stays";
  }
  EXPECT_EQ(peer_.lastParameters("SaveGeofence"),
            "<UserID>1001</UserID><DeviceID>101</DeviceID><GeofenceName>Home</GeofenceName>"
            "<Lat>22.5</Lat><Lng></Lng><Radius></Radius><GeofenceID>0</GeofenceID>"
            "<MapType>Baidu</MapType>");

  // Saved: the form goes and the list asks again.
  const int lists = peer_.requestsOf("GetGeofence");
  peer_.answer(soapReply("SaveGeofence", "12"));
  peer_.answer(soapReply("GetGeofence", kTwoFences));
  run("tap nav.right\nwait 0.5");
  EXPECT_EQ(toast(), "Saved");
  EXPECT_EQ(depth(), 1u);
  EXPECT_EQ(peer_.requestsOf("GetGeofence"), lists + 1);

  // An existing fence: its fields, the same title, and its own id.
  run("row 1");
  ASSERT_NE(form(), nullptr);
  EXPECT_EQ(form()->zoneId(), 9);
  EXPECT_TRUE(h().dumpContains("title \"Geofence\""));
  EXPECT_TRUE(h().dumpContains("uiTextField_Name  text \"Work\"")) << h().dump();
  EXPECT_TRUE(h().dumpContains("uiTextField_Lat  text \"22.54\""));
  EXPECT_TRUE(h().dumpContains("uiTextField_Lng  text \"113.953\""));
  EXPECT_TRUE(h().dumpContains("uiTextField_Radius  text \"250\""));
  peer_.answer(soapReply("SaveGeofence", "9"));
  peer_.answer(soapReply("GetGeofence", kTwoFences));
  run("tap nav.right\nwait 0.5");
  EXPECT_EQ(peer_.lastParameters("SaveGeofence"),
            "<UserID>1001</UserID><DeviceID>101</DeviceID><GeofenceName>Work</GeofenceName>"
            "<Lat>22.54</Lat><Lng>113.953</Lng><Radius>250</Radius><GeofenceID>9</GeofenceID>"
            "<MapType>Baidu</MapType>");
  EXPECT_EQ(depth(), 1u);
}

// The list's notice goes when the form covers the list, and is not carried on over the picker,
// on either map; a notice shown as the form closes stays on the list (above).
TEST_F(ZoneTest, TheListsNoticeGoesWhenTheFormCoversTheList) {
  for (int mapType : {1, 2}) {
    SCOPED_TRACE(mapType);
    open(mapType, R"({"state":2002})");
    ASSERT_NE(list(), nullptr) << h().dump();
    ASSERT_EQ(toast(), "No results.");
    run("tap nav.right");
    ASSERT_NE(form(), nullptr);
    EXPECT_FALSE(h().dumpContains("toast:")) << h().dump();
    run("tap uiButton_EditPoint\nwait 0.5");
    ASSERT_NE(picker(), nullptr) << h().dump();
    EXPECT_FALSE(h().dumpContains("toast:")) << h().dump();
  }
}

TEST_F(ZoneTest, TransportFailuresOnlyHideTheBusyIndicator) {
  open(1, "", true);
  ASSERT_NE(list(), nullptr);
  EXPECT_FALSE(busy());
  EXPECT_TRUE(list()->entries().empty());
  EXPECT_EQ(toast(), "");
  EXPECT_EQ(alerts(), 0u);
}

}  // namespace
}  // namespace tracker::test
