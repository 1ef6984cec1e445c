#include "platform/ui/user_actions.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace user {

namespace {

// While an alert is shown, only the alert takes touches.
bool blockedByAlert(const View& v) {
  AlertView* top = Application::shared().topAlert();
  return top && !v.isDescendantOf(top);
}

ActionResult reachable(const View& v) {
  if (!v.isVisibleInTree()) return ActionResult::fail("not visible");
  for (const View* p = &v; p; p = p->superview())
    if (!p->isUserInteractionEnabled()) return ActionResult::fail("does not take touches");
  if (blockedByAlert(v)) return ActionResult::fail("an alert is shown");
  return ActionResult::done();
}

Point centreOf(const View& v) {
  return {v.bounds().midX(), v.bounds().midY()};
}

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

bool validRow(TableView& table, const IndexPath& path) {
  return path.section >= 0 && path.section < table.numberOfSections() && path.row >= 0 &&
         path.row < table.numberOfRows(path.section);
}

}  // namespace

ActionResult tap(View& view) {
  if (auto r = reachable(view); !r.ok()) return r;
  auto keep = view.weak_from_this().lock();
  if (auto* c = dynamic_cast<Control*>(&view)) {
    if (!c->isEnabled()) return ActionResult::fail("disabled");
    c->setHighlighted(true);
    c->sendActionsForControlEvents(TouchDown);
    c->setHighlighted(false);
    c->sendActionsForControlEvents(TouchUpInside);
    return ActionResult::done();
  }
  auto gestures = recognisersUp(view, false);
  if (gestures.empty()) return ActionResult::fail("nothing there takes a tap");
  Point p = centreOf(view);
  for (auto& g : gestures) {
    Point q = view.convertPoint(p, g->view());
    g->touchDown(q);
    g->touchUp(q);
    if (g->cancelsTouchesInView()) break;
  }
  return ActionResult::done();
}

ActionResult tapAt(View& root, Point p) {
  View* hit = root.hitTest(p);
  if (!hit) return ActionResult::fail("nothing there");
  for (View* v = hit; v; v = v->superview()) {
    if (dynamic_cast<Control*>(v)) return tap(*v);
    if (auto* cell = dynamic_cast<TableViewCell*>(v))
      if (auto* table = dynamic_cast<TableView*>(cell->superview())) {
        for (auto& path : table->indexPathsForVisibleRows())
          if (table->cellForRow(path).get() == cell) return tapRow(*table, path);
      }
    if (!recognisersUp(*v, false).empty()) return tap(*v);
  }
  return ActionResult::fail("nothing there takes a tap");
}

ActionResult type(TextField& field, const std::string& text) {
  if (auto r = reachable(field); !r.ok()) return r;
  if (!field.isEnabled()) return ActionResult::fail("disabled");
  if (!field.userType(text)) return ActionResult::fail("the field refused the text");
  return ActionResult::done();
}

ActionResult type(TextView& view, const std::string& text) {
  if (auto r = reachable(view); !r.ok()) return r;
  if (!view.userType(text)) return ActionResult::fail("not editable");
  return ActionResult::done();
}

ActionResult pressReturn(TextField& field) {
  if (!field.isFirstResponder()) return ActionResult::fail("not being edited");
  field.userReturn();
  return ActionResult::done();
}

ActionResult setSwitch(Switch& control, bool on) {
  if (auto r = reachable(control); !r.ok()) return r;
  if (!control.userSet(on)) return ActionResult::fail("disabled");
  return ActionResult::done();
}

ActionResult slide(Slider& control, float value) {
  if (auto r = reachable(control); !r.ok()) return r;
  if (!control.userSlide(value)) return ActionResult::fail("disabled");
  return ActionResult::done();
}

ActionResult pickDate(DatePicker& picker, double wallSeconds) {
  if (auto r = reachable(picker); !r.ok()) return r;
  if (!picker.userPick(wallSeconds)) return ActionResult::fail("disabled");
  return ActionResult::done();
}

ActionResult selectTab(TabBarController& tabs, int index) {
  if (Application::shared().topAlert()) return ActionResult::fail("an alert is shown");
  if (index < 0 || index >= static_cast<int>(tabs.viewControllers().size()))
    return ActionResult::fail("no tab " + std::to_string(index));
  if (!tabs.userSelectTab(index)) return ActionResult::fail("the tab was not selected");
  return ActionResult::done();
}

