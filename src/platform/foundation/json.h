#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Json;

// A borrowed, read-only value of a parsed reply: a handle into a document that a `Json` owns.
// Reading it never touches a reference count and allocates only where a copy is asked for
// (`string()`, `text()`, `dump()`, `elements()`, `members()`). It is valid while a `Json` of the
// same document lives, so it is meant for reads within a call; to keep a value, make a `Json`
// of it (`Json kept = view;`). A missing key, an index out of range or a value taken from a
// document that is not JSON does not exist; reading never throws.
//
// Every reply field is read through one rule: a member whose value is null is absent (it does
// not exist, and `members()` leaves it out); a number may come as a JSON number or as a text,
// and reads the same either way (`text()`, `integer()`, `number()`); a value of any other kind
// reads as an empty text and as 0.
class JsonView {
 public:
  class Iterator;

  JsonView() = default;         // a value that does not exist
  JsonView(const Json& owner);  // NOLINT: a kept value is read through a view of it
  // A view of a temporary would outlive its document.
  JsonView(const Json&&) = delete;

  bool exists() const { return doc_ != nullptr; }
  explicit operator bool() const { return exists(); }
  bool isNull() const;
  bool isObject() const;
  bool isArray() const;
  bool isString() const;
  bool isNumber() const;
  bool isBool() const;
  // A string or a number: a value that reads as a text.
  bool isTextLike() const { return isString() || isNumber(); }

  // Member of an object (first match; none when its value is null), element of an array;
  // otherwise a value that does not exist.
  JsonView operator[](std::string_view key) const;
  JsonView operator[](size_t index) const;
  JsonView operator[](int index) const {
    return index < 0 ? JsonView() : (*this)[static_cast<size_t>(index)];
  }
  bool has(std::string_view key) const { return (*this)[key].exists(); }
  // Elements of an array or members of an object (those that are not null); 0 for anything else.
  size_t size() const;
  // The elements of an array in order (none for anything else), without a copy.
  Iterator begin() const;
  Iterator end() const;
  std::vector<JsonView> elements() const;
  // Members of an object in order, those whose value is null left out; the keys are copies.
  std::vector<std::pair<std::string, JsonView>> members() const;

  // The text of a JSON string, borrowed from the document; nothing for any other value (for the
  // client's own files, where a value of another kind is a mistake).
  std::optional<std::string_view> stringView() const;
  // The same, copied.
  std::optional<std::string> string() const;
  // A reply field as a text: a string as itself; an integer as its digits, whatever its length
  // ("12345", "18446744073709551616"); any other number in its shortest decimal form ("22.5",
  // "1e+30"), or as written when it is beyond the double range ("1e400"); nothing for any other
  // value (absent, null, a boolean, a list, an object).
  std::optional<std::string> textValue() const;
  // The same, with nothing read as an empty text.
  std::string text() const;
  // The integer value of a number or of a text (the platform's reading of a string), clamped to
  // 64 bits; a boolean as 1 or 0; else 0.
  long long integer() const;
  // The double value of a number (clamped to the double range) or of a text; a boolean as 1 or
  // 0; else 0.
  double number() const;
  // A boolean, a non-zero number, or a text that reads as YES.
  bool boolean() const;
  // The value written as compact JSON ("" when it does not exist).
  std::string dump() const;

 private:
  friend class Json;
  struct Access;
  friend struct Access;
  struct Doc;
  const Doc* doc_ = nullptr;
  // The parser's element handle, kept inline (its layout is checked where it is used).
  alignas(8) unsigned char element_[16] = {};
};

// Walks the elements of an array.
class JsonView::Iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = JsonView;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = JsonView;

  Iterator() = default;
  JsonView operator*() const;
  Iterator& operator++();
  Iterator operator++(int) {
    Iterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const Iterator& other) const {
    return doc_ == other.doc_ && index_ == other.index_;
  }

 private:
  friend class JsonView;
  friend struct JsonView::Access;
  const Doc* doc_ = nullptr;
  size_t index_ = 0;  // the element's place in the document
};

// A read-only JSON value that keeps its parsed document alive: every value kept from a reply
// shares that document, so a screen may keep a reply or one of its entries as long as it likes.
// Reads go through `JsonView` (what `operator[]` returns); copying a `Json` or making one of a
// view is what touches the shared count, so it is done only to keep a value.
class Json {
 public:
  Json();  // a value that does not exist
  // Keeps the value a view points at, with its document.
  Json(JsonView value);  // NOLINT: keeping a value read from a kept one reads naturally
  ~Json();
  Json(const Json&);
  Json& operator=(const Json&);
  Json(Json&&) noexcept;
  Json& operator=(Json&&) noexcept;

  // Parses `text`; when it is not JSON the result does not exist. A number beyond 64 bits or
  // beyond the double range is a number like any other, not a fault of the whole text.
  static Json parse(std::string_view text);

  JsonView view() const& { return *this; }
  JsonView view() const&& = delete;

  bool exists() const { return doc_ != nullptr; }
  explicit operator bool() const { return exists(); }
  bool isNull() const { return view().isNull(); }
  bool isObject() const { return view().isObject(); }
  bool isArray() const { return view().isArray(); }
  bool isString() const { return view().isString(); }
  bool isNumber() const { return view().isNumber(); }
  bool isBool() const { return view().isBool(); }
  bool isTextLike() const { return view().isTextLike(); }

  // Reads of a kept value are borrowed; of a temporary one, kept (nothing else would hold its
  // document), and what cannot be kept is not offered on a temporary.
  JsonView operator[](std::string_view key) const& { return view()[key]; }
  JsonView operator[](size_t index) const& { return view()[index]; }
  JsonView operator[](int index) const& { return view()[index]; }
  Json operator[](std::string_view key) const&& { return view()[key]; }
  Json operator[](size_t index) const&& { return view()[index]; }
  Json operator[](int index) const&& { return view()[index]; }
  bool has(std::string_view key) const { return view().has(key); }
  size_t size() const { return view().size(); }
  JsonView::Iterator begin() const& { return view().begin(); }
  JsonView::Iterator end() const& { return view().end(); }
  std::vector<JsonView> elements() const& { return view().elements(); }
  std::vector<std::pair<std::string, JsonView>> members() const& { return view().members(); }
  std::optional<std::string_view> stringView() const& { return view().stringView(); }
  JsonView::Iterator begin() const&& = delete;
  JsonView::Iterator end() const&& = delete;
  std::vector<Json> elements() const&&;
  std::vector<std::pair<std::string, Json>> members() const&&;
  std::optional<std::string_view> stringView() const&& = delete;

  std::optional<std::string> string() const { return view().string(); }
  std::optional<std::string> textValue() const { return view().textValue(); }
  std::string text() const { return view().text(); }
  long long integer() const { return view().integer(); }
  double number() const { return view().number(); }
  bool boolean() const { return view().boolean(); }
  std::string dump() const { return view().dump(); }

 private:
  friend class JsonView;
  friend struct JsonView::Access;
  std::shared_ptr<const JsonView::Doc> doc_;
  alignas(8) unsigned char element_[16] = {};
};

}  // namespace platform
