// The device details screen, opened from the home menu's "Device" item: the eight values of
// "GetDeviceDetail", edit mode for five of them, and what "UpdateDevice" answers.

#include "control/device_info_view_controller.h"
#include "platform/ui/alerts.h"
#include "signin/home_fixture.h"
#include "support/service_peer.h"
#include "support/shown_ui.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

// Follows root, then the main screen it presents, then the navigation controller that one
// presents, then the top screen. Any missing step gives null.
DeviceInfoViewController* detailsScreen() {
  auto* root = platform::Application::shared().window()->rootViewController();
  auto* main = root ? root->presentedViewController() : nullptr;
  auto* nav = main ? dynamic_cast<platform::NavigationController*>(main->presentedViewController())
                   : nullptr;
  return nav ? dynamic_cast<DeviceInfoViewController*>(nav->topViewController()) : nullptr;
}

// False when the details screen is not showing.
bool editing() {
  auto* screen = detailsScreen();
  return screen && screen->isEdit();
}

// The eight value labels in order; a null label shows as "(none)".
std::vector<std::string> values() {
  std::vector<std::string> out;
  if (auto* screen = detailsScreen())
    for (const auto& label : screen->values()) out.push_back(label ? label->text() : "(none)");
  return out;
}

// The five edit fields' texts, and whether they show.
std::vector<std::string> fields() {
  std::vector<std::string> out;
  if (auto* screen = detailsScreen())
    for (const auto& field : screen->fields())
      if (field) out.push_back(field->text() + (field->isHidden() ? "" : " (shown)"));
  return out;
}

// Runs against the demo platform: opens details from the home menu, edits the contact, and checks
// that the platform keeps it and refuses a plate number already in use.
TEST_F(HomeTest, DeviceDetailsShowTheDemoDeviceAndSaveAnEdit) {
  start();
  signIn({});
  std::string dump = run("tap uiButton_Device\nwait 1\nshow");
  EXPECT_NE(dump.find("presents MainViewController [tab 0 of 4] > NavigationController > "
                      "HomeViewController | presents NavigationController > "
                      "DeviceInfoViewController"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("nav bar  title \"Device\"  nav.left:  image \"back.png\""),
            std::string::npos)
      << dump;
  ASSERT_NE(detailsScreen(), nullptr);
  auto shown = values();
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[0], "Shuttle 01");
  EXPECT_EQ(shown[1], "868120145678901");
  EXPECT_EQ(shown[3], "粤B12345");
  EXPECT_EQ(shown[5], "13712340101");
  EXPECT_FALSE(editing());

  // Edit, change the contact, save: the platform keeps it, and the next opening shows it.
  run("tap nav.right");
  EXPECT_TRUE(editing());
  // The right bar button enters edit mode and, pressed again, saves.
  run("type uiTextField_Contact Zhang Wei\ntap nav.right\nwait 1");
  EXPECT_EQ(toastText(), "Saved");
  EXPECT_FALSE(editing());
  EXPECT_EQ(values()[6], "Zhang Wei");
  // Going back and opening again fetches the record anew, so the value shows what the platform
  // stored.
  run("back\nwait 1\ntap uiButton_Device\nwait 1");
  EXPECT_EQ(values()[6], "Zhang Wei");

  // Another device's plate number is refused.
  run("wait 4\ntap nav.right\ntype uiTextField_DeviceCarNo 粤B20002\ntap nav.right\nwait 1");
  // The plate belongs to another demo device; the refusal leaves the screen in edit mode.
  EXPECT_EQ(toastText(), "This plate number is already in use");
  EXPECT_TRUE(editing());
}

// Same screen against a scripted peer, so tests choose each reply and read each request.
class DeviceInfoOnPeerTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    start();
    signInAt(peer_);
    run("wait 1");
  }
  void open(const std::string& reply) {
    // The reply is queued before the tap so the fetch the tap starts finds it.
    peer_.answer(soapReply("GetDeviceDetail", reply));
    run("tap uiButton_Device");
    // The loading message shows between the tap and the reply, and is gone once the reply has been
    // handled.
    EXPECT_EQ(LoadingView::sharedInstance().shownMessage(), "Loading…");
    run("wait 1");
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
    ASSERT_NE(detailsScreen(), nullptr);
  }
  ServicePeer peer_;
};

