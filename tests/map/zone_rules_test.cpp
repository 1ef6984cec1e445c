#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "map/circle_view.h"
#include "map/device_zone_rules.h"
#include "platform/foundation/json.h"
#include "platform/ui/graphics.h"

namespace tracker {
namespace {

using platform::Json;
using platform::Rect;
using platform::Size;

const Localize kKeyNames = [](const std::string& key) { return "<" + key + ">"; };

TEST(ZoneRules, SliderStepsOfOneHundredMetres) {
  struct Case {
    float slider;
    int metres;
  };
  const Case cases[] = {{0, 0},      {0.99f, 0},   {2.2f, 200},
                        {2.8f, 200}, {2.99f, 200}, {3.9f, 300},
                        {5, 500},    {100, 10000}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(radiusForSlider(c.slider), c.metres) << c.slider;
}

TEST(ZoneRules, GivenRadiusOpensAsWholeHundreds) {
  struct Case {
    const char* radius;
    float slider;
  };
  const Case cases[] = {{"500", 5}, {"250", 2},    {"99", 0},  {"0", 0},    {"", 0},
                        {"abc", 0}, {"  730m", 7}, {"1e3", 0}, {"-250", -2}};
  for (const auto& c : cases) EXPECT_EQ(sliderForRadius(c.radius), c.slider) << c.radius;
}

TEST(ZoneRules, CircleFrameAtTheMapsScale) {
  struct Case {
    const char* what;
    int radius;
    double widthMeters;
    Size container;
    Rect frame;
  };
  // Half the diagonal of 320 x 360 is 240.83: the cap is 241 points.
  const Case cases[] = {
      {"500 m on a 2000 m wide map", 500, 2000, {320, 320}, Rect(80, 80, 160, 160)},
      {"a taller container keeps it centred", 500, 2000, {320, 360}, Rect(80, 100, 160, 160)},
      {"the integer part of the points", 100, 3000, {320, 360}, Rect(150, 170, 20, 20)},
      {"100 km is capped", 100000, 2000, {320, 360}, Rect(-81, -61, 482, 482)},
      {"radius 0", 0, 2000, {320, 360}, Rect(160, 180, 0, 0)},
      {"a map of no width", 500, 0, {320, 360}, Rect(-81, -61, 482, 482)},
      {"a width that is not a number", 500, std::nan(""), {320, 360}, Rect(-81, -61, 482, 482)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(circleFrame(c.radius, c.widthMeters, c.container), c.frame) << c.what;
}

TEST(ZoneRules, VisibleWidthIsTheGeodesicAcrossTheCentre) {
  // At the equator one degree of longitude is 111.32 km on WGS 84.
  platform::CoordinateRegion r{{0, 10}, {0.01, 1}};
  EXPECT_NEAR(visibleWidthMeters(r), 111319.5, 1);
  // Along a parallel the extent shrinks with the cosine of the latitude.
  r.center.latitude = 60;
  EXPECT_NEAR(visibleWidthMeters(r), 55800, 100);
}

TEST(ZoneRules, RowLineAndHandBackTexts) {
  const Json reply = Json::parse(
      R"([{"geofenceID":7,"fenceName":"Home","lat":"22.5431","lng":114.0579,"radius":"500"},)"
      R"({"lat":"1"},[1]])");
  const GeofenceEntry entry = GeofenceEntry::read(reply[0]);
  EXPECT_EQ(geofenceDescription(entry, kKeyNames), "<lng>:114.0579  <lat>:22.5431  <radius>:500");
  EXPECT_EQ(entry.geofenceId(), "7");
  EXPECT_EQ(entry.id, 7);
  // Fields missing, or an entry that is not an object: empty texts, never a crash.
  EXPECT_EQ(geofenceDescription(GeofenceEntry::read(reply[1]), kKeyNames),
            "<lng>:  <lat>:1  <radius>:");
  EXPECT_EQ(GeofenceEntry::read(reply[2]).lat(), "");
  EXPECT_EQ(sixDecimals(114.0579), "114.057900");
  EXPECT_EQ(sixDecimals(-0.0000004), "-0.000000");
  EXPECT_EQ(sixDecimals(22.5431005), "22.543101");
}

TEST(ZoneRules, CircleIsFilledThenStroked) {
  // A 40-point circle: the disc's inside carries the translucent fill, the rim the outline.
  Circle circle(Rect(0, 0, 40, 40));
  EXPECT_FALSE(circle.isUserInteractionEnabled());
  auto image =
      platform::Image::draw({40, 40}, 1.0, [&](platform::GraphicsContext& g) { circle.draw(g); });
  ASSERT_NE(image, nullptr);
  const platform::Color inside = image->pixel(20, 20);
  EXPECT_NEAR(inside.alpha, 64 / 255.0, 0.01);
  EXPECT_NEAR(inside.blue, 180 / 255.0, 0.02);
  // The rim: radius 19 around (20, 20), 2 points wide, opaque over the fill.
  const platform::Color rim = image->pixel(39, 20);
  EXPECT_NEAR(rim.alpha, 1.0, 0.35);
  const platform::Color rimTop = image->pixel(20, 1);
  EXPECT_GT(rimTop.alpha, 0.6);
  EXPECT_NEAR(rimTop.red, 66 / 255.0, 0.05);
  // Outside the circle: nothing.
  EXPECT_EQ(image->pixel(1, 1).alpha, 0);
}

}  // namespace
}  // namespace tracker
