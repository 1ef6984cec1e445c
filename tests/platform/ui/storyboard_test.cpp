/*
 * Tests that Storyboard builds controllers from JSON screen graphs: containers, outlets, actions,
 * gestures, cell prototypes, transitions and properties, along with the errors a broken graph
 * gives at load. The test classes are registered by scoped helpers in the Graphs fixture under the
 * names kGraph's "class" fields use, so the loader can make them, and each registration is removed
 * when its test ends. Load compares every outlet, action and property name in a scene with those
 * the class declares in declareBindings. FormController's prepareForSegue then hands values by
 * name to DetailController's properties.
 */
#include "platform/ui/storyboard.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/log.h"
#include "platform/ui/containers.h"
#include "platform/ui/resources.h"
#include "platform/ui/user_actions.h"
#include "support/scoped_ui.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// The class of the table's cell prototype; it calls the base declareBindings first, so the cell
// keeps the base class's bindings and adds its label outlet.
class NameCell : public TableViewCell {
 public:
  std::string className() const override { return "NameCell"; }
  void declareBindings(Bindings& b) override {
    TableViewCell::declareBindings(b);
    b.outlet("uiLabel_Name", uiLabel_Name);
  }
  std::shared_ptr<Label> uiLabel_Name;
};

class FormController : public ViewController, public TableViewDataSource {
 public:
  std::string className() const override { return "FormController"; }
  // These names must match kGraph's: a scene naming an outlet or action absent here stops the
  // load, as the test of unknown names checks.
  void declareBindings(Bindings& b) override {
    ViewController::declareBindings(b);
    b.outlet("uiTextField_Server", uiTextField_Server)
        .outlet("uiButton_Login", uiButton_Login)
        .outlet("tableView", tableView)
        .action("doLogin:", this, &FormController::doLogin)
        .action("viewTapped:", this, &FormController::viewTapped);
  }
  // Runs only when the view is first built, which happens when the window shows the screen, after
  // outlets are bound; the graph must give tableView a view or the load fails, so the call below
  // has a table.
  void viewDidLoad() override {
    loadedWithOutlets = uiTextField_Server != nullptr && uiButton_Login != nullptr;
    tableView->setDataSource(this);
  }
  // The typed text is used as the transition id, so typing "identifier_edit" and tapping Login
  // pushes the detail scene.
  void doLogin(Control*) { performSegue(uiTextField_Server->text(), uiButton_Login.get()); }
  void viewTapped(GestureRecognizer*) { ++taps; }
  // Records every transition id in order and sets the destination's values by name; "sLat" and
  // "detail" must be properties that DetailController declares.
  void prepareForSegue(Segue& segue, Object*) override {
    prepared.push_back(segue.identifier);
    segue.destination->setValue("sLat", std::string("22.5"));
    segue.destination->setValue("detail", Json::parse(R"({"fenceName":"home"})"));
  }
  int numberOfRows(TableView&, int) override { return 2; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
    // Dequeuing by the prototype's reuse identifier gives a NameCell with its label bound, so row
    // 1 reads "device 1".
    auto cell = std::dynamic_pointer_cast<NameCell>(table.dequeueReusableCell("NameCell"));
    cell->uiLabel_Name->setText("device " + std::to_string(p.row));
    return cell;
  }

  std::shared_ptr<TextField> uiTextField_Server;
  std::shared_ptr<Button> uiButton_Login;
  std::shared_ptr<TableView> tableView;
  bool loadedWithOutlets = false;
  int taps = 0;
  std::vector<std::string> prepared;
};

class DetailController : public ViewController {
 public:
  std::string className() const override { return "DetailController"; }
  void declareBindings(Bindings& b) override {
    ViewController::declareBindings(b);
    // Properties set by name: radius from the graph's string "300", which arrives as the number
    // 300, and the other two from FormController's prepareForSegue.
    b.property("sLat", sLat).property("detail", detail).property("radius", radius);
  }
  std::string sLat;
  Json detail;
  long long radius = 0;
};

