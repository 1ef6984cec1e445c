// The client's requests, built from its action catalogue, sent over real HTTP on loopback to an
// in-process demo platform, with the client's run loop on a manual clock. Each action is accepted
// (a completion, no error, nothing in the platform's log of refused requests and values) and its
// reply reads through the client's readers as a screen would read it.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "demo/server/demo_platform.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device.h"
#include "platform/foundation/http.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_values.h"
#include "service/catalogue.h"
#include "service/deployment.h"
#include "service/replies.h"
#include "service/service_fixture.h"
#include "service/web_service.h"
#include "store/keys.h"
#include "store/prefs.h"
#include "support/scoped_foundation.h"
#include "support/temp_dir.h"

namespace tracker {
namespace {

using platform::Json;
using platform::JsonView;

// 2026-12-14 08:00:00 UTC: 16:00 in the fleet's time zone (+8). The client's clock starts here
// and the platform's stays here.
constexpr double kStartWall = 1797235200.0;
// Drives each action in the client's catalogue from a test row to the demo platform and back, then
// reads the reply. The DemoEndToEnd fixture installs a manual main clock, in-memory settings and
// device facts, the client's deployment and an HTTP transport. It then starts a fresh DemoPlatform
// per test, configured by a file with the same namespace and key. Its sign-in helpers store the
// preferences that the parameter helpers later turn into request values. EachAction runs one
// ActionCase row in a fixed order: sign-in, device selection, prepare, values, call, check, then
// checks on the platform's and client's logs. ActionTable ties the rows to the catalogue, and
// RefusedRequest swaps the client's deployment to show how a refused request ends.
constexpr const char* kNamespace = "http://e2e.tracking.test/ws/";
// Written into the platform's deployment file and the client's deployment alike; RefusedRequest
// checks that the platform's log line never contains it.
constexpr const char* kRequestKey = "E2E0TEST4KEY7";
// A push token text as the platform hands it out: 8 groups of 8 hex digits.
constexpr const char* kPushToken =
    "0a1b2c3d 4e5f6071 8293a4b5 c6d7e8f9 0a1b2c3d 4e5f6071 8293a4b5 c6d7e8f9";

// A screen that records its callbacks with the virtual time they came at.
struct Screen : WebServiceProtocol {
  // One delegate callback, kept so that call() can check there was exactly one and when it came.
  struct Call {
    // The main run loop's now(), i.e. the manual clock's virtual time, compared by call() and
    // RefusedRequest against the time the request was sent.
    double at = 0;
    // True for WebServiceGetCompleted, false for WebServiceGetError.
    bool completed = false;
    std::string text;  // soapResults, or the error text
  };
  // In order of arrival; call() treats anything but one completed entry as a failure.
  std::vector<Call> calls;
  // A completion without results is recorded with empty text rather than dropped, so the count of
  // calls stays right.
  void WebServiceGetCompleted(WebService& request) override {
    calls.push_back({platform::RunLoop::main().now(), true, request.soapResults().value_or("")});
  }
  // The error text as given, e.g. WebService::kTimedOut when the refused request runs out of time.
  void WebServiceGetError(WebService&, const std::string& error) override {
    calls.push_back({platform::RunLoop::main().now(), false, error});
  }
};

// The client's main loop on a manual clock with the libcurl transport, in-memory settings, and a
// demo platform on a free loopback port that shares the client's namespace and request key.
class DemoEndToEnd : public ::testing::Test {
 public:
  // Valid only after SetUp has started the platform; each test gets its own platform, so fleet
  // state changed by one case never reaches another.
  const demo::Fleet& fleet() const { return *platform_->fleet(); }
  const demo::DeviceSeed& seed(long long id) const {
    const demo::DeviceSeed* d = fleet().device(id);
    // A missing id is a non-fatal failure, and the static default seed returned below lets the
    // caller's reads go on without a null dereference.
    EXPECT_NE(d, nullptr) << "device " << id << " is not in the fleet";
    static const demo::DeviceSeed none;
    return d ? *d : none;
  }
  // Returns the first sign-in of that kind in the platform's order; a missing kind fails the test
  // and yields a static empty sign-in.
  const demo::SignIn& signInOf(demo::SignIn::Kind kind) const {
    for (const auto& s : platform_->signIns())
      if (s.kind == kind) return s;
    ADD_FAILURE() << "the fleet has no sign-in of that kind";
    static const demo::SignIn none;
    return none;
  }

  // Sends the request through the catalogue and runs the loop until its delegate is called.
  // Returns the reply text when the one callback is a completion that came at once.
  std::optional<std::string> call(Action action, std::vector<std::string> values) {
    // The test keeps its own reference to the screen so it can read the recorded calls after the
    // loop has run.
    auto screen = std::make_shared<Screen>();
    // Taken before sending, so the check at the end can tell whether the loop had to advance
    // virtual time before the callback came.
    double start = loop().now();
    auto request = sendRequest(action, std::move(values), screen);
    // A request that could not be built fails here and the caller gets no reply.
    EXPECT_TRUE(request) << action;
    if (!request) return std::nullopt;
    // The limit is one second past the time-out, so a request that never completes still ends with
    // the time-out error instead of leaving the loop waiting.
    loop().runUntil([&] { return !screen->calls.empty(); }, WebService::kTimeOut + 1);
    // Zero callbacks, an error, or more than one callback all fail, and the platform's log is
    // printed with them since a refusal shows up there first.
    if (screen->calls.size() != 1 || !screen->calls[0].completed) {
      ADD_FAILURE() << action << ": " << screen->calls.size() << " callbacks, first: "
                    << (screen->calls.empty() ? "none" : screen->calls[0].text)
                    << "\nplatform log:\n"
                    << demoLogText();
      return std::nullopt;
    }
    // Equal times mean the loopback reply arrived before the loop moved the manual clock at all; a
    // reply that only came after time advanced fails here.
    EXPECT_EQ(screen->calls[0].at, start) << action << " completed after virtual time moved";
    return screen->calls[0].text;
  }
  // call() of a JSON action, read by the reply conventions.
  JsonReply json(Action action, std::vector<std::string> values) {
    auto text = call(action, std::move(values));
    // A missing reply is read as empty text rather than skipped, so the caller still gets a
    // JsonReply to check.
    return readJsonReply(text.value_or(""));
  }

