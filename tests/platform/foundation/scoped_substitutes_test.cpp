/*
 * Checks that ScopedResourceDir and ScopedMainClock put back what they replaced when they go out
 * of scope. Nested resource folders unwind one level at a time, and the main RunLoop gets back its
 * previous clock.
 */
#include <gtest/gtest.h>

#include "support/scoped_foundation.h"

namespace tracker::test {
namespace {

TEST(ScopedSubstitutes, TheResourceFolderComesBack) {
  auto before = platform::resourceDir();
  {
    ScopedResourceDir outer("/nowhere/a");
    {
      ScopedResourceDir inner("/nowhere/b");
      EXPECT_EQ(platform::resourceDir(), "/nowhere/b");
    }
    EXPECT_EQ(platform::resourceDir(), "/nowhere/a");
  }
  EXPECT_EQ(platform::resourceDir(), before);
}

TEST(ScopedSubstitutes, TheMainLoopsClockComesBack) {
  // Comparing shared_ptrs compares the pointers, so the very same clock object must come back, not
  // an equal one.
  auto before = platform::RunLoop::main().clockPtr();
  auto manual = std::make_shared<platform::ManualClock>();
  {
    ScopedMainClock scoped(manual);
    EXPECT_EQ(platform::RunLoop::main().clockPtr(), manual);
  }
  EXPECT_EQ(platform::RunLoop::main().clockPtr(), before);
}

}  // namespace
}  // namespace tracker::test
