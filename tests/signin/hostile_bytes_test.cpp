// Bytes that are not UTF-8 typed into the sign-in fields: refused with a message, so they never
// reach the settings or the credential store.

#include <gtest/gtest.h>

#include "signin/signin_support.h"

namespace tracker::signin_test {
namespace {

using test::Harness;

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

}  // namespace
}  // namespace tracker::signin_test
