#pragma once

#include <string>
#include <vector>

#include "store/db_helper.h"

namespace tracker::local {

// The SMS mode's uses of the local tables "device" and "log", each bracketed by an open and a
// close of the database. A failed read gives no rows (the database layer logs why); write
// failures are logged there and not reported. Values are always bound, never spliced.

// Every tracker row (id, name, devicetype, serialnumber, phonenumber) in the order added.
std::vector<DBRow> allTrackers();
// The tracker rows of `serial` (whole-text, case-sensitive match), newest first.
std::vector<DBRow> trackersWithSerial(const std::string& serial);
// Adds a tracker row unless one with `serial` is stored; false (nothing written) when one is.
bool addTracker(const std::string& name, const std::string& typeCode, const std::string& serial,
                const std::string& phone);
// Sets name, type and SIM number of the rows of `serial`; the serial itself never changes.
void updateTracker(const std::string& serial, const std::string& name, const std::string& typeCode,
                   const std::string& phone);
// Deletes the tracker rows of `serial`; its log rows stay.
void deleteTracker(const std::string& serial);
// The log rows (id, serialnumber, time, commandtype, command, description) of `serial`, newest
// first.
std::vector<DBRow> logRows(const std::string& serial);
// Adds a log row of a command that went out, stamped with the phone's local time now
// ("yyyy/MM/dd HH:mm:ss").
void addLogRow(const std::string& serial, const std::string& commandType,
               const std::string& command, const std::string& description);

}  // namespace tracker::local
