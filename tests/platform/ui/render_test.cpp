#include "platform/ui/render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/foundation/text_values.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/resources.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

using Rendering = UiTest;

std::shared_ptr<ViewController> signInLikeScreen() {
  auto vc = std::make_shared<ViewController>();
  auto& v = *vc->view();
  v.setBackgroundColor(Color::white());
  auto field = std::make_shared<TextField>(Rect{20, 100, 280, 36});
  field->setBorderStyle(BorderStyle::RoundedRect);
  field->setPlaceholder("server");
  v.addSubview(field);
  auto button = std::make_shared<Button>(Rect{20, 160, 280, 40});
  button->setBackgroundColor(Color::rgba(1.0, 119.0 / 255, 0));
  button->setTitle("Login");
  v.addSubview(button);
  auto box = std::make_shared<Button>(Rect{20, 220, 20, 20});
  box->setBackgroundImage(Image::named("checkbox_on.png"));
  v.addSubview(box);
  return vc;
}

TEST_F(Rendering, WindowRendersAtTheDeviceScaleAndShowsTheScreen) {
  auto window = showWindow(signInLikeScreen());
  Toast::show("server_cannot_be_null");
  auto image = renderWindow(*window);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 640);
  EXPECT_EQ(image->pixelHeight(), 960);
  EXPECT_FALSE(image->isBlank());
  // The orange button at its place, in pixels at scale 2: (30, 170) points.
  Color c = image->pixel(60, 340);
  EXPECT_NEAR(c.red, 1.0, 0.02);
  EXPECT_NEAR(c.green, 119.0 / 255, 0.02);
  EXPECT_NEAR(c.blue, 0.0, 0.02);
  // The ticked checkbox picture is drawn in the accent colour.
  Color tick = image->pixel(2 * 24, 2 * 224);
  EXPECT_GT(tick.red, 0.9);
  EXPECT_LT(tick.blue, 0.2);

  // Named per process: test runs of other trees on the same machine write theirs beside it.
  auto file = std::filesystem::temp_directory_path() /
              ("ui_render_test-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(renderWindowToPng(*window, file.string()).ok());
  auto back = Image::fromPngFile(file.string());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixelWidth(), 640);
  EXPECT_EQ(back->pixelHeight(), 960);
  if (!std::getenv("UI_KEEP_PNG")) std::filesystem::remove(file);
}

TEST_F(Rendering, AViewRendersAtScaleOneForAPicture) {
  auto canvas = std::make_shared<View>(Rect{0, 0, 186, 32});
  auto icon = std::make_shared<ImageView>(Image::named("Circle_Tracking.png"));
  icon->setFrame({0, 0, 32, 32});
  canvas->addSubview(icon);
  auto picture = getImageFromView(*canvas);
  EXPECT_EQ(picture->pixelWidth(), 186);
  EXPECT_EQ(picture->pixelHeight(), 32);
  EXPECT_EQ(picture->size(), (Size{186, 32}));
  EXPECT_GT(picture->pixel(16, 16).alpha, 0.9);   // the icon
  EXPECT_EQ(picture->pixel(150, 16).alpha, 0.0);  // the transparent canvas
}

TEST_F(Rendering, SizeToFitAndMeasuringWithinAreTheSameMeasurement) {
  Label label;
  label.setFont(Font::named("Arial", 15));
  label.setText("Car 12");
  label.sizeToFit();
  Size measured = measureText("Car 12", Font::named("Arial", 15), {320, 32});
  EXPECT_EQ(label.frame().size, measured);
  EXPECT_GT(measured.width, 30);
  EXPECT_LE(measured.height, 32);
  // A longer text is held within the width and wraps.
  std::string longText(80, 'W');
  Size wrapped = measureText(longText, Font::named("Arial", 15), {320, 0});
  EXPECT_LE(wrapped.width, 320);
  EXPECT_GT(wrapped.width, 280);
  EXPECT_GT(wrapped.height, measured.height);
  EXPECT_EQ(measureText("", Font::system(15), {320, 32}), (Size{0, 0}));
  EXPECT_EQ(Font::named("Arial", 15).drawingFamily(), "Liberation Sans");
}

