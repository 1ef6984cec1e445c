/*
 * Implements a modal text composer. Recipients and body are kept in fields until loadView builds
 * the label and text view; after that, the text view holds the body. A user act (send, cancel,
 * fail) runs once and ends in finish(), which hands the result to the delegate or dismisses the
 * controller. Sending appends a JSON line with recipients, body and wall-clock time to the outbox
 * file in the data folder; a failed write is reported as Failed.
 */
#include "platform/services/message_compose.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/device.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json_text.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/system_texts.h"
#include "platform/ui/user_actions.h"

namespace platform {

namespace {
// Joins with ", ": {"a","b"} gives "a, b", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& i : items) s += (s.empty() ? "" : ", ") + i;
  return s;
}
}  // namespace

std::string describe(MessageComposeResult r) {
  switch (r) {
    case MessageComposeResult::Cancelled:
      return "cancelled";
    case MessageComposeResult::Sent:
      return "sent";
    case MessageComposeResult::Failed:
      return "failed";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& out, MessageComposeResult r) {
  return out << describe(r);
}

MessageComposeViewController::MessageComposeViewController() {
  setTitle(systemText(SystemText::NewMessage));
}

bool MessageComposeViewController::canSendText() {
  return DeviceFacts::current().canSendText;
}

std::filesystem::path MessageComposeViewController::outboxFile(
    const std::filesystem::path& dataDir) {
  return dataDir / "sms-outbox.jsonl";
}

void MessageComposeViewController::setRecipients(std::vector<std::string> recipients) {
  recipients_ = std::move(recipients);
  // Before loadView there is no label; the recipients are shown when the view is built.
  if (to_) to_->setText(systemText(SystemText::To) + joined(recipients_));
}

std::string MessageComposeViewController::body() const {
  // Once the view is loaded, the text view is the source, so typed edits count.
  return bodyView_ ? bodyView_->text() : body_;
}

void MessageComposeViewController::setBody(std::string body) {
  body_ = std::move(body);
  if (bodyView_) bodyView_->setText(body_);
}

void MessageComposeViewController::loadView() {
  const auto& facts = DeviceFacts::current();
  auto root = View::make(Rect(0, 0, facts.screenWidth, facts.screenHeight));
  root->setBackgroundColor(Color::white());

  // The bar is 44 points high and placed 20 points down. The title leaves 80 points on each side
  // for the Cancel and Send buttons.
  auto bar = View::make(Rect(0, 20, facts.screenWidth, 44));
  bar->setBackgroundColor(Color::rgba(0.97, 0.97, 0.97));
  auto title = std::make_shared<Label>(Rect(80, 0, facts.screenWidth - 160, 44));
  title->setText(this->title());
  title->setFont(Font::boldSystem(17));
  title->setTextAlignment(TextAlignment::Center);
  bar->addSubview(title);
  auto cancel = std::make_shared<Button>(Rect(8, 7, 64, 30));
  cancel->setTitle(systemText(SystemText::Cancel));
  cancel->setTitleColor(Color::rgba(0, 0.478, 1.0));
  cancel->setOutletName("cancel");
  cancel->addTarget(this, &MessageComposeViewController::cancelTapped, TouchUpInside);
  bar->addSubview(cancel);
  auto send = std::make_shared<Button>(Rect(facts.screenWidth - 72, 7, 64, 30));
  send->setTitle(systemText(SystemText::Send));
  send->setTitleColor(Color::rgba(0, 0.478, 1.0));
  send->setOutletName("send");
  send->addTarget(this, &MessageComposeViewController::sendTapped, TouchUpInside);
  bar->addSubview(send);
  root->addSubview(bar);

  to_ = std::make_shared<Label>(Rect(12, 70, facts.screenWidth - 24, 30));
  to_->setText(systemText(SystemText::To) + joined(recipients_));
  to_->setOutletName("recipients");
  root->addSubview(to_);

  bodyView_ = std::make_shared<TextView>(Rect(12, 108, facts.screenWidth - 24, 160));
  bodyView_->setText(body_);
  bodyView_->setBorderWidth(1);
  bodyView_->setBorderColor(Color::lightGray());
  bodyView_->setCornerRadius(6);
  bodyView_->setOutletName("body");
  root->addSubview(bodyView_);
  setView(root);
}

// The Status is dropped, so a tap after the composer has finished does nothing.
void MessageComposeViewController::cancelTapped(Control*) {
  (void)userCancel();
}
void MessageComposeViewController::sendTapped(Control*) {
  (void)userSend();
}

namespace {
Status finishedAlready() {
  return Status::failure("the composer has already finished");
}
}  // namespace

Status MessageComposeViewController::userSend(const std::string& editedBody) {
  if (finished_) return finishedAlready();
  // Forces the view to load so that bodyView_ exists before typing into it.
  view();
  // A refused edit returns its reason before body_ is touched.
  if (Status typed = user::type(*bodyView_, editedBody); !typed.ok()) return typed;
  body_ = editedBody;
  return userSend();
}

Status MessageComposeViewController::userSend() {
  if (finished_) return finishedAlready();
  std::string text = body();
  // An act that ran returns success even when its result is Failed; a failure Status only means
  // the act was refused.
  if (!canSendText() || recipients_.empty()) {
    log("sms: cannot send");
    finish(MessageComposeResult::Failed);
    return Status::success();
  }
  // Recipients may hold any bytes (a stored number read back): kept whole.
  nlohmann::json to = nlohmann::json::array();
  for (const auto& recipient : recipients_) to.push_back(jsonText(recipient));
  // For example {"to":["555"],"body":"hi","at":<wall time>}, written as a single line.
  nlohmann::json entry = {
      {"to", std::move(to)}, {"body", jsonText(text)}, {"at", RunLoop::main().clock().wall()}};
  // An empty data folder is treated as unwritable rather than writing to a relative path.
  auto file = outboxFile(DeviceFacts::current().dataDir);
  // Messages may hold device passwords.
  if (DeviceFacts::current().dataDir.empty() ||
      !appendToFile(file, dumpJson(entry) + "\n", kPrivateFile)) {
    log("sms: the outbox cannot be written; message not sent");
    finish(MessageComposeResult::Failed);
    return Status::success();
  }
  log("sms: sent to " + std::to_string(recipients_.size()) + " recipient(s)");
  finish(MessageComposeResult::Sent);
  return Status::success();
}

Status MessageComposeViewController::userCancel() {
  if (finished_) return finishedAlready();
  finish(MessageComposeResult::Cancelled);
  return Status::success();
}

Status MessageComposeViewController::userFail() {
  if (finished_) return finishedAlready();
  log("sms: sending failed");
  finish(MessageComposeResult::Failed);
  return Status::success();
}

void MessageComposeViewController::finish(MessageComposeResult result) {
  // Set before the delegate runs, so any act it triggers is refused.
  finished_ = true;
  // Holds the controller alive while the delegate or the dismissal may release it.
  auto keep = shared_from_this();
  if (auto* d = delegate_.get()) {
    d->messageComposeViewController(*this, result);
  } else {
    // Without a delegate nobody would take it down: it goes by itself.
    dismissViewController(true);
  }
}

}  // namespace platform
