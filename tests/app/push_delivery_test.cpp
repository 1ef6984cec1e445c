#include <gtest/gtest.h>

#include <string>

#include "platform/services/application_host.h"
#include "platform/ui/window.h"
#include "support/harness.h"

namespace tracker {
namespace {

using platform::Application;
using test::Harness;

// A notification vibrates and plays sound 1007 exactly where the platform calls the completion
// entry: from OS 7 on, in the foreground as in the background, by `push` as by `push-bg`.
TEST(PushDelivery, SoundsFollowTheOsVersionWhateverTheState) {
  struct Case {
    double os;
    const char* script;
    bool sounds;
  } cases[] = {
      {9.0, "push {\"aps\":{\"alert\":\"hi\"}}", true},
      {9.0, "background\npush {\"aps\":{\"alert\":\"hi\"}}", true},
      {9.0, "background\npush-bg {\"aps\":{\"alert\":\"hi\"}}", true},
      {8.4, "push {\"aps\":{\"alert\":\"hi\"}}", true},
      {7.0, "push {\"aps\":{\"alert\":\"hi\"}}", true},
      {7.0, "push-bg {\"aps\":{\"alert\":\"hi\"}}", true},
      {6.1, "push {\"aps\":{\"alert\":\"hi\"}}", false},
      {6.1, "background\npush-bg {\"aps\":{\"alert\":\"hi\"}}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "OS " << c.os << ": " << c.script);
    Harness h({.osVersion = c.os});
    auto r = h.run(c.script);
    ASSERT_TRUE(r.ok) << r;
    EXPECT_EQ(h.logContains("vibrate"), c.sounds);
    EXPECT_EQ(h.logContains("system sound 1007"), c.sounds);
    EXPECT_EQ(platform::ApplicationHost::shared().fetchResults().size(), c.sounds ? 1u : 0u);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 1);
  }
}

}  // namespace
}  // namespace tracker
