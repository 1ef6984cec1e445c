/*
 * Prints the command table's types for logs, and gives CommandInput a field lookup that tolerates
 * any index. Enum values print by name from fixed arrays indexed by their underlying value, so
 * each array must keep its enum's order and count.
 */
#include "commands/tracker_command.h"

namespace tracker {

const std::string& CommandInput::text(size_t index) const {
  // Static, so the returned reference stays valid for a missing field index.
  static const std::string kNone;
  return index < texts.size() ? texts[index] : kNone;
}

std::ostream& operator<<(std::ostream& out, Opening opening) {
  static const char* const kNames[] = {"NotOffered", "SendNow", "Confirm", "OneField",
                                       "TwoFields",  "Picker",  "Screen"};
  return out << kNames[static_cast<int>(opening)];
}

std::ostream& operator<<(std::ostream& out, const CommandInput& input) {
  out << "CommandInput{";
  for (size_t i = 0; i < input.texts.size(); ++i)
    out << (i ? " and " : "") << input.texts[i].size();
  return out << (input.texts.empty() ? "no" : "") << " bytes typed, row " << input.row << "}";
}

std::ostream& operator<<(std::ostream& out, const PlatformPair& pair) {
  return out << "PlatformPair{\"" << pair.commandType << "\", \"" << pair.paramter << "\"}";
}

std::ostream& operator<<(std::ostream& out, const CommandRule& rule) {
  return out << "CommandRule{SMS " << rule.sms << ", platform " << rule.platform << "}";
}

std::ostream& operator<<(std::ostream& out, DialogKind kind) {
  static const char* const kNames[] = {"Confirm", "Input",  "TimingA",
                                       "TimingB", "Picker", "TimeZoneScreen"};
  return out << kNames[static_cast<int>(kind)];
}

std::ostream& operator<<(std::ostream& out, const CatalogueEntry& d) {
  out << "CatalogueEntry{" << d.entryKey << " " << d.kind << " tag " << d.alertTag << " \""
      << d.commandType << "\" request " << d.requestTag << " fields " << d.fields.size();
  // The range is printed only when set, and the row count only when the picker has rows.
  if (d.acceptedRange)
    out << " range " << d.acceptedRange->first << ".." << d.acceptedRange->second;
  if (!d.rowKeys.empty()) out << " rows " << d.rowKeys.size();
  return out << "}";
}

std::ostream& operator<<(std::ostream& out, const TrackerCommand& c) {
  out << "TrackerCommand{\"" << c.key << "\", title \"" << c.titleKey << "\"";
  if (c.platformCommand) out << ", platform \"" << *c.platformCommand << "\"";
  return out << (c.logged ? ", logged" : "") << "}";
}

}  // namespace tracker
