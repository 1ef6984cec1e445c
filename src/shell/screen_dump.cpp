/*
 * Writes a text picture of the window's top screen: the controller chain, each view of interest in
 * reading order, the shown map, and last the overlays (alerts, the busy indicator, toast, banner,
 * badge). Views go through kViewWriters, whose first match writes a view along with what lies
 * inside it; writePlainView handles the rest. Each number printed comes from DumpWriter::target,
 * so it is a view's position in the writer's list of weak references. writeScreenDump returns what
 * finish() gives back, and the overlays are written even when no screen is shown.
 */
#include "shell/screen_dump.h"

#include <algorithm>
#include <map>

#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "shell/map_commands.h"
#include "shell/quoting.h"
#include "widgets/loading_view.h"

namespace tracker::shell {

using namespace platform;

// Empty values are skipped, except the "text" of a view whose facts include "placeholder", so an
// empty text field still shows text "". "yes" and "no" are written as key=value, and anything else
// as key and quoted value.
std::string describeFields(const ViewFacts& f) {
  std::string s;
  bool field = f.has("placeholder");
  for (const auto& [key, value] : f.fields) {
    if (value.empty() && !(field && key == "text")) continue;
    if (value == "yes" || value == "no") {
      s += "  " + key + "=" + value;
    } else {
      s += "  " + key + " " + quote(value);
    }
  }
  return s;
}

// Appends a weak reference and returns the new count, so numbers start at 1 and follow the writing
// order. A view targeted twice gets two numbers.
int DumpWriter::target(View* view) {
  targets_.push_back(view->weak_from_this());
  return static_cast<int>(targets_.size());
}

// Pads to three characters and adds two spaces: 7 gives "  7  " and 123 gives "123  ". From 1000
// on, the column widens.
std::string DumpWriter::number(View* view) {
  std::string s = std::to_string(target(view));
  while (s.size() < 3) s = " " + s;
  return s + "  ";
}

namespace {

// Starts at the superview, so the view itself never counts.
template <class T>
T* ancestorOfKind(View* view) {
  for (View* v = view ? view->superview() : nullptr; v; v = v->superview())
    if (auto* t = dynamic_cast<T*>(v)) return t;
  return nullptr;
}

// Unlike ancestorOfKind, a view counts as inside itself.
bool isInside(const View* view, const View* ancestor) {
  for (const View* v = view; v; v = v->superview())
    if (v == ancestor) return true;
  return false;
}

bool hasContent(const ViewFacts& f) {
  return std::any_of(f.fields.begin(), f.fields.end(),
                     [](const auto& kv) { return !kv.second.empty(); });
}

// Recurses after " > ". A tab controller adds "[tab i of n]" and then its selected child; a
// navigation controller adds each controller of its stack in order.
std::string describeController(ViewController* vc) {
  if (!vc) return "(none)";
  std::string s = vc->className();
  if (!vc->title().empty()) {
    s += ' ';
    s += quote(vc->title());
  }
  if (auto* tabs = dynamic_cast<TabBarController*>(vc)) {
    s += " [tab " + std::to_string(tabs->selectedIndex()) + " of " +
         std::to_string(tabs->viewControllers().size()) + "]";
    if (auto* sel = tabs->selectedViewController()) s += " > " + describeController(sel);
  } else if (auto* nav = dynamic_cast<NavigationController*>(vc)) {
    for (const auto& child : nav->viewControllers()) s += " > " + describeController(child.get());
  }
  return s;
}

// ---- Views of the top screen ----

template <class T>
bool isA(const View& view) {
  return dynamic_cast<const T*>(&view) != nullptr;
}

// The static_cast holds because writerFor picks this writer only for a NavigationBar. A side view
// without field content is named by its kind.
void writeNavigationBar(DumpWriter& w, const ShownView& sv) {
  auto* bar = static_cast<NavigationBar*>(sv.view);
  auto& o = w.out();
  o << "     nav bar";
  std::string title = sv.facts.field("title");
  if (!title.empty()) o << "  title " << quote(title);
  auto side = [&](View* sideView, const char* name) {
    if (!sideView) return;
    auto f = sideView->facts();
    o << "  " << name << ":" << describeFields(f);
    if (!hasContent(f)) o << " " << f.kind;
    if (sideView->isHidden()) o << "  hidden=yes";
  };
  side(bar->leftView(), "nav.left");
  side(bar->rightView(), "nav.right");
  o << "\n";
}

// A null item is written as an empty title. An out-of-range selectedIndex marks no item.
void writeTabBar(DumpWriter& w, const ShownView& sv) {
  auto* tabBar = static_cast<TabBar*>(sv.view);
  auto& o = w.out();
  o << "     tab bar";
  for (size_t i = 0; i < tabBar->items.size(); ++i) {
    o << "  [" << i << "] " << quote(tabBar->items[i] ? tabBar->items[i]->title : "");
    if (static_cast<int>(i) == tabBar->selectedIndex) o << " (selected)";
  }
  o << "\n";
}

// A table with the rows the picture shows (the table's own layout says which), each with its
// cell's texts and the controls inside it.
void writeTable(DumpWriter& w, const ShownView& sv) {
  auto* table = static_cast<TableView*>(sv.view);
  auto& o = w.out();
  // The count covers all sections. "(k in view)" is added only when some, but not all, rows are
  // shown.
  int rows = 0, sections = table->numberOfSections();
  for (int s = 0; s < sections; ++s) rows += table->numberOfRows(s);
  o << w.number(sv.view) << "TableView";
  if (!sv.facts.outlet.empty()) o << " " << sv.facts.outlet;
  o << "  " << rows << (rows == 1 ? " row" : " rows");
  auto inView = table->rowsInView();
  if (!inView.empty() && static_cast<int>(inView.size()) < rows)
    o << " (" << inView.size() << " in view)";
  if (table->isEditing()) o << "  editing=yes";
  o << "\n";
  // A section's header comes before the first of its rows the picture shows.
  auto headers = table->headersInView();
  // One iterator is shared across rows, so each header is written once, in the order headersInView
  // gives. A header is written as soon as a shown row's section reaches or passes its own.
  auto header = headers.begin();
  auto writeHeadersUpTo = [&](int section) {
    for (; header != headers.end() && header->section <= section; ++header) {
      o << "       header " << header->section << ":";
      for (const auto& t : header->texts) o << " " << quote(t);
      o << "\n";
    }
  };
  for (const auto& row : inView) {
    writeHeadersUpTo(row.path.section);
    o << "       row ";
    // Rows read "s.r" only when there is more than one section.
    if (sections > 1) o << row.path.section << ".";
    o << row.path.row << ":";
    for (const auto& t : row.cell->texts())
      if (!t.empty()) o << " " << quote(t);
    if (row.cell->accessoryType() == CellAccessory::Checkmark) o << "  checked=yes";
    if (row.selected) o << "  selected=yes";
    o << "\n";
    // Each shown actionable view inside the cell, the cell excluded, gets its own numbered line
    // under the row. insideTakenView keeps these views out of the main pass.
    for (const auto& inner : w.shown()) {
      if (!inner.facts.actionable || inner.view == row.cell.get() ||
          !isInside(inner.view, row.cell.get()))
        continue;
      o << "         " << w.number(inner.view) << inner.facts.kind;
      if (!inner.facts.outlet.empty()) o << " " << inner.facts.outlet;
      o << describeFields(inner.facts) << "\n";
    }
  }
  // The section count lies above every section index, so this flushes headers that no shown row
  // reached.
  writeHeadersUpTo(sections);
}

// A web view: its address and load state, then the page's title and text, a line a block.
void writeWebView(DumpWriter& w, const ShownView& sv) {
  auto* web = static_cast<WebView*>(sv.view);
  auto& o = w.out();
  o << w.number(sv.view) << "WebView";
  if (!sv.facts.outlet.empty()) o << " " << sv.facts.outlet;
  o << describeFields(sv.facts) << "\n";
  if (!web->pageTitle().empty()) o << "       page title " << quote(web->pageTitle()) << "\n";
  const std::string& text = web->pageText();
  // Splits on line breaks and skips empty pieces: "a", blank line, "b" gives two page lines, and a
  // trailing break adds none.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) o << "       page " << quote(text.substr(at, end - at)) << "\n";
    at = end + 1;
  }
}

// Any other view: numbered when a user acts on it, has an outlet or shows something.
void writePlainView(DumpWriter& w, const ShownView& sv) {
  const ViewFacts& f = sv.facts;
  if (!f.actionable && f.outlet.empty() && !hasContent(f)) return;
  w.out() << w.number(sv.view) << f.kind;
  if (!f.outlet.empty()) w.out() << " " << f.outlet;
  w.out() << describeFields(f) << "\n";
}

// The kinds of view the dump writes its own way, first match wins; every other view is written
// plainly. A writer that takes a view takes what is inside it too.
constexpr ViewWriter kViewWriters[] = {
    {isA<NavigationBar>, writeNavigationBar},
    {isA<TabBar>, writeTabBar},
    {isA<TableView>, writeTable},
    {isA<WebView>, writeWebView},
};

const ViewWriter* writerFor(const View& view) {
  for (const ViewWriter& writer : kViewWriters)
    if (writer.takes(view)) return &writer;
  return nullptr;
}

// Inside a view that a writer takes: written with it.
bool insideTakenView(const View* view) {
  for (const View* v = view->superview(); v; v = v->superview())
    if (writerFor(*v)) return true;
  return false;
}

// ---- Overlays ----

// A button that draws nothing of its own: no title, picture or background.
bool drawsNothing(const ShownView& sv) {
  return dynamic_cast<Button*>(sv.view) && !hasContent(sv.facts) &&
         sv.view->backgroundColor().isClear();
}

// For each shown text field, the control that draws nothing and lies over it, where the user's
// tap on the field lands.
std::map<const View*, const ShownView*> coversOfFields(const std::vector<ShownView>& shown) {
  std::map<const View*, const ShownView*> covers;
  for (const auto& field : shown) {
    if (!dynamic_cast<TextField*>(field.view)) continue;
    // A field is covered when the button's frame contains all of the field's frame. When several
    // do, the last in reading order wins, because the map entry is overwritten.
    for (const auto& other : shown)
      if (drawsNothing(other) && other.frame.intersection(field.frame) == field.frame)
        covers[field.view] = &other;
  }
  return covers;
}

void writeAlerts(DumpWriter& w) {
  auto& o = w.out();
  // The loading view's alert is left to writeBusy.
  AlertView* busy = LoadingView::sharedInstance().waittingAlert();
  for (const auto& alert : Application::shared().shownAlerts()) {
    if (alert.get() == busy) continue;
    o << "alert";
    if (!alert->title().empty()) o << " " << quote(alert->title());
    if (!alert->message().empty()) o << ": " << quote(alert->message());
    o << "\n";
    auto fields = alert->textFields();
    const auto shown = inReadingOrder(walkShown(*alert));
    const auto covers = coversOfFields(shown);
    auto isCover = [&](const View* v) {
      return std::any_of(covers.begin(), covers.end(),
                         [v](const auto& fc) { return fc.second->view == v; });
    };
    for (const auto& sv : shown) {
      View* v = sv.view;
      // Skipped: the alert itself, its buttons (listed by index below), table cells and their
      // contents (tables are written by row), a date picker's inner views, and covers, which are
      // reported on their field.
      if (v == alert.get() || dynamic_cast<AlertButton*>(v) || ancestorOfKind<TableViewCell>(v) ||
          dynamic_cast<TableViewCell*>(v) || ancestorOfKind<DatePicker>(v) || isCover(v))
        continue;
      if (auto* field = dynamic_cast<TextField*>(v)) {
        // The index is the field's position in textFields; a field not among them gets the count
        // of fields.
        auto it = std::find(fields.begin(), fields.end(), field);
        o << "  field " << (it - fields.begin()) << ":" << describeFields(sv.facts);
        if (auto cover = covers.find(v); cover != covers.end()) {
          const ShownView& c = *cover->second;
          // Uses target rather than number, so the cover's number sits inline without padding.
          o << "  covered by " << w.target(c.view) << " " << c.facts.kind;
          if (!c.facts.outlet.empty()) o << " " << c.facts.outlet;
        }
        o << "\n";
      } else if (auto* picker = dynamic_cast<DatePicker*>(v)) {
        o << "  picker: " << picker->shownText() << "\n";
      } else if (auto* table = dynamic_cast<TableView*>(v)) {
        for (const auto& row : table->rowsInView()) {
          o << "  alert-row " << row.path.row << ":";
          for (const auto& t : row.cell->texts())
            if (!t.empty()) o << " " << quote(t);
          o << "\n";
        }
      } else if (sv.facts.actionable) {
        o << "  " << w.number(v) << sv.facts.kind;
        if (!sv.facts.outlet.empty()) o << " " << sv.facts.outlet;
        o << describeFields(sv.facts) << "\n";
      } else if (hasContent(sv.facts) && !ancestorOfKind<TableView>(v)) {
        o << "  " << sv.facts.kind << describeFields(sv.facts) << "\n";
      }
    }
    for (int i = 0; i < alert->numberOfButtons(); ++i)
      o << "  alert " << i << ": " << quote(alert->buttonTitleAtIndex(i)) << "\n";
  }
}

void writeBusy(DumpWriter& w) {
  // Written only while the loading view has its alert up.
  if (LoadingView::sharedInstance().waittingAlert())
    w.out() << "busy: " << quote(LoadingView::sharedInstance().shownMessage()) << "\n";
}

void writeToast(DumpWriter& w) {
  if (auto& toast = Application::shared().toast(); toast && !toast->isHidden())
    w.out() << "toast: " << quote(toast->text()) << "\n";
}

void writeBanner(DumpWriter& w) {
  if (auto& banner = Application::shared().banner(); banner && !banner->isHidden()) {
    w.out() << "banner: " << quote(banner->title());
    if (!banner->detail().empty()) w.out() << " " << quote(banner->detail());
    w.out() << "\n";
  }
}

void writeBadge(DumpWriter& w) {
  // Any nonzero badge is written, negative ones included.
  if (long long badge = Application::shared().applicationIconBadgeNumber(); badge != 0)
    w.out() << "badge: " << badge << "\n";
}

// What the dump writes after the screen, in this order.
constexpr OverlayWriter kOverlayWriters[] = {
    writeAlerts, writeBusy, writeToast, writeBanner, writeBadge,
};

}  // namespace

