#include "sms/local_trackers.h"

#include "platform/foundation/dates.h"
#include "platform/foundation/run_loop.h"

namespace tracker::local {

namespace {

constexpr const char* kDevice = "device";
constexpr const char* kLog = "log";
constexpr const char* kSerial = "serialnumber";

// Opens the database for the life of the scope.
class Use {
 public:
  Use() { DBHelper::sharedInstance().openDatabase(); }
  ~Use() { DBHelper::sharedInstance().closeDatabase(); }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  DBHelper& db() { return DBHelper::sharedInstance(); }
};

std::vector<DBRow> rowsOf(std::optional<std::vector<DBRow>> rows) {
  return rows ? std::move(*rows) : std::vector<DBRow>{};
}

}  // namespace

std::vector<DBRow> allTrackers() {
  Use use;
  return rowsOf(use.db().selectFrom(kDevice));
}

std::vector<DBRow> trackersWithSerial(const std::string& serial) {
  Use use;
  return rowsOf(use.db().selectFrom(kDevice, {kSerial, serial}));
}

bool addTracker(const std::string& name, const std::string& typeCode, const std::string& serial,
                const std::string& phone) {
  Use use;
  if (!rowsOf(use.db().selectFrom(kDevice, {kSerial, serial})).empty()) return false;
  use.db().insertInto(kDevice, {"name", "devicetype", kSerial, "phonenumber"},
                      {name, typeCode, serial, phone});
  return true;
}

void updateTracker(const std::string& serial, const std::string& name, const std::string& typeCode,
                   const std::string& phone) {
  Use use;
  use.db().updateTo(kDevice, {"name", "devicetype", "phonenumber"}, {name, typeCode, phone},
                    {kSerial, serial});
}

void deleteTracker(const std::string& serial) {
  Use use;
  use.db().deleteFrom(kDevice, {kSerial, serial});
}

std::vector<DBRow> logRows(const std::string& serial) {
  Use use;
  return rowsOf(use.db().selectFrom(kLog, {kSerial, serial}));
}

void addLogRow(const std::string& serial, const std::string& commandType,
               const std::string& command, const std::string& description) {
  const std::string time =
      platform::formatDate(platform::RunLoop::main().clock().wall(), "yyyy/MM/dd HH:mm:ss");
  Use use;
  use.db().insertInto(kLog, {kSerial, "time", "commandtype", "command", "description"},
                      {serial, time, commandType, command, description});
}

}  // namespace tracker::local