// A subclass, so the test can tell that the class named in the scene was the one made.
class Tabs : public TabBarController {
 public:
  std::string className() const override { return "Tabs"; }
};

// Initial tabs hold nav, whose root is form, and other; form's Map button fires the modal
// identifier_map and its cell prototype the push identifier_edit, both to detail.
const char* kGraph = R"({
  "initial": "tabs",
  "scenes": [
    {"id": "tabs", "class": "Tabs", "kind": "tabs", "tabs": ["nav", "other"], "selectedIndex": 0},
    {"id": "nav", "class": "NavigationController", "kind": "navigation", "root": "form"},
    {"id": "other", "class": "ViewController", "tabItem": {"title": "Other", "image": "main_tab_list_normal.png"}},
    {"id": "form", "class": "FormController", "navigationItem": {"title": "Sign in"},
     "tabItem": {"title": "Form"},
     "view": {"background": "#eeeeee", "gestures": [{"kind": "tap", "action": "viewTapped:", "cancelsTouches": false}],
       "subviews": [
         {"kind": "TextField", "outlet": "uiTextField_Server", "frame": [20, 20, 280, 36], "placeholder": "server", "border": "roundedRect"},
         {"kind": "Button", "outlet": "uiButton_Login", "frame": [20, 70, 280, 40], "title": "Login",
          "actions": {"touchUpInside": "doLogin:"}},
         {"kind": "Button", "frame": [20, 120, 280, 40], "title": "Map", "segue": "identifier_map"},
         {"kind": "TableView", "outlet": "tableView", "frame": [0, 170, 320, 200],
          "prototypes": [{"reuseIdentifier": "NameCell", "class": "NameCell", "height": 50,
            "segue": "identifier_edit",
            "subviews": [{"kind": "Label", "outlet": "uiLabel_Name", "frame": [10, 5, 200, 40]}]}]}
       ]},
     "transitions": [
       {"id": "identifier_edit", "kind": "push", "destination": "detail"},
       {"id": "identifier_map", "kind": "modal", "destination": "detail"}
     ]},
    {"id": "detail", "class": "DetailController", "properties": {"radius": "300"}}
  ]
})";

class Graphs : public UiTest {
 protected:
  tracker::test::ScopedControllerClass<FormController> form{"FormController"};
  tracker::test::ScopedControllerClass<DetailController> detail{"DetailController"};
  tracker::test::ScopedControllerClass<Tabs> tabs{"Tabs"};
  tracker::test::ScopedViewClass<NameCell> nameCell{"NameCell"};

  // Replaces the first occurrence of from, which must occur in kGraph, since find would otherwise
  // return npos and replace would throw out_of_range; it expects the edited graph to fail to load
  // and returns the message.
  std::string loadError(const std::string& from, const std::string& to) {
    std::string text = kGraph;
    text.replace(text.find(from), from.size(), to);
    auto r = Storyboard::loadText(text, "Test");
    EXPECT_FALSE(r.ok());
    return r.message();
  }
};

