#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_device.h"
#include "commands/tracker_command.h"

namespace tracker {

// The tracker command menu's rules over the command table: its vocabulary, the keys each menu
// shows, and how a command is built and sent from the menu or from its own screen.

// Every command key, in the order the menu screen builds its dictionaries.
std::span<const TrackerCommand> commandVocabulary();
// The command of `key`, or nullptr.
const TrackerCommand* findTrackerCommand(std::string_view key);

// The keys a menu shows, in display order: chosen by type and kind, the SMS or platform list by
// the record's length, then on the platform path (types other than person) without the commands
// the platform does not take. Empty for a record without a known type.
std::vector<std::string> commandMenu(const CommandDevice& device, MenuKind kind);

// The title key a menu shows for `key`: the vocabulary's, except "run" in a person's Common menu
// ("upload_frequency"); "" for an unknown key.
std::string commandTitleKey(std::string_view key, DeviceType type, MenuKind kind);

// The rule of `key`; a key without its own rule is sent as itself.
const CommandRule& commandRule(std::string_view key);

// The SMS text the menu sends for `key` and `input`; nothing when the input cannot make one or
// the command opens a screen of its own.
std::optional<std::string> commandSmsText(std::string_view key, const CommandInput& input);

// The platform pair the menu sends for `key` and `input`, from its platform command split at
// "|": a command sent after a bare confirmation takes (part 1, part 2), or with three parts
// (part 1, part 2 "-" part 3); any other command with two parts takes (part 1, part 2) and
// ignores the input; otherwise the whole command with the parameter built from the input.
// Nothing when the key has no platform command, opens a screen of its own, or the input cannot
// make one.
std::optional<PlatformPair> commandPlatformPair(std::string_view key, const CommandInput& input);

// What the command screen of `key` sends for the texts of its fields: the SMS text, and the whole
// platform command with the parameter built from the input (no "|" rule), nothing when the
// platform does not take the command.
std::optional<std::string> screenSmsText(std::string_view key, const CommandInput& input);
std::optional<PlatformPair> screenPlatformPair(std::string_view key, const CommandInput& input);

// Whether the command's SMS input holds a password (a field "Device_Password", "New_Password" or
// "APN_pwd", or the APN screen's "password"): its log row then describes it by the key, not by
// the body.
bool asksForPassword(std::string_view key);

}  // namespace tracker
