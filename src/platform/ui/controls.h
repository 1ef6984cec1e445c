#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/keyboard_type.h"
#include "platform/ui/view.h"

namespace platform {

// Events a control reports to its targets.
enum ControlEvent : unsigned {
  TouchDown = 1 << 0,
  TouchUpInside = 1 << 6,
  TouchUpOutside = 1 << 7,
  ValueChanged = 1 << 12,
  EditingDidBegin = 1 << 16,
  EditingChanged = 1 << 17,
  EditingDidEnd = 1 << 18,
  EditingDidEndOnExit = 1 << 19,
  AllEvents = 0xFFFFFFFF,
};
// "touchUpInside", "valueChanged", "editingChanged"... as the screen graph writes them; 0 when
// unknown.
unsigned controlEventNamed(const std::string& name);

// Per-state values of a button.
enum class ControlState { Normal, Highlighted, Selected, Disabled };

// A view that reports user events to targets.
class Control : public View {
 public:
  using View::View;
  std::string className() const override { return "Control"; }

  template <class C, class S>
  void addTarget(C* target, void (C::*action)(S*), unsigned events) {
    targets_.push_back({events, TargetAction::member(target, action)});
  }
  template <class C>
  void addTarget(C* target, void (C::*action)(), unsigned events) {
    targets_.push_back({events, TargetAction::member(target, action)});
  }
  void addAction(unsigned events, std::function<void(Control&)> action);
  void addTargetAction(unsigned events, TargetAction action);
  // Removes every action of `target` for `events` (nullptr: of every target).
  void removeTarget(const void* target, unsigned events = AllEvents);
  // Calls, in the order added, each action registered for any of `events`.
  void sendActionsForControlEvents(unsigned events);
  // Number of actions registered for `events`.
  size_t actionCount(unsigned events) const;

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool on) { enabled_ = on; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool on) { selected_ = on; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on) { highlighted_ = on; }
  // A disabled control is drawn dimmed unless this is off (a label made of a disabled button,
  // which must read as it is).
  bool dimsWhenDisabled() const { return dimsWhenDisabled_; }
  void setDimsWhenDisabled(bool on) { dimsWhenDisabled_ = on; }
  ControlState state() const;
  // Left alignment of the content (buttons).
  ViewFacts facts() const override;

 private:
  struct Entry {
    unsigned events;
    TargetAction action;
  };
  std::vector<Entry> targets_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool dimsWhenDisabled_ = true;
};

// Text on the screen.
class Label : public View {
 public:
  Label();
  explicit Label(const Rect& frame);
  std::string className() const override { return "Label"; }

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  Font font() const { return font_; }
  void setFont(const Font& f) { font_ = f; }
  Color textColor() const { return color_; }
  void setTextColor(const Color& c) { color_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  // Lines at most; none (0) means as many as it takes.
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int n) { lines_ = n; }
  void setLineBreakMode(LineBreakMode m) { lineBreak_ = m; }
  // One line of text shrinks to fit the width, down to half the font's size.
  bool adjustsFontSizeToFitWidth = false;
  // The font the text is drawn in: font(), shrunk when adjustsFontSizeToFitWidth asks for it.
  Font fittedFont() const;

  // The text's measured size (within the width of `size` when lines are not limited to one).
  Size sizeThatFits(Size size) const override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  std::string text_;
  Font font_ = Font::system(17);
  Color color_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 1;
  LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
};

enum class ButtonType { Custom, System };

// A value per control state, each set or not; kept inline, as every button has a few.
template <class T>
class PerState {
 public:
  void set(ControlState state, T value) { values_[index(state)] = std::move(value); }
  bool has(ControlState state) const { return values_[index(state)].has_value(); }
  // The state's own value, else the normal state's, else `fallback`.
  T get(ControlState state, T fallback) const {
    if (const auto& own = values_[index(state)]) return *own;
    if (const auto& normal = values_[index(ControlState::Normal)]) return *normal;
    return fallback;
  }

 private:
  static size_t index(ControlState state) { return static_cast<size_t>(state); }
  std::array<std::optional<T>, 4> values_;
};

// A button with a title, title colour, image and background image per state. A value set for
// the normal state serves every state that has none of its own.
class Button : public Control {
 public:
  Button();
  explicit Button(const Rect& frame);
  explicit Button(ButtonType type);
  std::string className() const override { return "Button"; }

