/*
 * Keeps the content offset as the bounds origin, so changing the offset moves where subviews are
 * drawn while the frame stays put. Code sets offsets without clamping. userScroll clamps the
 * offset, snaps it to a page when paging, lays out, and reports both delegate calls. The page
 * count, the current page and the dots use the width only.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/text_values.h"

namespace platform {

ScrollView::ScrollView() {
  setClipsToBounds(true);
}
ScrollView::ScrollView(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
}

// An unchanged offset returns at once, so nothing is relaid out and the delegate hears nothing.
void ScrollView::setContentOffset(Point p, bool) {
  Rect b = bounds();
  if (b.origin == p) return;
  b.origin = p;
  setBounds(b);
  setNeedsLayout();
  if (auto* d = delegate()) d->scrollViewDidScroll(*this);
}

// An axis where the content is no larger than the view gives 0. Content 960 wide in a 320-wide
// view gives 640.
Point ScrollView::maximumOffset() const {
  return {std::max(0.0, contentSize_.width - bounds().width()),
          std::max(0.0, contentSize_.height - bounds().height())};
}

int ScrollView::currentPage() const {
  double w = bounds().width();
  // Rounded to the nearest page: an offset of 400 in a 320-wide view is 1.25, so page 1.
  return w > 0 ? static_cast<int>(std::lround(contentOffset().x / w)) : 0;
}

int ScrollView::pageCount() const {
  double w = bounds().width();
  if (w <= 0) return 1;
  // The 1e-9 keeps a float error from adding a page: 960 in 320 gives 3 pages, while 961 gives 4.
  return std::max(1, static_cast<int>(std::ceil(contentSize_.width / w - 1e-9)));
}

bool ScrollView::userScroll(Point p) {
  if (!scrollEnabled_ || !isUserInteractionEnabled()) return false;
  // Keeps this view alive through the delegate calls below, in case one of them drops its last
  // owner.
  auto keep = weak_from_this().lock();
  Point max = maximumOffset();
  p.x = std::clamp(p.x, 0.0, max.x);
  p.y = std::clamp(p.y, 0.0, max.y);
  if (paging_) {
    double w = bounds().width(), h = bounds().height();
    // Snaps to the nearest page multiple, then caps at the maximum, which need not be a multiple.
    // With content 500 wide in 320, the maximum is 180; an offset of 170 rounds up to 320 and is
    // capped to 180.
    if (w > 0) p.x = std::min(max.x, std::round(p.x / w) * w);
    if (h > 0) p.y = std::min(max.y, std::round(p.y / h) * h);
  }
  setContentOffset(p);
  layoutIfNeeded();
  if (auto* d = delegate()) d->scrollViewDidEndDecelerating(*this);
  return true;
}

void ScrollView::draw(GraphicsContext& g) const {
  const int pages = pageCount();
  if (!paging_ || pages < 2) return;
  constexpr double kDot = 7, kPitch = 16, kFromBottom = 10;
  // In the bounds' coordinates, which move with the content: the dots stay where the view is.
  const Rect b = bounds();
  // Centres the row of dots: 3 pages span 16 × 2 + 7 = 39 points, so the row starts 19.5 points
  // left of the middle.
  double x = b.midX() - (kPitch * (pages - 1) + kDot) / 2;
  const double y = b.maxY() - kFromBottom - kDot / 2;
  for (int page = 0; page < pages; ++page, x += kPitch)
    g.fillEllipse({x, y, kDot, kDot},
                  page == currentPage() ? Color::darkGray() : Color::lightGray());
}

ViewFacts ScrollView::facts() const {
  ViewFacts f = View::facts();
  if (paging_) {
    f.actionable = true;
    f.add("page", std::to_string(currentPage() + 1) + "/" + std::to_string(pageCount()));
  }
  if (!scrollEnabled_) f.add("scroll", "off");
  return f;
}

}  // namespace platform