  // Signs in by user name as the sign-in screen does and keeps its keys.
  JsonReply signInAccount() {
    // Writes the same preferences the sign-in screen keeps, because the parameter helpers used by
    // the table read these back as request values.
    const auto& account = signInOf(demo::SignIn::Kind::Account);
    JsonReply reply = json(Action::LoginByIphone,
                           {account.name, account.password, "0", kPushToken, "NORLEX", "8:00"});
    EXPECT_TRUE(reply.ok()) << reply;
    Json info = reply.json["userInfo"];
    prefs::writeInteger(keys::kLoginType, 0);
    prefs::writeInteger(keys::kUserId, info["userID"].integer());
    prefs::writeText(keys::kTimeZone, info["timeZone"].text());
    // Stores the status filter derived from the warn string, not the warn string itself;
    // SetWarnForTheAccount shows "1-0-1-1-0-1-1-1-1-1-0" giving the filter "1111".
    prefs::writeText(keys::kAlarmset, WarnString::fromSignIn(info["warnStr"]).statusFilter());
    return reply;
  }
  // Signs in by plate or IMEI: the account id is -1 and the one device is selected.
  JsonReply signInDevice() {
    // The device sign-in carries deviceInfo instead of userInfo, so the id and time zone come from
    // there.
    const auto& device = signInOf(demo::SignIn::Kind::Device);
    JsonReply reply = json(Action::LoginByIphone,
                           {device.name, device.password, "1", kPushToken, "NORLEX", "8:00"});
    EXPECT_TRUE(reply.ok()) << reply;
    Json info = reply.json["deviceInfo"];
    prefs::writeInteger(keys::kLoginType, 1);
    // A user id of -1 marks the device sign-in; SetWarnForThePlateDevice checks that
    // parameter::accountId() then reads "-1".
    prefs::writeInteger(keys::kUserId, -1);
    // The signed-in device becomes the selected one, so device actions need no select() after a
    // plate sign-in.
    prefs::writeInteger(keys::kSelectedDevice, info["deviceID"].integer());
    prefs::writeText(keys::kTimeZone, info["timeZone"].text());
    prefs::writeText(keys::kAlarmset, WarnString::fromSignIn(info["warnStr"]).statusFilter());
    return reply;
  }
  // Runs after sign-in when a row names a device, so it overrides the device a plate sign-in
  // selected.
  void select(long long deviceId) { prefs::writeInteger(keys::kSelectedDevice, deviceId); }

  // A new geofence on the selected device; its id as the platform answered it.
  std::string saveGeofence(const std::string& name) {
    // The "0" in the id position asks for a new geofence; SaveGeofenceNewThenEdited sends a
    // returned id there instead and gets the same id back.
    auto reply = call(Action::SaveGeofence, {parameter::accountId(), parameter::deviceId(), name,
                                             "22.543100", "114.057900", "500", "0", "Baidu"});
    // The platform answers with the new id as integer text, so anything below 1 means nothing was
    // saved.
    EXPECT_GE(readIntegerReply(reply.value_or("")), 1);
    // Returned as raw text so the id can be sent back and compared exactly as the platform wrote
    // it.
    return reply.value_or("");
  }
  // One command of form A to the selected device, read as the command catalogue reads it.
  CommandResult sendCommand(const std::string& type) {
    auto reply = call(Action::SendCommandByAPPFormA, {"", "", parameter::deviceId(), "0", type});
    // Read with the ControlCatalogue screen, the same way the SendCommandByAPPFormA row reads its
    // reply.
    return readCommandResult(reply.value_or(""), CommandScreens::ControlCatalogue);
  }
  // Pages of 30 alarms, using the same values the GetWarnList row sends, so prepare and check
  // steps see the list the action works on.
  JsonReply warnList(const std::string& pageNo) {
    return json(Action::GetWarnList,
                {parameter::accountOrDeviceId(), pageNo, "30", parameter::loginType(),
                 parameter::timeZone(), parameter::language()});
  }

  // Copies the lines under the same mutex the platform's log callback takes, so a line being
  // appended is never read half-written.
  std::vector<std::string> demoLog() {
    std::lock_guard lock(logMutex_);
    return demoLog_;
  }
  // Joins the lines with newlines; an empty result is what every accepted action is expected to
  // leave.
  std::string demoLogText() {
    std::string out;
    for (const auto& line : demoLog()) out += line + "\n";
    return out;
  }

  // Values handed from a step to its check.
  std::string kept;

 protected:
  // The main loop, whose clock mainClock_ replaced with the manual clock before any other member
  // was built.
  static platform::RunLoop& loop() { return platform::RunLoop::main(); }

