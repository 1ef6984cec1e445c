// The map screens as the user sees them, read from their rendered pictures against a scripted
// platform: the device's icon on its point with its bubble or pop-up above it, the address inside
// its line, the scale bar in the open and the countdown readable on both map types.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "map/device_tracking_screen.h"
#include "map/device_zone_point_view_controller.h"
#include "map/map_views.h"
#include "map/monitor_screen.h"
#include "platform/ui/render.h"
#include "platform/ui/window.h"
#include "zone_support.h"

namespace tracker::test {
namespace {

using platform::Image;
using platform::MapView;
using platform::Point;
using platform::Rect;
using platform::View;

// The selected device (101, "Shuttle 01") where the platform reports it, heading east.
constexpr double kLat = 22.5431;
constexpr double kLng = 114.0579;
constexpr const char* kPosition =
    R"({"state":0,"lat":"22.5431","lng":"114.0579","status":"1","isGPS":"1",)"
    R"("positionTime":"2026/12/14 16:00:00","speed":"40","course":"90"})";
constexpr const char* kFleet =
    R"({"state":0,"devices":[{"id":"101","name":"Shuttle 01","lat":"22.5431","lng":"114.0579",)"
    R"("status":"1","isGPS":"1","positionTime":"2026/12/14 16:00:00","speed":"40",)"
    R"("course":"90","isStop":"0","stm":"0"}]})";

enum class Screen { Tracking, Monitor, Picker };

struct Case {
  const char* name;
  Screen screen;
  int mapType;  // 1 the system map, 2 the map kit
};

const Case kScreens[] = {
    {"tracking, map kit", Screen::Tracking, 2}, {"tracking, system map", Screen::Tracking, 1},
    {"monitor, map kit", Screen::Monitor, 2},   {"monitor, system map", Screen::Monitor, 1},
    {"picker, map kit", Screen::Picker, 2},     {"picker, system map", Screen::Picker, 1},
};

class MapPicturesTest : public ZoneTest {
 protected:
  // Opens the screen of `c` with the device shown; on the monitor the device is selected, so its
  // bubble or pop-up is open. The address asked for is `address`.
  void openScreen(const Case& c, const std::string& address = "Keyuan Road 1") {
    screen_ = nullptr;
    if (c.screen == Screen::Picker) {
      open(c.mapType, kTwoFences);
      run("tap nav.right");
      ASSERT_NE(form(), nullptr);
      peer_.answer(soapReply("GetTracking", kPosition));
      form()->doEditPoint(nullptr);
      run("wait 0.5");
      screen_ = picker();
      ASSERT_NE(screen_, nullptr) << h().dump();
      return;
    }
    start();
    signInAt(peer_, {.mapType = c.mapType});
    run("wait 0.5");
    if (c.screen == Screen::Tracking) {
      peer_.answer(soapReply("GetTracking", kPosition));
      peer_.answer(soapReply("GetAddressByLatlng", address));
      home()->doTracking(nullptr);
      run("wait 0.5");
      screen_ = screenAt<DeviceTrackingScreen>(0);
      ASSERT_NE(screen_, nullptr) << h().dump();
      return;
    }
    peer_.answer(soapReply("GetMonitorByUserID", kFleet));
    run("tab 2\nwait 0.5");
    auto* tabs = mainTabBar();
    ASSERT_NE(tabs, nullptr);
    auto* nav = dynamic_cast<platform::NavigationController*>(tabs->viewControllers()[2].get());
    ASSERT_NE(nav, nullptr);
    screen_ = dynamic_cast<MonitorScreen*>(nav->viewControllers().back().get());
    ASSERT_NE(screen_, nullptr) << h().dump();
    peer_.answer(soapReply("GetAddressByLatlng", address));
    run("map select " + std::to_string(map().annotationId(device().get())) + "\nwait 0.5");
  }
  MapView& map() {
    if (auto* s = dynamic_cast<DeviceTrackingScreen*>(screen_)) return *s->map();
    if (auto* s = dynamic_cast<MonitorScreen*>(screen_)) return *s->map();
    return *dynamic_cast<DeviceZonePointScreen*>(screen_)->map();
  }
  std::shared_ptr<platform::Annotation> device() {
    auto all = map().annotations();
    return all.empty() ? nullptr : all.front();
  }
  // The frame, in the map's points, of the bubble (map kit) or the pop-up (system map) shown.
  Rect calloutFrame() {
    for (const auto& v : map().subviews()) {
      if (v->isHidden()) continue;
      if (dynamic_cast<KYBubbleView*>(v.get())) return v->frame();
      if (auto* marker = dynamic_cast<CustomAnnotationView*>(v.get()))
        if (marker->isPopShown())
          return marker->uiButton_pop->convertRect(marker->uiButton_pop->bounds(), &map());
    }
    return {};
  }

