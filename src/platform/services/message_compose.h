#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/status.h"
#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"

namespace platform {

class MessageComposeViewController;

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };
// "cancelled", "sent" or "failed".
std::string describe(MessageComposeResult result);
std::ostream& operator<<(std::ostream& out, MessageComposeResult result);

// Hears how a composed message ended; it dismisses the composer itself.
class MessageComposeDelegate {
 public:
  virtual ~MessageComposeDelegate() = default;
  virtual void messageComposeViewController(MessageComposeViewController& controller,
                                            MessageComposeResult result) = 0;
};

// The phone's text message composer, presented modally: the recipients, and a body the user
// may edit before sending. A sent message is appended to the outbox file of the data folder
// (one JSON object a line); a message that cannot be written there is reported as failed.
class MessageComposeViewController : public ViewController {
 public:
  MessageComposeViewController();
  std::string className() const override { return "MessageComposeViewController"; }

  // Whether the phone can send text messages (DeviceFacts).
  static bool canSendText();
  // The outbox file in `dataDir`.
  static std::filesystem::path outboxFile(const std::filesystem::path& dataDir);

  const std::vector<std::string>& recipients() const { return recipients_; }
  void setRecipients(std::vector<std::string> recipients);
  // The body as the user sees it (their edits included).
  std::string body() const;
  void setBody(std::string body);
  void setMessageComposeDelegate(MessageComposeDelegate* d) { delegate_.reset(d); }

  // The user's acts: send the body as shown (optionally edited first, typed as the keyboard
  // types: text that is not UTF-8 is refused and the body stays as it was), or give up. Each
  // reports to the delegate once; later acts are refused. A refusal says why.
  Status userSend();
  Status userSend(const std::string& editedBody);
  Status userCancel();
  // The phone fails to send (no network): reported as Failed.
  Status userFail();
  bool isFinished() const { return finished_; }

  void loadView() override;

 private:
  void finish(MessageComposeResult result);
  void cancelTapped(Control* sender);
  void sendTapped(Control* sender);
  std::vector<std::string> recipients_;
  std::string body_;
  WeakRef<MessageComposeDelegate> delegate_;
  std::shared_ptr<Label> to_;
  std::shared_ptr<TextView> bodyView_;
  bool finished_ = false;
};

}  // namespace platform
