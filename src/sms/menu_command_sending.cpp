#include "sms/menu_command_sending.h"

#include "platform/foundation/log.h"
#include "service/catalogue.h"
#include "service/replies.h"
#include "sms/local_trackers.h"
#include "sms/sms_chrome.h"

namespace tracker::sms {

using namespace platform;

bool presentComposer(ViewController& screen, const CommandDevice& device, const std::string& body,
                     MessageComposeDelegate* delegate) {
  if (!MessageComposeViewController::canSendText()) return false;
  auto composer = std::make_shared<MessageComposeViewController>();
  composer->setBody(body);
  composer->setRecipients({commandDeviceEntry(device, kCommandDevicePhone)});
  composer->setMessageComposeDelegate(delegate);
  return screen.presentViewController(composer, true);
}

void composerFinished(MessageComposeResult result, const CommandDevice& device,
                      const std::string& command, const std::string& description) {
  // The message has gone whatever the table says; only its row can be missing.
  if (result == MessageComposeResult::Sent &&
      !local::addLogRow(commandDeviceEntry(device, kCommandDeviceSerial), "SMS", command,
                        description))
    showNotice("Command_sent_not_recorded");
  log("Message " + describe(result));
}

namespace {

// The delegate of one platform command: the record and the logged command travel with the
// request, so each reply is logged under the command it answers.
class PlatformCommandReply : public WebServiceProtocol {
 public:
  PlatformCommandReply(CommandDevice device, std::string logged)
      : device_(std::move(device)), logged_(std::move(logged)) {}

  void WebServiceGetCompleted(WebService& request) override {
    const std::string text = request.soapResults().value_or("");
    if (text.empty()) return;
    CommandResult result = readCommandResult(text, CommandScreens::TrackerMenus);
    // An accepted command whose row cannot be written is reported once, in place of the
    // success notice: it went out, only its row is missing.
    if (result.accepted && !local::addLogRow(commandDeviceEntry(device_, kCommandDeviceSerial),
                                             "HTTP", logged_, logged_))
      return showNotice("Command_sent_not_recorded");
    showNotice(result.messageKey);
  }
  bool implementsWebServiceGetError() const override { return false; }

 private:
  CommandDevice device_;
  std::string logged_;
};

}  // namespace

void sendPlatformCommand(const CommandDevice& device, const PlatformPair& pair,
                         const std::string& logged) {
  sendRequest(Action::SendCommandByAPPFormB,
              {commandDeviceEntry(device, kCommandDeviceSerial), commandDeviceEntry(device, 0),
               pair.commandType, commandDeviceEntry(device, kCommandDeviceModel), pair.paramter},
              std::make_shared<PlatformCommandReply>(device, logged));
}

}  // namespace tracker::sms
