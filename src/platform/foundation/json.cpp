#include "platform/foundation/json.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/foundation/text_values.h"

namespace platform {

namespace dom = simdjson::dom;
static_assert(sizeof(dom::element) <= 16, "element handle must fit the inline storage");
static_assert(std::is_trivially_copyable_v<dom::element>, "element handle must be copyable");
static_assert(sizeof(dom::array::iterator) <= 16, "array position must fit the inline storage");
static_assert(std::is_trivially_copyable_v<dom::array::iterator>,
              "array position must be copyable");

// A parsed document; views point into it, kept values share it.
struct JsonView::Doc : std::enable_shared_from_this<JsonView::Doc> {
  dom::document document;
  // The numbers the parser cannot hold as written (an integer beyond 64 bits, a value beyond the
  // double range): on the tape each is a double clamped to that range; here, by its place on
  // the tape in order, is the text it was written as (its end in `written`). Empty for almost
  // every reply.
  struct Written {
    uint32_t place;
    uint32_t end;
  };
  std::vector<Written> places;
  std::string written;

  // The text a number at `place` on the tape was written as, when it is one of those.
  std::optional<std::string_view> writtenAt(size_t place) const {
    if (places.empty()) return std::nullopt;
    auto it = std::lower_bound(places.begin(), places.end(), place,
                               [](const Written& w, size_t p) { return w.place < p; });
    if (it == places.end() || it->place != place) return std::nullopt;
    const uint32_t begin = it == places.begin() ? 0 : std::prev(it)->end;
    return std::string_view(written).substr(begin, it->end - begin);
  }
};

struct JsonView::Access {
  static dom::element get(const JsonView& v) {
    dom::element e;
    std::memcpy(static_cast<void*>(&e), v.element_, sizeof e);
    return e;
  }
  static JsonView make(const Doc* doc, dom::element e) {
    JsonView v;
    v.doc_ = doc;
    std::memcpy(v.element_, static_cast<const void*>(&e), sizeof e);
    return v;
  }
  // An element, an array position and the parser's tape reference share one layout: the
  // document and an index on its tape.
  struct Position {
    const dom::document* document;
    size_t index;
  };
  static_assert(sizeof(Position) == sizeof(dom::element));
  static_assert(sizeof(Position) == sizeof(dom::array::iterator));
  template <typename T>
  static Position positionOf(const T& handle) {
    Position position;
    std::memcpy(static_cast<void*>(&position), static_cast<const void*>(&handle), sizeof position);
    return position;
  }
  template <typename T>
  static T at(const Position& position) {
    T handle;
    std::memcpy(static_cast<void*>(&handle), static_cast<const void*>(&position), sizeof handle);
    return handle;
  }
  static Iterator iterator(const Doc* doc, dom::array::iterator at) {
    Iterator it;
    it.doc_ = doc;
    it.index_ = positionOf(at).index;
    return it;
  }
  static dom::array::iterator position(const Iterator& it) {
    return at<dom::array::iterator>(Position{&it.doc_->document, it.index_});
  }

