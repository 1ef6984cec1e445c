#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

namespace platform {

class AlertView;
class Timer;

// Hears an alert's buttons. clicked comes first, then the alert goes and didDismiss follows.
class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButton(AlertView& alert, int buttonIndex) {}
  virtual void alertViewWillDismiss(AlertView& alert, int buttonIndex) {}
  virtual void alertViewDidDismiss(AlertView& alert, int buttonIndex) {}
};

// A button of an alert: 43 points high, its index in the alert.
class AlertButton : public Button {
 public:
  explicit AlertButton(int index) : index_(index) {}
  std::string className() const override { return "AlertButton"; }
  int index() const { return index_; }

 private:
  int index_;
};

// The hosting alert view: a title, a message, buttons with indices (the cancel button first,
// index 0, then the others in order) and any subviews a screen adds. show() puts it on top of
// the application's alert stack, over the current screen. Its layout pass centres it in the
// screen (kWidth points wide), sets its height from its texts and what it hosts, and places its
// buttons, which are AlertButton subviews, 43 points high: one or two side by side at the
// bottom, more stacked; the alert ends where its buttons end. Subclasses override
// layoutSubviews(), call the base first and then move what they like, ending with
// endAtButtons() when they moved the buttons.
class AlertView : public View {
 public:
  // Every alert's width, the height of its buttons and the gap above them.
  static constexpr double kWidth = 284;
  static constexpr double kButtonHeight = 43;
  static constexpr double kButtonsGap = 8;

  AlertView();
  explicit AlertView(const Rect& frame);
  // `cancelTitle` nullopt: no cancel button, so the first other button has index 0.
  AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
            std::optional<std::string> cancelTitle, std::vector<std::string> otherTitles);
  ~AlertView() override;
  std::string className() const override { return "AlertView"; }

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const std::string& message() const { return message_; }
  AlertViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(AlertViewDelegate* d) { delegate_.reset(d); }
  // Adds a button; returns its index.
  int addButtonWithTitle(const std::string& title);
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  std::string buttonTitleAtIndex(int index) const;
  // -1 when there is no cancel button.
  int cancelButtonIndex() const { return cancelIndex_; }
  AlertButton* buttonAtIndex(int index) const;
  // The built-in picture behind the alert: its box. On by default; without it only the hosted
  // views and titled buttons are drawn.
  bool showsImage() const { return showsImage_; }
  void setShowsImage(bool on) { showsImage_ = on; }
  // The text fields among the subviews, in the order added (what "type into field I" uses).
  std::vector<class TextField*> textFields() const;

  // Shows it over the current screen, on top of any alert already shown. Showing it twice
  // does nothing.
  void show();
  bool isVisible() const { return shown_; }
  // Goes as if button `index` had been tapped: willDismiss/didDismiss with the index (the
  // clicked report is the user's tap alone).
  virtual void dismissWithClickedButtonIndex(int index, bool animated);
  // Removes it at once, with no report.
  void hide();
  // The user taps button `index`: clicked, then it goes. False when there is no such button
  // or the alert is not shown.
  virtual bool userTapButton(int index);

  void layoutSubviews() override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 protected:
  // Where the texts end (title and message), from the alert's top.
  double textsBottom() const { return textsBottom_; }
  // Sets the alert's height so that it ends with its lowest button; origin and width stay.
  void endAtButtons();
  void removeFromStack();

 private:
  void setUp();
  std::string title_;
  std::string message_;
  WeakRef<AlertViewDelegate> delegate_;
  std::vector<std::shared_ptr<AlertButton>> buttons_;
  int cancelIndex_ = -1;
  bool showsImage_ = true;
  bool shown_ = false;
  double textsBottom_ = 0;
};

class TableAlert;

class TableAlertDataSource {
 public:
  virtual ~TableAlertDataSource() = default;
  virtual int tableAlertNumberOfSections(TableAlert& alert) { return 1; }
  virtual int tableAlertNumberOfRows(TableAlert& alert, int section) = 0;
  virtual std::shared_ptr<TableViewCell> tableAlertCellForRow(TableAlert& alert,
                                                              const IndexPath& path) = 0;
  virtual std::optional<std::string> tableAlertTitleForHeader(TableAlert& alert, int section) {
    return std::nullopt;
  }
};