  void SetUp() override {
    // Bound to the main loop, so transfers report back through the loop that call() runs.
    transport_.emplace(platform::makeCurlTransport(loop()));
    // With Chinese as the preferred language, parameter::language() sends it, and
    // GetAddressByLatlng expects the place's zh name.
    facts_->preferredLanguages = {"zh-Hans"};

    // The platform reads the same namespace and request key that the client's ScopedDeployment
    // below uses, so the client's requests are accepted; RefusedRequest changes only the client's
    // side.
    std::ofstream(dir_.path() / "deployment.json")
        << R"({"serviceNamespace":")" << kNamespace << R"(","requestKey":")" << kRequestKey
        << R"("})";
    demo::DemoOptions options;
    options.configFile = dir_.path() / "deployment.json";
    // The platform's time stays fixed whatever the client's manual clock does, so dates in replies
    // are the same on every run.
    options.clock = [] { return kStartWall; };
    // Each line the platform logs, such as a rejected request, is kept for the log checks;
    // accepted actions are expected to leave none.
    options.log = [this](std::string_view line) {
      std::lock_guard lock(logMutex_);
      demoLog_.emplace_back(line);
    };
    platform_ = std::make_unique<demo::DemoPlatform>(options);
    // Port 0 takes a free loopback port; if the platform cannot start, the test stops with its
    // error text.
    ASSERT_TRUE(platform_->start(0)) << platform_->error();
    // Points the client at the port the platform actually got.
    settings_->setText("serverUrl", platform_->endpointUrl());
  }

  void TearDown() override {
    transport_.reset();                       // cancels what still runs, without callbacks
    loop().runFor(WebService::kTimeOut + 1);  // lets left-over time-outs go
    // The platform is stopped only after the client's transport and left-over timers are gone, so
    // nothing of the client still addresses it.
    platform_.reset();
  }

  // Members are built in declaration order, so the manual clock and the main clock that uses it
  // exist before settings, transport or platform are set up.
  std::shared_ptr<platform::ManualClock> clock_ =
      std::make_shared<platform::ManualClock>(kStartWall);
  test::ScopedMainClock mainClock_{clock_};
  platform::ScopedSettings settings_;
  platform::ScopedDeviceFacts facts_;
  // The client's deployment, matching the file SetUp writes for the platform.
  ScopedDeployment deployment_{test::testDeployment(kNamespace, kRequestKey)};
  // Optional so that SetUp can build it against the loop and TearDown can drop it before the
  // platform goes.
  std::optional<platform::ScopedHttpTransport> transport_;
  platform::LogCapture quiet_;  // the client's log lines of the steps before the one looked at
  // Holds the deployment file the platform reads.
  test::TempDir dir_;
  std::unique_ptr<demo::DemoPlatform> platform_;
  std::mutex logMutex_;
  std::vector<std::string> demoLog_;
};

// ---- The table --------------------------------------------------------------------------------

enum class SignedIn { No, Account, Device };

// One row of the parameterised test: what to send, in which sign-in state, and how to read the
// reply.
struct ActionCase {
  // Used as the generated test name, so it must be unique and a valid test name.
  const char* name;
  Action action;
  SignedIn signedIn;
  long long device;  // the selected device; 0 leaves it as the sign-in left it
  // Steps the request needs first (a geofence to delete, a command to poll).
  std::function<void(DemoEndToEnd&)> prepare;
  // Called after prepare, so it can send values that prepare stored in kept.
  std::function<std::vector<std::string>(DemoEndToEnd&)> values;
  // Called only when call() returned a completed reply.
  std::function<void(DemoEndToEnd&, const std::string& reply)> check;
};
// Lets the test framework print a row by its name.
std::ostream& operator<<(std::ostream& out, const ActionCase& c) {
  return out << c.name;
}

// The text keys as themselves, so a shown status is "word detail".
std::string asKey(const std::string& key) {
  // Passed to DeviceStatus::shownText as its translator, so shown texts come out as the
  // untranslated keys.
  return key;
}

