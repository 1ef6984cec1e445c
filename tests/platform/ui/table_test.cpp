/*
 * Drives a TableView through its data source and delegate and checks what it asks for and what it
 * shows. The Rows source serves a counted list of rows and records which cells it built,
 * displayed, selected and deleted. The Tables fixture wires one Rows of 100 entries into a 320 by
 * 220 table before each test. Tests reload and lay out before reading rows, cells or frames, and
 * they act through user:: calls, so a failed Status means the table refused the gesture. Tests
 * that swap in another source point the table back at rows afterwards or before that source goes
 * out of scope.
 */
#include <gtest/gtest.h>

#include "platform/ui/table_view.h"
#include "platform/ui/user_actions.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// Rows "row N" of one section, cells by the identifier "cell", made by the source when the
// table has none free.
class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  // count is read on every numberOfRows call, so a test can change it and reload to grow or shrink
  // the table.
  explicit Rows(int n) : count(n) {}
  int numberOfRows(TableView&, int) override { return count; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override {
    // A free cell is reused, and one is built only when the table has none; made counts those
    // builds, which is how the tests prove reuse.
    auto cell = table.dequeueReusableCell("cell");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(CellStyle::Default, "cell");
      ++made;
    }
    // The text is set on every call because a reused cell still carries the text of the row it
    // showed last.
    cell->textLabel().setText("row " + std::to_string(path.row));
    return cell;
  }
  // displayed keeps each row in the order the table announced it, so back() is the latest row to
  // come into view.
  void willDisplayCell(TableView&, TableViewCell&, const IndexPath& path) override {
    displayed.push_back(path.row);
  }
  void didSelectRow(TableView&, const IndexPath& path) override { selected.push_back(path.row); }
  // Only deletions are recorded, and count is left as it is, so the deleted row stays in the
  // table.
  void commitEditingStyle(TableView&, EditingStyle style, const IndexPath& path) override {
    if (style == EditingStyle::Delete) deleted.push_back(path.row);
  }
  bool implementsCommitEditingStyle() const override { return swipe; }
  bool canEditRow(TableView&, const IndexPath&) override { return editable; }
  EditingStyle editingStyleForRow(TableView&, const IndexPath&) override { return style; }
  int count;
  // Whether the source offers swipe deletion, lets its rows be edited, and how.
  bool swipe = true;
  bool editable = true;
  EditingStyle style = EditingStyle::Delete;
  // Cells built by cellForRow, not counting reused ones.
  int made = 0;
  std::vector<int> displayed, selected, deleted;
};

class Tables : public UiTest {
 protected:
  Tables() {
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
  }
  // Labels of the rows the table reports as visible, in the table's order, so the result matches
  // the screen after the last layout.
  std::vector<std::string> shownTexts() {
    std::vector<std::string> out;
    for (auto& p : table->indexPathsForVisibleRows())
      out.push_back(table->cellForRow(p)->textLabel().text());
    return out;
  }
  // 100 rows of 44 points give a content height of 4400, far more than the five rows the table
  // shows.
  Rows rows{100};
  // Five rows of 44 points in view.
  std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 220});
};

TEST_F(Tables, OnlyRowsInViewGetCellsAndScrolledOutCellsAreReused) {
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 3", "row 4"}));
  // Five cells for the five rows in view: none are built for rows below.
  EXPECT_EQ(rows.made, 5);
  EXPECT_EQ(table->contentSize().height, 4400);

  ASSERT_TRUE(user::scrollToRow(*table, {0, 60}).ok());
  // Scrolling to row 60 leaves it as the last row shown.
  EXPECT_EQ(shownTexts().back(), "row 60");
  // Row 0 is far out of view, so the table holds no cell for it.
  EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
  // Far down, yet no more cells were made than fit in view at once.
  EXPECT_LE(rows.made, 6);
  EXPECT_EQ(rows.displayed.back(), 60);
}

TEST_F(Tables, AReloadClearsTheSelectionEvenWhenTheRowStillExists) {
  table->reloadData();
  // Row 3 is selected while all 100 rows exist, so the reload below must drop a selection whose
  // row is still valid.
  ASSERT_TRUE(user::tapRow(*table, {0, 3}).ok());
  ASSERT_TRUE(table->indexPathForSelectedRow().has_value());
  // Row 3 may now hold another entry: nothing is selected until the user or the screen says so.
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  // Each row in view is checked, and the streamed path names any row still marked selected.
  for (const auto& row : table->rowsInView()) EXPECT_FALSE(row.selected) << row.path;
}