TEST_F(Graphs, InitialSceneIsBuiltWithItsContainersAndBoundOnLoad) {
  auto r = Storyboard::loadText(kGraph, "Test");
  ASSERT_TRUE(r.ok()) << r.message();
  auto root = r.value()->instantiateInitialViewController();
  auto* tabs = dynamic_cast<Tabs*>(root.get());
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->viewControllers().size(), 2u);
  auto* nav = dynamic_cast<NavigationController*>(tabs->viewControllers()[0].get());
  ASSERT_NE(nav, nullptr);
  auto* form = dynamic_cast<FormController*>(nav->topViewController());
  ASSERT_NE(form, nullptr);
  // Controllers are built at once, but views are not: the form's view loads only once the window
  // shows it.
  EXPECT_FALSE(form->isViewLoaded());
  EXPECT_EQ(form->navigationItem().title(), "Sign in");
  EXPECT_EQ(tabs->viewControllers()[1]->tabBarItem().title, "Other");
  EXPECT_NE(tabs->viewControllers()[1]->tabBarItem().image, nullptr);

  // Showing the window loads the form's view, so viewDidLoad runs and the outlets are now set.
  auto window = showWindow(root);
  EXPECT_TRUE(form->loadedWithOutlets);
  EXPECT_EQ(form->uiTextField_Server->placeholder(), "server");
  EXPECT_EQ(form->uiTextField_Server->outletName(), "uiTextField_Server");
  EXPECT_EQ(form->uiButton_Login->currentTitle(), "Login");

  // The graph's gesture calls the controller's action.
  ASSERT_TRUE(user::tapAt(*form->view(), {5, 5}).ok());
  EXPECT_EQ(form->taps, 1);

  // Cells from the prototype, with their own outlets.
  window->prepareForDisplay();

  auto cell = std::dynamic_pointer_cast<NameCell>(form->tableView->cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->uiLabel_Name->text(), "device 1");
  // Height 50 comes from the prototype, not from the table.
  EXPECT_EQ(cell->frame().height(), 50);
}

// The plain view is designed in a 320 by 480 screen and its table ends at 36 + 331 = 367, leaving
// 113 below; shrinking the view to 367 gives a table of 331 - 480 + 367 = 218, while the sized
// view, already 367 high, keeps 331.
TEST_F(Graphs, AScenesViewKeepsTheMarginsItsSubviewsWereDesignedWith) {
  // The stretching table ends 113 points above the bottom of the view it was designed in: the
  // screen when the view names no frame, else the frame it names.
  const char* graph = R"({"initial": "plain", "scenes": [
    {"id": "plain", "class": "ViewController", "view": {"subviews": [
      {"kind": "TableView", "frame": [0, 36, 320, 331],
       "autoresizing": ["flexibleWidth", "flexibleHeight"]}]}},
    {"id": "sized", "class": "ViewController", "view": {"frame": [0, 0, 320, 367], "subviews": [
      {"kind": "TableView", "frame": [0, 36, 320, 331],
       "autoresizing": ["flexibleWidth", "flexibleHeight"]}]}}
  ]})";
  auto r = Storyboard::loadText(graph, "Margins");
  ASSERT_TRUE(r.ok()) << r.message();
  struct Case {
    const char* scene;
    Rect view;
    Rect table;
  } cases[] = {
      {"plain", Rect(0, 0, 320, 480), Rect(0, 36, 320, 331)},
      {"sized", Rect(0, 0, 320, 367), Rect(0, 36, 320, 331)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    auto vc = r.value()->instantiateViewController(c.scene);
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->view()->frame(), c.view);
    ASSERT_EQ(vc->view()->subviews().size(), 1u);
    EXPECT_EQ(vc->view()->subviews()[0]->frame(), c.table);
    // Placed in the 367 points a navigation bar and a tab bar leave, it keeps its margins.
    vc->view()->setFrame({0, 64, 320, 367});
    EXPECT_EQ(vc->view()->subviews()[0]->frame().height(),
              c.table.height() - c.view.height() + 367);
  }
}

