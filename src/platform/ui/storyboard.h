#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/foundation/result.h"
#include "platform/ui/view_controller.h"

namespace platform {

// Makes controllers by the class name the screen graph gives a scene. The platform's own
// classes ("ViewController", "NavigationController", "TabBarController",
// "TableViewController") are always there.
class ControllerRegistry {
 public:
  using Factory = std::function<std::shared_ptr<ViewController>()>;
  // Registers the class; returns the factory it replaces (empty when there was none).
  static Factory add(const std::string& className, Factory factory);
  template <class C>
  static Factory add(const std::string& className) {
    return add(className, [] { return std::make_shared<C>(); });
  }
  // Forgets the class.
  static void remove(const std::string& className);
  static bool has(const std::string& className);
  // nullptr for an unknown class.
  static std::shared_ptr<ViewController> make(const std::string& className);
};

// Makes views by class name: the platform's kinds ("View", "Label", "Button", "TextField",
// "TextView", "ImageView", "Switch", "Slider", "DatePicker", "ActivityIndicator",
// "ScrollView", "TableView", "TableViewCell", "WebView") and the client's own cells.
class ViewRegistry {
 public:
  using Factory = std::function<std::shared_ptr<View>()>;
  // Registers the class; returns the factory it replaces (empty when there was none).
  static Factory add(const std::string& className, Factory factory);
  template <class V>
  static Factory add(const std::string& className) {
    return add(className, [] { return std::make_shared<V>(); });
  }
  // Forgets the class.
  static void remove(const std::string& className);
  static std::shared_ptr<View> make(const std::string& className);
};

// A screen graph read from resources/storyboard/<name>.json: scenes with their controller
// class, views, outlets, actions, cell prototypes, static rows and transitions, and the
// initial scene. Loading checks every class and every outlet, action and transition name
// against the controllers' and cells' binding tables, and that every outlet a table declares is
// given a view, and fails on the first mismatch.
// Controllers are made (and their views built and bound) only when instantiated.
class Storyboard : public std::enable_shared_from_this<Storyboard> {
 public:
  // The graph named `name` in the resources' storyboard folder. A failure names the graph, the
  // scene and the name at fault.
  static Result<std::shared_ptr<Storyboard>> load(const std::string& name);
  // The same, with every graph its "file/scene" transitions lead to, however far, loaded and
  // checked as well, and each such scene found in its graph: what start-up checks, so that no
  // screen is refused when it first opens. A failure names the graph at fault.
  static Result<std::shared_ptr<Storyboard>> loadWithReachable(const std::string& name);
  // The graph in a file, or in a JSON text (tests).
  static Result<std::shared_ptr<Storyboard>> loadFile(const std::string& path);
  static Result<std::shared_ptr<Storyboard>> loadText(const std::string& jsonText,
                                                      const std::string& name = "text");

  const std::string& name() const { return name_; }
  bool hasScene(const std::string& id) const;
  std::vector<std::string> sceneIds() const;

  // The initial scene's controller with its containers' children made; nullptr (and a log
  // line) when it cannot be made.
  std::shared_ptr<ViewController> instantiateInitialViewController();
  std::shared_ptr<ViewController> instantiateViewController(const std::string& sceneId);

  // Called by ViewController::loadView for a controller made from a scene.
  std::shared_ptr<View> buildSceneView(const std::string& sceneId, ViewController& owner);
  // The transitions of a scene: identifier -> (kind, destination scene, or "file/scene" for a
  // scene of another graph, loaded when the transition is made).
  struct Transition {
    std::string identifier;
    SegueKind kind = SegueKind::Push;
    std::string destination;
  };
  const Transition* transition(const std::string& sceneId, const std::string& identifier) const;

 private:
  struct Scene {
    std::string id;
    std::string className;
    std::string kind;  // "screen", "navigation", "tabs", "table"
    Json json;
    std::vector<Transition> transitions;
  };
  Storyboard() = default;
  // Success, or the first name of the graph that does not match its class.
  Status validate();
  // Checks a view and what it holds; the owner's outlets it binds are added to `named`.
  Status validateViews(const Scene& scene, const Json& views, Bindings& owner,
                       const std::string& ownerName, std::set<std::string>& named);
  std::shared_ptr<View> buildView(const Scene& scene, const Json& description, Bindings& owner,
                                  ViewController* controller);
  void applyCommon(const Json& description, View& view);
  void setUpTable(const Scene& scene, const Json& description, TableView& table, Bindings& owner,
                  ViewController* controller);
  std::shared_ptr<TableViewCell> buildCell(const Scene& scene, const Json& description,
                                           ViewController* controller, Bindings* owner);
  const Scene* scene(const std::string& id) const;

  std::string name_;
  std::string initial_;
  std::map<std::string, Scene> scenes_;
  std::vector<std::string> order_;
};

}  // namespace platform
