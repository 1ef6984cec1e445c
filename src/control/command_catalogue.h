#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"
#include "store/keys.h"

namespace tracker {

// What the online command catalogue offers a device: its entries (text keys such as "oiloff")
// and the state of its bottom bar.
struct CatalogueLayout {
  std::vector<std::string> entryKeys;
  bool bottomBarHidden = false;
  bool smsButtonEnabled = true;
};
std::ostream& operator<<(std::ostream& out, const CatalogueLayout& layout);

// The capability entries ("oiloff", "oilon", "setfence", "removefence", each when its flag of
// `sendCommand` is set, at least 4 fields) followed by the entries of `model`.
CatalogueLayout catalogueLayout(const std::optional<std::string>& sendCommand, long long model);

// The picture of an entry key; "" for a key the catalogue does not show.
std::string catalogueIcon(std::string_view entryKey);

// The type code of the hand-over record from the details' model: 71 "2", 72 "3", 123 "4",
// anything else "1".
std::string handOverTypeCode(long long deviceModel);

// The dialog an entry opens, resolved for a model.
enum class DialogKind {
  Confirm,         // plain alert, "confirm" sends
  Input,           // one to three fields
  TimingA,         // hours typed, start time picked
  TimingB,         // two picked times
  Picker,          // a row list; the row decides the parameter
  TimeZoneScreen,  // no dialog: the language and time-zone screen opens
};
std::ostream& operator<<(std::ostream& out, DialogKind kind);

struct DialogField {
  DialogField(std::string promptKey, platform::KeyboardType keyboard,
              std::optional<TextKey> prefill = std::nullopt, bool pickedTime = false)
      : promptKey(std::move(promptKey)),
        keyboard(keyboard),
        prefill(prefill),
        pickedTime(pickedTime) {}
  std::string promptKey;  // placeholder; "" for none
  platform::KeyboardType keyboard;
  std::optional<TextKey> prefill;  // settings text shown at first
  bool pickedTime;                 // covered by a button that opens the time picker
};

struct EntryDialog {
  std::string entryKey;
  DialogKind kind = DialogKind::Confirm;
  int alertTag = 0;    // confirm and picker dialogs
  int requestTag = 1;  // the send's request tag (10 for "shutdown")
  std::string commandType;
  std::vector<DialogField> fields;                               // input and timing dialogs
  std::optional<std::pair<long long, long long>> acceptedRange;  // one number field
  bool passwordChecked = false;                                  // the SMS-mode password
  bool sendsOnlyForWatches = false;                              // sent only for models 150 and 151
  std::vector<std::string> rowKeys;                              // picker rows (text keys)
  std::vector<std::string> rowValues;                            // the parameter of each row
};
std::ostream& operator<<(std::ostream& out, const EntryDialog& dialog);

// The entry keys in the order a tapped row is matched against them.
const std::vector<std::string_view>& catalogueEntryOrder();

// The dialog of `entryKey` for a device of `model`; nothing for a key the catalogue does not know.
std::optional<EntryDialog> entryDialog(std::string_view entryKey, long long model);
// The confirm dialog with this alert tag, or the picker dialog with this tag.
std::optional<EntryDialog> confirmDialogByTag(int tag, long long model);
std::optional<EntryDialog> pickerDialogByTag(int tag, long long model);

// The message key that refuses an input dialog's texts ("exceed_limit", "Password_error"), or
// nothing when they may be sent. The factory reset asks the SMS-mode password check.
std::optional<std::string> inputRefusal(const EntryDialog& dialog,
                                        const std::vector<std::string>& texts);
// The "Paramter" of an input or timing dialog: its texts as typed, joined by ",".
std::string inputParameter(const std::vector<std::string>& texts);

}  // namespace tracker