// measureText's short way for plain one-line text gives what a full layout gives: kerning pairs,
// ligature candidates, spaces at either end, digits and punctuation alone, texts too wide for
// their room, and texts that need another face or another line.
TEST_F(Rendering, PlainTextIsMeasuredAsALayoutMeasuresIt) {
  std::vector<std::string> texts = {"Vehicle 00017",
                                    "AVATAR",
                                    "To Wa",
                                    "fi fl ffi",
                                    "Yy.Tj",
                                    "LKW Fahrer",
                                    "\"Quote\"",
                                    "A'B",
                                    "Fr. Ta",
                                    "T.",
                                    "x",
                                    "1111",
                                    "7.1-7",
                                    "(17)",
                                    "11/7",
                                    "abc ",
                                    " abc",
                                    "  ",
                                    "W 7",
                                    "7 W",
                                    "#$%&*+<=>?@[]^_`{|}~",
                                    "Car 12",
                                    "Tab\there",
                                    "two\nlines",
                                    "记住 Car",
                                    "Caf\u00e9",
                                    std::string(60, 'W'),
                                    "Sleep mode: shock and time, every 30 minutes"};
  for (int i = 0; i < 40; ++i)
    texts.push_back(platform::format("Truck-%03d AVW %d.%d", i * 37, i, i % 7));
  const Font fonts[] = {Font::system(10),         Font::system(15),         Font::boldSystem(17),
                        Font::named("Arial", 12), Font::named("Arial", 15), Font::system(13.5)};
  struct Room {
    Size within;
    LineBreakMode mode;
    int lines;
  } rooms[] = {{{320, 32}, LineBreakMode::WordWrap, 0},
               {{0, 0}, LineBreakMode::Clip, 1},
               {{80, 0}, LineBreakMode::TruncateTail, 1},
               {{120, 0}, LineBreakMode::CharWrap, 2}};
  for (const Font& font : fonts)
    for (const Room& room : rooms)
      for (const std::string& text : texts)
        ASSERT_EQ(measureText(text, font, room.within, room.mode, room.lines),
                  measureTextLaidOut(text, font, room.within, room.mode, room.lines))
            << '"' << text << "\" in " << font << " within " << room.within.width;
}

// The system font takes the room it takes on a phone, whose system font has Helvetica's widths
// (from Helvetica's published character widths), and Chinese is drawn by a face that has it
// (one em a character).
TEST_F(Rendering, TheSystemFontHasAPhonesWidths) {
  struct Case {
    const char* text;
    Font font;
    double phoneWidth;
  } cases[] = {
      {"System map", Font::system(15), 83.4},
      {"Remember me", Font::system(15), 99.2},
      {"Alarm settings", Font::system(15), 95.0},
      {"Sign in", Font::boldSystem(17), 56.7},
      {"Please enter the server.", Font::system(15), 159.2},
      {"记住密码", Font::system(15), 60},
      {"记住密码", Font::boldSystem(17), 68},
  };
  for (const auto& c : cases) {
    double width = measureText(c.text, c.font, {320, 32}).width;
    // Within kerning's reach.
    EXPECT_NEAR(width, c.phoneWidth, 0.03 * c.phoneWidth + 1) << c.text << " in " << c.font;
  }
}