  // The first member named `key` of an object, read straight off the tape: a key is a string
  // entry (its offset into the string buffer, where a 4-byte length precedes the bytes) and its
  // value follows it; a nested object or array records the index just past its end, a number
  // takes two entries, anything else one.
  static JsonView member(const JsonView& object, std::string_view key) {
    const Position start = positionOf(get(object));
    const dom::document& document = *start.document;
    const uint64_t* tape = document.tape.get();
    const uint8_t* strings = document.string_buf.get();
    const uint64_t head = tape[start.index];
    if ((head >> 56) != uint64_t('{')) return JsonView();
    const size_t end = uint32_t(head) - 1;  // the closing entry
    for (size_t i = start.index + 1; i < end;) {
      const uint8_t* name = strings + (tape[i] & simdjson::internal::JSON_VALUE_MASK);
      uint32_t length;
      std::memcpy(&length, name, sizeof length);
      const size_t value = i + 1;
      if (sameKey(std::string_view(reinterpret_cast<const char*>(name) + sizeof length, length),
                  key)) {
        if ((tape[value] >> 56) == uint64_t('n')) return JsonView();  // null reads as absent
        return make(object.doc_, at<dom::element>(Position{&document, value}));
      }
      switch (tape[value] >> 56) {
        case '{':
        case '[':
          i = uint32_t(tape[value]);
          break;
        case 'l':
        case 'u':
        case 'd':
          i = value + 2;
          break;
        default:
          i = value + 1;
      }
    }
    return JsonView();
  }
  static Json parse(std::string_view text) {
    std::shared_ptr<Doc> doc;
    dom::element root;
    simdjson::error_code failed = parseOnce(text, doc, root);
    // A number the parser cannot hold fails the whole text; such numbers are read again apart,
    // so a reply without them costs nothing more.
    if (failed == simdjson::NUMBER_ERROR) failed = parseBeyondRange(text, doc, root);
    if (failed) return Json();
    return Json(make(doc.get(), root));
  }

