// Transitions to a scene of another screen graph ("file/scene").

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/containers.h"
#include "platform/ui/storyboard.h"
#include "support/temp_dir.h"

namespace platform::testing {
namespace {

// Two graphs in a resources folder of their own, put back afterwards.
class OtherGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = resourceDir();
    std::filesystem::create_directories(dir_.path() / "storyboard");
    write("first", R"({"initial": "start", "scenes": [
      {"id": "start", "class": "ViewController", "transitions": [
        {"id": "go", "kind": "modal", "destination": "second/nav"}]}]})");
    write("lost", R"({"initial": "start", "scenes": [
      {"id": "start", "class": "ViewController", "transitions": [
        {"id": "lost", "kind": "modal", "destination": "missing/nav"}]}]})");
    write("second", R"({"initial": "nav", "scenes": [
      {"id": "nav", "class": "NavigationController", "kind": "navigation", "root": "root"},
      {"id": "root", "class": "ViewController"}]})");
    setResourceDir(dir_.path());
  }
  void TearDown() override { setResourceDir(previous_); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path() / "storyboard" / (name + ".json")) << text;
  }

  tracker::test::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(OtherGraph, ASceneOfAnotherGraphIsMadeFromThatGraph) {
  auto first = Storyboard::load("first");
  ASSERT_TRUE(first.ok()) << first.message();
  ASSERT_NE(first.value()->transition("start", "go"), nullptr);
  auto made = first.value()->instantiateViewController("second/nav");
  auto* nav = dynamic_cast<NavigationController*>(made.get());
  ASSERT_NE(nav, nullptr);
  ASSERT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->viewControllers()[0]->sceneId(), "root");
  EXPECT_EQ(nav->viewControllers()[0]->storyboard()->name(), "second");
}

TEST_F(OtherGraph, ATransitionToAGraphThatDoesNotExistIsALoadError) {
  auto lost = Storyboard::load("lost");
  ASSERT_FALSE(lost.ok());
  EXPECT_NE(lost.message().find("\"missing/nav\""), std::string::npos) << lost.message();
}

TEST_F(OtherGraph, AMissingGraphOrSceneMakesNothingAndIsLogged) {
  auto first = Storyboard::load("first");
  ASSERT_TRUE(first.ok()) << first.message();
  for (const char* id : {"missing/nav", "second/none"}) {
    LogCapture log;
    EXPECT_EQ(first.value()->instantiateViewController(id), nullptr) << id;
    EXPECT_FALSE(log.lines().empty()) << id;
  }
}

TEST_F(OtherGraph, OnlyOneSlashNamesAnotherGraph) {
  for (const char* destination : {"a/b/c", "/nav", "second/"}) {
    auto graph = Storyboard::loadText(
        std::string(R"({"initial": "s", "scenes": [{"id": "s", "class": "ViewController",
        "transitions": [{"id": "t", "destination": ")") +
        destination + R"("}]}]})");
    EXPECT_FALSE(graph.ok()) << destination;
  }
}

}  // namespace
}  // namespace platform::testing