class TableAlertDelegate {
 public:
  virtual ~TableAlertDelegate() = default;
  virtual void tableAlertDidSelectRow(TableAlert& alert, const IndexPath& path) {}
  virtual void tableAlertDidDismiss(TableAlert& alert, int buttonIndex) {}
};

// An alert that hosts a table: a title, a cancel button (index 0) and rows from a data source.
// Choosing a row reports it and dismisses the alert (index 0).
class TableAlert : public AlertView, private TableViewDataSource, private TableViewDelegate {
 public:
  TableAlert(std::string title, std::string cancelTitle, TableAlertDataSource* dataSource,
             TableAlertDelegate* delegate);
  std::string className() const override { return "TableAlert"; }
  TableView& tableView() { return *table_; }
  TableAlertDataSource* dataSource() const { return dataSource_.get(); }
  TableAlertDelegate* tableAlertDelegate() const { return tableDelegate_.get(); }
  // The user picks a row; false when it does not exist or the alert is not shown.
  bool userSelectRow(const IndexPath& path);
  bool userTapButton(int index) override;
  void dismissWithClickedButtonIndex(int index, bool animated) override;

  void layoutSubviews() override;

 private:
  int numberOfSections(TableView& table) override;
  int numberOfRows(TableView& table, int section) override;
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override;
  std::optional<std::string> titleForHeader(TableView& table, int section) override;
  void didSelectRow(TableView& table, const IndexPath& path) override;
  std::shared_ptr<TableView> table_;
  WeakRef<TableAlertDataSource> dataSource_;
  WeakRef<TableAlertDelegate> tableDelegate_;
};

// An alert with a custom view and two buttons; the completion gets the tapped button's index
// (0 the first, 1 the second) and the alert goes.
class AlertMenu : public AlertView {
 public:
  AlertMenu(std::string title, std::shared_ptr<View> contentView, std::string firstTitle,
            std::string secondTitle, std::function<void(AlertMenu&, int index)> completion);
  std::string className() const override { return "AlertMenu"; }
  const std::shared_ptr<View>& contentView() const { return content_; }
  bool userTapButton(int index) override;
  // The custom view is fitted to the alert's width (views in it that grow with it follow).
  void layoutSubviews() override;

 private:
  std::shared_ptr<View> content_;
  std::function<void(AlertMenu&, int)> completion_;
};

// A short notice near the bottom of the screen, gone after its duration (run-loop time). A new
// toast replaces the one shown. It belongs to the screen shown with it: it goes when a screen is
// pushed or presented over that screen, and stays on the screen below when a screen goes back
// (a notice shown as a form closes).
class Toast : public View {
 public:
  Toast(std::string text, double pointsAboveBottom, double duration);
  ~Toast() override;
  std::string className() const override { return "Toast"; }
  static std::shared_ptr<Toast> show(const std::string& text, double pointsAboveBottom = 50,
                                     double duration = 3.0);
  // The toast shown now, or nullptr.
  static Toast* current();
  // A screen is being pushed or presented over the shown one: the toast goes. Called before the
  // new screen loads, so a toast that screen shows as it appears stays.
  static void screenCovered();
  const std::string& text() const { return text_; }
  double pointsAboveBottom() const { return above_; }
  double duration() const { return duration_; }
  void dismiss();
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  std::string text_;
  double above_;
  double duration_;
  std::shared_ptr<Timer> timer_;
};

// The in-app notification banner at the top of the screen, gone after its duration; opaque,
// its detail on up to two lines.
class NotificationBanner : public View {
 public:
  NotificationBanner(std::string title, std::string detail, std::shared_ptr<Image> image,
                     double duration);
  ~NotificationBanner() override;
  std::string className() const override { return "NotificationBanner"; }
  static std::shared_ptr<NotificationBanner> show(const std::string& title,
                                                  const std::string& detail,
                                                  const std::string& imageName, double duration);
  static NotificationBanner* current();
  const std::string& title() const { return title_; }
  const std::string& detail() const { return detail_; }
  const std::shared_ptr<Image>& image() const { return image_; }
  double duration() const { return duration_; }
  void dismiss();
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  double bannerTextLeft() const;
  std::string title_;
  std::string detail_;
  std::shared_ptr<Image> image_;
  double duration_;
  std::shared_ptr<Timer> timer_;
};

}  // namespace platform