  // Parses `text` with every number the parser refuses, though well formed, written as 0.0;
  // then puts each one's clamped value on the tape and keeps the text it was written as.
  static simdjson::error_code parseBeyondRange(std::string_view text, std::shared_ptr<Doc>& doc,
                                               dom::element& root) {
    if (text.size() >= UINT32_MAX) return simdjson::NUMBER_ERROR;
    std::string rewritten;
    size_t copied = 0;
    bool any = false;
    for (size_t at = 0;;) {
      const std::string_view literal = nextNumber(text, at);
      if (literal.empty()) break;
      if (!refusedValue(literal)) continue;
      const size_t begin = static_cast<size_t>(literal.data() - text.data());
      rewritten.append(text.substr(copied, begin - copied));
      rewritten += "0.0";
      copied = at;
      any = true;
    }
    if (!any) return simdjson::NUMBER_ERROR;
    rewritten.append(text.substr(copied));
    if (auto failed = parseOnce(rewritten, doc, root)) return failed;
    // The tape holds the numbers in the order of the text, each in two entries (a nested value
    // or any other in one); the first entry records where the last one is.
    uint64_t* tape = doc->document.tape.get();
    const size_t last = uint32_t(tape[0]);
    size_t at = 0;
    for (size_t i = 1; i < last;) {
      const uint64_t type = tape[i] >> 56;
      if (type != 'l' && type != 'u' && type != 'd') {
        ++i;
        continue;
      }
      const std::string_view literal = nextNumber(text, at);
      if (auto value = refusedValue(literal)) {
        std::memcpy(&tape[i + 1], &*value, sizeof *value);
        doc->written.append(literal);
        doc->places.push_back({uint32_t(i), uint32_t(doc->written.size())});
      }
      i += 2;
    }
    return simdjson::SUCCESS;
  }
  // The next number literal of a JSON text from `at` on, strings skipped ("" at the end); `at`
  // moves past it.
  static std::string_view nextNumber(std::string_view text, size_t& at) {
    while (at < text.size()) {
      const char c = text[at];
      if (c == '"') {  // a string, skipped whole
        for (++at; at < text.size() && text[at] != '"'; ++at)
          if (text[at] == '\\') ++at;
        ++at;
        continue;
      }
      if (c != '-' && (c < '0' || c > '9')) {
        ++at;
        continue;
      }
      const size_t begin = at;
      for (++at; at < text.size() && isNumberCharacter(text[at]);) ++at;
      return text.substr(begin, at - begin);
    }
    return {};
  }
  static bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
  }
  // The double a well-formed number literal reads as when the parser refuses it (an integer
  // beyond 64 bits; a value beyond the double range, clamped to it); nothing for any other.
  static std::optional<double> refusedValue(std::string_view literal) {
    if (literal.empty()) return std::nullopt;
    const bool negative = literal.front() == '-';
    const std::string_view unsigned_ = negative ? literal.substr(1) : literal;
    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    size_t i = 0;
    auto digits = [&] {
      const size_t from = i;
      while (i < unsigned_.size() && unsigned_[i] >= '0' && unsigned_[i] <= '9') ++i;
      return i - from;
    };
    const size_t whole = digits();
    if (whole == 0 || (whole > 1 && unsigned_[0] == '0')) return std::nullopt;
    const bool integral = i == unsigned_.size();
    if (i < unsigned_.size() && unsigned_[i] == '.') {
      ++i;
      if (digits() == 0) return std::nullopt;
    }
    if (i < unsigned_.size() && (unsigned_[i] == 'e' || unsigned_[i] == 'E')) {
      ++i;
      if (i < unsigned_.size() && (unsigned_[i] == '+' || unsigned_[i] == '-')) ++i;
      if (digits() == 0) return std::nullopt;
    }
    if (i != unsigned_.size()) return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (error == std::errc()) {
      if (integral && beyond64Bits(literal)) return value;
      return std::nullopt;  // a value the parser reads itself
    }
    // Out of range either way: too large (clamped) or too small (which the parser reads as 0).
    if (!aboveOne(unsigned_)) return std::nullopt;
    const double most = std::numeric_limits<double>::max();
    return negative ? -most : most;
  }
  // Whether a well-formed unsigned number literal is 1 or more: the power of ten of its first
  // significant digit, plus its exponent, is 0 or more.
  static bool aboveOne(std::string_view literal) {
    long long power = 0;
    bool found = false;
    size_t i = 0;
    size_t wholeDigits = 0;
    while (i < literal.size() && literal[i] >= '0' && literal[i] <= '9') ++i, ++wholeDigits;
    for (size_t k = 0; k < wholeDigits && !found; ++k)
      if (literal[k] != '0') {
        power = static_cast<long long>(wholeDigits - 1 - k);
        found = true;
      }
    if (i < literal.size() && literal[i] == '.') {
      ++i;
      for (long long k = 1; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i, ++k)
        if (!found && literal[i] != '0') {
          power = -k;
          found = true;
        }
    }
    if (!found) return false;  // zero
    if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
      ++i;
      const bool down = i < literal.size() && literal[i] == '-';
      if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) ++i;
      long long exponent = 0;
      for (; i < literal.size(); ++i)
        exponent = std::min(exponent * 10 + (literal[i] - '0'), 1000000000LL);
      power += down ? -exponent : exponent;
    }
    return power >= 0;
  }
  // Whether an integer literal lies outside what the parser reads as an integer: from the
  // smallest signed to the largest unsigned 64-bit value.
  static bool beyond64Bits(std::string_view literal) {
    const bool negative = literal.front() == '-';
    std::string_view digits = negative ? literal.substr(1) : literal;
    const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
    if (digits.size() != limit.size()) return digits.size() > limit.size();
    return digits > limit;
  }
  // Parses `text` into a new document; the parser's verdict.
  static simdjson::error_code parseOnce(std::string_view text, std::shared_ptr<Doc>& doc,
                                        dom::element& root) {
    // One parser serves every parse on this thread, and one padded copy of the text it reads;
    // each reply gets a document of its own.
    thread_local dom::parser parser;
    thread_local std::unique_ptr<char[]> padded;
    thread_local size_t paddedCapacity = 0;
    const size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (needed > paddedCapacity) {
      padded.reset();
      padded.reset(new char[needed]);
      paddedCapacity = needed;
    }
    if (!text.empty()) std::memcpy(padded.get(), text.data(), text.size());
    std::memset(padded.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    doc = std::make_shared<Doc>();
    const simdjson::error_code failed =
        parser
            .parse_into_document(doc->document, reinterpret_cast<const uint8_t*>(padded.get()),
                                 text.size(), false)
            .get(root);
    // The parser's buffers and the copy grow to the largest text read; past the size of any
    // reply the client asks for they are let go, so one large reply does not hold them for the
    // rest of the run.
    constexpr size_t kKeptCapacity = size_t{4} << 20;
    if (parser.capacity() > kKeptCapacity) parser = dom::parser();
    if (paddedCapacity > kKeptCapacity) {
      padded.reset();
      paddedCapacity = 0;
    }
    return failed;
  }
  // The element type, or false for a value that does not exist.
  static bool typed(const JsonView& v, dom::element_type type) {
    return v.exists() && get(v).type() == type;
  }
  static bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Keys are short: compared in place before a library call is worth making.
    if (a.size() <= 8) {
      for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
      return true;
    }
    return !std::memcmp(a.data(), b.data(), a.size());
  }
};

