// The account details screen, opened from the home menu's "User" item: its six values from the
// demo platform, its request, its back button, and replies that leave it as it was.

#include "signin/home_fixture.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

// Walks root, then the main screen it presents, then the navigation controller that one presents,
// then its top controller, returning nullptr if any step is missing or of another type.
UserViewController* accountScreen() {
  auto* root = platform::Application::shared().window()->rootViewController();
  auto* main = root ? root->presentedViewController() : nullptr;
  auto* nav = main ? dynamic_cast<platform::NavigationController*>(main->presentedViewController())
                   : nullptr;
  return nav ? dynamic_cast<UserViewController*>(nav->topViewController()) : nullptr;
}

// Uses the demo sign-in, so the six expected rows are the demo account's values.
TEST_F(HomeTest, AccountDetailsShowTheSixValuesOfTheAccount) {
  start();
  signIn({});
  std::string dump = run("tap uiButton_User\nwait 1\nshow");
  EXPECT_NE(dump.find("presents MainViewController [tab 0 of 4] > NavigationController > "
                      "HomeViewController | presents NavigationController > UserViewController"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("nav bar  title \"Account\"  nav.left:  image \"back.png\""),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("TableView  6 rows\n"
                      "       row 0: \"Customer name\" \"Demo Logistics\"\n"
                      "       row 1: \"User name\" \"demo\"\n"
                      "       row 2: \"Contact\" \"Li Ming\"\n"
                      "       row 3: \"Contact phone\" \"0755-88880000\"\n"
                      "       row 4: \"Email\" \"fleet@tracking.example\"\n"
                      "       row 5: \"Address\" \"Futian District, Shenzhen\"\n"),
            std::string::npos)
      << dump;
  // A leftover waiting alert would mean the details request never finished.
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);

  // Back: the screen goes and Home shows again.
  dump = run("back\nshow");
  // After back, the account screen must be gone from the dump and Home must end a presentation
  // chain again.
  EXPECT_EQ(dump.find("UserViewController"), std::string::npos) << dump;
  EXPECT_NE(dump.find("> HomeViewController\n"), std::string::npos) << dump;
}

// Signs in against a LoopbackPeer so each request can be answered by hand and read back
// afterwards.
class UserOnPeerTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    start();
    signInAt(peer_);
    // Lets the sign-in requests settle before a test queues its own replies.
    run("wait 1");
  }
  // Opens the account screen; its request is answered with `reply`.
  void open(const std::string& reply) {
    // The reply is queued before the tap, so it is ready when the request arrives; the loading
    // message must show at once and be gone after the wait.
    peer_.answer(soapReply("GetUserInfo", reply));
    run("tap uiButton_User");
    EXPECT_EQ(LoadingView::sharedInstance().shownMessage(), "Loading…");
    run("wait 1");
    EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  }
  // Back to Home, whose status request is answered.
  void back() {
    // Returning makes Home send a status request, so a reply is queued for it too.
    peer_.answer(soapReply("GetDeviceStatus", R"({"state":0,"status":"1"})"));
    run("back\nwait 1");
  }
  // Reads the value labels in row order; it dereferences accountScreen(), so call it only while
  // the account screen is shown.
  std::vector<std::string> values() {
    std::vector<std::string> out;
    for (const auto& label : accountScreen()->values()) out.push_back(label->text());
    return out;
  }
  LoopbackPeer peer_;
};

TEST_F(UserOnPeerTest, RequestNamesTheAccountAndTimeZoneOncePerPresentation) {
  open(R"({"state":0,"name":"N","loginName":"L","contact":"C","phone":123,"email":"E",)"
       R"("address":"A"})");
  EXPECT_EQ(values(), (std::vector<std::string>{"N", "L", "C", "123", "E", "A"}));
  back();
  // The second reply names only "name", so the other five values come back empty rather than kept
  // from the first presentation.
  open(R"({"state":0,"name":"N2"})");
  auto requests = peer_.requests();
  // Four requests arrive; indexes 1 and 3 are the two presentations, each sending user 1001 and
  // time zone 8.
  ASSERT_EQ(requests.size(), 4u);
  for (size_t i : {1, 3}) {
    EXPECT_EQ(requestName(requests[i]), "GetUserInfo");
    EXPECT_EQ(parametersOf(requests[i]), "<UserID>1001</UserID><TimeZones>8</TimeZones>");
  }
  EXPECT_EQ(values(), (std::vector<std::string>{"N2", "", "", "", "", ""}));
}

TEST_F(UserOnPeerTest, FailedEmptyUnreadableOrMistypedRepliesLeaveTheValuesEmpty) {
  // Four cases: a failing state, an empty body, text that is not JSON, and an email that is an
  // object.
  for (const std::string& reply :
       {std::string(R"({"state":2002,"name":"N"})"), std::string(""), std::string("oops"),
        std::string(R"({"state":0,"name":"N","email":{"x":1}})")}) {
    SCOPED_TRACE(reply);
    open(reply);
    EXPECT_EQ(values(), std::vector<std::string>(6, ""));
    back();
  }
  // Only the mistyped email produces this log line.
  EXPECT_TRUE(h().logContains("account details: reply ignored: \"email\" is not a text"));
}

}  // namespace
}  // namespace tracker::test