// Text measured by "size to fit" is drawn whole in that size: the same pixels as in a frame with
// room to spare, nothing cut and no ellipsis.
TEST_F(Rendering, ATextDrawnInItsMeasuredSizeIsNotCut) {
  for (const char* text : {"Remember me", "System map", "Customer name", "记住密码", "Wide WWW"}) {
    for (Font font : {Font::system(15), Font::boldSystem(17)}) {
      auto fitted = std::make_shared<Label>();
      fitted->setFont(font);
      fitted->setText(text);
      fitted->sizeToFit();
      Size size = fitted->frame().size;
      ASSERT_LE(size.width, 320) << text;
      auto roomy = std::make_shared<Label>(Rect{0, 0, size.width + 100, size.height});
      roomy->setFont(font);
      roomy->setText(text);
      auto a = renderView(*fitted, 2);
      auto b = renderView(*roomy, 2);
      int differing = 0;
      for (int y = 0; y < a->pixelHeight(); ++y)
        for (int x = 0; x < a->pixelWidth(); ++x)
          if (!(a->pixel(x, y) == b->pixel(x, y))) ++differing;
      EXPECT_EQ(differing, 0) << text << " in " << font;
    }
  }
}

TEST_F(Rendering, ATextViewKeepsItsTextWithinItsBoundsCutAsItsModeSays) {
  const std::string text =
      "Shuttle 01:Room 1203, Building 7, South Road of the Science and Technology Park, Yuehai "
      "Subdistrict, Nanshan District, Shenzhen, Guangdong Province";
  struct Case {
    const char* name;
    LineBreakMode mode;
    int lines;  // the lines drawn in the 32 points the view's insets leave
  };
  const Case cases[] = {
      {"wrapped, the rest scrolled out of sight", LineBreakMode::WordWrap, 0},
      {"the two lines that fit, the last cut with an ellipsis", LineBreakMode::TruncateTail, 2}};
  for (const auto& c : cases) {
    auto page = std::make_shared<View>(Rect{0, 0, 320, 100});
    page->setBackgroundColor(Color::white());
    auto view = std::make_shared<TextView>(Rect{0, 0, 320, 40});
    view->setFont(Font::system(13));
    view->setLineBreakMode(c.mode);
    view->setText(text);
    page->addSubview(view);
    auto picture = renderView(*page, 2);
    // Nothing below the view.
    int below = 0;
    for (int y = 80; y < picture->pixelHeight(); ++y)
      for (int x = 0; x < picture->pixelWidth(); ++x)
        if (!(picture->pixel(x, y) == Color::white())) ++below;
    EXPECT_EQ(below, 0) << c.name;
    // Within it, the text laid out as the mode says.
    auto expected = Image::draw({320, 40}, 2, [&](GraphicsContext& g) {
      g.fillRect(Rect{0, 0, 320, 40}, Color::white());
      g.drawText(text, Font::system(13), Color::black(), Rect{4, 4, 312, 32}, TextAlignment::Left,
                 c.mode, c.lines, false);
    });
    int differing = 0;
    for (int y = 0; y < expected->pixelHeight(); ++y)
      for (int x = 0; x < expected->pixelWidth(); ++x)
        if (!(picture->pixel(x, y) == expected->pixel(x, y))) ++differing;
    EXPECT_EQ(differing, 0) << c.name;
  }
}

