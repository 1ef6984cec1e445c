#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace demo {

struct LatLng {
  double lat = 0;
  double lng = 0;
};
std::ostream& operator<<(std::ostream& out, const LatLng& p);

// Great-circle distance in metres and initial bearing in degrees (0 north, clockwise, [0, 360)).
double distanceMeters(LatLng a, LatLng b);
double bearingDegrees(LatLng a, LatLng b);

// Where a device on a route is at one moment.
struct Motion {
  LatLng position;
  double course = 0;    // degrees
  double speedKmh = 0;  // 0 while parked
  bool parked = false;
  double parkStart = 0;  // wall seconds; while parked: when this stop began
  double parkEnd = 0;    // wall seconds; while parked: when it ends
  long long cycle = 0;   // which round of the route
  int leg = 0;           // which leg of the round
};
std::ostream& operator<<(std::ostream& out, const Motion& m);

// One trip: from leaving one parking stop to arriving at the next.
struct Trip {
  double start = 0;  // wall seconds
  double end = 0;
};

// A closed loop of waypoints driven at a constant speed, with parking stops at some waypoints.
// Every position is a pure function of time: a device runs the loop over and over, shifted by its
// own phase, so any two questions about the same moment get the same answer.
class Route {
 public:
  // `stopMinutes[i]` is the stop before leaving waypoint i (0: none); same length as `points`.
  // Needs at least two distinct points and a positive speed (checked by the fleet loader).
  Route(std::string name, std::vector<LatLng> points, std::vector<double> stopMinutes,
        double speedKmh);

  const std::string& name() const { return name_; }
  double cycleSeconds() const { return cycleSeconds_; }
  double cycleMeters() const { return cycleMeters_; }
  bool hasStops() const;

  Motion at(double wall, double phaseSeconds) const;
  // Metres driven between two moments (t0 <= t1).
  double metersBetween(double t0, double t1, double phaseSeconds) const;
  // Trips that start in [from, to) and have ended by `until`, first first, at most `limit`.
  std::vector<Trip> trips(double from, double to, double until, double phaseSeconds,
                          size_t limit) const;

 private:
  struct Leg {
    bool parked = false;
    int from = 0, to = 0;  // waypoint indexes (equal while parked)
    double start = 0;      // seconds into the round
    double duration = 0;
    double startMeters = 0;  // metres into the round
    double meters = 0;
    double course = 0;
  };
  size_t legAt(double offset) const;
  double metersInRound(double offset) const;

  std::string name_;
  std::vector<LatLng> points_;
  double speedKmh_;
  std::vector<Leg> legs_;
  double cycleSeconds_ = 0;
  double cycleMeters_ = 0;
};

}  // namespace demo
