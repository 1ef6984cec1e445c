/*
 * Gives screens a common navigation-bar look: a fixed green, a picture behind the bar with white
 * texts, a centred title label, and bar buttons made from pictures. setImageBarButton builds its
 * button through makeImageBarButton, wraps it in a bar button item and puts it on the chosen side.
 * It returns the button so the caller can attach an action. No state is kept between calls; each
 * function changes only the screen or objects it is given.
 */
#include "widgets/screen_chrome.h"

#include "platform/ui/containers.h"
#include "platform/ui/graphics.h"

namespace tracker::chrome {

using namespace platform;

Color greenColor() {
  // #005C1F: 8.2:1 on white, 3.1:1 on the accent colour.
  return Color::rgba(0, 92.0 / 255, 31.0 / 255, 1.0);
}

void setNavigationBackground(ViewController& screen) {
  // A screen that is not in a navigation stack has no controller here, and the call then does
  // nothing.
  if (NavigationController* nav = screen.navigationController()) {
    NavigationBar& bar = nav->navigationBar();
    bar.setBackgroundImage(Image::named("title_bg.png"));
    bar.titleColor = Color::white();
    bar.setTintColor(Color::white());
  }
}

std::shared_ptr<Label> setTitleLabel(ViewController& screen, double width,
                                     const std::string& text) {
  auto label = std::make_shared<Label>(Rect(0, 0, width, 44));
  label->setBackgroundColor(Color::clear());
  label->setTextColor(Color::white());
  label->setFont(Font::boldSystem(20));
  label->setTextAlignment(TextAlignment::Center);
  // A title longer than the bar's room shrinks rather than losing its end.
  label->adjustsFontSizeToFitWidth = true;
  label->setText(text);
  // The label is also returned so the caller can change its text later without looking it up
  // through the navigation item.
  screen.navigationItem().setTitleView(label);
  return label;
}

std::shared_ptr<Button> makeImageBarButton(const std::string& imageName) {
  auto button = std::make_shared<Button>();
  auto image = Image::named(imageName);
  button->setBackgroundImage(image);
  // A picture that is not found gives a null image, which is turned into a zero-size frame instead
  // of being dereferenced.
  Size size = image ? image->size() : Size{};
  button->setFrame(Rect(0, 0, size.width, size.height));
  button->setTitleColor(Color::white());
  button->setTitleFont(Font::system(16));
  return button;
}

std::shared_ptr<Button> setImageBarButton(ViewController& screen, BarSide side,
                                          const std::string& imageName,
                                          const std::string& outletName) {
  auto button = makeImageBarButton(imageName);
  button->setOutletName(outletName);
  auto item = std::make_shared<BarButtonItem>(button);
  // Any side other than Left goes to the right item.
  if (side == BarSide::Left)
    screen.navigationItem().setLeftBarButtonItem(item);
  else
    screen.navigationItem().setRightBarButtonItem(item);
  return button;
}

}  // namespace tracker::chrome