  void setTitle(const std::string& title, ControlState state = ControlState::Normal);
  void setTitleColor(const Color& color, ControlState state = ControlState::Normal);
  void setImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
  void setBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
  // The value for a state (falling back to normal), or the value set for that state alone.
  std::string titleForState(ControlState state) const;
  Color titleColorForState(ControlState state) const;
  std::shared_ptr<Image> imageForState(ControlState state) const;
  std::shared_ptr<Image> backgroundImageForState(ControlState state) const;
  // What shows now, for the control's current state.
  std::string currentTitle() const { return titleForState(state()); }
  Color currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
  std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

  void setTitleFont(const Font& f) { font_ = f; }
  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& e) { contentInsets_ = e; }
  void setContentHorizontalAlignment(TextAlignment a) { contentAlignment_ = a; }

  Size sizeThatFits(Size size) const override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  ButtonType type_ = ButtonType::Custom;
  PerState<std::string> titles_;
  PerState<Color> titleColors_;
  PerState<std::shared_ptr<Image>> images_;
  PerState<std::shared_ptr<Image>> backgrounds_;
  Font font_ = Font::system(15);
  EdgeInsets contentInsets_;
  TextAlignment contentAlignment_ = TextAlignment::Center;
};

enum class BorderStyle { None, Line, Bezel, RoundedRect };
enum class VerticalAlignment { Top, Center, Bottom };

class TextField;

// The editing callbacks of a text field; each has the platform's default answer.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
  virtual void textFieldDidBeginEditing(TextField& field) {}
  virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
  virtual void textFieldDidEndEditing(TextField& field) {}
  // Asked before typed text replaces the field's text; false keeps the old text.
  virtual bool textFieldShouldChangeText(TextField& field, const std::string& newText) {
    return true;
  }
  virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

// A one-line field the user types into.
class TextField : public Control {
 public:
  TextField();
  explicit TextField(const Rect& frame);
  std::string className() const override { return "TextField"; }

  const std::string& text() const { return text_; }
  // Sets the text without any callback (as code does).
  void setText(std::string text) { text_ = std::move(text); }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
  Font font() const { return font_; }
  void setFont(const Font& f) { font_ = f; }
  Color textColor() const { return color_; }
  void setTextColor(const Color& c) { color_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  void setContentVerticalAlignment(VerticalAlignment v) { vertical_ = v; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool on) { secure_ = on; }
  KeyboardType keyboardType() const { return keyboard_; }
  void setKeyboardType(KeyboardType k) { keyboard_ = k; }
  BorderStyle borderStyle() const { return border_; }
  void setBorderStyle(BorderStyle b) { border_ = b; }
  TextFieldDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(TextFieldDelegate* d) { delegate_.reset(d); }
  bool isEditing() const { return isFirstResponder(); }

  // The user's typing: begins editing (asking the delegate), replaces the text (asking the
  // delegate, then EditingChanged) and stays editing. False when the delegate refused.
  bool userType(const std::string& text);
  // The return key: asks the delegate; EditingDidEndOnExit ends editing when it agrees.
  void userReturn();

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  std::string text_;
  std::string placeholder_;
  Font font_ = Font::system(17);
  Color color_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  VerticalAlignment vertical_ = VerticalAlignment::Center;
  bool secure_ = false;
  KeyboardType keyboard_ = KeyboardType::Default;
  BorderStyle border_ = BorderStyle::None;
  WeakRef<TextFieldDelegate> delegate_;
};

// Multi-line text; editable unless told otherwise.
class TextView : public Control {
 public:
  TextView();
  explicit TextView(const Rect& frame);
  std::string className() const override { return "TextView"; }
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  Font font() const { return font_; }
  void setFont(const Font& f) { font_ = f; }
  Color textColor() const { return color_; }
  void setTextColor(const Color& c) { color_ = c; }
  bool isEditable() const { return editable_; }
  void setEditable(bool on) { editable_ = on; }
  KeyboardType keyboardType() const { return keyboard_; }
  void setKeyboardType(KeyboardType k) { keyboard_ = k; }
  // How the text is laid out in the view: wrapped whole (the default; what does not fit is
  // scrolled out of sight), or, with a truncating mode, in the lines that fit, the last one cut
  // with "…".
  void setLineBreakMode(LineBreakMode m) { lineBreak_ = m; }
  // The user's typing (EditingDidBegin, then EditingChanged); false when not editable.
  bool userType(const std::string& text);
  // Called after the user changed the text.
  std::function<void(TextView&)> onChange;

  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  std::string text_;
  Font font_ = Font::system(14);
  Color color_ = Color::black();
  bool editable_ = true;
  KeyboardType keyboard_ = KeyboardType::Default;
  LineBreakMode lineBreak_ = LineBreakMode::WordWrap;
};

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(std::shared_ptr<Image> image);
  explicit ImageView(const Rect& frame);
  std::string className() const override { return "ImageView"; }
  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
  // The image's size.
  Size sizeThatFits(Size size) const override;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  std::shared_ptr<Image> image_;
};

