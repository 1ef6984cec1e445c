/*
 * Exercises NotificationCenter. Observers register under an owner pointer and a name. A post
 * delivers a Notification carrying its userInfo texts to each observer of that name, in
 * registration order, and removeObserver stops delivery to that owner. The tests also fix
 * reentrant behaviour. A removal made by a running handler takes effect within the same post,
 * while an observer added during a post is first called on the next one. A post made from inside a
 * handler is delivered before the outer handler continues.
 */
#include "platform/foundation/notification_center.h"

#include <gtest/gtest.h>

#include <sstream>

namespace platform {
namespace {

TEST(NotificationCenter, DeliversByNameWithItsTextsInRegistrationOrder) {
  NotificationCenter centre;
  std::vector<std::string> heard;
  int a = 0, b = 0;
  // The int addresses serve only as owner keys. The handler checks with count before calling at,
  // so a post without "k" would add an empty text after the last colon.
  centre.addObserver(&a, "showMapType", [&](const Notification& n) {
    heard.push_back("a:" + n.name + ":" + (n.userInfo.count("k") ? n.userInfo.at("k") : ""));
  });
  centre.addObserver(&b, "showMapType", [&](const Notification&) { heard.push_back("b"); });
  centre.addObserver(&b, "other", [&](const Notification&) { heard.push_back("other"); });
  centre.post("showMapType", {{"k", "v"}});
  // A name with no observers reaches nobody and adds nothing to heard.
  centre.post("nobody listens");
  EXPECT_EQ(heard, (std::vector<std::string>{"a:showMapType:v", "b"}));

  // Removing a leaves only b's two registrations, so the next posts reach b's handlers alone.
  centre.removeObserver(&a);
  heard.clear();
  centre.post("showMapType");
  centre.post("other");
  EXPECT_EQ(heard, (std::vector<std::string>{"b", "other"}));
}

TEST(NotificationCenter, ObserversMayRemoveThemselvesOrOthersWhileCalled) {
  NotificationCenter centre;
  std::vector<std::string> heard;
  int self = 0, later = 0, added = 0;
  centre.addObserver(&self, "n", [&](const Notification&) {
    heard.push_back("self");
    centre.removeObserver(&self);   // its own handler is running now
    centre.removeObserver(&later);  // not yet called in this post
    // added is registered during this post, yet the first expectation shows it is not called until
    // the second post, while later, removed before its turn, is never called.
    centre.addObserver(&added, "n", [&](const Notification&) { heard.push_back("added"); });
  });
  centre.addObserver(&later, "n", [&](const Notification&) { heard.push_back("later"); });
  centre.post("n");
  EXPECT_EQ(heard, std::vector<std::string>{"self"});
  centre.post("n");
  EXPECT_EQ(heard, (std::vector<std::string>{"self", "added"}));
  // self and later were removed during the first post, so only added remains and the count is 1.
  EXPECT_EQ(centre.observerCount(), 1u);
}

TEST(NotificationCenter, APostFromInsideAHandlerIsDeliveredAtOnce) {
  NotificationCenter centre;
  std::string order;
  int owner = 0;
  centre.addObserver(&owner, "outer", [&](const Notification&) {
    order += "(";
    // The nested post runs the inner handler synchronously, so order becomes "(i)" and not "()i".
    centre.post("inner");
    order += ")";
  });
  centre.addObserver(&owner, "inner", [&](const Notification&) { order += "i"; });
  centre.post("outer");
  EXPECT_EQ(order, "(i)");
  std::ostringstream s;
  // A printed Notification shows its name, then each userInfo entry as key=value.
  s << Notification{"showMapType", {{"mapType", "2"}}};
  EXPECT_EQ(s.str(), "Notification{showMapType, mapType=2}");
}

}  // namespace
}  // namespace platform