TEST_F(Graphs, TransitionsPrepareHandOverByNameAndShow) {
  auto r = Storyboard::loadText(kGraph, "Test");
  ASSERT_TRUE(r.ok()) << r.message();
  auto root = r.value()->instantiateInitialViewController();
  auto window = showWindow(root);
  auto* nav = dynamic_cast<NavigationController*>(
      dynamic_cast<TabBarController*>(root.get())->viewControllers()[0].get());
  auto* form = dynamic_cast<FormController*>(nav->topViewController());

  // A push by name from an action.
  ASSERT_TRUE(user::type(*form->uiTextField_Server, "identifier_edit").ok());
  ASSERT_TRUE(user::tap(*form->uiButton_Login).ok());
  auto* detail = dynamic_cast<DetailController*>(nav->topViewController());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->sLat, "22.5");
  EXPECT_EQ(detail->detail["fenceName"].text(), "home");
  EXPECT_EQ(detail->radius, 300);  // from the graph's properties
  // Popping without animation leaves the form on top for the next steps.
  nav->popViewController(false);

  // A modal transition from a control of the graph.
  window->prepareForDisplay();
  View* map = nullptr;
  // The Map button has no outlet, so it is found among the subviews by title.
  for (auto& v : form->view()->subviews())
    if (auto* b = dynamic_cast<Button*>(v.get()); b && b->currentTitle() == "Map") map = b;
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(user::tap(*map).ok());
  EXPECT_NE(dynamic_cast<DetailController*>(window->topScreen()), nullptr);
  // Both transitions passed through prepareForSegue, in the order they were fired.
  EXPECT_EQ(form->prepared, (std::vector<std::string>{"identifier_edit", "identifier_map"}));
  // Dismissing the modal detail puts the form back on top before the row is tapped.
  window->topScreen()->dismissViewController(false);

  // A transition from a prototype cell when its row is selected.
  window->prepareForDisplay();
  // Selecting row 0 fires the prototype's identifier_edit, which pushes detail.
  ASSERT_TRUE(user::tapRow(*form->tableView, {0, 0}).ok());
  EXPECT_NE(dynamic_cast<DetailController*>(nav->topViewController()), nullptr);

  // An unknown transition is refused and logged.
  LogCapture logs;
  // An id the scene does not have returns false, and the log names it.
  EXPECT_FALSE(form->performSegue("identifier_nowhere", nullptr));
  EXPECT_TRUE(logs.contains("identifier_nowhere"));
}

// Each case misspells or swaps one name in kGraph; the message names the graph "Test", the scene
// and the name at fault.
TEST_F(Graphs, AnUnknownNameStopsTheLoadNamingTheSceneAndTheName) {
  EXPECT_EQ(loadError("\"outlet\": \"uiTextField_Server\"", "\"outlet\": \"uiTextField_Sever\""),
            "screen graph \"Test\": scene \"form\": no outlet \"uiTextField_Sever\" in "
            "FormController");
  EXPECT_EQ(loadError("\"doLogin:\"", "\"doLogon:\""),
            "screen graph \"Test\": scene \"form\": no action \"doLogon:\" in FormController");
  EXPECT_EQ(loadError("\"outlet\": \"uiLabel_Name\"", "\"outlet\": \"uiLabel_Nam\""),
            "screen graph \"Test\": scene \"form\": no outlet \"uiLabel_Nam\" in NameCell");
  EXPECT_EQ(loadError("\"radius\": \"300\"", "\"radios\": \"300\""),
            "screen graph \"Test\": scene \"detail\": no property \"radios\" in DetailController");
  EXPECT_EQ(loadError("\"destination\": \"detail\"", "\"destination\": \"nowhere\""),
            "screen graph \"Test\": scene \"form\": transition \"identifier_edit\" leads to no "
            "scene \"nowhere\"");
  EXPECT_EQ(loadError("\"class\": \"DetailController\"", "\"class\": \"DetailControler\""),
            "screen graph \"Test\": scene \"detail\": unknown controller class "
            "\"DetailControler\"");
  // An outlet given a view of another kind.
  EXPECT_EQ(loadError("{\"kind\": \"Button\", \"outlet\": \"uiButton_Login\"",
                      "{\"kind\": \"Label\", \"outlet\": \"uiButton_Login\""),
            "screen graph \"Test\": scene \"form\": outlet \"uiButton_Login\" of FormController "
            "does not take a Label");
  EXPECT_EQ(
      loadError("\"segue\": \"identifier_map\"", "\"segue\": \"identifier_mop\""),
      "screen graph \"Test\": scene \"form\": no transition \"identifier_mop\" for a control");
  // An outlet its class binds, given no view (a screen uses it without checking): in the scene,
  // in a cell prototype.
  EXPECT_EQ(loadError("\"outlet\": \"uiButton_Login\", ", ""),
            "screen graph \"Test\": scene \"form\": no view for outlet \"uiButton_Login\" of "
            "FormController");
  EXPECT_EQ(loadError("\"outlet\": \"tableView\", ", ""),
            "screen graph \"Test\": scene \"form\": no view for outlet \"tableView\" of "
            "FormController");
  EXPECT_EQ(
      loadError("\"outlet\": \"uiLabel_Name\", ", ""),
      "screen graph \"Test\": scene \"form\": no view for outlet \"uiLabel_Name\" of NameCell");
}

