/*
 * Models a route as a looping timeline of legs. The constructor walks the waypoints once, adding a
 * parked leg wherever a stop is set and a driving leg to the next waypoint, each stamped with its
 * start time and its distance into the round. Every query folds wall time plus a device's phase
 * into an offset within the round, binary-searches the leg covering it and interpolates along that
 * leg. at, metersBetween and trips all read the same legs, so their answers about one moment
 * agree.
 */
#include "demo/server/route.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

namespace demo {

namespace {
// Mean Earth radius in metres, used by the haversine distance.
constexpr double kEarthRadius = 6371008.8;
double radians(double deg) {
  return deg * std::numbers::pi / 180.0;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const LatLng& p) {
  return out << "(" << p.lat << ", " << p.lng << ")";
}

std::ostream& operator<<(std::ostream& out, const Motion& m) {
  out << "Motion{" << m.position << " course " << m.course << " speed " << m.speedKmh;
  if (m.parked) out << " parked " << m.parkStart << ".." << m.parkEnd;
  return out << " round " << m.cycle << " leg " << m.leg << "}";
}

// Haversine formula: h is the squared half-chord. Clamping sqrt(h) to 1 keeps asin in its domain
// when rounding pushes h just above 1 for nearly opposite points.
double distanceMeters(LatLng a, LatLng b) {
  double p1 = radians(a.lat), p2 = radians(b.lat);
  double dp = p2 - p1, dl = radians(b.lng - a.lng);
  double h = std::sin(dp / 2) * std::sin(dp / 2) +
             std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

double bearingDegrees(LatLng a, LatLng b) {
  double p1 = radians(a.lat), p2 = radians(b.lat), dl = radians(b.lng - a.lng);
  double y = std::sin(dl) * std::cos(p2);
  double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
  // atan2 gives -180..180, and adding 360 before fmod maps due west, -90, to 270.
  double deg = std::atan2(y, x) * 180.0 / std::numbers::pi;
  return std::fmod(deg + 360.0, 360.0);
}

Route::Route(std::string name, std::vector<LatLng> points, std::vector<double> stopMinutes,
             double speedKmh)
    : name_(std::move(name)), points_(std::move(points)), speedKmh_(speedKmh) {
  const int n = static_cast<int>(points_.size());
  double t = 0, meters = 0;
  for (int i = 0; i < n; ++i) {
    // The last waypoint's next is 0, which closes the loop. Waypoint 0's prev is the last
    // waypoint, so a stop at the first waypoint keeps the heading of the closing leg.
    int next = (i + 1) % n;
    int prev = (i + n - 1) % n;
    // Missing stopMinutes entries count as 0, meaning no stop at those waypoints.
    double stop = i < static_cast<int>(stopMinutes.size()) ? stopMinutes[i] : 0;
    if (stop > 0) {
      Leg park;
      park.parked = true;
      park.from = park.to = i;
      park.start = t;
      park.duration = stop * 60.0;
      // A parked leg covers no distance. startMeters records the metres driven so far in the
      // round, which metersInRound returns while parked.
      park.startMeters = meters;
      // While parked, the course is the heading on arrival at the waypoint.
      park.course = bearingDegrees(points_[prev], points_[i]);
      legs_.push_back(park);
      t += park.duration;
    }
    Leg drive;
    drive.from = i;
    drive.to = next;
    drive.start = t;
    drive.meters = distanceMeters(points_[i], points_[next]);
    drive.duration = drive.meters / (speedKmh_ / 3.6);
    drive.startMeters = meters;
    drive.course = bearingDegrees(points_[i], points_[next]);
    // Repeated consecutive points give a zero-length drive that is left out. Every stored driving
    // leg therefore has a non-zero duration to divide by, and adding zero to t and meters changes
    // nothing.
    if (drive.duration > 0) legs_.push_back(drive);
    t += drive.duration;
    meters += drive.meters;
  }
  // The round time includes both driving and parking, while the round distance counts only
  // driving.
  cycleSeconds_ = t;
  cycleMeters_ = meters;
}

bool Route::hasStops() const {
  return std::any_of(legs_.begin(), legs_.end(), [](const Leg& l) { return l.parked; });
}

// upper_bound finds the first leg starting after offset, and the leg before it covers offset. With
// legs starting at 0, 120 and 300, offset 150 selects index 1. An offset before every start gives
// 0.
size_t Route::legAt(double offset) const {
  auto it = std::upper_bound(legs_.begin(), legs_.end(), offset,
                             [](double o, const Leg& l) { return o < l.start; });
  return it == legs_.begin() ? 0 : static_cast<size_t>(it - legs_.begin() - 1);
}

Motion Route::at(double wall, double phaseSeconds) const {
  double total = wall + phaseSeconds;
  // floor splits the total into a round number and an offset, even for negative totals: with a 600
  // s round, total -100 gives round -1 and offset 500. The clamp absorbs rounding at the edges.
  double cycle = std::floor(total / cycleSeconds_);
  double offset = std::clamp(total - cycle * cycleSeconds_, 0.0, cycleSeconds_);
  size_t index = legAt(offset);
  const Leg& leg = legs_[index];
  Motion m;
  m.cycle = static_cast<long long>(cycle);
  m.leg = static_cast<int>(index);
  m.course = leg.course;
  if (leg.parked) {
    m.parked = true;
    m.position = points_[leg.from];
    // Converts the stop start back to wall time. At wall 5000 and offset 130, in a stop starting
    // at offset 100, parkStart is 4970.
    m.parkStart = wall - (offset - leg.start);
    m.parkEnd = m.parkStart + leg.duration;
    return m;
  }
  // f is the fraction of the leg covered. Position is interpolated linearly in latitude and
  // longitude, not along the great circle.
  double f = std::clamp((offset - leg.start) / leg.duration, 0.0, 1.0);
  const LatLng& a = points_[leg.from];
  const LatLng& b = points_[leg.to];
  m.position = {a.lat + (b.lat - a.lat) * f, a.lng + (b.lng - a.lng) * f};
  m.speedKmh = speedKmh_;
  return m;
}

// Returns the metres driven from the round's start to offset. A parked leg contributes only its
// start distance; a driving leg adds the covered fraction of its length.
double Route::metersInRound(double offset) const {
  const Leg& leg = legs_[legAt(offset)];
  if (leg.parked) return leg.startMeters;
  double f = std::clamp((offset - leg.start) / leg.duration, 0.0, 1.0);
  return leg.startMeters + leg.meters * f;
}

// Measures both moments from one origin as whole rounds times cycleMeters_ plus the metres into
// the current round. A span crossing a round boundary is thus counted in full: with a 10000 m
// round, 9000 m into round 3 to 1000 m into round 4 gives 2000 m.
double Route::metersBetween(double t0, double t1, double phaseSeconds) const {
  auto cumulative = [&](double wall) {
    double total = wall + phaseSeconds;
    double cycle = std::floor(total / cycleSeconds_);
    double offset = std::clamp(total - cycle * cycleSeconds_, 0.0, cycleSeconds_);
    return cycle * cycleMeters_ + metersInRound(offset);
  };
  return std::max(0.0, cumulative(t1) - cumulative(t0));
}

std::vector<Trip> Route::trips(double from, double to, double until, double phaseSeconds,
                               size_t limit) const {
  // Trips of one round as offsets; one that runs into the next round ends past the round's end.
  std::vector<Trip> round;
  // Each trip runs from the end of one stop to the start of the next. The last stop's trip wraps
  // to the first stop of the following round, so cycleSeconds_ is added to its end. With no stops,
  // the whole round is a single trip.
  std::vector<size_t> parks;
  for (size_t i = 0; i < legs_.size(); ++i)
    if (legs_[i].parked) parks.push_back(i);
  if (parks.empty()) {
    round.push_back({0, cycleSeconds_});
  } else {
    for (size_t k = 0; k < parks.size(); ++k) {
      const Leg& park = legs_[parks[k]];
      const Leg& next = legs_[parks[(k + 1) % parks.size()]];
      double start = park.start + park.duration;
      double end = next.start + (k + 1 == parks.size() ? cycleSeconds_ : 0);
      round.push_back({start, end});
    }
  }
  std::vector<Trip> out;
  double last = std::min(to, until);
  // Starts one round before the round holding from, then walks forward one round at a time; the
  // start filter below drops anything earlier than from.
  for (double r = std::floor((from + phaseSeconds) / cycleSeconds_) - 1;; r += 1) {
    // Wall time at which round r begins for this phase, the inverse of the fold used in at.
    double roundStart = r * cycleSeconds_ - phaseSeconds;
    // Once a round begins at or after min(to, until), none of its trips can start before to and
    // also end by until.
    if (roundStart >= last) break;
    for (const Trip& t : round) {
      Trip abs{roundStart + t.start, roundStart + t.end};
      // A trip still under way at until is left out.
      if (abs.start >= from && abs.start < to && abs.end <= until) out.push_back(abs);
      if (out.size() >= limit) return out;
    }
  }
  return out;
}

}  // namespace demo
