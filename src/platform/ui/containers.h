#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

namespace platform {

// The bar above a navigation stack: background image or colour, and the top item's left
// view (its custom view, or a back button when the stack is deeper than one), title view
// (or title) and right view, laid out on each layout pass.
class NavigationBar : public View {
 public:
  NavigationBar();
  std::string className() const override { return "NavigationBar"; }
  const std::shared_ptr<Image>& backgroundImage() const { return background_; }
  void setBackgroundImage(std::shared_ptr<Image> image) { background_ = std::move(image); }
  Color barTintColor = Color::rgba(0.97, 0.97, 0.97);
  Font titleFont = Font::boldSystem(17);
  Color titleColor = Color::black();
  // The bar's tint colour (View::tintColor) is the text colour of its system items: the back
  // button and the items without a custom view.

  // The views shown now (nullptr when none): left, title, right.
  View* leftView() const { return left_.get(); }
  View* titleView() const { return title_.get(); }
  View* rightView() const { return right_.get(); }

  void layoutSubviews() override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  friend class NavigationController;
  NavigationController* owner_ = nullptr;
  std::shared_ptr<Image> background_;
  std::shared_ptr<View> left_;
  std::shared_ptr<View> title_;
  std::shared_ptr<View> right_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<Label> titleLabel_;
};

// A stack of screens under a navigation bar; the top one is shown.
class NavigationController : public ViewController {
 public:
  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);
  std::string className() const override { return "NavigationController"; }

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> stack,
                          bool animated = false);
  ViewController* topViewController() const;
  void pushViewController(std::shared_ptr<ViewController> vc, bool animated);
  // Pops the top screen (never the root); returns it, or nullptr.
  std::shared_ptr<ViewController> popViewController(bool animated);

  NavigationBar& navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  void loadView() override;
  std::vector<ViewController*> shownChildren() const override;
  void layoutForContainer(const Rect& frame) override;

 private:
  void showTop(ViewController* from, bool animated);
  void layoutContent();
  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
};

// The row of tabs at the bottom of a tab bar controller.
class TabBar : public View {
 public:
  TabBar();
  std::string className() const override { return "TabBar"; }
  const std::shared_ptr<Image>& backgroundImage() const { return background_; }
  void setBackgroundImage(std::shared_ptr<Image> image) { background_ = std::move(image); }
  Color barTintColor = Color::rgba(0.97, 0.97, 0.97);
  // Colour of the selected item's title and (untextured) image.
  Color selectedTintColor = Color::rgba(0, 0.478, 1.0);
  // The items shown and the selected one (set by the controller).
  std::vector<TabBarItem*> items;
  int selectedIndex = 0;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  std::shared_ptr<Image> background_;
};

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController& tabs, ViewController& vc) {
    return true;
  }
  virtual void didSelectViewController(TabBarController& tabs, ViewController& vc) {}
};

// Screens as tabs; the selected one is shown above the tab bar.
class TabBarController : public ViewController {
 public:
  TabBarController();
  std::string className() const override { return "TabBarController"; }

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> tabs, bool animated = false);
  int selectedIndex() const { return selected_; }
  // Selects as code does: no delegate call. Out of range is ignored.
  void setSelectedIndex(int index);
  ViewController* selectedViewController() const;
  TabBar& tabBar();
  TabBarControllerDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(TabBarControllerDelegate* d) { delegate_.reset(d); }

  // The user taps tab `index`: asks the delegate, selects, tells the delegate. False when the
  // index is out of range or the delegate refused.
  bool userSelectTab(int index);

  void loadView() override;
  std::vector<ViewController*> shownChildren() const override;
  void layoutForContainer(const Rect& frame) override;

 private:
  void select(int index, bool animated);
  void layoutContent();
  std::vector<std::shared_ptr<ViewController>> tabs_;
  int selected_ = 0;
  std::shared_ptr<TabBar> tabBar_;
  WeakRef<TabBarControllerDelegate> delegate_;
};

}  // namespace platform
