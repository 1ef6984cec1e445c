#pragma once

// Scoped substitutes for the UI layer's process-wide state: each installs in its constructor and
// puts back what it found in its destructor.

#include <memory>
#include <string>
#include <utility>

#include "platform/ui/controls.h"
#include "platform/ui/storyboard.h"

namespace tracker::test {

// Installs the loader of every web view.
class ScopedWebViewLoader {
 public:
  explicit ScopedWebViewLoader(platform::WebView::Loader loader)
      : previous_(platform::WebView::setLoader(std::move(loader))) {}
  ~ScopedWebViewLoader() { platform::WebView::setLoader(std::move(previous_)); }
  ScopedWebViewLoader(const ScopedWebViewLoader&) = delete;
  ScopedWebViewLoader& operator=(const ScopedWebViewLoader&) = delete;

 private:
  platform::WebView::Loader previous_;
};

// Registers a class of the screen graph (`platform::ControllerRegistry` or
// `platform::ViewRegistry`) under a name; the name's earlier factory, or its absence, comes back.
template <class Registry>
class ScopedScreenClass {
 public:
  ScopedScreenClass(std::string className, typename Registry::Factory factory)
      : className_(std::move(className)),
        previous_(Registry::add(className_, std::move(factory))) {}
  ~ScopedScreenClass() {
    if (previous_)
      Registry::add(className_, std::move(previous_));
    else
      Registry::remove(className_);
  }
  ScopedScreenClass(const ScopedScreenClass&) = delete;
  ScopedScreenClass& operator=(const ScopedScreenClass&) = delete;

 private:
  std::string className_;
  typename Registry::Factory previous_;
};

// A controller class of the screen graph for the scope.
template <class C>
struct ScopedControllerClass : ScopedScreenClass<platform::ControllerRegistry> {
  explicit ScopedControllerClass(std::string className)
      : ScopedScreenClass(std::move(className), [] { return std::make_shared<C>(); }) {}
};

// A view class (a cell) of the screen graph for the scope.
template <class V>
struct ScopedViewClass : ScopedScreenClass<platform::ViewRegistry> {
  explicit ScopedViewClass(std::string className)
      : ScopedScreenClass(std::move(className), [] { return std::make_shared<V>(); }) {}
};

}  // namespace tracker::test
