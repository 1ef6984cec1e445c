#pragma once

#include <string>

#include "platform/ui/view.h"

namespace tracker {

// The geofence circle over the picker's map: a clear view that draws one circle inscribed in
// its bounds (radius half the width less 1 point), a translucent disc and its 2-point outline,
// filled and then stroked. It takes no touches.
class Circle : public platform::View {
 public:
  explicit Circle(const platform::Rect& frame);
  std::string className() const override { return "Circle"; }
  static platform::Color outlineColor();
  static platform::Color fillColor();
  void draw(platform::GraphicsContext& g) const override;
  platform::ViewFacts facts() const override;
};

}  // namespace tracker
