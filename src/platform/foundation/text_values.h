#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The platform's readings of a text as a number: leading blanks, an optional sign, then the
// leading digits (and for doubles a fraction and exponent); anything else gives 0.
long long integerValue(std::string_view text);
// The same clamped to 32 bits, as the platform's "int value".
int intValue(std::string_view text);
double doubleValue(std::string_view text);
// YES for a text whose first non-blank character is Y, y, T, t or a digit 1-9 (after zeros/sign).
bool boolValue(std::string_view text);

// A number as the platform prints an object's description: whole values without a fraction,
// others with up to 15 significant digits.
std::string formatNumber(double value);

// The platform's decoding of bytes as UTF-8: the length of the text they give, counted as the
// platform counts a string's characters (UTF-16 units), or nothing when they are not well-formed
// UTF-8.
std::optional<size_t> utf8TextLength(std::string_view bytes);

// The pieces of `text` between the separators, as the platform splits a string into its
// components: one piece more than there are separators (an empty text is one empty piece).
std::vector<std::string_view> componentsSeparatedBy(std::string_view text, char separator);

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
