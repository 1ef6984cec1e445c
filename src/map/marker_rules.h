#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/json.h"
#include "platform/maps/geodesy.h"
#include "service/replies.h"

namespace tracker {

// Looks a text key up (the phone's text tables by default).
using Localize = std::function<std::string(const std::string&)>;
const Localize& phoneTexts();

// The marker picture name for a course in degrees and a status code: "offline_", "driving_" or
// "online_" and the direction suffix "0" ... "315" ("driving_45"). A bound belongs to the lower
// sector, 0 to "0"; a negative course or one that is not a number gives "315".
std::string returnIconInt(float course, int status);

// The text key of the direction word for a whole course: "course_N" ... "course_WN".
std::string returnCourse(int course);

// The status part of the marker texts and the status code read from a "status" value.
struct MapStatus {
  std::string text;
  int code = 0;
  bool operator==(const MapStatus&) const = default;
};
std::ostream& operator<<(std::ostream& out, const MapStatus& s);
MapStatus mapStatusText(const platform::Json& status, const Localize& texts = phoneTexts());
MapStatus mapStatusText(const DeviceStatus& status, const Localize& texts = phoneTexts());

// The marker picture of a live position record from its "course" and the code of its status
// (read from its "status" unless given).
std::string liveMarkerIcon(double course, const MapStatus& status);
std::string liveMarkerIcon(platform::JsonView record, const MapStatus& status);
std::string liveMarkerIcon(platform::JsonView record);

// The fix kind: the general form (0 "LBS", 2 "WIFI", else "GPS") of the live and playback
// screens, and the two-way form (1 "GPS", else "LBS") of the system-map picker.
enum class FixForm { General, TwoWay };
std::string locationSourceText(long long fix, FixForm form = FixForm::General);

// A marker record as the position replies give it: the tracking reply ("positionTime", "speed",
// "course"; it has no stop flag), a monitor entry (the same, and "isStop", "stm") or a history
// point ("pt", "s", "c", "stop", "stm").
enum class RecordForm { Tracking, Monitor, History };
// What the details lines show of a record: its time and speed texts as they come, its course,
// stop flag and parked minutes.
struct PositionDetails {
  std::string_view time;
  std::string_view speed;
  double course = 0;
  long long stop = 0;
  long long stm = 0;
};
// The details lines: time; speed; course word; the parked time when the stop flag is 1.
std::string positionDetailsText(const PositionDetails& details, RecordForm form,
                                const Localize& texts = phoneTexts());
// The same read from a reply record.
std::string positionDetailsText(const platform::Json& record, RecordForm form,
                                const Localize& texts = phoneTexts());
// "1day2hour5minute": days from 1440 minutes on, hours from 60, minutes always.
std::string parkingTimeText(long long minutes, const Localize& texts = phoneTexts());

// Whether two positions differ by more than rounding: a map held on a point follows it then.
bool differs(const platform::Coordinate& a, const platform::Coordinate& b);

// Where a map held on a point goes back to once its centre has left it: the device while the
// follow button holds the device (tracking type 2), the user while it holds the user (type 1),
// each once it has a position. Nothing while the map is free or still on the point.
std::optional<platform::Coordinate> heldCentre(const platform::Coordinate& centre, int trackingType,
                                               bool carLocated, const platform::Coordinate& car,
                                               bool personLocated,
                                               const platform::Coordinate& person);

// The user-to-device distance: "%@ %.0f m" below 1000 m, else "%@ %.0f km".
std::string distanceText(double meters, const Localize& texts = phoneTexts());

// The system map's zoom steps: in halves both deltas; out doubles them unless either is already
// above 60 degrees (nothing: no change).
platform::CoordinateSpan systemZoomIn(const platform::CoordinateSpan& span);
std::optional<platform::CoordinateSpan> systemZoomOut(const platform::CoordinateSpan& span);

}  // namespace tracker
