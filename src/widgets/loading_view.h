#pragma once

#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "platform/ui/alerts.h"

namespace tracker {

// The process-wide modal busy indicator shown while a service request runs: a hosting alert
// with a dark rounded panel (tag 9999), a spinning indicator and a one-line message.
class LoadingView {
 public:
  static LoadingView& sharedInstance();
  // Drops the instance and anything it shows (tests, the harness).
  static void reset();

  // showWithMessage with the text of the key "loading".
  void show();
  // Shows the indicator with `message`; while one is shown, does nothing at all.
  void showWithMessage(const std::string& message);
  // Takes the indicator away when one is shown; otherwise does nothing.
  void hidden();

  // The alert on screen now, or nullptr.
  platform::AlertView* waittingAlert() const { return waittingAlert_.get(); }
  // The text shown now, or "" when nothing is shown.
  std::string shownMessage() const;

 private:
  std::mutex lock_;
  std::shared_ptr<platform::AlertView> waittingAlert_;
  std::shared_ptr<platform::Label> label_;
};
std::ostream& operator<<(std::ostream& out, const LoadingView& view);

}  // namespace tracker
