/*
 * Sends commands for the selected device through the platform, asks for a command's response, and
 * presents a send result in the way each sending screen needs. presentSendResult looks the sender
 * up in a fixed rule table and reads the reply's result codes. A refused command shows its message
 * key as an alert or a toast. An accepted one shows the sender's acceptance message, if it has
 * one, and may start the shared command poll with the returned command id.
 */
#include "control/online_command_sending.h"

#include <optional>
#include <vector>

#include "control/busy_request.h"
#include "control/command_poll.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/alerts.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "widgets/loading_view.h"

namespace tracker {

using platform::localizedString;

void sendCommandByApp(const std::string& commandType, const std::string& parameter,
                      std::shared_ptr<WebServiceProtocol> delegate, int tag) {
  // Goes through sendWithIndicator, so the busy indicator shows until presentSendResult hides it.
  sendWithIndicator(Action::SendCommandByAPPFormA,
                    {"", parameter, parameter::deviceId(), "0", commandType}, std::move(delegate),
                    tag);
}

void askCommandResponse(const std::string& commandId,
                        std::shared_ptr<WebServiceProtocol> delegate) {
  // Uses sendRequest, not sendWithIndicator, so each poll round leaves the indicator alone. The
  // poll's tag routes the reply to the poll's branch in the screen's completion handler.
  sendRequest(Action::GetResponse, {commandId, parameter::timeZone()}, std::move(delegate),
              CommandPoll::kRequestTag);
}

namespace {

// How each sender reads and presents a send result.
struct SenderRule {
  CommandSender sender;
  CommandScreens keys;
  double refusalToast;      // refusals as toasts of that many seconds; 0: as alerts
  const char* acceptedKey;  // shown when the platform accepts the command; "" for nothing
  double acceptedToast;     // likewise for it
  bool polls;               // an accepted command is polled for
};
// One row for each CommandSender value. For example, History shows refusals as 5-second toasts,
// shows nothing on acceptance, and polls. TimeZone shows refusals as alerts, toasts
// "commandsending" for 5 s, and then polls.
constexpr SenderRule kSenderRules[] = {
    {CommandSender::Catalogue, CommandScreens::ControlCatalogue, 0, "", 0, true},
    {CommandSender::Shutdown, CommandScreens::ControlShutdown, 0, "commandsending", 0, false},
    {CommandSender::History, CommandScreens::ControlOther, 5.0, "", 0, true},
    {CommandSender::TimeZone, CommandScreens::ControlOther, 0, "commandsending", 5.0, true},
};

const SenderRule& ruleOf(CommandSender sender) {
  for (const SenderRule& rule : kSenderRules)
    if (rule.sender == sender) return rule;
  // A sender without a row gets the first row, the catalogue's presentation.
  return kSenderRules[0];
}

void showCommandMessage(const std::string& key, double toastSeconds) {
  // An empty key shows nothing. That is how an "" acceptedKey stays silent.
  if (key.empty()) return;
  // A duration of 0 selects an alert, matching the table's "0: as alerts".
  if (toastSeconds > 0)
    showCommandToast(key, toastSeconds);
  else
    showCommandAlert(key);
}

}  // namespace

void presentSendResult(std::string_view text, CommandSender sender, CommandPoll& poll,
                       std::shared_ptr<void> keepAlive) {
  // The indicator shown by sendCommandByApp is hidden before any message, whatever the outcome.
  LoadingView::sharedInstance().hidden();
  const SenderRule& rule = ruleOf(sender);
  CommandResult result = readCommandResult(text, rule.keys);
  // A refusal returns here, so the acceptance message and the poll happen only for accepted
  // commands.
  if (!result.accepted) return showCommandMessage(result.messageKey, rule.refusalToast);
  showCommandMessage(rule.acceptedKey, rule.acceptedToast);
  // Shutdown stops after its alert because polls is false. The other senders hand the command id
  // and keepAlive to the poll.
  if (rule.polls) poll.start(std::move(result.commandId), std::move(keepAlive));
}

void showCommandAlert(const std::string& messageKey) {
  auto alert =
      std::make_shared<platform::AlertView>("", localizedString(messageKey), nullptr, std::nullopt,
                                            std::vector<std::string>{localizedString("confirm")});
  alert->show();
}

void showCommandToast(const std::string& messageKey, double duration) {
  platform::Toast::show(localizedString(messageKey), 50, duration);
}

}  // namespace tracker
