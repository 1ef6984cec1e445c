/*
 * Adapts the shared playback screen to the map kit. Each step replaces a point annotation tagged
 * with the point's index, and the kit then asks viewForAnnotation for a pin. That pin is
 * remembered weakly, so afterMarker can open the bubble callout over it and changeBubblePosition
 * can keep the bubble on it. Selecting a pin by hand opens the same callout for the pin's tag and
 * shows the bubble whole.
 */
#include "map/device_history_show_view_controller.h"

#include "map/kit_map.h"
#include "platform/foundation/log.h"
#include "platform/ui/render.h"
#include "widgets/screen_chrome.h"

namespace tracker {

using namespace platform;

void DeviceHistoryShowViewController::setUpMap() {
  makeKitMap(uiView_Map.get(), 5, "history", false);
}

void DeviceHistoryShowViewController::placeMarker(const Coordinate& at, bool first) {
  if (!mapView_) return;
  if (first) {
    mapView_->setCenterCoordinate(at, false);
    // The first marker centres the map and sets zoom level 15; later markers only swap the
    // annotation and leave the zoom to the user.
    mapView_->setZoomLevel(15);
  } else {
    mapView_->removeAnnotation(annotation_.get());
  }
  annotation_ = std::make_shared<NBMKPointAnnotation>();
  annotation_->setCoordinate(at);
  // The tag carries the index so that viewForAnnotation and didSelectAnnotationView can find the
  // point again.
  annotation_->tag = static_cast<unsigned>(index_);
  mapView_->addAnnotation(annotation_);
}

void DeviceHistoryShowViewController::afterMarker(const Coordinate& at) {
  if (!mapView_) return;
  // The bubble follows the pin that viewForAnnotation made last; if that pin no longer exists, no
  // callout opens.
  selectedAV_ = newAnnotation_;
  // Re-centred first, so that the callout opens where the pin ends up.
  if (history::outsideKitRegion(mapView_->region(), at)) mapView_->setCenterCoordinate(at, false);
  if (auto pin = newAnnotation_.lock()) showCallout(*pin, index_);
}

void DeviceHistoryShowViewController::showCallout(AnnotationView& pin, long long index) {
  const HistoryPoint* point = pointAt(index);
  if (!point) return;
  // The callout stays above the markers, which are added after it.
  kitmap::raiseBubble(*bubbleView_, &pin);
  bubbleView_->titleLabel->setText(history::calloutTitle(deviceName(), *point));
  bubbleView_->contentLabel->setText(history::detailsText(*point));
  bubbleView_->showFromRect(pin.frame());
  changeBubblePosition();
  bubbleView_->setHidden(false);
}

void DeviceHistoryShowViewController::changeBubblePosition() {
  auto selected = selectedAV_.lock();
  if (!selected) return;
  const Rect f = selected->frame();
  // Centres the bubble over the pin with its lower edge at the pin's top: a pin at y 100 with a
  // 60-high bubble puts the bubble's centre at y 70.
  bubbleView_->setCenter({f.x() + f.width() / 2, f.y() - bubbleView_->frame().height() / 2});
}

std::shared_ptr<AnnotationView> DeviceHistoryShowViewController::viewForAnnotation(
    MapView&, const std::shared_ptr<Annotation>& annotation) {
  auto marker = std::dynamic_pointer_cast<NBMKPointAnnotation>(annotation);
  if (!marker) return nullptr;
  const HistoryPoint* point = pointAt(marker->tag);
  // Without a point, the picture is the one for course 0 in the moving state.
  const std::string icon = point ? history::markerIcon(*point) : returnIconInt(0, 1);
  // A fresh pin each time: the 32 x 32 picture rendered from a view holding it.
  auto pin = std::make_shared<PinAnnotationView>(annotation, "myAnnotation");
  auto holder = std::make_shared<View>(Rect(0, 0, 32, 32));
  holder->setBackgroundColor(Color::clear());
  auto picture = std::make_shared<ImageView>(Rect(0, 0, 32, 32));
  picture->setImage(Image::named(icon));
  holder->addSubview(picture);
  pin->setImage(getImageFromView(*holder));
  pin->setPictureName(icon);
  pin->setCenterOffset({0, 0});
  pin->canShowCallout = false;
  newAnnotation_ = pin;
  return pin;
}

std::shared_ptr<OverlayView> DeviceHistoryShowViewController::viewForOverlay(
    MapView&, const std::shared_ptr<Overlay>& overlay) {
  auto line = std::make_shared<PolylineView>(overlay);
  line->strokeColor = chrome::greenColor().withAlpha(0.7);
  line->fillColor = Color::rgba(0, 1, 1, 1);
  line->lineWidth = 2.0;
  return line;
}

void DeviceHistoryShowViewController::didSelectAnnotationView(MapView&, AnnotationView& view) {
  auto marker = std::dynamic_pointer_cast<NBMKPointAnnotation>(view.annotation());
  // Any other annotation or view clears the selection, so changeBubblePosition stops moving the
  // bubble.
  if (!marker || !dynamic_cast<PinAnnotationView*>(&view)) {
    selectedAV_.reset();
    return;
  }
  selectedAV_ = std::static_pointer_cast<AnnotationView>(view.shared_from_this());
  showCallout(view, marker->tag);
  // The user opened it: whole in view.
  showBubbleWhole();
}

}  // namespace tracker
