#pragma once

// Small helpers of the history tests.

#include <string>

#include "platform/ui/view.h"

namespace tracker::test {

// The first view under `root` (itself included) with this outlet name, as a T; nullptr when
// there is none or it is not a T.
template <class T>
T* outletIn(platform::View& root, const std::string& name) {
  if (root.outletName() == name) return dynamic_cast<T*>(&root);
  for (const auto& child : root.subviews())
    if (T* found = outletIn<T>(*child, name)) return found;
  return nullptr;
}

}  // namespace tracker::test
