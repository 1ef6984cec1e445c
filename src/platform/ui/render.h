#pragma once

#include <memory>
#include <string>

#include "platform/foundation/status.h"
#include "platform/ui/graphics.h"
#include "platform/ui/view.h"

namespace platform {

class Window;

// Draws `view` and its subtree (hidden views skipped, alpha and clipping applied) at `scale`
// pixels per point onto a transparent canvas of the view's bounds size.
std::shared_ptr<Image> renderView(View& view, double scale);
// The picture of a view at scale 1, as the screens turn a drawn view into a marker picture.
std::shared_ptr<Image> getImageFromView(View& view);
// The whole window at the device scale (DeviceFacts): the status bar, the top screen, then
// the shown alerts (over a dimmed screen), the toast and the banner. The window lays itself
// out first.
std::shared_ptr<Image> renderWindow(Window& window);
// renderWindow written as PNG; a failure ("cannot write <path>") when it cannot be written.
Status renderWindowToPng(Window& window, const std::string& path);
// Draws one view's subtree into `g`, in the view's own bounds coordinates.
void drawViewTree(View& view, GraphicsContext& g);

}  // namespace platform
