// The paging both lists share, the account's alarm list and the command history: the next page
// asked once per row count, a page completing after its time-out still shown, and a "resSize"
// of any size asking for page 2.

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "control/command_screens_fixture.h"
#include "control/message_view_controller.h"
#include "control/setting_record_view_controller.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/table_view.h"

namespace tracker::test {
namespace {

enum class List { Alarms, Commands };

struct ListShape {
  List list;
  const char* name;
  const char* action;    // the page request
  const char* arrayKey;  // the reply's list
};
constexpr ListShape kLists[] = {
    {List::Alarms, "alarm list", "GetWarnList", "arr"},
    {List::Commands, "command history", "GetCommandList", "commandArr"},
};
std::ostream& operator<<(std::ostream& out, const ListShape& shape) {
  return out << shape.name;
}

class ListPagingTest : public CommandScreenTest {
 protected:
  // A page of `count` rows numbered from `first`, of `size` in all.
  static std::string page(const ListShape& shape, int first, int count, const std::string& size) {
    std::string arr;
    for (int i = first; i < first + count; ++i) {
      if (!arr.empty()) arr += ",";
      const std::string n = std::to_string(i);
      arr += R"({"id":")" + n + R"(","name":"Car )" + n + R"(","commandName":"cmd )" + n +
             R"(","sendDate":"08:00","createDate":"08:00","warn":"SOS"})";
    }
    return soapReply(shape.action, R"({"state":0,"resSize":)" + size + R"(,")" + shape.arrayKey +
                                       R"(":[)" + arr + "]}");
  }

  // Opens the list with `firstPage` answering its first request.
  void openList(const ListShape& shape, const std::string& firstPage) {
    if (shape.list == List::Commands) {
      open("SettingRecordViewController", "1-1-1-1-0", {firstPage});
      screen_ = screen<SettingRecordViewController>();
      return;
    }
    start();
    signInAt(peer_);
    run("wait 0.5");
    peer_.answer(firstPage);
    run("tab 3\nwait 1");
    screen_ = tabScreen<MessageViewController>(3);
  }

  // The rows the list's table shows.
  int rows() {
    if (!screen_) return -1;
    std::vector<platform::View*> todo{screen_->view().get()};
    while (!todo.empty()) {
      platform::View* v = todo.back();
      todo.pop_back();
      if (auto* table = dynamic_cast<platform::TableView*>(v)) return table->numberOfRows(0);
      for (const auto& sub : v->subviews()) todo.push_back(sub.get());
    }
    return -1;
  }

  // The pages asked for, in order.
  std::vector<int> pagesAsked(const ListShape& shape) const {
    std::vector<int> pages;
    for (const std::string& sent : peer_.sentParameters(shape.action)) {
      const size_t at = sent.find("<PageNo>");
      pages.push_back(at == std::string::npos ? -1 : std::stoi(sent.substr(at + 8)));
    }
    return pages;
  }

  platform::ViewController* screen_ = nullptr;
};

struct PagingCase {
  const char* name;
  const char* size;    // "resSize" of every page
  int secondPageRows;  // rows of page 2
  double late;         // seconds page 2 is held (past the 20 s time-out when above it)
  int rows;            // rows shown at the end
  std::vector<int> pagesAsked;
};
const PagingCase kPagingCases[] = {
    {"PageOfRows", "61", 30, 0, 60, {1, 2}},
    // An empty page adds no row: showing the last row again asks nothing more.
    {"EmptyPage", "90", 0, 0, 30, {1, 2}},
    // The completion after "Time Out." belongs to the current load.
    {"PageAfterItsTimeOut", "61", 30, 25, 60, {1, 2}},
    {"ResSizeAtTheTopOf64Bits", "9223372036854775807", 30, 0, 60, {1, 2}},
    {"ResSizeNear2To63", "9223372036854775790", 30, 0, 60, {1, 2}},
};
std::ostream& operator<<(std::ostream& out, const PagingCase& c) {
  return out << c.name;
}

// Each list with each case, on a fresh peer.
class BothLists : public ListPagingTest,
                  public ::testing::WithParamInterface<std::tuple<ListShape, PagingCase>> {};

TEST_P(BothLists, PageByOneRule) {
  const auto& [shape, c] = GetParam();
  openList(shape, page(shape, 1, 30, c.size));
  ASSERT_EQ(rows(), 30) << h().dump();
  const std::string second = page(shape, 31, c.secondPageRows, c.size);
  if (c.late > 0) {
    peer_.answerWhenReleased(second);
    platform::RunLoop::main().after(c.late, [this] { peer_.release(); });
  } else {
    peer_.answer(second);
  }
  run("scroll uiTableView 29\nwait " + std::to_string(c.late + 1));
  run("scroll uiTableView 0\nscroll uiTableView 29\nwait 1");
  EXPECT_EQ(rows(), c.rows);
  EXPECT_EQ(pagesAsked(shape), c.pagesAsked);
}

INSTANTIATE_TEST_SUITE_P(ListPaging, BothLists,
                         ::testing::Combine(::testing::ValuesIn(kLists),
                                            ::testing::ValuesIn(kPagingCases)),
                         [](const auto& info) {
                           const ListShape& shape = std::get<0>(info.param);
                           return std::string(shape.list == List::Alarms ? "Alarms" : "Commands") +
                                  "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace tracker::test