// ---- JsonView ----------------------------------------------------------------------------------

JsonView::JsonView(const Json& owner) : doc_(owner.doc_.get()) {
  std::memcpy(element_, owner.element_, sizeof element_);
}

bool JsonView::isNull() const {
  return Access::typed(*this, dom::element_type::NULL_VALUE);
}
bool JsonView::isObject() const {
  return Access::typed(*this, dom::element_type::OBJECT);
}
bool JsonView::isArray() const {
  return Access::typed(*this, dom::element_type::ARRAY);
}
bool JsonView::isString() const {
  return Access::typed(*this, dom::element_type::STRING);
}
bool JsonView::isBool() const {
  return Access::typed(*this, dom::element_type::BOOL);
}
bool JsonView::isNumber() const {
  return exists() && Access::get(*this).is_number();
}

JsonView JsonView::operator[](std::string_view key) const {
  if (!exists()) return JsonView();
  return Access::member(*this, key);
}

JsonView JsonView::operator[](size_t index) const {
  if (!isArray()) return JsonView();
  dom::array arr;
  if (Access::get(*this).get_array().get(arr)) return JsonView();
  dom::element e;
  if (arr.at(index).get(e)) return JsonView();
  return Access::make(doc_, e);
}

size_t JsonView::size() const {
  if (isArray()) {
    dom::array arr;
    if (!Access::get(*this).get_array().get(arr)) return arr.size();
  } else if (isObject()) {
    dom::object obj;
    if (Access::get(*this).get_object().get(obj)) return 0;
    size_t count = 0;
    for (auto field : obj) count += !field.value.is_null();
    return count;
  }
  return 0;
}

JsonView::Iterator JsonView::begin() const {
  dom::array arr;
  if (!isArray() || Access::get(*this).get_array().get(arr)) return Iterator();
  return Access::iterator(doc_, arr.begin());
}

JsonView::Iterator JsonView::end() const {
  dom::array arr;
  if (!isArray() || Access::get(*this).get_array().get(arr)) return Iterator();
  return Access::iterator(doc_, arr.end());
}

JsonView JsonView::Iterator::operator*() const {
  return Access::make(doc_, *Access::position(*this));
}

JsonView::Iterator& JsonView::Iterator::operator++() {
  auto at = Access::position(*this);
  ++at;
  *this = Access::iterator(doc_, at);
  return *this;
}

std::vector<JsonView> JsonView::elements() const {
  std::vector<JsonView> out;
  dom::array arr;
  if (!isArray() || Access::get(*this).get_array().get(arr)) return out;
  out.reserve(arr.size());
  for (dom::element e : arr) out.push_back(Access::make(doc_, e));
  return out;
}

std::vector<std::pair<std::string, JsonView>> JsonView::members() const {
  std::vector<std::pair<std::string, JsonView>> out;
  dom::object obj;
  if (!isObject() || Access::get(*this).get_object().get(obj)) return out;
  for (auto field : obj)
    if (!field.value.is_null())
      out.emplace_back(std::string(field.key), Access::make(doc_, field.value));
  return out;
}

std::optional<std::string_view> JsonView::stringView() const {
  if (!isString()) return std::nullopt;
  std::string_view s;
  if (Access::get(*this).get_string().get(s)) return std::nullopt;
  return s;
}

