#include "platform/foundation/credentials.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/foundation/log.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using tracker::test::readFile;
using tracker::test::writeFile;

// Every file under `dir`, name and contents, in one text.
std::string everything(const fs::path& dir) {
  std::string all;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) all += e.path().string() + "\n" + readFile(e.path()) + "\n";
  return all;
}

const std::string kSecret = "S3cret-pass\xe5\xaf\x86";

void roundTrip(CredentialStore& store) {
  EXPECT_EQ(store.read("password"), std::nullopt);
  ASSERT_TRUE(store.write("password", kSecret).ok());
  ASSERT_TRUE(store.write("NX_pwd", "").ok());
  EXPECT_EQ(store.read("password"), kSecret);
  EXPECT_EQ(store.read("NX_pwd"), "");  // an empty text is kept, not absent
  ASSERT_TRUE(store.write("password", "second").ok());
  EXPECT_EQ(store.read("password"), "second");
  ASSERT_TRUE(store.clear("password").ok());
  EXPECT_EQ(store.read("password"), std::nullopt);
  EXPECT_TRUE(store.clear("never-written").ok());
  EXPECT_EQ(store.read("NX_pwd"), "");
}

TEST(MemoryCredentials, RoundTrip) {
  auto store = makeMemoryCredentialStore();
  roundTrip(*store);
}

struct SodiumCredentials : ::testing::Test {
  tracker::test::TempDir dir;
  fs::path file = dir.path() / "credentials";
  fs::path key = dir.path() / "credentials.key";
};

TEST_F(SodiumCredentials, RoundTrip) {
  auto store = makeSodiumCredentialStore(dir.path());
  roundTrip(*store);
}

TEST_F(SodiumCredentials, SecretsSurviveARestartAndNoFileHoldsThemInTheClear) {
  LogCapture log;
  {
    auto store = makeSodiumCredentialStore(dir.path());
    ASSERT_TRUE(store->write("password", kSecret).ok());
    ASSERT_TRUE(store->write("SMSPassword", "482913").ok());
  }
  auto again = makeSodiumCredentialStore(dir.path());
  EXPECT_EQ(again->read("password"), kSecret);
  EXPECT_EQ(again->read("SMSPassword"), "482913");

  std::string disk = everything(dir.path());
  EXPECT_EQ(disk.find(kSecret), std::string::npos);
  EXPECT_EQ(disk.find("S3cret"), std::string::npos);
  EXPECT_EQ(disk.find("482913"), std::string::npos);
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.find("S3cret"), std::string::npos) << line;
    EXPECT_EQ(line.find("482913"), std::string::npos) << line;
  }
  for (const auto& f : {file, key})
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0600)) << f;
}

TEST_F(SodiumCredentials, AnyBytesInANameOrASecretAreStoredAndSurviveARestart) {
  const std::string name = "user\xff";
  const std::string secret = std::string("pass\xff\xc3\0end", 10);
  {
    auto store = makeSodiumCredentialStore(dir.path());
    Status written = Status::failure("not run");
    EXPECT_NO_THROW(written = store->write(name, secret));
    EXPECT_TRUE(written.ok()) << written;
  }
  auto again = makeSodiumCredentialStore(dir.path());
  EXPECT_EQ(again->read(name), secret);
}

TEST_F(SodiumCredentials, ClearRemovesTheSecretFromDisk) {
  {
    auto store = makeSodiumCredentialStore(dir.path());
    ASSERT_TRUE(store->write("password", kSecret).ok());
    ASSERT_TRUE(store->write("NX_pwd", "1234").ok());
    ASSERT_TRUE(store->clear("password").ok());
  }
  auto again = makeSodiumCredentialStore(dir.path());
  EXPECT_EQ(again->read("password"), std::nullopt);
  EXPECT_EQ(again->read("NX_pwd"), "1234");
}

