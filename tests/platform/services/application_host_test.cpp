/*
 * Tests the shared ApplicationHost's life cycle, push registration and remote-notification
 * delivery, with a Recorder delegate that logs each callback as a string. Before each test the
 * Host fixture points the scoped device facts' data folder at a temporary directory, resets the
 * shared host and installs the recorder. Its destructor pumps the main run loop once and resets
 * again, so work queued by one test is run or dropped before the next. Tests that vary the OS
 * version set facts->osVersion and reset the host for each case, because the host picks
 * registration calls and delivery entries from that value. A last test checks that system sounds
 * and vibration come out as log lines.
 */
#include "platform/services/application_host.h"

#include <gtest/gtest.h>

#include "platform/foundation/device.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/sounds.h"
#include "platform/ui/window.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

// Records what the host calls, in order.
struct Recorder : ApplicationDelegate {
  // Each callback appends a tag. The notification entries add the payload's dump after a colon,
  // which the delivery test cuts off to learn which entry ran.
  std::vector<std::string> calls;
  // Returned from the launch callback. FailedLaunchDoesNotBecomeActive sets it false to check that
  // the host stays NotRunning.
  bool launchResult = true;
  // Answered through hasFetchCompletionEntry. When false, the host has to use the plain entry even
  // on an OS that has the completion entry.
  bool completionEntry = true;
  // Bytes of the last device token delivered, so two registrations can be compared.
  std::vector<unsigned char> token;
  bool application(Application&, const LaunchOptions&) override {
    calls.push_back("launch");
    return launchResult;
  }
  void application(Application&, const DeviceToken& t) override {
    calls.push_back("token");
    token = t.bytes;
  }
  void application(Application&, const PushError& e) override {
    calls.push_back("error:" + e.description);
  }
  void application(Application&, const RemoteNotification& n) override {
    calls.push_back("plain:" + n.payload.dump());
  }
  void application(Application&, const RemoteNotification& n,
                   FetchCompletionHandler done) override {
    calls.push_back("completion:" + n.payload.dump());
    // Calls the handler at once with NoData, which is the one result the delivery test then
    // expects in fetchResults.
    done(BackgroundFetchResult::NoData);
  }
  bool hasFetchCompletionEntry() const override { return completionEntry; }
  void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
  void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
  void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
  void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
  void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
};

struct Host : ::testing::Test {
  ScopedDeviceFacts facts;
  ScopedApplication app;
  tracker::test::TempDir dir;
  // Held in a shared_ptr because setDelegate takes one.
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  LogCapture log;
  Host() {
    facts->dataDir = dir.path();
    // Reset comes before setDelegate, so the delegate is set on the fresh host rather than on one
    // that reset would clear.
    ApplicationHost::reset();
    ApplicationHost::shared().setDelegate(recorder);
  }
  ~Host() override {
    // pump(0) runs only what is already due, without waiting.
    RunLoop::main().pump(0);
    ApplicationHost::reset();
  }
  ApplicationHost& host() { return ApplicationHost::shared(); }
};

// Moves before launch, and moves into the state already held, are refused. Terminating from Active
// reports only "terminate": no resign or background comes before it.
TEST_F(Host, LifeCycleOrderAndRefusedMoves) {
  EXPECT_FALSE(host().enterBackground());
  ASSERT_TRUE(host().launch());
  EXPECT_FALSE(host().launch()) << "launch runs once";
  EXPECT_FALSE(host().enterForeground()) << "already active";
  EXPECT_TRUE(host().enterBackground());
  EXPECT_EQ(host().state(), ApplicationState::Background);
  EXPECT_TRUE(host().enterForeground());
  host().terminate();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"launch", "active", "resign", "background",
                                                       "foreground", "active", "terminate"}));
}

TEST_F(Host, FailedLaunchDoesNotBecomeActive) {
  recorder->launchResult = false;
  EXPECT_FALSE(host().launch());
  EXPECT_EQ(host().state(), ApplicationState::NotRunning);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"launch"});
}

// Below 8.0 only the types call is taken. At 8.0 the settings and remote calls are taken and the
// types call is not.
TEST_F(Host, RegistrationCallsFollowTheOsVersion) {
  struct Case {
    double os;
    std::vector<std::string> accepted;
  } cases[] = {{6.1, {"types:7"}}, {7.1, {"types:7"}}, {8.0, {"settings:7", "remote"}}};
  for (const auto& c : cases) {
    // Reset per case so registrationCalls holds only this case's calls.
    ApplicationHost::reset();
    host().setDelegate(recorder);
    facts->osVersion = c.os;
    // Every call, whatever the version: the host takes only those the version has.
    host().registerUserNotificationSettings(7);
    host().registerForRemoteNotifications();
    host().registerForRemoteNotificationTypes(7);
    EXPECT_EQ(host().registrationCalls(), c.accepted) << c.os;
    // Runs any token delivery this case queued before the next case resets the host.
    RunLoop::main().pump(0);
  }
}