// The table is built once on first use and shared by the instantiation and ActionTable; its
// lambdas take the running fixture, so they read that test's preferences and kept.
const std::vector<ActionCase>& actionCases() {
  using enum Action;
  using T = DemoEndToEnd;
  namespace p = parameter;
  static const std::vector<ActionCase> cases = {
      {"LoginByIphoneByUserName", LoginByIphone, SignedIn::No, 0, nullptr,
       [](T& t) {
         const auto& a = t.signInOf(demo::SignIn::Kind::Account);
         return std::vector<std::string>{a.name, a.password, "0", kPushToken, "NORLEX", "8:00"};
       },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         Json info = r.json["userInfo"];
         // The reply must carry the seeded account's id, time zone and warn string.
         EXPECT_EQ(info["userID"].integer(), t.fleet().account().userId);
         EXPECT_EQ(info["timeZone"].text(), t.fleet().account().timeZone);
         EXPECT_EQ(WarnString::fromSignIn(info["warnStr"]).text(), t.fleet().account().warnStr);
         // A user-name sign-in carries only userInfo.
         EXPECT_FALSE(r.json.has("deviceInfo"));
       }},
      {"LoginByIphoneByPlate", LoginByIphone, SignedIn::No, 0, nullptr,
       [](T& t) {
         const auto& d = t.signInOf(demo::SignIn::Kind::Device);
         return std::vector<std::string>{d.name, d.password, "1", kPushToken, "NORLEX", "8:00"};
       },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         Json info = r.json["deviceInfo"];
         const auto& seed = t.seed(info["deviceID"].integer());
         // The device sign-in name is the seed's plate, which holds Chinese text.
         EXPECT_EQ(t.signInOf(demo::SignIn::Kind::Device).name, seed.carNum)
             << "a plate in Chinese";
         EXPECT_EQ(info["deviceName"].text(), seed.name);
         EXPECT_EQ(info["model"].integer(), seed.model);
         // Only whether any capability flag is set is compared, not each flag.
         EXPECT_EQ(CapabilityFlags::read(info["sendCommand"]).any(),
                   CapabilityFlags::read(seed.sendCommand).any());
         // A seed with no warn string is expected to come back as WarnString::kDefault.
         EXPECT_EQ(WarnString::fromSignIn(info["warnStr"]).text(),
                   seed.warnStr.empty() ? WarnString::kDefault : seed.warnStr);
       }},
      {"LoginByIphoneWrongPassword", LoginByIphone, SignedIn::No, 0, nullptr,
       [](T& t) {
         const auto& a = t.signInOf(demo::SignIn::Kind::Account);
         // Appending "9" makes the password differ from the real one while the user name stays
         // valid.
         return std::vector<std::string>{a.name,     a.password + "9", "0",
                                         kPushToken, "NORLEX",         "8:00"};
       },
       [](T&, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         EXPECT_EQ(r.outcome, ReplyOutcome::Failure) << r;
         EXPECT_EQ(r.messageKey("username_or_password_error"), "username_or_password_error");
       }},
      {"GetDeviceList", GetDeviceList, SignedIn::Account, 0, nullptr,
       [](T&) {
         // Page "1" with size "10000" puts the whole fleet on one page, so entries can be compared
         // with seeds by position.
         return std::vector<std::string>{p::accountId(), "1", "10000", "0", "true", p::language()};
       },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         const auto& seeds = t.fleet().devices();
         ASSERT_EQ(r.json["arr"].size(), seeds.size());
         std::set<long long> codes;
         for (size_t i = 0; i < seeds.size(); ++i) {
           Json entry = r.json["arr"][i];
           EXPECT_EQ(entry["id"].integer(), seeds[i].id);
           EXPECT_EQ(entry["name"].text(), seeds[i].name);
           EXPECT_EQ(entry["model"].integer(), seeds[i].model);
           ASSERT_TRUE(entry["status"].exists()) << seeds[i].id;
           DeviceStatus status = DeviceStatus::read(entry["status"]);
           codes.insert(status.code);
           if (!seeds[i].fixedStatus.empty()) {
             // With the asKey translator and a fixed status, the shown text is the word key and a
             // space, i.e. an empty detail.
             EXPECT_EQ(status.shownText(asKey), status.wordKey() + " ") << seeds[i].id;
           }
           if (seeds[i].route) {
             EXPECT_TRUE(status.online()) << seeds[i].id;
           }
         }
         // The set holds each code at most once, so the sum is 3 only when codes 0, 3 and 4 all
         // appear.
         EXPECT_EQ(codes.count(0) + codes.count(3) + codes.count(4), 3u) << "0, 3 and 4 are seen";
         // Five fields with oil off set, and three fields that offer nothing.
         EXPECT_TRUE(CapabilityFlags::read(r.json["arr"][0]["sendCommand"]).oilOff);
         // Seeds whose sendCommand is "1-1-1" must read as offering no command at all.
         for (size_t i = 0; i < seeds.size(); ++i) {
           if (seeds[i].sendCommand == "1-1-1") {
             EXPECT_FALSE(CapabilityFlags::read(r.json["arr"][i]["sendCommand"]).any());
           }
         }
       }},
      {"GetDeviceStatus", GetDeviceStatus, SignedIn::Account, 101, nullptr,
       [](T&) {
         return std::vector<std::string>{p::deviceId(), p::timeZone(), p::filterWarn(),
                                         p::language()};
       },
       [](T&, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         // Device 101 is selected by the row, and its status must read as online with the four oil
         // and arm flags set.
         EXPECT_TRUE(DeviceStatus::read(r.json["status"]).online());
         CapabilityFlags flags = CapabilityFlags::read(r.json["sendCommand"]);
         EXPECT_TRUE(flags.oilOff && flags.oilOn && flags.arm && flags.disarm) << flags;
         EXPECT_NE(r.json["warnTxt"].text(), "") << "the device's latest alarm";
         // rfind with start 0 matches only at position 0, so this is a prefix check for the
         // platform's fixed day.
         EXPECT_EQ(r.json["warnTime"].text().rfind("2026/12/14 ", 0), 0u);
       }},
      {"GetUserInfo", GetUserInfo, SignedIn::Account, 0, nullptr,
       [](T&) {
         return std::vector<std::string>{p::accountId(), p::timeZone()};
       },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         EXPECT_EQ(r.json["name"].text(), t.fleet().account().name);
         EXPECT_EQ(r.json["loginName"].text(), t.fleet().account().loginName);
         EXPECT_EQ(r.json["email"].text(), t.fleet().account().email);
       }},
      {"Exit", Exit, SignedIn::Account, 0, nullptr,
       [](T&) {
         // Sends the id that matches the stored login type, together with that type.
         return std::vector<std::string>{p::accountOrDeviceId(), p::loginType()};
       },
       // Not read by the client: the completion is all there is to see.
       [](T&, const std::string&) {}},
      {"GetTracking", GetTracking, SignedIn::Account, 101, nullptr,
       [](T&) {
         return std::vector<std::string>{p::deviceId(), "0", p::timeZone(), "Baidu", p::language()};
       },
       [](T&, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         // The tolerance accepts any point of the seeded route, not one exact position.
         EXPECT_NEAR(r.json["lat"].number(), 22.6, 0.2);
         EXPECT_NEAR(r.json["lng"].number(), 113.95, 0.2);
         EXPECT_TRUE(DeviceStatus::read(r.json["status"]).online());
         // The platform's fixed clock shown in the fleet's +8 zone, as the kStartWall comment
         // gives it.
         EXPECT_EQ(r.json["positionTime"].text(), "2026/12/14 16:00:00");
       }},
      {"GetAddressByLatlng", GetAddressByLatlng, SignedIn::Account, 0, nullptr,
       [](T& t) {
         // "%f" prints six decimals, the same form the geofence rows use for coordinates.
         const auto& place = t.fleet().places().front();
         return std::vector<std::string>{platform::format("%f", place.position.lat),
                                         platform::format("%f", place.position.lng), "Baidu",
                                         p::language()};
       },
       [](T& t, const std::string& reply) {
         // In the language the client sends (Chinese here).
         EXPECT_EQ(reply, t.fleet().places().front().name.zh);
       }},
      {"GetMonitorByUserID", GetMonitorByUserID, SignedIn::Account, 0, nullptr,
       [](T&) {
         return std::vector<std::string>{p::accountId(), p::timeZone(), "Google", p::language()};
       },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         size_t placed = 0;
         // Adding a bool counts each device with a route or a fixed position once.
         for (const auto& d : t.fleet().devices()) placed += d.route || d.position;
         ASSERT_EQ(r.json["devices"].size(), placed) << "every device with a position";
         for (JsonView entry : r.json["devices"].elements()) {
           const auto& seed = t.seed(entry["id"].integer());
           EXPECT_EQ(entry["name"].text(), seed.name);
           EXPECT_NEAR(entry["lat"].number(), 22.55, 0.15) << seed.id;
           // Only devices with a route report online.
           EXPECT_EQ(DeviceStatus::read(entry["status"]).online(), seed.route != nullptr);
           // isStop must be 0 or 1, never a larger count.
           EXPECT_LE(entry["isStop"].integer(), 1) << entry.dump();
         }
       }},
      {"SaveGeofenceNewThenEdited", SaveGeofence, SignedIn::Account, 101,
       [](T& t) { t.kept = t.saveGeofence("Depot"); },
       [](T& t) {
         // The name carries characters XML must escape, and the radius changes from 500 to 800.
         return std::vector<std::string>{p::accountId(), p::deviceId(), "Depot & <Gate 2>",
                                         "22.543100",    "114.057900",  "800",
                                         t.kept,         "Baidu"};
       },
       [](T& t, const std::string& reply) {
         // Confirms the prepare step got a real id before the edit's reply is compared with it.
         EXPECT_GE(readIntegerReply(t.kept), 1);
         EXPECT_EQ(reply, t.kept) << "the edited geofence keeps its id";
       }},
      {"GetGeofence", GetGeofence, SignedIn::Account, 101,
       [](T& t) { t.kept = t.saveGeofence("Home & <Office> 家"); },
       [](T&) {
         return std::vector<std::string>{p::deviceId(), p::timeZone(), "Baidu"};
       },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         // A fresh platform per test means the fence saved by prepare is the only one.
         ASSERT_EQ(r.json["geofences"].size(), 1u);
         Json fence = r.json["geofences"][0];
         EXPECT_EQ(fence["geofenceID"].text(), t.kept);
         EXPECT_EQ(fence["fenceName"].text(), "Home & <Office> 家");
         // The coordinate comes back as the exact text that was sent, trailing zeros included.
         EXPECT_EQ(fence["lat"].text(), "22.543100");
         EXPECT_EQ(fence["radius"].text(), "500");
       }},
      {"DelGeofence", DelGeofence, SignedIn::Account, 101,
       [](T& t) { t.kept = t.saveGeofence("Depot"); },
       [](T& t) {
         // The fence id comes first, then the device.
         return std::vector<std::string>{t.kept, p::deviceId()};
       },
       [](T& t, const std::string& reply) {
         EXPECT_EQ(readIntegerReply(reply), 1);
         // With the only fence deleted, GetGeofence must read as NothingFound with "no_result"
         // rather than as a failure.
         JsonReply left = t.json(GetGeofence, {p::deviceId(), p::timeZone(), "Baidu"});
         EXPECT_EQ(left.outcome, ReplyOutcome::NothingFound) << left;
         EXPECT_EQ(left.messageKey(), "no_result");
       }},
      {"GetDevicesHistory", GetDevicesHistory, SignedIn::Account, 101, nullptr,
       [](T&) {
         // The span runs up to the platform's fixed now in the fleet's zone; page "1" of size
         // "10000" asks for every point in one page.
         return std::vector<std::string>{
             p::deviceId(), "2026/12/14 08:00", "2026/12/14 16:00", p::timeZone(), "Baidu", "1",
             "10000"};
       },
       [](T&, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         Json points = r.json["devices"];
         // More than 1000 points shows the route is recorded densely; at most 10000 is the page
         // size sent.
         ASSERT_GT(points.size(), 1000u);
         ASSERT_LE(points.size(), 10000u);
         // The first point must fall in the first minutes of the span's start hour.
         EXPECT_EQ(points[0]["pt"].text().rfind("2026/12/14 08:0", 0), 0u) << points[0].dump();
         size_t stops = 0;
         for (JsonView point : points.elements()) {
           for (const char* key : {"lat", "lng", "pt", "s", "c", "stop", "stm", "g"})
             ASSERT_TRUE(point.has(key)) << key << " in " << point.dump();
           // Points marked as a stop must carry a positive stop time.
           if (point["stop"].integer() == 1) {
             ++stops;
             EXPECT_GT(point["stm"].integer(), 0) << point.dump();
           }
         }
         EXPECT_GT(stops, 0u) << "the route's parking stops";
       }},
      {"SendCommandByAPPFormA", SendCommandByAPPFormA, SignedIn::Account, 101, nullptr,
       [](T&) {
         return std::vector<std::string>{"", "", p::deviceId(), "0", "CR"};
       },
       [](T&, const std::string& reply) {
         CommandResult r = readCommandResult(reply, CommandScreens::ControlCatalogue);
         EXPECT_TRUE(r.accepted) << r;
         EXPECT_GT(r.code, 0);
         // When accepted, the reply text itself is the command id that GetResponse polls later.
         EXPECT_EQ(r.commandId, reply);
         EXPECT_EQ(r.messageKey, "") << "the id is polled";
       }},
      {"SendCommandByAPPFormAToAnOfflineDevice", SendCommandByAPPFormA, SignedIn::Account, 108,
       nullptr,
       [](T&) {
         return std::vector<std::string>{"", "", p::deviceId(), "0", "CR"};
       },
       [](T&, const std::string& reply) {
         CommandResult r = readCommandResult(reply, CommandScreens::ControlCatalogue);
         EXPECT_FALSE(r.accepted) << r;
         // An offline device reads as code -2 with the "device_offline" key.
         EXPECT_EQ(r.code, -2);
         EXPECT_EQ(r.messageKey, "device_offline");
       }},
      {"SendCommandByAPPFormB", SendCommandByAPPFormB, SignedIn::Account, 103, nullptr,
       [](T& t) {
         const auto& d = t.seed(103);
         // Form B sends the seed's serial number and model text alongside the device id.
         return std::vector<std::string>{d.sn, p::deviceId(), "S7111", std::to_string(d.model),
                                         "1,90"};
       },
       [](T&, const std::string& reply) {
         // Read with the TrackerMenus screen, so an accepted reply carries "Command_send_ok".
         CommandResult r = readCommandResult(reply, CommandScreens::TrackerMenus);
         EXPECT_TRUE(r.accepted) << r;
         EXPECT_GT(r.code, 0);
         EXPECT_EQ(r.messageKey, "Command_send_ok");
       }},
      {"GetResponse", GetResponse, SignedIn::Account, 101,
       [](T& t) {
         CommandResult sent = t.sendCommand("DY");
         EXPECT_TRUE(sent.accepted) << sent;
         t.kept = sent.commandId;
       },
       [](T& t) {
         return std::vector<std::string>{t.kept, p::timeZone()};
       },
       [](T& t, const std::string& reply) {
         // The first poll finds no answer yet; the tracker answers after a few polls.
         JsonReply first = readJsonReply(reply);
         ASSERT_TRUE(first.ok()) << first;
         EXPECT_EQ(first.json["isResponse"].integer(), 0);
         // The table's own call counts as poll 1, so at most nine more polls follow.
         int polls = 1;
         // The platform's clock never moves, so the answer depends on the number of polls, not on
         // time.
         for (; polls < 10; ++polls) {
           JsonReply next = t.json(GetResponse, {t.kept, p::timeZone()});
           ASSERT_TRUE(next.ok()) << next;
           if (next.json["isResponse"].integer() == 1) break;
         }
         // Passes only when a poll before the tenth finds the answer.
         EXPECT_LT(polls, 10) << "no answer after 10 polls";
       }},
      {"GetCommandList", GetCommandList, SignedIn::Account, 101, nullptr,
       [](T&) {
         // Page "1" with 30 commands per page.
         return std::vector<std::string>{"",   p::deviceId(), "1",
                                         "30", p::timeZone(), p::language()};
       },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         EXPECT_EQ(r.json["resSize"].integer(), t.seed(101).seedCommands);
         // (n + 29) / 30 rounds the page count up; 61 commands give 3 pages, so this demands more
         // than 60 commands.
         EXPECT_GT((r.json["resSize"].integer() + 29) / 30, 2) << "the list pages";
         // The first page of a list that long must be full.
         ASSERT_EQ(r.json["commandArr"].size(), 30u);
         Json newest = r.json["commandArr"][0];
         EXPECT_NE(newest["commandName"].text(), "");
         EXPECT_EQ(newest["sendDate"].text().rfind("2026/12/14 ", 0), 0u) << newest.dump();
         EXPECT_TRUE(newest.has("isResponse") && newest.has("isSend")) << newest.dump();
       }},
      {"GetWarnList", GetWarnList, SignedIn::Account, 0, nullptr,
       [](T&) {
         // Page "2" of 30 per page.
         return std::vector<std::string>{p::accountOrDeviceId(), "2",           "30",
                                         p::loginType(),         p::timeZone(), p::language()};
       },
       [](T&, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         // More than 60 alarms means the second page, alarms 31 to 60, is full.
         EXPECT_GT(r.json["resSize"].integer(), 60);
         ASSERT_EQ(r.json["arr"].size(), 30u) << "the second page is full";
         for (JsonView alarm : r.json["arr"].elements())
           for (const char* key : {"id", "name", "createDate", "warn"})
             EXPECT_NE(alarm[key].text(), "") << key << " in " << alarm.dump();
       }},
      {"ClearExceptionMessageByID", ClearExceptionMessageByID, SignedIn::Account, 0,
       [](T& t) {
         // Reads the first page and keeps the first alarm's id to clear.
         JsonReply before = t.warnList("1");
         ASSERT_TRUE(before.ok()) << before;
         t.kept = before.json["arr"][0]["id"].text();
       },
       [](T& t) {
         return std::vector<std::string>{p::accountOrDeviceId(), p::loginType(), t.kept};
       },
       // The reply is not read; the alarm is gone from the list.
       [](T& t, const std::string&) {
         // Reads page 1 again; the cleared id must not be on it.
         JsonReply after = t.warnList("1");
         ASSERT_TRUE(after.ok()) << after;
         for (JsonView alarm : after.json["arr"].elements()) EXPECT_NE(alarm["id"].text(), t.kept);
       }},
      {"SetWarnForTheAccount", SetWarn, SignedIn::Account, 0, nullptr,
       [](T&) {
         return std::vector<std::string>{p::accountOrDeviceId(), p::loginType(),
                                         "1-0-1-1-0-1-1-1-1-1-0"};
       },
       [](T& t, const std::string& reply) {
         // The reply reads as integer 0.
         EXPECT_EQ(readIntegerReply(reply), 0);
         // Signing in again both returns the stored warn string and rewrites the preferences from
         // it.
         JsonReply again = t.signInAccount();
         WarnString warn = WarnString::fromSignIn(again.json["userInfo"]["warnStr"]);
         EXPECT_EQ(warn.text(), "1-0-1-1-0-1-1-1-1-1-0");
         // The status filter derived from this warn string is "1111".
         EXPECT_EQ(warn.statusFilter(), "1111");
       }},
      {"SetWarnForThePlateDevice", SetWarn, SignedIn::Device, 0, nullptr,
       [](T&) {
         // Confirms the device sign-in left the account id at -1 before the values are sent.
         EXPECT_EQ(p::accountId(), "-1");
         return std::vector<std::string>{p::accountOrDeviceId(), p::loginType(),
                                         "0-0-0-1-1-1-1-1-1-1-1"};
       },
       [](T& t, const std::string& reply) {
         EXPECT_EQ(readIntegerReply(reply), 0);
         // The device's new warn string is read back from a fresh device sign-in.
         JsonReply again = t.signInDevice();
         EXPECT_EQ(WarnString::fromSignIn(again.json["deviceInfo"]["warnStr"]).text(),
                   "0-0-0-1-1-1-1-1-1-1-1");
       }},
      {"GetDeviceSetInfo", GetDeviceSetInfo, SignedIn::Account, 102, nullptr,
       [](T&) { return std::vector<std::string>{p::deviceId()}; },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         const auto& seeded = t.seed(102).setInfo;
         // Each of these keys must be seeded for device 102 and come back with the seeded text.
         for (const char* key : {"sos1", "sos2", "sos3", "centerPhone", "overspeed", "lz"}) {
           auto it = seeded.find(key);
           ASSERT_NE(it, seeded.end()) << key;
           EXPECT_EQ(r.json[key].text(), it->second) << key;
         }
         // One value is pinned literally, so a seed and a reply that both lost it cannot pass
         // together.
         EXPECT_EQ(r.json["sos1"].text(), "13800000102") << "the device's own value";
       }},
      {"GetDeviceDetail", GetDeviceDetail, SignedIn::Account, 101, nullptr,
       [](T&) {
         return std::vector<std::string>{p::deviceId(), p::timeZone()};
       },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         const auto& d = t.seed(101);
         EXPECT_EQ(r.json["id"].integer(), 101);
         EXPECT_EQ(r.json["model"].integer(), d.model);
         EXPECT_EQ(r.json["name"].text(), d.name);
         EXPECT_EQ(r.json["sn"].text(), d.sn);
         EXPECT_EQ(r.json["carNum"].text(), d.carNum);
       }},
      {"UpdateDevice", UpdateDevice, SignedIn::Account, 102, nullptr,
       [](T&) {
         // Name and plate carry non-ASCII text and an XML-escaped character.
         return std::vector<std::string>{p::deviceId(), "Car 02 & 二号车", "粤B20022",
                                         "13712340122", "Chen Jie",        "13600000122"};
       },
       [](T& t, const std::string& reply) {
         UpdateDeviceOutcome outcome = readUpdateDeviceReply(reply);
         EXPECT_EQ(outcome, UpdateDeviceOutcome::Saved);
         EXPECT_EQ(messageKey(outcome), "saveSucess");
         // Reads the device back to confirm the new name and plate were stored, not only
         // acknowledged.
         JsonReply detail = t.json(GetDeviceDetail, {p::deviceId(), p::timeZone()});
         ASSERT_TRUE(detail.ok()) << detail;
         EXPECT_EQ(detail.json["name"].text(), "Car 02 & 二号车");
         EXPECT_EQ(detail.json["carNum"].text(), "粤B20022");
       }},
      {"UpdateDeviceWithAPlateInUse", UpdateDevice, SignedIn::Account, 102, nullptr,
       [](T& t) {
         // Device 102 is given device 101's plate, which the platform must reject as already in
         // use.
         return std::vector<std::string>{p::deviceId(), "Car 02",   t.seed(101).carNum,
                                         "13712340102", "Chen Jie", "13600000102"};
       },
       [](T&, const std::string& reply) {
         UpdateDeviceOutcome outcome = readUpdateDeviceReply(reply);
         EXPECT_EQ(outcome, UpdateDeviceOutcome::CarNumberExists);
         EXPECT_EQ(messageKey(outcome), "carno_exists");
       }},
      {"GetCarNewOBDDetail", GetCarNewOBDDetail, SignedIn::Account, 103, nullptr,
       [](T&) { return std::vector<std::string>{p::deviceId()}; },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         ASSERT_TRUE(t.seed(103).obd.has_value());
         // Every seeded reading except "cs" is compared; "cs" is the live speed, so only its
         // presence is checked.
         for (const auto& [key, value] : t.seed(103).obd->readings) {
           if (key != "cs") {
             EXPECT_EQ(r.json[key].text(), value) << key;
           }
         }
         EXPECT_TRUE(r.json.has("cs")) << "the live speed";
       }},
      {"GetCarTodayOBD", GetCarTodayOBD, SignedIn::Account, 103, nullptr,
       [](T&) { return std::vector<std::string>{p::deviceId()}; },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         ASSERT_TRUE(t.seed(103).obd.has_value());
         const auto& obd = *t.seed(103).obd;
         for (const char* key :
              {"allDistance", "todayDistance", "allOIL", "todayOil", "Oil100", "score", "pid"})
           EXPECT_TRUE(r.json.has(key)) << key;
         // The platform's clock is in the afternoon, so today's distance must be positive, and the
         // total must reach at least the seeded total.
         EXPECT_GT(r.json["todayDistance"].number(), 0) << "it has driven since midnight";
         EXPECT_GE(r.json["allDistance"].number(), obd.totalKm);
         EXPECT_EQ(r.json["score"].integer(), obd.score);
         EXPECT_EQ(r.json["pid"].text(), obd.pid);
       }},
      {"GetTripThenItsReplay", GetTrip, SignedIn::Account, 103, nullptr,
       [](T&) {
         // Asks for trips up to the platform's fixed now in the fleet's zone.
         return std::vector<std::string>{p::deviceId(), "2026/12/14 16:00", p::timeZone()};
       },
       [](T& t, const std::string& reply) {
         JsonReply r = readJsonReply(reply);
         ASSERT_TRUE(r.ok()) << r;
         ASSERT_GT(r.json["arr"].size(), 0u);
         Json trip = r.json["arr"][0];
         EXPECT_EQ(trip["startTime"].text().rfind("2026/12/14 ", 0), 0u) << trip.dump();
         // The trip's span is sent back unchanged and replays its points.
         JsonReply replay = t.json(GetDevicesHistory,
                                   {p::deviceId(), trip["startTime"].text(), trip["endTime"].text(),
                                    p::timeZone(), "Baidu", "1", "10000"});
         ASSERT_TRUE(replay.ok()) << replay;
         EXPECT_GT(replay.json["devices"].size(), 1u);
       }},
  };
  return cases;
}

