#pragma once

#include <memory>
#include <string>

#include "commands/command_device.h"
#include "commands/tracker_command.h"
#include "platform/services/message_compose.h"
#include "platform/ui/view_controller.h"

namespace tracker::sms {

// The rules the command menu and its screens share for a command that goes out. Main thread
// only.

// The composer rule: when the phone can send text messages, presents a composer from `screen`
// with `body` addressed to the record's SIM number (entry [4]) and returns true; otherwise does
// nothing and returns false.
bool presentComposer(platform::ViewController& screen, const CommandDevice& device,
                     const std::string& body, platform::MessageComposeDelegate* delegate);

// The composer-result rule, before the composer is dismissed: a sent message writes one log row
// ("SMS", `command`, `description`) and the line "Message sent", and shows
// "Command_sent_not_recorded" when the row could not be written; a cancelled or failed one writes
// only its line.
void composerFinished(platform::MessageComposeResult result, const CommandDevice& device,
                      const std::string& command, const std::string& description);

// The platform-request rule: one "SendCommandByAPP" (serial, device id, "CommandType", model,
// "Paramter"); no tag, no busy indicator. Its reply is read by the platform-result rule for the
// record and the command `logged` as they were when it was sent, whatever has been tapped since:
// an empty reply does nothing; -5 to -1 show their notice and write nothing; anything else writes
// one log row ("HTTP", `logged` in both columns) and shows "Command_send_ok", or
// "Command_sent_not_recorded" when the row could not be written. A transport failure shows and
// writes nothing.
void sendPlatformCommand(const CommandDevice& device, const PlatformPair& pair,
                         const std::string& logged);

}  // namespace tracker::sms
