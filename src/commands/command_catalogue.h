#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/tracker_command.h"

namespace tracker {

// The online command catalogue's rules over the command table.

// What the catalogue offers a device: its entries (text keys such as "oiloff") and the state of
// its bottom bar.
struct CatalogueLayout {
  std::vector<std::string> entryKeys;
  bool bottomBarHidden = false;
  bool smsButtonEnabled = true;
};
std::ostream& operator<<(std::ostream& out, const CatalogueLayout& layout);

// The capability entries (each when its field of `sendCommand` is 1, at least 4 fields) followed
// by the entries of `model`.
CatalogueLayout catalogueLayout(const std::optional<std::string>& sendCommand, long long model);

// The picture of an entry key; "" for a key the catalogue does not show.
std::string catalogueIcon(std::string_view entryKey);

// The entry keys in the order a tapped row is matched against them: the table's order.
const std::vector<std::string_view>& catalogueEntryOrder();

// The entry of `entryKey` for a device of `model`, with its command's "CommandType" (the part
// of the platform command before any "|"); nothing for a key the catalogue does not know.
std::optional<CatalogueEntry> entryDialog(std::string_view entryKey, long long model);
// The confirm dialog with this alert tag, or the picker dialog with this tag.
std::optional<CatalogueEntry> confirmDialogByTag(int tag, long long model);
std::optional<CatalogueEntry> pickerDialogByTag(int tag, long long model);

// The message key that refuses an input dialog's texts ("exceed_limit", "Password_error",
// "Stored_password_cannot_be_read"), or nothing when they may be sent. The factory reset asks the
// SMS-mode password check.
std::optional<std::string> inputRefusal(const CatalogueEntry& dialog,
                                        const std::vector<std::string>& texts);
// The "Paramter" of an input or timing dialog: its texts as typed, joined by ",".
std::string inputParameter(const std::vector<std::string>& texts);

}  // namespace tracker
