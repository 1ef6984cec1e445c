/*
 * Two screens of nearby-place search. The menu waits for the kit location service's fix of the
 * user. A place button then writes the chosen keyword and the fix as text to the preferences,
 * syncs them and segues to the search screen. The search screen reads those three values back,
 * builds the provider's place-search address and loads it in its web view, hiding the shared busy
 * indicator once the page loads or fails. The preferences are the only link between the two
 * screens, so the menu's writes must come before the segue.
 */
#include "map/navi_view_controller.h"

#include <cstdio>
#include <functional>

#include "map/kit_map.h"
#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "service/deployment.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

// Indexed in step with labels_ and buttons_ by declareBindings, viewDidLoad and doAction, so this
// order is the order of the outlets; entry 8 is doAction's fallback.
const NaviPlace kNaviPlaces[9] = {
    {"uiButton_parkinglot", "uiLabel_parkinglot", "Parkinglot", "停车场"},
    {"uiButton_bank", "uiLabel_bank", "Bank", "银行"},
    {"uiButton_food", "uiLabel_food", "Food", "美食"},
    {"uiButton_hotel", "uiLabel_hotel", "Hotel", "酒店"},
    {"uiButton_stations", "uiLabel_stations", "Stations", "加油站"},
    {"uiButton_hospital", "uiLabel_hospital", "Hospital", "医院"},
    {"uiButton_bus", "uiLabel_bus", "Bus", "公交站"},
    {"uiButton_supermarket", "uiLabel_supermarket", "Supermarket", "超市"},
    {"uiButton_resort", "uiLabel_resort", "Resort", "娱乐"},
};

namespace {

constexpr double kToastAboveBottom = 50;
constexpr double kToastSeconds = 3.0;

// Six decimals from %f, e.g. 31.2 gives "31.200000"; these texts are stored and later put
// unchanged into the search address.
std::string fixText(double degrees) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", degrees);
  return buf;
}

// Every byte but the unreserved letters, digits and "-._~" as "%XX".
std::string percentEncoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned bytes so a multi-byte UTF-8 keyword is encoded byte by byte and c >> 4 stays
  // within 0..15; a space (0x20) becomes "%20".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Shared by both screens, each passing its own back action: the menu dismisses itself, the search
// pops off the navigation stack.
void setUpChrome(ViewController& screen, const std::string& title, std::function<void()> back) {
  if (DeviceFacts::current().osVersion >= 7.0) screen.extendedLayoutNone = true;
  chrome::setNavigationBackground(screen);
  chrome::setTitleLabel(screen, 100, title);
  auto button = chrome::setImageBarButton(screen, chrome::BarSide::Left, "back.png", "back");
  button->addAction(TouchUpInside, [back = std::move(back)](Control&) { back(); });
}

}  // namespace

// ---- Nearby-place menu ----

NaviViewController::NaviViewController() = default;

NaviViewController::~NaviViewController() {
  // The service is stopped and its delegate cleared before the members go, so it no longer reports
  // to this object.
  if (locService_) {
    locService_->stopUserLocationService();
    locService_->setDelegate(nullptr);
  }
}

void NaviViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  for (size_t i = 0; i < 9; ++i) {
    table.outlet(kNaviPlaces[i].label, labels_[i]);
    table.outlet(kNaviPlaces[i].button, buttons_[i]);
  }
  table.action("doAction:", this, &NaviViewController::doAction);
}

void NaviViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setUpChrome(*this, localizedString("Navigation"), [this] { gotoBack(); });
  for (size_t i = 0; i < 9; ++i)
    if (labels_[i]) labels_[i]->setText(localizedString(kNaviPlaces[i].labelKey));
  // An off-screen map: the kit's location service needs one made.
  mapView_ = kitmap::create(Rect(0, 0, 100, 100), "navigation");
  // Made here but started only in viewWillAppear, so a screen that is loaded and never shown
  // requests no fix.
  locService_ = std::make_unique<KitLocationService>();
}

void NaviViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Each appearance re-attaches the map and restarts the service with this screen as delegate;
  // viewWillDisappear detaches both.
  kitmap::appear(mapView_.get(), this);
  kitmap::startLocation(*locService_, this);
  // Once a position is known the dot is left as it is.
  if (!isLocationPerson_) kitmap::showUserAfresh(mapView_.get());
}

void NaviViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  kitmap::detach(mapView_.get(), locService_.get());
}

// Every update, not only the first, shows the toast and overwrites the fix; doAction uses only the
// latest one.
void NaviViewController::didUpdateUserLocation(const Coordinate& location) {
  Toast::show("定位完成", kToastAboveBottom, kToastSeconds);
  locationPerson_ = location;
  isLocationPerson_ = true;
}

void NaviViewController::doAction(Control* sender) {
  // Without a fix nothing is stored and no segue runs.
  if (!isLocationPerson_) {
    Toast::show("等待定位,请稍候再试", kToastAboveBottom, kToastSeconds);
    return;
  }
  // The sender is matched by identity against the buttons; a null or unknown sender keeps the last
  // entry. E.g. tapping buttons_[2] stores kNaviPlaces[2].keyword.
  const NaviPlace* place = &kNaviPlaces[8];
  for (size_t i = 0; i < 9; ++i)
    if (sender && buttons_[i].get() == sender) place = &kNaviPlaces[i];
  prefs::writeText(keys::kNaviPlace, place->keyword);
  prefs::writeText(keys::kNaviLat, fixText(locationPerson_.latitude));
  prefs::writeText(keys::kNaviLng, fixText(locationPerson_.longitude));
  // A failed sync is only logged; the segue still runs.
  if (!prefs::synchronize()) log("navigation: the settings could not be written");
  performSegue("identifier_Navi", sender);
}

void NaviViewController::gotoBack() {
  dismissViewController(true);
}

// ---- Place search ----

void NaviShowViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiWebView", uiWebView);
}

std::string NaviShowViewController::searchAddress(const std::string& host,
                                                  const std::string& keyword,
                                                  const std::string& lat, const std::string& lng) {
  // E.g. keyword "a b", lat "31.200000", lng "121.400000" gives
  // ...?query=a%20b&location=31.200000,121.400000&coord_type=bd09ll&radius=1500&output=html; only
  // the keyword is encoded.
  return "http://" + host + "/place/search?query=" + percentEncoded(keyword) + "&location=" + lat +
         "," + lng + "&coord_type=bd09ll&radius=1500&output=html";
}

void NaviShowViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Missing preferences become empty texts, so the address is still built, with an empty query or
  // location.
  const std::string keyword = prefs::readText(keys::kNaviPlace).value_or("");
  setUpChrome(*this, keyword, [this] { gotoBack(); });
  const std::string address = searchAddress(Deployment::current().placeSearchHost, keyword,
                                            prefs::readText(keys::kNaviLat).value_or(""),
                                            prefs::readText(keys::kNaviLng).value_or(""));
  // Shown before the web-view check, so both the missing-view path and the load callbacks must
  // hide it again.
  LoadingView::sharedInstance().show();
  if (!uiWebView) {
    log("navigation: no web view");
    LoadingView::sharedInstance().hidden();
    return;
  }
  uiWebView->setDelegate(this);
  uiWebView->loadUrl(address);
}

void NaviShowViewController::gotoBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void NaviShowViewController::webViewDidFinishLoad(WebView&) {
  LoadingView::sharedInstance().hidden();
  log("webViewDidFinishLoad");
}

void NaviShowViewController::webViewDidFailLoad(WebView&, const std::string&) {
  LoadingView::sharedInstance().hidden();
  log("didFailLoadWithError");
}

}  // namespace tracker
