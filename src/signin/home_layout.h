#pragma once

#include <cstddef>
#include <ostream>

#include "platform/ui/geometry.h"

namespace tracker {

// Where the home menu puts its shown items: nine to a page in three columns and three rows, each
// page `pageWidth` wide. Item i (from 0, in the order shown) is on page i / 9, column i % 3, row
// (i % 9) / 3; x = page x pageWidth + 29 + 100 x column, truncated to a whole number.
struct HomeItemFrames {
  platform::Rect button;  // (x, 94 x row + 20, 60, 60)
  platform::Rect label;   // (x - 19, 94 x row + 85, 98, 18): centred under the button
  bool operator==(const HomeItemFrames&) const = default;
};
std::ostream& operator<<(std::ostream& out, const HomeItemFrames& frames);

HomeItemFrames homeItemFrames(std::size_t index, double pageWidth);
// The pages `shown` items need: floor((shown - 1) / 9) + 1, and at least one.
int homePageCount(std::size_t shown);

}  // namespace tracker
