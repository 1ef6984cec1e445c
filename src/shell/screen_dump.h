#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/object.h"
#include "platform/ui/user_actions.h"

namespace platform {
class View;
class Window;
}  // namespace platform

namespace tracker::shell {

// What one screen dump printed: its text, and the views it numbered (number N is targets[N-1]).
struct ScreenDump {
  std::string text;
  std::vector<std::weak_ptr<platform::Object>> targets;
};

// The screen dump of `window` (see the README): the screen stack, every visible control of the
// top screen in reading order, then the overlays (alerts, busy indicator, toast, banner, badge).
// A null window dumps as "screen: (none)". Written to `out` as it goes (a map may list hundreds
// of thousands of annotations); the result is the views it numbered.
std::vector<std::weak_ptr<platform::Object>> writeScreenDump(platform::Window* window,
                                                             std::ostream& out);
// The same, kept as a text.
ScreenDump dumpScreen(platform::Window* window);

// What the parts of the dump write with.
class DumpWriter {
 public:
  DumpWriter(std::vector<platform::ShownView> shown, std::ostream& out)
      : out_(out), shown_(std::move(shown)) {}
  std::ostream& out() { return out_; }
  // Numbers `view` as the next TARGET and returns "  N  " (the number, right-aligned).
  std::string number(platform::View* view);
  // Numbers `view` as the next TARGET and returns the number.
  int target(platform::View* view);
  // The views shown on the top screen, in reading order.
  const std::vector<platform::ShownView>& shown() const { return shown_; }
  std::vector<std::weak_ptr<platform::Object>> finish() { return std::move(targets_); }

 private:
  std::ostream& out_;
  std::vector<platform::ShownView> shown_;
  std::vector<std::weak_ptr<platform::Object>> targets_;
};

// How the dump writes one kind of view of the top screen: `takes` tells the kind, `write` writes
// a view of that kind with what is inside it (the views inside are not written again). The
// list is in screen_dump.cpp; a new kind of view is one row there.
struct ViewWriter {
  bool (*takes)(const platform::View& view);
  void (*write)(DumpWriter& writer, const platform::ShownView& view);
};
// Writes one overlay section after the screen (alerts, toast...), or nothing when none is shown.
using OverlayWriter = void (*)(DumpWriter& writer);

// The dump's form of the fields of a view ("  title \"Go\"  enabled=no"), for writers in other
// files; texts are quoted as shell/quoting.h says.
std::string describeFields(const platform::ViewFacts& facts);

}  // namespace tracker::shell
