#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "map/map_views.h"
#include "map/monitor_screen.h"
#include "platform/maps/system_map_view.h"

namespace tracker {

// The monitor on the system map: a CustomAnnotation per device with the id as annotationId (the
// device's marker; listOvery and listAnnotation hold the same annotation), and
// the pop-up of the followed device's marker view, which keeps it open across refreshes.
class MonitorIOSViewController : public MonitorScreen, public CustomAnnotationViewDelegate {
 public:
  MonitorIOSViewController();
  std::string className() const override { return "MonitorIOSViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doZoomIn(platform::Control* sender) override;
  void doZoomOut(platform::Control* sender) override;

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  void didSelectAnnotationView(platform::MapView& map, platform::AnnotationView& view) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void didUpdateUserLocation(platform::MapView& map, const platform::Coordinate& location) override;

  // A marker's pop-up was opened (a tap on the marker or a step).
  void didSelectAnnotation(CustomAnnotationView& view) override;
  // An open pop-up was tapped: back to the free map, without show-all.
  void didClickAnnotationPop(CustomAnnotationView& view) override;

  platform::MapView* map() const override { return mapVIew.get(); }
  CustomAnnotationView* viewAnnotation() const { return viewAnnotation_.lock().get(); }
  // The marker annotation of a device id, or nullptr.
  CustomAnnotation* annotationOf(const std::string& id) const;

 protected:
  void setUpMap() override;
  void replaceMarkers(const std::vector<Device*>& devices) override;
  void afterMarkers(bool moved) override;
  void closeDevicePop() override;
  void showStep() override;
  void fitRegion(const platform::CoordinateRegion& region) override;
  void setSatellite(bool on) override;
  platform::AnnotationView* followedView() const override;

 private:
  void centreOn(const platform::Coordinate& at, bool animated = false);
  // Hides the pop-up of `view` and lets its marker go back among the others.
  static void closePop(CustomAnnotationView& view);
  std::shared_ptr<platform::SystemMapView> mapVIew;
  std::weak_ptr<CustomAnnotationView> viewAnnotation_;
  // The entry of the marker being put on the map, while its view is asked for.
  const MonitorEntry* adding_ = nullptr;
};

}  // namespace tracker
