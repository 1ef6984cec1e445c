#pragma once

#include <memory>
#include <string>

#include "platform/maps/kit_location_service.h"
#include "platform/maps/kit_map_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"

namespace tracker {

// A kind of place of the nearby-place menu: the button's outlet, its label's key and the keyword
// stored and searched.
struct NaviPlace {
  const char* button;
  const char* label;
  const char* labelKey;
  const char* keyword;
};
// The nine kinds, in the menu's order; the last one also serves any other sender.
extern const NaviPlace kNaviPlaces[9];

// The nearby-place menu (map kit only): waits for a fix of the user's position; a place button
// stores its keyword and the fix ("naviPlace", "naviLat", "naviLng") and opens the place search.
class NaviViewController : public platform::ViewController,
                           public platform::MapViewDelegate,
                           public platform::KitLocationServiceDelegate {
 public:
  NaviViewController();
  ~NaviViewController() override;
  std::string className() const override { return "NaviViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doAction(platform::Control* sender);
  void gotoBack();
  using platform::MapViewDelegate::didUpdateUserLocation;
  // The location service's fix.
  void didUpdateUserLocation(const platform::Coordinate& location) override;

  bool isLocationPerson() const { return isLocationPerson_; }
  const platform::Coordinate& locationPerson() const { return locationPerson_; }
  platform::KitMapView* mapView() const { return mapView_.get(); }

 private:
  std::shared_ptr<platform::Label> labels_[9];
  std::shared_ptr<platform::Button> buttons_[9];
  std::shared_ptr<platform::KitMapView> mapView_;
  std::unique_ptr<platform::KitLocationService> locService_;
  platform::Coordinate locationPerson_{};
  bool isLocationPerson_ = false;
};

// The place search: the map provider's place-search page for the stored keyword around the stored
// position, in a web view, with the busy indicator until it has loaded or failed.
class NaviShowViewController : public platform::ViewController, public platform::WebViewDelegate {
 public:
  std::string className() const override { return "NaviShowViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  void gotoBack();
  void webViewDidFinishLoad(platform::WebView& view) override;
  void webViewDidFailLoad(platform::WebView& view, const std::string& error) override;

  // The page's address for a keyword and the stored position texts.
  static std::string searchAddress(const std::string& host, const std::string& keyword,
                                   const std::string& lat, const std::string& lng);
  platform::WebView* webView() const { return uiWebView.get(); }

 private:
  std::shared_ptr<platform::WebView> uiWebView;
};

}  // namespace tracker
