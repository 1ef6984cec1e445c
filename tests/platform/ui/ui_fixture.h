#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/window.h"
#include "support/scoped_foundation.h"

namespace platform::testing {

// A fresh application, default device facts and a manual clock on the main run loop.
class UiTest : public ::testing::Test {
 protected:
  // A key, visible window of the phone's size with `root` as its root.
  std::shared_ptr<Window> showWindow(std::shared_ptr<ViewController> root) {
    auto w = std::make_shared<Window>();
    Application::shared().setWindow(w);
    w->setRootViewController(std::move(root));
    w->makeKeyAndVisible();
    return w;
  }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  tracker::test::ScopedMainClock mainClock{clock};
  ScopedDeviceFacts device;
  ScopedApplication app;
};

// A controller that writes its life-cycle calls into a shared journal ("A load", "A willAppear").
class JournalController : public ViewController {
 public:
  JournalController(std::string name, std::vector<std::string>* journal)
      : name_(std::move(name)), journal_(journal) {}
  std::string className() const override { return "JournalController"; }
  void viewDidLoad() override { note("load"); }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }

 private:
  void note(const char* what) { journal_->push_back(name_ + " " + what); }
  std::string name_;
  std::vector<std::string>* journal_;
};

}  // namespace platform::testing
