#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tracker {

// The record that names the target tracker, handed from screen to screen by the key "device":
// [0] device id (the platform's on the platform path; the local "device" row id or "1" on the SMS
// path), [1] name, [2] type code, [3] serial number (IMEI, the key of its log rows), [4] the
// tracker's SIM number, [5] model number (platform path only). Read only once made.
using CommandDevice = std::vector<std::string>;

inline constexpr size_t kCommandDeviceName = 1;
inline constexpr size_t kCommandDeviceType = 2;
inline constexpr size_t kCommandDeviceSerial = 3;
inline constexpr size_t kCommandDevicePhone = 4;
inline constexpr size_t kCommandDeviceModel = 5;

// The entry at `index`, or "" when the record is shorter.
std::string commandDeviceEntry(const CommandDevice& device, size_t index);

// Six entries or more take the platform path (one "SendCommandByAPP" per command); fewer take
// the SMS path (a text message to entry [4]).
bool usesPlatformPath(const CommandDevice& device);

// The device type codes of entry [2].
enum class DeviceType { None = 0, Person = 1, Car = 2, Obd = 3, LongStandby = 4, Nx = 5 };
// Entry [2] read as the platform reads a text as an integer; any value outside 1..5 is None.
DeviceType deviceTypeOf(const CommandDevice& device);
DeviceType deviceTypeOfCode(std::string_view code);

// The two menus of a tracker: the menu kind text "0" (or none) is Common, any other integer
// General.
enum class MenuKind { Common, General };
MenuKind menuKindOf(std::string_view kindText);

// One command of the vocabulary. `key` is matched whole and case-sensitively; `titleKey` is the
// text-table key of its menu title; `platformCommand` is the "CommandType" with any fixed
// "Paramter" parts after "|", absent when the platform does not offer it; `logged` says whether
// the command log shows a title for the key.
struct TrackerCommand {
  std::string_view key;
  std::string_view titleKey;
  std::optional<std::string_view> platformCommand;
  bool logged;
};
std::ostream& operator<<(std::ostream& out, const TrackerCommand& command);

// Every command key, in the order the menu screen builds its dictionaries.
const std::vector<TrackerCommand>& commandVocabulary();
// The command of `key`, or nullptr.
const TrackerCommand* findCommand(std::string_view key);

// The keys a menu shows, in display order: chosen by type and kind, the SMS or platform list by
// the record's length, then on the platform path (types other than person) without the commands
// the platform does not take. Empty for a record without a known type.
std::vector<std::string> commandMenu(const CommandDevice& device, MenuKind kind);

// The title key a menu shows for `key`: the vocabulary's, except "run" in a person's Common menu
// ("upload_frequency"); "" for an unknown key.
std::string commandTitleKey(std::string_view key, DeviceType type, MenuKind kind);

// The title key the command log shows for a logged key; "" for any other key or code.
std::string logTitleKey(std::string_view key);

}  // namespace tracker