  platform::ViewController* screen_ = nullptr;
};

// The columns, in the map's points, where the leftmost thing drawn by the device's marker view
// within rows [top, bottom] begins and ends: its icon, the name box and pop-up lying to its right
// or above.
struct Columns {
  int first = -1;
  int last = -1;
  double middle() const { return (first + last + 1) / 2.0; }
};
Columns iconColumns(const Image& with, const Image& without, int top, int bottom) {
  auto differs = [&](int x) {
    for (int y = std::max(0, top); y <= std::min(bottom, with.pixelHeight() - 1); ++y)
      if (!(with.pixel(x, y) == without.pixel(x, y))) return true;
    return false;
  };
  Columns c;
  for (int x = 0; x < with.pixelWidth(); ++x) {
    if (differs(x)) {
      if (c.first < 0) c.first = x;
      c.last = x;
    } else if (c.first >= 0) {
      break;
    }
  }
  return c;
}

TEST_F(MapPicturesTest, TheIconIsOnItsPointWithItsCalloutCentredAboveIt) {
  for (const auto& c : kScreens) {
    SCOPED_TRACE(c.name);
    openScreen(c);
    auto annotation = device();
    ASSERT_NE(annotation, nullptr);
    View* marker = map().viewForAnnotation(annotation.get());
    ASSERT_NE(marker, nullptr);
    const Point at = map().pointForCoordinate({kLat, kLng});
    // The marker view drawn and not drawn: what differs is the marker's own picture.
    auto with = platform::renderView(map(), 1);
    marker->setHidden(true);
    auto without = platform::renderView(map(), 1);
    marker->setHidden(false);
    // A band through the icon's middle, below the pop-up.
    const Columns icon =
        iconColumns(*with, *without, static_cast<int>(at.y) - 6, static_cast<int>(at.y) + 4);
    ASSERT_GE(icon.first, 0) << "no icon drawn";
    EXPECT_NEAR(icon.middle(), at.x, 2)
        << "icon drawn at columns " << icon.first << ".." << icon.last;
    const Rect callout = calloutFrame();
    ASSERT_GT(callout.width(), 0) << "no bubble or pop-up shown";
    EXPECT_NEAR(callout.midX(), icon.middle(), 2);
    EXPECT_LE(callout.maxY(), at.y);
  }
}

// The screens with an address line and a countdown.
const Case kLiveScreens[] = {
    {"tracking, map kit", Screen::Tracking, 2},
    {"tracking, system map", Screen::Tracking, 1},
    {"monitor, map kit", Screen::Monitor, 2},
    {"monitor, system map", Screen::Monitor, 1},
};

// The view of `root`'s tree bound to `outlet`, or nullptr.
View* outlet(View& root, const std::string& name) {
  if (root.outletName() == name) return &root;
  for (const auto& v : root.subviews())
    if (View* found = outlet(*v, name)) return found;
  return nullptr;
}

std::shared_ptr<Image> window() {
  return platform::renderWindow(*platform::Application::shared().window());
}

// The box, in the window's points, of the pixels that differ between two pictures of it, or an
// empty box.
Rect differingBox(const Image& a, const Image& b) {
  const double scale = a.scale();
  int left = a.pixelWidth(), top = a.pixelHeight(), right = -1, bottom = -1;
  for (int y = 0; y < a.pixelHeight(); ++y)
    for (int x = 0; x < a.pixelWidth(); ++x)
      if (!(a.pixel(x, y) == b.pixel(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return Rect(left / scale, top / scale, (right + 1 - left) / scale, (bottom + 1 - top) / scale);
}

// The colour most pixels of `r` (the window's points) have: what lies behind a text there.
platform::Color mostCommonColor(const Image& image, const Rect& r) {
  std::map<std::array<double, 4>, int> counts;
  const double scale = image.scale();
  for (int y = static_cast<int>(r.y() * scale); y < static_cast<int>(r.maxY() * scale); ++y)
    for (int x = static_cast<int>(r.x() * scale); x < static_cast<int>(r.maxX() * scale); ++x) {
      const platform::Color c = image.pixel(x, y);
      ++counts[{c.red, c.green, c.blue, c.alpha}];
    }
  auto most = std::max_element(counts.begin(), counts.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most == counts.end()) return {};
  const auto& [red, green, blue, alpha] = most->first;
  return platform::Color::rgba(red, green, blue, alpha);
}

constexpr const char* kLongAddress =
    "Room 1203, Building 7, Science and Technology Park South Road, Yuehai Subdistrict, "
    "Nanshan District, Shenzhen, Guangdong Province, 518057";

TEST_F(MapPicturesTest, ALongAddressStaysInsideItsLine) {
  for (const auto& c : kLiveScreens) {
    SCOPED_TRACE(c.name);
    openScreen(c, kLongAddress);
    View* address = outlet(*screen_->view(), "uiTextView_Address");
    ASSERT_NE(address, nullptr);
    ASSERT_TRUE(h().dumpContains(kLongAddress)) << h().dump();
    const Rect line = address->frameInWindow();
    auto shown = window();
    address->setHidden(true);
    auto hidden = window();
    address->setHidden(false);
    const Rect drawn = differingBox(*shown, *hidden);
    ASSERT_GT(drawn.width(), 0);
    EXPECT_TRUE(drawn.x() >= line.x() && drawn.y() >= line.y() && drawn.maxX() <= line.maxX() &&
                drawn.maxY() <= line.maxY())
        << "the address draws " << drawn << " outside " << line;
  }
}

TEST_F(MapPicturesTest, TheScaleBarLiesInTheOpenBelowTheAddressLine) {
  // Only the map kit draws a scale bar.
  for (const auto& c : {kLiveScreens[0], kLiveScreens[2]}) {
    SCOPED_TRACE(c.name);
    openScreen(c);
    View* address = outlet(*screen_->view(), "uiTextView_Address");
    ASSERT_NE(address, nullptr);
    ASSERT_FALSE(address->isHidden());
    auto with = window();
    map().showsScaleBar = false;
    auto without = window();
    map().showsScaleBar = true;
    const Rect bar = differingBox(*with, *without);
    ASSERT_GT(bar.width(), 0) << "no scale bar to be seen";
    EXPECT_GE(bar.y(), address->frameInWindow().maxY()) << bar;
    // No control of the screen lies over it.
    for (const char* name : {"uiLabel_timeout", "uiLabel_Timeout", "uiButton_MapType",
                             "uiButton_ZoomIn", "uiButton_ZoomOut", "uiButton_Tracking"}) {
      if (View* control = outlet(*screen_->view(), name)) {
        EXPECT_FALSE(control->frameInWindow().intersects(bar)) << name;
      }
    }
  }
}

TEST_F(MapPicturesTest, TheCountdownReadsOnBothMapTypes) {
  for (const auto& c : kLiveScreens) {
    SCOPED_TRACE(c.name);
    openScreen(c);
    auto* label = dynamic_cast<platform::Label*>(outlet(*screen_->view(), "uiLabel_timeout"));
    if (!label) label = dynamic_cast<platform::Label*>(outlet(*screen_->view(), "uiLabel_Timeout"));
    ASSERT_NE(label, nullptr);
    for (const char* type : {"standard", "satellite"}) {
      SCOPED_TRACE(type);
      auto picture = window();
      const platform::Color behind = mostCommonColor(*picture, label->frameInWindow());
      EXPECT_GE(platform::contrastRatio(label->textColor(), behind), 4.5)
          << label->textColor() << " on " << behind;
      run("tap uiButton_MapType");
    }
  }
}

// The order in which the window draws the views of `root`'s tree: a view's place, or -1.
int drawnAt(View& root, const View* view) {
  int at = 0, found = -1;
  std::function<void(View&)> walk = [&](View& v) {
    if (&v == view) found = at;
    ++at;
    for (const auto& child : v.subviews()) walk(*child);
  };
  walk(root);
  return found;
}

// The picker's fence circle lies under the device's marker and its bubble or pop-up.
TEST_F(MapPicturesTest, ThePickersCircleLiesUnderTheMarkerAndItsCallout) {
  for (const auto& c : {kScreens[4], kScreens[5]}) {
    SCOPED_TRACE(c.name);
    openScreen(c);
    auto* picker = dynamic_cast<DeviceZonePointScreen*>(screen_);
    ASSERT_NE(picker, nullptr);
    View& root = *platform::Application::shared().window();
    const int circle = drawnAt(root, picker->circle().get());
    ASSERT_GE(circle, 0);
    View* marker = map().viewForAnnotation(device().get());
    ASSERT_NE(marker, nullptr);
    EXPECT_LT(circle, drawnAt(root, marker));
    if (auto* kit = dynamic_cast<DeviceZonePointViewController*>(picker)) {
      ASSERT_FALSE(kit->bubbleView()->isHidden());
      EXPECT_LT(circle, drawnAt(root, kit->bubbleView().get()));
    }
    // Where nothing of the marker lies, the circle is drawn over the map.
    auto with = window();
    picker->circle()->setHidden(true);
    auto without = window();
    picker->circle()->setHidden(false);
    const Point inside = picker->circle()->frameInWindow().origin;
    const Point probe{inside.x + picker->circle()->frame().width() / 2, inside.y + 4};
    const double scale = with->scale();
    EXPECT_FALSE(
        with->pixel(static_cast<int>(probe.x * scale), static_cast<int>(probe.y * scale)) ==
        without->pixel(static_cast<int>(probe.x * scale), static_cast<int>(probe.y * scale)));
  }
}

// The picker's radius and the tracking screen's distance read on the map: each pixel of the text
// as drawn differs from what is drawn there without the text by at least 4.5:1 at the glyphs'
// cores (the most contrasting pixel).
TEST_F(MapPicturesTest, TheRadiusAndTheDistanceRead) {
  for (const auto& c : {kScreens[4], kScreens[5], kScreens[0], kScreens[1]}) {
    SCOPED_TRACE(c.name);
    openScreen(c);
    if (c.screen == Screen::Tracking)
      run("locate " + std::to_string(kLat + 0.01) + " " + std::to_string(kLng) + "\nwait 0.5");
    auto* label = dynamic_cast<platform::Button*>(outlet(*screen_->view(), "uiButton_Distance"));
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->isHidden());
    const std::string title = label->titleForState(platform::ControlState::Normal);
    ASSERT_FALSE(title.empty());
    for (const char* type : {"standard", "satellite"}) {
      SCOPED_TRACE(type);
      auto with = window();
      label->setTitle("");
      auto without = window();
      label->setTitle(title);
      const Rect r = label->frameInWindow();
      const double scale = with->scale();
      double best = 1;
      for (int y = static_cast<int>(r.y() * scale); y < r.maxY() * scale; ++y)
        for (int x = static_cast<int>(r.x() * scale); x < r.maxX() * scale; ++x)
          best = std::max(best, platform::contrastRatio(with->pixel(x, y), without->pixel(x, y)));
      EXPECT_GE(best, 4.5) << title;
      if (!outlet(*screen_->view(), "uiButton_MapType")) break;
      run("tap uiButton_MapType");
    }
  }
}

}  // namespace
}  // namespace tracker::test
