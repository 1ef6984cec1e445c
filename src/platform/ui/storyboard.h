#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/ui/view_controller.h"

namespace platform {

// Makes controllers by the class name the screen graph gives a scene. The platform's own
// classes ("ViewController", "NavigationController", "TabBarController",
// "TableViewController") are always there.
class ControllerRegistry {
 public:
  using Factory = std::function<std::shared_ptr<ViewController>()>;
  static void add(const std::string& className, Factory factory);
  template <class C>
  static void add(const std::string& className) {
    add(className, [] { return std::make_shared<C>(); });
  }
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
  static void add(const std::string& className, Factory factory);
  template <class V>
  static void add(const std::string& className) {
    add(className, [] { return std::make_shared<V>(); });
  }
  static bool has(const std::string& className);
  static std::shared_ptr<View> make(const std::string& className);
};

// What a load gives: the graph, or an error that names the scene and the name at fault.
struct [[nodiscard]] StoryboardResult {
  std::shared_ptr<Storyboard> storyboard;
  std::string error;
  bool ok() const { return storyboard != nullptr; }
};

// A screen graph read from resources/storyboard/<name>.json: scenes with their controller
// class, views, outlets, actions, cell prototypes, static rows and transitions, and the
// initial scene. Loading checks every class and every outlet, action and transition name
// against the controllers' and cells' binding tables, and fails on the first mismatch.
// Controllers are made (and their views built and bound) only when instantiated.
class Storyboard : public std::enable_shared_from_this<Storyboard> {
 public:
  // The graph named `name` in the resources' storyboard folder.
  static StoryboardResult load(const std::string& name);
  // The graph in a file, or in a JSON text (tests).
  static StoryboardResult loadFile(const std::string& path);
  static StoryboardResult loadText(const std::string& jsonText, const std::string& name = "text");

  const std::string& name() const { return name_; }
  const std::string& initialSceneId() const { return initial_; }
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
  std::string validate();
  std::string validateViews(const Scene& scene, const Json& views, Bindings& owner,
                            const std::string& ownerName);
  std::shared_ptr<View> buildView(const Scene& scene, const Json& spec, Bindings& owner,
                                  ViewController* controller);
  void applyCommon(const Json& spec, View& view);
  void setUpTable(const Scene& scene, const Json& spec, TableView& table, Bindings& owner,
                  ViewController* controller);
  std::shared_ptr<TableViewCell> buildCell(const Scene& scene, const Json& spec,
                                           ViewController* controller, Bindings* owner);
  const Scene* scene(const std::string& id) const;

  std::string name_;
  std::string initial_;
  std::map<std::string, Scene> scenes_;
  std::vector<std::string> order_;
};

}  // namespace platform