// A label of four lines wrapping by character, as the system map's pop-up: the limit bounds all
// its lines, however many paragraphs, and a word broken at a character gets no hyphen (it is
// drawn as the same text broken by hand).
TEST_F(Rendering, ALabelsLineLimitBoundsAllItsLinesAndAddsNoHyphen) {
  const Font font = Font::system(10);
  auto label = [&](const std::string& text, double width) {
    auto l = std::make_shared<Label>(Rect{0, 0, width, 100});
    l->setFont(font);
    l->setLineBreakMode(LineBreakMode::CharWrap);
    l->setNumberOfLines(4);
    l->setText(text);
    return l;
  };
  const double line = measureText("Ag", font, {120, 0}).height;
  struct Case {
    const char* text;
    int lines;
  } cases[] = {
      {"Van  GPS Moving\n2026/12/14 16:00:00\nSpeed:30km/h\nCourse:East", 4},
      {"Van  GPS Moving\n2026/12/14 16:00:00\nSpeed:30km/h\nCourse:East\nParked:1hour2minute", 4},
      {"A device with a name much longer than the pop-up is wide  GPS Moving\n"
       "2026/12/14 16:00:00\nSpeed:30km/h\nCourse:East",
       4},
      {"one\ntwo", 2},
  };
  for (const Case& c : cases) {
    auto shown = label(c.text, 120);
    EXPECT_NEAR(shown->sizeThatFits({120, 0}).height, c.lines * line, line / 2) << c.text;
    // What is drawn takes no more rows than its lines.
    auto picture = renderView(*shown, 1);
    int first = picture->pixelHeight(), last = -1;
    for (int y = 0; y < picture->pixelHeight(); ++y)
      for (int x = 0; x < picture->pixelWidth(); ++x)
        if (picture->pixel(x, y).alpha > 0) {
          first = std::min(first, y);
          last = std::max(last, y);
        }
    EXPECT_LE(last - first + 1, c.lines * line) << c.text;
  }
  // Broken inside "East" where only part of it fits.
  const double wide = measureText("Course:Ea", font, {320, 0}).width;
  auto broken = renderView(*label("Course:East", wide + 1), 2);
  auto byHand = renderView(*label("Course:Ea\nst", wide + 1), 2);
  int differing = 0;
  for (int y = 0; y < broken->pixelHeight(); ++y)
    for (int x = 0; x < broken->pixelWidth(); ++x)
      if (!(broken->pixel(x, y) == byHand->pixel(x, y))) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(Rendering, AlertsAreDrawnOverADimmedScreen) {
  auto window = showWindow(signInLikeScreen());
  auto before = renderWindow(*window);
  auto alert = std::make_shared<AlertView>("Notice", "getdataerror", nullptr, "confirm",
                                           std::vector<std::string>{});
  alert->show();
  auto after = renderWindow(*window);
  // Outside the alert the white screen is darker.
  EXPECT_LT(after->pixel(10, 900).red, before->pixel(10, 900).red);
}

// How far a picture stands out from white: the sum over its pixels of how much darker each is.
double inkOnWhite(const Image& image) {
  double ink = 0;
  for (int y = 0; y < image.pixelHeight(); ++y)
    for (int x = 0; x < image.pixelWidth(); ++x) {
      Color c = image.pixel(x, y);
      double shown = c.alpha * (0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue) + 1 - c.alpha;
      ink += 1 - shown;
    }
  return ink;
}

// Every kind of control looks dimmed while it is disabled: it stands out from the white screen
// at most about half as much as when it is enabled.
TEST_F(Rendering, DisabledControlsLookDimmed) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Control>()> make;
  };
  const Case cases[] = {
      {"button with a picture",
       [] {
         auto b = std::make_shared<Button>(Rect{0, 0, 44, 44});
         b->setImage(Image::named("oiloff_icon.png"));
         return b;
       }},
      {"button with a background picture and a title",
       [] {
         auto b = std::make_shared<Button>(Rect{0, 0, 100, 30});
         b->setBackgroundImage(Image::named("list_tab_selected.png"));
         b->setTitle("Online");
         b->setTitleColor(Color::black());
         return b;
       }},
      {"button with a coloured background",
       [] {
         auto b = std::make_shared<Button>(Rect{0, 0, 100, 40});
         b->setBackgroundColor(Color::rgba(1.0, 119.0 / 255, 0));
         b->setTitle("OK");
         return b;
       }},
      {"text field",
       [] {
         auto f = std::make_shared<TextField>(Rect{0, 0, 150, 30});
         f->setBorderStyle(BorderStyle::RoundedRect);
         f->setText("13712340109");
         return f;
       }},
      {"switch",
       [] {
         auto s = std::make_shared<Switch>();
         s->setOn(true);
         return s;
       }},
      {"slider",
       [] {
         auto s = std::make_shared<Slider>(Rect{0, 0, 150, 30});
         s->setValue(0.5);
         return s;
       }},
  };
  for (const Case& c : cases) {
    auto canvas = std::make_shared<View>(Rect{0, 0, 160, 50});
    canvas->setBackgroundColor(Color::white());
    auto control = c.make();
    canvas->addSubview(control);
    const double enabled = inkOnWhite(*renderView(*canvas, 2));
    control->setEnabled(false);
    const double disabled = inkOnWhite(*renderView(*canvas, 2));
    EXPECT_GT(enabled, 0) << c.name;
    EXPECT_LT(disabled, 0.6 * enabled) << c.name;
  }
}

