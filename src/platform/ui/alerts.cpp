/*
 * Implements the alert family and two transient notices. An AlertView numbers its buttons in the
 * order they are added and sizes itself in layoutSubviews from its texts, any hosted subviews and
 * those buttons. Between show() and its removal it sits on the Application's alerts_ stack, and
 * only the top alert answers taps, in the order clicked, willDismiss, removal, didDismiss.
 * TableAlert and AlertMenu run the base layout twice so their hosted view lands under the texts
 * and the buttons under it. Toast and NotificationBanner each fill one Application slot: a new one
 * dismisses the old, and a run-loop timer holding only a weak reference dismisses it after its
 * duration.
 */
#include "platform/ui/alerts.h"

#include <algorithm>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/window.h"

namespace platform {

namespace {
// Side inset of the title and message; with kWidth 284 the text column is 284 - 24 = 260 points.
constexpr double kMargin = 12;
// Read from DeviceFacts::current() on every call, so each layout uses the screen size of that
// moment.
Size screenSize() {
  const auto& d = DeviceFacts::current();
  return {d.screenWidth, d.screenHeight};
}
}  // namespace

// ---- AlertView ----

AlertView::AlertView() : View(Rect{0, 0, kWidth, 120}) {
  setUp();
}

AlertView::AlertView(const Rect& frame) : View(frame) {
  setUp();
}

// Delegates to the frame constructor so setUp runs once. The cancel button is added first, so it
// gets index 0: cancel "No" with others {"Yes", "Later"} gives indices 0, 1 and 2.
AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::optional<std::string> cancelTitle, std::vector<std::string> otherTitles)
    : AlertView(Rect{0, 0, kWidth, 120}) {
  title_ = std::move(title);
  message_ = std::move(message);
  // Held as a WeakRef: the alert does not own its delegate.
  delegate_.reset(delegate);
  if (cancelTitle) {
    cancelIndex_ = addButtonWithTitle(*cancelTitle);
    buttons_.back()->setTitleFont(Font::boldSystem(17));
  }
  for (auto& t : otherTitles) addButtonWithTitle(t);
}

AlertView::~AlertView() = default;

void AlertView::setUp() {
  setBackgroundColor(Color::clear());
}

// The index is the count before adding, so indices stay dense and in order of addition. The
// 127-point frame only lasts until the next layout pass, which setNeedsLayout asks for.
int AlertView::addButtonWithTitle(const std::string& title) {
  int index = static_cast<int>(buttons_.size());
  auto b = std::make_shared<AlertButton>(index);
  b->setTitle(title);
  b->setTitleColor(Color::rgba(0, 0.478, 1.0));
  b->setTitleFont(Font::system(17));
  b->setFrame({0, 0, 127, kButtonHeight});
  // Routed through the virtual userTapButton, so a subclass's override decides what a tap does.
  b->addAction(TouchUpInside, [this, index](Control&) { userTapButton(index); });
  buttons_.push_back(b);
  addSubview(b);
  setNeedsLayout();
  return index;
}

// Out-of-range indices give an empty string rather than failing.
std::string AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return "";
  return buttons_[static_cast<size_t>(index)]->titleForState(ControlState::Normal);
}

AlertButton* AlertView::buttonAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return nullptr;
  return buttons_[static_cast<size_t>(index)].get();
}

// Depth-first and pre-order over all subviews, so text fields nested inside a hosted view are
// found too, parents before children.
std::vector<TextField*> AlertView::textFields() const {
  std::vector<TextField*> out;
  std::function<void(const View&)> walk = [&](const View& v) {
    for (auto& s : v.subviews()) {
      if (auto* t = dynamic_cast<TextField*>(s.get())) out.push_back(t);
      walk(*s);
    }
  };
  walk(*this);
  return out;
}

// The shown_ flag makes a repeated show a no-op. The stack entry is a strong reference, so the
// application keeps the alert alive while it is shown. Laying out at once gives it its final frame
// before it is first drawn.
void AlertView::show() {
  if (shown_) return;
  shown_ = true;
  // The keyboard of the screen underneath goes away.
  if (View* editing = View::currentFirstResponder(); editing && !editing->isDescendantOf(this))
    editing->resignFirstResponder();
  Application::shared().alerts_.push_back(std::static_pointer_cast<AlertView>(shared()));
  setNeedsLayout();
  layoutIfNeeded();
}

