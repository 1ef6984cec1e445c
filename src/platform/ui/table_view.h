#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/status.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_view.h"

namespace platform {

struct IndexPath {
  int section = 0;
  int row = 0;
  auto operator<=>(const IndexPath&) const = default;
};
std::ostream& operator<<(std::ostream& os, const IndexPath& p);

enum class CellStyle { Default, Value1, Value2, Subtitle };
enum class CellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class CellSelectionStyle { None, Blue, Gray, Default };
enum class EditingStyle { None, Delete, Insert };

// One row of a table: a content view that holds the text label, the detail label, the image
// view and whatever the cell's own layout adds.
class TableViewCell : public View {
 public:
  explicit TableViewCell(CellStyle style = CellStyle::Default, std::string reuseIdentifier = "");
  std::string className() const override { return "TableViewCell"; }
  CellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }

  const std::shared_ptr<View>& contentView() const { return content_; }
  // Made on first use and added to the content view.
  Label& textLabel();
  Label& detailTextLabel();
  bool hasTextLabel() const { return textLabel_ != nullptr; }

  CellAccessory accessoryType() const { return accessory_; }
  void setAccessoryType(CellAccessory a) { accessory_ = a; }
  CellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(CellSelectionStyle s) { selectionStyle_ = s; }
  bool isCellSelected() const { return cellSelected_; }
  void setCellSelected(bool on) { cellSelected_ = on; }
  // Whether the picture shows the row as the chosen one: selected with a visible selection
  // style, or its content painted in a colour of its own (a screen's mark of its chosen row).
  bool looksSelected() const;
  // Called before the table hands the cell out again.
  virtual void prepareForReuse() {}
  // Run when the user selects the row, before the table's delegate hears of it (the screen
  // graph's transition from a cell).
  TargetAction selectionAction;
  // The texts of the cell's labels, in reading order (the text and detail labels first, then
  // every label and button of the content view); what the dump prints for a row.
  std::vector<std::string> texts() const;

  // The row's deletion controls, as the table shows them: the delete control at the left (a
  // table in editing mode) and, once that is tapped, the confirm button at the right. The
  // content view moves aside for them. Made on first use.
  void setDeleteControls(bool control, bool confirmation);
  bool showsDeleteControl() const { return showsDeleteControl_; }
  bool showsDeleteConfirmation() const { return showsDeleteConfirmation_; }

  void layoutSubviews() override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  CellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> content_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailLabel_;
  CellAccessory accessory_ = CellAccessory::None;
  CellSelectionStyle selectionStyle_ = CellSelectionStyle::Default;
  bool cellSelected_ = false;
  std::shared_ptr<Button> deleteControl_;
  std::shared_ptr<Button> deleteConfirmation_;
  bool showsDeleteControl_ = false;
  bool showsDeleteConfirmation_ = false;
};

class TableView;

// Where a table's rows come from. Without a data source a table shows its static sections.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView& table) { return 1; }
  virtual int numberOfRows(TableView& table, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) = 0;
  virtual std::optional<std::string> titleForHeader(TableView& table, int section) {
    return std::nullopt;
  }
  virtual bool canEditRow(TableView& table, const IndexPath& path) { return true; }
  // The user confirmed a delete (or insert) of the row.
  virtual void commitEditingStyle(TableView& table, EditingStyle style, const IndexPath& path) {}
  // Whether the source implements commitEditingStyle; a table whose source does offers swipe
  // deletion of its deletable rows outside editing mode too, as a phone's table does.
  virtual bool implementsCommitEditingStyle() const { return false; }
};

// What a table asks about layout and tells about the user's acts.
class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  // Row height; nullopt uses the table's rowHeight.
  virtual std::optional<double> heightForRow(TableView& table, const IndexPath& path) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForHeader(TableView& table, int section) {
    return std::nullopt;
  }
  // A header view; nullptr uses the title (if any).
  virtual std::shared_ptr<View> viewForHeader(TableView& table, int section) { return nullptr; }
  virtual void willDisplayCell(TableView& table, TableViewCell& cell, const IndexPath& path) {}
  // False keeps the row from being selected.
  virtual bool shouldSelectRow(TableView& table, const IndexPath& path) { return true; }
  virtual void didSelectRow(TableView& table, const IndexPath& path) {}
  virtual void didDeselectRow(TableView& table, const IndexPath& path) {}
  virtual EditingStyle editingStyleForRow(TableView& table, const IndexPath& path) {
    return EditingStyle::Delete;
  }
};

enum class TableStyle { Plain, Grouped };

// Rows in sections, drawn from a data source. Cells for the rows in view are asked for on
// layout (reloadData, a scroll, a size change); cells that leave the view go to a reuse pool by
// their identifier. Prototypes (the screen graph's cells) make a cell for an identifier when
// the pool has none.
class TableView : public ScrollView {
 public:
  explicit TableView(TableStyle style = TableStyle::Plain);
  explicit TableView(const Rect& frame, TableStyle style = TableStyle::Plain);
  ~TableView() override;
  std::string className() const override { return "TableView"; }
  TableStyle style() const { return style_; }

  TableViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDataSource(TableViewDataSource* d) { dataSource_.reset(d); }
  TableViewDelegate* tableDelegate() const { return tableDelegate_.get(); }
  void setTableDelegate(TableViewDelegate* d) { tableDelegate_.reset(d); }

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h) { rowHeight_ = h; }
  void setSectionHeaderHeight(double h) { headerHeight_ = h; }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& e) { separatorInset_ = e; }
  Color separatorColor = Color::rgba(0.78, 0.78, 0.8);
  std::shared_ptr<View> tableHeaderView;
  std::shared_ptr<View> tableFooterView;

  // Cell making.
  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
  void registerPrototype(const std::string& reuseIdentifier, CellFactory factory);
  // A cell from the reuse pool, else one made by the prototype; nullptr when neither.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);

  // Static content (the graph's fixed rows), used when there is no data source.
  void setStaticSections(std::vector<std::vector<std::shared_ptr<TableViewCell>>> sections,
                         std::vector<std::string> headerTitles = {});

  // Asks the data source again and lays out the rows in view. The selection is cleared: the
  // row it named may now hold something else.
  void reloadData();
  int numberOfSections();
  int numberOfRows(int section);
  // The cell shown for a row, or nullptr when the row is not in view.
  std::shared_ptr<TableViewCell> cellForRow(const IndexPath& path) const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  // A row the picture shows: its cell, and whether it looks selected.
  struct RowInView {
    IndexPath path;
    std::shared_ptr<TableViewCell> cell;
    bool selected = false;
  };
  // The rows the picture shows, in order: laid-out rows whose cells are not hidden and not
  // wholly clipped away by the table, its ancestors or the window (the renderer's rule). What
  // the screen dump lists. Lays the table out first.
  std::vector<RowInView> rowsInView();
  // A section header the picture shows: its section and its texts (the title, or the texts of
  // the labels in the header view).
  struct HeaderInView {
    int section = 0;
    std::vector<std::string> texts;
  };
  // The headers the picture shows, in order; lays the table out first.
  std::vector<HeaderInView> headersInView();
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
  // The row under `p` (in the table's content coordinates); nullopt when none.
  std::optional<IndexPath> indexPathForRowAtPoint(Point p);
  Rect rectForRow(const IndexPath& path);
  // Brings the row into view (top of the view when it is above, bottom when below).
  void scrollToRow(const IndexPath& path, bool animated = false);

  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRow(const IndexPath& path, bool animated = false);
  void deselectRow(const IndexPath& path, bool animated = false);
  bool allowsSelection = true;

  // In editing mode every deletable row shows its delete control; tapping one shows the row's
  // confirm button, tapping that deletes the row (userDeleteRow). Leaving editing mode or
  // reloading hides the confirm button.
  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated = false);
  // Whether the row can be deleted: the source lets it be edited and its editing style is Delete.
  bool canDeleteRow(const IndexPath& path);
  // The row whose confirm button shows.
  std::optional<IndexPath> deleteConfirmationRow() const { return confirming_; }

  // The user's acts (what the driver calls). False when the row does not exist.
  bool userSelectRow(const IndexPath& path);
  // Deletes the row as its delete control and confirm button would (or, outside editing mode, a
  // swipe and the confirm button): the data source commits the deletion. Refused, saying why,
  // when there is no such row, the row cannot be deleted, or the table is not in editing mode
  // and offers no swipe deletion.
  Status userDeleteRow(const IndexPath& path);

  void layoutSubviews() override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  // The part of the window where the table is seen: its ancestors' and its own clipping.
  Rect shownArea();
  // Where a section's header and rows stand. Rows of one height are placed by arithmetic, so a
  // table of millions of rows keeps nothing per row; only rows of heights of their own keep
  // where each starts.
  struct Section {
    double headerTop = 0;
    double headerHeight = 0;
    double rowsTop = 0;
    size_t rowCount = 0;
    double rowHeight = 0;       // of every row while `edges` is empty
    std::vector<double> edges;  // else the top of each row, then the end of the last
    std::shared_ptr<View> header;
    std::string headerTitle;

    double top(size_t row) const {
      return edges.empty() ? rowsTop + static_cast<double>(row) * rowHeight : edges[row];
    }
    double height(size_t row) const {
      return edges.empty() ? rowHeight : edges[row + 1] - edges[row];
    }
    // The first row that ends below `y` (rowCount when none does).
    size_t firstEndingBelow(double y) const;
  };
  bool rowExists(const IndexPath& path);
  void computeGeometry();
  void layoutRows();
  void recycle(const IndexPath& path);
  std::shared_ptr<TableViewCell> makeCell(const IndexPath& path);
  // The row a visible cell shows.
  std::optional<IndexPath> pathOf(const TableViewCell& cell) const;
  // The taps on a cell's delete control and confirm button.
  friend class TableViewCell;
  void deleteControlTapped(const TableViewCell& cell);
  void deleteConfirmationTapped(const TableViewCell& cell);

  TableStyle style_;
  WeakRef<TableViewDataSource> dataSource_;
  WeakRef<TableViewDelegate> tableDelegate_;
  double rowHeight_ = 44;
  double headerHeight_ = 22;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  std::map<std::string, CellFactory> prototypes_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::vector<std::vector<std::shared_ptr<TableViewCell>>> static_;
  std::vector<std::string> staticHeaders_;
  std::vector<Section> sections_;
  bool geometryValid_ = false;
  std::optional<IndexPath> selected_;
  bool editing_ = false;
  std::optional<IndexPath> confirming_;
  bool inLayout_ = false;
  bool reloadPending_ = false;
};

}  // namespace platform