// A date picker fills its box with its wheels: the values before and after the chosen one show
// above and below it, in every mode.
TEST_F(Rendering, ADatePickerShowsItsWheelsAcrossItsBox) {
  for (DatePickerMode mode :
       {DatePickerMode::Time, DatePickerMode::Date, DatePickerMode::DateAndTime}) {
    auto picker = std::make_shared<DatePicker>(Rect{0, 0, 244, 190});
    picker->setBackgroundColor(Color::white());
    picker->setMode(mode);
    auto image = renderView(*picker, 2);
    // Ink in the top and bottom fifths, away from the chosen row in the middle.
    auto inkBetween = [&](double top, double bottom) {
      int dark = 0;
      for (int y = static_cast<int>(2 * top); y < static_cast<int>(2 * bottom); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x)
          if (image->pixel(x, y).red < 0.8) ++dark;
      return dark;
    };
    EXPECT_GT(inkBetween(0, 38), 50) << static_cast<int>(mode);
    EXPECT_GT(inkBetween(152, 190), 50) << static_cast<int>(mode);
  }
}

// A paged view with more than one page shows a dot a page under its content, the dot of the page
// shown darker than the others; with one page, or without paging, it shows none.
TEST_F(Rendering, APagedViewShowsItsPageDots) {
  struct Case {
    const char* name;
    double contentWidth;
    bool paging;
    int page;  // the page shown, from 0
    int dots;  // dots drawn, 0 for none
  };
  const Case cases[] = {
      {"two pages, the first shown", 640, true, 0, 2},
      {"two pages, the second shown", 640, true, 1, 2},
      {"three pages, the last shown", 960, true, 2, 3},
      {"one page", 320, true, 0, 0},
      {"no paging", 640, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pages = std::make_shared<ScrollView>(Rect{0, 0, 320, 100});
    pages->setBackgroundColor(Color::white());
    pages->setContentSize({c.contentWidth, 100});
    pages->setPagingEnabled(c.paging);
    pages->setContentOffset({c.page * 320.0, 0});
    auto image = renderView(*pages, 2);
    // The dots along the bottom band: runs of columns darker than the white background.
    struct Dot {
      int from, to;  // pixels
      double darkest;
    };
    std::vector<Dot> dots;
    bool inDot = false;
    for (int x = 0; x < image->pixelWidth(); ++x) {
      double darkest = 1;
      for (int y = 2 * 80; y < 2 * 100; ++y) darkest = std::min(darkest, image->pixel(x, y).red);
      const bool dark = darkest < 0.95;
      if (dark && !inDot) dots.push_back({x, x, darkest});
      if (dark) dots.back() = {dots.back().from, x, std::min(dots.back().darkest, darkest)};
      inDot = dark;
    }
    ASSERT_EQ(static_cast<int>(dots.size()), c.dots);
    if (c.dots == 0) continue;
    EXPECT_NEAR((dots.front().from + dots.back().to) / 4.0, 160, 2) << "centred";
    for (int i = 0; i < c.dots; ++i) {
      if (i == c.page) continue;
      EXPECT_LT(dots[c.page].darkest, dots[i].darkest - 0.2) << i;
    }
  }
}

// A screen of one colour, to tell what shows through an overlay.
std::shared_ptr<ViewController> plainScreen(Color color) {
  auto vc = std::make_shared<ViewController>();
  vc->view()->setBackgroundColor(color);
  return vc;
}

// The pixels of `r` (points, inset by a point against anti-aliased edges) that differ between
// two pictures at scale 2.
int differingPixels(const Image& a, const Image& b, const Rect& r) {
  int n = 0;
  for (int y = static_cast<int>(2 * r.minY()) + 2; y < static_cast<int>(2 * r.maxY()) - 2; ++y)
    for (int x = static_cast<int>(2 * r.minX()) + 2; x < static_cast<int>(2 * r.maxX()) - 2; ++x)
      if (!(a.pixel(x, y) == b.pixel(x, y))) ++n;
  return n;
}

// Whatever the screen underneath, an alert, a toast and the banner look the same: nothing shows
// through.
TEST_F(Rendering, NothingShowsThroughAnAlertAToastOrTheBanner) {
  auto window = showWindow(plainScreen(Color::redColor()));
  auto alert = std::make_shared<AlertView>("Notice", "Are you sure you want to sign out?", nullptr,
                                           "Cancel", std::vector<std::string>{"OK"});
  alert->show();
  auto toast = Toast::show("Please enter the server.");
  auto banner = NotificationBanner::show("Tracker", "Geofence exit alarm", "120.png", 3.0);
  auto onRed = renderWindow(*window);
  window->setRootViewController(plainScreen(Color::blueColor()));
  auto onBlue = renderWindow(*window);
  // The screens do differ outside the overlays.
  EXPECT_FALSE(onRed->pixel(4, 900) == onBlue->pixel(4, 900));
  Rect a = alert->frame();
  EXPECT_EQ(differingPixels(*onRed, *onBlue, a.insetBy(4, 10)), 0);
  Rect t = toast->frame();
  EXPECT_EQ(differingPixels(*onRed, *onBlue, t.insetBy(4, 4)), 0);
  Rect b = banner->frame();
  EXPECT_EQ(differingPixels(*onRed, *onBlue, b.insetBy(0, 4)), 0);
}

// The banner's detail takes a second line where it needs one, and no third: a longer text is cut.
TEST_F(Rendering, TheBannersDetailShowsOnUpToTwoLines) {
  // Letters without ascenders or descenders, so that lines of text stand apart as bands.
  auto words = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "once more ";
    return text;
  };
  struct Case {
    std::string detail;
    int lines;  // of text drawn, the title's included
  } cases[] = {
      {"", 1},
      {words(1), 2},
      {words(6), 3},
      {words(30), 3},
  };
  for (const Case& c : cases) {
    auto banner = std::make_shared<NotificationBanner>("Tracker", c.detail, nullptr, 3.0);
    auto picture = renderView(*banner, 2);
    int bands = 0;
    bool inText = false;
    for (int y = 0; y < picture->pixelHeight(); ++y) {
      bool text = false;
      for (int x = 0; x < picture->pixelWidth() && !text; ++x)
        text = picture->pixel(x, y).red > 0.5;
      bands += text && !inText;
      inText = text;
    }
    EXPECT_EQ(bands, c.lines) << c.detail;
    // The last line is whole, with room below it.
    EXPECT_FALSE(inText) << c.detail;
  }
}

