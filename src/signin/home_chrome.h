#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"

namespace tracker::chrome {

// The accent colour of the online screens: red 1.0, green 119/255, blue 0.
platform::Color accentColor();

// Puts "title_bg.png" behind the navigation bar of the stack `screen` is in (none: nothing).
void setNavigationBackground(platform::ViewController& screen);

// The title of a screen: a label `width` x 44 points, clear background, white bold system font of
// 20 points, centred, holding `text`; set as the screen's navigation title view and returned.
std::shared_ptr<platform::Label> setTitleLabel(platform::ViewController& screen, double width,
                                               const std::string& text);

// A bar button made from a picture: the picture as the normal background image, the frame the
// picture's size at (0, 0), white title colour, system font of 16 points. The caller adds its
// touch-up-inside action and sets it as a bar button item's custom view.
std::shared_ptr<platform::Button> makeImageBarButton(const std::string& imageName);

}  // namespace tracker::chrome
