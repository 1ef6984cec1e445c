/*
 * Packs up to eight optional texts of one record into a single heap block, and reads them back by
 * walking that block. Builder collects the texts first, as views into the caller's data or into
 * its own number texts, and pack() copies them all in one pass. The block starts with its total
 * size, followed by a size-then-bytes entry for each text; an absent text has the size kAbsent and
 * no bytes. For example, {"ab", none, ""} takes 4 + (4+2) + 4 + 4 = 18 bytes.
 */
#include "store/records.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace tracker {

namespace {

// Marks an absent text. pack() refuses any block of this size or more, so a real text size never
// equals it.
constexpr uint32_t kAbsent = UINT32_MAX;
// The most texts a record packs.
constexpr size_t kMostTexts = 8;

// Sizes sit right after texts of any length, so memcpy reads them without assuming alignment.
uint32_t readSize(const char* at) {
  uint32_t size;
  std::memcpy(&size, at, sizeof size);
  return size;
}

void writeSize(char* at, uint32_t size) {
  std::memcpy(at, &size, sizeof size);
}

}  // namespace

// Holds only views until pack(). Every viewed text, whether the caller's or one of `numbers`, must
// outlive the call to pack().
struct PackedTexts::Builder {
  std::optional<std::string_view> texts[kMostTexts];
  std::string numbers[kMostTexts];  // a number's text, which the reply does not hold
  size_t count = 0;

  std::unique_ptr<char[]> pack() const {
    // Starts with the header word that holds the block's own total size.
    size_t total = sizeof(uint32_t);
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
      total += sizeof(uint32_t) + (texts[i] ? texts[i]->size() : 0);
      any = any || texts[i].has_value();
    }
    // A reply is far smaller than 4 GiB; a block that would not fit its sizes keeps nothing.
    if (!any || total >= kAbsent) return nullptr;
    // No zero-fill is needed, because the header and entries below write exactly `total` bytes.
    auto bytes = std::make_unique_for_overwrite<char[]>(total);
    writeSize(bytes.get(), static_cast<uint32_t>(total));
    char* at = bytes.get() + sizeof(uint32_t);
    for (size_t i = 0; i < count; ++i) {
      writeSize(at, texts[i] ? static_cast<uint32_t>(texts[i]->size()) : kAbsent);
      at += sizeof(uint32_t);
      if (!texts[i]) continue;
      // An empty text writes only its size 0, which keeps it distinct from an absent text.
      if (!texts[i]->empty()) std::memcpy(at, texts[i]->data(), texts[i]->size());
      at += texts[i]->size();
    }
    return bytes;
  }
};

PackedTexts::PackedTexts(std::initializer_list<std::optional<std::string_view>> texts) {
  Builder builder;
  for (const auto& text : texts) {
    if (builder.count == kMostTexts) break;
    builder.texts[builder.count++] = text;
  }
  bytes_ = builder.pack();
}

PackedTexts::PackedTexts(platform::JsonView object, std::initializer_list<std::string_view> keys) {
  Builder builder;
  for (std::string_view key : keys) {
    if (builder.count == kMostTexts) break;
    const size_t i = builder.count++;
    platform::JsonView value = object[key];
    // A JSON string is borrowed, and it lives in `object` until pack() copies it.
    if (auto borrowed = value.stringView()) {
      builder.texts[i] = *borrowed;
    } else if (auto number = value.textValue()) {
      builder.numbers[i] = std::move(*number);
      // A number's text has no storage in the reply, so it is kept in the builder, which lives
      // until pack() below.
      builder.texts[i] = builder.numbers[i];
    }
  }
  bytes_ = builder.pack();
}

PackedTexts::PackedTexts(const PackedTexts& other) {
  *this = other;
}

PackedTexts& PackedTexts::operator=(const PackedTexts& other) {
  if (this == &other) return *this;
  if (!other.bytes_) {
    bytes_.reset();
    return *this;
  }
  // The header's total is the full length of the other block, so one copy duplicates it.
  const uint32_t total = readSize(other.bytes_.get());
  auto bytes = std::make_unique_for_overwrite<char[]>(total);
  std::memcpy(bytes.get(), other.bytes_.get(), total);
  bytes_ = std::move(bytes);
  return *this;
}

std::optional<std::string_view> PackedTexts::at(size_t index) const {
  if (!bytes_) return std::nullopt;
  const char* end = bytes_.get() + readSize(bytes_.get());
  const char* at = bytes_.get() + sizeof(uint32_t);
  // Walks the entries from the start, so reaching index n steps over the n texts before it.
  for (size_t i = 0; at < end; ++i) {
    const uint32_t size = readSize(at);
    at += sizeof(uint32_t);
    if (i == index)
      return size == kAbsent ? std::nullopt : std::optional(std::string_view(at, size));
    if (size != kAbsent) at += size;
  }
  // Reached when `index` is at or past the count.
  return std::nullopt;
}

size_t PackedTexts::count() const {
  if (!bytes_) return 0;
  const char* end = bytes_.get() + readSize(bytes_.get());
  size_t count = 0;
  for (const char* at = bytes_.get() + sizeof(uint32_t); at < end; ++count) {
    const uint32_t size = readSize(at);
    at += sizeof(uint32_t) + (size == kAbsent ? 0 : size);
  }
  return count;
}

bool PackedTexts::operator==(const PackedTexts& other) const {
  // Two empty objects are equal; an empty one never equals a packed one.
  if (!bytes_ || !other.bytes_) return !bytes_ && !other.bytes_;
  const uint32_t total = readSize(bytes_.get());
  // Totals are compared first, so memcmp reads within both blocks. Equal texts with a different
  // count of trailing absent entries do not compare equal.
  return total == readSize(other.bytes_.get()) &&
         !std::memcmp(bytes_.get(), other.bytes_.get(), total);
}

std::ostream& operator<<(std::ostream& out, const PackedTexts& texts) {
  out << "{";
  for (size_t i = 0; i < texts.count(); ++i) {
    auto text = texts.at(i);
    out << (i ? ", " : "");
    if (text)
      out << "\"" << *text << "\"";
    else
      out << "none";
  }
  return out << "}";
}

}  // namespace tracker
