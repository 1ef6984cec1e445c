/*
 * Keeps a map screen's refresh countdown and address line. A repeating 1 s main-loop timer calls
 * loadData, which lowers cutdown_ and, once it was at 1 or below, resets it to kLiveRefreshSeconds
 * and calls sendPosition_. showCount then writes the count into the label. loadAddress and
 * handleAddressReply pair through kAddressTag.
 */
#include "map/live_refresh.h"

#include <cstdio>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_tables.h"
#include "service/catalogue.h"
#include "store/keys.h"
#include "store/prefs.h"

namespace tracker {

using namespace platform;

LiveRefresh::LiveRefresh(Object& owner, std::function<void()> sendPosition)
    : owner_(owner), sendPosition_(std::move(sendPosition)), cutdown_(kLiveRefreshSeconds) {}

LiveRefresh::~LiveRefresh() {
  stop();
}

void LiveRefresh::attach(std::shared_ptr<Label> countLabel, std::shared_ptr<TextView> addressView) {
  label_ = std::move(countLabel);
  addressView_ = std::move(addressView);
  cutdown_ = kLiveRefreshSeconds;
  fistLoadAddress_ = true;
}

void LiveRefresh::start() {
  stop();
  std::weak_ptr<Object> weak = owner_.weak_from_this();
  // Each tick runs only while the owner can still be locked.
  timer_ = RunLoop::main().schedule(1.0, true, [this, weak](Timer&) {
    if (auto keep = weak.lock()) loadData();
  });
  // Setting the count to 1 makes the loadData below send at once and restart the count.
  cutdown_ = 1;
  loadData();
}

void LiveRefresh::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

bool LiveRefresh::isRunning() const {
  return timer_ && timer_->isValid();
}

void LiveRefresh::loadData() {
  const int old = cutdown_;
  // E.g. old 5 becomes 4 with no request; old 1 resets to kLiveRefreshSeconds and sends.
  cutdown_ = old - 1;
  if (old < 2) {
    cutdown_ = kLiveRefreshSeconds;
    sendPosition_();
  }
  showCount();
}

void LiveRefresh::restart() {
  cutdown_ = 1;
  loadData();
}

void LiveRefresh::showCount() {
  if (!label_) return;
  std::string text = localizedString("refresh_timeout");
  const std::string n = std::to_string(cutdown_);
  // Every "#n" is replaced, and the search resumes past the inserted number: "#n s" with count 12
  // gives "12 s".
  for (size_t at = text.find("#n"); at != std::string::npos; at = text.find("#n", at + n.size()))
    text.replace(at, 2, n);
  label_->setText(text);
}

void LiveRefresh::loadAddress(const Coordinate& at, MapBackend backend,
                              std::shared_ptr<WebServiceProtocol> delegate) {
  const std::string name = prefs::readText(keys::kSelectedDeviceName).value_or("");
  // The loading text appears only while no address has yet been shown for the current device.
  if (fistLoadAddress_ && addressView_) addressView_->setText(name + ":" + localizedString("loading"));
  char lat[64], lng[64];
  std::snprintf(lat, sizeof lat, "%f", at.latitude);
  std::snprintf(lng, sizeof lng, "%f", at.longitude);
  sendRequest(Action::GetAddressByLatlng, {lat, lng, mapTypeValue(backend), parameter::language()},
              std::move(delegate), kAddressTag);
}

bool LiveRefresh::handleAddressReply(WebService& request) {
  if (request.tag() != kAddressTag) return false;
  const std::string text = request.soapResults() ? *request.soapResults() : std::string();
  // An empty reply still counts as handled, but it leaves the line and fistLoadAddress_ unchanged.
  if (text.empty()) return true;
  const std::string name = prefs::readText(keys::kSelectedDeviceName).value_or("");
  if (addressView_) addressView_->setText(name + ":" + text);
  fistLoadAddress_ = false;
  return true;
}

}  // namespace tracker
