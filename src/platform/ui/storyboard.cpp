/*
 * Reads screen graphs from JSON. Each scene names a controller class and a kind (screen, tabs or
 * navigation), and may carry a view description and named transitions. loadText parses a graph and
 * validates it fully against throwaway instances made from the class registries, so a bad graph
 * fails at load with a message naming the scene. instantiateViewController then makes controllers,
 * with their children for tabs and navigation. buildSceneView builds the view tree and binds
 * outlets, actions, gestures, segues and table cells. The registries map class names to factories
 * that can be added or replaced while running, and a scene id of the form "file/scene" reaches
 * into another graph file.
 */
#include "platform/ui/storyboard.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "platform/foundation/device.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/resources.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"

namespace platform {

// ---- Registries ----

namespace {
// Function-local statics, so each map exists on first use whatever order other files' static
// initialisers run in; the built-in controller classes are entered here.
std::map<std::string, ControllerRegistry::Factory>& controllers() {
  static std::map<std::string, ControllerRegistry::Factory> m = {
      {"ViewController", [] { return std::make_shared<ViewController>(); }},
      {"NavigationController", [] { return std::make_shared<NavigationController>(); }},
      {"TabBarController", [] { return std::make_shared<TabBarController>(); }},
      {"TableViewController", [] { return std::make_shared<TableViewController>(); }},
  };
  return m;
}

// Keys are the `kind` names that view descriptions use. "SystemButton" is a Button of the system
// type, the one kind here whose factory passes an argument.
std::map<std::string, ViewRegistry::Factory>& views() {
  static std::map<std::string, ViewRegistry::Factory> m = {
      {"View", [] { return std::make_shared<View>(); }},
      {"Label", [] { return std::make_shared<Label>(); }},
      {"Button", [] { return std::make_shared<Button>(); }},
      {"SystemButton", [] { return std::make_shared<Button>(ButtonType::System); }},
      {"TextField", [] { return std::make_shared<TextField>(); }},
      {"TextView", [] { return std::make_shared<TextView>(); }},
      {"ImageView", [] { return std::make_shared<ImageView>(); }},
      {"Switch", [] { return std::make_shared<Switch>(); }},
      {"Slider", [] { return std::make_shared<Slider>(); }},
      {"DatePicker", [] { return std::make_shared<DatePicker>(); }},
      {"ActivityIndicator", [] { return std::make_shared<ActivityIndicator>(); }},
      {"ScrollView", [] { return std::make_shared<ScrollView>(); }},
      {"TableView", [] { return std::make_shared<TableView>(); }},
      {"TableViewCell", [] { return std::make_shared<TableViewCell>(); }},
      {"WebView", [] { return std::make_shared<WebView>(); }},
  };
  return m;
}
}  // namespace

ControllerRegistry::Factory ControllerRegistry::add(const std::string& className, Factory factory) {
  // operator[] inserts the name with an empty factory when it is new. exchange then returns the
  // previous factory, or that empty one, so a caller can put back what was there.
  return std::exchange(controllers()[className], std::move(factory));
}
void ControllerRegistry::remove(const std::string& className) {
  controllers().erase(className);
}
bool ControllerRegistry::has(const std::string& className) {
  return controllers().count(className) != 0;
}
std::shared_ptr<ViewController> ControllerRegistry::make(const std::string& className) {
  auto it = controllers().find(className);
  // Nothing for an unknown name; each call runs the factory again and so gives a fresh instance.
  return it == controllers().end() ? nullptr : it->second();
}

ViewRegistry::Factory ViewRegistry::add(const std::string& className, Factory factory) {
  return std::exchange(views()[className], std::move(factory));
}
void ViewRegistry::remove(const std::string& className) {
  views().erase(className);
}
std::shared_ptr<View> ViewRegistry::make(const std::string& className) {
  auto it = views().find(className);
  return it == views().end() ? nullptr : it->second();
}

// ---- Reading the graph ----

namespace {

// A string member comes back as it is, any other present value as Json::text gives it, and the
// fallback only when the key is missing.
std::string str(const Json& j, const char* key, const std::string& fallback = "") {
  auto v = j[key];
  if (!v.exists()) return fallback;
  if (auto s = v.string()) return *s;
  return v.text();
}

std::optional<Rect> rectOf(const Json& j) {
  // Exactly four elements, read as x, y, width and height; any other shape gives no frame, and the
  // caller then leaves the frame alone.
  if (!j.isArray() || j.size() != 4) return std::nullopt;
  return Rect{j[0].number(), j[1].number(), j[2].number(), j[3].number()};
}

std::optional<Color> colorOf(const Json& j) {
  if (!j.exists()) return std::nullopt;
  // Five colour names are known; any other string goes to fromHex, which gives black when it
  // cannot read it. An array of three numbers gets alpha 1.
  if (auto s = j.string()) {
    if (*s == "clear") return Color::clear();
    if (*s == "white") return Color::white();
    if (*s == "black") return Color::black();
    if (*s == "gray") return Color::gray();
    if (*s == "lightGray") return Color::lightGray();
    return Color::fromHex(*s);
  }
  if (j.isArray() && (j.size() == 3 || j.size() == 4))
    return Color::rgba(j[0].number(), j[1].number(), j[2].number(),
                       j.size() == 4 ? j[3].number() : 1.0);
  return std::nullopt;
}

std::optional<Font> fontOf(const Json& j) {
  if (!j.exists()) return std::nullopt;
  // A bare number is a system font of that size. An object starts from the system family at size
  // 17, not bold, and overrides what it names.
  if (j.isNumber()) return Font::system(j.number());
  Font f = Font::system(j["size"].exists() ? j["size"].number() : 17);
  f.bold = j["bold"].boolean();
  if (auto fam = j["family"].string()) f.family = *fam;
  return f;
}

// This and the lookups below silently map an unknown or missing name to the default; only
// transition kinds are checked and can fail a load.
TextAlignment alignmentOf(const std::string& s) {
  if (s == "center") return TextAlignment::Center;
  if (s == "right") return TextAlignment::Right;
  return TextAlignment::Left;
}

LineBreakMode lineBreakOf(const std::string& s) {
  if (s == "charWrap") return LineBreakMode::CharWrap;
  if (s == "clip") return LineBreakMode::Clip;
  if (s == "truncateHead") return LineBreakMode::TruncateHead;
  if (s == "truncateTail") return LineBreakMode::TruncateTail;
  if (s == "truncateMiddle") return LineBreakMode::TruncateMiddle;
  return LineBreakMode::WordWrap;
}

KeyboardType keyboardOf(const std::string& s) {
  if (s == "numberPad") return KeyboardType::NumberPad;
  if (s == "phonePad") return KeyboardType::PhonePad;
  if (s == "decimalPad") return KeyboardType::DecimalPad;
  if (s == "email") return KeyboardType::Email;
  if (s == "url") return KeyboardType::Url;
  if (s == "ascii") return KeyboardType::Ascii;
  return KeyboardType::Default;
}

BorderStyle borderOf(const std::string& s) {
  if (s == "roundedRect") return BorderStyle::RoundedRect;
  if (s == "line") return BorderStyle::Line;
  if (s == "bezel") return BorderStyle::Bezel;
  return BorderStyle::None;
}

CellStyle cellStyleOf(const std::string& s) {
  if (s == "subtitle") return CellStyle::Subtitle;
  if (s == "value1") return CellStyle::Value1;
  if (s == "value2") return CellStyle::Value2;
  return CellStyle::Default;
}

// Names are ORed into one mask, so order and duplicates do not matter. Unknown names and
// non-string entries add nothing.
unsigned autoresizingOf(const Json& j) {
  unsigned m = 0;
  for (auto& e : j.elements()) {
    std::string s = e.string().value_or("");
    if (s == "flexibleLeftMargin") m |= AutoresizeFlexibleLeftMargin;
    if (s == "flexibleWidth") m |= AutoresizeFlexibleWidth;
    if (s == "flexibleRightMargin") m |= AutoresizeFlexibleRightMargin;
    if (s == "flexibleTopMargin") m |= AutoresizeFlexibleTopMargin;
    if (s == "flexibleHeight") m |= AutoresizeFlexibleHeight;
    if (s == "flexibleBottomMargin") m |= AutoresizeFlexibleBottomMargin;
  }
  return m;
}

// The transition kind a graph names; nothing for a name the platform does not have.
std::optional<SegueKind> segueKindOf(const std::string& s) {
  // The caller supplies "push" when a transition names no kind, so only a wrong name reaches
  // nullopt.
  if (s == "push") return SegueKind::Push;
  if (s == "modal") return SegueKind::Modal;
  return std::nullopt;
}

std::string inQuotes(const std::string& s) {
  return "\"" + s + "\"";
}

// Makes the view a description names; the table's cells and plain-class cells get their style.
std::shared_ptr<View> makeView(const Json& description) {
  // TableView, TableViewCell and a system Button need constructor arguments taken from the
  // description, so they are made here. Every other kind, including a registered custom class,
  // comes from ViewRegistry, which gives nothing for an unknown kind.
  std::string kind = str(description, "kind", "View");
  if (kind == "TableView")
    return std::make_shared<TableView>(str(description, "style") == "grouped" ? TableStyle::Grouped
                                                                              : TableStyle::Plain);
  if (kind == "TableViewCell")
    return std::make_shared<TableViewCell>(cellStyleOf(str(description, "style")));
  if (kind == "Button" && str(description, "buttonType") == "system")
    return std::make_shared<Button>(ButtonType::System);
  return ViewRegistry::make(kind);
}

// "file/scene": a scene of the graph "file".
bool isOtherGraphScene(const std::string& id) {
  // Exactly one slash with text on both sides: "main/login" qualifies, while "/login", "main/" and
  // "a/b/c" do not.
  auto slash = id.find('/');
  return slash != std::string::npos && slash > 0 && slash + 1 < id.size() &&
         id.find('/', slash + 1) == std::string::npos;
}

}  // namespace

Result<std::shared_ptr<Storyboard>> Storyboard::load(const std::string& name) {
  // Refuses names with a slash or "..", which keeps the path inside the graph folder; "login"
  // reads storyboard/login.json.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    return Status::failure("screen graph " + inQuotes(name) + ": not a graph name");
  return loadFile((storyboardDir() / (name + ".json")).string());
}

Result<std::shared_ptr<Storyboard>> Storyboard::loadWithReachable(const std::string& name) {
  // Loads the named graph and, depth first through a stack, every graph its transitions lead to,
  // each file once. It fails on the first file that cannot load or on a destination scene its file
  // lacks. Only the first graph is returned; the others are loaded just for the check.
  auto first = load(name);
  if (!first.ok()) return first;
  // Seeded with the first graph, so a transition leading back into it does not load it again.
  std::map<std::string, std::shared_ptr<Storyboard>> loaded{{name, first.value()}};
  std::vector<std::shared_ptr<Storyboard>> unvisited{first.value()};
  while (!unvisited.empty()) {
    auto graph = std::move(unvisited.back());
    unvisited.pop_back();
    for (const auto& id : graph->order_) {
      for (const auto& t : graph->scenes_.at(id).transitions) {
        if (!isOtherGraphScene(t.destination)) continue;
        const auto slash = t.destination.find('/');
        const std::string file = t.destination.substr(0, slash);
        auto found = loaded.find(file);
        if (found == loaded.end()) {
          auto other = load(file);
          if (!other.ok()) return other.status();
          found = loaded.emplace(file, other.value()).first;
          unvisited.push_back(other.value());
        }
        // Checked for every cross-graph transition, including ones into a graph already loaded.
        if (!found->second->hasScene(t.destination.substr(slash + 1)))
          return Status::failure("screen graph " + inQuotes(graph->name_) + ": scene " +
                                 inQuotes(id) + ": transition " + inQuotes(t.identifier) +
                                 " leads to no graph scene " + inQuotes(t.destination));
      }
    }
  }
  return first;
}

Result<std::shared_ptr<Storyboard>> Storyboard::loadFile(const std::string& path) {
  auto text = readWholeFile(path);
  // A read failure keeps readWholeFile's status, with "screen graph" added as context.
  if (!text) return text.status().withContext("screen graph");
  // The graph's name is the file name without its folder or extension: "a/b/login.json" gives
  // "login".
  std::string name = std::filesystem::path(path).stem().string();
  return loadText(*text, name);
}

Result<std::shared_ptr<Storyboard>> Storyboard::loadText(const std::string& jsonText,
                                                         const std::string& name) {
  std::shared_ptr<Storyboard> sb(new Storyboard());
  sb->name_ = name;
  Json root = Json::parse(jsonText);
  std::string where = "screen graph " + inQuotes(name) + ": ";
  if (!root.isObject()) return Status::failure(where + "not a JSON object");
  sb->initial_ = str(root, "initial");
  // order_ keeps the scenes in file order for validation and sceneIds, while scenes_ gives lookup
  // by id; a missing "scenes" member leaves both empty, which fails below.
  for (auto& s : root["scenes"].elements()) {
    Scene scene;
    scene.id = str(s, "id");
    scene.className = str(s, "class");
    // The whole scene description is kept in json, which validation and instantiation read again
    // later.
    scene.kind = str(s, "kind", "screen");
    scene.json = s;
    if (scene.id.empty()) return Status::failure(where + "a scene without an id");
    if (sb->scenes_.count(scene.id))
      return Status::failure(where + "scene " + inQuotes(scene.id) + " twice");
    for (auto& t : s["transitions"].elements()) {
      Transition tr;
      tr.identifier = str(t, "id");
      // The destination is read before the kind check only so that it is already set; an unknown
      // kind fails the whole load and names the transition.
      auto kind = segueKindOf(str(t, "kind", "push"));
      tr.destination = str(t, "destination");
      if (!kind)
        return Status::failure(where + "scene " + inQuotes(scene.id) + ": transition " +
                               inQuotes(tr.identifier) + " of unknown kind " +
                               inQuotes(str(t, "kind")));
      tr.kind = *kind;
      scene.transitions.push_back(tr);
    }
    sb->order_.push_back(scene.id);
    sb->scenes_[scene.id] = std::move(scene);
  }
  // Ids are never empty (checked above), so a graph without "initial" gets "" and fails the
  // existence test. validate runs only after both of these checks pass.
  if (sb->scenes_.empty()) return Status::failure(where + "no scenes");
  if (!sb->scenes_.count(sb->initial_))
    return Status::failure(where + "initial scene " + inQuotes(sb->initial_) + " does not exist");
  // validate's message comes without the graph's name; the prefix is added here.
  if (Status valid = sb->validate(); !valid.ok()) return Status::failure(where + valid.message());
  return sb;
}

const Storyboard::Scene* Storyboard::scene(const std::string& id) const {
  auto it = scenes_.find(id);
  // Points into scenes_, and stays valid as long as this graph lives; an unknown id gives nullptr.
  return it == scenes_.end() ? nullptr : &it->second;
}

bool Storyboard::hasScene(const std::string& id) const {
  return scenes_.count(id) != 0;
}

std::vector<std::string> Storyboard::sceneIds() const {
  // A copy of the ids, in the order the file lists them.
  return order_;
}

const Storyboard::Transition* Storyboard::transition(const std::string& sceneId,
                                                     const std::string& identifier) const {
  const Scene* s = scene(sceneId);
  if (!s) return nullptr;
  // The first transition with that identifier wins; a scene may list two with the same identifier.
  for (auto& t : s->transitions)
    if (t.identifier == identifier) return &t;
  return nullptr;
}

namespace {
// A screen uses the outlets its class declares without checking them: each must have a view.
Status everyOutletNamed(const Bindings& table, const std::set<std::string>& named,
                        const std::string& ownerName) {
  // Fails on the first outlet, in outletNames order, that no view description in the tree named.
  for (const auto& outlet : table.outletNames())
    if (!named.count(outlet))
      return Status::failure("no view for outlet " + inQuotes(outlet) + " of " + ownerName);
  return Status::success();
}
}  // namespace

// Every name of the graph is checked against a throwaway instance of its class.
Status Storyboard::validate() {
  // Scenes are checked in file order; the first problem ends validation, and its message names the
  // scene.
  for (auto& id : order_) {
    // scenes_[id] adds nothing here, since every id in order_ was stored in scenes_ when the graph
    // was read.
    const Scene& sc = scenes_[id];
    std::string at = "scene " + inQuotes(id) + ": ";
    if (sc.className.empty()) return Status::failure(at + "no controller class");
    // A throwaway controller: its bindings list the outlets, actions and properties that the names
    // below are checked against, and its type is checked for tabs and navigation.
    auto vc = ControllerRegistry::make(sc.className);
    if (!vc) return Status::failure(at + "unknown controller class " + inQuotes(sc.className));
    if (sc.kind == "tabs") {
      if (!dynamic_cast<TabBarController*>(vc.get()))
        return Status::failure(at + inQuotes(sc.className) + " is not a tab bar controller");
      // Tab entries must be strings naming scenes; a non-string entry reads as "" and fails.
      for (auto& t : sc.json["tabs"].elements())
        if (!scenes_.count(t.string().value_or("")))
          return Status::failure(at + "tab " + inQuotes(t.text()) + " is no scene");
    } else if (sc.kind == "navigation") {
      if (!dynamic_cast<NavigationController*>(vc.get()))
        return Status::failure(at + inQuotes(sc.className) + " is not a navigation controller");
      // A missing "root" reads as "", which names no scene, so every navigation scene needs a
      // root.
      if (!scenes_.count(str(sc.json, "root")))
        return Status::failure(at + "navigation root " + inQuotes(str(sc.json, "root")) +
                               " is no scene");
    } else if (sc.kind != "screen") {
      return Status::failure(at + "unknown scene kind " + inQuotes(sc.kind));
    }
    for (auto& t : sc.transitions) {
      if (t.identifier.empty()) return Status::failure(at + "a transition without an id");
      // "file/scene" names a scene of another graph, which is checked with that graph.
      if (auto slash = t.destination.find('/'); slash != std::string::npos) {
        const std::string file = t.destination.substr(0, slash);
        if (!isOtherGraphScene(t.destination) ||
            !std::filesystem::exists(storyboardDir() / (file + ".json")))
          return Status::failure(at + "transition " + inQuotes(t.identifier) +
                                 " leads to no graph scene " + inQuotes(t.destination));
        continue;
      }
      if (!scenes_.count(t.destination))
        return Status::failure(at + "transition " + inQuotes(t.identifier) + " leads to no scene " +
                               inQuotes(t.destination));
    }
    // One set of bindings and one `named` set for the whole scene, so outlets named anywhere in
    // the tree, static table rows included, count toward everyOutletNamed.
    Bindings table = vc->bindings();
    std::set<std::string> named;
    if (sc.json["view"].exists()) {
      Status views = validateViews(sc, sc.json["view"], table, sc.className, named);
      if (!views.ok()) return Status::failure(at + views.message());
    }
    // Runs even when the scene has no view description, so a class that declares outlets fails
    // unless the scene describes views for them.
    if (Status all = everyOutletNamed(table, named, sc.className); !all.ok())
      return Status::failure(at + all.message());
    // Each property key must be one the controller's bindings know; the values are not checked
    // until setValue applies them.
    for (auto& [key, value] : sc.json["properties"].members())
      if (!table.hasProperty(key))
        return Status::failure(at + "no property " + inQuotes(key) + " in " + sc.className);
  }
  // A container may not hold itself, however deep: making it would never end.
  std::map<std::string, int> state;  // 1 being visited, 2 done
  // Depth-first colouring to find a scene that contains itself: 1 while a scene's children are
  // being visited, 2 once it is done, and meeting a 1 again means a cycle. For example, scene A's
  // tabs list B, and navigation B's root is A. A "tabs" list is followed whatever the scene's
  // kind; a root only for navigation.
  std::function<Status(const std::string&)> visit = [&](const std::string& id) -> Status {
    // state[id] starts at 0 for a scene not met yet.
    if (state[id] == 2) return Status::success();
    if (state[id] == 1) return Status::failure("scene " + inQuotes(id) + ": it contains itself");
    state[id] = 1;
    const Scene& sc = scenes_[id];
    std::vector<std::string> children;
    for (auto& t : sc.json["tabs"].elements()) children.push_back(t.text());
    if (sc.kind == "navigation") children.push_back(str(sc.json, "root"));
    for (auto& c : children)
      if (Status s = visit(c); !s.ok()) return s;
    state[id] = 2;
    return Status::success();
  };
  // Each scene is a starting point, so a cycle that the initial scene cannot reach is found too;
  // scenes already done return at once.
  for (auto& id : order_)
    if (Status s = visit(id); !s.ok()) return s;
  return Status::success();
}

// Builds a throwaway tree the way buildView does, so each outlet is tried with the real view type.
// `owner` receives the outlets: the controller's bindings, or a prototype cell's. `named` collects
// the outlet names seen.
Status Storyboard::validateViews(const Scene& sc, const Json& description, Bindings& owner,
                                 const std::string& ownerName, std::set<std::string>& named) {
  std::string kind = str(description, "kind", "View");
  auto view = makeView(description);
  if (!view) return Status::failure("unknown view kind " + inQuotes(kind));
  std::string outlet = str(description, "outlet");
  if (!outlet.empty()) {
    if (!owner.hasOutlet(outlet))
      return Status::failure("no outlet " + inQuotes(outlet) + " in " + ownerName);
    // Named before the type test, so a wrongly typed outlet fails here with its own message, not
    // later as an unnamed one.
    named.insert(outlet);
    if (!owner.setOutlet(outlet, view))
      return Status::failure("outlet " + inQuotes(outlet) + " of " + ownerName +
                             " does not take a " + kind);
  }
  // Actions need a control, a known event name, and an action name that the scene's controller
  // has.
  for (auto& [event, action] : description["actions"].members()) {
    if (!dynamic_cast<Control*>(view.get()))
      return Status::failure("actions on " + inQuotes(kind) + ", which is not a control");
    if (!controlEventNamed(event)) return Status::failure("unknown event " + inQuotes(event));
    std::string name = action.string().value_or("");
    // Actions always go to the scene's controller.
    auto vc = ControllerRegistry::make(sc.className);
    // A fresh controller rather than `owner`, because inside a prototype `owner` is the cell's
    // bindings; buildView likewise sends such actions to the controller.
    if (!vc->bindings().hasAction(name))
      return Status::failure("no action " + inQuotes(name) + " in " + sc.className);
  }
  // Any view may carry gestures. The action is checked before the gesture kind, and a missing kind
  // counts as tap.
  for (auto& g : description["gestures"].elements()) {
    std::string name = str(g, "action");
    auto vc = ControllerRegistry::make(sc.className);
    if (!vc->bindings().hasAction(name))
      return Status::failure("no action " + inQuotes(name) + " in " + sc.className);
    std::string gk = str(g, "kind", "tap");
    if (gk != "tap" && gk != "longPress") return Status::failure("unknown gesture " + inQuotes(gk));
  }
  // A control's segue must be a transition of this scene; a transition into another graph counts
  // too, since it is listed here.
  std::string segue = str(description, "segue");
  if (!segue.empty() && !transition(sc.id, segue))
    return Status::failure("no transition " + inQuotes(segue) + " for a control");
  for (auto& sub : description["subviews"].elements()) {
    if (Status s = validateViews(sc, sub, owner, ownerName, named); !s.ok()) return s;
  }
  if (kind == "TableView") {
    for (auto& p : description["prototypes"].elements()) {
      std::string cls = str(p, "class", "TableViewCell");
      // The class is wrapped in a one-key description so that makeView treats it as a view kind; a
      // plain TableViewCell made this way has the default style.
      auto made = makeView(Json::parse("{\"kind\":\"" + cls + "\"}"));
      auto cell = std::dynamic_pointer_cast<TableViewCell>(made);
      // `made` is tested first: an unknown class gives null for both pointers, and the two cases
      // need different messages.
      if (!made) return Status::failure("unknown cell class " + inQuotes(cls));
      if (!cell) return Status::failure(inQuotes(cls) + " is not a table cell");
      if (str(p, "reuseIdentifier").empty())
        return Status::failure("a cell prototype without a reuse identifier");
      // A prototype's subviews bind to the cell's own outlets, collected separately, and every
      // outlet the cell declares must be named inside that prototype.
      Bindings cellTable = cell->bindings();
      std::set<std::string> cellNamed;
      for (auto& sub : p["subviews"].elements()) {
        if (Status s = validateViews(sc, sub, cellTable, cls, cellNamed); !s.ok()) return s;
      }
      if (Status all = everyOutletNamed(cellTable, cellNamed, cls); !all.ok()) return all;
      std::string cellSegue = str(p, "segue");
      if (!cellSegue.empty() && !transition(sc.id, cellSegue))
        return Status::failure("no transition " + inQuotes(cellSegue) + " for cell " +
                               inQuotes(cls));
    }
    // Each static row is tried as a plain TableViewCell, whatever class it names. Its outlet and
    // its subviews go to the scene's owner, because buildCell binds static rows to the controller.
    for (auto& section : description["sections"].elements())
      for (auto& row : section["rows"].elements()) {
        Status cell =
            validateViews(sc, Json::parse("{\"kind\":\"TableViewCell\"}"), owner, ownerName, named);
        if (!cell.ok()) return cell;
        std::string cellOutlet = str(row, "outlet");
        if (!cellOutlet.empty() && !owner.hasOutlet(cellOutlet))
          return Status::failure("no outlet " + inQuotes(cellOutlet) + " in " + ownerName);
        if (!cellOutlet.empty()) named.insert(cellOutlet);
        for (auto& sub : row["subviews"].elements()) {
          if (Status s = validateViews(sc, sub, owner, ownerName, named); !s.ok()) return s;
        }
        std::string rowSegue = str(row, "segue");
        if (!rowSegue.empty() && !transition(sc.id, rowSegue))
          return Status::failure("no transition " + inQuotes(rowSegue) + " for a row");
      }
  }
  return Status::success();
}

// ---- Making controllers and views ----

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() {
  // initial_ names an existing scene in any graph that loaded, because loadText refuses one that
  // does not.
  return instantiateViewController(initial_);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewController(const std::string& sceneId) {
  // A "file/scene" id loads that graph anew on each call and hands over to it. A failure, here or
  // below, is logged and gives nullptr, so the caller sees only the null.
  if (isOtherGraphScene(sceneId)) {
    auto slash = sceneId.find('/');
    auto other = load(sceneId.substr(0, slash));
    if (!other.ok()) {
      log(other.message());
      return nullptr;
    }
    return other.value()->instantiateViewController(sceneId.substr(slash + 1));
  }
  const Scene* sc = scene(sceneId);
  if (!sc) {
    log("screen graph " + inQuotes(name_) + ": no scene " + inQuotes(sceneId));
    return nullptr;
  }
  auto vc = ControllerRegistry::make(sc->className);
  if (!vc) {
    log("screen graph " + inQuotes(name_) + ": unknown controller class " +
        inQuotes(sc->className));
    return nullptr;
  }
  // shared_from_this needs this graph to be owned by a shared_ptr, which load and loadText both
  // arrange.
  vc->setStoryboardScene(shared_from_this(), sceneId);
  const Json& j = sc->json;
  if (j["title"].exists()) vc->setTitle(str(j, "title"));
  if (auto item = j["tabItem"]; item.exists()) {
    vc->tabBarItem().title = str(item, "title");
    vc->tabBarItem().image = Image::named(str(item, "image"));
    vc->tabBarItem().selectedImage = Image::named(str(item, "selectedImage"));
    vc->tabBarItem().tag = static_cast<int>(item["tag"].integer());
  }
  if (auto item = j["navigationItem"]; item.exists()) {
    if (item["title"].exists()) vc->navigationItem().setTitle(str(item, "title"));
  }
  // Properties are applied after the title and bar items and before any child controllers are
  // made, each through setValue with a copy of its JSON.
  for (auto& [key, value] : j["properties"].members()) vc->setValue(key, Json(value));
  if (sc->kind == "tabs") {
    std::vector<std::shared_ptr<ViewController>> tabs;
    // A tab that cannot be made is left out, so later tabs move up and selectedIndex counts in the
    // shortened list.
    for (auto& t : j["tabs"].elements())
      if (auto child = instantiateViewController(t.string().value_or(""))) tabs.push_back(child);
    // This cast does not fail for a loaded graph, because validate refused a tabs scene whose
    // class is not a TabBarController; the same holds for navigation below.
    auto* tbc = dynamic_cast<TabBarController*>(vc.get());
    tbc->setViewControllers(std::move(tabs));
    if (j["selectedIndex"].exists())
      tbc->setSelectedIndex(static_cast<int>(j["selectedIndex"].integer()));
  } else if (sc->kind == "navigation") {
    // If the root cannot be made, the navigation controller is returned with no view controllers
    // set.
    auto root = instantiateViewController(str(j, "root"));
    auto* nav = dynamic_cast<NavigationController*>(vc.get());
    if (root) nav->setViewControllers({root});
    if (j["barHidden"].boolean()) nav->setNavigationBarHidden(true);
  }
  return vc;
}

std::shared_ptr<View> Storyboard::buildSceneView(const std::string& sceneId,
                                                 ViewController& owner) {
  const Scene* sc = scene(sceneId);
  const auto& d = DeviceFacts::current();
  Rect screen{0, 0, d.screenWidth, d.screenHeight};
  // A missing scene, or one without a view description, gets a blank white view of the screen's
  // size, and a table when the owner is a table view controller.
  if (!sc || !sc->json["view"].exists()) {
    std::shared_ptr<View> v;
    if (dynamic_cast<TableViewController*>(&owner))
      v = std::make_shared<TableView>(screen);
    else
      v = std::make_shared<View>(screen);
    v->setBackgroundColor(Color::white());
    return v;
  }
  // Outlets of the whole tree go into the owner's bindings; the owner itself is passed on for
  // actions and segues.
  Bindings table = owner.bindings();
  auto v = buildView(*sc, sc->json["view"], table, &owner);
  if (!rectOf(sc->json["view"]["frame"])) {
    // A scene's view is designed at the screen's size: its subviews' frames and margins are
    // measured from it, so placing it must not stretch them as a resize would.
    bool resizes = v->autoresizesSubviews();
    v->setAutoresizesSubviews(false);
    v->setFrame(screen);
    // The setting is restored, so later size changes of the view do move its subviews.
    v->setAutoresizesSubviews(resizes);
  }
  // A table keeps its own background; any other scene view without a "background" gets white.
  if (!sc->json["view"]["background"].exists() && !dynamic_cast<TableView*>(v.get()))
    v->setBackgroundColor(Color::white());
  return v;
}

// Sets only what the description names, so a key left out keeps the class's own value. Each kind
// check below runs in turn, so a view matching several casts gets every matching part, and keys
// such as "text", "font" and "alignment" apply to each kind that reads them.
void Storyboard::applyCommon(const Json& description, View& v) {
  if (auto r = rectOf(description["frame"])) v.setFrame(*r);
  if (description["tag"].exists()) v.setTag(static_cast<int>(description["tag"].integer()));
  if (description["hidden"].exists()) v.setHidden(description["hidden"].boolean());
  if (description["alpha"].exists()) v.setAlpha(description["alpha"].number());
  if (auto c = colorOf(description["background"])) v.setBackgroundColor(*c);
  if (auto c = colorOf(description["tint"])) v.setTintColor(*c);
  if (description["clips"].exists()) v.setClipsToBounds(description["clips"].boolean());
  if (description["cornerRadius"].exists()) v.setCornerRadius(description["cornerRadius"].number());
  if (description["borderWidth"].exists()) v.setBorderWidth(description["borderWidth"].number());
  if (auto c = colorOf(description["borderColor"])) v.setBorderColor(*c);
  if (description["userInteraction"].exists())
    v.setUserInteractionEnabled(description["userInteraction"].boolean());
  if (description["autoresizing"].exists())
    v.setAutoresizingMask(autoresizingOf(description["autoresizing"]));
  // An unknown or missing contentMode leaves the view's mode as it was.
  std::string mode = str(description, "contentMode");
  if (mode == "aspectFit") v.setContentMode(ContentMode::AspectFit);
  if (mode == "aspectFill") v.setContentMode(ContentMode::AspectFill);
  if (mode == "center") v.setContentMode(ContentMode::Center);

  if (auto* l = dynamic_cast<Label*>(&v)) {
    if (description["text"].exists()) l->setText(str(description, "text"));
    if (auto f = fontOf(description["font"])) l->setFont(*f);
    if (auto c = colorOf(description["textColor"])) l->setTextColor(*c);
    if (description["alignment"].exists())
      l->setTextAlignment(alignmentOf(str(description, "alignment")));
    if (description["lines"].exists())
      l->setNumberOfLines(static_cast<int>(description["lines"].integer()));
  }
  if (auto* c = dynamic_cast<Control*>(&v)) {
    if (description["enabled"].exists()) c->setEnabled(description["enabled"].boolean());
    if (description["dimsWhenDisabled"].exists())
      c->setDimsWhenDisabled(description["dimsWhenDisabled"].boolean());
    if (description["selected"].exists()) c->setSelected(description["selected"].boolean());
  }
  if (auto* b = dynamic_cast<Button*>(&v)) {
    if (description["title"].exists()) b->setTitle(str(description, "title"));
    if (auto c = colorOf(description["titleColor"])) b->setTitleColor(*c);
    // "image" also sets an ImageView's picture below; for a button it is the picture of the
    // default state.
    if (description["image"].exists()) b->setImage(Image::named(str(description, "image")));
    if (description["backgroundImage"].exists())
      b->setBackgroundImage(Image::named(str(description, "backgroundImage")));
    // "selectedImage" is the button's picture for the Selected state.
    if (description["selectedImage"].exists())
      b->setImage(Image::named(str(description, "selectedImage")), ControlState::Selected);
    if (auto f = fontOf(description["font"])) b->setTitleFont(*f);
    if (description["alignment"].exists())
      b->setContentHorizontalAlignment(alignmentOf(str(description, "alignment")));
  }
  if (auto* t = dynamic_cast<TextField*>(&v)) {
    if (description["text"].exists()) t->setText(str(description, "text"));
    if (description["placeholder"].exists()) t->setPlaceholder(str(description, "placeholder"));
    if (description["secure"].exists()) t->setSecureTextEntry(description["secure"].boolean());
    if (description["keyboard"].exists())
      t->setKeyboardType(keyboardOf(str(description, "keyboard")));
    if (description["border"].exists()) t->setBorderStyle(borderOf(str(description, "border")));
    if (auto f = fontOf(description["font"])) t->setFont(*f);
    if (auto c = colorOf(description["textColor"])) t->setTextColor(*c);
    if (description["alignment"].exists())
      t->setTextAlignment(alignmentOf(str(description, "alignment")));
  }
  if (auto* t = dynamic_cast<TextView*>(&v)) {
    if (description["text"].exists()) t->setText(str(description, "text"));
    if (description["editable"].exists()) t->setEditable(description["editable"].boolean());
    if (auto f = fontOf(description["font"])) t->setFont(*f);
    if (description["lineBreak"].exists())
      t->setLineBreakMode(lineBreakOf(str(description, "lineBreak")));
  }
  if (auto* i = dynamic_cast<ImageView*>(&v)) {
    if (description["image"].exists()) i->setImage(Image::named(str(description, "image")));
  }
  if (auto* s = dynamic_cast<Switch*>(&v)) {
    if (description["on"].exists()) s->setOn(description["on"].boolean());
  }
  if (auto* s = dynamic_cast<Slider*>(&v)) {
    if (description["min"].exists())
      s->setMinimumValue(static_cast<float>(description["min"].number()));
    if (description["max"].exists())
      s->setMaximumValue(static_cast<float>(description["max"].number()));
    if (description["value"].exists())
      s->setValue(static_cast<float>(description["value"].number()));
  }
  if (auto* p = dynamic_cast<DatePicker*>(&v)) {
    std::string m = str(description, "mode");
    if (m == "date") p->setMode(DatePickerMode::Date);
    if (m == "time") p->setMode(DatePickerMode::Time);
    if (m == "dateAndTime") p->setMode(DatePickerMode::DateAndTime);
  }
  if (auto* a = dynamic_cast<ActivityIndicator*>(&v)) {
    // Only a true value starts the indicator; false or a missing key leaves it as it was made.
    if (description["animating"].boolean()) a->startAnimating();
  }
  if (auto* s = dynamic_cast<ScrollView*>(&v)) {
    // Applied only for an array of exactly two numbers, width then height.
    if (auto r = description["contentSize"]; r.isArray() && r.size() == 2)
      s->setContentSize({r[0].number(), r[1].number()});
    if (description["paging"].exists()) s->setPagingEnabled(description["paging"].boolean());
    if (description["scrollEnabled"].exists())
      s->setScrollEnabled(description["scrollEnabled"].boolean());
  }
}

// Builds one description and its subtree in this order: make the view, apply its keys, bind its
// outlet, attach actions, the segue and gestures, build its subviews depth first, then fill it if
// it is a table.
std::shared_ptr<View> Storyboard::buildView(const Scene& sc, const Json& description,
                                            Bindings& owner, ViewController* controller) {
  auto v = makeView(description);
  if (!v) v = std::make_shared<View>();  // checked at load; kept harmless here
  applyCommon(description, *v);
  // The closures hold the controller weakly, so a view's handlers do not keep their controller
  // alive; after it dies they do nothing.
  std::weak_ptr<Object> weakController =
      controller ? controller->weak_from_this() : std::weak_ptr<Object>();
  Bindings controllerTable;
  Bindings* actions = &owner;
  // Inside a prototype cell, `owner` is the cell's bindings, whose action names differ from the
  // controller's, so actions are looked up on the controller instead, matching what validateViews
  // checked.
  if (controller && controller->bindings().actionNames() != owner.actionNames()) {
    controllerTable = controller->bindings();
    actions = &controllerTable;
  }
  std::string outlet = str(description, "outlet");
  if (!outlet.empty()) {
    v->setOutletName(outlet);
    // A failure is only logged here; validation at load has already checked outlets against a
    // throwaway instance.
    if (!owner.setOutlet(outlet, v))
      log("scene " + inQuotes(sc.id) + ": outlet " + inQuotes(outlet) + " not bound");
  }
  if (auto* c = dynamic_cast<Control*>(v.get())) {
    for (auto& [event, action] : description["actions"].members())
      c->addTargetAction(controlEventNamed(event), actions->actionNamed(action.text()));
    // The segue fires on TouchUpInside, after any actions named above were added, and the
    // controller can refuse it through shouldPerformSegue.
    std::string segue = str(description, "segue");
    if (!segue.empty())
      c->addAction(TouchUpInside, [weakController, segue](Control& sender) {
        auto o = weakController.lock();
        auto* vc = dynamic_cast<ViewController*>(o.get());
        if (vc && vc->shouldPerformSegue(segue, &sender)) vc->performSegue(segue, &sender);
      });
  }
  for (auto& g : description["gestures"].elements()) {
    std::shared_ptr<GestureRecognizer> r;
    // Any kind but "longPress" makes a tap, the same default that validation uses.
    if (str(g, "kind", "tap") == "longPress") {
      auto lp = std::make_shared<LongPressGestureRecognizer>();
      if (g["minimumDuration"].exists()) lp->minimumPressDuration = g["minimumDuration"].number();
      r = lp;
    } else {
      r = std::make_shared<TapGestureRecognizer>();
    }
    if (g["cancelsTouches"].exists()) r->setCancelsTouchesInView(g["cancelsTouches"].boolean());
    r->addTargetAction(actions->actionNamed(str(g, "action")));
    v->addGestureRecognizer(r);
  }
  for (auto& sub : description["subviews"].elements())
    v->addSubview(buildView(sc, sub, owner, controller));
  // The table is filled after its described subviews are added, and receives the same owner and
  // controller.
  if (auto* table = dynamic_cast<TableView*>(v.get()))
    setUpTable(sc, description, *table, owner, controller);
  return v;
}

void Storyboard::setUpTable(const Scene& sc, const Json& description, TableView& table,
                            Bindings& owner, ViewController* controller) {
  if (description["rowHeight"].exists()) table.setRowHeight(description["rowHeight"].number());
  if (description["headerHeight"].exists())
    table.setSectionHeaderHeight(description["headerHeight"].number());
  // An explicit rowHeight wins. Otherwise the first prototype with a height sets the row height,
  // and later prototype heights are ignored.
  bool rowHeightSet = description["rowHeight"].exists();
  // The prototype factory holds the graph strongly and the controller weakly, so cells can still
  // be made after the controller dies. It copies the scene id and the description, and looks the
  // scene up on each call.
  std::shared_ptr<Storyboard> self = shared_from_this();
  std::weak_ptr<Object> weakController =
      controller ? controller->weak_from_this() : std::weak_ptr<Object>();
  std::string sceneId = sc.id;
  for (auto& p : description["prototypes"].elements()) {
    std::string id = str(p, "reuseIdentifier");
    if (p["height"].exists() && !rowHeightSet) {
      table.setRowHeight(p["height"].number());
      rowHeightSet = true;
    }
    Json proto = p;
    table.registerPrototype(id, [self, sceneId, proto, weakController]() {
      auto o = weakController.lock();
      const Scene* s = self->scene(sceneId);
      if (!s) return std::shared_ptr<TableViewCell>();
      // No owner is passed, so a prototype cell binds outlets to its own bindings; if the
      // controller has died, actions resolve against the cell's bindings as well.
      return self->buildCell(*s, proto, dynamic_cast<ViewController*>(o.get()), nullptr);
    });
  }
  std::vector<std::vector<std::shared_ptr<TableViewCell>>> sections;
  std::vector<std::string> headers;
  for (auto& section : description["sections"].elements()) {
    std::vector<std::shared_ptr<TableViewCell>> rows;
    // Static rows are made once, now, and bind their outlets into the scene's owner.
    for (auto& row : section["rows"].elements())
      rows.push_back(buildCell(sc, row, controller, &owner));
    sections.push_back(std::move(rows));
    // A section without a header gets "", which keeps headers aligned with sections by index.
    headers.push_back(str(section, "header"));
  }
  // Static sections are set only when the description lists some, so a prototype-only table keeps
  // its data source.
  if (!sections.empty()) table.setStaticSections(std::move(sections), std::move(headers));
}

std::shared_ptr<TableViewCell> Storyboard::buildCell(const Scene& sc, const Json& description,
                                                     ViewController* controller, Bindings* owner) {
  // A plain cell gets its style from "style". A custom class comes from the registry without one,
  // and a name that does not make a cell falls back to a plain default cell.
  std::string cls = str(description, "class", "TableViewCell");
  std::shared_ptr<TableViewCell> cell;
  if (cls == "TableViewCell")
    cell = std::make_shared<TableViewCell>(cellStyleOf(str(description, "style")));
  else
    cell = std::dynamic_pointer_cast<TableViewCell>(ViewRegistry::make(cls));
  if (!cell) cell = std::make_shared<TableViewCell>();
  cell->setReuseIdentifier(str(description, "reuseIdentifier"));
  // The height is 44 unless "height" is given; the width is the device screen width, not the
  // table's.
  double height = description["height"].exists() ? description["height"].number() : 44;
  cell->setFrame({0, 0, DeviceFacts::current().screenWidth, height});
  if (description["text"].exists()) cell->textLabel().setText(str(description, "text"));
  if (description["detail"].exists()) cell->detailTextLabel().setText(str(description, "detail"));
  std::string accessory = str(description, "accessory");
  if (accessory == "disclosure") cell->setAccessoryType(CellAccessory::DisclosureIndicator);
  if (accessory == "checkmark") cell->setAccessoryType(CellAccessory::Checkmark);
  if (str(description, "selectionStyle") == "none")
    cell->setSelectionStyle(CellSelectionStyle::None);
  if (auto c = colorOf(description["background"])) cell->setBackgroundColor(*c);
  // Prototype cells bind their own outlets; static rows bind the controller's.
  Bindings cellTable;
  // `owner` is null for prototype cells, which then bind their subviews' outlets and actions into
  // their own bindings.
  Bindings* table = owner;
  if (!table) {
    cellTable = cell->bindings();
    table = &cellTable;
  }
  std::string outlet = str(description, "outlet");
  // Only static rows, which have an owner, bind the cell itself as an outlet; a prototype's
  // "outlet" key is not used.
  if (!outlet.empty() && owner) {
    cell->setOutletName(outlet);
    owner->setOutlet(outlet, cell);
  }
  // Subviews go into the content view and bind into whichever bindings were chosen above.
  for (auto& sub : description["subviews"].elements())
    cell->contentView()->addSubview(buildView(sc, sub, *table, controller));
  std::string segue = str(description, "segue");
  // Selecting the cell performs the segue through the weakly held controller, which can refuse it;
  // without a controller, no selection action is set.
  if (!segue.empty() && controller) {
    std::weak_ptr<Object> weakController = controller->weak_from_this();
    cell->selectionAction = TargetAction::function([weakController, segue](Object* sender) {
      auto o = weakController.lock();
      auto* vc = dynamic_cast<ViewController*>(o.get());
      if (vc && vc->shouldPerformSegue(segue, sender)) vc->performSegue(segue, sender);
    });
  }
  return cell;
}

}  // namespace platform
