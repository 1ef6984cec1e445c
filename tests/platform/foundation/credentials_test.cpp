#include "platform/foundation/credentials.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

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
  auto found = makeSecretServiceCredentialKey(dir.path());
  if (!found) GTEST_SKIP() << found.message();
  auto service = *found;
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
  EXPECT_EQ(service->load().valueOr(std::string("failed")), std::nullopt);
}

// A key that cannot be fetched now is no damage: the file stays as it is, nothing of it is read
// and nothing written in that run, and a later run that fetches the key reads every secret.
TEST_F(SodiumCredentials, AKeyThatCannotBeFetchedNowLeavesTheSecretsForALaterRun) {
  const std::string why = "the keyring that keeps the key is locked";
  {
    auto store = makeSodiumCredentialStore(dir.path());
    ASSERT_TRUE(store->write("password", kSecret).ok());
    ASSERT_TRUE(store->write("SMSPassword", "482913").ok());
  }
  const std::string before = readFile(file), keyBefore = readFile(key);
  {
    LogCapture log;
    auto locked =
        makeSodiumCredentialStore(dir.path(), makeUnreachableCredentialKey("the keyring", why));
    EXPECT_EQ(locked->unreadable(), why);
    EXPECT_EQ(locked->read("password"), std::nullopt);
    EXPECT_EQ(locked->read("SMSPassword"), std::nullopt);
    EXPECT_TRUE(log.contains("credentials: the stored secrets cannot be read now, so " +
                             file.string() + " is left as it is: " + why));
    EXPECT_FALSE(log.contains("does not parse"));
    // Writes fail as on a full disk; a clear too, since the name may be stored.
    Status written = locked->write("SMSPassword", "new one");
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.message().find("the key cannot be fetched now: " + why), std::string::npos)
        << written;
    EXPECT_FALSE(locked->clear("password").ok());
    EXPECT_FALSE(locked->clear("never-written").ok());
    EXPECT_EQ(locked->read("SMSPassword"), std::nullopt);
  }
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(readFile(key), keyBefore);
  EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));

  auto again = makeSodiumCredentialStore(dir.path());
  EXPECT_EQ(again->unreadable(), "");
  EXPECT_EQ(again->read("password"), kSecret);
  EXPECT_EQ(again->read("SMSPassword"), "482913");
}

