/*
 * Formats and parses dates with ICU's SimpleDateFormat in the POSIX locale, and does calendar
 * arithmetic in the phone's time zone. Callers count seconds and ICU's UDate counts milliseconds,
 * so every value is multiplied by 1000 on the way in and divided by 1000 on the way out.
 * formatter() keeps built formats per thread, keyed by pattern and zone name. The arithmetic
 * helpers build a fresh calendar on each call through phoneCalendar(), which reads
 * DeviceFacts::current().timeZone at that moment. On failure the code falls back rather than
 * throwing: formatting gives "", parsing gives nullopt, arithmetic returns the input time and the
 * offset is 0.
 */
#include "platform/foundation/dates.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <utility>

#include "platform/foundation/device.h"

namespace platform {

namespace {

// Numeric patterns must read the same in every language, so formats use the POSIX locale.
const icu::Locale& posixLocale() {
  static const icu::Locale locale("en_US_POSIX");
  return locale;
}

// ICU hands back its "Unknown" zone, not null, for a name it does not know, so both cases are
// checked. Either way the caller gets a GMT clone that it owns.
std::unique_ptr<icu::TimeZone> makeZone(const std::string& name) {
  std::unique_ptr<icu::TimeZone> zone(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  if (!zone || *zone == icu::TimeZone::getUnknown()) zone.reset(icu::TimeZone::getGMT()->clone());
  return zone;
}

// Formats are costly to build, so a few are kept per (pattern, zone); the cache is bounded.
icu::SimpleDateFormat* formatter(const std::string& pattern, const std::string& timeZone) {
  // Each thread has its own cache, so a returned formatter is only ever used by the thread that
  // asked for it. The pointer stays valid until a later call on the same thread clears the cache.
  thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>>
      cache;
  auto key = std::make_pair(pattern, timeZone);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  // When the cache is full at 32 entries, every entry is dropped at once instead of evicting one.
  // Formatters handed out earlier on this thread die with it, so callers use the result
  // immediately.
  if (cache.size() >= 32) cache.clear();
  UErrorCode status = U_ZERO_ERROR;
  auto fmt = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                     posixLocale(), status);
  // A pattern that ICU rejects is not cached, so it is rebuilt, and fails again, on every call.
  if (U_FAILURE(status)) return nullptr;
  fmt->adoptTimeZone(makeZone(timeZone).release());
  // Strict parsing is what makes parseDate reject out-of-range fields, such as month 13 in
  // "2024/13/01".
  fmt->setLenient(false);
  return cache.emplace(key, std::move(fmt)).first->second.get();
}

// createInstance adopts the released zone. The returned calendar is set to `when`, converted to
// milliseconds.
std::unique_ptr<icu::Calendar> phoneCalendar(double when) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
      makeZone(DeviceFacts::current().timeZone).release(), posixLocale(), status));
  if (U_FAILURE(status) || !cal) return nullptr;
  cal->setTime(when * 1000.0, status);
  if (U_FAILURE(status)) return nullptr;
  return cal;
}

double shifted(double when, UCalendarDateFields field, int amount) {
  auto cal = phoneCalendar(when);
  if (!cal) return when;
  UErrorCode status = U_ZERO_ERROR;
  cal->add(field, amount, status);
  UDate out = cal->getTime(status);
  // On any failure the original moment comes back unchanged, so a failed shift looks the same as a
  // shift by zero.
  return U_FAILURE(status) ? when : out / 1000.0;
}

}  // namespace

std::string formatDate(double when, const std::string& pattern) {
  // The zone is read on each call, so a change to DeviceFacts takes effect on the next call.
  return formatDate(when, pattern, DeviceFacts::current().timeZone);
}

std::string formatDate(double when, const std::string& pattern, const std::string& timeZone) {
  icu::SimpleDateFormat* fmt = formatter(pattern, timeZone);
  if (!fmt) return "";
  icu::UnicodeString out;
  fmt->format(when * 1000.0, out);
  std::string text;
  out.toUTF8String(text);
  return text;
}

std::optional<double> parseDate(const std::string& text, const std::string& pattern) {
  return parseDate(text, pattern, DeviceFacts::current().timeZone);
}

std::optional<double> parseDate(const std::string& text, const std::string& pattern,
                                const std::string& timeZone) {
  icu::SimpleDateFormat* fmt = formatter(pattern, timeZone);
  if (!fmt) return std::nullopt;
  icu::UnicodeString in = icu::UnicodeString::fromUTF8(text);
  icu::ParsePosition pos(0);
  // ICU reports a failure through the ParsePosition rather than through a status code.
  UDate when = fmt->parse(in, pos);
  // The text must be non-empty, raise no error, and be consumed in full. With "yyyy-MM-dd",
  // "2024-01-05x" stops at index 10, which is not the length 11, so the result is nullopt.
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != in.length() || in.isEmpty())
    return std::nullopt;
  return when / 1000.0;
}

double addHours(double when, int hours) {
  return shifted(when, UCAL_HOUR_OF_DAY, hours);
}
double addMinutes(double when, int minutes) {
  return shifted(when, UCAL_MINUTE, minutes);
}

double startOfDay(double when) {
  auto cal = phoneCalendar(when);
  if (!cal) return when;
  // A day whose 00:00 does not exist starts when the clock jumps past it; one whose 00:00 comes
  // twice starts at the first.
  cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  // Year, month and day stay as they were; only the time of day is zeroed. getTime then resolves
  // the wall time using the two options set above.
  for (auto field : {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND})
    cal->set(field, 0);
  UErrorCode status = U_ZERO_ERROR;
  UDate out = cal->getTime(status);
  return U_FAILURE(status) ? when : out / 1000.0;
}

int gmtOffsetSeconds(const std::string& timeZone, double at) {
  auto zone = makeZone(timeZone);
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // false means `at` is a UTC instant, not a local wall time. raw plus dst is in milliseconds: a
  // zone at UTC+5:30 gives 19800000, which becomes 19800. An unknown name has already become GMT,
  // so it gives 0.
  zone->getOffset(at * 1000.0, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 1000;
}

}  // namespace platform
