#pragma once

#include <ostream>
#include <string>

#include "platform/ui/containers.h"

namespace tracker {

// The main tab bar, presented modally over the sign-in screen after a sign-in: "Home",
// "DeviceList", "Monitoring" and "Message". It is its own delegate and refuses a second tap on
// the Monitoring tab while that tab shows; every other tap selects as usual. Main thread only.
class MainViewController : public platform::TabBarController,
                           public platform::TabBarControllerDelegate {
 public:
  std::string className() const override { return "MainViewController"; }
  // Tint, background picture, the four items' pictures and localized titles; keeps the third
  // tab's item in `item2` and becomes its own delegate.
  void viewDidLoad() override;
  // NO when the Monitoring tab (index 2) shows and its item is the one about to be selected.
  bool shouldSelectViewController(platform::TabBarController& tabs,
                                  platform::ViewController& vc) override;

  // The third tab's item; nullptr until the view is loaded (or when there are fewer tabs).
  platform::TabBarItem* item2 = nullptr;
};
std::ostream& operator<<(std::ostream& out, const MainViewController& controller);

}  // namespace tracker
