/*
 * Checks how texts are read as numbers and booleans, and how numbers are printed. Each row of
 * kCases gives a text with its expected integer, 32-bit int, double and boolean readings.
 * formatNumber and format are compared with fixed outputs.
 */
#include "platform/foundation/text_values.h"

#include <gtest/gtest.h>

#include <climits>

namespace platform {
namespace {

// One row per text, holding the expected results of integerValue, intValue, doubleValue and
// boolValue.
struct NumberCase {
  const char* text;
  long long integer;
  int int32;
  double real;
  bool yes;
};

// The platform's readings of a text: leading blanks, an optional sign, the leading digits.
const NumberCase kCases[] = {
    {"42", 42, 42, 42, true},
    {"   42", 42, 42, 42, true},
    {"\t\n 7", 7, 7, 7, true},
    {"-15", -15, -15, -15, true},
    {"+3", 3, 3, 3, true},
    {"12abc", 12, 12, 12, true},
    {"12.75", 12, 12, 12.75, true},
    {"-0.5", 0, 0, -0.5, false},
    {".5", 0, 0, 0.5, false},
    {"1e3", 1, 1, 1000, true},
    {"1e", 1, 1, 1, true},
    {"", 0, 0, 0, false},
    {"   ", 0, 0, 0, false},
    {"abc", 0, 0, 0, false},
    {"- 5", 0, 0, 0, false},
    {"--5", 0, 0, 0, false},
    {"0x1F", 0, 0, 0, false},
    {"inf", 0, 0, 0, false},
    {"nan", 0, 0, 0, false},
    {"YES", 0, 0, 0, true},
    {"true", 0, 0, 0, true},
    {"no", 0, 0, 0, false},
    {"007", 7, 7, 7, true},
    {"000", 0, 0, 0, false},
    {"2147483648", 2147483648LL, INT_MAX, 2147483648.0, true},
    {"-2147483649", -2147483649LL, INT_MIN, -2147483649.0, true},
    {"99999999999999999999", LLONG_MAX, INT_MAX, 1e20, true},
    {"-99999999999999999999", LLONG_MIN, INT_MIN, -1e20, true},
    {"1e999", 1, 1, 0, true},  // out of range reads as 0, never infinity
};

// Integers stop at the first non-digit, so 12.75 and 1e3 give 12 and 1. Doubles take fractions and
// exponents but read hex, inf and nan as 0. The boolean is true for a nonzero leading integer such
// as 12abc, or for YES and true, and false for -0.5, .5 and 000.
TEST(TextValues, ReadTextsAsThePlatformDoes) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(integerValue(c.text), c.integer);
    // intValue clamps instead of wrapping: 2147483648 reads as INT_MAX, while integerValue gives
    // it exactly.
    EXPECT_EQ(intValue(c.text), c.int32);
    EXPECT_DOUBLE_EQ(doubleValue(c.text), c.real);
    EXPECT_EQ(boolValue(c.text), c.yes);
  }
}

TEST(TextValues, ATextWithAnEmbeddedNulStopsThere) {
  using namespace std::string_view_literals;
  // The string_view passes the NUL and the digits after it, yet reading stops at the NUL: 12, not
  // 1234.
  EXPECT_EQ(integerValue("12\0" "34"sv), 12);
  EXPECT_DOUBLE_EQ(doubleValue("1.5\0" "9"sv), 1.5);
}

TEST(TextValues, NumbersPrintAsTheirDescription) {
  struct {
    double value;
    const char* text;
  } cases[] = {{3, "3"}, {2.5, "2.5"}, {0.1, "0.1"}, {-120.25, "-120.25"},
               {1e15, "1e+15"}, {123456789012.0, "123456789012"}, {1.0 / 3, "0.333333333333333"}};
  // The expected texts agree with printf's %.15g: at most 15 significant digits and no trailing
  // zeros, with exponent form for 1e15 but not for 123456789012.
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
  // format takes printf-style directives, so "%02d" pads 5 to "05".
  EXPECT_EQ(format("%s:%02d", "8", 5), "8:05");
  EXPECT_EQ(format("%s", ""), "");
}

}  // namespace
}  // namespace platform