// With nothing stored there is nothing unreadable, but no key can be kept: a write fails and
// leaves no file behind.
TEST_F(SodiumCredentials, AKeyThatCannotBeKeptNowFailsEveryWrite) {
  auto store =
      makeSodiumCredentialStore(dir.path(), makeUnreachableCredentialKey("the keyring", "no bus"));
  EXPECT_EQ(store->unreadable(), "");
  EXPECT_EQ(store->read("password"), std::nullopt);
  EXPECT_FALSE(store->write("password", kSecret).ok());
  EXPECT_TRUE(store->clear("password").ok());
  EXPECT_EQ(store->read("password"), std::nullopt);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Sets an environment variable for the scope (unsets it for nothing) and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* was = std::getenv(name)) previous_ = was;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (previous_)
      ::setenv(name_, previous_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// A session bus of its own on which the Secret Service can be started but never starts: the
// program it starts for the service takes no name and ends only with the bus.
class BusWhereTheSecretServiceNeverStarts {
 public:
  explicit BusWhereTheSecretServiceNeverStarts(const fs::path& dir) {
    fs::create_directories(dir / "services");
    const fs::path program = dir / "never-starts";
    writeFile(program,
              "#!/bin/sh\nexec dbus-monitor --address \"$DBUS_STARTER_ADDRESS\" "
              ">/dev/null 2>&1\n");
    ::chmod(program.c_str(), 0700);
    writeFile(dir / "services" / "org.freedesktop.secrets.service",
              "[D-BUS Service]\nName=org.freedesktop.secrets\nExec=" + program.string() + "\n");
    writeFile(dir / "bus.conf",
              "<busconfig><type>session</type><listen>unix:path=" + (dir / "socket").string() +
                  "</listen><servicedir>" + (dir / "services").string() +
                  "</servicedir><policy context=\"default\"><allow send_destination=\"*\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string config = "--config-file=" + (dir / "bus.conf").string();
    char* argv[] = {const_cast<char*>("dbus-daemon"), config.data(), const_cast<char*>("--nofork"),
                    const_cast<char*>("--print-address=1"), nullptr};
    if (::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The daemon prints its address once it listens.
    char c;
    while (pid_ && ::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(out[0]);
  }
  ~BusWhereTheSecretServiceNeverStarts() {
    if (!pid_) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  BusWhereTheSecretServiceNeverStarts(const BusWhereTheSecretServiceNeverStarts&) = delete;
  BusWhereTheSecretServiceNeverStarts& operator=(const BusWhereTheSecretServiceNeverStarts&) =
      delete;

  // Empty when no bus could be started.
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = 0;
  std::string address_;
};

// Where the Secret Service cannot be asked (no session bus, or a bus on which it never starts),
// a start gives up on it soon. The key is then in the key file where the file is there or the
// service never kept one; else the service keeps it, so the stored secrets wait for a later run.
TEST_F(SodiumCredentials, ASecretServiceThatCannotBeAskedIsGivenUpOnSoon) {
  tracker::test::TempDir busDir;
  BusWhereTheSecretServiceNeverStarts bus(busDir.path());
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start (scripts/setup.sh installs it)";
  const fs::path marker = dir.path() / "credentials.keyring";
  struct Case {
    const char* name;
    bool bus;
    bool keptInTheServiceBefore;
    bool keyFileThere;
    const char* why;
    bool recorded = keptInTheServiceBefore;  // the folder records that the key went there
  } cases[] = {
      {"no bus, no key kept in the service", false, false, true, "no session bus"},
      {"no bus, the key kept in the service", false, true, false, "no session bus"},
      {"no bus, the key still in its file", false, true, true, "no session bus"},
      {"a bus, no key kept in the service", true, false, true, "did not answer within 200 ms"},
      {"a bus, the key kept in the service", true, true, false, "did not answer within 200 ms"},
      // Kept there by a run that did not record it yet: the texts have no key in the folder.
      {"no bus, the key kept in the service, not recorded", false, true, false, "no session bus",
       false},
      {"a bus, the key kept in the service, not recorded", true, true, false,
       "did not answer within 200 ms", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    {
      auto store = makeSodiumCredentialStore(dir.path());
      ASSERT_TRUE(store->write("password", kSecret).ok());
    }
    // The key as the service would keep it: out of the folder.
    const std::string keyBytes = readFile(key);
    if (c.recorded) writeFile(marker, "kept there\n");
    if (!c.keyFileThere) fs::remove(key);
    const std::string before = readFile(file);

    ScopedEnv env("DBUS_SESSION_BUS_ADDRESS",
                  c.bus ? std::optional<std::string>(bus.address()) : std::nullopt);
    LogCapture log;
    auto started = std::chrono::steady_clock::now();
    auto keeper = makeCredentialKeeper(dir.path(), std::chrono::milliseconds(200));
    // D-Bus's own time-out is 25 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(log.contains(c.why)) << "the log says why";
    auto store = makeSodiumCredentialStore(dir.path(), keeper);
    if (c.keyFileThere) {
      EXPECT_EQ(keeper->where(), key.string());
      EXPECT_EQ(store->read("password"), kSecret);
      continue;
    }
    EXPECT_EQ(keeper->where(), "the Secret Service");
    EXPECT_TRUE(log.contains("the stored secrets cannot be read in this run"));
    EXPECT_NE(store->unreadable().find(c.why), std::string::npos) << store->unreadable();
    EXPECT_EQ(store->read("password"), std::nullopt);
    EXPECT_FALSE(store->write("password", "other").ok());
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(fs::exists(key)) << "no key of its own is made";
    // A later run that fetches the key reads the secrets again.
    writeFile(key, keyBytes);
    EXPECT_EQ(makeSodiumCredentialStore(dir.path())->read("password"), kSecret);
  }
}

// A Secret Service on a bus of the test's own, on a thread of its own, that keeps the folder's key
// in an item that stays locked (a keyring the user has not unlocked: an unlock changes nothing),
// or that fails every search.
class SecretServiceStandIn {
 public:
  enum class Mode { kLocked, kFailing };

  explicit SecretServiceStandIn(const std::string& address) {
    std::promise<bool> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, address, &ready] { run(address, ready); });
    ok_ = started.get();
  }
  ~SecretServiceStandIn() {
    stop_ = true;
    g_main_context_wakeup(context_);
    thread_.join();
    g_main_context_unref(context_);
  }
  SecretServiceStandIn(const SecretServiceStandIn&) = delete;
  SecretServiceStandIn& operator=(const SecretServiceStandIn&) = delete;

  bool ok() const { return ok_; }
  void setMode(Mode mode) { mode_ = mode; }

 private:
  static constexpr const char* kItem = "/org/freedesktop/secrets/collection/login/1";

  void run(const std::string& address, std::promise<bool>& ready) {
    g_main_context_push_thread_default(context_);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(R"(<node>
      <interface name="org.freedesktop.Secret.Service">
        <method name="OpenSession"><arg type="s" direction="in"/><arg type="v" direction="in"/>
          <arg type="v" direction="out"/><arg type="o" direction="out"/></method>
        <method name="SearchItems"><arg type="a{ss}" direction="in"/>
          <arg type="ao" direction="out"/><arg type="ao" direction="out"/></method>
        <method name="Unlock"><arg type="ao" direction="in"/>
          <arg type="ao" direction="out"/><arg type="o" direction="out"/></method>
        <property name="Collections" type="ao" access="read"/>
      </interface>
      <interface name="org.freedesktop.Secret.Item">
        <property name="Locked" type="b" access="read"/>
        <property name="Attributes" type="a{ss}" access="read"/>
        <property name="Label" type="s" access="read"/>
        <property name="Created" type="t" access="read"/>
        <property name="Modified" type="t" access="read"/>
      </interface></node>)",
                                                       nullptr);
    static const GDBusInterfaceVTable calls = {
        &SecretServiceStandIn::call, &SecretServiceStandIn::property, nullptr, {}};
    guint service = 0, item = 0;
    GVariant* owned = nullptr;
    if (bus && node) {
      service = g_dbus_connection_register_object(
          bus, "/org/freedesktop/secrets", node->interfaces[0], &calls, this, nullptr, nullptr);
      item = g_dbus_connection_register_object(bus, kItem, node->interfaces[1], &calls, this,
                                               nullptr, nullptr);
      owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus", "RequestName",
                                          g_variant_new("(su)", "org.freedesktop.secrets", 0u),
                                          nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    }
    ready.set_value(owned != nullptr);
    if (owned) g_variant_unref(owned);
    while (!stop_) g_main_context_iteration(context_, TRUE);
    if (service) g_dbus_connection_unregister_object(bus, service);
    if (item) g_dbus_connection_unregister_object(bus, item);
    if (node) g_dbus_node_info_unref(node);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_context_pop_thread_default(context_);
  }

  static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                   GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* standIn = static_cast<SecretServiceStandIn*>(self);
    std::string name = method;
    if (name == "OpenSession") {
      const gchar* algorithm = nullptr;
      g_variant_get_child(parameters, 0, "&s", &algorithm);
      if (std::string(algorithm) != "plain")
        return g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.NotSupported", "plain only");
      return g_dbus_method_invocation_return_value(
          invocation,
          g_variant_new("(vo)", g_variant_new_string(""), "/org/freedesktop/secrets/session/1"));
    }
    if (name == "SearchItems" && standIn->mode_ == Mode::kFailing)
      return g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.Failed", "the keyring daemon failed");
    const gchar* locked[] = {kItem, nullptr};
    if (name == "SearchItems")
      return g_dbus_method_invocation_return_value(invocation,
                                                   g_variant_new("(^ao^ao)", locked + 1, locked));
    // Unlock: nothing unlocked, no prompt.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^aoo)", locked + 1, "/"));
  }

  static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* name, GError**, gpointer) {
    std::string which = name;
    if (which == "Locked") return g_variant_new_boolean(TRUE);
    if (which == "Label") return g_variant_new_string("key");
    if (which == "Created" || which == "Modified") return g_variant_new_uint64(0);
    if (which == "Attributes") {
      GVariantBuilder attributes;
      g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
      g_variant_builder_add(&attributes, "{ss}", "xdg:schema", "tracker.CredentialKey");
      return g_variant_builder_end(&attributes);
    }
    return g_variant_new_objv(nullptr, 0);  // Collections
  }

  std::atomic<Mode> mode_{Mode::kLocked};
  GMainContext* context_ = g_main_context_new();
  std::atomic<bool> stop_{false};
  bool ok_ = false;
  std::thread thread_;
};

// A Secret Service that answers but cannot give the key (its keyring locked, or the service
// failing) is no damage either: where it kept the key before, the stored secrets wait for a later
// run; where it never did, the key is kept in the folder as without a Secret Service.
TEST_F(SodiumCredentials, ASecretServiceThatCannotGiveTheKeyLeavesTheSecretsAsTheyAre) {
  tracker::test::TempDir busDir;
  BusWhereTheSecretServiceNeverStarts bus(busDir.path());
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start (scripts/setup.sh installs it)";
  ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.address());
  SecretServiceStandIn standIn(bus.address());
  ASSERT_TRUE(standIn.ok());
  // The client's connection to the session bus and to the service, made here on a context of the
  // test's own: the bus can then go with the test without ending the process, and what the
  // client's connection leaves behind is handed back.
  struct Client {
    GMainContext* context = g_main_context_new();
    GDBusConnection* bus = nullptr;
    SecretService* service = nullptr;
    bool answered = false;
    Client() {
      g_main_context_push_thread_default(context);
      bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
      if (bus) g_dbus_connection_set_exit_on_close(bus, FALSE);
      secret_service_get(
          SECRET_SERVICE_NONE, nullptr,
          +[](GObject*, GAsyncResult* result, gpointer self) {
            auto* client = static_cast<Client*>(self);
            client->service = secret_service_get_finish(result, nullptr);
            client->answered = true;
          },
          this);
      while (!answered) g_main_context_iteration(context, TRUE);
    }
    ~Client() {
      if (service) g_object_unref(service);
      secret_service_disconnect();
      if (bus) g_object_unref(bus);
      while (g_main_context_iteration(context, FALSE)) {
      }
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
    }
  } client;
  ASSERT_NE(client.service, nullptr);
  struct Case {
    const char* name;
    SecretServiceStandIn::Mode mode;
    bool keptThereBefore;
    bool folderSaysSo;  // a key kept there before the folder recorded it has no record
    const char* why;
  } cases[] = {
      {"locked, the key kept there", SecretServiceStandIn::Mode::kLocked, true, true,
       "the keyring that keeps the key is locked"},
      {"locked, the key kept there unrecorded", SecretServiceStandIn::Mode::kLocked, true, false,
       "the keyring that keeps the key is locked"},
      {"failing, the key kept there", SecretServiceStandIn::Mode::kFailing, true, true,
       "the keyring daemon failed"},
      {"failing, no key kept there", SecretServiceStandIn::Mode::kFailing, false, false,
       "the keyring daemon failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standIn.setMode(c.mode);
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    {
      auto store = makeSodiumCredentialStore(dir.path());
      ASSERT_TRUE(store->write("password", kSecret).ok());
    }
    const std::string keyBytes = readFile(key), before = readFile(file);
    if (c.folderSaysSo) writeFile(dir.path() / "credentials.keyring", "kept there\n");
    if (c.keptThereBefore) fs::remove(key);
    LogCapture log;
    auto store = makeSodiumCredentialStore(dir.path(), makeCredentialKeeper(dir.path()));
    EXPECT_TRUE(log.contains(c.why)) << "the log says why";
    EXPECT_FALSE(log.contains("does not parse"));
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
    if (!c.keptThereBefore) {
      EXPECT_EQ(store->read("password"), kSecret);
      continue;
    }
    EXPECT_NE(store->unreadable().find(c.why), std::string::npos) << store->unreadable();
    EXPECT_EQ(store->read("password"), std::nullopt);
    EXPECT_FALSE(store->write("password", "other").ok());
    EXPECT_EQ(readFile(file), before);
    writeFile(key, keyBytes);
    EXPECT_EQ(makeSodiumCredentialStore(dir.path())->read("password"), kSecret);
  }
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
