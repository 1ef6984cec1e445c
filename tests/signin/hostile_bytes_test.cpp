// Bytes that are not UTF-8, from a careless user or a hostile peer: typing refuses them, and a
// peer's bytes are stored whole without stopping the client.

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "signin/signin_support.h"

namespace tracker::signin_test {
namespace {

using test::Harness;
using test::LoopbackPeer;

TEST(HostileBytes, TypedTextThatIsNotUtf8IsRefusedWithAMessage) {
  struct Case {
    const char* field;
    std::string text;
  } cases[] = {
      {"uiTextFileld_UserName", "user\xff"},
      {"uiTextField_Server", "host\xc3"},
      {"uiTextField_Password", "\xed\xa0\x80pass"},
  };
  Harness h;
  ASSERT_TRUE(h.started().ok()) << h.started().message();
  ASSERT_TRUE(h.run("tab 1\ntype uiTextFileld_UserName kept").ok);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    auto r = h.run(std::string("type ") + c.field + " " + c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not UTF-8"), std::string::npos) << r;
  }
  EXPECT_EQ(signInScreen(1)->uiTextFileld_UserName->text(), "kept");
  EXPECT_TRUE(h.run("type uiTextFileld_UserName ok \xe5\xaf\x86").ok) << "UTF-8 is typed as usual";
}

TEST(HostileBytes, AnEndpointThatIsNotUtf8IsStoredWholeAndSurvivesARestart) {
  LoopbackPeer peer;
  const std::string endpoint = peer.url("/service.asmx") + "\xff\xfe";
  peer.answer(discoveryAnswer(endpoint));
  Harness h;
  ASSERT_TRUE(h.started().ok()) << h.started().message();
  auto r = h.run(signInScript(1, hostOf(peer), "demo", "123456"));
  ASSERT_TRUE(r.ok) << r;
  ASSERT_TRUE(peer.waitForRequests(1));
  EXPECT_EQ(platform::SettingsStore::shared().text("serverUrl"), endpoint);
  ASSERT_TRUE(h.restart({}).ok());
  EXPECT_EQ(platform::SettingsStore::shared().text("serverUrl"), endpoint);
  EXPECT_EQ(platform::SettingsStore::shared().text("server"), hostOf(peer));
}

}  // namespace
}  // namespace tracker::signin_test
