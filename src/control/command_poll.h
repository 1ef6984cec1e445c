#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {
class Timer;
}

namespace tracker {

// The wait for a tracker's answer to an accepted command: "GetResponse" asked on a repeating
// timer until the tracker answers, the platform reports an error, or one of two give-up bounds
// is reached. Every screen that sends commands through the platform uses it with its own
// interval and its own presentation of the outcome. Main thread only.
//
// Contract with the owning screen:
//  - start(id) shows the busy indicator ("commandsendwaitresponse"), keeps the id, drops a
//    running timer, sets the count to 0 and starts a repeating timer of the screen's interval;
//    the first tick comes one interval after the start. A start while a poll runs replaces it.
//  - Each tick: with a count above 9, the poll stops and reports TickBound; otherwise it calls
//    the screen's `ask` with the command id (the screen sends "GetResponse" with "CommandID" and
//    "TimeZones", tag kRequestTag, itself as delegate). Either way the count goes up by 1, so the
//    reply to the n-th request is judged with the count n.
//  - The screen hands every tag-kRequestTag reply text to handleReply(): an empty text, one that
//    is not a JSON object, or any reply while no poll runs is ignored; "state" not 0 reports
//    Failed, "isResponse" not 0 reports Answered, a count of 3 or more reports TimedOut; else the
//    poll waits on. Transport failures are not handed over: the tick bound ends the wait.
//  - stop() invalidates and drops the timer, then hides the busy indicator. Every outcome stops
//    the poll before `report` is called, so `report` may start a new one.
//
// Lifetime: the screen owns the poll through a shared pointer. While a poll runs, its timer
// holds the poll and the `keepAlive` given to start() (the screen), so a screen that is popped
// or dismissed still gets its replies and presents the outcome until the poll stops; then both
// are let go. The screen presents outcomes through the window's alerts and toasts, never through
// its own views, since it may no longer be shown.
class CommandPoll : public std::enable_shared_from_this<CommandPoll> {
 public:
  static constexpr int kRequestTag = 2;
  // The tick that finds the count above this gives up.
  static constexpr int kTickBound = 9;
  // The reply that finds the count at this or above, without an answer, gives up.
  static constexpr int kReplyBound = 3;

  enum class Outcome {
    Failed,     // a reply's "state" was not 0
    Answered,   // the tracker answered
    TimedOut,   // the reply bound: no answer by the third reply
    TickBound,  // the tick bound: replies failed or never came
  };

  struct Hooks {
    // Sends "GetResponse" for the command id, tag kRequestTag, with the screen as delegate.
    std::function<void(const std::string& commandId)> ask;
    // Presents an outcome; the poll has stopped already.
    std::function<void(Outcome)> report;
  };

  // A poll that ticks every `interval` seconds.
  static std::shared_ptr<CommandPoll> make(double interval, Hooks hooks);
  CommandPoll(double interval, Hooks hooks);
  ~CommandPoll();
  CommandPoll(const CommandPoll&) = delete;
  CommandPoll& operator=(const CommandPoll&) = delete;

  void start(std::string commandId, std::shared_ptr<void> keepAlive = {});
  // One tick (`getResponse`); the timer calls it.
  void getResponse();
  void handleReply(std::string_view text);
  void stop();

  bool isRunning() const;
  double interval() const { return interval_; }
  int getResponseTimes() const { return getResponseTimes_; }
  const std::string& commandId() const { return commandId_; }

 private:
  void finish(Outcome outcome);

  double interval_;
  Hooks hooks_;
  std::shared_ptr<platform::Timer> timer_;
  int getResponseTimes_ = 0;
  std::string commandId_;
};

std::ostream& operator<<(std::ostream& out, CommandPoll::Outcome outcome);
// The text key of an outcome: "getdataerror", "commandsendsuccess" or "commandsendtimeout".
std::string messageKey(CommandPoll::Outcome outcome);

}  // namespace tracker
