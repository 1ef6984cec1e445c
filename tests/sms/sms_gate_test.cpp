// The SMS-mode gate and the change-password form, driven as a user drives them.

#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/user_actions.h"
#include "sms/sms_login_view_controller.h"
#include "commands/sms_password.h"
#include "sms/sms_support.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "support/temp_dir.h"

namespace tracker::sms_test {
namespace {

using test::Harness;

// kHome carries the "> " that precedes a controller in the dump's screen chain, so a match means
// the SMS home is in that chain; kGate is left bare so each test adds the prefix, or a trailing
// newline, that it needs.
constexpr const char* kGate = "SMSLoginViewController";
constexpr const char* kHome = "> SMSHomeViewController";

// The keys pseudo-language shows every text as its key.
shell::SessionSetup keysOptions() {
  // With the keys language every assertion can match a message key such as "Password_error" in
  // place of translated text; the other SessionSetup fields keep their defaults.
  return {.language = "keys"};
}

// Each case runs in a fresh Harness, so a password stored by one case never reaches the next. The
// "=default" markers are swapped for the deployment's password only at run time. The cases show
// that an empty stored text behaves like nothing stored, and that the comparison is exact: case, a
// trailing blank, a leading blank or one extra letter each turn the password away.
TEST(SMSGate, TheExpectedPasswordIsTheStoredOneElseTheDefault) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    std::string typed;  // "=default" types the deployment's password
    bool opens;
  } cases[] = {
      {"nothing stored, the default", std::nullopt, "=default", true},
      {"nothing stored, another text", std::nullopt, "654321", false},
      {"nothing stored, the default and a letter", std::nullopt, "=default+x", false},
      {"an empty text stored, the default", "", "=default", true},
      {"a password stored, it", "Secret-7", "Secret-7", true},
      {"a password stored, the default", "Secret-7", "=default", false},
      {"a password stored, in other case", "Secret-7", "secret-7", false},
      {"a password stored, with a trailing blank", "Secret-7", "Secret-7 ", false},
      {"a password stored, with a leading blank", "Secret-7", " Secret-7", false},
  };
  // The case loop uses ASSERT with the case name streamed in, so the first failing step ends the
  // whole test and names the case that failed.
  for (const auto& c : cases) {
    Harness h(keysOptions());
    ASSERT_TRUE(h.started().ok()) << c.what;
    // The stored password goes straight into prefs after the harness has started, without going
    // through the change form; a nullopt case writes no key at all.
    if (c.stored) prefs::writeText(keys::kSmsPassword, *c.stored);
    std::string typed = c.typed;
    if (typed == "=default") typed = defaultPassword();
    if (typed == "=default+x") typed = defaultPassword() + "x";
    ASSERT_TRUE(h.run("tap uiButton_SMS").ok) << c.what;
    // shown() gives nullptr unless the gate is the deepest controller on top, so a tap that opened
    // some other screen stops the case here.
    auto* gate = shown<SMSLoginViewController>();
    ASSERT_NE(gate, nullptr) << c.what;
    // The driver trims what it types; the field takes the text as the user typed it.
    ASSERT_TRUE(platform::user::type(*gate->uiTextField_Password, typed).ok()) << c.what;
    ASSERT_TRUE(h.run("tap uiButton_Login").ok) << c.what;
    // The same attempt is judged three ways. Reaching the home, showing the quoted
    // "Password_error" key (the quotes keep longer keys from matching), and checkSmsPassword on
    // the same text must all agree with c.opens.
    EXPECT_EQ(h.dumpContains(kHome), c.opens) << c.what << "\n" << h.dump();
    EXPECT_EQ(h.dumpContains("\"Password_error\""), !c.opens) << c.what;
    EXPECT_EQ(checkSmsPassword(typed) == SmsPasswordCheck::kPasses, c.opens) << c.what;
  }
}

// With nothing typed, Login shows the empty-field notice and the home never opens. After that,
// with an empty text stored, which the first test shows means the default is expected, a direct
// check of an empty text still gives kFails.
TEST(SMSGate, AnEmptyFieldAsksForAPasswordAndTheCheckNeverPassesAnEmptyText) {
  Harness h(keysOptions());
  ASSERT_TRUE(h.run("tap uiButton_SMS\ntap uiButton_Login").ok);
  EXPECT_TRUE(h.dumpContains("alert \"Notice\": \"Password_cannot_be_empty\""));
  EXPECT_FALSE(h.dumpContains(kHome));
  prefs::writeText(keys::kSmsPassword, "");
  EXPECT_EQ(checkSmsPassword(""), SmsPasswordCheck::kFails);
}

