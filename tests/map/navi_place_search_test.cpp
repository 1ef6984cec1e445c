// The nearby-place menu and the place search, end to end: the client signed in on the map kit
// with a Chinese first language, the place-search page served by a loopback peer.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "map/navi_view_controller.h"
#include "platform/ui/graphics.h"
#include "platform/ui/window.h"
#include "signin/home_fixture.h"
#include "support/loopback_peer.h"
#include "widgets/loading_view.h"

namespace tracker::test {
namespace {

class NaviTest : public HomeTest {
 protected:
  // The screen the user sees (inside its navigation stack).
  platform::ViewController* shown() {
    auto* top = platform::Application::shared().window()->topScreen();
    return top ? top->deepestShownController() : nullptr;
  }
  // Signs in on the map kit, in Chinese, with the place-search host at the peer, and opens the
  // nearby-place menu from the home menu.
  void openMenu() {
    auto deployment = Deployment::load(Deployment::defaultFile());
    ASSERT_TRUE(deployment) << deployment.status().message();
    Deployment d = *deployment;
    d.placeSearchHost = "127.0.0.1:" + std::to_string(peer_.port());
    shell::SessionSetup setup;
    setup.language = "zh-Hans";
    setup.deployment = d;
    start(setup);
    signIn({.mapType = 2});
    run("wait 0.5");
    run("tap uiButton_Navi");
    ASSERT_NE(menu(), nullptr) << h().dump();
  }
  NaviViewController* menu() { return dynamic_cast<NaviViewController*>(shown()); }
  NaviShowViewController* search() { return dynamic_cast<NaviShowViewController*>(shown()); }
  bool busy() { return LoadingView::sharedInstance().waittingAlert() != nullptr; }

  LoopbackPeer peer_;
};

// Each place button shows a picture of its own kind of place.
TEST_F(NaviTest, EachPlaceButtonShowsItsPicture) {
  openMenu();
  std::set<std::string> pictures;
  for (const char* place : {"parkinglot", "bank", "food", "hotel", "stations", "hospital", "bus",
                            "supermarket", "resort"}) {
    const std::string picture = std::string("navi_") + place + ".png";
    EXPECT_TRUE(
        h().dumpContains(std::string("Button uiButton_") + place + "  image \"" + picture + "\"\n"))
        << h().dump();
    auto image = platform::Image::named(picture);
    ASSERT_NE(image, nullptr) << picture;
    EXPECT_FALSE(image->isBlank()) << picture;
    pictures.insert(picture);
  }
  EXPECT_EQ(pictures.size(), 9u);
}

TEST_F(NaviTest, APlaceTapBeforeTheFirstFixOnlyAsksToWait) {
  openMenu();
  EXPECT_TRUE(h().dumpContains("\"停车场\"")) << h().dump();
  EXPECT_TRUE(h().dumpContains("title \"导航\"")) << h().dump();
  run("tap uiButton_bank");
  EXPECT_TRUE(h().dumpContains("toast: \"等待定位,请稍候再试\"")) << h().dump();
  EXPECT_NE(menu(), nullptr) << "the search does not open";
  for (const char* key : {"naviPlace", "naviLat", "naviLng"})
    EXPECT_EQ(h().defaults(key), "(absent)") << key;
  EXPECT_TRUE(peer_.requests().empty());
}

TEST_F(NaviTest, AfterAFixAPlaceTapStoresItAndTheSearchLoadsThePage) {
  openMenu();
  run("locate 22.5 114.05");
  EXPECT_TRUE(h().dumpContains("toast: \"定位完成\"")) << h().dump();
  peer_.answer(LoopbackPeer::response(
      200, "<html><head><title>银行</title></head><body><ol><li>工商银行 225 米</li></ol>",
      "text/html; charset=utf-8"));
  run("tap uiButton_bank");
  EXPECT_EQ(h().defaults("naviPlace"), "银行");
  EXPECT_EQ(h().defaults("naviLat"), "22.500000");
  EXPECT_EQ(h().defaults("naviLng"), "114.050000");
  ASSERT_NE(search(), nullptr) << h().dump();
  EXPECT_TRUE(busy()) << "the busy indicator shows while the page loads";
  run("wait 1");
  EXPECT_FALSE(busy());
  EXPECT_TRUE(h().logContains("webViewDidFinishLoad"));
  ASSERT_TRUE(peer_.waitForRequests(1));
  const std::string sent = peer_.requests()[0];
  EXPECT_EQ(sent.substr(0, sent.find("\r\n")),
            "GET /place/search?query=%E9%93%B6%E8%A1%8C&location=22.500000,114.050000"
            "&coord_type=bd09ll&radius=1500&output=html HTTP/1.1");
  std::string dump = h().dump();
  EXPECT_NE(dump.find("title \"银行\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("page title \"银行\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("page \"工商银行 225 米\""), std::string::npos) << dump;

  // Back on the menu, a page that never answers ends in the failure path at its time-out.
  run("back");
  ASSERT_NE(menu(), nullptr) << h().dump();
  peer_.answerNever();
  run("tap uiButton_hotel");
  EXPECT_TRUE(busy());
  run("wait 10");
  EXPECT_TRUE(busy()) << "still loading";
  run("wait 11");
  EXPECT_FALSE(busy());
  EXPECT_TRUE(h().logContains("didFailLoadWithError"));
  ASSERT_NE(search(), nullptr);
  EXPECT_EQ(search()->webView()->pageText(), "");
  EXPECT_FALSE(h().dumpContains("alert")) << "no message on failure";
}

TEST_F(NaviTest, EachButtonStoresItsKeywordAndAnyOtherSenderTheLast) {
  openMenu();
  run("locate 22.5 114.05");
  for (const NaviPlace& place : kNaviPlaces) {
    run(std::string("tap ") + place.button);
    EXPECT_EQ(h().defaults("naviPlace"), std::string(place.keyword)) << place.button;
    ASSERT_NE(search(), nullptr) << place.button;
    run("wait 1\nback");
  }
  prefs::writeText(keys::kNaviPlace, "");
  ASSERT_NE(menu(), nullptr);
  menu()->doAction(nullptr);
  EXPECT_EQ(h().defaults("naviPlace"), "娱乐");
}

TEST_F(NaviTest, TheMenuClosesItself) {
  openMenu();
  run("back");
  EXPECT_EQ(menu(), nullptr);
  EXPECT_NE(home(), nullptr);
}

}  // namespace
}  // namespace tracker::test
