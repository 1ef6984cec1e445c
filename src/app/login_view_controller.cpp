#include "app/login_view_controller.h"

#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

void LoginViewController::viewDidLoad() {
  TabBarController::viewDidLoad();

  // The very first start opens the plate/IMEI tab, and remembers that the first start is over.
  if (prefs::readInteger(keys::kFistStart) == 0) {
    prefs::writeInteger(keys::kFistStart, 1);
    prefs::writeInteger(keys::kLoginType, 1);
    if (!prefs::synchronize()) log("sign-in tab bar: the settings could not be written");
  }

  // After a sign-in by user name, its tab opens.
  if (prefs::readInteger(keys::kLoginType) == 0) setSelectedIndex(1);

  // The bar's tint and background, and each tab's title and pictures.
  const Color tint = Color::rgba(1.0, 0.467, 0, 1.0);
  TabBar& bar = tabBar();
  bar.setTintColor(tint);
  bar.selectedTintColor = tint;
  bar.setBackgroundImage(Image::named("tab_bg_normal.png"));
  const auto& tabs = viewControllers();
  if (tabs.size() > 1) {
    TabBarItem& account = tabs[1]->tabBarItem();
    account.title = localizedString("loginbyUserName");
    account.selectedImage = Image::named("login_tab_account_pressed.png");
    account.image = Image::named("login_tab_account_normal.png");
  }
  if (!tabs.empty()) {
    TabBarItem& car = tabs[0]->tabBarItem();
    car.title = localizedString("loginbyPlate");
    car.selectedImage = Image::named("login_tab_car_pressed.png");
    car.image = Image::named("login_tab_car_normal.png");
  }
}

std::ostream& operator<<(std::ostream& out, const LoginViewController& c) {
  return out << "LoginViewController{tabs=" << c.viewControllers().size()
             << ", selected=" << c.selectedIndex() << "}";
}

}  // namespace tracker
