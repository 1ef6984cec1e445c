/*
 * Implements the platform's standard controls and how they report user events. A Control keeps a
 * list of event masks, each paired with an action, and fires every matching action when an event
 * is sent. The widgets built on Control or View each keep their own state, draw themselves in
 * local bounds through a GraphicsContext, measure text with measureText and describe their visible
 * state in ViewFacts. The user-input entry points check the enabled state, update the value and
 * then send the event, while the plain setters change values without any callback. Text fields ask
 * an optional delegate before each editing step, and web views hand loading to one shared loader
 * that answers through finishLoad or failLoad.
 */
#include "platform/ui/controls.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/foundation/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_values.h"

namespace platform {

// Linear, case-sensitive search over a fixed table of eight names. For example "valueChanged"
// gives ValueChanged (1 << 12), while "ValueChanged" gives 0. A mask of 0 fires nothing when sent,
// because no entry's bits intersect it.
unsigned controlEventNamed(const std::string& name) {
  static const std::pair<const char*, unsigned> names[] = {
      {"touchDown", TouchDown},
      {"touchUpInside", TouchUpInside},
      {"touchUpOutside", TouchUpOutside},
      {"valueChanged", ValueChanged},
      {"editingDidBegin", EditingDidBegin},
      {"editingChanged", EditingChanged},
      {"editingDidEnd", EditingDidEnd},
      {"editingDidEndOnExit", EditingDidEndOnExit},
  };
  for (auto& [n, e] : names)
    if (name == n) return e;
  return 0;
}

// ---- Control ----

void Control::addAction(unsigned events, std::function<void(Control&)> action) {
  // The wrapper runs the callback only when the sender casts to Control;
  // sendActionsForControlEvents passes this control, so the cast succeeds for its own dispatch.
  targets_.push_back({events, TargetAction::function([action = std::move(action)](Object* s) {
                        if (auto* c = dynamic_cast<Control*>(s)) action(*c);
                      })});
}

void Control::addTargetAction(unsigned events, TargetAction action) {
  targets_.push_back({events, std::move(action)});
}

// Clears only the requested bits from each matching entry and drops an entry once no bits are
// left. For example, an entry for TouchDown|ValueChanged that loses ValueChanged stays registered
// for TouchDown. Entries whose mask does not overlap `events` are left alone.
void Control::removeTarget(const void* target, unsigned events) {
  for (auto it = targets_.begin(); it != targets_.end();) {
    if ((target == nullptr || it->action.target() == target) && (it->events & events)) {
      it->events &= ~events;
      if (it->events == 0) {
        // erase returns the next element, so continue skips the increment below.
        it = targets_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void Control::sendActionsForControlEvents(unsigned events) {
  // When the control is owned by a shared_ptr, this strong reference keeps it alive while actions
  // run. When it is not, lock gives an empty pointer and the loop still runs.
  auto keep = weak_from_this().lock();
  // Because the loop walks a copy, actions added during dispatch wait for the next send, and
  // entries removed during dispatch are still called this time.
  auto targets = targets_;  // an action may add or remove targets
  for (auto& t : targets)
    if (t.events & events) t.action(this);
}

// Counts only entries whose mask overlaps `events` and whose TargetAction reports alive().
// userReturn uses this count to decide whether the return key ends editing.
size_t Control::actionCount(unsigned events) const {
  size_t n = 0;
  for (auto& t : targets_)
    if ((t.events & events) && t.action.alive()) ++n;
  return n;
}

// Priority is Disabled, then Highlighted, then Selected. A disabled, selected button therefore
// reads Disabled, and a PerState lookup for it falls back to the Normal value unless a Disabled
// value is set.
ControlState Control::state() const {
  if (!enabled_) return ControlState::Disabled;
  if (highlighted_) return ControlState::Highlighted;
  if (selected_) return ControlState::Selected;
  return ControlState::Normal;
}

ViewFacts Control::facts() const {
  ViewFacts f = View::facts();
  // Every control is marked actionable on top of the plain view facts.
  f.actionable = true;
  return f;
}

namespace {
// Adds only the non-default states, so an enabled, unselected control adds nothing.
void addStates(ViewFacts& f, const Control& c) {
  if (c.isSelected()) f.add("selected", "yes");
  if (!c.isEnabled()) f.add("enabled", "no");
}
}  // namespace

// ---- Label ----

Label::Label() = default;
Label::Label(const Rect& frame) : View(frame) {}

Size Label::sizeThatFits(Size size) const {
  // One line measures at unbounded width with Clip. With lines_ of 0 and TruncateTail, the text is
  // instead measured as WordWrap within size.width, giving the wrapped height rather than a cut
  // one.
  double width = lines_ == 1 ? 0 : size.width;
  LineBreakMode mode = lines_ == 1 ? LineBreakMode::Clip : lineBreak_;
  if (lines_ != 1 && (mode == LineBreakMode::TruncateTail || mode == LineBreakMode::TruncateHead ||
                      mode == LineBreakMode::TruncateMiddle))
    mode = LineBreakMode::WordWrap;
  return measureText(text_, font_, {width, 0}, mode, lines_);
}

Font Label::fittedFont() const {
  Font f = font_;
  // Shrinks in 0.5-point steps while the single line is wider than the bounds. A 17-point font
  // stops at 8.5 at the smallest, after at most 17 steps.
  if (adjustsFontSizeToFitWidth && lines_ == 1) {
    while (f.size > font_.size / 2 &&
           measureText(text_, f, {0, 0}, LineBreakMode::Clip, 1).width > bounds().width())
      f.size -= 0.5;
  }
  return f;
}

void Label::draw(GraphicsContext& g) const {
  g.drawText(text_, fittedFont(), color_, {0, 0, bounds().width(), bounds().height()}, alignment_, lineBreak_,
             lines_, true);
}

ViewFacts Label::facts() const {
  ViewFacts f = View::facts();
  f.add("text", text_);
  return f;
}

// ---- Button ----

Button::Button() = default;
Button::Button(const Rect& frame) : Control(frame) {}
Button::Button(ButtonType type) : type_(type) {
  // The tint is read once here and stored as the Normal title colour of a System button.
  if (type == ButtonType::System) titleColors_.set(ControlState::Normal, tintColor());
}

void Button::setTitle(const std::string& title, ControlState state) {
  titles_.set(state, title);
}
void Button::setTitleColor(const Color& color, ControlState state) {
  titleColors_.set(state, color);
}
void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
  images_.set(state, std::move(image));
}
void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
  backgrounds_.set(state, std::move(image));
}

std::string Button::titleForState(ControlState state) const {
  // Through PerState: the state's own title, else the Normal title, else an empty string.
  return titles_.get(state, "");
}
Color Button::titleColorForState(ControlState state) const {
  // Custom buttons fall back to white. System buttons already hold a Normal colour from their
  // constructor, so for them this fallback applies only if no Normal value exists.
  Color fallback = type_ == ButtonType::System ? tintColor() : Color::white();
  return titleColors_.get(state, fallback);
}
std::shared_ptr<Image> Button::imageForState(ControlState state) const {
  // Null when neither the state nor Normal has an image.
  return images_.get(state, nullptr);
}
std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
  return backgrounds_.get(state, nullptr);
}

// The proposed size is ignored. Image and title sit side by side, a background can only enlarge
// the result, and the insets are added last. For example, an image of 20x20, a title of 60x18 and
// insets of 5 on each side give 90x30.
Size Button::sizeThatFits(Size) const {
  Size s{0, 0};
  auto image = currentImage();
  auto bg = currentBackgroundImage();
  std::string title = currentTitle();
  Size t = measureText(title, font_, {0, 0}, LineBreakMode::Clip, 1);
  s.width = (image ? image->size().width : 0) + t.width;
  s.height = std::max(image ? image->size().height : 0.0, t.height);
  if (bg) {
    s.width = std::max(s.width, bg->size().width);
    s.height = std::max(s.height, bg->size().height);
  }
  s.width += contentInsets_.left + contentInsets_.right;
  s.height += contentInsets_.top + contentInsets_.bottom;
  return s;
}

void Button::draw(GraphicsContext& g) const {
  Rect b{0, 0, bounds().width(), bounds().height()};
  // The background is stretched over the whole bounds, outside the content insets.
  if (auto bg = currentBackgroundImage()) g.drawImage(*bg, b);
  Rect content = contentInsets_.inset(b);
  auto image = currentImage();
  std::string title = currentTitle();
  Size ts = measureText(title, font_, {0, 0}, LineBreakMode::Clip, 1);
  double iw = image ? image->size().width : 0;
  double ih = image ? image->size().height : 0;
  // The title's share is capped at the space left after the image. With a content width of 100, an
  // image of 20 and a title of 120, the total is 100 and centring adds no offset.
  double total = iw + (title.empty() ? 0 : std::min(ts.width, content.width() - iw));
  double x = content.x();
  // Any alignment other than Center or Right starts at the content's left edge.
  if (contentAlignment_ == TextAlignment::Center) x += (content.width() - total) / 2;
  if (contentAlignment_ == TextAlignment::Right) x += content.width() - total;
  if (image) {
    g.drawImage(*image, {x, content.y() + (content.height() - ih) / 2, iw, ih});
    x += iw;
  }
  if (!title.empty()) {
    Color c = currentTitleColor();
    // A highlighted title is drawn at half its colour's alpha.
    if (isHighlighted()) c = c.withAlpha(c.alpha * 0.5);
    // The title gets the rest of the content to the right of the image and is cut in the middle
    // when it is longer.
    g.drawText(title, font_, c, {x, content.y(), content.maxX() - x, content.height()},
               TextAlignment::Left, LineBreakMode::TruncateMiddle, 1, true);
  }
}

ViewFacts Button::facts() const {
  ViewFacts f = Control::facts();
  std::string title = currentTitle();
  if (!title.empty()) {
    f.add("title", title);
  } else if (auto image = currentImage() ? currentImage() : currentBackgroundImage()) {
    if (!image->name().empty()) f.add("image", image->name());
  }
  addStates(f, *this);
  return f;
}

// ---- TextField ----

TextField::TextField() = default;
TextField::TextField(const Rect& frame) : Control(frame) {}

// Order: already editing returns true with no callbacks, then the enabled check, then the
// delegate's veto, then View. The did-begin callback and EditingDidBegin follow only after View
// accepted.
bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (auto* d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  if (!View::becomeFirstResponder()) return false;
  if (auto* d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(EditingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  // The delegate can keep the field editing. Once it agrees, View's result is not checked and both
  // end notifications are sent.
  if (auto* d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  View::resignFirstResponder();
  if (auto* d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(EditingDidEnd);
  return true;
}

// Returns false when disabled, when editing cannot begin, or when the delegate refuses the text.
// The text is replaced whole, not appended.
bool TextField::userType(const std::string& text) {
  if (!isEnabled()) return false;
  auto keep = weak_from_this().lock();
  // Editing begins only on the first keystroke; a field already editing skips
  // becomeFirstResponder.
  if (!isFirstResponder() && !becomeFirstResponder()) return false;
  if (auto* d = delegate(); d && !d->textFieldShouldChangeText(*this, text)) return false;
  text_ = text;
  sendActionsForControlEvents(EditingChanged);
  return true;
}

void TextField::userReturn() {
  auto keep = weak_from_this().lock();
  bool agree = true;
  if (auto* d = delegate()) agree = d->textFieldShouldReturn(*this);
  // Editing ends only when the delegate agrees and at least one live EditingDidEndOnExit action
  // exists. Otherwise the field stays editing. The actions run before the field resigns.
  if (agree && actionCount(EditingDidEndOnExit) > 0) {
    sendActionsForControlEvents(EditingDidEndOnExit);
    resignFirstResponder();
  }
}

namespace {
// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so a two-byte character
// counts once.
size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
std::string bullets(size_t n) {
  std::string s;
  // One bullet per character, each three bytes in UTF-8.
  for (size_t i = 0; i < n; ++i) s += "\u2022";
  return s;
}
}  // namespace

void TextField::draw(GraphicsContext& g) const {
  Rect b{0, 0, bounds().width(), bounds().height()};
  switch (border_) {
    case BorderStyle::RoundedRect:
      g.fillRoundedRect(b, 5, Color::white());
      g.strokeRoundedRect(b, 5, Color::rgba(0.75, 0.75, 0.75), 1);
      break;
    case BorderStyle::Line:
      g.strokeRect(b, Color::black(), 1);
      break;
    case BorderStyle::Bezel:
      g.fillRect(b, Color::white());
      g.strokeRect(b, Color::rgba(0.5, 0.5, 0.5), 1.5);
      break;
    case BorderStyle::None:
      break;
  }
  // Bordered styles keep the text 7 points from the sides.
  Rect inner = b.insetBy(border_ == BorderStyle::None ? 0 : 7, 0);
  bool empty = text_.empty();
  // An empty field shows the placeholder even when secure. A secure field shows one bullet per
  // code point of its text.
  std::string shown = empty ? placeholder_ : secure_ ? bullets(utf8Length(text_)) : text_;
  Color c = empty ? Color::rgba(0.7, 0.7, 0.72) : color_;
  // The line height comes from a fixed sample, so the text row and the caret do not change height
  // with the content.
  double h = measureText("Ag", font_, {0, 0}, LineBreakMode::Clip, 1).height;
  double y = vertical_ == VerticalAlignment::Top      ? inner.y()
             : vertical_ == VerticalAlignment::Bottom ? inner.maxY() - h
                                                      : inner.y() + (inner.height() - h) / 2;
  g.drawText(shown, font_, c, {inner.x(), y, inner.width(), h}, alignment_,
             LineBreakMode::TruncateTail, 1, false);
  if (isFirstResponder()) {
    // The caret after the text.
    Size ts = measureText(empty ? "" : shown, font_, {0, 0}, LineBreakMode::Clip, 1);
    // The caret sits 1 point after the text and never past 1 point before the right edge. In an
    // empty field it measures "", so the placeholder does not move it.
    double x = std::min(inner.maxX() - 1, inner.x() + ts.width + 1);
    g.fillRect({x, y, 2, h}, tintColor());
  }
}

ViewFacts TextField::facts() const {
  ViewFacts f = Control::facts();
  // Secure text is reported as bullets, never as its characters.
  f.add("text", secure_ ? bullets(utf8Length(text_)) : text_);
  f.add("placeholder", placeholder_);
  if (secure_) f.add("secure", "yes");
  if (keyboard_ != KeyboardType::Default) f.add("keyboard", describe(keyboard_));
  if (isFirstResponder()) f.add("editing", "yes");
  addStates(f, *this);
  return f;
}

// ---- TextView ----

// A text view scrolls its text within its bounds: nothing is drawn outside them.
TextView::TextView() {
  setClipsToBounds(true);
}
TextView::TextView(const Rect& frame) : Control(frame) {
  // Only the frame constructor sets a white background; the default one leaves it as View has it.
  setBackgroundColor(Color::white());
  setClipsToBounds(true);
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  // EditingDidBegin is sent only on the transition into editing.
  if (!View::becomeFirstResponder()) return false;
  sendActionsForControlEvents(EditingDidBegin);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  View::resignFirstResponder();
  sendActionsForControlEvents(EditingDidEnd);
  return true;
}

// Returns false when the view is not editable or is disabled.
bool TextView::userType(const std::string& text) {
  if (!editable_ || !isEnabled()) return false;
  auto keep = weak_from_this().lock();
  // This returns true at once when already editing, so EditingDidBegin is sent only for the first
  // keystroke. onChange runs after the target actions.
  if (!becomeFirstResponder()) return false;
  text_ = text;
  sendActionsForControlEvents(EditingChanged);
  if (onChange) onChange(*this);
  return true;
}

void TextView::draw(GraphicsContext& g) const {
  // The text keeps 4 points from each edge.
  const Rect area(4, 4, bounds().width() - 8, bounds().height() - 8);
  int lines = 0;
  if (lineBreak_ != LineBreakMode::WordWrap && lineBreak_ != LineBreakMode::CharWrap) {
    // Cut: the lines that fit whole in the area, the last one cut as the mode says.
    const double lineHeight = measureText("Xg", font_, {0, 0}, LineBreakMode::Clip, 1).height;
    // Example: a height of 100 leaves an area of 92, and a line height of 17 gives 5 whole lines.
    // Both max calls keep the division defined and the count at least 1. Wrapping modes keep 0,
    // meaning no line limit.
    lines = std::max(1, static_cast<int>(area.height() / std::max(1.0, lineHeight)));
  }
  g.drawText(text_, font_, color_, area, TextAlignment::Left, lineBreak_, lines, false);
}

ViewFacts TextView::facts() const {
  ViewFacts f = Control::facts();
  f.add("text", text_);
  if (!editable_) f.add("editable", "no");
  addStates(f, *this);
  return f;
}

// ---- ImageView ----

ImageView::ImageView() = default;
ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
  // The frame takes the image's size at the origin.
  if (image_) setFrame({{0, 0}, image_->size()});
}
ImageView::ImageView(const Rect& frame) : View(frame) {}

Size ImageView::sizeThatFits(Size size) const {
  // Without an image, the proposed size comes back unchanged.
  return image_ ? image_->size() : size;
}

void ImageView::draw(GraphicsContext& g) const {
  if (!image_) return;
  Rect b{0, 0, bounds().width(), bounds().height()};
  Size s = image_->size();
  switch (contentMode()) {
    case ContentMode::ScaleToFill:
      g.drawImage(*image_, b);
      break;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
      // Example: bounds of 100x50 and an image of 200x200 give kx 0.5 and ky 0.25. Fit uses 0.25,
      // drawing 50x50 at x 25. Fill uses 0.5, drawing 100x100 at y -25, and the clip cuts the
      // overflow.
      double kx = b.width() / s.width, ky = b.height() / s.height;
      double k = contentMode() == ContentMode::AspectFit ? std::min(kx, ky) : std::max(kx, ky);
      double w = s.width * k, h = s.height * k;
      // save and restore keep the clip from reaching later drawing.
      g.save();
      g.clipTo(b);
      g.drawImage(*image_, {(b.width() - w) / 2, (b.height() - h) / 2, w, h});
      g.restore();
      break;
    }
    // Center and TopLeft draw at the image's own size, with no clip here.
    case ContentMode::Center:
      g.drawImage(*image_,
                  {(b.width() - s.width) / 2, (b.height() - s.height) / 2, s.width, s.height});
      break;
    case ContentMode::TopLeft:
      g.drawImage(*image_, {0, 0, s.width, s.height});
      break;
  }
}

ViewFacts ImageView::facts() const {
  ViewFacts f = View::facts();
  if (image_ && !image_->name().empty()) f.add("image", image_->name());
  return f;
}

// ---- Switch ----

Switch::Switch() : Control(Rect{0, 0, 51, 31}) {}
// The frame's size is ignored; only its origin is kept, at a fixed 51x31.
Switch::Switch(const Rect& frame) : Control(Rect{frame.origin, {51, 31}}) {}

bool Switch::userSet(bool on) {
  if (!isEnabled()) return false;
  // Returns true with no event when the value is already `on`.
  if (on_ == on) return true;
  on_ = on;
  sendActionsForControlEvents(ValueChanged);
  return true;
}

void Switch::draw(GraphicsContext& g) const {
  // Always drawn at 51x31, whatever the bounds.
  Rect b{0, 0, 51, 31};
  if (on_) {
    g.fillRoundedRect(b, 15.5, onTintColor);
  } else {
    g.fillRoundedRect(b, 15.5, Color::white());
    g.strokeRoundedRect(b, 15.5, Color::rgba(0.85, 0.85, 0.85), 1.5);
  }
  // A 27-point knob with a 2-point margin: x is 22 when on and 2 when off.
  double x = on_ ? 51 - 29 : 2;
  g.fillEllipse({x, 2, 27, 27}, Color::white());
  g.strokeEllipse({x, 2, 27, 27}, Color::rgba(0.8, 0.8, 0.8), 0.5);
}

ViewFacts Switch::facts() const {
  ViewFacts f = Control::facts();
  f.add("on", on_ ? "yes" : "no");
  addStates(f, *this);
  return f;
}

// ---- Slider ----

Slider::Slider() = default;
Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(float v, bool) {
  // NaN is ignored. The upper bound is max(min_, max_) so that clamp always gets low <= high. With
  // a range of 0..1, 1.5 becomes 1.
  if (std::isnan(v)) return;
  value_ = std::clamp(v, min_, std::max(min_, max_));
}
void Slider::setMinimumValue(float v) {
  // Raising the minimum drags the maximum along, then the value is clamped again. With 0..1 and a
  // value of 0.5, setting the minimum to 2 gives a range of 2..2 and a value of 2.
  min_ = v;
  if (max_ < min_) max_ = min_;
  setValue(value_);
}
void Slider::setMaximumValue(float v) {
  // Mirrors setMinimumValue: a lower maximum pulls the minimum down before the value is clamped
  // again.
  max_ = v;
  if (min_ > max_) min_ = max_;
  setValue(value_);
}

bool Slider::userSlide(float v) {
  if (!isEnabled() || std::isnan(v)) return false;
  setValue(v);
  // ValueChanged is sent even when the value did not change or was clamped.
  sendActionsForControlEvents(ValueChanged);
  return true;
}

void Slider::draw(GraphicsContext& g) const {
  double w = bounds().width(), h = bounds().height();
  // An empty range places the thumb at the start.
  double t = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
  // The thumb centre runs from 14 to w - 14, so the 28-point thumb stays inside the bounds. With w
  // of 200 and t of 0.5, x is 100.
  double x = 14 + (w - 28) * t;
  g.fillRoundedRect({2, h / 2 - 1, w - 4, 2}, 1, Color::rgba(0.72, 0.72, 0.72));
  // The tint fills the track from its start up to the thumb's centre.
  g.fillRoundedRect({2, h / 2 - 1, x - 2, 2}, 1, tintColor());
  g.fillEllipse({x - 14, h / 2 - 14, 28, 28}, Color::white());
  g.strokeEllipse({x - 14, h / 2 - 14, 28, 28}, Color::rgba(0.7, 0.7, 0.7), 0.5);
}

ViewFacts Slider::facts() const {
  ViewFacts f = Control::facts();
  // The value is rounded to three decimals before formatting.
  f.add("value", formatNumber(std::round(value_ * 1000) / 1000));
  f.add("range", formatNumber(min_) + ".." + formatNumber(max_));
  addStates(f, *this);
  return f;
}

// ---- DatePicker ----

DatePicker::DatePicker() : date_(std::floor(RunLoop::main().clock().wall())) {}
// Starts at the current wall-clock time, floored to the second.
DatePicker::DatePicker(const Rect& frame)
    : Control(frame), date_(std::floor(RunLoop::main().clock().wall())) {}

void DatePicker::setDate(double wallSeconds, bool) {
  if (std::isnan(wallSeconds)) return;
  // Stored as given, including seconds.
  date_ = wallSeconds;
}

bool DatePicker::userPick(double wallSeconds) {
  if (!isEnabled() || std::isnan(wallSeconds)) return false;
  // Floors to the whole minute: 125.9 becomes 120, and -30 becomes -60.
  setDate(std::floor(wallSeconds / 60) * 60);
  sendActionsForControlEvents(ValueChanged);
  return true;
}

namespace {

// `wallSeconds` written with the ICU `pattern` in the phone's time zone, `field` turned by
// `steps` first (rolled within its range when `wraps`, else carried over, as a wheel turns).
std::string pickerText(double wallSeconds, const char* pattern,
                       UCalendarDateFields field = UCAL_ERA, int steps = 0, bool wraps = true) {
  UErrorCode status = U_ZERO_ERROR;
  // The zone is created before the formatter. On failure it is deleted here; on success
  // adoptTimeZone hands ownership to the formatter.
  icu::TimeZone* zone =
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(DeviceFacts::current().timeZone));
  // en_US_POSIX keeps the digits and the pattern fixed whatever the user's locale.
  icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern), icu::Locale("en_US_POSIX"),
                               status);
  if (U_FAILURE(status)) {
    delete zone;
    return "";
  }
  format.adoptTimeZone(zone);
  // A clone is turned so the formatter's own calendar stays unchanged; it is deleted once its time
  // is read.
  icu::Calendar* calendar = format.getCalendar()->clone();
  // ICU counts UDate in milliseconds.
  calendar->setTime(wallSeconds * 1000.0, status);
  if (steps != 0) {
    // roll keeps the larger fields, so minute 59 plus one becomes 00 in the same hour. add carries
    // over into the next hour.
    if (wraps)
      calendar->roll(field, steps, status);
    else
      calendar->add(field, steps, status);
  }
  const UDate when = calendar->getTime(status);
  delete calendar;
  // Any ICU failure yields an empty string.
  if (U_FAILURE(status)) return "";
  icu::UnicodeString out;
  format.format(when, out);
  std::string text;
  out.toUTF8String(text);
  return text;
}

// One wheel of the picker: what it shows and the field it turns.
struct Wheel {
  const char* pattern;
  UCalendarDateFields field;
  bool wraps;
};

std::vector<Wheel> wheelsOf(DatePickerMode mode) {
  // Hours and minutes wrap within their ranges.
  const Wheel hours{"HH", UCAL_HOUR_OF_DAY, true}, minutes{"mm", UCAL_MINUTE, true};
  switch (mode) {
    case DatePickerMode::Time:
      return {hours, minutes};
    case DatePickerMode::Date:
      return {{"yyyy", UCAL_YEAR, false}, {"MM", UCAL_MONTH, true}, {"dd", UCAL_DATE, true}};
    case DatePickerMode::DateAndTime:
      // The date wheel turns by day of year with carry, so it steps across month and year
      // boundaries.
      return {{"yyyy/MM/dd", UCAL_DAY_OF_YEAR, false}, hours, minutes};
  }
  // Reached only for a value outside the enum; no wheels are drawn.
  return {};
}

}  // namespace

std::string DatePicker::shownText() const {
  const char* pattern = mode_ == DatePickerMode::Time   ? "HH:mm"
                        : mode_ == DatePickerMode::Date ? "yyyy/MM/dd"
                                                        : "yyyy/MM/dd HH:mm";
  // No field is turned, so this is date_ as stored, in the phone's time zone.
  return pickerText(date_, pattern);
}

void DatePicker::draw(GraphicsContext& g) const {
  // The wheels side by side around the middle, the chosen row in the band across the middle and
  // the values before and after it above and below, fainter with the distance.
  const double w = bounds().width(), h = bounds().height();
  // The band is 36 points tall, or the full height when the view is shorter, centred vertically.
  const double row = std::min(36.0, h);
  const double y = (h - row) / 2;
  g.fillRect({0, y, w, row}, Color::rgba(0.93, 0.93, 0.95));
  g.fillRect({0, y, w, 0.5}, Color::rgba(0.7, 0.7, 0.7));
  g.fillRect({0, y + row - 0.5, w, 0.5}, Color::rgba(0.7, 0.7, 0.7));
  const Font chosen = Font::system(20), other = Font::system(17);
  const double gap = 14;
  const std::vector<Wheel> wheels = wheelsOf(mode_);
  std::vector<double> widths;
  // Starting at -gap makes n wheels add n - 1 gaps. Widths of 40, 20 and 20 with a gap of 14 total
  // 108.
  double total = -gap;
  for (const Wheel& wheel : wheels) {
    widths.push_back(
        measureText(pickerText(date_, wheel.pattern), chosen, {0, 0}, LineBreakMode::Clip, 1)
            .width);
    total += widths.back() + gap;
  }
  // Rows shown on each side of the band. A height of 216 with rows of 36 gives (6 - 1) / 2, which
  // truncates to 2.
  const int around = static_cast<int>((h / row - 1) / 2);
  double x = (w - total) / 2;
  for (size_t i = 0; i < wheels.size(); ++i) {
    const Wheel& wheel = wheels[i];
    for (int k = -around; k <= around; ++k) {
      // Each row reformats the date turned by k steps of this wheel's field.
      const std::string text = pickerText(date_, wheel.pattern, wheel.field, k, wheel.wraps);
      // Alpha falls by 0.25 per row from the middle: 0.75 at one row away, 0.5 at two.
      const Color colour =
          k == 0 ? Color::black() : Color::gray().withAlpha(1.0 - 0.25 * std::abs(k));
      // The cell is widened by the gap and centred on the wheel's measured width.
      g.drawText(text, k == 0 ? chosen : other, colour,
                 {x - gap / 2, y + k * row, widths[i] + gap, row}, TextAlignment::Center,
                 LineBreakMode::Clip, 1, true);
    }
    x += widths[i] + gap;
  }
}

ViewFacts DatePicker::facts() const {
  ViewFacts f = Control::facts();
  f.add("value", shownText());
  f.add("mode", mode_ == DatePickerMode::Time   ? "time"
                : mode_ == DatePickerMode::Date ? "date"
                                                : "date and time");
  addStates(f, *this);
  return f;
}

// ---- ActivityIndicator ----

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : style_(style) {
  // WhiteLarge is 37 points square; the other styles are 20.
  double side = style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
  setFrame({0, 0, side, side});
}

Color ActivityIndicator::color() const {
  // Gray draws gray; White and WhiteLarge draw white.
  return style_ == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white();
}

void ActivityIndicator::draw(GraphicsContext& g) const {
  // Stopping only skips drawing; the view keeps its frame.
  if (!animating_ && hidesWhenStopped) return;
  double w = bounds().width(), h = bounds().height();
  double r = std::min(w, h) / 2;
  Point c{w / 2, h / 2};
  // Example: a 20-point view has r of 10, giving a stroke of 2; the width never drops below 1.5.
  g.setLineWidth(std::max(1.5, r / 5));
  // Twelve spokes 30 degrees apart, drawn from half the radius to 0.95 of it, with alpha rising
  // from 0.25 to 1.0 around the circle.
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    g.setColor(color().withAlpha(0.25 + 0.75 * i / 11.0));
    g.moveTo({c.x + std::cos(a) * r * 0.5, c.y + std::sin(a) * r * 0.5});
    g.lineTo({c.x + std::cos(a) * r * 0.95, c.y + std::sin(a) * r * 0.95});
    g.stroke();
  }
}

