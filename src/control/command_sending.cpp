/*
 * Thin wrappers that the command screens share. Two of them build a web-service request from the
 * selected device's stored settings and pass the delegate and tag on to the busy-request helpers.
 * The other two show a localized message, either as a one-button alert or as a timed toast.
 */
#include "control/command_sending.h"

#include <optional>
#include <vector>

#include "control/busy_request.h"
#include "control/command_poll.h"
#include "platform/foundation/text_tables.h"
#include "platform/ui/alerts.h"
#include "service/catalogue.h"

namespace tracker {

using platform::localizedString;

void sendCommandByApp(const std::string& commandType, const std::string& parameter,
                      std::shared_ptr<WebServiceProtocol> delegate, int tag) {
  // The first and fourth values are the fixed "" and "0". The caller's parameter fills the second
  // slot, and the command type fills the last.
  sendWithIndicator(Action::SendCommandByAPPFormA,
                    {"", parameter, parameter::deviceId(), "0", commandType}, std::move(delegate),
                    tag);
}

void askCommandResponse(const std::string& commandId,
                        std::shared_ptr<WebServiceProtocol> delegate) {
  sendRequest(Action::GetResponse, {commandId, parameter::timeZone()}, std::move(delegate),
              CommandPoll::kRequestTag);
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
