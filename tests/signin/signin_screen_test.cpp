// The sign-in screens themselves: language rules, the map back-end list and its notification
// between the twins, remember-me, the clearing after a sign-out, the password's privacy and the
// registration text message.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/credentials.h"
#include "platform/foundation/json.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_tables.h"
#include "platform/services/message_compose.h"
#include "platform/ui/alerts.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/window.h"
#include "signin/signin_support.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "support/temp_dir.h"

namespace tracker::signin_test {
namespace {

using platform::Application;
using platform::localizedString;
using platform::MessageComposeViewController;
using platform::Rect;
using test::Harness;
using test::LoopbackPeer;

using test::readFile;

// Walks the window's screen chain and returns the first message composer found, or nullptr when
// none is shown.
MessageComposeViewController* shownComposer() {
  for (auto* vc : Application::shared().window()->screenChain())
    if (auto* m = dynamic_cast<MessageComposeViewController*>(vc)) return m;
  return nullptr;
}

// One Harness per language; each case checks the stored mapType, that MapTypeLogin stays unset
// because nothing was picked, and both twins once "tab 1" has loaded the second one.
TEST(SignInScreen, TheLanguagePicksTheMapBackEndAndWhetherRegistrationIsOffered) {
  struct Case {
    std::string language;
    long long mapType;
    // Whether uiButton_Reg is visible for this language.
    bool registration;
  } cases[] = {
      {"en", 1, false},     {"zh-Hans", 2, true},    {"zh-Hans-CN", 2, true},
      {"zh-hans", 2, true}, {"zh-Hant-TW", 1, true}, {"", 2, false},  // no preferred language
  };
  for (const auto& c : cases) {
    Harness h({.language = c.language});
    ASSERT_TRUE(h.started().ok()) << c.language;
    EXPECT_TRUE(h.dumpContains("LoginViewController [tab 0 of 2]")) << c.language;
    EXPECT_EQ(h.defaults("mapType"), std::to_string(c.mapType)) << c.language;
    EXPECT_EQ(h.defaults("MapTypeLogin"), "(absent)") << c.language;
    ASSERT_TRUE(h.run("tab 1").ok);
    // Both twins must agree on title and layout, so each is checked.
    for (int tab : {0, 1}) {
      auto* screen = signInScreen(tab);
      ASSERT_NE(screen, nullptr);
      EXPECT_EQ(screen->map_select_Btn->titleForState(platform::ControlState::Normal),
                localizedString(c.mapType == 1 ? "gaode_map" : "baidu_map"))
          << c.language;
      EXPECT_EQ(screen->uiButton_Reg->isHidden(), !c.registration) << c.language;
      // With registration hidden the SMS button sits at the fixed frame (41, 380, 240, 40); with
      // it shown the frame differs, so the frame tells which layout was applied.
      if (!c.registration) {
        EXPECT_EQ(screen->uiButton_SMS->frame(), Rect(41, 380, 240, 40)) << c.language;
      } else {
        EXPECT_NE(screen->uiButton_SMS->frame(), Rect(41, 380, 240, 40)) << c.language;
      }
      EXPECT_EQ(screen->uiButton_SMS->currentTitle(), localizedString("Resume_SMS"));
      // On appearing the back-end button's title moves 16 points right.
      EXPECT_EQ(screen->map_select_Btn->contentEdgeInsets().left, 16);
    }
  }
}

// MapTypeLogin "1" means a back-end was picked in the list; then a stored mapType of 1 or 2 is
// kept, and any other value, or no pick, lets the language decide (2 for zh-Hans).
TEST(SignInScreen, APickedBackEndIsKeptOverTheLanguage) {
  struct Case {
    std::string picked;
    long long stored;
    long long shown;  // "zh-Hans" would pick 2
  } cases[] = {
      {"1", 1, 1},
      {"1", 2, 2},
      {"1", 3, 2},  // not a back-end: the language decides
      {"", 1, 2},   // not picked in the list
  };
  for (const auto& c : cases) {
    Harness h({.language = "zh-Hans"});
    // The keys are written before the restart so that the new launch reads them.
    prefs::writeText(keys::kMapTypeLogin, c.picked);
    prefs::writeInteger(keys::kMapType, c.stored);
    // The same language is used each time, so only the stored keys differ between cases.
    ASSERT_TRUE(h.restart({.language = "zh-Hans"}).ok());
    EXPECT_EQ(h.defaults("mapType"), std::to_string(c.shown)) << c.picked << " " << c.stored;
    EXPECT_EQ(signInScreen(0)->map_select_Btn->currentTitle(),
              localizedString(c.shown == 1 ? "gaode_map" : "baidu_map"));
  }
}

// Picking a row writes mapType and MapTypeLogin and retitles both twins' buttons, so the twin off
// screen learns of the change too.
TEST(SignInScreen, TheBackEndListSetsTheMapTypeAndTellsTheTwin) {
  Harness h({.language = "keys"});
  // Both twins loaded; the English-like language chose the system map.
  ASSERT_TRUE(h.run("tab 1\ntab 0").ok);
  ASSERT_EQ(h.defaults("mapType"), "1");
  auto* plate = signInScreen(0);
  auto* account = signInScreen(1);

  // The back-end list is absent from the dump until its button is tapped.
  EXPECT_FALSE(h.dumpContains("TableView tableView"));
  auto r = h.run("tap map_select_Btn\nshow");
  ASSERT_TRUE(r.ok) << r;
  // Row 0 is baidu_map and row 1 is gaode_map; picking row 0 gives mapType 2 and row 1 gives
  // mapType 1.
  EXPECT_NE(r.output.find("TableView tableView  2 rows\n       row 0: \"baidu_map\"\n"
                          "       row 1: \"gaode_map\"\n"),
            std::string::npos)
      << r.output;
  // isShow tracks whether the list is open and is cleared once a row is picked.
  EXPECT_TRUE(plate->isShow);
  ASSERT_TRUE(h.run("row tableView 0").ok);
  EXPECT_FALSE(h.dumpContains("TableView tableView"));
  EXPECT_FALSE(plate->isShow);
  EXPECT_EQ(h.defaults("mapType"), "2");
  EXPECT_EQ(h.defaults("MapTypeLogin"), "1");
  EXPECT_EQ(plate->map_select_Btn->currentTitle(), "baidu_map");
  EXPECT_EQ(account->map_select_Btn->currentTitle(), "baidu_map");

  // The same from the other twin: a pick on tab 1 also retitles tab 0's button.
  r = h.run("tab 1\ntap map_select_Btn\nrow tableView 1");
  ASSERT_TRUE(r.ok) << r;
  EXPECT_EQ(h.defaults("mapType"), "1");
  EXPECT_EQ(account->map_select_Btn->currentTitle(), "gaode_map");
  EXPECT_EQ(plate->map_select_Btn->currentTitle(), "gaode_map");

  // The button opens and closes the list.
  ASSERT_TRUE(h.run("tap map_select_Btn").ok);
  EXPECT_TRUE(h.dumpContains("TableView tableView"));
  ASSERT_TRUE(h.run("tap map_select_Btn").ok);
  EXPECT_FALSE(h.dumpContains("TableView tableView"));

  // The choice outlasts the launch.
  ASSERT_TRUE(h.restart({.language = "zh-Hans"}).ok());
  // zh-Hans alone would pick 2, so reading 1 here shows the kept pick.
  EXPECT_EQ(h.defaults("mapType"), "1");
}

// Remember-me applies only to the twin it was ticked on: after a restart only that twin's fields
// are filled, while the server field is filled on both.
TEST(SignInScreen, RememberedCredentialsFillTheMatchingTwinOnly) {
  DemoPeer demo;
  ASSERT_TRUE(demo.started()) << demo.error();
  struct Case {
    bool tick;
    int tab;
    std::string name;
    std::string password;
  } cases[] = {
      {true, 1, "demo", "123456"},
      {true, 0, "868120145678901", "123456"},
      {false, 1, "demo", "123456"},
  };
  for (const auto& c : cases) {
    Harness h({.language = "keys"});
    std::string script = "tab " + std::to_string(c.tab) + "\n";
    if (c.tick) script += "tap uiButton_Remember\n";
    ASSERT_TRUE(h.run(script).ok);
    // The checkbox state is held in the button's tag, 1 when ticked, and shown with
    // checkbox_on.png.
    EXPECT_EQ(signInScreen(c.tab)->uiButton_Remember->tag(), c.tick ? 1 : 0);
    EXPECT_EQ(h.dumpContains("uiButton_Remember  image \"checkbox_on.png\""), c.tick);
    auto r = h.run(signInScript(c.tab, demo.host(), c.name, c.password));
    ASSERT_TRUE(r.ok) << r;
    ASSERT_TRUE(mainTabBarShown(h));
    EXPECT_EQ(h.defaults("remember"), c.tick ? "1" : "0");

    ASSERT_TRUE(h.restart({.language = "keys"}).ok());
    // Both tabs are visited so that both twins are loaded before their fields are read.
    ASSERT_TRUE(h.run("tab 0\ntab 1").ok);
    for (int tab : {0, 1}) {
      auto* screen = signInScreen(tab);
      // In the third case the box is not ticked, so neither twin is filled.
      bool filled = c.tick && tab == c.tab;
      EXPECT_EQ(screen->uiTextFileld_UserName->text(), filled ? c.name : "") << tab;
      EXPECT_EQ(screen->uiTextField_Password->text(), filled ? c.password : "") << tab;
      EXPECT_EQ(screen->uiButton_Remember->tag(), filled ? 1 : 0) << tab;
      EXPECT_EQ(screen->uiTextField_Server->text(), demo.host()) << tab;
    }
  }
}

// A password that cannot be kept in this run (the stored secrets' key cannot be fetched) is not
// remembered: the next start fills in nothing rather than the new name with an older password.
TEST(SignInScreen, APasswordThatCannotBeKeptIsNotRemembered) {
  DemoPeer demo;
  ASSERT_TRUE(demo.started()) << demo.error();
  // This folder backs both credential stores below.
  test::TempDir folder;
  {
    // A store that can reach its key first writes an older password, so a later fill would have
    // something stale to pick up.
    auto earlier = platform::makeSodiumCredentialStore(folder.path());
    ASSERT_TRUE(earlier->write("password", "an older one").ok());
  }
  Harness h({.language = "keys"});
  // For the rest of the test the shared credentials are a store on the same folder whose key
  // cannot be fetched, so the new password cannot be written.
  platform::ScopedCredentials locked(platform::makeSodiumCredentialStore(
      folder.path(), platform::makeUnreachableCredentialKey("the keyring", "it is locked")));
  ASSERT_TRUE(h.run("tab 1\ntap uiButton_Remember").ok);
  auto r = h.run(signInScript(1, demo.host(), "demo", "123456"));
  ASSERT_TRUE(r.ok) << r;
  ASSERT_TRUE(mainTabBarShown(h));
  // remember is stored as "0" although the box was ticked, while the user name is still stored.
  EXPECT_EQ(h.defaults("remember"), "0");
  EXPECT_EQ(h.defaults("username"), "demo");
}

// The keys written before the restart stand for a remembered account sign-in followed by a
// sign-out flagged by LoginOut2.
TEST(SignInScreen, AfterASignOutTheFieldsAreEmptiedOnce) {
  Harness h({.language = "keys"});
  prefs::writeBoolean(keys::kRemember, true);
  prefs::writeInteger(keys::kLoginType, 0);
  prefs::writeText(keys::kUsername, "demo");
  prefs::writeText(keys::kPassword, "123456");
  prefs::writeText(keys::kServer, "tracking.example:8080");
  prefs::writeBoolean(keys::kLoginOut2, true);
  ASSERT_TRUE(h.restart({.language = "keys"}).ok());

  // The user-name tab opens (the last sign-in was by user name) with empty fields.
  auto* screen = signInScreen(1);
  ASSERT_TRUE(screen->isVisible());
  EXPECT_EQ(screen->uiTextFileld_UserName->text(), "");
  EXPECT_EQ(screen->uiTextField_Password->text(), "");
  EXPECT_EQ(screen->uiTextField_Server->text(), "tracking.example:8080");
  // Appearing clears the flag, which is why the emptying happens only once.
  EXPECT_EQ(h.defaults("LoginOut2"), "0");
  // It was written at once, not only at exit.
  platform::SettingsStore file(h.dataDir() / "settings.json");
  EXPECT_FALSE(file.boolean("LoginOut2"));

  // Once: the next appearance changes nothing the user types.
  ASSERT_TRUE(h.run("type uiTextFileld_UserName other\ntab 0\ntab 1").ok);
  // Typing, then leaving the tab and coming back, keeps what was typed.
  EXPECT_EQ(screen->uiTextFileld_UserName->text(), "other");
}

// A remembered sign-in and a restart fill the password field; the test then checks the password
// text appears nowhere in the dump, the log, the defaults or any file in the data directory.
TEST(SignInScreen, ThePasswordIsShownAsBulletsAndKeptOnlyInTheCredentialStore) {
  const std::string password = "Pw-7Zq!x";
  LoopbackPeer peer;
  peer.answer(discoveryReply(peer.url("/service.asmx")));
  peer.answer(soapReply("LoginByIphone",
                        R"({"state":0,"userInfo":{"userID":77,"timeZone":"8","test":0}})"));
  peer.answer(soapReply("GetDeviceList", R"({"state":0,"arr":[]})"));
  Harness h({.language = "keys"});
  auto r =
      h.run("tab 1\ntap uiButton_Remember\n" + signInScript(1, hostOf(peer), "fleet", password));
  ASSERT_TRUE(r.ok) << r;
  ASSERT_TRUE(mainTabBarShown(h));
  ASSERT_TRUE(h.restart({.language = "keys"}).ok());
  ASSERT_TRUE(h.run("tab 1").ok);

  std::string dump = h.dump();
  // The field shows masked characters instead of the password's text.
  EXPECT_NE(dump.find("uiTextField_Password  text \"\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2"),
            std::string::npos)
      << dump;
  EXPECT_EQ(dump.find(password), std::string::npos) << dump;
  for (const auto& line : h.log().lines())
    EXPECT_EQ(line.find(password), std::string::npos) << line;
  // The defaults report "(secret)" for password, while the credential store holds the actual text.
  EXPECT_EQ(h.defaults("password"), "(secret)");
  EXPECT_EQ(platform::CredentialStore::shared().read("password"), password);
  // Each file in the data directory is read whole and searched for the password.
  for (const auto& entry : std::filesystem::directory_iterator(h.dataDir()))
    EXPECT_EQ(readFile(entry.path()).find(password), std::string::npos) << entry.path();
}

// Typing into the server field starts editing; a tap on the remember label, away from the field,
// ends it.
TEST(SignInScreen, TheSmsModeButtonOpensTheSMSModeAndATapAnywhereEndsEditing) {
  Harness h({.language = "zh-Hans"});
  auto r = h.run("type uiTextField_Server host\nshow");
  ASSERT_TRUE(r.ok) << r;
  EXPECT_NE(r.output.find("uiTextField_Server  text \"host\""), std::string::npos);
  EXPECT_NE(r.output.find("editing=yes"), std::string::npos) << r.output;
  ASSERT_TRUE(platform::user::tap(*signInScreen(0)->uiLabel_remember).ok());
  EXPECT_FALSE(h.dumpContains("editing=yes")) << h.dump();

  // The SMS button presents a navigation controller whose first screen is SMSLoginViewController.
  ASSERT_TRUE(h.run("tap uiButton_SMS\nwait 0").ok);
  EXPECT_TRUE(h.dumpContains("presents SMSDeviceNaviViewController > SMSLoginViewController"))
      << h.dump();
}

// The registration text message, offered on Chinese phones.
struct Registration : ::testing::Test {
  // zh-Hans, so that the registration button is shown, as the language test checks.
  Harness h{{.language = "zh-Hans"}};

