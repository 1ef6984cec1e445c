#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

namespace platform {

class AlertView;
class Toast;
class NotificationBanner;

// The screen: the root controller's view, with presented screens laid over it. Only the top
// screen's view is in the window's tree while it is shown (a full-screen presentation hides
// what is under it). Alerts, toasts and the banner are the application's overlays.
class Window : public View {
 public:
  Window();
  explicit Window(const Rect& frame);
  std::string className() const override { return "Window"; }

  ViewController* rootViewController() const { return root_.get(); }
  // Replaces the root; the old one disappears and the new one appears when the window is
  // visible.
  void setRootViewController(std::shared_ptr<ViewController> root);
  // Makes this the application's key window and shows it (the root appears).
  void makeKeyAndVisible();
  bool isVisible() const { return visible_; }

  // The screen at the top of the presentation chain (the root when nothing is presented).
  ViewController* topScreen() const;
  // Every screen of the presentation chain, root first.
  std::vector<ViewController*> screenChain() const;
  // Re-lays the top screen's view in the window (after a presentation or dismissal).
  void showTopScreen();
  // Lays out the whole tree (bars included) before it is read or drawn.
  void prepareForDisplay();

 private:
  std::shared_ptr<ViewController> root_;
  bool visible_ = false;
};

// The application: its window, badge number, status bar style, opened URLs and the overlays
// shown over every screen: a stack of shown alerts, one toast, one banner.
class Application {
 public:
  static Application& shared();
  // A fresh application (tests); the old window and overlays are dropped.
  static void reset();

  const std::shared_ptr<Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<Window> w) { window_ = std::move(w); }
  Window* keyWindow() const { return keyWindow_; }
  void setKeyWindow(Window* w) { keyWindow_ = w; }

  long long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long long n) { badge_ = n < 0 ? 0 : n; }
  // 0 default (dark text), 1 light content.
  int statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(int style) { statusBarStyle_ = style; }

  // Alerts shown, oldest first; the last is on top and takes the taps.
  const std::vector<std::shared_ptr<AlertView>>& shownAlerts() const { return alerts_; }
  AlertView* topAlert() const { return alerts_.empty() ? nullptr : alerts_.back().get(); }
  const std::shared_ptr<Toast>& toast() const { return toast_; }
  const std::shared_ptr<NotificationBanner>& banner() const { return banner_; }

 private:
  friend class AlertView;
  friend class Toast;
  friend class NotificationBanner;
  std::shared_ptr<Window> window_;
  Window* keyWindow_ = nullptr;
  long long badge_ = 0;
  int statusBarStyle_ = 0;
  std::vector<std::shared_ptr<AlertView>> alerts_;
  std::shared_ptr<Toast> toast_;
  std::shared_ptr<NotificationBanner> banner_;
};

// Gives the test a fresh application and drops it afterwards.
class ScopedApplication {
 public:
  ScopedApplication() { Application::reset(); }
  ~ScopedApplication() { Application::reset(); }
  ScopedApplication(const ScopedApplication&) = delete;
  ScopedApplication& operator=(const ScopedApplication&) = delete;
};

}  // namespace platform
