#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "service/web_service.h"

namespace tracker {

class CommandPoll;

// What the screens that send commands through the platform share. Main thread only.

// "SendCommandByAPP" form A for the selected device ("SN" empty, "Paramter" as given, "DeviceID",
// "SN" "0", "CommandType"), tag `tag`, result element "SendCommandByAPPResult"; shows the busy
// indicator. The parameter goes out as typed; it is never logged.
void sendCommandByApp(const std::string& commandType, const std::string& parameter,
                      std::shared_ptr<WebServiceProtocol> delegate, int tag);

// "GetResponse" for `commandId` with the settings "timeZone", the command poll's tag; the busy
// indicator is left as it is.
void askCommandResponse(const std::string& commandId, std::shared_ptr<WebServiceProtocol> delegate);

// The screens that send "SendCommandByAPP" form A, each with its presentation of the result.
enum class CommandSender {
  Catalogue,  // the command catalogue: alerts; a command id starts the poll
  Shutdown,   // its "shutdown" command: alerts; -6 or an id shows "commandsending", no poll
  History,    // the command history: refusals as 5 s toasts; an id starts the poll
  TimeZone,   // the language and time-zone screen: alerts; an id toasts "commandsending" for
              // 5 s, then starts the poll
};

// The send result of every such screen, read by the result codes (readCommandResult): hides the
// busy indicator, shows the sender's message for it and, when the platform accepted the command
// and the sender polls, starts `poll` on the reply text as the command id (`keepAlive` as
// CommandPoll::start takes it).
void presentSendResult(std::string_view text, CommandSender sender, CommandPoll& poll,
                       std::shared_ptr<void> keepAlive);

// A plain alert: no title, the localized `messageKey`, the single button "confirm", no delegate.
void showCommandAlert(const std::string& messageKey);
// A toast of the localized `messageKey`, 50 points above the bottom, for `duration` seconds.
void showCommandToast(const std::string& messageKey, double duration);

}  // namespace tracker
