/*
 * Delivers named notifications to observer records kept in a shared-pointer list in registration
 * order. post() copies the matching records into a snapshot before calling any of them.
 * removeObserver() both flags and erases records, so a snapshot taken earlier skips them.
 */
#include "platform/foundation/notification_center.h"

#include <algorithm>

namespace platform {

std::ostream& operator<<(std::ostream& out, const Notification& notification) {
  out << "Notification{" << notification.name;
  for (const auto& [key, value] : notification.userInfo) out << ", " << key << "=" << value;
  return out << "}";
}

NotificationCenter& NotificationCenter::shared() {
  static NotificationCenter centre;
  return centre;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler) {
  // An empty handler is never stored, so post() never calls one.
  if (!handler) return;
  observers_.push_back(std::make_shared<Observer>(Observer{owner, name, std::move(handler)}));
}

void NotificationCenter::removeObserver(const void* owner) {
  // Flag first: a post in progress holds its own pointers and checks this flag before each call.
  for (auto& o : observers_)
    if (o->owner == owner) o->removed = true;
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const auto& o) { return o->removed; }),
                   observers_.end());
}

void NotificationCenter::post(const std::string& name,
                              const std::map<std::string, std::string>& userInfo) {
  // A snapshot keeps each handler alive while it runs, whatever the handlers do to the list.
  std::vector<std::shared_ptr<Observer>> targets;
  // Registrations made by the handlers below are not in this snapshot, so they first hear the next
  // post.
  for (const auto& o : observers_)
    if (o->name == name) targets.push_back(o);
  // One Notification is shared by every handler of this post.
  const Notification notification{name, userInfo};
  for (const auto& o : targets) {
    if (o->removed) continue;
    o->handler(notification);
  }
}

}  // namespace platform
