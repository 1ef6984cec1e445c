/*
 * Answers the online command catalogue's questions from the shared command table: which entries a
 * device gets, each entry's picture, the order rows are matched in, and the dialog a key or alert
 * tag opens. Each lookup walks trackerCommands() through forEachEntry in table order and stops at
 * the first hit, so an earlier command's entry hides a later one with the same key or tag. The
 * dialog lookups also skip entries whose forModel test rejects the model. inputRefusal and
 * inputParameter then judge and join what was typed into such a dialog.
 */
#include "commands/command_catalogue.h"

#include <algorithm>
#include <functional>

#include "commands/sms_password.h"
#include "platform/foundation/text_values.h"
#include "service/replies.h"

namespace tracker {

std::ostream& operator<<(std::ostream& out, const CatalogueLayout& layout) {
  out << "CatalogueLayout{";
  for (size_t i = 0; i < layout.entryKeys.size(); ++i) out << (i ? " " : "") << layout.entryKeys[i];
  return out << (layout.bottomBarHidden ? ", bar hidden" : ", bar shown")
             << (layout.smsButtonEnabled ? "" : ", SMS off") << "}";
}

// Only an object reply is indexed by key; the readers below then get whatever each field holds,
// absent fields included.
CatalogueLayout catalogueLayout(const std::optional<std::string>& sendCommand, long long model) {
  CatalogueLayout layout;
  const CommandLists& lists = commandLists();
  const CapabilityFlags flags = CapabilityFlags::read(sendCommand);
  // Capability entries come first, in the order oilOff, oilOn, arm, disarm; then each catalogue
  // row listing `model` appends its own entries.
  const bool set[] = {flags.oilOff, flags.oilOn, flags.arm, flags.disarm};
  for (size_t field = 0; field < lists.capabilityEntries.size(); ++field)
    if (set[field]) layout.entryKeys.push_back(lists.capabilityEntries[field]);
  for (const auto& row : lists.catalogue) {
    if (std::find(row.models.begin(), row.models.end(), model) == row.models.end()) continue;
    layout.entryKeys.insert(layout.entryKeys.end(), row.entries.begin(), row.entries.end());
    // A later matching row overwrites both flags; with no matching row they keep their defaults,
    // bar shown and SMS on.
    layout.bottomBarHidden = row.bottomBarHidden;
    layout.smsButtonEnabled = row.smsButtonEnabled;
  }
  return layout;
}

namespace {

// Calls `visit` with each catalogue entry and the command that sends it, in table order, until
// it returns true.
template <typename Visit>
void forEachEntry(Visit visit) {
  for (const auto& command : trackerCommands())
    for (const auto& entry : command.entries)
      if (visit(command, entry)) return;
}

CatalogueEntry resolved(const TrackerCommand& command, const CatalogueEntry& entry) {
  CatalogueEntry dialog = entry;
  // A command with no platform command gets an empty type; "A|B" gives "A", and a text without "|"
  // stays whole because find returns npos.
  const std::string_view type = command.platformCommand.value_or("");
  dialog.commandType = std::string(type.substr(0, type.find('|')));
  return dialog;
}

std::optional<CatalogueEntry> firstEntry(
    long long model, const std::function<bool(const CatalogueEntry&)>& matches) {
  std::optional<CatalogueEntry> found;
  forEachEntry([&](const TrackerCommand& command, const CatalogueEntry& entry) {
    // An entry without a forModel test fits every model.
    if (!matches(entry) || (entry.forModel && !entry.forModel(model))) return false;
    found = resolved(command, entry);
    return true;
  });
  return found;
}

}  // namespace

std::string catalogueIcon(std::string_view entryKey) {
  std::string icon;
  // No model test here: the first entry in the table with this key gives the picture.
  forEachEntry([&](const TrackerCommand&, const CatalogueEntry& entry) {
    if (entry.entryKey != entryKey) return false;
    icon = entry.icon;
    return true;
  });
  return icon;
}

const std::vector<std::string_view>& catalogueEntryOrder() {
  // Built once on the first call; returning false walks the whole table, and a key keeps the place
  // of its first appearance.
  static const std::vector<std::string_view> kOrder = [] {
    std::vector<std::string_view> order;
    forEachEntry([&](const TrackerCommand&, const CatalogueEntry& entry) {
      if (std::find(order.begin(), order.end(), entry.entryKey) == order.end())
        order.push_back(entry.entryKey);
      return false;
    });
    return order;
  }();
  return kOrder;
}

std::optional<CatalogueEntry> entryDialog(std::string_view entryKey, long long model) {
  return firstEntry(model, [&](const CatalogueEntry& e) { return e.entryKey == entryKey; });
}

std::optional<CatalogueEntry> confirmDialogByTag(int tag, long long model) {
  return firstEntry(model, [&](const CatalogueEntry& e) {
    return e.kind == DialogKind::Confirm && e.alertTag == tag;
  });
}

std::optional<CatalogueEntry> pickerDialogByTag(int tag, long long model) {
  return firstEntry(model, [&](const CatalogueEntry& e) {
    return e.kind == DialogKind::Picker && e.alertTag == tag;
  });
}

std::optional<std::string> inputRefusal(const CatalogueEntry& dialog,
                                        const std::vector<std::string>& texts) {
  // With no texts the first text is empty, which fails both the range and the password check.
  const std::string first = texts.empty() ? std::string() : texts[0];
  if (dialog.acceptedRange) {
    const long long value = platform::integerValue(first);
    // Both bounds are inclusive: for a range 1..60, "1" and "60" pass and "61" is refused.
    if (first.empty() || value < dialog.acceptedRange->first ||
        value > dialog.acceptedRange->second)
      return "exceed_limit";
  }
  // The range check runs first, so a password out of range reports exceed_limit.
  if (!dialog.passwordChecked) return std::nullopt;
  if (first.empty()) return "Password_error";
  switch (checkSmsPassword(first)) {
    case SmsPasswordCheck::kPasses:
      return std::nullopt;
    case SmsPasswordCheck::kFails:
      return "Password_error";
    case SmsPasswordCheck::kStoredUnreadable:
      return "Stored_password_cannot_be_read";
  }
  // Reached only when checkSmsPassword returns a value outside the three cases; it refuses.
  return "Password_error";
}

std::string inputParameter(const std::vector<std::string>& texts) {
  std::string joined;
  // {"8", "30"} gives "8,30"; an empty list gives "".
  for (size_t i = 0; i < texts.size(); ++i) joined += (i ? "," : "") + texts[i];
  return joined;
}

}  // namespace tracker
