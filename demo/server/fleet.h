#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/server/local_text.h"
#include "demo/server/route.h"

namespace demo {

// One way to sign in to the demo platform, as printed at start: "account NAME PASSWORD" or
// "device PLATE_OR_IMEI PASSWORD".
struct SignIn {
  enum class Kind { Account, Device };
  Kind kind = Kind::Account;
  std::string name;
  std::string password;
  std::string line() const;
};
std::ostream& operator<<(std::ostream& out, const SignIn& s);

// How a device deals with commands sent through the platform.
enum class CommandBehaviour {
  Answers,  // accepted with a command id; answers after a few polls
  Never,    // accepted with a command id; never answers
  Offline,  // refused: the device is offline (-2)
  Saved,    // kept until the device wakes up (-5), no command id
};

struct AccountSeed {
  long long userId = 0;
  std::string userName;
  std::string password;
  std::string timeZone;  // as handed out at sign-in and sent back by the client
  std::string warnStr;
  int test = 0;
  // "name", "loginName", "contact", "phone", "email", "address".
  std::string name, loginName, contact, phone, email, address;
};

struct ObdSeed {
  std::vector<std::pair<std::string, std::string>> readings;  // key -> text, in file order
  double totalKm = 0;                                         // mileage before today
  std::string allOil;                                         // litres, as sent
  double oil100 = 0;                                          // litres per 100 km
  int score = 0;
  std::string pid;  // current fault code, may be empty
};

// One device as seeded from the fleet file.
struct DeviceSeed {
  long long id = 0;
  std::string name;
  std::string sn;      // IMEI
  std::string carNum;  // plate, may be empty
  std::string phone;   // SIM number
  int model = 0;
  int deviceType = 0;    // 1 person, 2 car, 3 OBD, 4 long standby, 5 NX
  std::string typeName;  // the model text of the details
  std::string sendCommand;
  std::string timeZone;  // empty: the account's
  std::string userName, cellPhone, hireExpireTime;
  std::string warnStr;        // for a device sign-in
  std::string loginPassword;  // empty: no device sign-in

  // Where it is: a route it runs (moving devices, status 1 or 2 by the moment) ...
  const Route* route = nullptr;
  double phaseSeconds = 0;
  double reportSeconds = 10;
  bool speedInStatus = false;  // status "1-<speed>" while moving
  bool mixedFix = false;       // some points by LBS and WIFI
  // ... or a fixed status ("0", "3", "4") with an optional last position.
  std::string fixedStatus;
  std::optional<LatLng> position;
  double course = 0;
  double lastSeenMinutes = 0;  // before the platform started

  CommandBehaviour commands = CommandBehaviour::Answers;
  int answerAfterPolls = 2;
  std::map<std::string, std::string> setInfo;  // "GetDeviceSetInfo" values
  std::optional<ObdSeed> obd;

  bool statusWarn = false;  // "GetDeviceStatus" names its latest alarm
  std::vector<LocalText> alarmKinds;
  int seedAlarms = 0;
  double alarmEveryMinutes = 0;  // 0: raises none while running
  int seedCommands = 0;
};
std::ostream& operator<<(std::ostream& out, const DeviceSeed& d);

struct Place {
  LocalText name;
  LatLng position;
};

// The seeded fleet: one account, its devices, the routes they run and named places for
// addresses. Read once; never changed afterwards.
class Fleet {
 public:
  // Reads a fleet file; on failure `error` names the file and what is wrong.
  static std::shared_ptr<const Fleet> load(const std::filesystem::path& file, std::string& error);
  static std::shared_ptr<const Fleet> parse(const std::string& text, std::string& error);

  const AccountSeed& account() const { return account_; }
  const std::vector<DeviceSeed>& devices() const { return devices_; }
  const std::vector<Place>& places() const { return places_; }
  const DeviceSeed* device(long long id) const;
  std::vector<SignIn> signIns() const;

 private:
  AccountSeed account_;
  std::vector<std::unique_ptr<Route>> routes_;
  std::vector<DeviceSeed> devices_;
  std::vector<Place> places_;
};

}  // namespace demo