// Resigns the first responder only when it lies inside this alert, then erases every stack entry
// that is this alert, matched by identity.
void AlertView::removeFromStack() {
  if (!shown_) return;
  shown_ = false;
  if (View* editing = View::currentFirstResponder(); editing && editing->isDescendantOf(this))
    editing->resignFirstResponder();
  auto& a = Application::shared().alerts_;
  a.erase(std::remove_if(a.begin(), a.end(), [this](auto& x) { return x.get() == this; }), a.end());
}

// keep holds the alert alive, because removing it from the stack may drop its last owner while the
// didDismiss report still needs it. willDismiss is heard while the alert is still on the stack;
// didDismiss after it is gone.
void AlertView::dismissWithClickedButtonIndex(int index, bool) {
  if (!shown_) return;
  auto keep = shared();
  if (auto* d = delegate()) d->alertViewWillDismiss(*this, index);
  removeFromStack();
  if (auto* d = delegate()) d->alertViewDidDismiss(*this, index);
}

// Leaves the stack with no delegate reports at all.
void AlertView::hide() {
  auto keep = shared();
  removeFromStack();
}

// An alert covered by another one refuses the tap. The clicked report comes before dismissal,
// while the alert is still shown.
bool AlertView::userTapButton(int index) {
  if (!shown_ || index < 0 || index >= numberOfButtons()) return false;
  if (Application::shared().topAlert() != this) return false;
  auto keep = shared();
  if (auto* d = delegate()) d->alertViewClickedButton(*this, index);
  dismissWithClickedButtonIndex(index, true);
  return true;
}

// Worked example: a 20-point title gives y = 16 + 20 + 6 = 42, and a 34-point message gives 82 =
// textsBottom_. With nothing hosted lower, top = 90. Two buttons are each (284 - 30) / 2 = 127
// wide, at x 11 and 146, and the alert is 133 high.
void AlertView::layoutSubviews() {
  const double width = kWidth;
  double y = 16;
  double textWidth = width - 2 * kMargin;
  if (!title_.empty())
    y += measureText(title_, Font::boldSystem(17), {textWidth, 0}, LineBreakMode::WordWrap).height +
         6;
  if (!message_.empty())
    y +=
        measureText(message_, Font::system(14), {textWidth, 0}, LineBreakMode::WordWrap).height + 6;
  textsBottom_ = y;
  // Room for what the screen added.
  double content = y;
  // Hosted views that are not hidden push the buttons down to below their lowest edge.
  for (auto& v : subviews())
    if (!dynamic_cast<AlertButton*>(v.get()) && !v->isHidden())
      content = std::max(content, v->frame().maxY());
  double top = content + kButtonsGap;
  size_t n = buttons_.size();
  if (n == 1) {
    buttons_[0]->setFrame({11, top, width - 22, kButtonHeight});
    top += kButtonHeight;
  } else if (n == 2) {
    double w = (width - 30) / 2;
    buttons_[0]->setFrame({11, top, w, kButtonHeight});
    buttons_[1]->setFrame({width - 11 - w, top, w, kButtonHeight});
    top += kButtonHeight;
  } else if (n > 2) {
    // Stacked, the cancel button last.
    for (size_t i = 0; i < n; ++i) {
      // Skipped here so the cancel button is placed after all the others, at the bottom of the
      // stack.
      if (static_cast<int>(i) == cancelIndex_) continue;
      buttons_[i]->setFrame({11, top, width - 22, kButtonHeight});
      top += kButtonHeight + 8;
    }
    if (cancelIndex_ >= 0) {
      buttons_[static_cast<size_t>(cancelIndex_)]->setFrame({11, top, width - 22, kButtonHeight});
      top += kButtonHeight + 8;
    }
    // Takes back the 8-point gap added after the last stacked button.
    top -= 8;
  }
  // Tight below the buttons; an alert without any keeps a margin under what it hosts.
  double height = n > 0 ? top : top + 15;
  // Centred on the screen; the top is clamped to 0 when the alert is taller than the screen.
  Size screen = screenSize();
  setFrame(
      {(screen.width - width) / 2, std::max(0.0, (screen.height - height) / 2), width, height});
}

// The height becomes the largest button maxY; with no buttons it becomes 0.
void AlertView::endAtButtons() {
  double bottom = 0;
  for (auto& b : buttons_) bottom = std::max(bottom, b->frame().maxY());
  Rect f = frame();
  setFrame({f.x(), f.y(), f.width(), bottom});
}