// Five sections of a 22-point header "S n" over one 44-point row.
class Sections : public TableViewDataSource, public TableViewDelegate {
 public:
  int numberOfSections(TableView&) override { return 5; }
  int numberOfRows(TableView&, int) override { return 1; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath&) override {
    auto cell = table.dequeueReusableCell("cell");
    return cell ? cell : std::make_shared<TableViewCell>(CellStyle::Default, "cell");
  }
  std::optional<std::string> titleForHeader(TableView&, int section) override {
    return "S " + std::to_string(section);
  }
  std::optional<double> heightForHeader(TableView&, int) override { return 22; }
};

// The rows and the section headers the dump lists are those the picture shows.
TEST_F(Tables, RowsInViewAreThoseTheWindowAndClippingAncestorsLeaveVisible) {
  // The table sits in a shown window, so its visible rows depend on the window's bounds and on
  // clipping boxes, not only on its own frame.
  auto root = std::make_shared<ViewController>();
  auto window = showWindow(root);
  Sections sections;
  struct Case {
    const char* what;
    Rect box;  // where the box holding the table sits in the screen's view
    bool clips;
    std::vector<int> rows;
    std::vector<int> headers;  // of Sections, 66 points each: headers at 0, 66, 132, 198...
  } cases[] = {
      // The table's 220 points, five rows, all inside the window.
      {"whole", Rect{0, 0, 320, 220}, false, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
      // A clipping box of 50 points shows row 0 and the top of row 1.
      {"clipped", Rect{0, 0, 320, 50}, true, {0, 1}, {0}},
      // The same box not clipping shows all five.
      {"not clipping", Rect{0, 0, 320, 50}, false, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
      // Near the bottom of the window, 30 points of it: row 0 only.
      {"past the window", Rect{0, 450, 320, 220}, false, {0}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto box = std::make_shared<View>(c.box);
    box->setClipsToBounds(c.clips);
    // The root view covers the full 320 by 480 screen on every pass, so the last case's box at y
    // 450 keeps only 30 points inside it.
    root->view()->setFrame({0, 0, 320, 480});
    root->view()->addSubview(box);
    // The table is taken out of the previous case's box before it goes into the new one.
    table->removeFromSuperview();
    box->addSubview(table);
    table->reloadData();
    std::vector<int> shown;
    for (const auto& row : table->rowsInView()) shown.push_back(row.path.row);
    EXPECT_EQ(shown, c.rows);
    // Same box, now with Sections: headers at 0, 66, 132 and 198 fall inside or outside the
    // visible height.
    table->setDataSource(&sections);
    table->setTableDelegate(&sections);
    table->reloadData();
    std::vector<int> headers;
    for (const auto& header : table->headersInView()) headers.push_back(header.section);
    EXPECT_EQ(headers, c.headers);
    // The table is pointed back at rows before the next case, so it counts plain rows again and no
    // longer points at the local sections.
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
    // Removing the box keeps boxes from piling up under the root view from one case to the next.
    box->removeFromSuperview();
  }
}

TEST_F(Tables, ReloadAsksAgainAndDropsASelectionThatNoLongerExists) {
  table->reloadData();
  ASSERT_TRUE(user::tapRow(*table, {0, 3}).ok());
  // The tap reaches the delegate once, with row 3.
  EXPECT_EQ(rows.selected, (std::vector<int>{3}));
  EXPECT_TRUE(table->cellForRow({0, 3})->isCellSelected());
  // With two rows after the reload, row 3 has no entry, so its selection must go.
  rows.count = 2;
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"row 0", "row 1"}));
  // Row 2 and section 1 no longer exist, so both taps fail instead of selecting.
  EXPECT_FALSE(user::tapRow(*table, {0, 2}).ok());
  EXPECT_FALSE(user::tapRow(*table, {1, 0}).ok());
}