TEST(SMSGate, BackLeavesTheSMSModeAndReturningFromTheHomeShowsTheGateLocked) {
  Harness h(keysOptions());
  ASSERT_TRUE(h.run("tap uiButton_SMS").ok);
  // Tapping SMS presents a navigation controller whose root is the gate, and the gate's title key
  // is shown in the dump.
  EXPECT_TRUE(h.dumpContains("presents SMSDeviceNaviViewController > SMSLoginViewController"));
  EXPECT_TRUE(h.dumpContains("title \"Command_Control\""));
  // Back from the gate dismisses the whole SMS navigation, so no SMS controller is left and the
  // sign-in screen is shown again.
  ASSERT_TRUE(h.run("back").ok);
  EXPECT_FALSE(h.dumpContains("SMSDeviceNaviViewController")) << h.dump();
  EXPECT_TRUE(h.dumpContains("LoginByCarNoViewController"));

  ASSERT_TRUE(h.run(openHomeScript()).ok);
  ASSERT_TRUE(h.dumpContains(kHome));
  // Back from the home pops it, leaving the gate on top. The next Login tap types nothing, so the
  // home opens only because the field still holds the password typed earlier and the check runs on
  // it again.
  ASSERT_TRUE(h.run("back").ok);
  std::string dump = h.dump();
  EXPECT_TRUE(dump.find(kHome) == std::string::npos) << dump;
  EXPECT_NE(dump.find(std::string("> ") + kGate), std::string::npos) << dump;
  // Open again only through the check.
  ASSERT_TRUE(h.run("tap uiButton_Login").ok);
  EXPECT_TRUE(h.dumpContains(kHome));
}

// One use of the change form, from the gate.
struct Change {
  // Each member fills one field of the change form; an empty member leaves its field untyped, not
  // typed as empty.
  std::string current, fresh, repeat;
};
// The script begins with a tap on uiButton_Password, so it must run where the gate shows that
// button. For example, {"a", "", ""} gives three lines: the tap, "type uiTextField_Password a",
// and "tap uiButton_OK".
std::string changeScript(const Change& c) {
  std::string s = "tap uiButton_Password\n";
  if (!c.current.empty()) s += "type uiTextField_Password " + c.current + "\n";
  if (!c.fresh.empty()) s += "type uiTextField_NewPassword " + c.fresh + "\n";
  if (!c.repeat.empty()) s += "type uiTextField_ConfirmPassword " + c.repeat + "\n";
  return s + "tap uiButton_OK\n";
}

// The cases fix the order in which the form refuses: an empty current password first, then an
// empty new one, then a repeat that differs. Only then is the current one checked, so a wrong
// current password with a differing repeat is reported as a mismatch. Each refusal leaves the form
// shown and writes no key.
TEST(SMSPasswordForm, RefusalsComeInOrderAndStoreNothing) {
  struct Case {
    const char* what;
    Change change;
    const char* message;
  } cases[] = {
      {"all empty", {"", "", ""}, "Password_cannot_be_empty"},
      {"current empty, new given", {"", "abc", "abc"}, "Password_cannot_be_empty"},
      {"new empty", {"wrong", "", "abc"}, "New_password_cannot_be_empty"},
      {"wrong current and a differing repeat",
       {"wrong", "abc", "abd"},
       "Both_passwords_do_not_match_Try_again"},
      {"right current and a differing repeat",
       {"=default", "abc", "abC"},
       "Both_passwords_do_not_match_Try_again"},
      {"wrong current, matching repeat", {"wrong", "abc", "abc"}, "Incorrect_password"},
  };
  // c is taken by copy, so its "=default" marker can be replaced without touching the case table.
  for (auto c : cases) {
    Harness h(keysOptions());
    if (c.change.current == "=default") c.change.current = defaultPassword();
    ASSERT_TRUE(h.run("tap uiButton_SMS\n" + changeScript(c.change)).ok) << c.what;
    EXPECT_TRUE(h.dumpContains(std::string("alert \"Notice\": \"") + c.message + "\""))
        << c.what << "\n"
        << h.dump();
    EXPECT_TRUE(h.dumpContains("> SMSPasswordViewController")) << c.what;
    // nullopt, not an empty text: a refused change must not create the key at all.
    EXPECT_EQ(prefs::readText(keys::kSmsPassword), std::nullopt) << c.what;
  }
}