  // Taps the registration button and asserts that an alert with two text fields is on top; an
  // ASSERT failing here returns only from open, not from the calling test.
  void open() {
    auto r = h.run("tap uiButton_Reg");
    ASSERT_TRUE(r.ok) << r;
    auto* alert = Application::shared().topAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->textFields().size(), 2u);
  }
  std::vector<std::string> fieldTexts() {
    std::vector<std::string> texts;
    for (auto* f : Application::shared().topAlert()->textFields()) texts.push_back(f->text());
    return texts;
  }
};

// Field 0 holds the device password and field 1 the device's phone number; confirming composes
// "pw,<password>,zx,<phone>" addressed to that phone number.
TEST_F(Registration, ConfirmedFieldsComposeTheTextToTheDevicesNumber) {
  open();
  auto* alert = Application::shared().topAlert();
  EXPECT_EQ(alert->title(), localizedString("reg"));
  EXPECT_EQ(alert->buttonTitleAtIndex(0), localizedString("confirm"));
  EXPECT_EQ(alert->buttonTitleAtIndex(1), localizedString("cancel"));
  EXPECT_EQ(alert->textFields()[0]->placeholder(), localizedString("Device_Password"));
  EXPECT_EQ(alert->textFields()[1]->placeholder(), localizedString("devicephone"));

  auto r = h.run("alert-type 0 123456\nalert-type 1 13800000000\nalert 0");
  ASSERT_TRUE(r.ok) << r;
  auto* composer = shownComposer();
  ASSERT_NE(composer, nullptr) << h.dump();
  EXPECT_EQ(composer->body(), "pw,123456,zx,13800000000");
  EXPECT_EQ(composer->recipients(), std::vector<std::string>{"13800000000"});
  EXPECT_EQ(Application::shared().topAlert(), nullptr);

  // "sms send" completes the composer, which writes the message as JSON with "body" and "to" into
  // the outbox file.
  r = h.run("sms send\nwait 0");
  ASSERT_TRUE(r.ok) << r;
  EXPECT_EQ(shownComposer(), nullptr);
  EXPECT_TRUE(h.logContains("Message sent"));
  auto sent =
      platform::Json::parse(readFile(MessageComposeViewController::outboxFile(h.dataDir())));
  EXPECT_EQ(sent["body"].text(), "pw,123456,zx,13800000000");
  EXPECT_EQ(sent["to"][0].text(), "13800000000");
  // The device password in the body is not written to the log.
  for (const auto& line : h.log().lines()) EXPECT_EQ(line.find("pw,123456"), std::string::npos);
}

// Cancel and fail each close the composer and log their own line, and the outbox file is checked
// after both to show neither wrote it.
TEST_F(Registration, TheComposersOtherEndsAreLoggedAndCloseIt) {
  for (std::string how : {"cancel", "fail"}) {
    open();
    ASSERT_TRUE(h.run("alert-type 0 1\nalert-type 1 2\nalert 0\nsms " + how + "\nwait 0").ok);
    EXPECT_EQ(shownComposer(), nullptr);
    EXPECT_TRUE(h.logContains(how == "cancel" ? "Message cancelled" : "Message failed"));
  }
  EXPECT_FALSE(std::filesystem::exists(MessageComposeViewController::outboxFile(h.dataDir())));
}

// Cancel, button 1, closes with no composer; confirming with one or both fields empty shows the
// alert again, just one alert, with both fields cleared.
TEST_F(Registration, CancelClosesItAndAnEmptyFieldShowsItAgainEmpty) {
  open();
  ASSERT_TRUE(h.run("alert-type 0 123456\nalert 1").ok);
  EXPECT_EQ(Application::shared().topAlert(), nullptr);
  EXPECT_EQ(shownComposer(), nullptr);

  for (std::string typed : {"alert-type 0 123456\n", "alert-type 1 13800000000\n", ""}) {
    open();
    ASSERT_TRUE(h.run(typed + "alert 0").ok);
    ASSERT_NE(Application::shared().topAlert(), nullptr) << typed;
    EXPECT_EQ(Application::shared().shownAlerts().size(), 1u);
    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"", ""})) << typed;
    EXPECT_EQ(shownComposer(), nullptr);
    // Each pass dismisses the reshown alert before the next open.
    ASSERT_TRUE(h.run("alert 1").ok);
  }
}

// With canSendText false the confirmed alert closes and the screen stays on the plate twin, with
// no composer shown.
TEST(RegistrationWithoutTexting, NoComposerOpensWhenThePhoneCannotSendTexts) {
  Harness h({.language = "zh-Hans", .canSendText = false});
  auto r = h.run("tap uiButton_Reg\nalert-type 0 123456\nalert-type 1 13800000000\nalert 0");
  ASSERT_TRUE(r.ok) << r;
  EXPECT_EQ(shownComposer(), nullptr);
  EXPECT_EQ(Application::shared().topAlert(), nullptr);
  EXPECT_TRUE(
      h.dumpContains("screen: LoginViewController [tab 0 of 2] > LoginByCarNoViewController\n"))
      << h.dump();
}

}  // namespace
}  // namespace tracker::signin_test