TEST_F(Tables, RowUnderAPointAndRowHeightsFromTheDelegate) {
  // Rows 0, 1 and 2 run from 0 to 100, from 100 to 140, and from 140 to 180.
  struct Tall : Rows {
    using Rows::Rows;
    std::optional<double> heightForRow(TableView&, const IndexPath& p) override {
      return p.row == 0 ? 100.0 : 40.0;
    }
  } tall{3};
  table->setDataSource(&tall);
  table->setTableDelegate(&tall);
  table->reloadData();
  // A row includes its top edge but not its bottom: y 99 is in row 0, y 100 starts row 1, and y
  // 180 is past the last row.
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 99})->row, 0);
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 100})->row, 1);
  EXPECT_FALSE(table->indexPathForRowAtPoint({10, 180}).has_value());
  // The rect spans the table's 320-point width and starts at the summed height of the rows above,
  // 100 + 40.
  EXPECT_EQ(table->rectForRow({0, 2}), (Rect{0, 140, 320, 40}));
}

TEST_F(Tables, PrototypesMakeCellsForTheirIdentifier) {
  int made = 0;
  table->registerPrototype("proto", [&] {
    ++made;
    // The cell is built without an identifier, yet it comes back as proto, so the table gives it
    // the identifier it was registered under.
    return std::make_shared<TableViewCell>(CellStyle::Subtitle);
  });
  auto cell = table->dequeueReusableCell("proto");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "proto");
  // After one dequeue the factory has run once.
  EXPECT_EQ(made, 1);
  // An identifier with neither a free cell nor a prototype yields nullptr, which is why Rows
  // builds its own cells.
  EXPECT_EQ(table->dequeueReusableCell("other"), nullptr);
}

TEST_F(Tables, StaticRowsWithoutADataSource) {
  // A separate table with no data source: its rows come only from setStaticSections.
  auto t = std::make_shared<TableView>(Rect{0, 0, 320, 480});
  auto a = std::make_shared<TableViewCell>();
  a->textLabel().setText("Name");
  a->detailTextLabel().setText("Ann");
  auto b = std::make_shared<TableViewCell>();
  // One section holding a and b in that order, titled Account.
  t->setStaticSections({{a, b}}, {"Account"});
  t->layoutIfNeeded();
  EXPECT_EQ(t->numberOfRows(0), 2);
  // The table returns the very cell it was given.
  EXPECT_EQ(t->cellForRow({0, 0}), a);
  // texts() lists the main label first, then the detail label.
  EXPECT_EQ(a->texts(), (std::vector<std::string>{"Name", "Ann"}));
}

TEST_F(Tables, ReloadAskedWhileRowsAreShownWaitsForTheLayout) {
  struct Pager : Rows {
    using Rows::Rows;
    // Reaching the last row adds 30 rows and reloads from inside the display callback; the check
    // count < 60 lets this happen once, taking count from 30 to 60.
    void willDisplayCell(TableView& table, TableViewCell&, const IndexPath& p) override {
      if (p.row == count - 1 && count < 60) {
        count += 30;  // the next page arrives at once
        table.reloadData();
      }
    }
  } pager{30};
  table->setDataSource(&pager);
  table->setTableDelegate(&pager);
  table->reloadData();
  ASSERT_TRUE(user::scrollToRow(*table, {0, 29}).ok());
  // The reload asked for during display still took effect: 60 rows, 2640 points tall, and row 29
  // keeps its cell.
  EXPECT_EQ(table->numberOfRows(0), 60);
  EXPECT_EQ(table->contentSize().height, 60 * 44);
  EXPECT_NE(table->cellForRow({0, 29}), nullptr);
}

TEST_F(Tables, CommittingAnEditGoesToTheDataSource) {
  table->reloadData();
  // The delete of row 7 reaches commitEditingStyle as EditingStyle::Delete.
  ASSERT_TRUE(table->userDeleteRow({0, 7}).ok());
  EXPECT_EQ(rows.deleted, (std::vector<int>{7}));
  // Row 100 is one past the last of the 100 rows, so the delete is refused.
  EXPECT_FALSE(table->userDeleteRow({0, 100}).ok());
}

// The subview of `cell` of class `kind`, or nullptr.
Button* control(TableViewCell& cell, const std::string& kind) {
  // Hidden subviews are skipped, so a control that is still in the tree but hidden counts as
  // absent; a match that is not a Button gives nullptr from the cast and the search stops there.
  for (const auto& v : cell.subviews())
    if (v->className() == kind && !v->isHidden()) return dynamic_cast<Button*>(v.get());
  return nullptr;
}