std::vector<std::weak_ptr<Object>> writeScreenDump(Window* w, std::ostream& out) {
  ViewController* top = w ? w->topScreen() : nullptr;
  // With no window or no top screen, the writer has no shown views, so only the overlays can add
  // numbers.
  if (!w || !top) {
    DumpWriter writer({}, out);
    writer.out() << "screen: (none)\n";
    for (OverlayWriter overlay : kOverlayWriters) overlay(writer);
    return writer.finish();
  }
  w->prepareForDisplay();
  std::string chain;
  for (ViewController* vc : w->screenChain())
    chain += (chain.empty() ? "" : " | presents ") + describeController(vc);

  DumpWriter writer(inReadingOrder(walkShown(*top->view())), out);
  writer.out() << "screen: " << chain << "\n";
  const View* root = top->view().get();
  // Views inside one that a special writer took are skipped, because that writer covered them. The
  // root view appears only when a special writer takes it.
  for (const auto& sv : writer.shown()) {
    if (insideTakenView(sv.view)) continue;
    if (const ViewWriter* special = writerFor(*sv.view)) {
      special->write(writer, sv);
    } else if (sv.view != root) {
      writePlainView(writer, sv);
    }
  }
  // The map shown: its region, annotations, overlays and callout texts.
  if (platform::MapView* map = findShownMap(*top->view()))
    writeMapDump(*map, *top->view(), writer.out());
  for (OverlayWriter overlay : kOverlayWriters) overlay(writer);
  return writer.finish();
}

// The same dump collected into a string, paired with the targets its numbers index.
ScreenDump dumpScreen(Window* w) {
  std::ostringstream out;
  auto targets = writeScreenDump(w, out);
  return {out.str(), std::move(targets)};
}

}  // namespace tracker::shell
