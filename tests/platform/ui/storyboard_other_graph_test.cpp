// Transitions to a scene of another screen graph ("file/scene").

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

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
  // Saves the current resources folder so TearDown can restore it, writes every graph file into
  // the temporary storyboard folder, and only then points resources at that folder, so the files
  // are all on disk before any test loads one.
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
    write("refused", R"({"initial": "s", "scenes": [{"id": "s", "class": "NoSuchController"}]})");
    // Six one-scene graphs, each with a single transition "t" to the given destination: far
    // reaches refused through near, loop and back point at each other, and noScene names a scene
    // that second lacks.
    for (auto [name, destination] : {std::pair{"toRefused", "refused/s"},
                                     {"far", "near/start"},
                                     {"near", "refused/s"},
                                     {"noScene", "second/none"},
                                     {"loop", "back/start"},
                                     {"back", "loop/start"}})
      write(name, std::string(R"({"initial": "start", "scenes": [
        {"id": "start", "class": "ViewController", "transitions": [
          {"id": "t", "kind": "modal", "destination": ")") +
                      destination + R"("}]}]})");
    setResourceDir(dir_.path());
  }
  // Puts the earlier folder back so later tests never load from this fixture's temporary
  // directory.
  void TearDown() override { setResourceDir(previous_); }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is flushed before
    // any load reads the file.
    std::ofstream(dir_.path() / "storyboard" / (name + ".json")) << text;
  }

  tracker::test::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(OtherGraph, ASceneOfAnotherGraphIsMadeFromThatGraph) {
  auto first = Storyboard::load("first");
  ASSERT_TRUE(first.ok()) << first.message();
  // Loading "first" succeeds although its transition leads into another file, and the transition
  // is kept.
  ASSERT_NE(first.value()->transition("start", "go"), nullptr);
  auto made = first.value()->instantiateViewController("second/nav");
  auto* nav = dynamic_cast<NavigationController*>(made.get());
  ASSERT_NE(nav, nullptr);
  ASSERT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->viewControllers()[0]->sceneId(), "root");
  // The root comes from graph "second", and its storyboard is "second", not the graph it was asked
  // from.
  EXPECT_EQ(nav->viewControllers()[0]->storyboard()->name(), "second");
}

TEST_F(OtherGraph, ATransitionToAGraphThatDoesNotExistIsALoadError) {
  auto lost = Storyboard::load("lost");
  ASSERT_FALSE(lost.ok());
  // Here the missing graph makes the load of "lost" itself fail, and the message quotes the
  // destination.
  EXPECT_NE(lost.message().find("\"missing/nav\""), std::string::npos) << lost.message();
}

// How often `text` holds `part`.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Each search resumes one past the last hit, so overlapping matches count: "aaa" holds "aa"
  // twice.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(OtherGraph, AMissingRefusedGraphOrSceneMakesNothingAndIsLoggedNamingItsGraphOnce) {
  auto first = Storyboard::load("first");
  ASSERT_TRUE(first.ok()) << first.message();
  // The three ids cover a graph that does not exist, a scene the graph lacks, and a controller
  // class nobody registered; each must yield null and exactly one log line.
  for (const char* id : {"missing/nav", "second/none", "refused/s"}) {
    // The capture is made inside the loop, so each id's log lines are counted on their own.
    LogCapture log;
    EXPECT_EQ(first.value()->instantiateViewController(id), nullptr) << id;
    ASSERT_EQ(log.lines().size(), 1u) << id;
    EXPECT_EQ(occurrences(log.lines()[0], "screen graph"), 1u) << log.lines()[0];
  }
}

// Start-up loads a graph with every graph it leads to: what would be refused when its screen
// first opens is refused at once, naming the graph at fault once.
TEST_F(OtherGraph, EveryReachableGraphAndSceneIsCheckedWithTheFirst) {
  const std::string refused =
      R"(screen graph "refused": scene "s": unknown controller class "NoSuchController")";
  struct Case {
    const char* graph;
    std::string error;  // empty: it loads
  } cases[] = {
      {.graph = "first", .error = ""},
      {.graph = "loop", .error = ""},
      {.graph = "toRefused", .error = refused},
      {.graph = "far", .error = refused},
      {.graph = "noScene",
       .error = R"(screen graph "noScene": scene "start": transition "t" leads to no graph )"
                R"(scene "second/none")"},
  };
  for (const auto& c : cases) {
    // A plain load of each graph succeeds, so any error here comes only from following transitions
    // into other graphs.
    ASSERT_TRUE(Storyboard::load(c.graph).ok()) << c.graph;
    auto loaded = Storyboard::loadWithReachable(c.graph);
    if (c.error.empty()) {
      ASSERT_TRUE(loaded.ok()) << c.graph << ": " << loaded.message();
      EXPECT_EQ(loaded.value()->name(), c.graph);
    } else {
      ASSERT_FALSE(loaded.ok()) << c.graph;
      EXPECT_EQ(loaded.message(), c.error) << c.graph;
    }
  }
}

TEST_F(OtherGraph, OnlyOneSlashNamesAnotherGraph) {
  // Two slashes, an empty scene part and an empty graph part are all refused by loadText.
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
