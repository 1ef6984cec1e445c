/*
 * Pure rules that turn the position and status values of the service replies into the texts,
 * picture names and map moves that the map screens show. Texts come through a Localize function,
 * which defaults to the phone's tables, so callers can pass their own. The record readers choose
 * field names by RecordForm and feed positionDetailsText, which combines returnCourse,
 * parkingTimeText and the caller's texts. A marker picture name joins a status prefix with an
 * eight-way course sector.
 */
#include "map/marker_rules.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/text_tables.h"
#include "service/replies.h"

namespace tracker {

const Localize& phoneTexts() {
  // This is a function-local static built on first use, so every default argument refers to the
  // same object.
  static const Localize texts = [](const std::string& key) {
    return platform::localizedString(key);
  };
  return texts;
}

std::ostream& operator<<(std::ostream& out, const MapStatus& s) {
  return out << "MapStatus{" << s.code << ", \"" << s.text << "\"}";
}

std::string returnIconInt(float course, int status) {
  const char* prefix = "online_";
  // The cast to unsigned makes a negative code a large value, which falls to the default
  // "online_".
  switch (static_cast<unsigned>(status)) {
    case 0:
    case 3:
    case 4:
      prefix = "offline_";
      break;
    case 1:
      prefix = "driving_";
      break;
    default:
      break;
  }
  // Any course that no branch below matches gets "315": above 292.5 up to 337.5, negative, or NaN,
  // since every comparison with NaN is false.
  const char* suffix = "315";
  const float c = course;
  // Each sector spans 45 degrees around its suffix. For example, 67.5 gives "45" and 67.6 gives
  // "90".
  if ((c >= 0 && c <= 22.5f) || c > 337.5f)
    suffix = "0";
  else if (c > 22.5f && c <= 67.5f)
    suffix = "45";
  else if (c > 67.5f && c <= 112.5f)
    suffix = "90";
  else if (c > 112.5f && c <= 157.5f)
    suffix = "135";
  else if (c > 157.5f && c <= 202.5f)
    suffix = "180";
  else if (c > 202.5f && c <= 247.5f)
    suffix = "225";
  else if (c > 247.5f && c <= 292.5f)
    suffix = "270";
  return std::string(prefix) + suffix;
}

std::string returnCourse(int n) {
  // These are the same sectors as in returnIconInt, on whole degrees: 22 is N and 23 is EN. Values
  // from 293 to 337, and any negative value such as wholeCourse's -1, fall through to "course_WN".
  if ((n >= 0 && n <= 22) || n >= 338) return "course_N";
  if (n >= 23 && n <= 67) return "course_EN";
  if (n >= 68 && n <= 112) return "course_E";
  if (n >= 113 && n <= 157) return "course_ES";
  if (n >= 158 && n <= 202) return "course_S";
  if (n >= 203 && n <= 247) return "course_WS";
  if (n >= 248 && n <= 292) return "course_W";
  return "course_WN";
}

MapStatus mapStatusText(const platform::Json& status, const Localize& texts) {
  return mapStatusText(DeviceStatus::read(status), texts);
}

// The code is the status code narrowed to int, and the text is DeviceStatus's shown text in the
// caller's tables.
MapStatus mapStatusText(const DeviceStatus& status, const Localize& texts) {
  return {status.shownText(texts), static_cast<int>(status.code)};
}

std::string liveMarkerIcon(double course, const MapStatus& status) {
  return returnIconInt(static_cast<float>(course), status.code);
}

std::string liveMarkerIcon(platform::JsonView record, const MapStatus& status) {
  return liveMarkerIcon(record["course"].number(), status);
}

// The record's own "status" is read with the phone's texts, though only its code is used for the
// picture.
std::string liveMarkerIcon(platform::JsonView record) {
  return liveMarkerIcon(record, mapStatusText(record["status"]));
}

bool differs(const platform::Coordinate& a, const platform::Coordinate& b) {
  // The tolerance is 1e-9 degrees per axis. Smaller differences count as the same point, so tiny
  // floating-point drift does not recentre the map.
  return std::abs(a.latitude - b.latitude) > 1e-9 || std::abs(a.longitude - b.longitude) > 1e-9;
}

std::optional<platform::Coordinate> heldCentre(const platform::Coordinate& centre, int trackingType,
                                               bool carLocated, const platform::Coordinate& car,
                                               bool personLocated,
                                               const platform::Coordinate& person) {
  // Type 2 follows the car and type 1 the person. Any other type, a point with no position yet, or
  // a centre already on the point returns nothing.
  if (trackingType == 2 && carLocated && differs(centre, car)) return car;
  if (trackingType == 1 && personLocated && differs(centre, person)) return person;
  return std::nullopt;
}

std::string locationSourceText(long long fix, FixForm form) {
  // Example: fix 2 reads "WIFI" in the general form but "LBS" in the two-way form, while fix 1
  // reads "GPS" in both.
  if (form == FixForm::TwoWay) return fix == 1 ? "GPS" : "LBS";
  if (fix == 0) return "LBS";
  if (fix == 2) return "WIFI";
  return "GPS";
}

namespace {
// A whole course from a reply value; a value beyond the int range counts as not a course.
int wholeCourse(double c) {
  // NaN, infinities and values outside the int range give -1, which returnCourse maps to
  // "course_WN". Values in range are truncated toward zero, so 22.9 counts as 22 (N).
  if (!std::isfinite(c) || c < -2147483648.0 || c > 2147483647.0) return -1;
  return static_cast<int>(c);
}
}  // namespace

std::string positionDetailsText(const PositionDetails& details, RecordForm form,
                                const Localize& texts) {
  std::string out(details.time);
  out += '\n';
  out += texts("speed");
  out += ':';
  out += details.speed;
  // In the History form, speed and course share one line, separated by a space. The other forms
  // start the course on a new line.
  out += form == RecordForm::History ? "km/h " : "km/h\n";
  out += texts("course") + ":" + texts(returnCourse(wholeCourse(details.course)));
  // Tracking records have no stop flag, so they never get the parked time. For the other forms,
  // only a stop flag of exactly 1 adds it.
  if (form != RecordForm::Tracking && details.stop == 1) {
    out += '\n';
    out += texts("parkingTime");
    out += ':';
    out += parkingTimeText(details.stm, texts);
  }
  return out;
}

std::string positionDetailsText(const platform::Json& record, RecordForm form,
                                const Localize& texts) {
  // The Monitor and Tracking forms share the live field names; only History uses the short ones.
  const bool live = form != RecordForm::History;
  const std::string time = record[live ? "positionTime" : "pt"].text();
  const std::string speed = record[live ? "speed" : "s"].text();
  // The string_views point into the locals time and speed, which outlive the call they are passed
  // to.
  return positionDetailsText({time, speed, record[live ? "course" : "c"].number(),
                              record[live ? "isStop" : "stop"].integer(), record["stm"].integer()},
                             form, texts);
}

std::string parkingTimeText(long long m, const Localize& texts) {
  // Example: 1505 minutes gives days 1 and rest 65, so "1day1hour5minute"; 45 gives "45minute";
  // 1440 gives "1day0hour0minute".
  long long days = m / 1440, rest = m % 1440;
  std::string out;
  if (m >= 1440) out += std::to_string(days) + texts("day");
  // Hours are shown whenever days are, even as 0, so no unit is skipped between two shown ones.
  if (m >= 1440 || rest >= 60) out += std::to_string(rest / 60) + texts("hour");
  out += std::to_string(rest % 60) + texts("minute");
  return out;
}

std::string distanceText(double meters, const Localize& texts) {
  char buf[64];
  // Under 1000 m the distance is shown in whole metres, otherwise in rounded kilometres. For
  // example, 999.6 reads " 1000 m" and 1499 reads " 1 km". The leading space separates the number
  // from the looked-up text.
  if (meters < 1000)
    std::snprintf(buf, sizeof buf, " %.0f m", meters);
  else
    std::snprintf(buf, sizeof buf, " %.0f km", meters / 1000);
  return texts("distance_between_you_and_car") + buf;
}

platform::CoordinateSpan systemZoomIn(const platform::CoordinateSpan& span) {
  return {span.latitudeDelta / 2, span.longitudeDelta / 2};
}

std::optional<platform::CoordinateSpan> systemZoomOut(const platform::CoordinateSpan& span) {
  // Example: a span of 50 degrees doubles to 100, after which the next step returns nothing.
  if (span.latitudeDelta > 60 || span.longitudeDelta > 60) return std::nullopt;
  return platform::CoordinateSpan{span.latitudeDelta * 2, span.longitudeDelta * 2};
}

}  // namespace tracker