// An alert whose image is off draws only what it hosts: the busy indicator's panel stands alone
// over the dimmed screen, with no alert box around or below it.
TEST_F(Rendering, AnAlertWithoutItsImageDrawsOnlyWhatItHosts) {
  auto window = showWindow(plainScreen(Color::redColor()));
  auto alert = std::make_shared<AlertView>("", "", nullptr, "", std::vector<std::string>{});
  alert->setShowsImage(false);
  auto panel = std::make_shared<View>(Rect{0, 0, 280, 100});
  panel->setBackgroundColor(Color::blueColor());
  alert->addSubview(panel);
  alert->show();
  auto withAlert = renderWindow(*window);
  Rect a = alert->frame();
  ASSERT_GT(a.height(), 104);  // room below the panel
  // Inside the alert but off the panel: the red screen under the dimming, as without any box.
  auto below =
      withAlert->pixel(static_cast<int>(2 * (a.x() + 140)), static_cast<int>(2 * a.maxY()) - 4);
  EXPECT_GT(below.red, 0.2) << "the alert's box shows below its panel";
  EXPECT_LT(below.green, 0.1);
  auto inPanel =
      withAlert->pixel(static_cast<int>(2 * (a.x() + 140)), static_cast<int>(2 * (a.y() + 50)));
  EXPECT_GT(inPanel.blue, inPanel.red);
}

