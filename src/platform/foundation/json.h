#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A read-only JSON value of a parsed reply. Every value taken from a reply shares its parsed
// document, so a value may be kept as long as the caller likes. A missing key, an index out of
// range or a text that is not JSON gives a value that does not exist; reading never throws.
class Json {
 public:
  Json();  // a value that does not exist
  ~Json();
  Json(const Json&);
  Json& operator=(const Json&);
  Json(Json&&) noexcept;
  Json& operator=(Json&&) noexcept;

  // Parses `text`; when it is not JSON the result does not exist.
  static Json parse(std::string_view text);

  bool exists() const { return doc_ != nullptr; }
  explicit operator bool() const { return exists(); }
  bool isNull() const;
  bool isObject() const;
  bool isArray() const;
  bool isString() const;
  bool isNumber() const;
  bool isBool() const;

  // Member of an object (first match), element of an array; otherwise a value that does not exist.
  Json operator[](std::string_view key) const;
  Json operator[](size_t index) const;
  Json operator[](int index) const {
    return index < 0 ? Json() : (*this)[static_cast<size_t>(index)];
  }
  bool has(std::string_view key) const { return (*this)[key].exists(); }
  // Elements of an array or members of an object; 0 for anything else.
  size_t size() const;
  std::vector<Json> elements() const;
  std::vector<std::pair<std::string, Json>> members() const;

  // The text of a JSON string; nothing for any other value.
  std::optional<std::string> string() const;
  // The value as the client shows it with "%@": a string as itself, a number in its shortest
  // form, true/false as "1"/"0", null as "<null>", a missing value as "", arrays and objects as JSON.
  std::string text() const;
  // The integer value of a number or of a text (the platform's reading of a string), else 0.
  long long integer() const;
  // The double value of a number or of a text, else 0.
  double number() const;
  // A boolean, a non-zero number, or a text that reads as YES.
  bool boolean() const;
  // The value written as compact JSON ("" when it does not exist).
  std::string dump() const;

 private:
  struct Doc;
  struct Access;
  friend struct Access;
  std::shared_ptr<const Doc> doc_;
  // The parser's element handle, kept inline (its layout is checked where it is used).
  alignas(8) unsigned char element_[16] = {};
};

}  // namespace platform
