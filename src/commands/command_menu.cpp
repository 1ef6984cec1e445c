/*
 * Reads the static command table and menu lists to answer what a tracker menu shows and what it
 * sends. commandVocabulary cuts the table at its first row with an empty key, and every lookup by
 * key goes through that slice with a linear search, so catalogue-only rows are never found by key.
 * commandMenu picks one list by device type and menu kind. The send helpers look the key up, check
 * how its rule opens, and call the rule's builders, returning nothing where the rule or its input
 * gives none.
 */
#include "commands/command_menu.h"

#include <algorithm>

namespace tracker {

std::span<const TrackerCommand> commandVocabulary() {
  // The menu keys are the table's first rows; the catalogue's own commands follow them.
  static const std::span<const TrackerCommand> kVocabulary = [] {
    const auto& all = trackerCommands();
    // The scan stops at the first row whose key is empty, so every catalogue-only row must follow
    // all keyed rows; if no key is empty, the slice covers the whole table.
    auto end = std::find_if(all.begin(), all.end(), [](const auto& c) { return c.key.empty(); });
    return std::span<const TrackerCommand>(all.data(), static_cast<size_t>(end - all.begin()));
  }();
  return kVocabulary;
}

const TrackerCommand* findTrackerCommand(std::string_view key) {
  // Linear search over the vocabulary: on a duplicate key the earlier row wins, and catalogue-only
  // rows are never returned.
  for (const auto& c : commandVocabulary())
    if (c.key == key) return &c;
  return nullptr;
}

std::vector<std::string> commandMenu(const CommandDevice& device, MenuKind kind) {
  const DeviceType type = deviceTypeOf(device);
  const bool platform = usesPlatformPath(device);
  const CommandLists& lists = commandLists();
  for (const auto& menu : lists.menus) {
    if (menu.type != type || menu.kind != kind) continue;
    // A copy, so erasing below leaves the shared static lists untouched.
    std::vector<std::string> keys = platform ? menu.platform : menu.sms;
    // Person menus are not filtered. For example, the Obd Common list on the platform path loses
    // SOS, 123, where, DC and DO, leaving 19 of its 24 keys.
    if (platform && type != DeviceType::Person)
      std::erase_if(keys, [&](const std::string& k) {
        return std::find(lists.notOnPlatform.begin(), lists.notOnPlatform.end(), k) !=
               lists.notOnPlatform.end();
      });
    return keys;
  }
  return {};
}

std::string commandTitleKey(std::string_view key, DeviceType type, MenuKind kind) {
  if (key == "run" && type == DeviceType::Person && kind == MenuKind::Common)
    return "upload_frequency";
  const TrackerCommand* c = findTrackerCommand(key);
  return c ? std::string(c->titleKey) : std::string();
}

const CommandRule& commandRule(std::string_view key) {
  const TrackerCommand* c = findTrackerCommand(key);
  // An unknown key gets the shared rule whose SMS text is the key itself.
  return c ? c->rule : sentAsItself();
}

namespace {

// The menu builds nothing for a command it does not offer or that opens a screen of its own.
bool menuBuildsNothing(Opening opening) {
  return opening == Opening::NotOffered || opening == Opening::Screen;
}

std::vector<std::string> partsOf(const std::string& whole) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits at every bar and keeps empty parts: "S7101|" gives {"S7101", ""}, and a string without
  // a bar gives one part.
  for (size_t bar; (bar = whole.find('|', start)) != std::string::npos; start = bar + 1)
    parts.push_back(whole.substr(start, bar - start));
  parts.push_back(whole.substr(start));
  return parts;
}

}  // namespace

std::optional<std::string> commandSmsText(std::string_view key, const CommandInput& input) {
  const CommandRule& rule = commandRule(key);
  if (!rule.smsText || menuBuildsNothing(rule.sms)) return std::nullopt;
  return rule.smsText(key, input);
}

std::optional<PlatformPair> commandPlatformPair(std::string_view key, const CommandInput& input) {
  const TrackerCommand* command = findTrackerCommand(key);
  if (!command || !command->platformCommand || menuBuildsNothing(command->rule.platform))
    return std::nullopt;
  const CommandRule& rule = command->rule;
  const std::string whole(*command->platformCommand);
  const std::vector<std::string> parts = partsOf(whole);
  // Traced for "adm%@,": "S7101|" splits into two parts, so the pair is ("S7101", ""). A bare
  // confirmation on "X||" gives ("X", "-"). Any other three-part command falls through to nothing.
  const bool bareConfirmation = rule.platform == Opening::Confirm && !rule.paramter;
  if (bareConfirmation && parts.size() == 3)
    return PlatformPair{parts[0], parts[1] + "-" + parts[2]};
  if (parts.size() == 2) return PlatformPair{parts[0], parts[1]};
  if (parts.size() != 1) return std::nullopt;
  // A single part without a parameter rule is sent with an empty parameter.
  if (!rule.paramter) return PlatformPair{whole, ""};
  auto paramter = rule.paramter(input);
  if (!paramter) return std::nullopt;
  return PlatformPair{whole, *paramter};
}

std::optional<std::string> screenSmsText(std::string_view key, const CommandInput& input) {
  const CommandRule& rule = commandRule(key);
  // Unlike commandSmsText, this does not check the rule's opening, so a screen command still
  // builds its text here.
  if (!rule.smsText) return std::nullopt;
  return rule.smsText(key, input);
}

std::optional<PlatformPair> screenPlatformPair(std::string_view key, const CommandInput& input) {
  const TrackerCommand* command = findTrackerCommand(key);
  // The platform command is used whole, without the "|" split, and a rule without a parameter
  // builder gives nothing.
  if (!command || !command->platformCommand || !command->rule.paramter) return std::nullopt;
  auto paramter = command->rule.paramter(input);
  if (!paramter) return std::nullopt;
  return PlatformPair{std::string(*command->platformCommand), *paramter};
}

bool asksForPassword(std::string_view key) {
  for (const auto& field : commandRule(key).smsFields)
    if (field.placeholderKey == "Device_Password" || field.placeholderKey == "New_Password" ||
        field.placeholderKey == "APN_pwd" || field.placeholderKey == "password")
      return true;
  return false;
}

}  // namespace tracker