// The hairline above an alert's buttons runs across the whole alert, and one parts two buttons
// side by side, from the buttons' top to their bottom.
TEST_F(Rendering, AnAlertsSeparatorLinesAreWhole) {
  auto window = showWindow(plainScreen(Color::white()));
  auto alert = std::make_shared<AlertView>("Notice", "Are you sure you want to sign out?", nullptr,
                                           "Cancel", std::vector<std::string>{"OK"});
  alert->show();
  auto image = renderWindow(*window);
  Rect a = alert->frame();
  Rect left = alert->buttonAtIndex(0)->frame().offsetBy(a.x(), a.y());
  Rect right = alert->buttonAtIndex(1)->frame().offsetBy(a.x(), a.y());
  ASSERT_EQ(left.y(), right.y());
  auto isLine = [&](int x, int y) { return image->pixel(x, y).green < 0.9; };
  int gaps = 0;
  for (int x = static_cast<int>(2 * a.minX()) + 2; x < static_cast<int>(2 * a.maxX()) - 2; ++x)
    if (!isLine(x, static_cast<int>(2 * left.y()))) ++gaps;
  EXPECT_EQ(gaps, 0) << "the line above the buttons";
  int between = static_cast<int>(2 * (left.maxX() + right.minX()) / 2);
  int verticalGaps = 0;
  for (int y = static_cast<int>(2 * left.y()); y < static_cast<int>(2 * left.maxY()); ++y)
    if (!isLine(between - 1, y) && !isLine(between, y)) ++verticalGaps;
  EXPECT_EQ(verticalGaps, 0) << "the line between the buttons";
}

// The status bar's icons stand out from the bar under them: the style's colour where it shows,
// the other where the style's colour would vanish.
TEST_F(Rendering, TheStatusBarsIconsAreVisibleOnTheirBar) {
  struct Case {
    const char* name;
    Color screen;
    int style;
    bool darkIcons;
  } cases[] = {
      {"light content on white", Color::white(), 1, true},
      {"default on white", Color::white(), 0, true},
      {"light content on orange", Color::rgba(1, 0.47, 0), 1, false},
      {"light content on black", Color::black(), 1, false},
      {"default on black", Color::black(), 0, false},
  };
  for (const auto& c : cases) {
    Application::shared().setStatusBarStyle(c.style);
    auto window = showWindow(plainScreen(c.screen));
    auto image = renderWindow(*window);
    // The first signal dot, at (8.75, 9.75) points.
    Color dot = image->pixel(17, 19);
    double brightness = (dot.red + dot.green + dot.blue) / 3;
    if (c.darkIcons)
      EXPECT_LT(brightness, 0.2) << c.name;
    else
      EXPECT_GT(brightness, 0.8) << c.name;
  }
}

