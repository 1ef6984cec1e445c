#pragma once

#include <memory>
#include <string>

namespace platform {

// The common base of views, controllers and gesture recognisers: shared ownership, a class
// name for the screen graph and the dump, and a tag.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // The class name as the screen graph and the dump write it ("Button", "LoginViewController").
  virtual std::string className() const { return "Object"; }
};

// A non-owning reference to a delegate, data source or target. When the referenced object is an
// Object owned by a shared_ptr, the reference empties itself when that object dies; any other
// object must outlive the reference (the usual rule for a plain delegate pointer).
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}
  WeakRef(T* p) { reset(p); }  // NOLINT: implicit on purpose, as a plain pointer.

  void reset(T* p = nullptr) {
    ptr_ = p;
    guard_.reset();
    guarded_ = false;
    if (auto* o = dynamic_cast<Object*>(p)) {
      guard_ = o->weak_from_this();
      guarded_ = !guard_.expired();
    }
  }
  // The object, or nullptr when there is none or it has died.
  T* get() const {
    if (guarded_ && guard_.expired()) return nullptr;
    return ptr_;
  }
  // Keeps a guarded object alive for the length of a call.
  std::shared_ptr<Object> lock() const { return guard_.lock(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<Object> guard_;
  bool guarded_ = false;
};

}  // namespace platform
