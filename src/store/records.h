#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/foundation/json.h"

namespace tracker {

// The texts of one record of a reply list, kept end to end in one allocation (none while every
// text is absent): a record of a list of millions costs one pointer for all its texts, and keeps
// nothing of the reply it was read from. Each text is what a reply field reads as
// (`JsonView::textValue`): a text, a number's decimal text, or nothing.
class PackedTexts {
 public:
  PackedTexts() = default;
  explicit PackedTexts(std::initializer_list<std::optional<std::string_view>> texts);
  // The fields of `object` named by `keys`, in that order.
  PackedTexts(platform::JsonView object, std::initializer_list<std::string_view> keys);
  PackedTexts(const PackedTexts& other);
  PackedTexts& operator=(const PackedTexts& other);
  PackedTexts(PackedTexts&&) noexcept = default;
  PackedTexts& operator=(PackedTexts&&) noexcept = default;

  // The text at `index`; nothing when the field was absent (and past the last text).
  std::optional<std::string_view> at(size_t index) const;
  // The same, with nothing read as "".
  std::string_view operator[](size_t index) const { return at(index).value_or(""); }
  // How many texts there are (0 while every one is absent).
  size_t count() const;
  bool operator==(const PackedTexts& other) const;

 private:
  struct Builder;
  // The size of the whole block, then each text as its size (or kAbsent) and its bytes.
  std::unique_ptr<char[]> bytes_;
};
std::ostream& operator<<(std::ostream& out, const PackedTexts& texts);

// The records of a reply list: `Record::read` of each element that is an object, in order;
// elements of any other kind are dropped, and a value that is not a list gives none. Nothing of
// the reply is kept, and the records take exactly the room they need.
template <typename Record>
std::vector<Record> readRecords(platform::JsonView list) {
  size_t objects = 0;
  for (platform::JsonView element : list) objects += element.isObject();
  std::vector<Record> records;
  records.reserve(objects);
  for (platform::JsonView element : list)
    if (element.isObject()) records.push_back(Record::read(element));
  return records;
}

// Appends a page of records to a paged list; the first page becomes the list, not a copy of it.
template <typename Record>
void appendRecords(std::vector<Record>& list, std::vector<Record>&& page) {
  if (list.empty()) {
    list = std::move(page);
    return;
  }
  list.insert(list.end(), std::make_move_iterator(page.begin()),
              std::make_move_iterator(page.end()));
}

}  // namespace tracker