// A selected row shows its highlight, over whatever background its content view has, and its
// texts in their own colours read on it; an unselected row shows its own background.
TEST_F(Rendering, ASelectedRowsTextsReadOnItsHighlight) {
  const Color orange = Color::rgba(1, 0.4667, 0);
  struct Case {
    const char* name;
    Color text;
    Color content;
    bool selected;
  } cases[] = {
      {"black text", Color::black(), Color::clear(), true},
      {"green text", Color::greenColor(), Color::clear(), true},
      {"green text on an orange row", Color::greenColor(), orange, true},
      {"white text", Color::white(), Color::white(), true},
      {"an unselected orange row", Color::greenColor(), orange, false},
  };
  for (const auto& c : cases) {
    auto cell = std::make_shared<TableViewCell>();
    cell->setFrame({0, 0, 320, 50});
    cell->contentView()->setBackgroundColor(c.content);
    auto label = std::make_shared<Label>(Rect{15, 4, 100, 22});
    label->setText("Shuttle 01");
    label->setTextColor(c.text);
    cell->contentView()->addSubview(label);
    cell->setCellSelected(c.selected);
    auto image = renderView(*cell, 2);
    // Away from the text.
    Color background = image->pixel(600, 50);
    if (!c.selected) {
      EXPECT_NEAR(background.green, orange.green, 0.01) << c.name;
      continue;
    }
    EXPECT_FALSE(background == c.content.withAlpha(1)) << c.name << ": the highlight shows";
    EXPECT_GE(contrastRatio(c.text, background), 4.5) << c.name;
  }
}

// Rows whose content views are painted white, as the device list paints them.
class PaintedRows : public TableViewDataSource {
 public:
  int numberOfRows(TableView&, int) override { return 3; }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& path) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->contentView()->setBackgroundColor(Color::white());
    cell->textLabel().setText("row " + std::to_string(path.row));
    return cell;
  }
};

// The separator under a row shows whatever the row's content view paints.
TEST_F(Rendering, RowSeparatorsShowOverPaintedRows) {
  PaintedRows rows;
  auto table = std::make_shared<TableView>(Rect{0, 0, 320, 200});
  table->setDataSource(&rows);
  table->setSeparatorInset(EdgeInsets{});
  table->reloadData();
  auto image = renderView(*table, 2);
  // The last half point of the first two rows (44 points each), across the row.
  for (int y : {2 * 44 - 1, 2 * 88 - 1})
    for (int x : {4, 320, 636}) EXPECT_LT(image->pixel(x, y).green, 0.9) << x << ", " << y;
  // Between them, white.
  EXPECT_EQ(image->pixel(320, 2 * 22 + 1 - 20), Color::white());
}

// Every picture named in the client's code and screen graphs is one of ours.
TEST_F(Rendering, EveryPictureNamedInTheCodeExists) {
  std::set<std::string> missing;
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"src", "resources/storyboard"})
    for (auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(TRACKER_SOURCE_DIR) / folder))
      files.push_back(entry.path());
  for (const auto& file : files) {
    auto ext = file.extension();
    if (ext != ".cpp" && ext != ".h" && ext != ".json") continue;
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each "name.png" literal: letters, digits and underscores before ".png" inside quotes.
    for (size_t at = text.find(".png\""); at != std::string::npos;
         at = text.find(".png\"", at + 1)) {
      size_t start = at;
      while (start > 0 &&
             (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_'))
        --start;
      if (start == at || start == 0 || text[start - 1] != '"') continue;
      std::string picture = text.substr(start, at + 4 - start);
      if (!std::filesystem::exists(imagesDir() / picture)) missing.insert(picture);
    }
  }
  EXPECT_TRUE(missing.empty()) << "missing pictures: " << ::testing::PrintToString(missing);
  for (const char* listed :
       {"title_bg.png", "back.png", "refresh_off.png", "tab_bg_normal.png", "checkbox_on.png",
        "checkbox_off.png", "120.png", "Circle_logout.png", "list_tab_selected.png",
        "login_tab_car_pressed.png", "main_tab_message_selected.png"})
    EXPECT_NE(Image::named(listed), nullptr) << listed;
}

}  // namespace
}  // namespace platform::testing
