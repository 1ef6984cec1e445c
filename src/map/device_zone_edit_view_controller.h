#pragma once

#include <memory>
#include <optional>
#include <string>

#include "map/device_zone_point_screen.h"
#include "map/device_zone_rules.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"
#include "service/web_service.h"
#include "widgets/request_screen.h"

namespace tracker {

// The geofence edit form: name, centre and radius as text, the picker of the current map
// back-end for the centre and radius, and "SaveGeofence". `detail` is the entry being edited
// (none for a new one), handed over by key before the view loads. Main thread only.
class DeviceZoneEditViewController : public platform::ViewController,
                                     public RequestScreen,
                                     public DeviceZonePointDelegate {
 public:
  static constexpr int kSaveTag = 0;

  std::string className() const override { return "DeviceZoneEditViewController"; }
  void declareBindings(platform::Bindings& table) override;
  void viewDidLoad() override;

  void gotoBack();
  void doSave();
  void doEditPoint(platform::Control* sender);
  void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

  // The picker's hand-back: each replaces the text of its field.
  void setSLat(const std::string& text) override;
  void setSLng(const std::string& text) override;
  void setSRadius(const std::string& text) override;

  void WebServiceGetCompleted(WebService& request) override;

  long long zoneId() const { return zoneId_; }

 private:
  static std::string textOf(const std::shared_ptr<platform::TextField>& field);

  std::optional<GeofenceEntry> detail;
  long long zoneId_ = 0;
  std::shared_ptr<platform::Label> uiLabel_Name, uiLabel_Lat, uiLabel_Lng, uiLabel_Radius;
  std::shared_ptr<platform::TextField> uiTextField_Name, uiTextField_Lat, uiTextField_Lng,
      uiTextField_Radius;
  std::shared_ptr<platform::Button> uiButton_EditPoint;  // calls doEditPoint:
};

}  // namespace tracker
