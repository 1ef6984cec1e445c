/*
 * Reads texts as numbers and booleans the way the platform does, prints numbers, splits strings,
 * measures UTF-8 and formats printf-style. The readers share one pattern: skip blanks, take an
 * optional sign, then read as far as the form allows, so bad input gives 0 or false and never an
 * error. The number readers avoid the C library's locale-dependent calls where they can.
 */
#include "platform/foundation/text_values.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <unicode/ustring.h>

namespace platform {

namespace {
// The ASCII digits, as the C library's isdigit reads them in every locale, without its call.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The same six characters that isspace accepts in the C locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

// Saturates instead of wrapping: "  -12abc" gives -12 and "99999999999999999999" gives LLONG_MAX.
// "-9223372036854775808" exceeds LLONG_MAX as unsigned and so maps to LLONG_MIN exactly.
long long integerValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned long long v = 0;
  bool overflow = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    // The check comes before the multiply, so v never wraps; any later digits are still consumed
    // but ignored, and the result is clamped.
    if (v > (ULLONG_MAX - 9) / 10) overflow = true;
    if (!overflow) v = v * 10 + static_cast<unsigned>(text[i] - '0');
  }
  if (overflow || v > static_cast<unsigned long long>(LLONG_MAX))
    return negative ? LLONG_MIN : LLONG_MAX;
  return negative ? -static_cast<long long>(v) : static_cast<long long>(v);
}

// For example, "3000000000" gives INT_MAX.
int intValue(std::string_view text) {
  long long v = integerValue(text);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double doubleValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  // Only a plain decimal form is read: no hexadecimal, no "inf" or "nan".
  size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  size_t digits = 0;
  while (j < text.size() && isDigit(text[j])) ++j, ++digits;
  if (j < text.size() && text[j] == '.') {
    ++j;
    while (j < text.size() && isDigit(text[j])) ++j, ++digits;
  }
  // A bare sign or point such as "-." or ".e5" has no digits and reads as 0.
  if (digits == 0) return 0;
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    size_t k = j + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    // An exponent counts only when a digit follows, so "1e" and "1e+x" both read as 1.
    if (k < text.size() && isDigit(text[k])) {
      while (k < text.size() && isDigit(text[k])) ++k;
      j = k;
    }
  }
  // from_chars reads the same decimal form without the C library's locale or a copy; it takes
  // no "+", and a value out of range is left to strtod, which rounds it as before.
  std::string_view number = text.substr(i, j - i);
  // number holds at least one digit here, so front() is valid.
  if (number.front() == '+') number.remove_prefix(1);
  double v = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
  // An out-of-range value such as "1e400" goes to strtod, which gives infinity, and the finiteness
  // check below then turns it into 0.
  if (error != std::errc() || end != number.data() + number.size()) {
    std::string part(number);
    v = std::strtod(part.c_str(), nullptr);
  }
  return std::isfinite(v) ? v : 0;
}

// For example, "  -0007" is true, "000" is false and "no" is false.
bool boolValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string formatNumber(double value) {
  // 3.0 prints "3" and 0.1 prints "0.1"; at 1e15 and above "%.15g" gives exponent form such as
  // "1e+15".
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

// The pieces are views into `text`, so it must outlive them; "a,,b" gives "a", "", "b".
std::vector<std::string_view> componentsSeparatedBy(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

std::optional<size_t> utf8TextLength(std::string_view bytes) {
  // ICU takes int32 lengths, so longer input is refused here.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  UErrorCode error = U_ZERO_ERROR;
  int32_t units = 0;
  // Measuring only: ICU checks the whole input and reports ill-formed sequences.
  u_strFromUTF8(nullptr, 0, &units, bytes.data(), static_cast<int32_t>(bytes.size()), &error);
  // A null zero-sized buffer makes ICU report U_BUFFER_OVERFLOW_ERROR while still setting units;
  // "é" (two bytes) gives 1, and a four-byte emoji gives 2.
  if (U_FAILURE(error) && error != U_BUFFER_OVERFLOW_ERROR) return std::nullopt;
  return static_cast<size_t>(units);
}

std::string format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // The first vsnprintf uses up ap, so the second pass needs its own copy.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string out;
  // An output of zero length, or an encoding error (negative n), gives an empty string.
  if (n > 0) {
    // Room for the terminating null that vsnprintf writes, trimmed off afterwards.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    out.resize(static_cast<size_t>(n));
  }
  va_end(ap2);
  return out;
}

}  // namespace platform
