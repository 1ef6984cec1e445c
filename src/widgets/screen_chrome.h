#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"

namespace tracker::chrome {

// The green of the online screens: online devices' texts and the lines on the maps. It reads on
// white and, less strongly, on the accent colour of the selected device's row.
platform::Color greenColor();

// Puts "title_bg.png" behind the navigation bar of the stack `screen` is in (none: nothing), with
// white texts on it: the title and the system items.
void setNavigationBackground(platform::ViewController& screen);

// The title of a screen: a label `width` x 44 points, clear background, white bold system font of
// 20 points, centred, holding `text`; set as the screen's navigation title view and returned.
std::shared_ptr<platform::Label> setTitleLabel(platform::ViewController& screen, double width,
                                               const std::string& text);

// A bar button made from a picture: the picture as the normal background image, the frame the
// picture's size at (0, 0), white title colour, system font of 16 points. The caller adds its
// touch-up-inside action and sets it as a bar button item's custom view.
std::shared_ptr<platform::Button> makeImageBarButton(const std::string& imageName);

enum class BarSide { Left, Right };

// An image bar button (makeImageBarButton) with outlet name `outletName`, set as the left or right
// bar button item of `screen` and returned; the caller adds its action.
std::shared_ptr<platform::Button> setImageBarButton(platform::ViewController& screen, BarSide side,
                                                    const std::string& imageName,
                                                    const std::string& outletName);

// The same, its touch-up-inside bound to `action` of `screen`.
template <class C, class A>
std::shared_ptr<platform::Button> setImageBarButton(C& screen, BarSide side,
                                                    const std::string& imageName,
                                                    const std::string& outletName, A action) {
  auto button = setImageBarButton(static_cast<platform::ViewController&>(screen), side, imageName,
                                  outletName);
  button->addTarget(&screen, action, platform::TouchUpInside);
  return button;
}

// The "back.png" left bar button, outlet "back", bound to `action` of `screen`.
template <class C, class A>
std::shared_ptr<platform::Button> setBackButton(C& screen, A action) {
  return setImageBarButton(screen, BarSide::Left, "back.png", "back", action);
}

}  // namespace tracker::chrome
