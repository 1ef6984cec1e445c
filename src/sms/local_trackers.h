#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/db_helper.h"

namespace tracker::local {

// The SMS mode's uses of the local tables "device" and "log", each bracketed by an open and a
// close of the database. Failures are logged by the database layer and reported here: a read
// that fails gives nothing, a write that fails returns false (or Failed) and changes nothing.
// Values are always bound, never spliced.

// Every tracker row (id, name, devicetype, serialnumber, phonenumber) in the order added; nothing
// when the table cannot be read.
std::optional<std::vector<DBRow>> allTrackers();
// The tracker rows of `serial` (whole-text, case-sensitive match), newest first; none when the
// table cannot be read.
std::vector<DBRow> trackersWithSerial(const std::string& serial);
enum class AddResult { Added, Exists, Failed };
// Adds a tracker row unless one with `serial` is stored (Exists, nothing written). Failed when
// the table cannot be read to look for one, or the row cannot be written.
[[nodiscard]] AddResult addTracker(const std::string& name, const std::string& typeCode,
                                   const std::string& serial, const std::string& phone);
// Sets name, type and SIM number of the rows of `serial`; the serial itself never changes. False
// when the rows could not be written (they stay as they were).
[[nodiscard]] bool updateTracker(const std::string& serial, const std::string& name,
                                 const std::string& typeCode, const std::string& phone);
// Deletes the tracker rows of `serial`; its log rows stay. False when the rows are left.
bool deleteTracker(const std::string& serial);
// The log rows (id, serialnumber, time, commandtype, command, description) of `serial`, newest
// first.
std::vector<DBRow> logRows(const std::string& serial);
// Adds a log row of a command that went out, stamped with the phone's local time now
// ("yyyy/MM/dd HH:mm:ss"); false when the row could not be written.
[[nodiscard]] bool addLogRow(const std::string& serial, const std::string& commandType,
                             const std::string& command, const std::string& description);

}  // namespace tracker::local
