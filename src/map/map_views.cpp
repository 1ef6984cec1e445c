/*
 * Builds the marker views that the map screens draw: the system map's annotation view with its
 * pop-up, picture and name box; the map kit's callout bubble; and the map kit's marker picture,
 * rendered from a throwaway view. A screen fills the annotation view's public fields and calls
 * setNeedsDisplay. That call applies the icon and message at once and leaves the name box to
 * layoutSubviews, where rebuildNameBox measures the name. Taps on the marker or the pop-up go
 * through showPOP and hidePOP, which tell the weakly held delegate before changing the pop-up's
 * visibility. showFromRect sizes the bubble from its label texts and from which of its two buttons
 * are visible.
 */
#include "map/map_views.h"

#include "map/marker_rules.h"
#include "platform/ui/render.h"

namespace tracker {

using namespace platform;

namespace {
// This is the annotation view's frame. The 20-point icon sits at ((140-20)/2, (216-20-4)/2) = (60,
// 96), so the 100-point-high pop-up lies above it.
constexpr double kW = 140;
constexpr double kH = 216;
}  // namespace

CustomAnnotationView::CustomAnnotationView(std::shared_ptr<Annotation> annotation,
                                           const std::string& reuseIdentifier)
    : AnnotationView(std::move(annotation), reuseIdentifier) {
  setFrame(Rect(0, 0, kW, kH));
  setBackgroundColor(Color::clear());
  // The pop-up is a button so that a tap on it can reach hidePOP. Its message label is a subview,
  // so hiding the button hides the message with it.
  uiButton_pop = std::make_shared<Button>(Rect(0, 0, 140, 100));
  uiButton_pop->setBackgroundImage(Image::named("popup_2.png"));
  // The label allows up to four lines of 10-point text and wraps at any character, not at word
  // breaks.
  uiLabel_popMessage = std::make_shared<Label>(Rect(10, -10, 120, 100));
  uiLabel_popMessage->setTextColor(Color::white());
  uiLabel_popMessage->setTextAlignment(TextAlignment::Left);
  uiLabel_popMessage->setBackgroundColor(Color::clear());
  uiLabel_popMessage->setLineBreakMode(LineBreakMode::CharWrap);
  uiLabel_popMessage->setNumberOfLines(4);
  uiLabel_popMessage->setFont(Font::system(10));
  uiButton_pop->addSubview(uiLabel_popMessage);
  addSubview(uiButton_pop);
  // The icon has the same origin as uiButton_marker, which rebuildNameBox lays over it later.
  uiButton_icon = std::make_shared<Button>(Rect((kW - 20) * 0.5, (kH - 20 - 4) * 0.5, 20, 20));
  addSubview(uiButton_icon);
}

// Only this factory wires the pop-up's tap to hidePOP(Control*); the plain constructor leaves it
// unwired.
std::shared_ptr<CustomAnnotationView> CustomAnnotationView::initWithAnnotation(
    std::shared_ptr<Annotation> annotation, const std::string& reuseIdentifier) {
  auto view = std::make_shared<CustomAnnotationView>(std::move(annotation), reuseIdentifier);
  // Actions are added once the view is owned, so they hold it weakly.
  void (CustomAnnotationView::*hide)(Control*) = &CustomAnnotationView::hidePOP;
  // The typed member pointer selects the hidePOP overload that takes a sender, which is the one
  // that tells the delegate.
  view->uiButton_pop->addTarget(view.get(), hide, TouchUpInside);
  return view;
}

// Callers set name, popMessage, icon and isShowPOP first. The comparisons against drawnName_ and
// drawnIcon_ mean repeated redraws with unchanged values leave the name box and the picture
// untouched.
void CustomAnnotationView::setNeedsDisplay() {
  // The name box and the marker button depend on the name alone: kept while it is the same.
  if (!viewForLabel || drawnName_ != name) setNeedsLayout();
  // A true isShowPOP never opens the pop-up here. Opening goes through showPOP, or through a
  // screen unhiding uiButton_pop.
  if (!isShowPOP) uiButton_pop->setHidden(true);
  // drawnIcon_ survives prepareForReuse, so a reused view given the same picture name keeps its
  // image without another lookup.
  if (drawnIcon_ != icon) {
    drawnIcon_ = icon;
    uiButton_icon->setBackgroundImage(Image::named(icon));
  }
  uiLabel_popMessage->setText(popMessage);
}

void CustomAnnotationView::layoutSubviews() {
  AnnotationView::layoutSubviews();
  // This is the same test as in setNeedsDisplay. The box is built on the first layout, when
  // viewForLabel is null, and after that only when the name has changed.
  if (!viewForLabel || drawnName_ != name) rebuildNameBox();
}

void CustomAnnotationView::rebuildNameBox() {
  drawnName_ = name;
  // The old box and marker button are removed before the new ones are added, so repeated name
  // changes do not stack subviews.
  if (viewForLabel) viewForLabel->removeFromSuperview();
  if (uiButton_marker) uiButton_marker->removeFromSuperview();
  const Font font = Font::named("Arial", 12);
  // This is the name's width in 12-point Arial, bounded by 320 x 32. The black box is w + 2 wide
  // and holds the white label at (1, 1), which leaves a 1-point border.
  const double w = measureText(name, font, {320, 32}).width;
  uiLabel_name = std::make_shared<Label>(Rect(1, 1, w, 18));
  uiLabel_name->setFont(font);
  uiLabel_name->setBackgroundColor(Color::white());
  uiLabel_name->setText(name);
  // The box starts 4 points right of the icon's right edge: (140+20)/2 + 4 = 84, at the icon's
  // height of 96.
  viewForLabel = std::make_shared<View>(Rect((kW + 20) * 0.5 + 4, (kH - 20 - 4) * 0.5, w + 2, 20));
  viewForLabel->setBackgroundColor(Color::black());
  viewForLabel->addSubview(uiLabel_name);
  addSubview(viewForLabel);
  // The imageless marker button starts at the icon's left edge (x 60) and is w + 26 wide: the
  // 20-point icon, the 4-point gap and the (w + 2)-point box. A tap on either the picture or the
  // name therefore reaches showPOP.
  uiButton_marker =
      std::make_shared<Button>(Rect((kW - 20) * 0.5, (kH - 20 - 4) * 0.5, w + 20 + 6, 20));
  void (CustomAnnotationView::*show)(Control*) = &CustomAnnotationView::showPOP;
  uiButton_marker->addTarget(this, show, TouchUpInside);
  addSubview(uiButton_marker);
}

// This clears what the screen fills in but keeps the subviews, drawnName_ and drawnIcon_. The next
// setNeedsDisplay then compares against what is actually drawn.
void CustomAnnotationView::prepareForReuse() {
  AnnotationView::prepareForReuse();
  coordinate = {};
  name.clear();
  popMessage.clear();
  icon.clear();
  annotationId = "0";
  isShowPOP = false;
  // The delegate is dropped so that the previous screen hears nothing from a view that now shows
  // another annotation.
  delegate_.reset(nullptr);
}

// This is for screens: it behaves like a tap on the marker with no sender.
void CustomAnnotationView::showPOP() {
  showPOP(nullptr);
}

// keep holds the delegate for the length of the callback. The delegate hears the tap before the
// pop-up is unhidden.
void CustomAnnotationView::showPOP(Control*) {
  auto keep = delegate_.lock();
  if (auto* d = delegate_.get()) d->didSelectAnnotation(*this);
  uiButton_pop->setHidden(false);
  showOpenedRect();
}

Rect CustomAnnotationView::openedRect() const {
  // The pop-up with the marker and its name box: none of them is left cut at the map's edge.
  if (!isPopShown()) return {};
  // Example: the pop-up (0, 0, 140, 100) united with the bounds (0, 0, 140, 216) gives the whole
  // frame. The name box then widens the result to x 84 + w + 2.
  const Rect pop = uiButton_pop->frame().united(bounds());
  return viewForLabel ? pop.united(viewForLabel->frame()) : pop;
}

// This is a close driven by a screen: the pop-up hides without telling the delegate, unlike a tap
// on it.
void CustomAnnotationView::hidePOP() {
  uiButton_pop->setHidden(true);
}

// A tap on the open pop-up: the delegate hears it first, then the pop-up hides.
void CustomAnnotationView::hidePOP(Control*) {
  auto keep = delegate_.lock();
  if (auto* d = delegate_.get()) d->didClickAnnotationPop(*this);
  uiButton_pop->setHidden(true);
}

// ---- The bubble ----

KYBubbleView::KYBubbleView(const Rect& frame) : View(frame) {
  // Adds one half of the background: a non-interactive button used only for its normal and
  // highlighted pictures, found later by its tag.
  auto half = [this](const char* picture, const char* highlighted, int tag) {
    auto b = std::make_shared<Button>(Rect(0, 0, 10, 10));
    b->setBackgroundImage(Image::named(picture));
    b->setBackgroundImage(Image::named(highlighted), ControlState::Highlighted);
    b->setUserInteractionEnabled(false);
    b->setTag(tag);
    addSubview(b);
  };
  // The right half gets tag 12 and the left half tag 11. Both start at 10 x 10 until showFromRect
  // sizes them.
  half("callout_right.png", "callout_right_highlighted.png", 12);
  half("callout_left.png", "callout_left_highlighted.png", 11);
  titleLabel = std::make_shared<Label>();
  titleLabel->setBackgroundColor(Color::clear());
  titleLabel->setFont(Font::system(10));
  addSubview(titleLabel);
  contentLabel = std::make_shared<Label>();
  contentLabel->setBackgroundColor(Color::clear());
  contentLabel->setFont(Font::system(10));
  contentLabel->setNumberOfLines(0);
  addSubview(contentLabel);
  button = std::make_shared<Button>();
  addSubview(button);
  viewButton = std::make_shared<Button>(Rect(0, 0, 25, 25));
  viewButton->setBackgroundImage(Image::named("info.png"));
  addSubview(viewButton);
  naviButton = std::make_shared<Button>(Rect(0, 0, 25, 25));
  naviButton->setBackgroundImage(Image::named("navi.png"));
  addSubview(naviButton);
}

// The argument is ignored. The frame is sized from the texts and keeps its current origin, and the
// title and content are each capped at 220 points wide.
bool KYBubbleView::showFromRect(const Rect&) {
  constexpr double kCap = 220;
  titleLabel->sizeToFit();
  Size t = titleLabel->frame().size;
  titleLabel->setFrame(Rect(10, 10, std::min(t.width, kCap), t.height));
  const double tw = titleLabel->frame().width(), th = titleLabel->frame().height();
  // The content wraps within 220 points with no height limit (0) and sits below the title.
  Size c = contentLabel->sizeThatFits({kCap, 0});
  contentLabel->setFrame(Rect(10, th + 10, std::min(c.width, kCap), c.height));
  const double cw = contentLabel->frame().width(), ch = contentLabel->frame().height();
  // Example: a title 80 wide and 12 high with content 150 wide and 24 high gives wide 150, w 170
  // and h 12 + 24 + 30 = 66. With viewButton shown, w becomes 170 + 25 + 10 = 205.
  const double wide = std::max(tw, cw);
  double w = wide + 20;
  const double h = th + ch + 30;
  if (!viewButton->isHidden()) {
    viewButton->setFrame(Rect(wide + 20, 5, 25, 25));
    w += viewButton->frame().width() + 10;
  }
  // naviButton goes in the same column, at y th + ch - 15 (21 in the example). It widens the
  // bubble only when viewButton has not already added that column.
  if (!naviButton->isHidden()) {
    naviButton->setFrame(Rect(wide + 20, th + ch - 15, 25, 25));
    if (viewButton->isHidden()) w += naviButton->frame().width() + 10;
  }
  setFrame(Rect(frame().x(), frame().y(), w, h));
  // The full-size button lies over the labels, which were added before it. The two picture
  // buttons, added after it, stay above it.
  button->setFrame(Rect(0, 0, w, h));
  // Each half takes half the width: with w 170 the left half spans 0 to 85 and the right half 85
  // to 170.
  if (View* left = viewWithTag(11)) left->setFrame(Rect(0, 0, w / 2, h));
  if (View* right = viewWithTag(12)) right->setFrame(Rect(w / 2, 0, w / 2, h));
  return true;
}

// ---- The kit marker ----

std::shared_ptr<View> kitMarkerCanvas(const std::string& icon,
                                      const std::optional<std::string>& name) {
  // The canvas is 186 x 32 whether or not a name is given. The icon takes its left 32 x 32.
  auto canvas = std::make_shared<View>(Rect(0, 0, kKitMarkerWidth, kKitMarkerIconSize));
  canvas->setBackgroundColor(Color::clear());
  auto picture = std::make_shared<ImageView>(Rect(0, 0, kKitMarkerIconSize, kKitMarkerIconSize));
  picture->setImage(Image::named(icon));
  canvas->addSubview(picture);
  if (name) {
    const Font font = Font::named("Arial", 15);
    const double w = measureText(*name, font, {320, 32}).width;
    // The name box starts at x 36, 4 points past the icon, with a 1-point black border. A box
    // wider than 150 points reaches past the canvas's right edge.
    auto box = std::make_shared<View>(Rect(36, 3, w + 2, 26));
    box->setBackgroundColor(Color::black());
    auto label = std::make_shared<Label>(Rect(1, 1, w, 24));
    label->setFont(font);
    label->setBackgroundColor(Color::white());
    label->setText(*name);
    box->addSubview(label);
    canvas->addSubview(box);
  }
  return canvas;
}

int kitMarkerOffset() {
  // The offset is derived from the two constants, so it follows any change in the canvas or icon
  // size. It is exact for the current even difference of 154.
  return static_cast<int>((kKitMarkerWidth - kKitMarkerIconSize) / 2);
}

KitMarker kitMarkerImage(const std::string& icon, const std::optional<std::string>& name) {
  auto canvas = kitMarkerCanvas(icon, name);
  // The canvas is local, so the image is a snapshot: a changed icon or name needs a new call.
  return {getImageFromView(*canvas), kitMarkerOffset()};
}

}  // namespace tracker
