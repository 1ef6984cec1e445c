#pragma once

// What the client shows on top, as a test reads it.

#include <string>

#include "platform/ui/alerts.h"
#include "platform/ui/window.h"

namespace tracker::test {

// The text of the toast shown now; "" without one.
inline std::string toastText() {
  auto* toast = platform::Toast::current();
  return toast ? toast->text() : std::string();
}

// The message of the alert shown on top; "" without one.
inline std::string alertMessage() {
  auto* alert = platform::Application::shared().topAlert();
  return alert ? alert->message() : std::string();
}

}  // namespace tracker::test
