/*
 * Computes where a home menu item goes from its place among the shown items, and how many pages
 * they fill.
 */
#include "signin/home_layout.h"

#include <cmath>

namespace tracker {

std::ostream& operator<<(std::ostream& out, const HomeItemFrames& f) {
  return out << "HomeItemFrames{button=" << f.button << ", label=" << f.label << "}";
}

HomeItemFrames homeItemFrames(std::size_t index, double pageWidth) {
  // Index 10 with pageWidth 320 gives page 1, column 1, row 0, so x = trunc(320 + 29 + 100) = 449.
  const std::size_t page = index / 9;
  const std::size_t column = index % 3;
  const std::size_t row = (index % 9) / 3;
  const double x = std::trunc(static_cast<double>(page) * pageWidth + 29.0 +
                              100.0 * static_cast<double>(column));
  const double top = 94.0 * static_cast<double>(row);
  return {platform::Rect(x, top + 20, 60, 60), platform::Rect(x - 19, top + 85, 98, 18)};
}

int homePageCount(std::size_t shown) {
  // Zero items still count as one page, so the scroll content is never zero wide.
  if (shown == 0) return 1;
  // 9 items give 1 page, 10 give 2.
  return static_cast<int>((shown - 1) / 9) + 1;
}

}  // namespace tracker
