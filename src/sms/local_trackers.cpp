/*
 * Reads and writes the local "device" and "log" tables through the shared database helper. Each
 * call opens the database through a scoped Use object and closes it when the call returns, so no
 * connection stays open between calls. A failed read becomes an empty list through rowsOf, except
 * in allTrackers, which hands the failure on as nothing.
 */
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
  // Opening in the constructor and closing in the destructor closes the database on every return
  // path. Copying is deleted so that no copy can close it a second time.
  Use() { DBHelper::sharedInstance().openDatabase(); }
  ~Use() { DBHelper::sharedInstance().closeDatabase(); }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  DBHelper& db() { return DBHelper::sharedInstance(); }
};

std::vector<DBRow> rowsOf(std::optional<std::vector<DBRow>> rows) {
  // A failed read and a read with no rows both become an empty vector, so callers of the functions
  // that use this cannot tell the two apart.
  return rows ? std::move(*rows) : std::vector<DBRow>{};
}

}  // namespace

std::optional<std::vector<DBRow>> allTrackers() {
  Use use;
  return use.db().selectFrom(kDevice);
}

std::vector<DBRow> trackersWithSerial(const std::string& serial) {
  Use use;
  return rowsOf(use.db().selectFrom(kDevice, {kSerial, serial}));
}

AddResult addTracker(const std::string& name, const std::string& typeCode,
                     const std::string& serial, const std::string& phone) {
  Use use;
  // Without the look-up a second row of the serial could be added.
  auto stored = use.db().selectFrom(kDevice, {kSerial, serial});
  // A failed look-up gives Failed rather than Added, because a duplicate serial could not be ruled
  // out.
  if (!stored) return AddResult::Failed;
  if (!stored->empty()) return AddResult::Exists;
  return use.db().insertInto(kDevice, {"name", "devicetype", kSerial, "phonenumber"},
                             {name, typeCode, serial, phone})
             ? AddResult::Added
             : AddResult::Failed;
}

bool updateTracker(const std::string& serial, const std::string& name, const std::string& typeCode,
                   const std::string& phone) {
  Use use;
  return use.db().updateTo(kDevice, {"name", "devicetype", "phonenumber"}, {name, typeCode, phone},
                           {kSerial, serial});
}

bool deleteTracker(const std::string& serial) {
  Use use;
  // Only the device table is touched, so the tracker's log rows remain.
  return use.db().deleteFrom(kDevice, {kSerial, serial});
}

std::vector<DBRow> logRows(const std::string& serial) {
  Use use;
  return rowsOf(use.db().selectFrom(kLog, {kSerial, serial}));
}

bool addLogRow(const std::string& serial, const std::string& commandType,
               const std::string& command, const std::string& description) {
  // The stamp is taken before the database is opened. Every field is zero-padded, so the text
  // sorts in time order.
  const std::string time =
      platform::formatDate(platform::RunLoop::main().clock().wall(), "yyyy/MM/dd HH:mm:ss");
  Use use;
  return use.db().insertInto(kLog, {kSerial, "time", "commandtype", "command", "description"},
                             {serial, time, commandType, command, description});
}

}  // namespace tracker::local
