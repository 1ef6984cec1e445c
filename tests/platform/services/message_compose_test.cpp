/*
 * Tests the message composer. A MessageComposeViewController sends by appending a JSON object per
 * line to an outbox file in the device data folder, and reports one result to its delegate. The
 * Composer fixture points the data folder at a temporary directory, allows texting, sets
 * recipients, body and delegate, and loads the view. outbox() reads the file back one line at a
 * time. The tests cover send, fail and cancel answers, refused non-UTF-8 bodies, failure when
 * texting is off or the outbox cannot be written, and the screen's texts in several phone
 * languages.
 */
#include "platform/services/message_compose.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/foundation/device.h"
#include "platform/foundation/json_text.h"
#include "platform/foundation/log.h"
#include "platform/ui/window.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

struct Results : MessageComposeDelegate {
  // Every result reported, in order; its length shows that each answer is reported once.
  std::vector<MessageComposeResult> seen;
  void messageComposeViewController(MessageComposeViewController& c,
                                    MessageComposeResult r) override {
    seen.push_back(r);
  }
};

struct Composer : ::testing::Test {
  ScopedDeviceFacts facts;
  tracker::test::TempDir dir;
  Results results;
  std::shared_ptr<MessageComposeViewController> composer =
      std::make_shared<MessageComposeViewController>();
  LogCapture log;
  Composer() {
    facts->dataDir = dir.path();
    facts->canSendText = true;
    composer->setRecipients({"13800000000"});
    composer->setBody("pw,123456,zx,1");
    // results is declared before composer, so members are destroyed in reverse order and the raw
    // delegate pointer never outlives what it points to.
    composer->setMessageComposeDelegate(&results);
    // Loads the view so the screen tests find its subviews.
    composer->view();
  }
  // Returns an empty list when no outbox file exists, because the failed stream yields no lines.
  std::vector<nlohmann::json> outbox() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(MessageComposeViewController::outboxFile(dir.path()));
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
};

TEST_F(Composer, SentMessageWithTheUsersEditsGoesToTheOutbox) {
  // The argument is the body as the user edited it; the outbox must hold that, not the body set in
  // the fixture.
  ASSERT_TRUE(composer->userSend("pw,654321,zx,2"));
  EXPECT_EQ(results.seen, std::vector<MessageComposeResult>{MessageComposeResult::Sent});
  auto lines = outbox();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["to"], nlohmann::json::array({"13800000000"}));
  EXPECT_EQ(lines[0]["body"], "pw,654321,zx,2");
  struct stat st {};
  ASSERT_EQ(::stat(MessageComposeViewController::outboxFile(dir.path()).c_str(), &st), 0);
  // Only the owner may read or write the outbox.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(log.contains("654321")) << "the body is never logged";
  // It has finished: a second answer is refused and reports nothing.
  EXPECT_FALSE(composer->userCancel());
  EXPECT_EQ(results.seen.size(), 1u);
}

// JSON text must be UTF-8. The recipient's bytes are stored in a form that textFromJson turns back
// into the same bytes, and sending must neither throw nor fail.
TEST_F(Composer, ARecipientThatIsNotUtf8IsSentAndKeptWhole) {
  composer->setRecipients({"1380000\xff"});
  // Starts as a failure, so if userSend throws the ok check fails as well.
  Status sent = Status::failure("not sent");
  EXPECT_NO_THROW(sent = composer->userSend("pw,1,zx"));
  EXPECT_TRUE(sent.ok()) << sent;
  EXPECT_EQ(results.seen, std::vector<MessageComposeResult>{MessageComposeResult::Sent});
  auto lines = outbox();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["body"], "pw,1,zx");
  ASSERT_EQ(lines[0]["to"].size(), 1u);
  EXPECT_EQ(textFromJson(lines[0]["to"][0]), "1380000\xff");
}

// The keyboard types only UTF-8 text: a body edited into other bytes is refused, as typing them
// into a field is, and the composer stays open with the body it had.
TEST_F(Composer, ABodyEditedIntoBytesThatAreNotUtf8IsRefusedAndTheComposerStays) {
  const Status refused = composer->userSend("pw,\xff\xfe,zx");
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), "not UTF-8 text: a keyboard cannot type it");
  EXPECT_TRUE(results.seen.empty());
  EXPECT_FALSE(composer->isFinished());
  // The refused edit leaves the body as the fixture set it.
  EXPECT_EQ(composer->body(), "pw,123456,zx,1");
  EXPECT_TRUE(outbox().empty());
  // With no argument, the body is sent as it stands.
  ASSERT_TRUE(composer->userSend());
  EXPECT_EQ(results.seen, std::vector<MessageComposeResult>{MessageComposeResult::Sent});
}

