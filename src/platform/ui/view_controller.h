#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

namespace platform {

class NavigationController;
class TabBarController;
class Storyboard;
class ViewController;

// The phone's own bar items, titled in the phone's language (systemText).
enum class SystemItem { Edit, Done };

// A button of a navigation bar: a title or image, or a custom view (which then gets the taps).
class BarButtonItem : public Object {
 public:
  BarButtonItem() = default;
  explicit BarButtonItem(std::string title) : title(std::move(title)) {}
  explicit BarButtonItem(SystemItem item);
  explicit BarButtonItem(std::shared_ptr<View> customView) : customView(std::move(customView)) {}
  std::string className() const override { return "BarButtonItem"; }
  std::string title;
  std::shared_ptr<Image> image;
  std::shared_ptr<View> customView;
  bool enabled = true;
  int tag = 0;
  // Called on a tap when there is no custom view.
  TargetAction action;
  // The view the bar shows for it: the custom view, or a plain button made once, its title in
  // the bar's text colour `tint`.
  std::shared_ptr<View> barView(const Color& tint);

 private:
  std::shared_ptr<Button> plainButton_;
};

// What a controller shows in a navigation bar while it is on top.
class NavigationItem {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string t);
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> v);
  const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  // Told of every change (the navigation bar that shows the item).
  std::function<void()> onChange;

 private:
  void changed() {
    if (onChange) onChange();
  }
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<BarButtonItem> left_;
  std::shared_ptr<BarButtonItem> right_;
};

// What a controller shows in a tab bar.
struct TabBarItem {
  std::string title;
  std::shared_ptr<Image> image;
  std::shared_ptr<Image> selectedImage;
  std::string badgeValue;
  int tag = 0;
};

// A named transition on its way: the graph's identifier, the two controllers and the kind.
enum class SegueKind { Push, Modal, TabChild, NavigationRoot };
struct Segue {
  std::string identifier;
  SegueKind kind = SegueKind::Push;
  ViewController* source = nullptr;
  std::shared_ptr<ViewController> destination;
};

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// One screen: a lazily loaded view and the life cycle around it. Containers (navigation, tab
// bar) and presentation drive the appearance calls in this order for a change from screen A to
// screen B: A willDisappear, B willAppear, A didDisappear, B didAppear; a container forwards
// each call to the child it shows, after its own.
class ViewController : public Object, public Bindable {
 public:
  ViewController();
  ~ViewController() override;
  std::string className() const override { return "ViewController"; }
  std::shared_ptr<ViewController> sharedController() {
    return std::static_pointer_cast<ViewController>(shared_from_this());
  }

  // The view, loaded on first access: loadView() then viewDidLoad().
  const std::shared_ptr<View>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  // Makes the view: the graph's scene when the controller came from one (binding its outlets
  // and actions), else an empty view of the screen's size.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  AppearanceState appearanceState() const { return appearance_; }
  bool isVisible() const { return appearance_ == AppearanceState::Appeared; }

  const std::string& title() const { return title_; }
  void setTitle(std::string t);
  NavigationItem& navigationItem() { return navigationItem_; }
  TabBarItem& tabBarItem() { return tabBarItem_; }
  // From OS 7 on a screen may keep its content out from under the bars; recorded, and the
  // content is laid out below the bars either way.
  bool extendedLayoutNone = false;
  bool hidesBottomBarWhenPushed = false;

  // Containment.
  ViewController* parentViewController() const { return parent_; }
  void addChildViewController(std::shared_ptr<ViewController> child);
  void removeFromParentViewController();
  // The nearest navigation / tab bar controller above this one (itself excluded).
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;

  // Modal presentation. A presentation asked of a child is made by its outermost container;
  // while a screen is presented, presenting again from the same screen logs and fails.
  bool presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                             std::function<void()> completion = {});
  // Dismisses the screen this one presents (with all above it), or, when it presents nothing,
  // the presented screen this one belongs to. The completion runs after the appearance calls.
  void dismissViewController(bool animated, std::function<void()> completion = {});
  ViewController* presentedViewController() const { return presented_.get(); }
  ViewController* presentingViewController() const;
  bool presentedAnimated() const { return presentedAnimated_; }

  // Named transitions of the graph. performSegue makes the destination, calls
  // prepareForSegue on this controller and shows it (push on the navigation controller,
  // modal presentation). False (and a log line) for an identifier the graph does not have
  // for this scene or when it cannot be shown.
  bool performSegue(const std::string& identifier, Object* sender);
  virtual bool shouldPerformSegue(const std::string& identifier, Object* sender) { return true; }
  virtual void prepareForSegue(Segue& segue, Object* sender) {}
  const std::shared_ptr<Storyboard>& storyboard() const { return storyboard_; }
  const std::string& sceneId() const { return sceneId_; }
  void setStoryboardScene(std::shared_ptr<Storyboard> storyboard, std::string sceneId);

  // Appearance driving, for containers, presentation and the window.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  // The children shown now, to which appearance calls are forwarded.
  virtual std::vector<ViewController*> shownChildren() const { return {}; }
  // The deepest controller shown in this one (itself for a plain screen).
  ViewController* deepestShownController();

  // Lays out the view in the frame its container gives it.
  virtual void layoutForContainer(const Rect& frame);

 protected:
  friend class Window;
  // The view while it is being loaded (nullptr before).
  View* loadedView() const { return view_.get(); }
  // For containers: A -> B change of a shown child, with the appearance calls when this
  // container is itself visible.
  void transitionChild(ViewController* from, ViewController* to, bool animated,
                       const std::function<void()>& swapViews);

 private:
  std::shared_ptr<View> view_;
  bool loadingView_ = false;
  AppearanceState appearance_ = AppearanceState::Disappeared;
  bool appearanceAnimated_ = false;
  std::string title_;
  NavigationItem navigationItem_;
  TabBarItem tabBarItem_;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  bool presentedAnimated_ = false;
  std::shared_ptr<Storyboard> storyboard_;
  std::string sceneId_;
};
std::ostream& operator<<(std::ostream& os, const ViewController& vc);

// A screen whose view is a table (the graph's, or a plain one) and which is its delegate. A
// subclass that is also a TableViewDataSource becomes the table's data source; otherwise the
// table shows its static rows.
class TableViewController : public ViewController, public TableViewDelegate {
 public:
  std::string className() const override { return "TableViewController"; }
  // The view, as a table; loads the view.
  TableView& tableView();
  void loadView() override;
};

}  // namespace platform
