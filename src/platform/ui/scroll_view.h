#pragma once

#include "platform/ui/view.h"

namespace platform {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& view) {}
  // After a user scroll came to rest (on a page boundary when paging).
  virtual void scrollViewDidEndDecelerating(ScrollView& view) {}
};

// A view whose content is larger than itself: the content offset is the bounds origin.
class ScrollView : public View {
 public:
  ScrollView();
  explicit ScrollView(const Rect& frame);
  std::string className() const override { return "ScrollView"; }

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s) { contentSize_ = s; }
  Point contentOffset() const { return bounds().origin; }
  // Sets the offset as code does (no clamping); reports scrollViewDidScroll.
  void setContentOffset(Point p, bool animated = false);
  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool on) { paging_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }
  bool showsHorizontalScrollIndicator = true;
  bool showsVerticalScrollIndicator = true;
  ScrollViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ScrollViewDelegate* d) { delegate_.reset(d); }

  // The largest offset the content allows.
  Point maximumOffset() const;
  // The page shown (horizontal paging), from 0; the page count.
  int currentPage() const;
  int pageCount() const;
  // The user scrolls to `p`: clamped to the content, snapped to a page when paging; reports
  // didScroll and didEndDecelerating. False when scrolling is off.
  bool userScroll(Point p);

  // With paging on and more than one page: a dot a page along the bottom, the page shown darker,
  // so the user sees that there are more.
  void draw(GraphicsContext& g) const override;
  ViewFacts facts() const override;

 private:
  Size contentSize_;
  bool paging_ = false;
  bool scrollEnabled_ = true;
  WeakRef<ScrollViewDelegate> delegate_;
};

}  // namespace platform
