#include "platform/ui/render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/resources.h"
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
  ASSERT_TRUE(renderWindowToPng(*window, file.string()));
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
  EXPECT_EQ(Font::system(15).drawingFamily(), "DejaVu Sans");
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

// Every picture named in the client's code is one of ours.
TEST_F(Rendering, EveryPictureNamedInTheCodeExists) {
  std::set<std::string> missing;
  for (auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(TRACKER_SOURCE_DIR) / "src")) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each "name.png" literal: letters, digits and underscores before ".png" inside quotes.
    for (size_t at = text.find(".png\""); at != std::string::npos;
         at = text.find(".png\"", at + 1)) {
      size_t start = at;
      while (start > 0 &&
             (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_'))
        --start;
      if (start == at || start == 0 || text[start - 1] != '"') continue;
      std::string file = text.substr(start, at + 4 - start);
      if (!std::filesystem::exists(imagesDir() / file)) missing.insert(file);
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
