/*
 * Checks Result<T>, which holds either a value or a failure message. ok and status report which
 * one it holds. withContext prefixes a failure's message with "context: " and leaves a value
 * untouched. valueOr substitutes a default on failure, and operator<< prints "ok: value" or
 * "failed: message".
 */
#include "platform/foundation/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace platform {
namespace {

// A positive n becomes a Result through its implicit conversion from a value; otherwise the
// failure names the rejected number.
Result<int> parsePositive(int n) {
  if (n > 0) return n;
  return Result<int>::failure("not positive: " + std::to_string(n));
}

TEST(Result, CarriesAValueOrAFailureWithContext) {
  auto good = parsePositive(4);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 4);
  EXPECT_TRUE(good.status().ok());
  EXPECT_EQ(good.withContext("reading").value(), 4);

  auto bad = parsePositive(-1).withContext("reading");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.message(), "reading: not positive: -1");
  EXPECT_EQ(bad.valueOr(7), 7);
  EXPECT_FALSE(bad.status().ok());
}

TEST(Result, HoldsMoveOnlyValuesAndPrintsItself) {
  Result<std::unique_ptr<int>> owned(std::make_unique<int>(9));
  // value() on an rvalue Result hands the unique_ptr out, so move-only types can be held and
  // taken.
  std::unique_ptr<int> taken = std::move(owned).value();
  EXPECT_EQ(*taken, 9);

  std::ostringstream out;
  out << parsePositive(2) << " | " << parsePositive(0);
  EXPECT_EQ(out.str(), "ok: 2 | failed: not positive: 0");
}

}  // namespace
}  // namespace platform
