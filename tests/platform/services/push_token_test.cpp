/*
 * Tests installationPushToken, which gives each data folder its own 32-byte push token, stored as
 * 64 characters on one line of a push-token file and read back on later calls. A file that cannot
 * be read as a token is renamed with a .corrupt suffix and replaced; an empty or unwritable folder
 * gives a failure.
 */
#include "platform/services/push_token.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/log.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

// Reads only the first line, and gives an empty string when the file is missing.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::string s;
  std::getline(in, s);
  return s;
}

TEST(PushToken, MadeOnceAndKeptPerInstallation) {
  tracker::test::TempDir dir;
  auto first = installationPushToken(dir.path());
  ASSERT_TRUE(first.ok()) << first;
  EXPECT_EQ(first->size(), 32u);
  EXPECT_EQ(readFile(dir.path() / "push-token").size(), 64u);
  auto again = installationPushToken(dir.path());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *first);

  // Another installation gets another token.
  tracker::test::TempDir other;
  // valueOr({}) turns a failure into an empty value, which still differs from the first token.
  EXPECT_NE(installationPushToken(other.path()).valueOr({}), *first);
}

TEST(PushToken, UnreadableFileIsMovedAsideAndReplaced) {
  tracker::test::TempDir dir;
  { std::ofstream(dir.path() / "push-token") << "not a token\n"; }
  LogCapture log;
  auto r = installationPushToken(dir.path());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "push-token.corrupt"));
  EXPECT_EQ(readFile(dir.path() / "push-token").size(), 64u);
}

TEST(PushToken, NoFolderIsAFailureNotACrash) {
  auto r = installationPushToken({});
  EXPECT_FALSE(r.ok());
  // An empty path is refused by name before any file is touched.
  EXPECT_EQ(r.message(), "no data folder");
  auto blocked = installationPushToken("/proc/no-such-place/tracker");
  EXPECT_FALSE(blocked.ok());
}

}  // namespace
}  // namespace platform
