/*
 * Tests the preferences layer, covering the key table, where each key's value is stored, and how
 * stored values read back. Secure text keys go to the credential store under their own name, and
 * every other key goes to the settings store. Number keys keep a reply's JSON value as it arrived
 * and read back as an integer. Values persist across a reopen of a file-backed store. A failed
 * secure write is logged by key name and reason, never by value. Each fixture test gets its own
 * scoped settings and credential stores, which the prefs functions use without being passed them.
 */
#include "store/prefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/foundation/credentials.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "support/temp_dir.h"

namespace tracker {
namespace {

using platform::Json;

// Each TEST_F builds these two members first, so every test reads and writes its own settings and
// credential stores.
struct Prefs : ::testing::Test {
  platform::ScopedSettings settings;
  platform::ScopedCredentials credentials;
};

// keys::find returns the address of the table entry itself, so comparing it with &k checks that
// lookup by name lands on that exact entry.
TEST(Keys, EveryKeyOnceWithItsTypeAndExactlyThreeSecure) {
  std::set<std::string_view> names, secure;
  for (const auto& k : keys::kAll) {
    // insert's second is false for a name already seen, so a duplicate fails here and the key is
    // printed through its operator<<.
    EXPECT_TRUE(names.insert(k.name).second) << k;
    if (k.secure) secure.insert(k.name);
    EXPECT_EQ(keys::find(k.name), &k);
  }
  EXPECT_EQ(names.size(), 36u);
  EXPECT_EQ(secure, (std::set<std::string_view>{"password", "NX_pwd", "SMSPassword"}));
  struct {
    const char* name;
    KeyType type;
  } samples[] = {{"fistStart", KeyType::kInteger},
                 {"LoginOut2", KeyType::kBoolean},
                 {"model", KeyType::kNumber},
                 {"MapTypeLogin", KeyType::kText},
                 {"selectedDevice", KeyType::kInteger},
                 {"AlertVibration", KeyType::kBoolean},
                 {"lz", KeyType::kText},
                 {"viewType", KeyType::kInteger}};
  for (const auto& s : samples) {
    ASSERT_NE(keys::find(s.name), nullptr) << s.name;
    EXPECT_EQ(keys::find(s.name)->type, s.type) << s.name;
  }
  // Lookup is case-sensitive: "Password" is not the secure key "password".
  EXPECT_EQ(keys::find("Password"), nullptr);
  std::ostringstream out;
  out << *keys::find("NX_pwd");
  // A key prints as its quoted name, then its type and, for a secure key, the word secure.
  EXPECT_EQ(out.str(), "\"NX_pwd\" (text, secure)");
}

// An absent key reads as 0 or false for integer, number and boolean keys, but as nullopt for text
// keys, secure or not.
TEST_F(Prefs, AbsentKeysReadAsThePlatformReadsThem) {
  EXPECT_EQ(prefs::readInteger(keys::kFistStart), 0);
  EXPECT_FALSE(prefs::readBoolean(keys::kRemember));
  EXPECT_EQ(prefs::readText(keys::kServer), std::nullopt);
  EXPECT_EQ(prefs::readText(keys::kPassword), std::nullopt);
  EXPECT_EQ(prefs::readNumber(keys::kModel), 0);
}

TEST_F(Prefs, SecureKeysGoToTheCredentialStoreUnderTheSameName) {
  // For each secure key, a write lands in the credential store and not in settings, reads back
  // through prefs, and removal clears the credential.
  for (TextKey key : {keys::kPassword, keys::kNxPwd, keys::kSmsPassword}) {
    prefs::writeText(key, "secret-" + std::string(key.name));
    std::string name(key.name);
    EXPECT_EQ(credentials->read(name), "secret-" + name);
    EXPECT_FALSE(settings->contains(name)) << name;
    EXPECT_EQ(prefs::readText(key), "secret-" + name);
    prefs::removeText(key);
    EXPECT_EQ(credentials->read(name), std::nullopt);
  }
  prefs::writeText(TextKey{"password"}, "by name");  // a key made by hand is routed by its name
  EXPECT_EQ(credentials->read("password"), "by name");
  EXPECT_FALSE(settings->contains("password"));
  // A text key that is not secure is stored in settings and leaves the credential store untouched.
  prefs::writeText(keys::kUsername, "driver1");
  EXPECT_EQ(settings->text("username"), "driver1");
  EXPECT_EQ(credentials->read("username"), std::nullopt);
}

TEST_F(Prefs, ANumberKeyKeepsTheValueAsReceivedAndReadsItsIntegerValue) {
  struct {
    const char* json;
    bool kept;
    long long integer;
    const char* stored;
  } cases[] = {
      {"{\"model\": 15}", true, 15, "15"},      {"{\"model\": \"15\"}", true, 15, "15"},
      {"{\"model\": \"7a\"}", true, 7, "7a"},   {"{\"model\": 2.5}", true, 2, "2.5"},
      {"{\"model\": null}", false, 0, nullptr}, {"{}", false, 0, nullptr},
      {"{\"model\": [1]}", false, 0, nullptr},
  };
  // Each case first stores 99, so a case that keeps nothing shows the write removed the old value.
  // For example, "7a" is kept as the text "7a" and reads as 7, and 2.5 reads as 2, while null, a
  // missing field and a list all remove the key and read as 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    prefs::writeNumber(keys::kModel, 99);
    prefs::writeNumber(keys::kModel, Json::parse(c.json)["model"]);
    EXPECT_EQ(settings->contains("model"), c.kept);
    EXPECT_EQ(prefs::readNumber(keys::kModel), c.integer);
    if (c.stored) {
      EXPECT_EQ(settings->text("model"), c.stored);
    }
  }
  // The stored type follows the JSON. A JSON string stays a std::string and a JSON number is
  // stored as long long.
  prefs::writeNumber(keys::kModel, Json::parse("{\"model\": \"15\"}")["model"]);
  EXPECT_TRUE(std::holds_alternative<std::string>(*settings->value("model")));
  prefs::writeNumber(keys::kModel, Json::parse("{\"model\": 15}")["model"]);
  EXPECT_TRUE(std::holds_alternative<long long>(*settings->value("model")));
}

// Uses a real settings file and credential store in a temp folder. The inner scope ends the first
// settings store before its file is read.
TEST(PrefsOnDisk, SettingsSurviveARestartAndTheFileHoldsNoSecret) {
  tracker::test::TempDir dir;
  auto file = dir.path() / "settings.json";
  platform::ScopedCredentials credentials(platform::makeSodiumCredentialStore(dir.path()));
  {
    platform::ScopedSettings settings(std::make_shared<platform::SettingsStore>(file));
    prefs::writeInteger(keys::kSelectedDevice, 1024);
    prefs::writeText(keys::kSelectedDeviceName, "Truck 7");
    prefs::writeText(keys::kPassword, "hunter2-secret");
    // The write must reach the file before the scope ends, or the later checks would read nothing.
    ASSERT_TRUE(prefs::synchronize());
  }
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The secret must not appear anywhere in the settings file.
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  // A fresh store on the same file and folder sees the earlier values, and the password comes back
  // from the credential store.
  platform::ScopedSettings again(std::make_shared<platform::SettingsStore>(file));
  platform::ScopedCredentials reopened(platform::makeSodiumCredentialStore(dir.path()));
  EXPECT_EQ(prefs::readInteger(keys::kSelectedDevice), 1024);
  EXPECT_EQ(prefs::readText(keys::kSelectedDeviceName), "Truck 7");
  EXPECT_EQ(prefs::readText(keys::kPassword), "hunter2-secret");
}

// A credential store that refuses every write.
class FailingStore : public platform::CredentialStore {
 public:
  std::optional<std::string> read(const std::string&) const override { return "old"; }
  platform::Status write(const std::string&, const std::string&) override {
    return platform::Status::failure("disk full");
  }
  platform::Status clear(const std::string&) override {
    return platform::Status::failure("disk full");
  }
};

TEST(PrefsFailures, ASecureKeyThatCannotBeStoredIsLoggedByNameNeverByValue) {
  platform::ScopedSettings settings;
  platform::ScopedCredentials credentials(std::make_shared<FailingStore>());
  platform::LogCapture log;
  // Both the failed write and the failed removal must be logged with the key name and the store's
  // reason. The written value must not appear in the log and must not be copied into settings.
  prefs::writeText(keys::kSmsPassword, "731946");
  prefs::removeText(keys::kPassword);
  EXPECT_TRUE(log.contains("SMSPassword"));
  EXPECT_TRUE(log.contains("disk full"));
  EXPECT_TRUE(log.contains("\"password\""));
  EXPECT_FALSE(log.contains("731946"));
  EXPECT_FALSE(settings->contains("SMSPassword")) << "never falls back to the clear store";
}

}  // namespace
}  // namespace tracker