// The texts are measured again with the same fonts and width as in layoutSubviews, so they land
// where textsBottom_ assumed.
void AlertView::draw(GraphicsContext& g) const {
  double w = bounds().width(), h = bounds().height();
  // The alert's image is its box: opaque, so nothing of the screen underneath shows through.
  // Without it only what the alert hosts is drawn (the busy indicator's own panel).
  if (showsImage_) {
    g.fillRoundedRect({0, 0, w, h}, 10, Color::rgba(0.97, 0.97, 0.97));
    g.strokeRoundedRect({0, 0, w, h}, 10, Color::rgba(0.6, 0.6, 0.6), 1);
  }
  double textWidth = w - 2 * kMargin;
  double y = 16;
  if (!title_.empty()) {
    Size s = measureText(title_, Font::boldSystem(17), {textWidth, 0}, LineBreakMode::WordWrap);
    g.drawText(title_, Font::boldSystem(17), Color::black(), {kMargin, y, textWidth, s.height},
               TextAlignment::Center, LineBreakMode::WordWrap, 0, false);
    y += s.height + 6;
  }
  if (!message_.empty()) {
    Size s = measureText(message_, Font::system(14), {textWidth, 0}, LineBreakMode::WordWrap);
    g.drawText(message_, Font::system(14), Color::black(), {kMargin, y, textWidth, s.height},
               TextAlignment::Center, LineBreakMode::WordWrap, 0, false);
  }
  // A hairline across the whole alert above each row of buttons, and one between the buttons
  // of a row, wherever a layout pass has put them.
  const Color line = Color::rgba(0.75, 0.75, 0.75);
  // Only visible, titled buttons get lines. Sorting by y, then x, groups them into rows. With two
  // side-by-side buttons, the separator sits at (138 + 146) / 2 = 142.
  std::vector<Rect> shown;
  for (auto& b : buttons_)
    if (!b->isHidden() && !b->currentTitle().empty()) shown.push_back(b->frame());
  std::sort(shown.begin(), shown.end(), [](const Rect& a, const Rect& b) {
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
  });
  for (size_t i = 0; i < shown.size(); ++i) {
    const Rect& f = shown[i];
    bool rowStart = i == 0 || shown[i - 1].y() != f.y();
    if (rowStart) {
      g.fillRect({0, f.y(), w, 0.5}, line);
    } else {
      double x = (shown[i - 1].maxX() + f.minX()) / 2;
      g.fillRect({x - 0.25, f.y(), 0.5, f.height()}, line);
    }
  }
}

// Title and message are listed only when they are non-empty.
ViewFacts AlertView::facts() const {
  ViewFacts f = View::facts();
  if (!title_.empty()) f.add("title", title_);
  if (!message_.empty()) f.add("message", message_);
  return f;
}

// ---- TableAlert ----

TableAlert::TableAlert(std::string title, std::string cancelTitle, TableAlertDataSource* dataSource,
                       TableAlertDelegate* delegate)
    : AlertView(std::move(title), "", nullptr, std::move(cancelTitle), {}) {
  // The data source and delegate are weak. The base alert gets no delegate, and the cancel button
  // always takes index 0. The table's frame here is replaced by the first layout pass.
  dataSource_.reset(dataSource);
  tableDelegate_.reset(delegate);
  table_ = std::make_shared<TableView>(Rect{11, 50, 262, 44});
  // The alert serves as the table's data source and delegate and forwards each call to its own
  // data source. Without one, the table has 0 sections and 0 rows and gets no cells.
  table_->setDataSource(this);
  table_->setTableDelegate(this);
  table_->setBorderWidth(0.5);
  table_->setBorderColor(Color::rgba(0.75, 0.75, 0.75));
  addSubview(table_);
}

int TableAlert::numberOfSections(TableView&) {
  auto* ds = dataSource();
  return ds ? ds->tableAlertNumberOfSections(*this) : 0;
}
int TableAlert::numberOfRows(TableView&, int section) {
  auto* ds = dataSource();
  return ds ? ds->tableAlertNumberOfRows(*this, section) : 0;
}
std::shared_ptr<TableViewCell> TableAlert::cellForRow(TableView&, const IndexPath& path) {
  auto* ds = dataSource();
  return ds ? ds->tableAlertCellForRow(*this, path) : nullptr;
}
std::optional<std::string> TableAlert::titleForHeader(TableView&, int section) {
  auto* ds = dataSource();
  return ds ? ds->tableAlertTitleForHeader(*this, section) : std::nullopt;
}

// The row is reported first, then the alert dismisses with index 0, the cancel button's index.
void TableAlert::didSelectRow(TableView&, const IndexPath& path) {
  auto keep = shared();
  if (auto* d = tableAlertDelegate()) d->tableAlertDidSelectRow(*this, path);
  dismissWithClickedButtonIndex(0, true);
}

