#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/ui/table_view.h"
#include "service/web_service.h"

namespace tracker {

// What every screen that sends service requests shares. A view controller takes it in place of
// WebServiceProtocol: the screen is the delegate of its own requests, and a failed request hides
// the busy indicator (a screen that tells the user more overrides WebServiceGetError). Main
// thread only.
class RequestScreen : public WebServiceProtocol {
 public:
  void WebServiceGetError(WebService& request, const std::string& error) override;

 protected:
  // The screen as the delegate of a request; the request keeps the screen alive while it runs.
  // The screen must be a platform::Object held by a shared pointer.
  std::shared_ptr<WebServiceProtocol> self();
};

// A screen's list table: no separator inset, and the screen as its data source and, when it is
// one, its delegate. A null table (an outlet the scene lacks) is left alone.
template <class Screen>
void setUpTable(platform::TableView* table, Screen& screen) {
  if (!table) return;
  table->setSeparatorInset(platform::EdgeInsets{});
  table->setDataSource(&screen);
  if constexpr (std::is_base_of_v<platform::TableViewDelegate, Screen>)
    table->setTableDelegate(&screen);
}

}  // namespace tracker
