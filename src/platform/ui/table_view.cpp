/*
 * Lays out and draws a table's rows and the rows themselves. A table computes per-section geometry
 * once (computeGeometry), then on each layout places cells only for the rows between the content
 * offset and the bottom of its bounds. Cells that scroll out are returned to a reuse pool keyed by
 * reuse identifier. Selection and the row awaiting delete confirmation are kept as index paths in
 * the table and pushed onto the cells at every layout. Taps on a cell's delete controls find their
 * cell and table through the view hierarchy and call back into the table. A reload requested
 * during layout is deferred until that layout finishes.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/foundation/log.h"
#include "platform/ui/system_texts.h"

namespace platform {

std::ostream& operator<<(std::ostream& os, const IndexPath& p) {
  return os << "[" << p.section << ", " << p.row << "]";
}

// ---- TableViewCell ----

namespace {

// Walks the whole subtree depth-first, skipping hidden views but still descending into labels and
// buttons, and collects the colour of every non-empty label text or button title.
void collectTextColors(const View& v, std::vector<Color>& out) {
  for (auto& child : v.subviews()) {
    if (child->isHidden()) continue;
    if (auto* l = dynamic_cast<const Label*>(child.get())) {
      if (!l->text().empty()) out.push_back(l->textColor());
    } else if (auto* b = dynamic_cast<const Button*>(child.get())) {
      if (!b->currentTitle().empty()) out.push_back(b->currentTitleColor());
    }
    collectTextColors(*child, out);
  }
}

// A selected row's highlight: the phone's light grey, or a dark grey when the row's own text
// colours read better on it (light texts, as green status lines).
std::optional<Color> selectionHighlight(const TableViewCell& cell) {
  // Only a selected row with a visible selection style gets a highlight; anything else returns
  // nullopt and nothing is filled.
  if (!cell.isCellSelected() || cell.selectionStyle() == CellSelectionStyle::None) return {};
  const Color light = Color::rgba(0.85, 0.85, 0.85), dark = Color::rgba(0.25, 0.25, 0.25);
  std::vector<Color> texts;
  collectTextColors(*cell.contentView(), texts);
  // 21 is the largest possible contrast ratio, so each minimum starts at the ceiling. With no
  // texts both stay at 21, and the tie picks light.
  double onLight = 21, onDark = 21;
  for (const Color& c : texts) {
    onLight = std::min(onLight, contrastRatio(c, light));
    onDark = std::min(onDark, contrastRatio(c, dark));
  }
  // Dark wins only when the worst-contrasting text reads strictly better on it. For example, a
  // single white text has far higher contrast on dark grey than on light grey, so dark is chosen.
  return onDark > onLight ? dark : light;
}

// The cell's content view. Over its background and under its texts: a selected row's highlight
// (the phone clears a selected cell's backgrounds) and the separator under the row, which the
// phone keeps out of the content view's reach.
class CellContentView : public View {
 public:
  using View::View;
  void draw(GraphicsContext& g) const override {
    // The content view is only decorated while it sits directly inside a cell; detached, it draws
    // nothing.
    auto* cell = dynamic_cast<const TableViewCell*>(superview());
    if (!cell) return;
    if (auto highlight = selectionHighlight(*cell)) g.fillRect(bounds(), *highlight);
    if (auto* table = dynamic_cast<const TableView*>(cell->superview())) {
      // In the cell's coordinates.
      g.translate(-frame().x(), -frame().y());
      double w = cell->bounds().width(), h = cell->bounds().height();
      EdgeInsets inset = table->separatorInset();
      // A half-point line along the cell's bottom edge, starting at the inset's left and shortened
      // by its right. With the default 15-point left inset on a 320-wide cell, it runs from 15 to
      // 320.
      g.fillRect({inset.left, h - 0.5, w - inset.left - inset.right, 0.5}, table->separatorColor);
    }
  }
};

// The content view is indented by this width while the delete control shows, and narrowed by the
// confirmation width while the confirm button shows.
constexpr double kDeleteControlWidth = 38;
constexpr double kDeleteConfirmationWidth = 82;
const Color kDeleteRed = Color::rgba(1.0, 0.23, 0.19);

// The round red control at the left of a deletable row in editing mode: a bar across, upright
// while the row's confirm button shows.
class DeleteControl : public Button {
 public:
  std::string className() const override { return "DeleteControl"; }
  void draw(GraphicsContext& g) const override {
    const double mid = bounds().height() / 2;
    // A 22-point circle, vertically centred in the row.
    g.fillEllipse({8, mid - 11, 22, 22}, kDeleteRed);
    auto* cell = dynamic_cast<const TableViewCell*>(superview());
    // A vertical bar while this row's confirmation shows; otherwise a horizontal one.
    if (cell && cell->showsDeleteConfirmation())
      g.fillRect({17.5, mid - 6, 3, 12}, Color::white());
    else
      g.fillRect({13, mid - 1.5, 12, 3}, Color::white());
  }
};

// The button at the right of a row that confirms its deletion.
class DeleteConfirmationButton : public Button {
 public:
  std::string className() const override { return "DeleteConfirmationButton"; }
};

// The cell a deletion control is on, and the table that cell is shown in (nullptr when none).
std::pair<TableViewCell*, TableView*> rowOf(const Control& control) {
  // Resolved at tap time from the current superviews rather than captured when the control was
  // made, so a reused cell always reports its current table.
  auto* cell = dynamic_cast<TableViewCell*>(control.superview());
  return {cell, cell ? dynamic_cast<TableView*>(cell->superview()) : nullptr};
}

}  // namespace

TableViewCell::TableViewCell(CellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::white());
  content_ = std::make_shared<CellContentView>(Rect{0, 0, 320, 44});
  // The content view stretches with the cell until layoutSubviews sets its frame explicitly.
  content_->setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleHeight);
  addSubview(content_);
}

Label& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    // Subtitle cells use a smaller title so that the title and subtitle both fit the row height.
    textLabel_->setFont(style_ == CellStyle::Subtitle ? Font::boldSystem(16)
                                                      : Font::boldSystem(18));
    content_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return *textLabel_;
}

Label& TableViewCell::detailTextLabel() {
  if (!detailLabel_) {
    detailLabel_ = std::make_shared<Label>();
    detailLabel_->setFont(Font::system(style_ == CellStyle::Subtitle ? 13 : 16));
    // Value1 shows its detail as a grey, right-aligned value beside the title; the other styles
    // use black.
    detailLabel_->setTextColor(style_ == CellStyle::Value1 ? Color::gray() : Color::black());
    if (style_ == CellStyle::Value1) detailLabel_->setTextAlignment(TextAlignment::Right);
    content_->addSubview(detailLabel_);
    setNeedsLayout();
  }
  return *detailLabel_;
}

void TableViewCell::setDeleteControls(bool control, bool confirmation) {
  // Unchanged flags return early, so calling this on every layout costs nothing and does not mark
  // the cell for layout again.
  if (control == showsDeleteControl_ && confirmation == showsDeleteConfirmation_) return;
  showsDeleteControl_ = control;
  showsDeleteConfirmation_ = confirmation;
  if (control && !deleteControl_) {
    deleteControl_ = std::make_shared<DeleteControl>();
    // The handler takes the control as an argument and does not capture the cell, so the closure
    // holds no reference that would keep the cell alive.
    deleteControl_->addAction(TouchUpInside, [](Control& control) {
      if (auto [cell, table] = rowOf(control); table) table->deleteControlTapped(*cell);
    });
    addSubview(deleteControl_);
  }
  if (confirmation && !deleteConfirmation_) {
    deleteConfirmation_ = std::make_shared<DeleteConfirmationButton>();
    deleteConfirmation_->setBackgroundColor(kDeleteRed);
    deleteConfirmation_->setTitleColor(Color::white());
    deleteConfirmation_->setTitleFont(Font::system(17));
    deleteConfirmation_->addAction(TouchUpInside, [](Control& control) {
      if (auto [cell, table] = rowOf(control); table) table->deleteConfirmationTapped(*cell);
    });
    addSubview(deleteConfirmation_);
  }
  // Controls are hidden rather than removed, and are made at most once per cell.
  if (deleteControl_) deleteControl_->setHidden(!control);
  if (deleteConfirmation_) {
    // The title is reset on every change so that it follows the device's current language.
    deleteConfirmation_->setTitle(systemText(SystemText::Delete));
    deleteConfirmation_->setHidden(!confirmation);
  }
  setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
  // The content view moves aside for the deletion controls.
  const Size size = bounds().size;
  const double indent = showsDeleteControl_ ? kDeleteControlWidth : 0;
  const double confirm = showsDeleteConfirmation_ ? kDeleteConfirmationWidth : 0;
  // Clamped at zero. For example, a 320-wide cell showing both controls gives a content width of
  // 320 − 38 − 82 = 200.
  content_->setFrame({indent, 0, std::max(0.0, size.width - indent - confirm), size.height});
  if (deleteControl_) deleteControl_->setFrame({0, 0, kDeleteControlWidth, size.height});
  if (deleteConfirmation_)
    deleteConfirmation_->setFrame(
        {size.width - kDeleteConfirmationWidth, 0, kDeleteConfirmationWidth, size.height});
  double w = content_->bounds().width(), h = content_->bounds().height();
  // Leaves room for the accessory that draw paints near the cell's right edge.
  if (accessory_ != CellAccessory::None) w -= 30;
  const double x = 15;
  // A 15-point margin on each side. For example, a 200-wide content view with an accessory gives
  // 200 − 30 − 15 − 15 = 140 for text.
  double textWidth = std::max(0.0, w - x - 15);
  if (style_ == CellStyle::Subtitle) {
    // The two lines share the height, with the detail in the lower half.
    if (textLabel_) textLabel_->setFrame({x, 4, textWidth, h / 2 - 2});
    if (detailLabel_) detailLabel_->setFrame({x, h / 2, textWidth, h / 2 - 4});
  } else if (style_ == CellStyle::Value1 || style_ == CellStyle::Value2) {
    // Value1 and Value2 put the title and detail side by side, taking 55% and 45% of the text
    // width.
    if (textLabel_) textLabel_->setFrame({x, 0, textWidth * 0.55, h});
    if (detailLabel_) detailLabel_->setFrame({x + textWidth * 0.55, 0, textWidth * 0.45, h});
  } else {
    if (textLabel_) textLabel_->setFrame({x, 0, textWidth, h});
  }
}

// Draws only the accessory, at the cell's right edge; the highlight and separator are drawn by the
// content view.
void TableViewCell::draw(GraphicsContext& g) const {
  double w = bounds().width(), h = bounds().height();
  if (accessory_ == CellAccessory::DisclosureIndicator ||
      accessory_ == CellAccessory::DetailDisclosureButton) {
    g.setColor(Color::rgba(0.78, 0.78, 0.8));
    g.setLineWidth(2);
    g.moveTo({w - 20, h / 2 - 6});
    g.lineTo({w - 14, h / 2});
    g.lineTo({w - 20, h / 2 + 6});
    g.stroke();
  } else if (accessory_ == CellAccessory::Checkmark) {
    // A checkmark uses the tint colour, while the chevron uses a fixed grey.
    g.setColor(tintColor());
    g.setLineWidth(2);
    g.moveTo({w - 26, h / 2});
    g.lineTo({w - 21, h / 2 + 5});
    g.lineTo({w - 12, h / 2 - 6});
    g.stroke();
  }
}

namespace {
// Like collectTextColors but for texts, and it also reads text fields. The two skipped views,
// along with their subtrees, are left out so the caller can list them first without duplicates.
void collectTexts(const View& v, const View* skipA, const View* skipB,
                  std::vector<std::string>& out) {
  for (auto& child : v.subviews()) {
    if (child.get() == skipA || child.get() == skipB || child->isHidden()) continue;
    if (auto* l = dynamic_cast<const Label*>(child.get())) {
      if (!l->text().empty()) out.push_back(l->text());
    } else if (auto* b = dynamic_cast<const Button*>(child.get())) {
      if (!b->currentTitle().empty()) out.push_back(b->currentTitle());
    } else if (auto* t = dynamic_cast<const TextField*>(child.get())) {
      if (!t->text().empty()) out.push_back(t->text());
    }
    collectTexts(*child, skipA, skipB, out);
  }
}
}  // namespace

std::vector<std::string> TableViewCell::texts() const {
  std::vector<std::string> out;
  // The title and detail come first whatever their place among the subviews; hidden or empty
  // labels add nothing.
  if (textLabel_ && !textLabel_->isHidden() && !textLabel_->text().empty())
    out.push_back(textLabel_->text());
  if (detailLabel_ && !detailLabel_->isHidden() && !detailLabel_->text().empty())
    out.push_back(detailLabel_->text());
  collectTexts(*content_, textLabel_.get(), detailLabel_.get(), out);
  return out;
}

bool TableViewCell::looksSelected() const {
  // A cell's selection counts only when its style draws a highlight.
  if (cellSelected_ && selectionStyle_ != CellSelectionStyle::None) return true;
  Color own = content_->backgroundColor();
  // Otherwise, a content view painted in a colour of its own (not clear, and not the cell's
  // background) also counts as selected.
  return !own.isClear() && own != backgroundColor();
}

ViewFacts TableViewCell::facts() const {
  ViewFacts f = View::facts();
  std::string joined;
  // For example, the texts "Mail" and "3" become "Mail | 3".
  for (auto& t : texts()) joined += (joined.empty() ? "" : " | ") + t;
  f.add("text", joined);
  if (cellSelected_) f.add("selected", "yes");
  f.actionable = true;
  return f;
}

// ---- TableView ----

TableView::TableView(TableStyle style) : style_(style) {
  // Grouped tables get a light grey background behind their sections; plain tables get white.
  setBackgroundColor(style == TableStyle::Grouped ? Color::rgba(0.94, 0.94, 0.96) : Color::white());
}

TableView::TableView(const Rect& frame, TableStyle style) : ScrollView(frame), style_(style) {
  setBackgroundColor(style == TableStyle::Grouped ? Color::rgba(0.94, 0.94, 0.96) : Color::white());
}

TableView::~TableView() = default;

void TableView::registerPrototype(const std::string& reuseIdentifier, CellFactory factory) {
  // Registering an identifier again replaces its factory.
  prototypes_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
  // Asking for an unknown identifier creates an empty pool entry; this does no harm.
  auto& pool = pool_[reuseIdentifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    // A pooled cell comes back deselected and reset before the data source fills it again.
    cell->setCellSelected(false);
    cell->prepareForReuse();
    return cell;
  }
  if (auto it = prototypes_.find(reuseIdentifier); it != prototypes_.end() && it->second) {
    auto cell = it->second();
    // A prototype cell with no identifier takes the one it was requested under, so recycle can
    // pool it later.
    if (cell && cell->reuseIdentifier().empty()) cell->setReuseIdentifier(reuseIdentifier);
    return cell;
  }
  return nullptr;
}

void TableView::setStaticSections(std::vector<std::vector<std::shared_ptr<TableViewCell>>> sections,
                                  std::vector<std::string> headerTitles) {
  // Only used while there is no data source. Marking the geometry invalid makes the next layout
  // recompute heights from these sections.
  static_ = std::move(sections);
  staticHeaders_ = std::move(headerTitles);
  geometryValid_ = false;
  setNeedsLayout();
}

int TableView::numberOfSections() {
  // The data source takes precedence over static sections; a negative count is treated as zero.
  if (auto* ds = dataSource()) return std::max(0, ds->numberOfSections(*this));
  return static_cast<int>(static_.size());
}

bool TableView::rowExists(const IndexPath& path) {
  return path.section >= 0 && path.section < numberOfSections() && path.row >= 0 &&
         path.row < numberOfRows(path.section);
}

int TableView::numberOfRows(int section) {
  // Out-of-range sections have no rows; this also keeps the static_ index below in range.
  if (section < 0 || section >= numberOfSections()) return 0;
  if (auto* ds = dataSource()) return std::max(0, ds->numberOfRows(*this, section));
  return static_cast<int>(static_[static_cast<size_t>(section)].size());
}

void TableView::computeGeometry() {
  sections_.clear();
  // Rows and headers stack below the table header view, if there is one.
  double y = tableHeaderView ? tableHeaderView->frame().height() : 0;
  int n = numberOfSections();
  auto* d = tableDelegate();
  for (int s = 0; s < n; ++s) {
    Section sec;
    sec.headerTop = y;
    if (auto* ds = dataSource()) {
      if (auto t = ds->titleForHeader(*this, s)) sec.headerTitle = *t;
    } else if (static_cast<size_t>(s) < staticHeaders_.size()) {
      sec.headerTitle = staticHeaders_[static_cast<size_t>(s)];
    }
    if (d) sec.header = d->viewForHeader(*this, s);
    // The delegate's height wins. Otherwise, a header view uses its own height, or the default
    // header height if its height is zero. A title-only header uses the default, and a section
    // with neither gets 0.
    std::optional<double> hh = d ? d->heightForHeader(*this, s) : std::nullopt;
    if (hh)
      sec.headerHeight = std::max(0.0, *hh);
    else if (sec.header)
      sec.headerHeight =
          sec.header->frame().height() > 0 ? sec.header->frame().height() : headerHeight_;
    else
      sec.headerHeight = sec.headerTitle.empty() ? 0 : headerHeight_;
    y += sec.headerHeight;
    sec.rowsTop = y;
    // The row count is read again here, so it can change between reloads.
    const int rows = std::max(0, numberOfRows(s));
    sec.rowCount = static_cast<size_t>(rows);
    for (int r = 0; r < rows; ++r) {
      std::optional<double> h = d ? d->heightForRow(*this, {s, r}) : std::nullopt;
      // Negative heights from the delegate become 0; such rows are never laid out or hit.
      double height = std::max(0.0, h ? *h : rowHeight_);
      if (r == 0) sec.rowHeight = height;
      // The first row whose height differs from row 0's switches the section to explicit edges,
      // and the tops of the earlier rows are back-filled by arithmetic. For example, heights 44,
      // 44 and 60 from rowsTop 0 give edges {0, 44, 88, 148}.
      if (sec.edges.empty() && height != sec.rowHeight) {
        // The first row of a height of its own: from here on each row's top is kept.
        sec.edges.reserve(sec.rowCount + 1);
        for (int before = 0; before < r; ++before)
          sec.edges.push_back(sec.rowsTop + before * sec.rowHeight);
      }
      if (!sec.edges.empty()) sec.edges.push_back(y);
      y += height;
    }
    // A closing edge marks the end of the last row, so height(row) = edges[row+1] − edges[row]
    // holds for every row.
    if (!sec.edges.empty()) sec.edges.push_back(y);
    sections_.push_back(std::move(sec));
  }
  if (tableFooterView) y += tableFooterView->frame().height();
  // The content height covers the table header view, all sections and the footer view; the width
  // follows the table.
  setContentSize({bounds().width(), y});
  geometryValid_ = true;
}

size_t TableView::Section::firstEndingBelow(double y) const {
  if (!edges.empty())
    return static_cast<size_t>(std::upper_bound(edges.begin() + 1, edges.end(), y) -
                               (edges.begin() + 1));
  // A section of zero-height rows has nothing to find, unless y is above it.
  if (rowHeight <= 0) return y < rowsTop ? 0 : rowCount;
  // For example, with rowsTop 100, rowHeight 44 and y = 150, the guess is floor(50/44) = 1, and
  // row 1 (144 to 188) is the first to end below 150.
  const double guess = std::floor((y - rowsTop) / rowHeight);
  size_t row = guess <= 0 ? 0 : std::min(rowCount, static_cast<size_t>(guess));
  // Settled exactly, whatever the rounding of the division.
  while (row > 0 && top(row - 1) + rowHeight > y) --row;
  while (row < rowCount && top(row) + rowHeight <= y) ++row;
  return row;
}

void TableView::recycle(const IndexPath& path) {
  auto it = visible_.find(path);
  if (it == visible_.end()) return;
  auto cell = it->second;
  visible_.erase(it);
  cell->removeFromSuperview();
  // Static cells are not pooled: they stay in static_ and makeCell takes them back by position. A
  // data-source cell with an empty identifier is simply dropped.
  bool isStatic = !dataSource();
  if (!isStatic && !cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& path) {
  std::shared_ptr<TableViewCell> cell;
  // A data source's cell is taken as given; static cells are looked up by position, with bounds
  // checks.
  if (auto* ds = dataSource()) {
    cell = ds->cellForRow(*this, path);
  } else if (static_cast<size_t>(path.section) < static_.size() &&
             static_cast<size_t>(path.row) < static_[static_cast<size_t>(path.section)].size()) {
    cell = static_[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)];
  }
  // A missing cell is logged and replaced with a blank cell, so that layout can still place the
  // row.
  if (!cell) {
    std::ostringstream os;
    os << "table: no cell for row " << path;
    log(os.str());
    cell = std::make_shared<TableViewCell>();
  }
  return cell;
}

void TableView::layoutRows() {
  if (!geometryValid_) computeGeometry();
  double top = contentOffset().y;
  double bottom = top + bounds().height();
  // Rows that left the view go back to the pool first, so they can be reused at once.
  std::vector<IndexPath> gone;
  for (auto& [path, cell] : visible_) {
    // Rows that no longer exist after the section or row count shrank are recycled.
    bool keep =
        static_cast<size_t>(path.section) < sections_.size() &&
        static_cast<size_t>(path.row) < sections_[static_cast<size_t>(path.section)].rowCount;
    if (keep) {
      auto& sec = sections_[static_cast<size_t>(path.section)];
      double y = sec.top(static_cast<size_t>(path.row));
      double h = sec.height(static_cast<size_t>(path.row));
      // Visible means overlapping the span from the content offset to the bottom of the bounds and
      // having a positive height; this matches the placement loop below.
      keep = y < bottom && y + h > top && h > 0;
    }
    if (!keep) gone.push_back(path);
  }
  for (auto& p : gone) recycle(p);
  double width = bounds().width();
  for (size_t s = 0; s < sections_.size(); ++s) {
    auto& sec = sections_[s];
    if (sec.header) {
      // Header views are placed at their section's top and added once; title-only headers are
      // drawn by draw.
      sec.header->setFrame({0, sec.headerTop, width, sec.headerHeight});
      if (sec.header->superview() != this) addSubview(sec.header);
    }
    // Starts at the first row ending below the top of the view, and stops at the first row
    // starting at or after the bottom.
    for (size_t r = sec.firstEndingBelow(top); r < sec.rowCount && sec.top(r) < bottom; ++r) {
      double y = sec.top(r), h = sec.height(r);
      if (h <= 0) continue;
      IndexPath path{static_cast<int>(s), static_cast<int>(r)};
      auto it = visible_.find(path);
      std::shared_ptr<TableViewCell> cell;
      bool fresh = it == visible_.end();
      if (fresh) {
        cell = makeCell(path);
        visible_[path] = cell;
      } else {
        cell = it->second;
      }
      cell->setFrame({0, y, width, h});
      // Selection and delete controls are reapplied on every pass, so the cells follow selected_,
      // editing_ and confirming_ even after reuse.
      cell->setCellSelected(selected_ && *selected_ == path);
      cell->setDeleteControls(editing_ && canDeleteRow(path), confirming_ && *confirming_ == path);
      if (cell->superview() != this) addSubview(cell);
      // willDisplayCell is called only for cells newly created or dequeued in this pass, not for
      // cells that stay in view.
      if (fresh)
        if (auto* d = tableDelegate()) d->willDisplayCell(*this, *cell, path);
    }
  }
}

void TableView::reloadData() {
  if (inLayout_) {
    // Asked from a cell or will-display call: done once the rows in hand are placed.
    reloadPending_ = true;
    return;
  }
  auto paths = indexPathsForVisibleRows();
  // The old rows' cells go back to the pool, and the header views come off the table, because the
  // delegate may return new ones.
  for (auto& p : paths) recycle(p);
  for (auto& sec : sections_)
    if (sec.header) sec.header->removeFromSuperview();
  geometryValid_ = false;
  computeGeometry();
  selected_.reset();
  confirming_.reset();
  setNeedsLayout();
}

void TableView::layoutSubviews() {
  // A layout started from within a layout (through a cell or delegate call) is ignored.
  if (inLayout_) return;
  inLayout_ = true;
  if (!geometryValid_) computeGeometry();
  // The content width follows the table's width.
  setContentSize({bounds().width(), contentSize().height});
  layoutRows();
  inLayout_ = false;
  if (reloadPending_) {
    reloadPending_ = false;
    reloadData();
    // inLayout_ is set again for the second pass, so a reload asked for during it stays pending
    // until the next layoutSubviews.
    inLayout_ = true;
    layoutRows();
    inLayout_ = false;
  }
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& path) const {
  auto it = visible_.find(path);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::pathOf(const TableViewCell& cell) const {
  for (const auto& [path, shown] : visible_)
    if (shown.get() == &cell) return path;
  return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> out;
  for (auto& [p, c] : visible_) out.push_back(p);
  return out;
}

Rect TableView::shownArea() {
  // Lays the table out first, so visible_ matches the current offset before it is read.
  layoutIfNeeded();
  Rect area = visibleAreaOfAncestors();
  if (clipsToBounds()) area = area.intersection(frameInWindow());
  return area;
}

std::vector<TableView::RowInView> TableView::rowsInView() {
  const Rect area = shownArea();
  std::vector<RowInView> out;
  for (auto& [path, cell] : visible_) {
    // Cells that are hidden or nearly transparent are not counted as shown.
    if (cell->isHidden() || cell->alpha() < 0.01) continue;
    Rect frame = cell->frameInWindow();
    if (frame.isEmpty() || !frame.intersects(area)) continue;
    out.push_back({path, cell, cell->looksSelected()});
  }
  return out;
}

std::vector<TableView::HeaderInView> TableView::headersInView() {
  const Rect area = shownArea();
  const Rect table = frameInWindow();
  std::vector<HeaderInView> out;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    // A header's window frame is the table's window frame, moved to the section's header top and
    // offset by the scroll position.
    const Rect frame(table.x(), table.y() + sec.headerTop - contentOffset().y, table.width(),
                     sec.headerHeight);
    if (frame.isEmpty() || !frame.intersects(area)) continue;
    HeaderInView header{static_cast<int>(s), {}};
    if (sec.header) {
      if (sec.header->isHidden()) continue;
      collectTexts(*sec.header, nullptr, nullptr, header.texts);
    } else if (!sec.headerTitle.empty()) {
      header.texts.push_back(sec.headerTitle);
    }
    // Headers with no texts (an empty title, or a header view without labels) are left out.
    if (!header.texts.empty()) out.push_back(std::move(header));
  }
  return out;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [p, c] : visible_) out.push_back(c);
  return out;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
  if (!geometryValid_) computeGeometry();
  // Points outside the table's width never hit a row.
  if (p.x < 0 || p.x >= bounds().width()) return std::nullopt;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    const size_t r = sec.firstEndingBelow(p.y);
    // Checking the row's top rejects points that fall in a section header above the row; other
    // sections are then tried.
    if (r < sec.rowCount && p.y >= sec.top(r))
      return IndexPath{static_cast<int>(s), static_cast<int>(r)};
  }
  return std::nullopt;
}

Rect TableView::rectForRow(const IndexPath& path) {
  if (!geometryValid_) computeGeometry();
  if (path.section < 0 || static_cast<size_t>(path.section) >= sections_.size()) return {};
  auto& sec = sections_[static_cast<size_t>(path.section)];
  if (path.row < 0 || static_cast<size_t>(path.row) >= sec.rowCount) return {};
  return {0, sec.top(static_cast<size_t>(path.row)), bounds().width(),
          sec.height(static_cast<size_t>(path.row))};
}

void TableView::scrollToRow(const IndexPath& path, bool) {
  Rect r = rectForRow(path);
  // rectForRow's empty rect means the row does not exist, and nothing scrolls.
  if (r.height() <= 0 && r.width() <= 0) return;
  Point o = contentOffset();
  if (r.minY() < o.y)
    o.y = r.minY();
  else if (r.maxY() > o.y + bounds().height())
    o.y = r.maxY() - bounds().height();
  // Kept within the scrollable range, so a row near the end cannot push the offset past the last
  // content.
  o.y = std::clamp(o.y, 0.0, maximumOffset().y);
  setContentOffset(o);
  // Lays out at once, so the row's cell exists when the caller looks for it.
  layoutIfNeeded();
}

void TableView::selectRow(const IndexPath& path, bool) {
  // Only cells in view are updated now; others get their state from selected_ at their next
  // layout.
  if (selected_)
    if (auto c = cellForRow(*selected_)) c->setCellSelected(false);
  selected_ = path;
  if (auto c = cellForRow(path)) c->setCellSelected(true);
}

void TableView::deselectRow(const IndexPath& path, bool) {
  if (selected_ && *selected_ == path) selected_.reset();
  if (auto c = cellForRow(path)) c->setCellSelected(false);
}

void TableView::setEditing(bool editing, bool) {
  editing_ = editing;
  // Leaving editing mode also drops any pending confirmation, so the confirm button does not
  // return with the next edit.
  if (!editing) confirming_.reset();
  setNeedsLayout();
}

bool TableView::canDeleteRow(const IndexPath& path) {
  auto* ds = dataSource();
  if (!ds || !rowExists(path) || !ds->canEditRow(*this, path)) return false;
  auto* d = tableDelegate();
  // With no delegate, deletable rows default to the Delete style.
  return (d ? d->editingStyleForRow(*this, path) : EditingStyle::Delete) == EditingStyle::Delete;
}

void TableView::deleteControlTapped(const TableViewCell& cell) {
  auto path = pathOf(cell);
  if (!path || !editing_) return;
  // Tapping the same row's control again hides its confirmation; tapping another row's control
  // moves the confirmation there.
  if (confirming_ == path)
    confirming_.reset();
  else
    confirming_ = path;
  setNeedsLayout();
}

void TableView::deleteConfirmationTapped(const TableViewCell& cell) {
  if (auto path = pathOf(cell)) (void)userDeleteRow(*path);
}

bool TableView::userSelectRow(const IndexPath& path) {
  if (!rowExists(path)) return false;
  if (!allowsSelection || !isUserInteractionEnabled()) return false;
  // Holds a strong reference to the table for the rest of the call, so that callbacks which
  // release the table's other owners do not free it mid-call.
  auto keep = weak_from_this().lock();
  // Scrolled first, so the row has a cell before the selection and the action reach it.
  scrollToRow(path);
  auto* d = tableDelegate();
  // A refusal still reports true, because the row exists.
  if (d && !d->shouldSelectRow(*this, path)) return true;
  if (selected_ && *selected_ != path && d) d->didDeselectRow(*this, *selected_);
  selectRow(path);
  if (auto cell = cellForRow(path); cell && cell->selectionAction.alive())
    cell->selectionAction(cell.get());
  // The delegate is fetched again because the selection action may have replaced it.
  if (auto* d2 = tableDelegate()) d2->didSelectRow(*this, path);
  return true;
}

Status TableView::userDeleteRow(const IndexPath& path) {
  auto* ds = dataSource();
  if (!ds || !rowExists(path)) return Status::failure("no such row");
  // Outside editing mode, deletion is allowed only where the source implements commit, standing in
  // for swipe deletion.
  if (!editing_ && !ds->implementsCommitEditingStyle())
    return Status::failure("the table is not in editing mode and offers no swipe deletion");
  if (!canDeleteRow(path)) return Status::failure("the row cannot be deleted");
  auto keep = weak_from_this().lock();
  // The confirmation is cleared before the source commits; the source is expected to change its
  // rows and reload.
  confirming_.reset();
  setNeedsLayout();
  ds->commitEditingStyle(*this, EditingStyle::Delete, path);
  return Status::success();
}

void TableView::draw(GraphicsContext& g) const {
  double width = bounds().width();
  double top = contentOffset().y, bottom = top + bounds().height();
  for (auto& sec : sections_) {
    // Only title headers are painted here, and only while they overlap the visible span; header
    // views draw themselves.
    if (!sec.header && sec.headerHeight > 0 && sec.headerTop < bottom &&
        sec.headerTop + sec.headerHeight > top) {
      g.fillRect({0, sec.headerTop, width, sec.headerHeight}, Color::rgba(0.93, 0.93, 0.94));
      g.drawText(sec.headerTitle, Font::boldSystem(15), Color::darkGray(),
                 {15, sec.headerTop, width - 30, sec.headerHeight});
    }
    // The separators under the rows whose ends are in view (a row may end right at the top).
    const size_t first = sec.firstEndingBelow(top);
    // Starts one row before the first row ending below the top, so a separator lying exactly at
    // the top edge is still drawn.
    for (size_t r = first > 0 ? first - 1 : 0; r < sec.rowCount && sec.top(r) <= bottom; ++r) {
      double y = sec.top(r) + sec.height(r);
      if (y < top || y > bottom) continue;
      // Separators are drawn over the cells by the renderer's second pass; here under them.
      g.fillRect({separatorInset_.left, y - 0.5,
                  width - separatorInset_.left - separatorInset_.right, 0.5},
                 separatorColor);
    }
  }
}

ViewFacts TableView::facts() const {
  ViewFacts f = ScrollView::facts();
  f.actionable = true;
  size_t rows = 0;
  // Counts the rows from the last geometry computed, and does not ask the data source again.
  for (auto& s : sections_) rows += s.rowCount;
  f.add("rows", std::to_string(rows));
  if (editing_) f.add("editing", "yes");
  return f;
}

}  // namespace platform