// The layout pass runs first so the table has loaded its rows before the selection.
bool TableAlert::userSelectRow(const IndexPath& path) {
  if (!isVisible()) return false;
  layoutIfNeeded();
  return table_->userSelectRow(path);
}

// Goes straight to dismissal: there is no top-alert check and no clicked report.
bool TableAlert::userTapButton(int index) {
  if (!isVisible() || index < 0 || index >= numberOfButtons()) return false;
  dismissWithClickedButtonIndex(index, true);
  return true;
}

// The visibility check stops a second tableAlertDidDismiss. The AlertView delegate's willDismiss
// and didDismiss come before tableAlertDidDismiss.
void TableAlert::dismissWithClickedButtonIndex(int index, bool animated) {
  if (!isVisible()) return;
  auto keep = shared();
  AlertView::dismissWithClickedButtonIndex(index, animated);
  if (auto* d = tableAlertDelegate()) d->tableAlertDidDismiss(*this, index);
}

// The first base pass finds textsBottom. The table shows between 1 and 5 rows: with 8 rows of 44
// points it is 220 high, with none 44. The second base pass then puts the buttons under the
// table's new bottom.
void TableAlert::layoutSubviews() {
  AlertView::layoutSubviews();
  int rows = 0;
  for (int s = 0, n = table_->numberOfSections(); s < n; ++s) rows += table_->numberOfRows(s);
  double h = std::min(5, std::max(1, rows)) * table_->rowHeight();
  table_->setFrame({11, textsBottom() + 4, kWidth - 22, h});
  AlertView::layoutSubviews();
  table_->reloadData();
  table_->layoutIfNeeded();
}

// ---- AlertMenu ----

AlertMenu::AlertMenu(std::string title, std::shared_ptr<View> contentView, std::string firstTitle,
                     std::string secondTitle, std::function<void(AlertMenu&, int)> completion)
    : AlertView(std::move(title), "", nullptr, std::nullopt,
                {std::move(firstTitle), std::move(secondTitle)}),
      content_(std::move(contentView)),
      completion_(std::move(completion)) {
  // Adding the content as a subview lets the base layout count its bottom edge.
  if (content_) addSubview(content_);
}

// The completion runs while the alert is still on the stack, before it dismisses.
bool AlertMenu::userTapButton(int index) {
  if (!isVisible() || index < 0 || index >= numberOfButtons()) return false;
  if (Application::shared().topAlert() != this) return false;
  auto keep = shared();
  if (completion_) completion_(*this, index);
  dismissWithClickedButtonIndex(index, true);
  return true;
}

// Without a content view, a single base pass is enough.
void AlertMenu::layoutSubviews() {
  if (content_) {
    AlertView::layoutSubviews();
    content_->setFrame({11, textsBottom() + 4, kWidth - 22, content_->frame().height()});
  }
  AlertView::layoutSubviews();
}

// ---- Toast ----

Toast::Toast(std::string text, double pointsAboveBottom, double duration)
    : text_(std::move(text)), above_(pointsAboveBottom), duration_(duration) {
  // Worked example: on a 320-wide screen the text wraps at 260. Text measuring 200 by 18 gives a
  // 224 by 34 toast at x 48, 50 + 34 points above the bottom. Touches pass through it.
  Size screen = screenSize();
  Size t = measureText(text_, Font::system(15), {screen.width - 60, 0}, LineBreakMode::WordWrap);
  double w = t.width + 24, h = t.height + 16;
  setFrame({(screen.width - w) / 2, screen.height - above_ - h, w, h});
  setUserInteractionEnabled(false);
}

Toast::~Toast() {
  if (timer_) timer_->invalidate();
}

std::shared_ptr<Toast> Toast::show(const std::string& text, double pointsAboveBottom,
                                   double duration) {
  // The previous toast is dismissed before the new one takes the slot. The timer's weak reference
  // does not keep a replaced toast alive.
  auto toast = std::make_shared<Toast>(text, pointsAboveBottom, duration);
  auto& app = Application::shared();
  if (app.toast_) app.toast_->dismiss();
  app.toast_ = toast;
  std::weak_ptr<Toast> weak = toast;
  toast->timer_ = RunLoop::main().after(duration, [weak] {
    if (auto t = weak.lock()) t->dismiss();
  });
  return toast;
}

Toast* Toast::current() {
  return Application::shared().toast().get();
}

