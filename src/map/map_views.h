#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/maps/map_view.h"
#include "platform/ui/controls.h"

namespace tracker {

class CustomAnnotationView;

// The system map's device marker: a coordinate and the id the monitor and playback give it.
// The id is a text: on the monitor the device id as the reply wrote it, whatever its length; in
// the playback the point's index.
class CustomAnnotation : public platform::Annotation {
 public:
  explicit CustomAnnotation(const platform::Coordinate& c) : coordinate_(c) {}
  static std::shared_ptr<CustomAnnotation> initWithCoordinate(const platform::Coordinate& c) {
    return std::make_shared<CustomAnnotation>(c);
  }
  std::string className() const override { return "CustomAnnotation"; }
  platform::Coordinate coordinate() const override { return coordinate_; }
  void setCoordinate(const platform::Coordinate& c) { coordinate_ = c; }
  std::string dumpLabel() const override { return annotationId; }

  std::string annotationId = "0";
  // The view showing it now (set by the screen that hands the view out).
  std::weak_ptr<CustomAnnotationView> annotationView;

 private:
  platform::Coordinate coordinate_;
};

// Told of the marker's taps; optional.
class CustomAnnotationViewDelegate {
 public:
  virtual ~CustomAnnotationViewDelegate() = default;
  virtual void didSelectAnnotation(CustomAnnotationView& view) {}
  virtual void didClickAnnotationPop(CustomAnnotationView& view) {}
};

// The system map's marker view, 140 x 216 points: the pop-up ("popup_2.png") with its message
// over the marker picture, and the device name in a black box beside the picture.
class CustomAnnotationView : public platform::AnnotationView {
 public:
  CustomAnnotationView(std::shared_ptr<platform::Annotation> annotation,
                       const std::string& reuseIdentifier);
  static std::shared_ptr<CustomAnnotationView> initWithAnnotation(
      std::shared_ptr<platform::Annotation> annotation, const std::string& reuseIdentifier);
  std::string className() const override { return "CustomAnnotationView"; }

  platform::Coordinate coordinate;
  std::string name;
  std::string popMessage;
  std::string icon;
  std::string annotationId = "0";
  bool isShowPOP = false;
  CustomAnnotationViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(CustomAnnotationViewDelegate* d) { delegate_.reset(d); }

  // Shows `icon` and `popMessage` and hides the pop-up unless `isShowPOP`; the name box and
  // marker button are rebuilt from `name` when the view is next laid out (before it is drawn,
  // dumped or touched), where the name is measured.
  void setNeedsDisplay();
  void layoutSubviews() override;
  // The user opens the pop-up (its marker button, or a screen on the user's tap or step): the
  // delegate hears it, then the pop-up shows, whole in view (showOpenedRect).
  void showPOP();
  void showPOP(platform::Control* sender);
  void hidePOP();
  void hidePOP(platform::Control* sender);
  bool isPopShown() const { return !uiButton_pop->isHidden(); }
  // For another annotation: no texts, no id, no delegate, isShowPOP NO. The pop-up stays as it
  // was left (a screen that hands the view out with isShowPOP YES keeps a pop-up the user
  // closed closed).
  void prepareForReuse() override;
  // The pop-up while it is shown: the map shows it whole when the user opens it.
  platform::Rect openedRect() const override;

  std::string pictureName() const override { return icon; }

  std::shared_ptr<platform::Button> uiButton_pop;
  std::shared_ptr<platform::Label> uiLabel_popMessage;
  std::shared_ptr<platform::Button> uiButton_icon;
  std::shared_ptr<platform::View> viewForLabel;
  std::shared_ptr<platform::Label> uiLabel_name;
  std::shared_ptr<platform::Button> uiButton_marker;

 private:
  void rebuildNameBox();
  platform::WeakRef<CustomAnnotationViewDelegate> delegate_;
  std::string drawnName_;
  std::string drawnIcon_;
};

// The map kit's point annotation with the playback's index.
class NBMKPointAnnotation : public platform::PointAnnotation {
 public:
  std::string className() const override { return "NBMKPointAnnotation"; }
  std::string dumpLabel() const override {
    return subtitle().empty() ? std::to_string(tag) : subtitle();
  }
  unsigned tag = 0;
  std::string point;
};

// The map kit screens' callout: title, content and two picture buttons over a two-part
// background (tags 11 and 12).
class KYBubbleView : public platform::View {
 public:
  explicit KYBubbleView(const platform::Rect& frame = platform::Rect(0, 0, 160, 40));
  std::string className() const override { return "KYBubbleView"; }
  // Lays the bubble out for its texts; keeps its origin. Always true.
  bool showFromRect(const platform::Rect& rect);

  std::shared_ptr<platform::Label> titleLabel;
  std::shared_ptr<platform::Label> contentLabel;
  std::shared_ptr<platform::Button> button;
  std::shared_ptr<platform::Button> viewButton;
  std::shared_ptr<platform::Button> naviButton;
  unsigned index = 0;
};

// The map kit's marker picture: the marker of `icon` on a 186 x 32 canvas (with the name box of
// the monitor when `name` is given), rendered at scale 1, and the centre offset that goes with it.
inline constexpr double kKitMarkerWidth = 186;
inline constexpr double kKitMarkerIconSize = 32;
// The kit draws the picture at its size in points, centred on the point plus this horizontal
// offset: the icon at the picture's left edge is then centred on the point (77 points).
int kitMarkerOffset();
struct KitMarker {
  std::shared_ptr<platform::Image> image;
  int offset = 0;
};
KitMarker kitMarkerImage(const std::string& icon, const std::optional<std::string>& name = {});
// The 186 x 32 view that kitMarkerImage renders, for a marker drawn when it is shown.
std::shared_ptr<platform::View> kitMarkerCanvas(const std::string& icon,
                                                const std::optional<std::string>& name = {});

}  // namespace tracker
