#pragma once

#include <memory>

#include "platform/maps/map_view.h"

namespace platform {

enum class SystemMapType { Standard, Satellite };

// The system map: regions as centre and span, standard or satellite, and the user's location
// taken from the phone's position (LocationFeed) while it is shown.
class SystemMapView : public MapView {
 public:
  explicit SystemMapView(const Rect& frame = Rect(0, 0, 320, 480));
  ~SystemMapView() override;
  std::string className() const override { return "SystemMapView"; }

  SystemMapType mapType() const {
    return isSatellite() ? SystemMapType::Satellite : SystemMapType::Standard;
  }
  void setMapType(SystemMapType type) { setSatellite(type == SystemMapType::Satellite); }
  // Switching on shows the phone's last known position (when there is one) and every later
  // one; each reaches the delegate's didUpdateUserLocation from the run loop.
  void setShowsUserLocation(bool on) override;

 protected:
  std::shared_ptr<AnnotationView> defaultView(const std::shared_ptr<Annotation>& a) override;
};

}  // namespace platform