ActionResult tapBarButton(NavigationBar& bar, bool left) {
  bar.layoutIfNeeded();
  View* v = left ? bar.leftView() : bar.rightView();
  if (!v) return ActionResult::fail(left ? "no left button" : "no right button");
  return tap(*v);
}

ActionResult scrollToRow(TableView& table, const IndexPath& path) {
  if (!validRow(table, path)) return ActionResult::fail("no such row");
  if (auto r = reachable(table); !r.ok()) return r;
  table.scrollToRow(path);
  return ActionResult::done();
}

ActionResult tapRow(TableView& table, const IndexPath& path) {
  if (!validRow(table, path)) return ActionResult::fail("no such row");
  if (auto r = reachable(table); !r.ok()) return r;
  if (!table.userSelectRow(path)) return ActionResult::fail("the row cannot be selected");
  return ActionResult::done();
}

ActionResult longPress(View& view, Point p, double seconds, RunLoop& loop) {
  if (auto r = reachable(view); !r.ok()) return r;
  auto gestures = recognisersUp(view, true);
  if (gestures.empty()) return ActionResult::fail("nothing there takes a long press");
  auto keep = view.weak_from_this().lock();
  std::vector<std::pair<std::shared_ptr<GestureRecognizer>, Point>> pressed;
  for (auto& g : gestures) {
    Point q = view.convertPoint(p, g->view());
    g->touchDown(q);
    pressed.emplace_back(g, q);
  }
  loop.runFor(std::max(0.0, seconds));
  for (auto& [g, q] : pressed) g->touchUp(q);
  return ActionResult::done();
}

ActionResult longPressRow(TableView& table, const IndexPath& path, double seconds, RunLoop& loop) {
  if (!validRow(table, path)) return ActionResult::fail("no such row");
  if (auto r = reachable(table); !r.ok()) return r;
  table.scrollToRow(path);
  Rect row = table.rectForRow(path);
  return longPress(table, {row.midX(), row.midY()}, seconds, loop);
}

ActionResult scroll(ScrollView& view, Point offset) {
  if (auto r = reachable(view); !r.ok()) return r;
  if (!view.userScroll(offset)) return ActionResult::fail("does not scroll");
  return ActionResult::done();
}

ActionResult tapAlertButton(int index) {
  AlertView* top = Application::shared().topAlert();
  if (!top) return ActionResult::fail("no alert is shown");
  if (!top->userTapButton(index))
    return ActionResult::fail("the alert has no button " + std::to_string(index));
  return ActionResult::done();
}

ActionResult selectAlertRow(int row) {
  auto* top = dynamic_cast<TableAlert*>(Application::shared().topAlert());
  if (!top) return ActionResult::fail("no table alert is shown");
  if (!top->userSelectRow({0, row}))
    return ActionResult::fail("the alert has no row " + std::to_string(row));
  return ActionResult::done();
}

ActionResult typeInAlert(int fieldIndex, const std::string& text) {
  AlertView* top = Application::shared().topAlert();
  if (!top) return ActionResult::fail("no alert is shown");
  auto fields = top->textFields();
  if (fieldIndex < 0 || fieldIndex >= static_cast<int>(fields.size()))
    return ActionResult::fail("the alert has no field " + std::to_string(fieldIndex));
  return type(*fields[static_cast<size_t>(fieldIndex)], text);
}

}  // namespace user

namespace {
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
  if (auto* w = dynamic_cast<Window*>(&root))
    w->prepareForDisplay();
  else
    root.layoutIfNeeded();
  std::vector<ShownView> out;
  // What is outside the window, or clipped away by the root's ancestors, is not shown.
  Rect area = root.visibleAreaOfAncestors();
  if (dynamic_cast<Window*>(&root)) area = root.bounds();
  walk(root, area, 0, out);
  return out;
}

std::vector<ShownView> inReadingOrder(std::vector<ShownView> views) {
  std::stable_sort(views.begin(), views.end(), [](const ShownView& a, const ShownView& b) {
    double ay = std::round(a.frame.y()), by = std::round(b.frame.y());
    if (ay != by) return ay < by;
    return a.frame.x() < b.frame.x();
  });
  return views;
}

}  // namespace platform