// Eight of these keys are shown, in the order name, sn, hireExpireTime, carNum, type, phone,
// userName, cellPhone. The five editable fields are name, carNum, phone, userName and cellPhone.
// "id", "state" and "model" are not shown.
constexpr const char* kInfoDetail =
    R"({"state":0,"id":"101","name":"N","sn":"S","hireExpireTime":"2027/01/01","carNum":"C",)"
    R"("type":"T","phone":"P","userName":"U","cellPhone":"M","model":"71"})";

TEST_F(DeviceInfoOnPeerTest, TheRequestNamesTheDeviceAndEveryTextIsShown) {
  open(kInfoDetail);
  EXPECT_EQ(peer_.requestsAfter(1),
            (std::vector<std::string>{
                "GetDeviceDetail: <DeviceID>101</DeviceID><TimeZones>8</TimeZones>"}));
  EXPECT_EQ(values(), (std::vector<std::string>{"N", "S", "2027/01/01", "C", "T", "P", "U", "M"}));
  EXPECT_EQ(fields(), (std::vector<std::string>{"N", "C", "P", "U", "M"}));
}

// Replies that are not a found record leave the labels as laid out; a number shows as its text,
// values of other kinds as empty.
TEST_F(DeviceInfoOnPeerTest, RepliesThatAreNotARecordLeaveTheLabels) {
  struct Case {
    const char* name;
    std::string reply;
    std::vector<std::string> values;
  };
  const std::vector<std::string> blank(8, "");
  // State 2002 leaves every label blank even though the reply carries a name. Null, object, array
  // and boolean values show as empty; only the number shows, as its text.
  const Case cases[] = {
      {"nothing found", R"({"state":2002,"name":"N"})", blank},
      {"empty", "", blank},
      {"not JSON", "oops", blank},
      {"a list", "[1,2]", blank},
      {"values of other kinds",
       R"({"state":0,"name":null,"sn":12345,"carNum":{"a":1},"type":["x"],"phone":true,)"
       R"("userName":"U"})",
       {"", "12345", "", "", "", "", "U", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.reply);
    EXPECT_EQ(values(), c.values);
    // A status reply is queued before going back so the next case starts from the home screen.
    peer_.answer(soapReply("GetDeviceStatus", R"({"state":0,"status":"1"})"));
    run("back\nwait 1");
  }
}

TEST_F(DeviceInfoOnPeerTest, SavingTwiceWithoutChangesSendsTheReplysValuesBack) {
  open(kInfoDetail);
  size_t before = peer_.requests().size();
  run("tap nav.right");
  EXPECT_EQ(fields(), (std::vector<std::string>{"N (shown)", "C (shown)", "P (shown)", "U (shown)",
                                                "M (shown)"}));
  std::string dump = run("show");
  EXPECT_NE(dump.find("nav.right:  image \"save.png\""), std::string::npos) << dump;
  // In these tests state 2005 means saved; here it arrives as a number, and later as the string
  // "2005".
  peer_.answer(soapReply("UpdateDevice", R"({"state":2005})"));
  run("tap nav.right\nwait 1");
  EXPECT_EQ(peer_.requestsAfter(before),
            (std::vector<std::string>{
                "UpdateDevice: <DeviceID>101</DeviceID><DeviceName>N</DeviceName><CarNum>C</CarNum>"
                "<PhoneNumbe>P</PhoneNumbe><CarUserName>U</CarUserName><CellPhone>M</CellPhone>"}));
  EXPECT_EQ(toastText(), "Saved");
  EXPECT_FALSE(editing());
  // After a save the fields hide again and hold the values that were sent.
  EXPECT_EQ(fields(), (std::vector<std::string>{"N", "C", "P", "U", "M"}));
  dump = run("show");
  EXPECT_NE(dump.find("nav.right:  image \"edit.png\""), std::string::npos) << dump;
}

// Values that come as JSON numbers show as their texts and go back as they came, whatever their
// length: an unchanged save must not erase or rewrite them on the platform.
TEST_F(DeviceInfoOnPeerTest, NumbersShowAsTextsAndAnUnchangedSaveSendsThemBack) {
  struct Case {
    const char* name;
    const char* sn;
    const char* phone;
    const char* cellPhone;
  };
  // The third case has a number too large for a double. It still shows and goes back as the exact
  // text "1e400", so numbers are carried as their text and are not converted.
  const Case cases[] = {
      {"within 64 bits", "868120145678901", "13712340101", "8613800138000"},
      {"a 20-digit SIM number", "868120145678901234567890", "89860012345678901234",
       "8613800138000"},
      {"a number beyond the double range", "868120145678901", "13712340101", "1e400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(std::string(R"({"state":0,"name":"N","sn":)") + c.sn +
         R"(,"hireExpireTime":"2027/01/01","carNum":12345,"type":7,"phone":)" + c.phone +
         R"(,"userName":"U","cellPhone":)" + c.cellPhone + "}");
    EXPECT_EQ(values(), (std::vector<std::string>{"N", c.sn, "2027/01/01", "12345", "7", c.phone,
                                                  "U", c.cellPhone}));
    run("tap nav.right");
    EXPECT_EQ(fields(), (std::vector<std::string>{"N (shown)", "12345 (shown)",
                                                  std::string(c.phone) + " (shown)", "U (shown)",
                                                  std::string(c.cellPhone) + " (shown)"}));
    size_t before = peer_.requests().size();
    peer_.answer(soapReply("UpdateDevice", R"({"state":2005})"));
    run("tap nav.right\nwait 1");
    const std::string sent = std::string("UpdateDevice: <DeviceID>101</DeviceID>") +
                             "<DeviceName>N</DeviceName><CarNum>12345</CarNum><PhoneNumbe>" +
                             c.phone + "</PhoneNumbe><CarUserName>U</CarUserName><CellPhone>" +
                             c.cellPhone + "</CellPhone>";
    EXPECT_EQ(peer_.requestsAfter(before), (std::vector<std::string>{sent}));
    // The saved phone stays exactly as it came.
    EXPECT_EQ(values()[5], c.phone);
    peer_.answer(soapReply("GetDeviceStatus", R"({"state":0,"status":"1"})"));
    run("back\nwait 1");
  }
}

// A refusal keeps edit mode and the typed texts; pressing again sends them again.
TEST_F(DeviceInfoOnPeerTest, RefusedSavesKeepEditModeAndTheTypedTexts) {
  struct Case {
    const char* name;
    std::string reply;
    const char* toast;
  };
  // 2003 means the plate is in use. State 0, or no state at all, gives "Saving failed". Empty,
  // non-JSON or missing replies show no toast. Every case keeps edit mode.
  const Case cases[] = {
      {"plate in use", soapReply("UpdateDevice", R"({"state":2003})"),
       "This plate number is already in use"},
      {"failed", soapReply("UpdateDevice", R"({"state":0})"), "Saving failed"},
      {"no state", soapReply("UpdateDevice", R"({"x":1})"), "Saving failed"},
      {"empty", soapReply("UpdateDevice", ""), ""},
      {"not JSON", soapReply("UpdateDevice", "2005"), ""},
      {"no reply", "", ""},
  };
  open(kInfoDetail);
  // The edits are made once before the loop; each refused save must leave them in place.
  run("tap nav.right\ntype uiTextField_DeviceCarNo X1\ntype uiTextField_Contact Wang");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = peer_.requests().size();
    peer_.answer(c.reply);
    run("tap nav.right\nwait 1");
    EXPECT_EQ(toastText(), c.toast);
    EXPECT_TRUE(editing());
    EXPECT_EQ(fields(), (std::vector<std::string>{"N (shown)", "X1 (shown)", "P (shown)",
                                                  "Wang (shown)", "M (shown)"}));
    EXPECT_EQ(values(),
              (std::vector<std::string>{"N", "S", "2027/01/01", "C", "T", "P", "U", "M"}));
    auto sentNow = peer_.requestsAfter(before);
    ASSERT_EQ(sentNow.size(), 1u);
    // Each press sends the typed plate again, not the one fetched.
    EXPECT_NE(sentNow[0].find("<CarNum>X1</CarNum>"), std::string::npos) << sentNow[0];
    run("wait 4");
  }
}

// Typing nothing empties the contact; the save sends an empty tag and the label becomes empty.
TEST_F(DeviceInfoOnPeerTest, AnEmptyContactIsSentEmptyAndShownEmpty) {
  open(kInfoDetail);
  size_t before = peer_.requests().size();
  peer_.answer(soapReply("UpdateDevice", R"({"state":"2005"})"));
  run("tap nav.right\ntype uiTextField_Contact \ntap nav.right\nwait 1");
  auto sentNow = peer_.requestsAfter(before);
  ASSERT_EQ(sentNow.size(), 1u);
  EXPECT_NE(sentNow[0].find("<CarUserName></CarUserName>"), std::string::npos) << sentNow[0];
  EXPECT_EQ(values(), (std::vector<std::string>{"N", "S", "2027/01/01", "C", "T", "P", "", "M"}));
  EXPECT_FALSE(editing());
}

}  // namespace
}  // namespace tracker::test
