// Dismissing a chain of modal screens that only the chain itself owns.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

using Journal = std::vector<std::string>;

// Notes its own end in the journal.
class MortalController : public JournalController {
 public:
  MortalController(std::string name, Journal* journal)
      : JournalController(name, journal), name_(std::move(name)), journal_(journal) {}
  ~MortalController() override { journal_->push_back(name_ + " gone"); }

 private:
  std::string name_;
  Journal* journal_;
};

TEST_F(UiTest, ScreensInTheMiddleOfADismissedChainLastUntilItsAppearanceCallsAreOver) {
  // Outlives the test body: the window, and with it "A", goes when the fixture does.
  static Journal journal;
  journal.clear();
  auto a = std::make_shared<MortalController>("A", &journal);
  auto window = showWindow(a);
  {
    auto m1 = std::make_shared<MortalController>("M1", &journal);
    auto m2 = std::make_shared<MortalController>("M2", &journal);
    auto m3 = std::make_shared<MortalController>("M3", &journal);
    ASSERT_TRUE(a->presentViewController(m1, false));
    ASSERT_TRUE(m1->presentViewController(m2, false));
    ASSERT_TRUE(m2->presentViewController(m3, false));
  }
  journal.clear();
  a->dismissViewController(false);
  // Every screen of the chain goes, and only after the appearance calls.
  ASSERT_EQ(journal.size(), 7u);
  EXPECT_EQ(Journal(journal.begin(), journal.begin() + 4),
            (Journal{"M3 willDisappear", "A willAppear", "M3 didDisappear", "A didAppear"}));
  Journal gone(journal.begin() + 4, journal.end());
  std::sort(gone.begin(), gone.end());
  EXPECT_EQ(gone, (Journal{"M1 gone", "M2 gone", "M3 gone"}));
  EXPECT_EQ(window->topScreen(), a.get());
}

}  // namespace
}  // namespace platform::testing
