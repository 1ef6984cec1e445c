#pragma once

#include <cassert>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/foundation/status.h"

namespace platform {

// A value, or the failure that kept it from being made. The failure is a `Status` (a short message,
// never a secret); a caller adds its own context where the failure passes through
// ("discovery: ..."). Reading the value of a failed result is a programmer error.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(Status failure) : state_(std::in_place_index<1>, std::move(failure)) {  // NOLINT
    assert(!std::get<1>(state_).ok() && "a Result made from a Status must be a failure");
  }
  static Result failure(std::string message) { return Result(Status::failure(std::move(message))); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  // The value, or `fallback` when this is a failure.
  T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }

  // Success, or the failure; the message of a success is empty.
  Status status() const { return ok() ? Status::success() : std::get<1>(state_); }
  const std::string& message() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).message();
  }
  // The same failure with "context: " in front; a value stays as it is.
  Result withContext(std::string_view context) const& {
    if (ok()) return *this;
    return Result(std::get<1>(state_).withContext(context));
  }
  Result withContext(std::string_view context) && {
    if (ok()) return std::move(*this);
    return Result(std::get<1>(state_).withContext(context));
  }

 private:
  std::variant<T, Status> state_;
};

template <typename T>
std::ostream& operator<<(std::ostream& out, const Result<T>& result) {
  if (!result.ok()) return out << result.status();
  if constexpr (requires(std::ostream& o, const T& v) { o << v; }) {
    return out << "ok: " << result.value();
  } else {
    return out << "ok";
  }
}

}  // namespace platform
