/*
 * Implements the name-keyed binding table. Each registration call stores a setter or action in a
 * map under its name and returns the table, so calls can be chained. Lookups find an entry by name
 * and report false, or an empty action, when it is absent. A property value arrives as std::any
 * and is coerced by the convert overloads, which try the plain numeric types first and then text
 * read through textOf and the platform's text readers. A TargetAction call checks its guard before
 * running.
 */
#include "platform/ui/bindings.h"

#include "platform/foundation/json.h"
#include "platform/foundation/text_values.h"

namespace platform {

void TargetAction::operator()(Object* sender) const {
  // An empty pair, whether default-made or returned by actionNamed for an unknown name, has
  // neither caller, so calling it does nothing.
  if (!call_ && !invoke_) return;
  std::shared_ptr<Object> keep;
  if (guarded_) {
    // The locked pointer holds the target for the whole call, so a handler that drops the last
    // owner cannot destroy the target mid-call. An expired guard skips the call.
    keep = guard_.lock();
    if (!keep) return;
  }
  // Pairs made from a member function carry invoke_ and the stored member bytes; pairs made by
  // function() carry only call_.
  if (invoke_)
    invoke_(target_, fn_, sender);
  else
    call_(sender);
}

Bindings& Bindings::outlet(const std::string& name, OutletSetter setter) {
  // Declaring a name again replaces the earlier entry, so a subclass declaring after its base
  // overrides it. Custom setters have an empty kind.
  outlets_[name] = {std::move(setter), ""};
  return *this;
}

Bindings& Bindings::action(const std::string& name, std::function<void(Object*)> fn) {
  actions_[name] = TargetAction::function(std::move(fn));
  return *this;
}

Bindings& Bindings::property(const std::string& name, PropertySetter setter) {
  properties_[name] = std::move(setter);
  return *this;
}

bool Bindings::setOutlet(const std::string& name, const std::shared_ptr<Object>& view) const {
  auto it = outlets_.find(name);
  // The setter runs only when the name is found; its own false (a view of another class) is passed
  // through.
  return it != outlets_.end() && it->second.set(view);
}

TargetAction Bindings::actionNamed(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? TargetAction() : it->second;
}

bool Bindings::setProperty(const std::string& name, const std::any& value) const {
  auto it = properties_.find(name);
  return it != properties_.end() && it->second(value);
}

namespace {
template <class M>
std::vector<std::string> keys(const M& m) {
  std::vector<std::string> out;
  for (auto& [k, v] : m) out.push_back(k);
  return out;
}
// A text from the values a hand-over may carry.
bool textOf(const std::any& v, std::string& out) {
  if (auto* s = std::any_cast<std::string>(&v)) return out = *s, true;
  // A null const char* becomes the empty string rather than being read.
  if (auto* c = std::any_cast<const char*>(&v)) return out = *c ? *c : "", true;
  if (auto* j = std::any_cast<Json>(&v)) return out = j->text(), true;
  return false;
}
}  // namespace

std::vector<std::string> Bindings::outletNames() const {
  return keys(outlets_);
}
std::vector<std::string> Bindings::actionNames() const {
  return keys(actions_);
}

bool Bindings::convert(const std::any& v, std::string& out) {
  if (textOf(v, out)) return true;
  if (auto* i = std::any_cast<int>(&v)) return out = std::to_string(*i), true;
  if (auto* l = std::any_cast<long long>(&v)) return out = std::to_string(*l), true;
  // Whole numbers become decimal text (int 42 gives "42"); a double goes through the platform's
  // formatNumber.
  if (auto* d = std::any_cast<double>(&v)) return out = formatNumber(*d), true;
  return false;
}

bool Bindings::convert(const std::any& v, long long& out) {
  std::string s;
  if (auto* i = std::any_cast<int>(&v)) return out = *i, true;
  // A double is truncated toward zero: 2.9 gives 2, -2.9 gives -2.
  if (auto* d = std::any_cast<double>(&v)) return out = static_cast<long long>(*d), true;
  if (auto* b = std::any_cast<bool>(&v)) return out = *b ? 1 : 0, true;
  // A text such as "22" is read with integerValue, the platform's text-to-integer rule.
  if (textOf(v, s)) return out = integerValue(s), true;
  return false;
}

bool Bindings::convert(const std::any& v, int& out) {
  long long l = 0;
  if (!convert(v, l)) return false;
  // An int goes through the long long path, so bool, double and text also fill an int property.
  out = static_cast<int>(l);
  return true;
}

bool Bindings::convert(const std::any& v, double& out) {
  std::string s;
  if (auto* i = std::any_cast<int>(&v)) return out = *i, true;
  if (auto* l = std::any_cast<long long>(&v)) return out = static_cast<double>(*l), true;
  if (auto* f = std::any_cast<float>(&v)) return out = *f, true;
  if (textOf(v, s)) return out = doubleValue(s), true;
  return false;
}

bool Bindings::convert(const std::any& v, float& out) {
  double d = 0;
  if (!convert(v, d)) return false;
  out = static_cast<float>(d);
  return true;
}

bool Bindings::convert(const std::any& v, bool& out) {
  std::string s;
  // Any nonzero number is true (0 gives false, 5 gives true); text is read with boolValue.
  if (auto* i = std::any_cast<int>(&v)) return out = *i != 0, true;
  if (auto* l = std::any_cast<long long>(&v)) return out = *l != 0, true;
  if (textOf(v, s)) return out = boolValue(s), true;
  return false;
}

}  // namespace platform