ViewFacts ActivityIndicator::facts() const {
  ViewFacts f = View::facts();
  f.add("animating", animating_ ? "yes" : "no");
  return f;
}

// ---- WebView ----

namespace {
// A function-local static: one loader shared by all web views, made on first use.
WebView::Loader& webLoader() {
  static WebView::Loader loader;
  return loader;
}
}  // namespace

WebView::WebView() = default;
WebView::WebView(const Rect& frame) : View(frame) {}

WebView::Loader WebView::setLoader(Loader loader) {
  // Returns the previous loader so a caller can put it back.
  return std::exchange(webLoader(), std::move(loader));
}

void WebView::loadUrl(const std::string& url) {
  url_ = url;
  pageText_.clear();
  pageTitle_.clear();
  loading_ = true;
  // The serial is bumped before the delegate and loader run, so a loader reading it gets this
  // load's number. A loader that answers at once calls finishLoad after didStart. Without a loader
  // the view stays loading.
  ++loadSerial_;
  if (auto* d = delegate()) d->webViewDidStartLoad(*this);
  if (webLoader()) webLoader()(*this, url);
}

void WebView::finishLoad(const std::string& pageText, const std::string& pageTitle) {
  // finishLoad itself does not compare serials; that check is the loader's.
  pageText_ = pageText;
  pageTitle_ = pageTitle;
  loading_ = false;
  if (auto* d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::failLoad(const std::string& error) {
  // A failed load leaves the view empty and no longer loading.
  pageText_.clear();
  pageTitle_.clear();
  loading_ = false;
  if (auto* d = delegate()) d->webViewDidFailLoad(*this, error);
}

void WebView::draw(GraphicsContext& g) const {
  Rect b{0, 0, bounds().width(), bounds().height()};
  g.fillRect(b, Color::white());
  // The URL is a gray 11-point line at the top. A title adds a 22-point row and moves the body
  // down by 28 more.
  g.drawText(url_, Font::system(11), Color::gray(), {8, 6, b.width() - 16, 16});
  double top = 26;
  if (!pageTitle_.empty()) {
    g.drawText(pageTitle_, Font::boldSystem(17), Color::black(), {8, top, b.width() - 16, 22});
    top += 28;
  }
  // The body wraps with no line limit in the space left, minus a 6-point bottom margin.
  g.drawText(pageText_, Font::system(14), Color::black(),
             {8, top, b.width() - 16, b.height() - top - 6}, TextAlignment::Left,
             LineBreakMode::WordWrap, 0, false);
}

ViewFacts WebView::facts() const {
  ViewFacts f = View::facts();
  f.add("url", url_);
  // Loading is reported only while a load is pending.
  if (loading_) f.add("loading", "yes");
  return f;
}

}  // namespace platform
