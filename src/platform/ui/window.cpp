/*
 * Keeps the window's subviews in step with its presentation chain and runs appearance transitions,
 * and holds the process-wide Application. The root controller and each controller it presents form
 * a chain; topScreen walks it, and showTopScreen leaves only the top screen's view in the window,
 * laid out to the window's bounds. Appearance callbacks fire only once the window has been made
 * visible. Application lives in a function-local static that reset replaces.
 */
#include "platform/ui/window.h"

#include <memory>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/ui/alerts.h"

namespace platform {

Window::Window()
    : View(Rect{0, 0, DeviceFacts::current().screenWidth, DeviceFacts::current().screenHeight}) {
  setBackgroundColor(Color::black());
}

Window::Window(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::black());
}

// Both ends are picked before the swap, and only while visible. Both begins come before
// showTopScreen swaps the views, and both ends come after it. Holding `old` keeps the previous
// root from being destroyed until then.
void Window::setRootViewController(std::shared_ptr<ViewController> root) {
  if (root == root_) return;
  ViewController* from = visible_ ? topScreen() : nullptr;
  auto old = root_;
  root_ = std::move(root);
  ViewController* to = visible_ ? topScreen() : nullptr;
  if (from) from->beginAppearanceTransition(false, false);
  if (to) to->beginAppearanceTransition(true, false);
  showTopScreen();
  if (from) from->endAppearanceTransition();
  if (to) to->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
  Application::shared().setKeyWindow(this);
  setHidden(false);
  // Key and unhidden on every call, but the root's appearance runs only the first time.
  if (visible_) return;
  visible_ = true;
  showTopScreen();
  if (auto* top = topScreen()) {
    top->beginAppearanceTransition(true, false);
    top->endAppearanceTransition();
  }
}

ViewController* Window::topScreen() const {
  ViewController* vc = root_.get();
  while (vc && vc->presentedViewController()) vc = vc->presentedViewController();
  return vc;
}

std::vector<ViewController*> Window::screenChain() const {
  std::vector<ViewController*> out;
  for (ViewController* vc = root_.get(); vc; vc = vc->presentedViewController()) out.push_back(vc);
  return out;
}

void Window::showTopScreen() {
  ViewController* top = topScreen();
  // A copy, because removing views changes the window's own list while it is walked.
  auto children = subviews();
  for (auto& v : children)
    if (!top || v != top->view()) v->removeFromSuperview();
  if (!top) return;
  if (top->view()->superview() != this) addSubview(top->view());
  top->layoutForContainer(bounds());
}

void Window::prepareForDisplay() {
  if (auto* top = topScreen()) {
    if (top->view()->superview() != this) showTopScreen();
    top->layoutForContainer(bounds());
  }
  layoutIfNeeded();
  for (auto& alert : Application::shared().shownAlerts()) alert->layoutIfNeeded();
}

// ---- Application ----

namespace {
std::unique_ptr<Application>& instance() {
  static std::unique_ptr<Application> app = std::make_unique<Application>();
  return app;
}
}  // namespace

Application& Application::shared() {
  return *instance();
}

void Application::reset() {
  // Overlays first: their timers and views may refer to the window.
  auto old = std::move(instance());
  instance() = std::make_unique<Application>();
  if (old) {
    old->alerts_.clear();
    old->toast_.reset();
    old->banner_.reset();
  }
}

}  // namespace platform
