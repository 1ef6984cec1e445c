#pragma once

#include <functional>
#include <memory>
#include <string>

#include "map/marker_rules.h"
#include "platform/maps/location_feed.h"
#include "platform/ui/controls.h"
#include "service/catalogue.h"
#include "service/web_service.h"

namespace platform {
class Timer;
}

namespace tracker {

// What the tracking and monitor screens share: the refresh countdown (`cutdown` counts
// kLiveRefreshSeconds down to 1 on a 1 s timer and a position request goes out at each wrap) and
// the address line ("name:address" from "GetAddressByLatlng", tag 1). Main thread only.
class LiveRefresh {
 public:
  static constexpr int kAddressTag = 1;

  // `owner` is the screen (the timer holds it weakly); `sendPosition` sends the screen's
  // position request.
  LiveRefresh(platform::Object& owner, std::function<void()> sendPosition);
  ~LiveRefresh();

  // The screen's loaded outlets: the label that shows the count and the address line (either
  // may be null). The count starts again and the next address shows the loading text first.
  void attach(std::shared_ptr<platform::Label> countLabel,
              std::shared_ptr<platform::TextView> addressView);

  // The screen appeared: the 1 s timer starts and the first request goes out at once.
  void start();
  // The screen disappeared: the timer is stopped and dropped.
  void stop();
  bool isRunning() const;
  // The refresh button's restart: a request at once and the count from the top again.
  void restart();

  // The address line follows another device: its next request shows the loading text first.
  void addressTargetChanged() { fistLoadAddress_ = true; }
  // Asks for the address of `at`, showing the loading text before the first one.
  void loadAddress(const platform::Coordinate& at, MapBackend backend,
                   std::shared_ptr<WebServiceProtocol> delegate);
  // Handles a reply of tag 1; false for any other tag.
  bool handleAddressReply(WebService& request);

 private:
  // One tick (`loadData`).
  void loadData();
  void showCount();

  platform::Object& owner_;
  std::function<void()> sendPosition_;
  std::shared_ptr<platform::Timer> timer_;
  int cutdown_;
  bool fistLoadAddress_ = true;
  std::shared_ptr<platform::Label> label_;
  std::shared_ptr<platform::TextView> addressView_;
};

}  // namespace tracker
