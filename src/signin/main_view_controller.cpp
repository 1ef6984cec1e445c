/*
 * Sets up the main tab bar's look and items when its view loads, then acts as its own delegate to
 * block reselecting the third tab while it already shows. Pictures and localized titles come from
 * kTabs by position, so the order of the entries must match the order of the tab controllers.
 */
#include "signin/main_view_controller.h"

#include "platform/foundation/text_tables.h"
#include "platform/ui/graphics.h"

namespace tracker {

using namespace platform;

namespace {
struct TabEntry {
  const char* titleKey;
  const char* selectedImage;
  const char* image;
};
// Matched to the tab controllers by index; tabs past the fourth keep their own items, and entries
// past the last tab are ignored.
constexpr TabEntry kTabs[] = {
    {"Home", "main_tab_home_selected.png", "main_tab_home_normal.png"},
    {"DeviceList", "main_tab_list_selected.png", "main_tab_list_normal.png"},
    {"Monitoring", "main_tab_tracking_selected.png", "main_tab_tracking_normal.png"},
    {"Message", "main_tab_message_selected.png", "main_tab_message_normal.png"},
};
}  // namespace

void MainViewController::viewDidLoad() {
  TabBarController::viewDidLoad();
  // Full red, green at 119 of 255, no blue, fully opaque; the same colour is used for both the
  // tint and the selected tint.
  const Color tint = Color::rgba(1.0, 119.0 / 255.0, 0, 1.0);
  TabBar& bar = tabBar();
  bar.setTintColor(tint);
  bar.selectedTintColor = tint;
  bar.setBackgroundImage(Image::named("tab_bg_normal.png"));
  const auto& tabs = viewControllers();
  // Stops at whichever is shorter, the controller list or kTabs, so neither is read past its end.
  for (size_t i = 0; i < tabs.size() && i < std::size(kTabs); ++i) {
    TabBarItem& item = tabs[i]->tabBarItem();
    item.selectedImage = Image::named(kTabs[i].selectedImage);
    item.image = Image::named(kTabs[i].image);
    item.title = localizedString(kTabs[i].titleKey);
  }
  // Points into the third controller's own item; with fewer than three tabs it stays null, and
  // then shouldSelectViewController never refuses.
  item2 = tabs.size() > 2 ? &tabs[2]->tabBarItem() : nullptr;
  setDelegate(this);
}

bool MainViewController::shouldSelectViewController(TabBarController& tabs, ViewController& vc) {
  // Refuses only when tab 2 is already selected and the tapped controller owns that same item;
  // e.g. selected 2, tap Monitoring gives false, while selected 0, tap Monitoring gives true.
  return !(tabs.selectedIndex() == 2 && item2 != nullptr && &vc.tabBarItem() == item2);
}

std::ostream& operator<<(std::ostream& out, const MainViewController& c) {
  return out << "MainViewController{tabs=" << c.viewControllers().size()
             << ", selected=" << c.selectedIndex() << "}";
}

}  // namespace tracker