TEST(SMSPasswordForm, ANewPasswordReplacesTheDefaultEverywhereAndIsKeptOnlyAsASecret) {
  // The blanks inside the new password show that a script's type line keeps everything after the
  // field name, and that the form stores the text whole.
  const std::string fresh = "Qz8 new pw";
  Harness h(keysOptions());
  ASSERT_TRUE(h.run("tap uiButton_SMS\n" + changeScript({defaultPassword(), fresh, fresh})).ok);
  // Back at the gate, with no confirmation.
  EXPECT_TRUE(h.dumpContains(std::string("> ") + kGate + "\n")) << h.dump();
  EXPECT_FALSE(h.dumpContains("alert \"Notice\""));
  EXPECT_EQ(prefs::readText(keys::kSmsPassword), fresh);
  // The harness's defaults view reports the key only as "(secret)". The text lives in the
  // credential store, which prefs::readText reads back above.
  EXPECT_EQ(h.defaults("SMSPassword"), "(secret)");

  // The gate: the new one passes, the default no longer does.
  ASSERT_TRUE(h.run("type uiTextField_Password " + defaultPassword() + "\ntap uiButton_Login").ok);
  EXPECT_TRUE(h.dumpContains("\"Password_error\""));
  // "alert 0" dismisses the error notice by its first button before the new password is typed over
  // the field.
  ASSERT_TRUE(h.run("alert 0\ntype uiTextField_Password " + fresh + "\ntap uiButton_Login").ok);
  EXPECT_TRUE(h.dumpContains(kHome));
  ASSERT_TRUE(h.run("back").ok);

  // The form now asks the new one as the current; the same text again is accepted.
  ASSERT_TRUE(h.run(changeScript({defaultPassword(), "x", "x"})).ok);
  EXPECT_TRUE(h.dumpContains("\"Incorrect_password\""));
  ASSERT_TRUE(h.run("alert 0\nback\n" + changeScript({fresh, fresh, fresh})).ok);
  EXPECT_TRUE(h.dumpContains(std::string("> ") + kGate + "\n")) << h.dump();
  EXPECT_EQ(prefs::readText(keys::kSmsPassword), fresh);

  // Never in the settings file, the log or the database.
  h.stop();
  for (const char* file : {"settings.json", "command.sqlite"}) {
    std::string text = fileText(h.dataDir() / file);
    EXPECT_EQ(text.find(fresh), std::string::npos) << file;
    EXPECT_EQ(text.find(defaultPassword()), std::string::npos) << file;
  }
  EXPECT_FALSE(h.logContains(fresh));
  EXPECT_FALSE(h.logContains(defaultPassword()));
}

// A credential store whose writes fail, as on a full or read-only disk.
class StoreThatCannotWrite : public platform::CredentialStore {
 public:
  // Reads find nothing and clears succeed; only writes fail. In this run the gate therefore sees
  // no stored password and expects the default.
  std::optional<std::string> read(const std::string&) const override { return std::nullopt; }
  platform::Status write(const std::string&, const std::string&) override {
    return platform::Status::failure("no space left on the device");
  }
  platform::Status clear(const std::string&) override { return platform::Status::success(); }
};

// The failing store is installed after start-up and stays for the rest of the test. The refused
// write must leave the form on screen, keep the default passing, and leave the new text failing.
TEST(SMSPasswordForm, ANewPasswordThatCannotBeKeptIsReportedAndTheOldOneStays) {
  Harness h(keysOptions());
  ASSERT_TRUE(h.started().ok());
  platform::ScopedCredentials full(std::make_shared<StoreThatCannotWrite>());
  ASSERT_TRUE(h.run("tap uiButton_SMS\n" + changeScript({defaultPassword(), "abc", "abc"})).ok);
  EXPECT_TRUE(h.dumpContains("alert \"Notice\": \"New_password_cannot_be_saved\"")) << h.dump();
  EXPECT_TRUE(h.dumpContains("> SMSPasswordViewController")) << h.dump();
  EXPECT_EQ(checkSmsPassword(defaultPassword()), SmsPasswordCheck::kPasses);
  EXPECT_EQ(checkSmsPassword("abc"), SmsPasswordCheck::kFails);
}

