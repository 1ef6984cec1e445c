#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

// One posted notification: its name and optional texts keyed by name.
struct Notification {
  std::string name;
  std::map<std::string, std::string> userInfo;
};
std::ostream& operator<<(std::ostream& out, const Notification& notification);

// Delivers named notifications to the observers registered for that name, synchronously, in the
// order they registered. Main thread only. An observer may add or remove observers (itself
// included) while it is being called: a removed observer is not called again, even later in the
// same post; one added during a post first hears the next post.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The process-wide centre.
  static NotificationCenter& shared();

  // Registers `handler` for `name` on behalf of `owner` (usually the observer's `this`).
  void addObserver(const void* owner, const std::string& name, Handler handler);
  // Removes every registration of `owner`; an owner must do this before it goes away.
  void removeObserver(const void* owner);
  void post(const std::string& name, const std::map<std::string, std::string>& userInfo = {});

  // Registrations now held (tests).
  size_t observerCount() const { return observers_.size(); }

 private:
  struct Observer {
    const void* owner;
    std::string name;
    Handler handler;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace platform
