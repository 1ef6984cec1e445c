/*
 * Runs the wait for a tracker's answer: start schedules a repeating main-run-loop timer whose
 * ticks call getResponse, which either gives up past the tick bound or asks the screen to send
 * "GetResponse". The screen feeds each reply back into handleReply, which reads the JSON reply and
 * finishes on failure, answer or the reply bound. The shared state is the timer: invalidating and
 * dropping it is what isRunning reports, and what lets go of the poll and the keepAlive the
 * timer's closure holds.
 */
#include "control/command_poll.h"

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_tables.h"
#include "service/replies.h"
#include "widgets/loading_view.h"

namespace tracker {

std::shared_ptr<CommandPoll> CommandPoll::make(double interval, Hooks hooks) {
  return std::make_shared<CommandPoll>(interval, std::move(hooks));
}

CommandPoll::CommandPoll(double interval, Hooks hooks)
    : interval_(interval), hooks_(std::move(hooks)) {}

CommandPoll::~CommandPoll() {
  if (timer_) timer_->invalidate();
}

void CommandPoll::start(std::string commandId, std::shared_ptr<void> keepAlive) {
  LoadingView::sharedInstance().showWithMessage(
      platform::localizedString("commandsendwaitresponse"));
  commandId_ = std::move(commandId);
  // The old timer is invalidated before it is replaced, so its closure stops ticking and its
  // keepAlive can be let go.
  if (timer_) timer_->invalidate();
  timer_.reset();
  getResponseTimes_ = 0;
  // The timer holds the poll and its screen until it is invalidated (stop, or a new start).
  timer_ = platform::RunLoop::main().schedule(
      interval_, true,
      [self = shared_from_this(), keepAlive = std::move(keepAlive)](platform::Timer&) {
        self->getResponse();
      });
}

void CommandPoll::getResponse() {
  // Ticks 1 to 10 find counts 0 to 9 and ask; the 11th finds 10, hides the indicator, drops the
  // timer and reports TickBound.
  if (getResponseTimes_ > kTickBound) {
    LoadingView::sharedInstance().hidden();
    if (timer_) timer_->invalidate();
    timer_.reset();
    ++getResponseTimes_;
    if (hooks_.report) hooks_.report(Outcome::TickBound);
    return;
  }
  ++getResponseTimes_;
  if (hooks_.ask) hooks_.ask(commandId_);
}

void CommandPoll::handleReply(std::string_view text) {
  if (!isRunning()) {
    platform::log("command poll: a reply with no poll running is ignored");
    return;
  }
  const JsonReply reply = readJsonReply(text);
  switch (reply.outcome) {
    case ReplyOutcome::Ignored:
      return;
    case ReplyOutcome::NothingFound:
    case ReplyOutcome::Failure:
      finish(Outcome::Failed);
      return;
    case ReplyOutcome::Success:
      break;
  }
  // An answer is checked before the reply bound, so a reply with "isResponse" set wins even at a
  // count of 3 or more; the count is raised on each tick, so the third reply, judged at count 3,
  // ends the wait with TimedOut when it has no answer.
  if (reply.json["isResponse"].integer() != 0) {
    finish(Outcome::Answered);
  } else if (getResponseTimes_ >= kReplyBound) {
    finish(Outcome::TimedOut);
  }
}

void CommandPoll::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  LoadingView::sharedInstance().hidden();
}

bool CommandPoll::isRunning() const {
  return timer_ && timer_->isValid();
}

void CommandPoll::finish(Outcome outcome) {
  // The timer may hold the last reference to this poll: keep it for the report.
  auto keep = shared_from_this();
  stop();
  if (hooks_.report) hooks_.report(outcome);
}

std::ostream& operator<<(std::ostream& out, CommandPoll::Outcome outcome) {
  switch (outcome) {
    case CommandPoll::Outcome::Failed:
      return out << "Failed";
    case CommandPoll::Outcome::Answered:
      return out << "Answered";
    case CommandPoll::Outcome::TimedOut:
      return out << "TimedOut";
    case CommandPoll::Outcome::TickBound:
      return out << "TickBound";
  }
  return out << "?";
}

std::string messageKey(CommandPoll::Outcome outcome) {
  switch (outcome) {
    case CommandPoll::Outcome::Failed:
      return "getdataerror";
    case CommandPoll::Outcome::Answered:
      return "commandsendsuccess";
    case CommandPoll::Outcome::TimedOut:
    case CommandPoll::Outcome::TickBound:
      // Both give-up bounds show the same timeout message.
      return "commandsendtimeout";
  }
  return "";
}

}  // namespace tracker
