#pragma once

#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/object.h"

namespace platform {

// One target-action pair: a call made with the sender. A target that is an Object owned by a
// shared_ptr is held weakly: once it has died the action is skipped.
class TargetAction {
 public:
  TargetAction() = default;
  TargetAction(const void* target, std::weak_ptr<Object> guard, bool guarded,
               std::function<void(Object* sender)> call)
      : target_(target), guard_(std::move(guard)), guarded_(guarded), call_(std::move(call)) {}

  // Makes a pair that calls `(target->*fn)(sender)`, the sender cast to S (nullptr when it is
  // not one). S may be Object, Control, GestureRecognizer or any class of sender.
  template <class C, class S>
  static TargetAction member(C* target, void (C::*fn)(S*)) {
    return bound(target, fn,
                 [](C* t, void (C::*f)(S*), Object* sender) { (t->*f)(dynamic_cast<S*>(sender)); });
  }
  template <class C>
  static TargetAction member(C* target, void (C::*fn)()) {
    return bound(target, fn, [](C* t, void (C::*f)(), Object*) { (t->*f)(); });
  }
  static TargetAction function(std::function<void(Object* sender)> call) {
    return TargetAction(nullptr, {}, false, std::move(call));
  }

  const void* target() const { return target_; }
  bool alive() const { return (call_ || invoke_) && !(guarded_ && guard_.expired()); }
  // Calls the action unless its target has died; keeps the target alive during the call.
  void operator()(Object* sender) const;

 private:
  template <class C>
  static std::weak_ptr<Object> guardOf(C* target) {
    if (auto* o = dynamic_cast<Object*>(target)) return o->weak_from_this();
    return {};
  }
  // A member function is kept as its bytes with a typed caller, not in a std::function: a
  // target and a member pointer are too big for its inline room, and controls are made by the
  // thousand.
  using MemberBytes = std::array<unsigned char, 2 * sizeof(void*)>;
  using Invoke = void (*)(const void* target, const MemberBytes& fn, Object* sender);
  template <class C, class Fn, class Call>
  static TargetAction bound(C* target, Fn fn, Call) {
    static_assert(sizeof(Fn) <= sizeof(MemberBytes) && std::is_trivially_copyable_v<Fn>);
    static_assert(std::is_empty_v<Call>);
    auto guard = guardOf(target);
    TargetAction made(target, guard, !guard.expired(), {});
    std::memcpy(made.fn_.data(), &fn, sizeof fn);
    made.invoke_ = [](const void* t, const MemberBytes& bytes, Object* sender) {
      Fn f;
      std::memcpy(&f, bytes.data(), sizeof f);
      Call{}(const_cast<C*>(static_cast<const C*>(t)), f, sender);
    };
    return made;
  }

  const void* target_ = nullptr;
  std::weak_ptr<Object> guard_;
  bool guarded_ = false;
  std::function<void(Object* sender)> call_;
  Invoke invoke_ = nullptr;
  MemberBytes fn_{};
};

// What a controller or a cell offers the screen graph, by name: outlets (views it keeps),
// actions (handlers that controls and transitions call) and settable properties (the
// key-value hand-over of a transition, setValue("sLat", "22.5")). Names are written as the
// graph writes them: outlets and properties as plain names, actions as selectors ("doLogin:").
// An outlet is declared because the class uses it: a screen graph must bind every one.
class Bindings {
 public:
  // Sets the outlet from a view of the graph; false when the view is not of the slot's class.
  using OutletSetter = std::function<bool(const std::shared_ptr<Object>&)>;
  // Sets a property; false when the value is not of the property's type.
  using PropertySetter = std::function<bool(const std::any&)>;

  template <class V>
  Bindings& outlet(const std::string& name, std::shared_ptr<V>& slot, const char* kind = nullptr) {
    outlets_[name] = {[&slot](const std::shared_ptr<Object>& o) {
                        auto v = std::dynamic_pointer_cast<V>(o);
                        if (!v) return false;
                        slot = std::move(v);
                        return true;
                      },
                      kind ? kind : ""};
    return *this;
  }
  Bindings& outlet(const std::string& name, OutletSetter setter);

  template <class C, class S>
  Bindings& action(const std::string& name, C* self, void (C::*fn)(S*)) {
    actions_[name] = TargetAction::member(self, fn);
    return *this;
  }
  template <class C>
  Bindings& action(const std::string& name, C* self, void (C::*fn)()) {
    actions_[name] = TargetAction::member(self, fn);
    return *this;
  }
  Bindings& action(const std::string& name, std::function<void(Object* sender)> fn);

  // A property of type T (std::string, long long, double, bool, Json, std::vector<std::string>,
  // std::shared_ptr<Object>...). A text handed to a number property is read as the platform
  // reads a text as a number.
  template <class T>
  Bindings& property(const std::string& name, T& slot) {
    properties_[name] = [&slot](const std::any& v) {
      if (auto* p = std::any_cast<T>(&v)) {
        slot = *p;
        return true;
      }
      return convert(v, slot);
    };
    return *this;
  }
  Bindings& property(const std::string& name, PropertySetter setter);

  bool hasOutlet(const std::string& name) const { return outlets_.count(name) != 0; }
  bool hasAction(const std::string& name) const { return actions_.count(name) != 0; }
  bool hasProperty(const std::string& name) const { return properties_.count(name) != 0; }
  // Binds; false when the name is unknown or the view is of another class.
  bool setOutlet(const std::string& name, const std::shared_ptr<Object>& view) const;
  // The action by name; an empty pair when unknown.
  TargetAction actionNamed(const std::string& name) const;
  bool setProperty(const std::string& name, const std::any& value) const;

  std::vector<std::string> outletNames() const;
  std::vector<std::string> actionNames() const;

 private:
  static bool convert(const std::any& v, std::string& out);
  static bool convert(const std::any& v, long long& out);
  static bool convert(const std::any& v, int& out);
  static bool convert(const std::any& v, double& out);
  static bool convert(const std::any& v, float& out);
  static bool convert(const std::any& v, bool& out);
  template <class T>
  static bool convert(const std::any&, T&) {
    return false;
  }

  struct Outlet {
    OutletSetter set;
    std::string kind;
  };
  std::map<std::string, Outlet> outlets_;
  std::map<std::string, TargetAction> actions_;
  std::map<std::string, PropertySetter> properties_;
};

// Something with a binding table: controllers and views (cells) of the screen graph.
class Bindable {
 public:
  virtual ~Bindable() = default;
  // Adds this class's outlets, actions and properties; a subclass calls its base first.
  virtual void declareBindings(Bindings& table) {}
  // The table, made afresh.
  Bindings bindings() {
    Bindings b;
    declareBindings(b);
    return b;
  }
  // Key-value hand-over: sets the named property; false (and nothing set) when this class has
  // no such property or the value does not fit it.
  bool setValue(const std::string& key, const std::any& value) {
    return bindings().setProperty(key, value);
  }
  bool respondsToProperty(const std::string& key) { return bindings().hasProperty(key); }
};

}  // namespace platform