std::optional<std::string> JsonView::string() const {
  auto s = stringView();
  if (!s) return std::nullopt;
  return std::string(*s);
}

std::optional<std::string> JsonView::textValue() const {
  if (!exists()) return std::nullopt;
  dom::element e = Access::get(*this);
  switch (e.type()) {
    case dom::element_type::STRING: {
      std::string_view s;
      if (e.get_string().get(s)) return std::nullopt;
      return std::string(s);
    }
    case dom::element_type::INT64:
      return std::to_string(int64_t(e.get_int64()));
    case dom::element_type::UINT64:
      return std::to_string(uint64_t(e.get_uint64()));
    case dom::element_type::DOUBLE:
      if (auto written = doc_->writtenAt(Access::positionOf(e).index)) return std::string(*written);
      return formatNumber(double(e.get_double()));
    default:
      return std::nullopt;
  }
}

std::string JsonView::text() const {
  return textValue().value_or(std::string());
}

long long JsonView::integer() const {
  if (!exists()) return 0;
  dom::element e = Access::get(*this);
  switch (e.type()) {
    case dom::element_type::STRING: {
      std::string_view s;
      return e.get_string().get(s) ? 0 : integerValue(s);
    }
    case dom::element_type::INT64:
      return int64_t(e.get_int64());
    case dom::element_type::UINT64: {
      uint64_t v = e.get_uint64();
      return v > uint64_t(INT64_MAX) ? INT64_MAX : static_cast<long long>(v);
    }
    case dom::element_type::DOUBLE: {
      // Clamped where the value leaves 64 bits: from 2^63 up, and below -2^63.
      double d = e.get_double();
      if (d >= 9223372036854775808.0) return INT64_MAX;
      if (d <= -9223372036854775808.0) return INT64_MIN;
      return static_cast<long long>(d);
    }
    case dom::element_type::BOOL:
      return bool(e.get_bool()) ? 1 : 0;
    default:
      return 0;
  }
}

double JsonView::number() const {
  if (!exists()) return 0;
  dom::element e = Access::get(*this);
  switch (e.type()) {
    case dom::element_type::STRING: {
      std::string_view s;
      return e.get_string().get(s) ? 0 : doubleValue(s);
    }
    case dom::element_type::INT64:
      return static_cast<double>(int64_t(e.get_int64()));
    case dom::element_type::UINT64:
      return static_cast<double>(uint64_t(e.get_uint64()));
    case dom::element_type::DOUBLE:
      return double(e.get_double());
    case dom::element_type::BOOL:
      return bool(e.get_bool()) ? 1 : 0;
    default:
      return 0;
  }
}

bool JsonView::boolean() const {
  if (!exists()) return false;
  dom::element e = Access::get(*this);
  if (e.is_bool()) return bool(e.get_bool());
  if (e.is_string()) {
    std::string_view s;
    return !e.get_string().get(s) && boolValue(s);
  }
  return number() != 0;
}

std::string JsonView::dump() const {
  if (!exists()) return "";
  return simdjson::minify(Access::get(*this));
}

// ---- Json --------------------------------------------------------------------------------------

Json::Json() = default;
Json::~Json() = default;
Json::Json(const Json&) = default;
Json& Json::operator=(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(Json&&) noexcept = default;

Json::Json(JsonView value) {
  if (!value.doc_) return;
  doc_ = value.doc_->shared_from_this();
  std::memcpy(element_, value.element_, sizeof element_);
}

std::vector<Json> Json::elements() const&& {
  const JsonView array = *this;
  return std::vector<Json>(array.begin(), array.end());
}

std::vector<std::pair<std::string, Json>> Json::members() const&& {
  std::vector<std::pair<std::string, Json>> out;
  for (auto& [key, value] : view().members()) out.emplace_back(std::move(key), value);
  return out;
}

Json Json::parse(std::string_view text) {
  return JsonView::Access::parse(text);
}

}  // namespace platform