// An on/off switch; the user's change sends ValueChanged.
class Switch : public Control {
 public:
  Switch();
  explicit Switch(const Rect& frame);
  std::string className() const override { return "Switch"; }
  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false) { on_ = on; }
  // The user flips it to `on`: ValueChanged when it changed. False when disabled.
  bool userSet(bool on);
  Color onTintColor = Color::rgba(0.3, 0.85, 0.39);
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  bool on_ = false;
};

// A value between a minimum and a maximum; the user's move sends ValueChanged.
class Slider : public Control {
 public:
  Slider();
  explicit Slider(const Rect& frame);
  std::string className() const override { return "Slider"; }
  float value() const { return value_; }
  // Clamped to [minimum, maximum].
  void setValue(float v, bool animated = false);
  float minimumValue() const { return min_; }
  void setMinimumValue(float v);
  float maximumValue() const { return max_; }
  void setMaximumValue(float v);
  // The user moves it to `v` (clamped): ValueChanged. False when disabled.
  bool userSlide(float v);
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
};

enum class DatePickerMode { Time, Date, DateAndTime };

// Picks a date, a time or both. The date is wall-clock seconds since the Unix epoch, shown in
// the phone's time zone (DeviceFacts); the user's pick sends ValueChanged.
class DatePicker : public Control {
 public:
  DatePicker();
  explicit DatePicker(const Rect& frame);
  std::string className() const override { return "DatePicker"; }
  DatePickerMode mode() const { return mode_; }
  void setMode(DatePickerMode m) { mode_ = m; }
  double date() const { return date_; }
  void setDate(double wallSeconds, bool animated = false);
  // The user picks `wallSeconds` (seconds dropped as the wheels have none).
  bool userPick(double wallSeconds);
  // The date as the wheels show it: "yyyy/MM/dd HH:mm", "yyyy/MM/dd" or "HH:mm" by mode.
  std::string shownText() const;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  double date_;
};

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicator : public View {
 public:
  explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  std::string className() const override { return "ActivityIndicator"; }
  ActivityIndicatorStyle style() const { return style_; }
  void startAnimating() { animating_ = true; }
  bool hidesWhenStopped = true;
  Color color() const;
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  ActivityIndicatorStyle style_;
  bool animating_ = false;
};

class WebView;

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual void webViewDidStartLoad(WebView& view) {}
  virtual void webViewDidFinishLoad(WebView& view) {}
  virtual void webViewDidFailLoad(WebView& view, const std::string& error) {}
};

// A web page holder: records what it was asked to load. A loader (installed by the services
// layer) fetches it and reports back with finishLoad()/failLoad(); without a loader nothing is
// reported. Each load has a serial number, so a loader can tell an answer to an older load.
class WebView : public View {
 public:
  WebView();
  explicit WebView(const Rect& frame);
  std::string className() const override { return "WebView"; }
  using Loader = std::function<void(WebView& view, const std::string& url)>;
  // Installs the loader of every web view; returns the one it replaces.
  static Loader setLoader(Loader loader);

  void loadUrl(const std::string& url);
  const std::string& url() const { return url_; }
  bool isLoading() const { return loading_; }
  // Counts the loads asked for; an answer for another serial than this one is stale.
  unsigned long long loadSerial() const { return loadSerial_; }
  // What the loader found: the page's text (blocks separated by line breaks) and title, or an
  // error (the view is then empty).
  void finishLoad(const std::string& pageText = "", const std::string& pageTitle = "");
  void failLoad(const std::string& error);
  const std::string& pageText() const { return pageText_; }
  const std::string& pageTitle() const { return pageTitle_; }
  WebViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(WebViewDelegate* d) { delegate_.reset(d); }
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  std::string url_;
  std::string pageText_;
  std::string pageTitle_;
  bool loading_ = false;
  unsigned long long loadSerial_ = 0;
  WeakRef<WebViewDelegate> delegate_;
};

}  // namespace platform
