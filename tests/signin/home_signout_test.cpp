// Sign-out from the home menu: the question, "Exit" with the id that "loginType" selects (not
// awaited), the cleared credentials, "LoginOut2", and the way back to the sign-in screen.

#include "signin/home_fixture.h"

namespace tracker::test {
namespace {

class HomeSignOutTest : public HomeTest {
 protected:
  void signInOnPeer(int loginType) {
    start();
    peer_ = std::make_unique<LoopbackPeer>();
    peer_->answer(soapReply("GetDeviceStatus", R"({"state":0,"status":"1","sendCommand":"1-1"})"));
    signIn({.loginType = loginType,
            .selected = 7,
            .selectedName = "Car A",
            .deviceList = R"([{"id":7,"name":"Car A","status":"1","model":71}])",
            .serverUrl = peer_->url("/service")});
    run("wait 1");
  }
  std::string screens() {
    std::string dump = h().dump();
    return dump.substr(0, dump.find('\n'));
  }
  std::unique_ptr<LoopbackPeer> peer_;
};

TEST_F(HomeSignOutTest, QuestionOffersConfirmAndCancelAndCancelChangesNothing) {
  signInOnPeer(0);
  std::string dump = run("tap uiButton_Logout\nshow");
  EXPECT_NE(dump.find("alert \"Sign out now?\"\n  alert 0: \"OK\"\n  alert 1: \"Cancel\"\n"),
            std::string::npos)
      << dump;
  run("alert 1\nwait 1");
  EXPECT_NE(screens().find("presents MainViewController"), std::string::npos) << screens();
  EXPECT_EQ(peer_->requests().size(), 1u);
  EXPECT_EQ(h().defaults("remember"), "1");
  EXPECT_EQ(h().defaults("username"), "demo");
  EXPECT_EQ(h().defaults("password"), "(secret)");
  EXPECT_EQ(h().defaults("LoginOut2"), "(absent)");
  EXPECT_TRUE(home()->timer() && home()->timer()->isValid());
}

TEST_F(HomeSignOutTest, ConfirmSendsExitWithTheIdOfTheLoginTypeAndReturnsToSignIn) {
  struct Case {
    int loginType;
    std::string parameters;
  } cases[] = {
      {0, "<ID>1001</ID><TypeID>0</TypeID>"},
      {1, "<ID>7</ID><TypeID>1</TypeID>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loginType);
    signInOnPeer(c.loginType);
    // The Exit reply is held: the screen does not wait for it.
    peer_->answerWhenReleased(
        soapReply("Exit", R"({"state":0,"status":"3","sendCommand":"from exit"})"));
    run("tap uiButton_Logout\nalert 0");
    EXPECT_EQ(screens().find("MainViewController"), std::string::npos) << screens();
    EXPECT_NE(screens().find("screen: LoginViewController"), std::string::npos) << screens();
    EXPECT_EQ(mainTabBar(), nullptr);

    EXPECT_EQ(h().defaults("remember"), "0");
    EXPECT_EQ(h().defaults("username"), "");
    EXPECT_EQ(h().defaults("password"), "(absent)");
    // "LoginOut2" was set before the sign-in screen appeared, which has cleared its fields
    // once and set it back.
    EXPECT_EQ(h().defaults("LoginOut2"), "0");
    std::string dump = h().dump();
    EXPECT_NE(dump.find("uiTextFileld_UserName  text \"\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("uiTextField_Password  text \"\""), std::string::npos) << dump;
    // Nothing else is cleared.
    EXPECT_EQ(h().defaults("selectedDevice"), "7");
    EXPECT_EQ(h().defaults("selectedDeviceName"), "Car A");
    EXPECT_EQ(h().defaults("server"), demo_->host());
    EXPECT_EQ(h().defaults("serverUrl"), peer_->url("/service"));
    EXPECT_EQ(Config::sharedInstance().deviceList().size(), 1u);

    peer_->release();
    run("wait 1");
    auto requests = peer_->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requestName(requests[1]), "Exit");
    EXPECT_EQ(parametersOf(requests[1]), c.parameters);
    // Its reply (tag 100) is not read as a status reply.
    EXPECT_EQ(h().defaults("sendCommand"), "1-1");
    // The home screen is gone with its timer.
    run("wait 60");
    EXPECT_EQ(peer_->requests().size(), 2u);
  }
}

TEST_F(HomeSignOutTest, SignOutGoesOnWhenExitFails) {
  signInOnPeer(0);
  peer_->answer("");
  run("tap uiButton_Logout\nalert 0\nwait 1");
  EXPECT_TRUE(h().logContains("service: Exit: The Connection is Error"));
  EXPECT_NE(screens().find("screen: LoginViewController"), std::string::npos) << screens();
  EXPECT_EQ(h().defaults("LoginOut2"), "0");
  EXPECT_EQ(h().defaults("password"), "(absent)");
}

}  // namespace
}  // namespace tracker::test
