/*
 * Edits one geofence: a name, a point and a radius in text fields. An entry handed in through the
 * "detail" property fills the fields and supplies zoneId_; without one zoneId_ stays 0.
 * doEditPoint opens the map screen for the back-end in use, which gets the current texts and this
 * screen as its delegate, and setSLat, setSLng and setSRadius write texts back into the fields.
 * doSave sends the fields as typed with SaveGeofence and pops the screen once the reply counts as
 * saved.
 */
#include "map/device_zone_edit_view_controller.h"

#include "platform/foundation/device.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "widgets/loading_view.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

namespace {
void toast(const std::string& key) {
  Toast::show(localizedString(key), 50, 3.0);
}
void setText(const std::shared_ptr<TextField>& field, const std::string& text) {
  if (field) field->setText(text);
}
}  // namespace

// A missing field reads as empty text, which doSave treats the same as an empty entry.
std::string DeviceZoneEditViewController::textOf(const std::shared_ptr<TextField>& field) {
  return field ? field->text() : std::string();
}

void DeviceZoneEditViewController::declareBindings(Bindings& table) {
  ViewController::declareBindings(table);
  table.outlet("uiLabel_Name", uiLabel_Name)
      .outlet("uiLabel_Lat", uiLabel_Lat)
      .outlet("uiLabel_Lng", uiLabel_Lng)
      .outlet("uiLabel_Radius", uiLabel_Radius)
      .outlet("uiTextField_Name", uiTextField_Name)
      .outlet("uiTextField_Lat", uiTextField_Lat)
      .outlet("uiTextField_Lng", uiTextField_Lng)
      .outlet("uiTextField_Radius", uiTextField_Radius)
      .outlet("uiButton_EditPoint", uiButton_EditPoint)
      .action("doEditPoint:", this, &DeviceZoneEditViewController::doEditPoint)
      .property("detail", [this](const std::any& value) {
        // The setter reports false for any value that is not a GeofenceEntry and then leaves
        // detail unchanged.
        const auto* entry = std::any_cast<GeofenceEntry>(&value);
        if (entry) detail = *entry;
        return entry != nullptr;
      });
}

void DeviceZoneEditViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (DeviceFacts::current().osVersion >= 7.0) extendedLayoutNone = true;
  chrome::setNavigationBackground(*this);
  // zoneId_ is reset on every load, so a screen without detail saves with id 0.
  zoneId_ = 0;
  if (detail) {
    zoneId_ = detail->id;
    setText(uiTextField_Name, detail->name());
    setText(uiTextField_Lat, detail->lat());
    setText(uiTextField_Lng, detail->lng());
    setText(uiTextField_Radius, detail->radius());
  }
  chrome::setTitleLabel(*this, 100, localizedString("addElectronic"));
  chrome::setBackButton(*this, &DeviceZoneEditViewController::gotoBack);
  chrome::setImageBarButton(*this, chrome::BarSide::Right, "save.png", "save",
                            &DeviceZoneEditViewController::doSave);
  if (uiLabel_Name) uiLabel_Name->setText(localizedString("name"));
  if (uiLabel_Lat) uiLabel_Lat->setText(localizedString("lat"));
  if (uiLabel_Lng) uiLabel_Lng->setText(localizedString("lng"));
  if (uiLabel_Radius) uiLabel_Radius->setText(localizedString("radius"));
}

void DeviceZoneEditViewController::gotoBack() {
  auto keep = shared_from_this();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void DeviceZoneEditViewController::doEditPoint(Control*) {
  performSegue(mapBackendInUse() == MapBackend::SystemMap ? "identifier_IMap" : "identifier_BMap",
               this);
}

void DeviceZoneEditViewController::prepareForSegue(Segue& segue, Object*) {
  if (segue.identifier != "identifier_IMap" && segue.identifier != "identifier_BMap") return;
  auto& to = segue.destination;
  // A destination without an sLat property gets none of the values.
  if (!to || !to->respondsToProperty("sLat")) return;
  to->setValue("sLat", textOf(uiTextField_Lat));
  to->setValue("sLng", textOf(uiTextField_Lng));
  to->setValue("sRadius", textOf(uiTextField_Radius));
  // The destination gets this screen, as a shared Object, for its delegate.
  to->setValue("delegate", std::shared_ptr<Object>(shared_from_this()));
  if (detail) to->setValue("isNew", std::string("New"));
}

// These setters only write the text fields; nothing is checked or saved until doSave.
void DeviceZoneEditViewController::setSLat(const std::string& text) {
  setText(uiTextField_Lat, text);
}

void DeviceZoneEditViewController::setSLng(const std::string& text) {
  setText(uiTextField_Lng, text);
}

void DeviceZoneEditViewController::setSRadius(const std::string& text) {
  setText(uiTextField_Radius, text);
}

void DeviceZoneEditViewController::doSave() {
  const std::string name = textOf(uiTextField_Name);
  const std::string lat = textOf(uiTextField_Lat);
  // Only the name and the latitude are checked for being empty; longitude and radius go as typed.
  // Each failure shows a toast and sends nothing.
  if (name.empty()) return toast("name_empty");
  if (lat.empty()) return toast("point_empty");
  LoadingView::sharedInstance().show();
  sendRequest(Action::SaveGeofence,
              {parameter::accountId(), parameter::deviceId(), name, lat, textOf(uiTextField_Lng),
               textOf(uiTextField_Radius), std::to_string(zoneId_), parameter::mapType()},
              self(), kSaveTag);
}

void DeviceZoneEditViewController::WebServiceGetCompleted(WebService& request) {
  // keep holds the screen until the pop below has finished.
  auto keep = shared_from_this();
  LoadingView::sharedInstance().hidden();
  if (request.tag() != kSaveTag) return;
  const std::string text = request.soapResults() ? *request.soapResults() : std::string();
  // A reply read as an integer below 1 counts as a failure and keeps the screen open; 1 or more
  // shows the saved toast and pops the screen.
  if (readIntegerReply(text) < 1) return toast("savefailed");
  toast("saveSucess");
  if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace tracker
