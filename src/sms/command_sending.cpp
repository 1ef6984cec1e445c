/*
 * Sends tracker commands by one of two paths. The SMS path presents the phone's message composer
 * and logs the composer's result. The platform path sends a request whose reply platformReplied
 * reads and logs. Callers supply the composer's delegate and the request's delegate, then pass the
 * composer result or the finished request back in with the record it belongs to.
 */
#include "sms/command_sending.h"

#include "platform/foundation/log.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "sms/local_trackers.h"
#include "sms/sms_chrome.h"

namespace tracker::sms {

using namespace platform;

bool presentComposer(ViewController& screen, const CommandDevice& device, const std::string& body,
                     MessageComposeDelegate* delegate) {
  // Without text messaging no composer is presented, and false tells the caller that nothing was
  // shown.
  if (!MessageComposeViewController::canSendText()) return false;
  auto composer = std::make_shared<MessageComposeViewController>();
  composer->setBody(body);
  // The only recipient is the record's SIM number entry.
  composer->setRecipients({commandDeviceEntry(device, kCommandDevicePhone)});
  composer->setMessageComposeDelegate(delegate);
  return screen.presentViewController(composer, true);
}

void composerFinished(MessageComposeResult result, const CommandDevice& device,
                      const std::string& command, const std::string& description) {
  switch (result) {
    // Only a sent message gets a log row, stored under the record's serial with the type "SMS".
    // Cancelled and failed results write only their log line.
    case MessageComposeResult::Sent:
      local::addLogRow(commandDeviceEntry(device, kCommandDeviceSerial), "SMS", command,
                       description);
      log("Message sent");
      break;
    case MessageComposeResult::Cancelled:
      log("Message cancelled");
      break;
    case MessageComposeResult::Failed:
      log("Message failed");
      break;
  }
}

void sendPlatformCommand(const CommandDevice& device, const PlatformPair& pair,
                         std::shared_ptr<WebServiceProtocol> delegate) {
  // The five parameters go in this order: serial, device id (entry 0), command type, model and
  // parameter. The reply reaches `delegate`.
  sendRequest(Action::SendCommandByAPPFormB,
              {commandDeviceEntry(device, kCommandDeviceSerial), commandDeviceEntry(device, 0),
               pair.commandType, commandDeviceEntry(device, kCommandDeviceModel), pair.paramter},
              std::move(delegate));
}

void platformReplied(const WebService& request, const CommandDevice& device,
                     const std::string& logged) {
  const std::string text = request.soapResults().value_or("");
  // An empty or missing reply shows no notice and writes no row.
  if (text.empty()) return;
  CommandResult result = readCommandResult(text, CommandScreens::TrackerMenus);
  // Only an accepted command is logged, with `logged` in both the command and the description
  // columns. The notice is shown either way.
  if (result.accepted)
    local::addLogRow(commandDeviceEntry(device, kCommandDeviceSerial), "HTTP", logged, logged);
  showNotice(result.messageKey);
}

}  // namespace tracker::sms
