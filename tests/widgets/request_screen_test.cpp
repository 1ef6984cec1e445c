/*
 * Tests the RequestScreen mix-in through two screen types: one that is both the data source and
 * the delegate of its table, and one that is only its data source. The tests check that the
 * delegate handed to a web request keeps the screen alive, that a failed request hides the busy
 * indicator without showing an alert, and that setUpTable clears the separator inset and connects
 * the table to the screen. The fixture sets the language to "keys" and resets the shared busy
 * indicator before and after each test.
 */
#include "widgets/request_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/foundation/device.h"
#include "platform/ui/containers.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "service/web_service.h"
#include "widgets/loading_view.h"

namespace tracker {
namespace {

using namespace platform;

// A screen with a list table that sends requests, as the request screens are made.
struct ListScreen : ViewController, TableViewDataSource, TableViewDelegate, RequestScreen {
  using RequestScreen::self;
  int numberOfRows(TableView&, int) override { return 0; }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) override {
    return nullptr;
  }
};
// One whose table only asks it for rows.
struct SourceOnlyScreen : ViewController, TableViewDataSource, RequestScreen {
  int numberOfRows(TableView&, int) override { return 0; }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) override {
    return nullptr;
  }
};

struct RequestScreens : ::testing::Test {
  ScopedDeviceFacts facts;
  ScopedApplication app;
  RequestScreens() {
    facts->preferredLanguages = {"keys"};
    LoadingView::reset();
  }
  ~RequestScreens() override { LoadingView::reset(); }
};

TEST_F(RequestScreens, TheDelegateOfARequestKeepsItsScreenAlive) {
  auto screen = std::make_shared<ListScreen>();
  std::weak_ptr<ListScreen> watch = screen;
  std::shared_ptr<WebServiceProtocol> delegate = screen->self();
  EXPECT_EQ(delegate.get(), static_cast<WebServiceProtocol*>(screen.get()));
  // Once the test's own pointer is dropped, the delegate is the only owner, so the screen must
  // still be alive; only resetting the delegate ends it.
  screen.reset();
  EXPECT_FALSE(watch.expired());
  delegate.reset();
  EXPECT_TRUE(watch.expired());
}

TEST_F(RequestScreens, AFailedRequestTakesTheBusyIndicatorAway) {
  auto screen = std::make_shared<ListScreen>();
  LoadingView::sharedInstance().show();
  auto request = WebService::newWithWebServiceAction("GetUserInfo", screen->self());
  // The error callback is called directly with kTimedOut, without running the request.
  static_cast<WebServiceProtocol&>(*screen).WebServiceGetError(*request, WebService::kTimedOut);
  EXPECT_EQ(LoadingView::sharedInstance().waittingAlert(), nullptr);
  EXPECT_TRUE(Application::shared().shownAlerts().empty());
}

TEST_F(RequestScreens, AListTableHasNoSeparatorInsetAndAsksItsScreen) {
  auto list = std::make_shared<ListScreen>();
  auto sourceOnly = std::make_shared<SourceOnlyScreen>();
  struct Case {
    const char* name;
    TableViewDataSource* source;
    TableViewDelegate* delegate;
    std::function<void(TableView*)> setUp;
  };
  const Case cases[] = {
      {"source and delegate", list.get(), list.get(), [&](TableView* t) { setUpTable(t, *list); }},
      {"source only", sourceOnly.get(), nullptr, [&](TableView* t) { setUpTable(t, *sourceOnly); }},
  };
  for (const Case& c : cases) {
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 200));
    // A non-zero inset is set first, so the check below shows that setUpTable cleared it rather
    // than finding it already zero.
    table->setSeparatorInset(EdgeInsets{0, 15, 0, 0});
    c.setUp(table.get());
    EXPECT_EQ(table->separatorInset(), EdgeInsets{}) << c.name;
    EXPECT_EQ(table->dataSource(), c.source) << c.name;
    EXPECT_EQ(table->tableDelegate(), c.delegate) << c.name;
    c.setUp(nullptr);  // a scene without the table: nothing happens
  }
}

}  // namespace
}  // namespace tracker