// Combines the fixture with a table row as the test parameter.
class EachAction : public DemoEndToEnd, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(EachAction, IsAcceptedByThePlatformAndItsReplyReads) {
  const ActionCase& c = GetParam();
  // Sign-in and selection come first because the row's values read the preferences they write.
  if (c.signedIn == SignedIn::Account) signInAccount();
  if (c.signedIn == SignedIn::Device) signInDevice();
  if (c.device) select(c.device);
  if (c.prepare) c.prepare(*this);
  // A failure during sign-in or prepare stops the test here, so it is not reported as the action's
  // own fault.
  ASSERT_FALSE(HasFailure()) << "before " << c.name;

  // Captures only from here on; earlier log lines went to quiet_.
  platform::LogCapture clientLog;
  std::vector<std::string> values = c.values(*this);
  auto reply = call(c.action, values);
  ASSERT_TRUE(reply.has_value());
  c.check(*this, *reply);

  // Also covers the follow-up calls made inside check, since the platform's log spans the whole
  // test.
  EXPECT_EQ(demoLogText(), "") << "the platform refused a request or one of its values";
  EXPECT_TRUE(
      clientLog.contains("service: " + std::string(actionDescription(c.action).name) + " sent"));
  for (const auto& value : values) {  // short ones ("0", "101") would match any number
    if (value.size() >= 6) {
      // Long values such as the password and the push token must not show up in the client's log.
      EXPECT_FALSE(clientLog.contains(value)) << "logged: " << value;
    }
  }
}

