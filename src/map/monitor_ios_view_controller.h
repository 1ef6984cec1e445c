#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "map/map_views.h"
#include "map/monitor_screen.h"
#include "map/system_map_host.h"

namespace tracker {

// The monitor on the system map: a CustomAnnotation per device with the id as annotationId (the
// device's marker; listOvery and listAnnotation hold the same annotation), and
// the pop-up of the followed device's marker view, which keeps it open across refreshes. The
// map's user location is left as the screen graph set it.
class MonitorIOSViewController : public SystemMapHost<MonitorScreen>,
                                 public CustomAnnotationViewDelegate {
 public:
  MonitorIOSViewController();
  std::string className() const override { return "MonitorIOSViewController"; }

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
  void didSelectAnnotationView(platform::MapView& map, platform::AnnotationView& view) override;
  void regionDidChange(platform::MapView& map, bool animated) override;
  void didUpdateUserLocation(platform::MapView& map, const platform::Coordinate& location) override;

  // A marker's pop-up was opened (a tap on the marker or a step).
  void didSelectAnnotation(CustomAnnotationView& view) override;
  // An open pop-up was tapped: back to the free map, without show-all.
  void didClickAnnotationPop(CustomAnnotationView& view) override;

  CustomAnnotationView* viewAnnotation() const { return viewAnnotation_.lock().get(); }
  // The marker annotation of a device id, or nullptr.
  CustomAnnotation* annotationOf(const std::string& id) const;

 protected:
  void setUpMap() override;
  void placeMarkers(const std::vector<Device*>& devices) override;
  void afterMarkers(bool moved) override;
  void closeDevicePop() override;
  void showStep() override;
  void fitRegion(const platform::CoordinateRegion& region) override;
  void attachMap() override;
  void detachMap() override {}
  platform::AnnotationView* followedView() const override;

 private:
  // Hides the pop-up of `view` and lets its marker go back among the others.
  static void closePop(CustomAnnotationView& view);
  std::weak_ptr<CustomAnnotationView> viewAnnotation_;
  // The entry of the marker being put on the map, while its view is asked for.
  const MonitorEntry* adding_ = nullptr;
};

}  // namespace tracker