// Each broken state is kept aside, said in the log, and the store starts empty and usable.
TEST_F(SodiumCredentials, AStoreThatCannotBeReadIsKeptAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    void (*breakIt)(const fs::path& file, const fs::path& key);
  } cases[] = {
      {"garbage", [](const fs::path& f, const fs::path&) { writeFile(f, "not a store at all"); }},
      {"empty", [](const fs::path& f, const fs::path&) { writeFile(f, ""); }},
      {"one byte flipped",
       [](const fs::path& f, const fs::path&) {
         std::string b = readFile(f);
         b[b.size() - 3] ^= 0x01;
         writeFile(f, b);
       }},
      {"truncated", [](const fs::path& f, const fs::path&) { writeFile(f, readFile(f).substr(0, 30)); }},
      {"key missing", [](const fs::path&, const fs::path& k) { fs::remove(k); }},
      {"key replaced", [](const fs::path&, const fs::path& k) { writeFile(k, std::string(32, 'k')); }},
      {"key too short", [](const fs::path&, const fs::path& k) { writeFile(k, "short"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    {
      auto store = makeSodiumCredentialStore(dir.path());
      ASSERT_TRUE(store->write("password", kSecret).ok());
    }
    c.breakIt(file, key);
    std::string broken = readFile(file);
    LogCapture log;
    auto store = makeSodiumCredentialStore(dir.path());
    EXPECT_EQ(store->read("password"), std::nullopt);
    EXPECT_TRUE(log.contains("credentials: " + file.string())) << "the log names the file";
    EXPECT_EQ(readFile(file.string() + ".corrupt"), broken) << "the broken file is kept";
    ASSERT_TRUE(store->write("password", "fresh").ok());
    EXPECT_EQ(makeSodiumCredentialStore(dir.path())->read("password"), "fresh");
  }
}

TEST_F(SodiumCredentials, AWriteThatFailsKeepsTheOldSecret) {
  auto store = makeSodiumCredentialStore(dir.path());
  ASSERT_TRUE(store->write("password", "old").ok());
  LogCapture log;
  Status s = Status::success();
  {
    tracker::test::ScopedFileSizeLimit full(8);  // the new file cannot be written whole
    s = store->write("password", "new");
  }
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("could not write"), std::string::npos) << s;
  EXPECT_FALSE(log.contains("new"));
  EXPECT_EQ(store->read("password"), "old");
  EXPECT_EQ(makeSodiumCredentialStore(dir.path())->read("password"), "old");
}

// Without a session bus the key stays in its file in the data folder, and the log says so.
TEST_F(SodiumCredentials, WithoutASessionBusTheKeyIsKeptInTheFolderAndTheLogSaysSo) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  std::string saved = bus ? bus : "";
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  LogCapture log;
  auto keeper = makeCredentialKeeper(dir.path());
  if (bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  EXPECT_EQ(keeper->where(), key.string());
  EXPECT_TRUE(log.contains("credentials: the key is kept in " + key.string()));
  ASSERT_TRUE(makeSodiumCredentialStore(dir.path(), keeper)->write("password", kSecret).ok());
  EXPECT_EQ(fs::file_size(key), 32u);
  EXPECT_EQ(makeSodiumCredentialStore(dir.path())->read("password"), kSecret);
}

// With the session's Secret Service the key leaves the data folder: a key file of an earlier run
// moves into the service, and the folder then holds only what the key encrypts.
TEST_F(SodiumCredentials, WithASecretServiceTheKeyIsNotInTheFolder) {
  LogCapture log;
  auto service = makeSecretServiceCredentialKey(dir.path());
  if (!service) {
    GTEST_SKIP() << (std::getenv("DBUS_SESSION_BUS_ADDRESS")
                         ? "no Secret Service answers on this session's bus"
                         : "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
  }
  {
    auto earlier = makeSodiumCredentialStore(dir.path());
    ASSERT_TRUE(earlier->write("password", kSecret).ok());
  }
  ASSERT_TRUE(fs::exists(key));
  auto keeper = makeCredentialKeeper(dir.path());
  EXPECT_EQ(keeper->where(), "the Secret Service");
  EXPECT_TRUE(log.contains("credentials: the key is kept in the Secret Service"));
  EXPECT_FALSE(fs::exists(key)) << "the key left the folder";
  auto store = makeSodiumCredentialStore(dir.path(), keeper);
  EXPECT_EQ(store->read("password"), kSecret);
  ASSERT_TRUE(store->write("SMSPassword", "482913").ok());
  auto again = makeSodiumCredentialStore(dir.path(), makeCredentialKeeper(dir.path()));
  EXPECT_EQ(again->read("SMSPassword"), "482913");
  EXPECT_EQ(again->read("password"), kSecret);
  EXPECT_FALSE(fs::exists(key));
  EXPECT_EQ(everything(dir.path()).find("482913"), std::string::npos);
  for (const auto& line : log.lines()) EXPECT_EQ(line.find("482913"), std::string::npos) << line;
  service->discard();  // the session's keyring as it was
  EXPECT_FALSE(service->load());
}

TEST(SodiumCredentialsWithoutAFolder, RefusesToWriteAnywhere) {
  LogCapture log;
  auto store = makeSodiumCredentialStore("");
  EXPECT_FALSE(store->write("password", "x").ok());
  EXPECT_EQ(store->read("password"), std::nullopt);
  EXPECT_FALSE(fs::exists("credentials"));
  EXPECT_TRUE(log.contains("no data folder"));
}

TEST(CredentialStore, ScopedInstallPutsThePreviousStoreBack) {
  auto before = CredentialStore::installed();
  {
    ScopedCredentials scoped;
    ASSERT_TRUE(CredentialStore::shared().write("password", "x").ok());
    EXPECT_EQ(scoped->read("password"), "x");
    EXPECT_NE(CredentialStore::installed(), before);
  }
  EXPECT_EQ(CredentialStore::installed(), before);
}

}  // namespace
}  // namespace platform