TEST_F(Composer, EachAnswerIsReportedOnce) {
  struct Case {
    const char* how;
    MessageComposeResult result;
    size_t outboxLines;
  } cases[] = {
      {"send", MessageComposeResult::Sent, 1},
      {"fail", MessageComposeResult::Failed, 0},
      {"cancel", MessageComposeResult::Cancelled, 0},
  };
  for (const auto& c : cases) {
    // A fresh folder and a fresh composer per case: lines are counted for this answer alone, and a
    // finished composer would refuse another answer.
    tracker::test::TempDir fresh;
    facts->dataDir = fresh.path();
    auto m = std::make_shared<MessageComposeViewController>();
    m->setRecipients({"1"});
    m->setBody("b");
    Results r;
    m->setMessageComposeDelegate(&r);
    std::string how = c.how;
    // The Status is ok for fail and cancel too: it says the answer was taken, while the delegate's
    // result says how it went.
    Status done = how == "send" ? m->userSend() : how == "fail" ? m->userFail() : m->userCancel();
    EXPECT_TRUE(done.ok()) << how;
    EXPECT_EQ(r.seen, std::vector<MessageComposeResult>{c.result}) << how;
    std::ifstream in(MessageComposeViewController::outboxFile(fresh.path()));
    size_t lines = 0;
    for (std::string l; std::getline(in, l);) ++lines;
    // Only a send writes a line.
    EXPECT_EQ(lines, c.outboxLines) << how;
  }
}

TEST_F(Composer, APhoneThatCannotTextOrAnOutboxThatCannotBeWrittenFails) {
  facts->canSendText = false;
  EXPECT_FALSE(MessageComposeViewController::canSendText());
  // The answer is still taken; the result reported is Failed.
  ASSERT_TRUE(composer->userSend());
  EXPECT_EQ(results.seen, std::vector<MessageComposeResult>{MessageComposeResult::Failed});

  facts->canSendText = true;
  // A folder under /proc cannot be created, so writing the outbox fails and the send reports
  // Failed.
  facts->dataDir = "/proc/no/such/folder";
  auto m = std::make_shared<MessageComposeViewController>();
  m->setRecipients({"1"});
  Results r;
  m->setMessageComposeDelegate(&r);
  ASSERT_TRUE(m->userSend("x"));
  EXPECT_EQ(r.seen, std::vector<MessageComposeResult>{MessageComposeResult::Failed});
}

TEST_F(Composer, ScreenShowsRecipientsAndTheEditableBody) {
  auto facts = composer->view()->subviews();
  bool recipients = false, body = false;
  // Finds the recipients label by its outlet name and the body as the one editable text view.
  for (const auto& v : composer->view()->subviews()) {
    if (v->outletName() == "recipients")
      recipients = dynamic_cast<Label*>(v.get())->text() == "To: 13800000000";
    if (auto* tv = dynamic_cast<TextView*>(v.get()))
      body = tv->isEditable() && tv->text() == "pw,123456,zx,1";
  }
  EXPECT_TRUE(recipients);
  EXPECT_TRUE(body);
}

// The composer is the phone's: its own texts follow the phone's language, not the client's tables.
TEST_F(Composer, ItsOwnTextsFollowThePhonesLanguage) {
  // The two Chinese languages get the same texts, and German falls back to the English ones.
  struct Case {
    const char* language;
    const char* title;
    const char* cancel;
    const char* send;
    const char* recipients;
  } cases[] = {
      {"en", "New Message", "Cancel", "Send", "To: 13800000000"},
      {"zh-Hans-CN", "新信息", "取消", "发送", "收件人：13800000000"},
      {"zh-Hant-TW", "新信息", "取消", "发送", "收件人：13800000000"},
      {"de-DE", "New Message", "Cancel", "Send", "To: 13800000000"},
  };
  for (const auto& c : cases) {
    facts->preferredLanguages = {c.language};
    auto m = std::make_shared<MessageComposeViewController>();
    m->setRecipients({"13800000000"});
    std::map<std::string, std::string> shown;
    // Walks the whole view tree. A label without an outlet name is recorded as the title; buttons
    // are recorded by their current title.
    std::function<void(const View&)> walk = [&](const View& v) {
      for (const auto& s : v.subviews()) {
        if (auto* label = dynamic_cast<const Label*>(s.get()))
          shown[s->outletName().empty() ? "title" : s->outletName()] = label->text();
        if (auto* button = dynamic_cast<const Button*>(s.get()))
          shown[s->outletName()] = button->currentTitle();
        walk(*s);
      }
    };
    walk(*m->view());
    EXPECT_EQ(m->title(), c.title) << c.language;
    EXPECT_EQ(shown["title"], c.title) << c.language;
    EXPECT_EQ(shown["cancel"], c.cancel) << c.language;
    EXPECT_EQ(shown["send"], c.send) << c.language;
    EXPECT_EQ(shown["recipients"], c.recipients) << c.language;
  }
}

}  // namespace
}  // namespace platform
