/*
 * Simulates a person's acts on the screen: each act first checks that the view can be reached
 * (visible, taking touches on it and every ancestor, not under an alert), then drives the same
 * control events, user* calls or gesture recognisers a finger would. tap and longPress collect
 * enabled recognisers of one kind from the view upward, convert the point into each recogniser's
 * own view and feed it touch down and up; longPress runs the run loop between them so timers can
 * fire. Table and alert helpers check indices first and report a failure Status instead of acting.
 * walkShown lays the tree out and collects what is drawn, and inReadingOrder sorts that list top
 * then left.
 */
#include "platform/ui/user_actions.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/text_values.h"

namespace platform {

namespace {
// What is shown, and so what a touch lands on, is laid out first.
void layOutShown(View& root) {
  // A window gets prepareForDisplay; any other root only gets layoutIfNeeded for itself and its
  // subviews.
  if (auto* w = dynamic_cast<Window*>(&root))
    w->prepareForDisplay();
  else
    root.layoutIfNeeded();
}
}  // namespace

namespace user {

namespace {

// While an alert is shown, only the alert takes touches.
bool blockedByAlert(const View& v) {
  AlertView* top = Application::shared().topAlert();
  // No alert blocks nothing; otherwise the view must lie inside the alert's subtree, the alert
  // itself included since isDescendantOf counts the view itself.
  return top && !v.isDescendantOf(top);
}

// Checks run in order (visibility up the tree, interaction on the view and every ancestor, then
// the alert), and the first that fails names the reason returned.
Status reachable(const View& v) {
  if (!v.isVisibleInTree()) return Status::failure("not visible");
  for (const View* p = &v; p; p = p->superview())
    if (!p->isUserInteractionEnabled()) return Status::failure("does not take touches");
  if (blockedByAlert(v)) return Status::failure("an alert is shown");
  return Status::success();
}

Point centreOf(const View& v) {
  return {v.bounds().midX(), v.bounds().midY()};
}

// Nearest view first, each view's recognisers in its list order; a tap search ignores long-press
// recognisers and the reverse, and disabled ones are left out.
std::vector<std::shared_ptr<GestureRecognizer>> recognisersUp(View& v, bool longPress) {
  std::vector<std::shared_ptr<GestureRecognizer>> out;
  for (View* p = &v; p; p = p->superview())
    for (auto& g : p->gestureRecognizers()) {
      bool isLong = dynamic_cast<LongPressGestureRecognizer*>(g.get()) != nullptr;
      bool isTap = dynamic_cast<TapGestureRecognizer*>(g.get()) != nullptr;
      if (g->isEnabled() && ((longPress && isLong) || (!longPress && isTap))) out.push_back(g);
    }
  return out;
}

// The section is range-checked before numberOfRows is asked, so numberOfRows only ever sees an
// existing section.
bool validRow(TableView& table, const IndexPath& path) {
  return path.section >= 0 && path.section < table.numberOfSections() && path.row >= 0 &&
         path.row < table.numberOfRows(path.section);
}

// A phone's keyboard types only UTF-8 text.
Status typeable(const std::string& text) {
  // A falsy result from utf8TextLength is taken as text that is not UTF-8.
  if (!utf8TextLength(text)) return Status::failure("not UTF-8 text: a keyboard cannot type it");
  return Status::success();
}

}  // namespace

Status tap(View& view) {
  if (auto r = reachable(view); !r.ok()) return r;
  // When the view is owned by a shared_ptr, this holds it alive in case an action removes it from
  // the tree mid-tap.
  auto keep = view.weak_from_this().lock();
  // Controls take the control-event path and never reach gesture recognisers; a disabled control
  // fails before any event is sent.
  if (auto* c = dynamic_cast<Control*>(&view)) {
    if (!c->isEnabled()) return Status::failure("disabled");
    // The highlight is on for TouchDown and off again before TouchUpInside, as a press and release
    // leaves it.
    c->setHighlighted(true);
    c->sendActionsForControlEvents(TouchDown);
    c->setHighlighted(false);
    c->sendActionsForControlEvents(TouchUpInside);
    // A tapped text field starts editing, as on the phone.
    if (auto* field = dynamic_cast<TextField*>(c)) field->becomeFirstResponder();
    return Status::success();
  }
  auto gestures = recognisersUp(view, false);
  if (gestures.empty()) return Status::failure("nothing there takes a tap");
  Point p = centreOf(view);
  for (auto& g : gestures) {
    // The centre is in the view's bounds coordinates; each recogniser gets it in the coordinates
    // of the view it is attached to, which may be a superview.
    Point q = view.convertPoint(p, g->view());
    g->touchDown(q);
    g->touchUp(q);
    // A recogniser that cancels touches in its view ends the walk, so recognisers farther up do
    // not see this tap.
    if (g->cancelsTouchesInView()) break;
  }
  return Status::success();
}

Status tapAt(View& root, Point p) {
  layOutShown(root);
  // hitTest gives the front-most, deepest view taking touches at p, or null when p is outside root
  // or root is hidden.
  View* hit = root.hitTest(p);
  if (!hit) return Status::failure("nothing there");
  // Walks up from the hit view to the first that can act on a tap: a control, a table cell (tapped
  // as its row), or a view with a tap recogniser. A cell not found among the visible rows is
  // passed over and the walk goes on.
  for (View* v = hit; v; v = v->superview()) {
    if (dynamic_cast<Control*>(v)) return tap(*v);
    if (auto* cell = dynamic_cast<TableViewCell*>(v))
      if (auto* table = dynamic_cast<TableView*>(cell->superview())) {
        for (auto& path : table->indexPathsForVisibleRows())
          if (table->cellForRow(path).get() == cell) return tapRow(*table, path);
      }
    // recognisersUp also looks above v, so a tap recogniser on any ancestor makes this view the
    // one tapped.
    if (!recognisersUp(*v, false).empty()) return tap(*v);
  }
  return Status::failure("nothing there takes a tap");
}

Status type(TextField& field, const std::string& text) {
  if (auto r = reachable(field); !r.ok()) return r;
  if (auto r = typeable(text); !r.ok()) return r;
  if (!field.isEnabled()) return Status::failure("disabled");
  if (!field.userType(text)) return Status::failure("the field refused the text");
  return Status::success();
}

Status type(TextView& view, const std::string& text) {
  if (auto r = reachable(view); !r.ok()) return r;
  if (auto r = typeable(text); !r.ok()) return r;
  if (!view.userType(text)) return Status::failure("not editable");
  return Status::success();
}

Status pressReturn(TextField& field) {
  // Only the current first responder takes return; reachability is not checked here.
  if (!field.isFirstResponder()) return Status::failure("not being edited");
  field.userReturn();
  return Status::success();
}

Status setSwitch(Switch& control, bool on) {
  if (auto r = reachable(control); !r.ok()) return r;
  if (!control.userSet(on)) return Status::failure("disabled");
  return Status::success();
}

Status slide(Slider& control, float value) {
  if (auto r = reachable(control); !r.ok()) return r;
  if (!control.userSlide(value)) return Status::failure("disabled");
  return Status::success();
}

Status pickDate(DatePicker& picker, double wallSeconds) {
  if (auto r = reachable(picker); !r.ok()) return r;
  if (!picker.userPick(wallSeconds)) return Status::failure("disabled");
  return Status::success();
}

Status selectTab(TabBarController& tabs, int index) {
  // Only the alert is checked here; the tab bar's visibility is not.
  if (Application::shared().topAlert()) return Status::failure("an alert is shown");
  if (index < 0 || index >= static_cast<int>(tabs.viewControllers().size()))
    return Status::failure("no tab " + std::to_string(index));
  if (!tabs.userSelectTab(index)) return Status::failure("the tab was not selected");
  return Status::success();
}

Status tapBarButton(NavigationBar& bar, bool left) {
  // Layout runs first so the left and right views read are those of the bar's current layout.
  bar.layoutIfNeeded();
  View* v = left ? bar.leftView() : bar.rightView();
  if (!v) return Status::failure(left ? "no left button" : "no right button");
  return tap(*v);
}

Status scrollToRow(TableView& table, const IndexPath& path) {
  // The row is checked before reachability, so a bad index reports "no such row" even on a hidden
  // table.
  if (!validRow(table, path)) return Status::failure("no such row");
  if (auto r = reachable(table); !r.ok()) return r;
  table.scrollToRow(path);
  return Status::success();
}

namespace {
// Matches the whole text against the text or title facts of the cell and every shown view inside
// it; walkShown lays the cell out first.
bool cellShows(TableViewCell& cell, const std::string& text) {
  for (const auto& shown : walkShown(cell))
    for (const auto& [key, value] : shown.facts.fields)
      if ((key == "text" || key == "title") && value == text) return true;
  return false;
}
}  // namespace

// Each row of section 0 is scrolled to and laid out so its cell exists before it is read; a null
// cell is skipped. The offset is saved so a miss can put the table back, while a hit leaves it
// scrolled to the row found.
Result<int> rowShowing(TableView& table, const std::string& text) {
  const Point before = table.contentOffset();
  const int rows = table.numberOfRows(0);
  for (int row = 0; row < rows; ++row) {
    const IndexPath path{0, row};
    table.scrollToRow(path);
    table.layoutIfNeeded();
    if (auto cell = table.cellForRow(path); cell && cellShows(*cell, text)) return row;
  }
  table.setContentOffset(before);
  return Result<int>::failure("no row shows \"" + text + "\"");
}

Status tapRow(TableView& table, const IndexPath& path) {
  if (!validRow(table, path)) return Status::failure("no such row");
  if (auto r = reachable(table); !r.ok()) return r;
  if (!table.userSelectRow(path)) return Status::failure("the row cannot be selected");
  return Status::success();
}

Status deleteRow(TableView& table, const IndexPath& path) {
  if (!validRow(table, path)) return Status::failure("no such row");
  if (auto r = reachable(table); !r.ok()) return r;
  table.scrollToRow(path);
  // userDeleteRow's Status is returned as it is, refusal reason included.
  return table.userDeleteRow(path);
}

Status longPress(View& view, Point p, double seconds, RunLoop& loop) {
  if (auto r = reachable(view); !r.ok()) return r;
  auto gestures = recognisersUp(view, true);
  if (gestures.empty()) return Status::failure("nothing there takes a long press");
  auto keep = view.weak_from_this().lock();
  std::vector<std::pair<std::shared_ptr<GestureRecognizer>, Point>> pressed;
  // Every recogniser gets touch down before the hold and touch up after it, each at the point in
  // its own view, so all see one overlapping press.
  for (auto& g : gestures) {
    Point q = view.convertPoint(p, g->view());
    g->touchDown(q);
    pressed.emplace_back(g, q);
  }
  // A negative hold is clamped to zero; running the loop is what lets a long-press recogniser's
  // begin timer fire before release.
  loop.runFor(std::max(0.0, seconds));
  for (auto& [g, q] : pressed) g->touchUp(q);
  return Status::success();
}

Status longPressRow(TableView& table, const IndexPath& path, double seconds, RunLoop& loop) {
  if (!validRow(table, path)) return Status::failure("no such row");
  if (auto r = reachable(table); !r.ok()) return r;
  table.scrollToRow(path);
  // The row's rect, taken after scrolling, is used as a point of the table's bounds, and its
  // centre is the press point.
  Rect row = table.rectForRow(path);
  return longPress(table, {row.midX(), row.midY()}, seconds, loop);
}

Status scroll(ScrollView& view, Point offset) {
  if (auto r = reachable(view); !r.ok()) return r;
  if (!view.userScroll(offset)) return Status::failure("does not scroll");
  return Status::success();
}

Status tapAlertButton(int index) {
  AlertView* top = Application::shared().topAlert();
  if (!top) return Status::failure("no alert is shown");
  if (!top->userTapButton(index))
    return Status::failure("the alert has no button " + std::to_string(index));
  return Status::success();
}

Status selectAlertRow(int row) {
  // The cast gives null both when no alert is shown and when the top alert is not a table alert,
  // so either ends here; rows are always in section 0.
  auto* top = dynamic_cast<TableAlert*>(Application::shared().topAlert());
  if (!top) return Status::failure("no table alert is shown");
  if (!top->userSelectRow({0, row}))
    return Status::failure("the alert has no row " + std::to_string(row));
  return Status::success();
}

Status typeInAlert(int fieldIndex, const std::string& text) {
  AlertView* top = Application::shared().topAlert();
  if (!top) return Status::failure("no alert is shown");
  auto fields = top->textFields();
  if (fieldIndex < 0 || fieldIndex >= static_cast<int>(fields.size()))
    return Status::failure("the alert has no field " + std::to_string(fieldIndex));
  // Goes through the same type overload as an on-screen field, so reachability, UTF-8 and enabled
  // checks all apply.
  return type(*fields[static_cast<size_t>(fieldIndex)], text);
}

}  // namespace user

namespace {
// A hidden or nearly transparent view drops its whole subtree. A view is recorded only when its
// window frame is non-empty and meets the clip, yet its children are still walked, the clip
// narrowed to the frame when it clips; e.g. clip (0,0,320,480) and clipping frame (0,400,320,200)
// leave (0,400,320,80) for its children.
void walk(View& v, const Rect& clip, int depth, std::vector<ShownView>& out) {
  if (v.isHidden() || v.alpha() < 0.01) return;
  Rect frame = v.frameInWindow();
  if (!frame.isEmpty() && frame.intersects(clip)) out.push_back({&v, v.facts(), frame, depth});
  Rect inner = clip;
  if (v.clipsToBounds()) inner = clip.intersection(frame);
  if (v.clipsToBounds() && inner.isEmpty()) return;
  auto children = v.subviews();
  for (auto& c : children) walk(*c, inner, depth + 1, out);
}
}  // namespace

std::vector<ShownView> walkShown(View& root) {
  layOutShown(root);
  std::vector<ShownView> out;
  // What is outside the window, or clipped away by the root's ancestors, is not shown.
  Rect area = root.visibleAreaOfAncestors();
  // A window root has no ancestors, so that area would be unbounded; its own bounds are used.
  if (dynamic_cast<Window*>(&root)) area = root.bounds();
  walk(root, area, 0, out);
  return out;
}

std::vector<ShownView> inReadingOrder(std::vector<ShownView> views) {
  std::stable_sort(views.begin(), views.end(), [](const ShownView& a, const ShownView& b) {
    // Tops are rounded to whole points, so tops of 9.8 and 10.2 both count as 10 and order by left
    // edge; stable_sort keeps walk order for exact ties.
    double ay = std::round(a.frame.y()), by = std::round(b.frame.y());
    if (ay != by) return ay < by;
    return a.frame.x() < b.frame.x();
  });
  return views;
}

}  // namespace platform
