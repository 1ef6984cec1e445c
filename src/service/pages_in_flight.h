#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "service/web_service.h"

namespace tracker {

// The page requests of a paged list's current load. A list that starts loading again forgets
// the pages it asked for before, so a reply to one of them is dropped and no row shows twice.
class PagesInFlight {
 public:
  // A new load: no page is awaited.
  void clear() { pages_.clear(); }
  void add(const std::shared_ptr<WebService>& request) { pages_.push_back(request); }
  // Whether `request` is a page of the current load; it is no longer awaited after this.
  bool take(const WebService& request) {
    auto awaited = std::find_if(pages_.begin(), pages_.end(),
                                [&](const auto& page) { return page.lock().get() == &request; });
    if (awaited == pages_.end()) return false;
    pages_.erase(awaited);
    return true;
  }

 private:
  std::vector<std::weak_ptr<WebService>> pages_;
};

}  // namespace tracker
