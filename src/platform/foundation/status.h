#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// The outcome of an operation that can fail: success, or a failure with a short message that says
// what went wrong (never a secret). A caller adds its own context where the failure passes
// through ("credentials: could not write ...").
class [[nodiscard]] Status {
 public:
  static Status success() { return Status(); }
  static Status failure(std::string message) { return Status(std::move(message), true); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& message() const { return message_; }
  // The same failure with "context: " in front; success stays success.
  Status withContext(std::string_view context) const {
    if (ok()) return *this;
    return failure(std::string(context) + ": " + message_);
  }

 private:
  Status() = default;
  Status(std::string message, bool failed) : message_(std::move(message)), failed_(failed) {}
  std::string message_;
  bool failed_ = false;
};

inline std::ostream& operator<<(std::ostream& out, const Status& status) {
  return status.ok() ? out << "ok" : out << "failed: " << status.message();
}

}  // namespace platform