// Where the stored secrets cannot be read in this run (their key cannot be fetched now), the gate
// opens neither with the stored password nor with the default, and says why; the form changes
// nothing. A run that fetches the key again finds the password as it was.
TEST(SMSGate, AStoredPasswordThatCannotBeReadNowOpensNothingUntilItCanBe) {
  const std::string stored = "Secret-7";
  test::TempDir folder;
  {
    // A store with a key it can fetch writes the password into folder. The store ends with its
    // block, so only its files remain for the later stores to open.
    auto earlier = platform::makeSodiumCredentialStore(folder.path());
    ASSERT_TRUE(earlier->write("SMSPassword", stored).ok());
  }
  const std::string unreadable = "Stored_password_cannot_be_read";
  Harness h(keysOptions());
  ASSERT_TRUE(h.started().ok());
  {
    // The same folder is opened with a key that cannot be fetched. Within this block, both the
    // default and the real password get the "cannot be read" notice, so an unreadable store is
    // never taken to mean that nothing is stored.
    platform::ScopedCredentials locked(platform::makeSodiumCredentialStore(
        folder.path(), platform::makeUnreachableCredentialKey("the keyring", "it is locked")));
    ASSERT_TRUE(h.run("tap uiButton_SMS").ok);
    for (const std::string& typed : {defaultPassword(), stored}) {
      ASSERT_TRUE(h.run("type uiTextField_Password " + typed + "\ntap uiButton_Login").ok);
      EXPECT_TRUE(h.dumpContains("alert \"Notice\": \"" + unreadable + "\"")) << h.dump();
      EXPECT_FALSE(h.dumpContains(kHome));
      ASSERT_TRUE(h.run("alert 0").ok);
    }
    // The direct check returns kStoredUnreadable, which differs from kFails, for both texts.
    EXPECT_EQ(checkSmsPassword(defaultPassword()), SmsPasswordCheck::kStoredUnreadable);
    EXPECT_EQ(checkSmsPassword(stored), SmsPasswordCheck::kStoredUnreadable);

    ASSERT_TRUE(h.run(changeScript({stored, "abc", "abc"})).ok);
    EXPECT_TRUE(h.dumpContains("alert \"Notice\": \"" + unreadable + "\"")) << h.dump();
    EXPECT_TRUE(h.dumpContains("> SMSPasswordViewController"));
    // Closing the notice, then going back twice, leaves the form and then the gate, so the next
    // script starts from the sign-in screen.
    ASSERT_TRUE(h.run("alert 0\nback\nback").ok);
  }
  // A store with a fetchable key on the same folder reads the password as it was written, and the
  // gate opens with it.
  platform::ScopedCredentials again(platform::makeSodiumCredentialStore(folder.path()));
  ASSERT_TRUE(h.run(openHomeScript(stored)).ok);
  EXPECT_TRUE(h.dumpContains(kHome)) << h.dump();
}

// With nothing stored the default still opens the gate, but a new password cannot be kept in a
// run whose key cannot be fetched: the form says so and keeps what was typed.
TEST(SMSPasswordForm, ANewPasswordWhoseKeyCannotBeFetchedIsReportedAndTheFormKeepsIt) {
  test::TempDir folder;
  Harness h(keysOptions());
  ASSERT_TRUE(h.started().ok());
  // The folder is empty, so nothing stored is found and the default opens the home. Only the later
  // write needs the key that cannot be fetched.
  platform::ScopedCredentials locked(platform::makeSodiumCredentialStore(
      folder.path(), platform::makeUnreachableCredentialKey("the keyring", "it is locked")));
  ASSERT_TRUE(h.run(openHomeScript()).ok);
  EXPECT_TRUE(h.dumpContains(kHome)) << h.dump();
  ASSERT_TRUE(h.run("back\n" + changeScript({defaultPassword(), "abc", "abc"})).ok);
  EXPECT_TRUE(h.dumpContains("alert \"Notice\": \"New_password_cannot_be_saved\"")) << h.dump();
  auto* form = shown<SMSPasswordViewController>();
  ASSERT_NE(form, nullptr) << h.dump();
  // After the refused save, all three fields still hold what was typed, so the user can try again
  // without retyping.
  EXPECT_EQ(form->uiTextField_Password->text(), defaultPassword());
  EXPECT_EQ(form->uiTextField_NewPassword->text(), "abc");
  EXPECT_EQ(form->uiTextField_ConfirmPassword->text(), "abc");
  EXPECT_EQ(checkSmsPassword(defaultPassword()), SmsPasswordCheck::kPasses);
}

}  // namespace
}  // namespace tracker::sms_test