// Each generated test is named after its row.
INSTANTIATE_TEST_SUITE_P(Catalogue, EachAction, ::testing::ValuesIn(actionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every action in the catalogue must be the action of at least one row.
TEST(ActionTable, CoversEveryEntryOfTheCatalogue) {
  std::set<Action> covered;
  for (const auto& c : actionCases()) covered.insert(c.action);
  for (const auto& description : actionCatalogue())
    EXPECT_TRUE(covered.count(description.action)) << description << " has no end-to-end case";
  // Pins the catalogue at 25 entries, so a new action fails here until it gets a row.
  EXPECT_EQ(actionCatalogue().size(), 25u);
}

// ---- A request the platform refuses -------------------------------------------------------------

struct RefusedCase {
  // Used as the generated test name.
  const char* name;
  const char* serviceNamespace;
  const char* requestKey;
  // A fragment expected in the platform's one log line for this refusal.
  const char* logged;  // what the platform's log line names
};

class RefusedRequest : public DemoEndToEnd, public ::testing::WithParamInterface<RefusedCase> {};

// The platform answers HTTP 500 with a SOAP fault; a fault holds no result element, so the client
// sees no completion and only "Time Out." when the 20 s have run out.
TEST_P(RefusedRequest, EndsOnlyByTheTimeOut) {
  const RefusedCase& c = GetParam();
  // The sign-in runs under the matching deployment, so the preferences hold real ids before the
  // client's deployment is swapped.
  signInAccount();
  // Replaces the client's deployment for the rest of the test, so only the next request carries
  // the wrong namespace or key.
  ScopedDeployment other(test::testDeployment(c.serviceNamespace, c.requestKey));

  auto screen = std::make_shared<Screen>();
  double start = loop().now();
  auto request = sendRequest(
      Action::GetDeviceList,
      {parameter::accountId(), "1", "10000", "0", "true", parameter::language()}, screen);
  ASSERT_TRUE(request);
  // Stops half a second short of the time-out: the fault has already arrived by then, yet no
  // callback has been made.
  loop().runFor(WebService::kTimeOut - 0.5);
  EXPECT_TRUE(screen->calls.empty());
  // The fault body is held as the request's data but yields no results.
  EXPECT_NE(request->webData().find("<faultcode>soap:Client</faultcode>"), std::string::npos)
      << request->webData();
  EXPECT_FALSE(request->soapResults().has_value());

  // Ten more seconds cross the time-out, which must then give the only callback.
  loop().runFor(10);
  ASSERT_EQ(screen->calls.size(), 1u);
  EXPECT_FALSE(screen->calls[0].completed);
  EXPECT_EQ(screen->calls[0].text, WebService::kTimedOut);
  // The error comes exactly at the send time plus the time-out, showing that nothing earlier ended
  // the request.
  EXPECT_DOUBLE_EQ(screen->calls[0].at, start + WebService::kTimeOut);

  auto log = demoLog();
  // Exactly one line: the sign-in was accepted, and only the swapped request was refused.
  ASSERT_EQ(log.size(), 1u) << demoLogText();
  EXPECT_NE(log[0].find("rejected request"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
  // Neither the platform's key nor the key sent may appear in the log line.
  EXPECT_EQ(log[0].find(kRequestKey), std::string::npos) << "no key in the log";
  EXPECT_EQ(log[0].find(c.requestKey), std::string::npos) << "no key in the log";
}

// One case changes only the key and keeps the namespace; the other changes only the namespace and
// keeps the key.
INSTANTIATE_TEST_SUITE_P(
    OtherDeployment, RefusedRequest,
    ::testing::Values(RefusedCase{"WrongRequestKey", kNamespace, "WRONG0KEY1234",
                                  "the request key is wrong"},
                      RefusedCase{"WrongNamespace", "http://other.tracking.test/", kRequestKey,
                                  "\"SOAPAction\" does not start with the service namespace"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tracker
