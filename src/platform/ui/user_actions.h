#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/result.h"
#include "platform/foundation/status.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace platform {

// The acts of a person on the screen, as the terminal driver and the tests perform them. Each
// goes through the same paths a finger would: enabled and visible checks, delegates, events.
// Each returns success, or a failure saying why the act could not be done ("disabled", "not
// visible", "no such row").
namespace user {

// A tap on a view: a control gets touch down and touch up inside; any other view, the tap
// recognisers on it and its superviews (nearest first) that are enabled.
Status tap(View& view);
// A tap at a point of `root` (its bounds coordinates): the view hit there gets the tap.
Status tapAt(View& root, Point p);
// Typing into a field: begins editing, replaces the text, EditingChanged (delegate asked). A
// phone's keyboard types only UTF-8 text: any other bytes are refused and the field is left as
// it was.
Status type(TextField& field, const std::string& text);
Status type(TextView& view, const std::string& text);
// The return key of the field being edited.
Status pressReturn(TextField& field);
Status setSwitch(Switch& control, bool on);
Status slide(Slider& control, float value);
Status pickDate(DatePicker& picker, double wallSeconds);
// A tap on tab `index` of the tab bar (the delegate may refuse).
Status selectTab(TabBarController& tabs, int index);
// The back button (the left view of the navigation bar shown).
Status tapBarButton(NavigationBar& bar, bool left);
// Brings a row into view, then taps it.
Status scrollToRow(TableView& table, const IndexPath& path);
Status tapRow(TableView& table, const IndexPath& path);
// Brings a row into view, then deletes it as its delete control and confirm button would
// (TableView::userDeleteRow says when that is refused).
Status deleteRow(TableView& table, const IndexPath& path);
// The first row of section 0 whose cell shows `text` (a label's text or a button's title, whole),
// looked for as a person does: scrolling through the table. The table is left showing the row
// found, or as it was when no row shows the text.
Result<int> rowShowing(TableView& table, const std::string& text);
// Presses a row and holds it `seconds` of run-loop time (virtual or real), then releases: the
// long-press recognisers of the table and its superviews see the press.
Status longPressRow(TableView& table, const IndexPath& path, double seconds,
                    RunLoop& loop = RunLoop::main());
Status longPress(View& view, Point p, double seconds, RunLoop& loop = RunLoop::main());
// Scrolls a scroll view (paging snaps).
Status scroll(ScrollView& view, Point offset);
// The alert on top: button N, a table alert's row N, typing into its field I (from 0).
Status tapAlertButton(int index);
Status selectAlertRow(int row);
Status typeInAlert(int fieldIndex, const std::string& text);

}  // namespace user

// One view of the screen as the dump reads it.
struct ShownView {
  View* view = nullptr;
  ViewFacts facts;
  Rect frame;  // in the window's (root's) coordinates
  int depth = 0;
};

// The visible views of `root` (hidden and transparent subtrees skipped, and views wholly
// clipped away by a clipping ancestor or outside the window), depth first in subview order,
// `root` first: the views the renderer draws. Lays the tree out first. Cells' contents are
// included (they may hold buttons).
std::vector<ShownView> walkShown(View& root);
// The same, sorted into reading order: by top edge (to the point), then left edge.
std::vector<ShownView> inReadingOrder(std::vector<ShownView> views);

}  // namespace platform
