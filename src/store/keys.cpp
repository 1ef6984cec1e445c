/*
 * Prints key types and key descriptions for logs, and finds a key's description by name by
 * searching the full key list.
 */
#include "store/keys.h"

namespace tracker {

std::ostream& operator<<(std::ostream& out, KeyType type) {
  switch (type) {
    case KeyType::kText:
      return out << "text";
    case KeyType::kInteger:
      return out << "integer";
    case KeyType::kBoolean:
      return out << "boolean";
    case KeyType::kNumber:
      return out << "number";
  }
  // Reached only for a value outside the four enumerators, such as one made by a cast.
  return out << "?";
}

std::ostream& operator<<(std::ostream& out, const KeyInfo& key) {
  // For example, the password key prints as "password" (text, secure).
  out << '"' << key.name << "\" (" << key.type;
  if (key.secure) out << ", secure";
  return out << ")";
}

namespace keys {

// A linear search of kAll that returns the first entry with that name.
const KeyInfo* find(std::string_view name) {
  for (const auto& k : kAll)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace keys
}  // namespace tracker