// In editing mode each deletable row shows the delete control and its content moves aside; the
// control shows the row's confirm button, which deletes the row. Leaving editing mode hides them.
TEST_F(Tables, InEditingModeADeleteControlAndItsConfirmButtonDeleteTheRow) {
  // With swipe deletion off, rows can be deleted only through editing mode.
  rows.swipe = false;
  table->reloadData();
  table->setEditing(true);
  table->layoutIfNeeded();
  for (const auto& cell : table->visibleCells()) {
    EXPECT_NE(control(*cell, "DeleteControl"), nullptr);
    EXPECT_EQ(control(*cell, "DeleteConfirmationButton"), nullptr);
    // Each cell's content moves 38 points right to make room for the control.
    EXPECT_EQ(cell->contentView()->frame().x(), 38);
  }
  auto cell = table->cellForRow({0, 2});
  ASSERT_NE(cell, nullptr);
  Button* minus = control(*cell, "DeleteControl");
  ASSERT_NE(minus, nullptr);
  ASSERT_TRUE(user::tap(*minus).ok());
  table->layoutIfNeeded();
  EXPECT_EQ(table->deleteConfirmationRow(), (IndexPath{0, 2}));
  Button* confirm = control(*cell, "DeleteConfirmationButton");
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->currentTitle(), "Delete");
  EXPECT_EQ(confirm->frame().maxX(), 320);
  // The content loses 38 points on the left to the control and the confirm button's width on the
  // right.
  EXPECT_EQ(cell->contentView()->frame().width(), 320 - 38 - confirm->frame().width());
  // Tapping the control only asks for confirmation; nothing is committed until the confirm button
  // is tapped.
  EXPECT_TRUE(rows.deleted.empty());
  ASSERT_TRUE(user::tap(*confirm).ok());
  EXPECT_EQ(rows.deleted, (std::vector<int>{2}));

  // Leaving editing mode takes the control away and moves the content back to x 0.
  table->setEditing(false);
  table->layoutIfNeeded();
  for (const auto& shown : table->visibleCells()) {
    EXPECT_EQ(control(*shown, "DeleteControl"), nullptr);
    EXPECT_EQ(shown->contentView()->frame().x(), 0);
  }
}

TEST_F(Tables, ARowIsDeletedOnlyInEditingModeOrWhereSwipeDeletionIsOffered) {
  struct Case {
    const char* what;
    bool editing, swipe, editable;
    EditingStyle style;
    const char* refusal;  // nullptr: the row is deleted
  } cases[] = {
      {"editing", true, false, true, EditingStyle::Delete, nullptr},
      {"swipe deletion", false, true, true, EditingStyle::Delete, nullptr},
      {"neither", false, false, true, EditingStyle::Delete,
       "the table is not in editing mode and offers no swipe deletion"},
      {"a row that cannot be edited", true, true, false, EditingStyle::Delete,
       "the row cannot be deleted"},
      {"a row without deletion", true, true, true, EditingStyle::None, "the row cannot be deleted"},
      {"a row to insert", true, true, true, EditingStyle::Insert, "the row cannot be deleted"},
  };
  // Each case sets the source's three switches and then reloads, so the table asks them again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rows.deleted.clear();
    rows.swipe = c.swipe;
    rows.editable = c.editable;
    rows.style = c.style;
    table->reloadData();
    table->setEditing(c.editing);
    table->layoutIfNeeded();
    // The control shows only in editing mode on a deletable row; swipe deletion alone does not
    // show it.
    EXPECT_EQ(table->cellForRow({0, 1})->showsDeleteControl(), c.editing && c.refusal == nullptr);
    const Status deleted = user::deleteRow(*table, {0, 1});
    if (c.refusal) {
      // The refusal message tells whether the table's mode or the row itself blocked the delete.
      EXPECT_EQ(deleted.message(), c.refusal);
      EXPECT_TRUE(rows.deleted.empty());
    } else {
      EXPECT_TRUE(deleted.ok()) << deleted;
      EXPECT_EQ(rows.deleted, (std::vector<int>{1}));
    }
  }
}

}  // namespace
}  // namespace platform::testing