TEST_F(Host, TokenArrivesThroughTheRunLoopAndIsTheInstallationsOwn) {
  facts->osVersion = 9.0;
  host().registerForRemoteNotifications();
  // Registration queues the token on the main run loop instead of calling the delegate inside the
  // call.
  EXPECT_TRUE(recorder->calls.empty()) << "never synchronously";
  RunLoop::main().pump(0);
  ASSERT_EQ(recorder->calls, std::vector<std::string>{"token"});
  EXPECT_EQ(recorder->token.size(), 32u);
  auto first = recorder->token;
  host().registerForRemoteNotifications();
  RunLoop::main().pump(0);
  // A second registration in the same data folder hands over the same bytes.
  EXPECT_EQ(recorder->token, first);
}

TEST_F(Host, ResetDropsADeliveryStillOnItsWay) {
  facts->osVersion = 9.0;
  host().registerForRemoteNotifications();
  // The reset falls between queueing the token and running the loop, so the queued delivery must
  // be dropped.
  ApplicationHost::reset();
  RunLoop::main().pump(0);
  EXPECT_TRUE(recorder->calls.empty());
}

// The platform picks the entry by OS version and by what the delegate has, never by the
// application's state: a notification that arrives in the foreground takes the completion entry
// from OS 7 on as well.
TEST_F(Host, DeliveryEntryByOsVersionDelegateAndState) {
  using Entry = ApplicationHost::Entry;
  struct Case {
    double os;
    bool delegateHasCompletion;
    ApplicationState state;
    Entry used;
  } cases[] = {
      {9.0, true, ApplicationState::Active, Entry::WithCompletion},
      {9.0, true, ApplicationState::Background, Entry::WithCompletion},
      {8.4, true, ApplicationState::Active, Entry::WithCompletion},
      {7.0, true, ApplicationState::Active, Entry::WithCompletion},
      {7.0, true, ApplicationState::Background, Entry::WithCompletion},
      {6.1, true, ApplicationState::Active, Entry::Plain},
      {6.1, true, ApplicationState::Background, Entry::Plain},
      {9.0, false, ApplicationState::Active, Entry::Plain},
      {9.0, false, ApplicationState::Background, Entry::Plain},
  };
  // Counts the cases that took the completion entry, so the test fails if that branch was never
  // exercised.
  int completions = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "OS " << c.os << ", " << c.state
                                    << (c.delegateHasCompletion ? "" : ", plain delegate"));
    facts->osVersion = c.os;
    // Fresh host per case: launch runs only once per host, and fetchResults must start empty.
    ApplicationHost::reset();
    host().setDelegate(recorder);
    recorder->completionEntry = c.delegateHasCompletion;
    ASSERT_TRUE(host().launch());
    if (c.state == ApplicationState::Background) {
      ASSERT_TRUE(host().enterBackground());
    }
    ASSERT_EQ(host().state(), c.state);
    // Drops launch, active, resign and background tags so that only the delivery is counted.
    recorder->calls.clear();
    auto payload = Json::parse(R"({"aps":{"alert":"a"}})");
    EXPECT_EQ(host().deliverRemoteNotification(payload), c.used);
    ASSERT_EQ(recorder->calls.size(), 1u);
    // Compares the tag before the colon, e.g. "completion" from "completion:{...}".
    EXPECT_EQ(recorder->calls[0].substr(0, recorder->calls[0].find(':')),
              c.used == Entry::Plain ? "plain" : "completion");
    if (c.used == Entry::WithCompletion) {
      ++completions;
      // Holds exactly the NoData that Recorder passed to its handler, since the host was reset for
      // this case.
      EXPECT_EQ(host().fetchResults(),
                std::vector<BackgroundFetchResult>{BackgroundFetchResult::NoData});
    }
  }
  EXPECT_GT(completions, 0);
}

// No fixture: only the log capture is needed, and lines are compared in the order played.
TEST(Sounds, VibrationAndSoundsAreLogLines) {
  LogCapture log;
  playSystemSound(kSystemSoundVibrate);
  playSystemSound(1007);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"vibrate", "system sound 1007"}));
}

}  // namespace
}  // namespace platform
