#include "platform/ui/storyboard.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/ui/alerts.h"
#include "platform/ui/containers.h"
#include "platform/ui/resources.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"

namespace platform {

// ---- Registries ----

namespace {
std::map<std::string, ControllerRegistry::Factory>& controllers() {
  static std::map<std::string, ControllerRegistry::Factory> m = {
      {"ViewController", [] { return std::make_shared<ViewController>(); }},
      {"NavigationController", [] { return std::make_shared<NavigationController>(); }},
      {"TabBarController", [] { return std::make_shared<TabBarController>(); }},
      {"TableViewController", [] { return std::make_shared<TableViewController>(); }},
  };
  return m;
}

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

void ControllerRegistry::add(const std::string& className, Factory factory) {
  controllers()[className] = std::move(factory);
}
bool ControllerRegistry::has(const std::string& className) {
  return controllers().count(className) != 0;
}
std::shared_ptr<ViewController> ControllerRegistry::make(const std::string& className) {
  auto it = controllers().find(className);
  return it == controllers().end() ? nullptr : it->second();
}

void ViewRegistry::add(const std::string& className, Factory factory) {
  views()[className] = std::move(factory);
}
bool ViewRegistry::has(const std::string& className) {
  return views().count(className) != 0;
}
std::shared_ptr<View> ViewRegistry::make(const std::string& className) {
  auto it = views().find(className);
  return it == views().end() ? nullptr : it->second();
}

// ---- Reading the graph ----

namespace {

std::string str(const Json& j, const char* key, const std::string& fallback = "") {
  auto v = j[key];
  if (!v.exists()) return fallback;
  if (auto s = v.string()) return *s;
  return v.text();
}

std::optional<Rect> rectOf(const Json& j) {
  if (!j.isArray() || j.size() != 4) return std::nullopt;
  return Rect{j[0].number(), j[1].number(), j[2].number(), j[3].number()};
}

std::optional<Color> colorOf(const Json& j) {
  if (!j.exists()) return std::nullopt;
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
  if (j.isNumber()) return Font::system(j.number());
  Font f = Font::system(j["size"].exists() ? j["size"].number() : 17);
  f.bold = j["bold"].boolean();
  if (auto fam = j["family"].string()) f.family = *fam;
  return f;
}

TextAlignment alignmentOf(const std::string& s) {
  if (s == "center") return TextAlignment::Center;
  if (s == "right") return TextAlignment::Right;
  return TextAlignment::Left;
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

SegueKind segueKindOf(const std::string& s, bool* ok) {
  *ok = true;
  if (s == "push") return SegueKind::Push;
  if (s == "modal") return SegueKind::Modal;
  *ok = false;
  return SegueKind::Push;
}

std::string inQuotes(const std::string& s) {
  return "\"" + s + "\"";
}

// Makes the view a spec names; the table's cells and plain-class cells get their style.
std::shared_ptr<View> makeView(const Json& spec) {
  std::string kind = str(spec, "kind", "View");
  if (kind == "TableView")
    return std::make_shared<TableView>(str(spec, "style") == "grouped" ? TableStyle::Grouped
                                                                       : TableStyle::Plain);
  if (kind == "TableViewCell")
    return std::make_shared<TableViewCell>(cellStyleOf(str(spec, "style")));
  if (kind == "Button" && str(spec, "buttonType") == "system")
    return std::make_shared<Button>(ButtonType::System);
  return ViewRegistry::make(kind);
}

// "file/scene": a scene of the graph "file".
bool isOtherGraphScene(const std::string& id) {
  auto slash = id.find('/');
  return slash != std::string::npos && slash > 0 && slash + 1 < id.size() &&
         id.find('/', slash + 1) == std::string::npos;
}

}  // namespace

StoryboardResult Storyboard::load(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    return {nullptr, "screen graph " + inQuotes(name) + ": not a graph name"};
  return loadFile((storyboardDir() / (name + ".json")).string());
}

StoryboardResult Storyboard::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, "screen graph " + inQuotes(path) + ": cannot be read"};
  std::ostringstream os;
  os << in.rdbuf();
  std::string name = std::filesystem::path(path).stem().string();
  return loadText(os.str(), name);
}

StoryboardResult Storyboard::loadText(const std::string& jsonText, const std::string& name) {
  std::shared_ptr<Storyboard> sb(new Storyboard());
  sb->name_ = name;
  Json root = Json::parse(jsonText);
  std::string where = "screen graph " + inQuotes(name) + ": ";
  if (!root.isObject()) return {nullptr, where + "not a JSON object"};
  sb->initial_ = str(root, "initial");
  for (auto& s : root["scenes"].elements()) {
    Scene scene;
    scene.id = str(s, "id");
    scene.className = str(s, "class");
    scene.kind = str(s, "kind", "screen");
    scene.json = s;
    if (scene.id.empty()) return {nullptr, where + "a scene without an id"};
    if (sb->scenes_.count(scene.id))
      return {nullptr, where + "scene " + inQuotes(scene.id) + " twice"};
    for (auto& t : s["transitions"].elements()) {
      Transition tr;
      tr.identifier = str(t, "id");
      bool ok = false;
      tr.kind = segueKindOf(str(t, "kind", "push"), &ok);
      tr.destination = str(t, "destination");
      if (!ok)
        return {nullptr, where + "scene " + inQuotes(scene.id) + ": transition " +
                             inQuotes(tr.identifier) + " of unknown kind " +
                             inQuotes(str(t, "kind"))};
      scene.transitions.push_back(tr);
    }
    sb->order_.push_back(scene.id);
    sb->scenes_[scene.id] = std::move(scene);
  }
  if (sb->scenes_.empty()) return {nullptr, where + "no scenes"};
  if (!sb->scenes_.count(sb->initial_))
    return {nullptr, where + "initial scene " + inQuotes(sb->initial_) + " does not exist"};
  std::string error = sb->validate();
  if (!error.empty()) return {nullptr, where + error};
  return {sb, ""};
}

const Storyboard::Scene* Storyboard::scene(const std::string& id) const {
  auto it = scenes_.find(id);
  return it == scenes_.end() ? nullptr : &it->second;
}

bool Storyboard::hasScene(const std::string& id) const {
  return scenes_.count(id) != 0;
}

std::vector<std::string> Storyboard::sceneIds() const {
  return order_;
}

const Storyboard::Transition* Storyboard::transition(const std::string& sceneId,
                                                     const std::string& identifier) const {
  const Scene* s = scene(sceneId);
  if (!s) return nullptr;
  for (auto& t : s->transitions)
    if (t.identifier == identifier) return &t;
  return nullptr;
}

// Every name of the graph is checked against a throwaway instance of its class.
std::string Storyboard::validate() {
  for (auto& id : order_) {
    const Scene& sc = scenes_[id];
    std::string at = "scene " + inQuotes(id) + ": ";
    if (sc.className.empty()) return at + "no controller class";
    auto vc = ControllerRegistry::make(sc.className);
    if (!vc) return at + "unknown controller class " + inQuotes(sc.className);
    if (sc.kind == "tabs") {
      if (!dynamic_cast<TabBarController*>(vc.get()))
        return at + inQuotes(sc.className) + " is not a tab bar controller";
      for (auto& t : sc.json["tabs"].elements())
        if (!scenes_.count(t.string().value_or("")))
          return at + "tab " + inQuotes(t.text()) + " is no scene";
    } else if (sc.kind == "navigation") {
      if (!dynamic_cast<NavigationController*>(vc.get()))
        return at + inQuotes(sc.className) + " is not a navigation controller";
      if (!scenes_.count(str(sc.json, "root")))
        return at + "navigation root " + inQuotes(str(sc.json, "root")) + " is no scene";
    } else if (sc.kind != "screen") {
      return at + "unknown scene kind " + inQuotes(sc.kind);
    }
    for (auto& t : sc.transitions) {
      if (t.identifier.empty()) return at + "a transition without an id";
      if (!scenes_.count(t.destination) && !isOtherGraphScene(t.destination))
        return at + "transition " + inQuotes(t.identifier) + " leads to no scene " +
               inQuotes(t.destination);
    }
    Bindings table = vc->bindings();
    if (sc.json["view"].exists()) {
      std::string e = validateViews(sc, sc.json["view"], table, sc.className);
      if (!e.empty()) return at + e;
    }
    for (auto& [key, value] : sc.json["properties"].members())
      if (!table.hasProperty(key))
        return at + "no property " + inQuotes(key) + " in " + sc.className;
  }
  // A container may not hold itself, however deep: making it would never end.
  std::map<std::string, int> state;  // 1 being visited, 2 done
  std::function<std::string(const std::string&)> visit = [&](const std::string& id) -> std::string {
    if (state[id] == 2) return "";
    if (state[id] == 1) return "scene " + inQuotes(id) + ": it contains itself";
    state[id] = 1;
    const Scene& sc = scenes_[id];
    std::vector<std::string> children;
    for (auto& t : sc.json["tabs"].elements()) children.push_back(t.text());
    if (sc.kind == "navigation") children.push_back(str(sc.json, "root"));
    for (auto& c : children)
      if (std::string e = visit(c); !e.empty()) return e;
    state[id] = 2;
    return "";
  };
  for (auto& id : order_)
    if (std::string e = visit(id); !e.empty()) return e;
  return "";
}

std::string Storyboard::validateViews(const Scene& sc, const Json& spec, Bindings& owner,
                                      const std::string& ownerName) {
  std::string kind = str(spec, "kind", "View");
  auto view = makeView(spec);
  if (!view) return "unknown view kind " + inQuotes(kind);
  std::string outlet = str(spec, "outlet");
  if (!outlet.empty()) {
    if (!owner.hasOutlet(outlet)) return "no outlet " + inQuotes(outlet) + " in " + ownerName;
    if (!owner.setOutlet(outlet, view))
      return "outlet " + inQuotes(outlet) + " of " + ownerName + " does not take a " + kind;
  }
  for (auto& [event, action] : spec["actions"].members()) {
    if (!dynamic_cast<Control*>(view.get()))
      return "actions on " + inQuotes(kind) + ", which is not a control";
    if (!controlEventNamed(event)) return "unknown event " + inQuotes(event);
    std::string name = action.string().value_or("");
    // Actions always go to the scene's controller.
    auto vc = ControllerRegistry::make(sc.className);
    if (!vc->bindings().hasAction(name))
      return "no action " + inQuotes(name) + " in " + sc.className;
  }
  for (auto& g : spec["gestures"].elements()) {
    std::string name = str(g, "action");
    auto vc = ControllerRegistry::make(sc.className);
    if (!vc->bindings().hasAction(name))
      return "no action " + inQuotes(name) + " in " + sc.className;
    std::string gk = str(g, "kind", "tap");
    if (gk != "tap" && gk != "longPress") return "unknown gesture " + inQuotes(gk);
  }
  std::string segue = str(spec, "segue");
  if (!segue.empty() && !transition(sc.id, segue))
    return "no transition " + inQuotes(segue) + " for a control";
  for (auto& sub : spec["subviews"].elements()) {
    std::string e = validateViews(sc, sub, owner, ownerName);
    if (!e.empty()) return e;
  }
  if (kind == "TableView") {
    for (auto& p : spec["prototypes"].elements()) {
      std::string cls = str(p, "class", "TableViewCell");
      auto made = makeView(Json::parse("{\"kind\":\"" + cls + "\"}"));
      auto cell = std::dynamic_pointer_cast<TableViewCell>(made);
      if (!made) return "unknown cell class " + inQuotes(cls);
      if (!cell) return inQuotes(cls) + " is not a table cell";
      if (str(p, "reuseIdentifier").empty()) return "a cell prototype without a reuse identifier";
      Bindings cellTable = cell->bindings();
      for (auto& sub : p["subviews"].elements()) {
        std::string e = validateViews(sc, sub, cellTable, cls);
        if (!e.empty()) return e;
      }
      std::string cellSegue = str(p, "segue");
      if (!cellSegue.empty() && !transition(sc.id, cellSegue))
        return "no transition " + inQuotes(cellSegue) + " for cell " + inQuotes(cls);
    }
    for (auto& section : spec["sections"].elements())
      for (auto& row : section["rows"].elements()) {
        std::string e =
            validateViews(sc, Json::parse("{\"kind\":\"TableViewCell\"}"), owner, ownerName);
        if (!e.empty()) return e;
        std::string cellOutlet = str(row, "outlet");
        if (!cellOutlet.empty() && !owner.hasOutlet(cellOutlet))
          return "no outlet " + inQuotes(cellOutlet) + " in " + ownerName;
        for (auto& sub : row["subviews"].elements()) {
          e = validateViews(sc, sub, owner, ownerName);
          if (!e.empty()) return e;
        }
        std::string rowSegue = str(row, "segue");
        if (!rowSegue.empty() && !transition(sc.id, rowSegue))
          return "no transition " + inQuotes(rowSegue) + " for a row";
      }
  }
  return "";
}

// ---- Making controllers and views ----

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() {
  return instantiateViewController(initial_);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewController(const std::string& sceneId) {
  if (isOtherGraphScene(sceneId)) {
    // "file/scene": a scene of another graph, loaded (and checked) when it is needed.
    auto slash = sceneId.find('/');
    auto other = Storyboard::load(sceneId.substr(0, slash));
    if (!other.ok()) {
      log("screen graph " + inQuotes(name_) + ": " + other.error);
      return nullptr;
    }
    return other.storyboard->instantiateViewController(sceneId.substr(slash + 1));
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
  for (auto& [key, value] : j["properties"].members()) vc->setValue(key, value);
  if (sc->kind == "tabs") {
    std::vector<std::shared_ptr<ViewController>> tabs;
    for (auto& t : j["tabs"].elements())
      if (auto child = instantiateViewController(t.string().value_or(""))) tabs.push_back(child);
    auto* tbc = dynamic_cast<TabBarController*>(vc.get());
    tbc->setViewControllers(std::move(tabs));
    if (j["selectedIndex"].exists())
      tbc->setSelectedIndex(static_cast<int>(j["selectedIndex"].integer()));
  } else if (sc->kind == "navigation") {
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
  if (!sc || !sc->json["view"].exists()) {
    std::shared_ptr<View> v;
    if (dynamic_cast<TableViewController*>(&owner))
      v = std::make_shared<TableView>(screen);
    else
      v = std::make_shared<View>(screen);
    v->setBackgroundColor(Color::white());
    return v;
  }
  Bindings table = owner.bindings();
  auto v = buildView(*sc, sc->json["view"], table, &owner);
  if (!rectOf(sc->json["view"]["frame"])) v->setFrame(screen);
  if (!sc->json["view"]["background"].exists() && !dynamic_cast<TableView*>(v.get()))
    v->setBackgroundColor(Color::white());
  return v;
}

void Storyboard::applyCommon(const Json& spec, View& v) {
  if (auto r = rectOf(spec["frame"])) v.setFrame(*r);
  if (spec["tag"].exists()) v.setTag(static_cast<int>(spec["tag"].integer()));
  if (spec["hidden"].exists()) v.setHidden(spec["hidden"].boolean());
  if (spec["alpha"].exists()) v.setAlpha(spec["alpha"].number());
  if (auto c = colorOf(spec["background"])) v.setBackgroundColor(*c);
  if (auto c = colorOf(spec["tint"])) v.setTintColor(*c);
  if (spec["clips"].exists()) v.setClipsToBounds(spec["clips"].boolean());
  if (spec["cornerRadius"].exists()) v.setCornerRadius(spec["cornerRadius"].number());
  if (spec["borderWidth"].exists()) v.setBorderWidth(spec["borderWidth"].number());
  if (auto c = colorOf(spec["borderColor"])) v.setBorderColor(*c);
  if (spec["userInteraction"].exists())
    v.setUserInteractionEnabled(spec["userInteraction"].boolean());
  if (spec["autoresizing"].exists()) v.setAutoresizingMask(autoresizingOf(spec["autoresizing"]));
  std::string mode = str(spec, "contentMode");
  if (mode == "aspectFit") v.setContentMode(ContentMode::AspectFit);
  if (mode == "aspectFill") v.setContentMode(ContentMode::AspectFill);
  if (mode == "center") v.setContentMode(ContentMode::Center);

  if (auto* l = dynamic_cast<Label*>(&v)) {
    if (spec["text"].exists()) l->setText(str(spec, "text"));
    if (auto f = fontOf(spec["font"])) l->setFont(*f);
    if (auto c = colorOf(spec["textColor"])) l->setTextColor(*c);
    if (spec["alignment"].exists()) l->setTextAlignment(alignmentOf(str(spec, "alignment")));
    if (spec["lines"].exists()) l->setNumberOfLines(static_cast<int>(spec["lines"].integer()));
  }
  if (auto* c = dynamic_cast<Control*>(&v)) {
    if (spec["enabled"].exists()) c->setEnabled(spec["enabled"].boolean());
    if (spec["selected"].exists()) c->setSelected(spec["selected"].boolean());
  }
  if (auto* b = dynamic_cast<Button*>(&v)) {
    if (spec["title"].exists()) b->setTitle(str(spec, "title"));
    if (auto c = colorOf(spec["titleColor"])) b->setTitleColor(*c);
    if (spec["image"].exists()) b->setImage(Image::named(str(spec, "image")));
    if (spec["backgroundImage"].exists())
      b->setBackgroundImage(Image::named(str(spec, "backgroundImage")));
    if (spec["selectedImage"].exists())
      b->setImage(Image::named(str(spec, "selectedImage")), ControlState::Selected);
    if (auto f = fontOf(spec["font"])) b->setTitleFont(*f);
    if (spec["alignment"].exists())
      b->setContentHorizontalAlignment(alignmentOf(str(spec, "alignment")));
  }
  if (auto* t = dynamic_cast<TextField*>(&v)) {
    if (spec["text"].exists()) t->setText(str(spec, "text"));
    if (spec["placeholder"].exists()) t->setPlaceholder(str(spec, "placeholder"));
    if (spec["secure"].exists()) t->setSecureTextEntry(spec["secure"].boolean());
    if (spec["keyboard"].exists()) t->setKeyboardType(keyboardOf(str(spec, "keyboard")));
    if (spec["border"].exists()) t->setBorderStyle(borderOf(str(spec, "border")));
    if (auto f = fontOf(spec["font"])) t->setFont(*f);
    if (auto c = colorOf(spec["textColor"])) t->setTextColor(*c);
    if (spec["alignment"].exists()) t->setTextAlignment(alignmentOf(str(spec, "alignment")));
  }
  if (auto* t = dynamic_cast<TextView*>(&v)) {
    if (spec["text"].exists()) t->setText(str(spec, "text"));
    if (spec["editable"].exists()) t->setEditable(spec["editable"].boolean());
    if (auto f = fontOf(spec["font"])) t->setFont(*f);
  }
  if (auto* i = dynamic_cast<ImageView*>(&v)) {
    if (spec["image"].exists()) i->setImage(Image::named(str(spec, "image")));
  }
  if (auto* s = dynamic_cast<Switch*>(&v)) {
    if (spec["on"].exists()) s->setOn(spec["on"].boolean());
  }
  if (auto* s = dynamic_cast<Slider*>(&v)) {
    if (spec["min"].exists()) s->setMinimumValue(static_cast<float>(spec["min"].number()));
    if (spec["max"].exists()) s->setMaximumValue(static_cast<float>(spec["max"].number()));
    if (spec["value"].exists()) s->setValue(static_cast<float>(spec["value"].number()));
  }
  if (auto* p = dynamic_cast<DatePicker*>(&v)) {
    std::string m = str(spec, "mode");
    if (m == "date") p->setMode(DatePickerMode::Date);
    if (m == "time") p->setMode(DatePickerMode::Time);
    if (m == "dateAndTime") p->setMode(DatePickerMode::DateAndTime);
  }
  if (auto* a = dynamic_cast<ActivityIndicator*>(&v)) {
    if (spec["animating"].boolean()) a->startAnimating();
  }
  if (auto* s = dynamic_cast<ScrollView*>(&v)) {
    if (auto r = spec["contentSize"]; r.isArray() && r.size() == 2)
      s->setContentSize({r[0].number(), r[1].number()});
    if (spec["paging"].exists()) s->setPagingEnabled(spec["paging"].boolean());
    if (spec["scrollEnabled"].exists()) s->setScrollEnabled(spec["scrollEnabled"].boolean());
  }
}

std::shared_ptr<View> Storyboard::buildView(const Scene& sc, const Json& spec, Bindings& owner,
                                            ViewController* controller) {
  auto v = makeView(spec);
  if (!v) v = std::make_shared<View>();  // checked at load; kept harmless here
  applyCommon(spec, *v);
  std::weak_ptr<Object> weakController =
      controller ? controller->weak_from_this() : std::weak_ptr<Object>();
  Bindings controllerTable;
  Bindings* actions = &owner;
  if (controller && controller->bindings().actionNames() != owner.actionNames()) {
    controllerTable = controller->bindings();
    actions = &controllerTable;
  }
  std::string outlet = str(spec, "outlet");
  if (!outlet.empty()) {
    v->setOutletName(outlet);
    if (!owner.setOutlet(outlet, v))
      log("scene " + inQuotes(sc.id) + ": outlet " + inQuotes(outlet) + " not bound");
  }
  if (auto* c = dynamic_cast<Control*>(v.get())) {
    for (auto& [event, action] : spec["actions"].members())
      c->addTargetAction(controlEventNamed(event), actions->actionNamed(action.text()));
    std::string segue = str(spec, "segue");
    if (!segue.empty())
      c->addAction(TouchUpInside, [weakController, segue](Control& sender) {
        auto o = weakController.lock();
        auto* vc = dynamic_cast<ViewController*>(o.get());
        if (vc && vc->shouldPerformSegue(segue, &sender)) vc->performSegue(segue, &sender);
      });
  }
  for (auto& g : spec["gestures"].elements()) {
    std::shared_ptr<GestureRecognizer> r;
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
  for (auto& sub : spec["subviews"].elements())
    v->addSubview(buildView(sc, sub, owner, controller));
  if (auto* table = dynamic_cast<TableView*>(v.get()))
    setUpTable(sc, spec, *table, owner, controller);
  return v;
}

void Storyboard::setUpTable(const Scene& sc, const Json& spec, TableView& table, Bindings& owner,
                            ViewController* controller) {
  if (spec["rowHeight"].exists()) table.setRowHeight(spec["rowHeight"].number());
  if (spec["headerHeight"].exists()) table.setSectionHeaderHeight(spec["headerHeight"].number());
  bool rowHeightSet = spec["rowHeight"].exists();
  std::shared_ptr<Storyboard> self = shared_from_this();
  std::weak_ptr<Object> weakController =
      controller ? controller->weak_from_this() : std::weak_ptr<Object>();
  std::string sceneId = sc.id;
  for (auto& p : spec["prototypes"].elements()) {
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
      return self->buildCell(*s, proto, dynamic_cast<ViewController*>(o.get()), nullptr);
    });
  }
  std::vector<std::vector<std::shared_ptr<TableViewCell>>> sections;
  std::vector<std::string> headers;
  for (auto& section : spec["sections"].elements()) {
    std::vector<std::shared_ptr<TableViewCell>> rows;
    for (auto& row : section["rows"].elements())
      rows.push_back(buildCell(sc, row, controller, &owner));
    sections.push_back(std::move(rows));
    headers.push_back(str(section, "header"));
  }
  if (!sections.empty()) table.setStaticSections(std::move(sections), std::move(headers));
}

std::shared_ptr<TableViewCell> Storyboard::buildCell(const Scene& sc, const Json& spec,
                                                     ViewController* controller, Bindings* owner) {
  std::string cls = str(spec, "class", "TableViewCell");
  std::shared_ptr<TableViewCell> cell;
  if (cls == "TableViewCell")
    cell = std::make_shared<TableViewCell>(cellStyleOf(str(spec, "style")));
  else
    cell = std::dynamic_pointer_cast<TableViewCell>(ViewRegistry::make(cls));
  if (!cell) cell = std::make_shared<TableViewCell>();
  cell->setReuseIdentifier(str(spec, "reuseIdentifier"));
  double height = spec["height"].exists() ? spec["height"].number() : 44;
  cell->setFrame({0, 0, DeviceFacts::current().screenWidth, height});
  if (spec["text"].exists()) cell->textLabel().setText(str(spec, "text"));
  if (spec["detail"].exists()) cell->detailTextLabel().setText(str(spec, "detail"));
  std::string accessory = str(spec, "accessory");
  if (accessory == "disclosure") cell->setAccessoryType(CellAccessory::DisclosureIndicator);
  if (accessory == "checkmark") cell->setAccessoryType(CellAccessory::Checkmark);
  if (str(spec, "selectionStyle") == "none") cell->setSelectionStyle(CellSelectionStyle::None);
  if (auto c = colorOf(spec["background"])) cell->setBackgroundColor(*c);
  // Prototype cells bind their own outlets; static rows bind the controller's.
  Bindings cellTable;
  Bindings* table = owner;
  if (!table) {
    cellTable = cell->bindings();
    table = &cellTable;
  }
  std::string outlet = str(spec, "outlet");
  if (!outlet.empty() && owner) {
    cell->setOutletName(outlet);
    owner->setOutlet(outlet, cell);
  }
  for (auto& sub : spec["subviews"].elements())
    cell->contentView()->addSubview(buildView(sc, sub, *table, controller));
  std::string segue = str(spec, "segue");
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