void Toast::screenCovered() {
  // The copied shared_ptr keeps the toast alive while dismiss resets the application's slot.
  if (auto toast = Application::shared().toast_) toast->dismiss();
}

// The identity check lets a replaced toast's late dismissal leave its successor in place.
void Toast::dismiss() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  auto& app = Application::shared();
  if (app.toast_.get() == this) app.toast_.reset();
}

void Toast::draw(GraphicsContext& g) const {
  double w = bounds().width(), h = bounds().height();
  // Opaque: the texts underneath must not show through the toast's own.
  g.fillRoundedRect({0, 0, w, h}, 8, Color::rgba(0.13, 0.13, 0.13));
  g.drawText(text_, Font::system(15), Color::white(), {12, 8, w - 24, h - 16},
             TextAlignment::Center, LineBreakMode::WordWrap, 0, true);
}

ViewFacts Toast::facts() const {
  ViewFacts f = View::facts();
  f.add("text", text_);
  return f;
}

// ---- NotificationBanner ----

namespace {
Font bannerDetailFont() {
  return Font::system(13);
}
constexpr double kBannerDetailTop = 40;
constexpr int kBannerDetailLines = 2;
}  // namespace

NotificationBanner::NotificationBanner(std::string title, std::string detail,
                                       std::shared_ptr<Image> image, double duration)
    : title_(std::move(title)),
      detail_(std::move(detail)),
      image_(std::move(image)),
      duration_(duration) {
  // As tall as its detail needs, up to two lines.
  const double width = screenSize().width;
  // Worked example: one 16-point detail line gives max(64, 40 + 16 + 7) = 64, and two 16-point
  // lines give 79. The detail wraps at the screen width minus the text's left edge and 10.
  const Size needed = measureText(detail_, bannerDetailFont(), {width - bannerTextLeft() - 10, 0},
                                  LineBreakMode::WordWrap, kBannerDetailLines);
  setFrame({0, 0, width, std::max(64.0, kBannerDetailTop + needed.height + 7)});
}

double NotificationBanner::bannerTextLeft() const {
  // 52 = the 10-point image inset + the 32-point image + a 10-point gap; without an image the text
  // starts at 10.
  return image_ ? 52 : 10;
}

NotificationBanner::~NotificationBanner() {
  if (timer_) timer_->invalidate();
}

std::shared_ptr<NotificationBanner> NotificationBanner::show(const std::string& title,
                                                             const std::string& detail,
                                                             const std::string& imageName,
                                                             double duration) {
  auto banner =
      std::make_shared<NotificationBanner>(title, detail, Image::named(imageName), duration);
  auto& app = Application::shared();
  // Same single-slot rule as Toast: the shown banner is dismissed before the new one replaces it.
  if (app.banner_) app.banner_->dismiss();
  app.banner_ = banner;
  std::weak_ptr<NotificationBanner> weak = banner;
  banner->timer_ = RunLoop::main().after(duration, [weak] {
    if (auto b = weak.lock()) b->dismiss();
  });
  return banner;
}

NotificationBanner* NotificationBanner::current() {
  return Application::shared().banner().get();
}

void NotificationBanner::dismiss() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  auto& app = Application::shared();
  // A banner that was already replaced leaves the current one in place.
  if (app.banner_.get() == this) app.banner_.reset();
}

void NotificationBanner::draw(GraphicsContext& g) const {
  double w = bounds().width(), h = bounds().height();
  // Opaque: the screen underneath must not show through the notice.
  g.fillRect({0, 0, w, h}, Color::rgba(0.1, 0.1, 0.1));
  const double x = bannerTextLeft();
  if (image_) {
    // save/restore keeps the rounded clip to the image, so the texts drawn next are not clipped.
    g.save();
    g.clipToRoundedRect({10, 22, 32, 32}, 7);
    g.drawImage(*image_, {10, 22, 32, 32});
    g.restore();
  }
  g.drawText(title_, Font::boldSystem(14), Color::white(), {x, 22, w - x - 10, 17});
  g.drawText(detail_, bannerDetailFont(), Color::rgba(0.9, 0.9, 0.9),
             {x, kBannerDetailTop, w - x - 10, h - kBannerDetailTop}, TextAlignment::Left,
             LineBreakMode::WordWrap, kBannerDetailLines, false);
}

ViewFacts NotificationBanner::facts() const {
  ViewFacts f = View::facts();
  f.add("title", title_);
  f.add("detail", detail_);
  // The image's name is listed only when the banner has an image.
  if (image_) f.add("image", image_->name());
  return f;
}

}  // namespace platform
