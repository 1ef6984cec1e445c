#include "platform/ui/render.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "platform/foundation/device.h"
#include "platform/ui/alerts.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

constexpr double kDisabledAlpha = 0.4;

// Draws `view` and its subtree; `area` is what is visible, in the coordinates of `view`'s
// superview's bounds. A view wholly outside it is not drawn (its subviews may be, unless it
// clips them), the rule the screen dump's walk follows, so both show the same views.
void drawTree(View& view, GraphicsContext& g, Rect area) {
  if (view.isHidden() || view.alpha() < 0.01) return;
  const Rect frame = view.frame();
  const bool shows = !frame.isEmpty() && frame.intersects(area);
  if (view.clipsToBounds()) {
    area = area.intersection(frame);
    if (area.isEmpty()) return;
  }
  // The area in the view's own bounds coordinates, for its subviews.
  const Rect b = view.bounds();
  Rect inner{area.x() - frame.x() + b.x(), area.y() - frame.y() + b.y(), area.width(),
             area.height()};
  g.save();
  // A disabled control is drawn dimmed, whatever its kind, as on the phone.
  const auto* control = dynamic_cast<const Control*>(&view);
  const bool dimmed = control && !control->isEnabled() && control->dimsWhenDisabled();
  const double alpha = view.alpha() * (dimmed ? kDisabledAlpha : 1.0);
  bool layer = alpha < 0.999;
  if (layer) g.beginTransparencyLayer(alpha);
  double radius = view.cornerRadius();
  if (view.clipsToBounds()) {
    if (radius > 0)
      g.clipToRoundedRect(b, radius);
    else
      g.clipTo(b);
  }
  if (shows && !view.backgroundColor().isClear()) {
    if (radius > 0)
      g.fillRoundedRect(b, radius, view.backgroundColor());
    else
      g.fillRect(b, view.backgroundColor());
  }
  if (shows) {
    g.save();
    view.draw(g);
    g.restore();
  }
  auto children = view.subviews();
  for (auto& child : children) {
    g.save();
    g.translate(child->frame().x() - child->bounds().x(), child->frame().y() - child->bounds().y());
    drawTree(*child, g, inner);
    g.restore();
  }
  if (shows && view.borderWidth() > 0) {
    if (radius > 0)
      g.strokeRoundedRect(b, radius, view.borderColor(), view.borderWidth());
    else
      g.strokeRect(b, view.borderColor(), view.borderWidth());
  }
  if (layer) g.endTransparencyLayer();
  g.restore();
}

}  // namespace

void drawViewTree(View& view, GraphicsContext& g) {
  drawTree(view, g, Rect{-1e9, -1e9, 2e9, 2e9});
}

std::shared_ptr<Image> renderView(View& view, double scale) {
  view.layoutIfNeeded();
  Rect b = view.bounds();
  return Image::draw(b.size, scale, [&](GraphicsContext& g) {
    g.translate(-b.x(), -b.y());
    // Hidden or not, the view itself is what was asked for.
    bool hidden = view.isHidden();
    if (hidden) view.setHidden(false);
    drawViewTree(view, g);
    if (hidden) view.setHidden(true);
  });
}

std::shared_ptr<Image> getImageFromView(View& view) {
  return renderView(view, 1.0);
}

namespace {
void drawOverlay(View& v, GraphicsContext& g) {
  g.save();
  g.translate(v.frame().x(), v.frame().y());
  drawViewTree(v, g);
  g.restore();
}

// The mean brightness (0 black to 1 white) of what is drawn so far in the top `height` points.
double brightnessOfTop(GraphicsContext& g, double height) {
  cairo_surface_t* target = cairo_get_target(g.native());
  cairo_surface_flush(target);
  const unsigned char* data = cairo_image_surface_get_data(target);
  int width = cairo_image_surface_get_width(target);
  int rows = std::min(cairo_image_surface_get_height(target),
                      static_cast<int>(height * DeviceFacts::current().scale));
  int stride = cairo_image_surface_get_stride(target);
  if (!data || width <= 0 || rows <= 0) return 1;
  double sum = 0;
  for (int y = 0; y < rows; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      uint32_t v = row[x];
      // Premultiplied over the white the screen shows where nothing is drawn.
      double a = ((v >> 24) & 0xff) / 255.0;
      auto channel = [&](int shift) { return ((v >> shift) & 0xff) / 255.0 + (1 - a); };
      sum += 0.299 * channel(16) + 0.587 * channel(8) + 0.114 * channel(0);
    }
  }
  return sum / (double(width) * rows);
}

// The icons take the colour of the application's status bar style unless the bar they stand on
// would hide them: light content on a light bar, or dark on a dark one.
void drawStatusBar(GraphicsContext& g, double width) {
  constexpr double kHeight = 20;
  double brightness = brightnessOfTop(g, kHeight);
  bool light = Application::shared().statusBarStyle() == 1;
  if (light && brightness > 0.8) light = false;
  if (!light && brightness < 0.2) light = true;
  Color c = light ? Color::white() : Color::black();
  for (int i = 0; i < 5; ++i) g.fillEllipse({6.0 + i * 7, 7, 5.5, 5.5}, c);
  g.strokeRoundedRect({width - 32, 5, 24, 10}, 2, c, 1);
  g.fillRect({width - 30, 7, 17, 6}, c);
  g.fillRect({width - 7.5, 8, 1.5, 4}, c);
}
}  // namespace

std::shared_ptr<Image> renderWindow(Window& window) {
  window.prepareForDisplay();
  double scale = DeviceFacts::current().scale;
  Rect b = window.bounds();
  return Image::draw(b.size, scale, [&](GraphicsContext& g) {
    drawTree(window, g, window.frame());
    drawStatusBar(g, b.width());
    auto& app = Application::shared();
    auto alerts = app.shownAlerts();
    if (!alerts.empty()) g.fillRect(b, Color::rgba(0, 0, 0, 0.4));
    for (auto& a : alerts) drawOverlay(*a, g);
    if (auto t = app.toast()) drawOverlay(*t, g);
    if (auto banner = app.banner()) drawOverlay(*banner, g);
  });
}

Status renderWindowToPng(Window& window, const std::string& path) {
  auto image = renderWindow(window);
  if (!image || !image->writePng(path)) return Status::failure("cannot write " + path);
  return Status::success();
}

}  // namespace platform