// Tabs a hold navigation b, whose root is a again.
TEST_F(Graphs, AContainerThatHoldsItselfIsAnError) {
  auto r = Storyboard::loadText(R"({"initial": "a", "scenes": [
    {"id": "a", "class": "TabBarController", "kind": "tabs", "tabs": ["b"]},
    {"id": "b", "class": "NavigationController", "kind": "navigation", "root": "a"}]})",
                                "Loop");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.message().find("contains itself"), std::string::npos) << r.message();
}

// Text that is not JSON, an initial scene with no scenes, a name that climbs out of the storyboard
// folder and an absent graph all give errors, and the last one's message names the graph.
TEST_F(Graphs, BrokenFilesAreErrorsNotCrashes) {
  EXPECT_FALSE(Storyboard::loadText("not json").ok());
  EXPECT_FALSE(Storyboard::loadText(R"({"initial": "a", "scenes": []})").ok());
  EXPECT_FALSE(Storyboard::load("../../etc/passwd").ok());
  auto missing = Storyboard::load("NoSuchGraph");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("NoSuchGraph"), std::string::npos);
}

TEST_F(Graphs, TheClientsGraphStartsWithTheSignInTabBar) {
  // The screens' classes live above this layer: here the graph's shape is read as data.
  std::ifstream in(storyboardDir() / "Storyboard.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Json graph = Json::parse(text);
  ASSERT_TRUE(graph.isObject());
  std::string initial = graph["initial"].text();
  Json scene;
  // The last scene with the initial id wins; if none has it, scene stays empty and the next
  // assertion fails.
  for (auto& s : graph["scenes"].elements())
    if (s["id"].text() == initial) scene = s;
  ASSERT_TRUE(scene.exists());
  EXPECT_EQ(scene["class"].text(), "LoginViewController");
  EXPECT_EQ(scene["kind"].text(), "tabs");
  EXPECT_EQ(scene["tabs"].size(), 2u);
}

TEST(ScopedScreenClasses, PutBackWhatTheyFound) {
  // Nothing is registered outside a scope, so the Graphs fixture's registrations have been
  // removed.
  ASSERT_FALSE(ControllerRegistry::has("FormController"));
  {
    tracker::test::ScopedControllerClass<FormController> form("FormController");
    EXPECT_NE(dynamic_cast<FormController*>(ControllerRegistry::make("FormController").get()),
              nullptr);
    {
      // A class registered over another: the earlier one comes back.
      tracker::test::ScopedControllerClass<DetailController> other("FormController");
      EXPECT_NE(dynamic_cast<DetailController*>(ControllerRegistry::make("FormController").get()),
                nullptr);
    }
    EXPECT_NE(dynamic_cast<FormController*>(ControllerRegistry::make("FormController").get()),
              nullptr);
  }
  EXPECT_FALSE(ControllerRegistry::has("FormController"));
  {
    // A scoped view class may even take a built-in name such as "Label"; once the scope ends, the
    // built-in Label is made again.
    tracker::test::ScopedViewClass<NameCell> cell("Label");
    EXPECT_NE(dynamic_cast<NameCell*>(ViewRegistry::make("Label").get()), nullptr);
  }
  EXPECT_EQ(ViewRegistry::make("Label")->className(), "Label");
}

}  // namespace
}  // namespace platform::testing
