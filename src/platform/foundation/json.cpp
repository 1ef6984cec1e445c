#include "platform/foundation/json.h"

#include <cstring>
#include <simdjson.h>

#include "platform/foundation/text_values.h"

namespace platform {

namespace dom = simdjson::dom;
static_assert(sizeof(dom::element) <= 16, "element handle must fit the inline storage");
static_assert(std::is_trivially_copyable_v<dom::element>, "element handle must be copyable");

struct Json::Doc {
  dom::document document;
};

struct Json::Access {
  static dom::element get(const Json& j) {
    dom::element e;
    std::memcpy(static_cast<void*>(&e), j.element_, sizeof e);
    return e;
  }
  static Json make(const std::shared_ptr<const Doc>& doc, dom::element e) {
    Json j;
    j.doc_ = doc;
    std::memcpy(j.element_, static_cast<const void*>(&e), sizeof e);
    return j;
  }
};

Json::Json() = default;
Json::~Json() = default;
Json::Json(const Json&) = default;
Json& Json::operator=(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(Json&&) noexcept = default;

Json Json::parse(std::string_view text) {
  // One parser serves every parse on this thread; each reply gets a document of its own.
  thread_local dom::parser parser;
  auto doc = std::make_shared<Doc>();
  simdjson::padded_string padded(text);
  dom::element root;
  if (parser.parse_into_document(doc->document, padded).get(root)) return Json();
  return Access::make(doc, root);
}

bool Json::isNull() const { return exists() && Access::get(*this).is_null(); }
bool Json::isObject() const { return exists() && Access::get(*this).is_object(); }
bool Json::isArray() const { return exists() && Access::get(*this).is_array(); }
bool Json::isString() const { return exists() && Access::get(*this).is_string(); }
bool Json::isNumber() const { return exists() && Access::get(*this).is_number(); }
bool Json::isBool() const { return exists() && Access::get(*this).is_bool(); }

Json Json::operator[](std::string_view key) const {
  if (!isObject()) return Json();
  dom::object obj;
  if (Access::get(*this).get_object().get(obj)) return Json();
  for (auto field : obj) {
    if (field.key == key) return Access::make(doc_, field.value);
  }
  return Json();
}

Json Json::operator[](size_t index) const {
  if (!isArray()) return Json();
  dom::array arr;
  if (Access::get(*this).get_array().get(arr)) return Json();
  dom::element e;
  if (arr.at(index).get(e)) return Json();
  return Access::make(doc_, e);
}

size_t Json::size() const {
  if (isArray()) {
    dom::array arr;
    if (!Access::get(*this).get_array().get(arr)) return arr.size();
  } else if (isObject()) {
    dom::object obj;
    if (!Access::get(*this).get_object().get(obj)) return obj.size();
  }
  return 0;
}

std::vector<Json> Json::elements() const {
  std::vector<Json> out;
  if (!isArray()) return out;
  dom::array arr;
  if (Access::get(*this).get_array().get(arr)) return out;
  out.reserve(arr.size());
  for (dom::element e : arr) out.push_back(Access::make(doc_, e));
  return out;
}

std::vector<std::pair<std::string, Json>> Json::members() const {
  std::vector<std::pair<std::string, Json>> out;
  if (!isObject()) return out;
  dom::object obj;
  if (Access::get(*this).get_object().get(obj)) return out;
  for (auto field : obj) out.emplace_back(std::string(field.key), Access::make(doc_, field.value));
  return out;
}

std::optional<std::string> Json::string() const {
  if (!isString()) return std::nullopt;
  std::string_view s;
  if (Access::get(*this).get_string().get(s)) return std::nullopt;
  return std::string(s);
}

std::string Json::text() const {
  if (!exists()) return "";
  dom::element e = Access::get(*this);
  switch (e.type()) {
    case dom::element_type::STRING: {
      std::string_view s;
      if (e.get_string().get(s)) return "";
      return std::string(s);
    }
    case dom::element_type::INT64: return std::to_string(int64_t(e.get_int64()));
    case dom::element_type::UINT64: return std::to_string(uint64_t(e.get_uint64()));
    case dom::element_type::DOUBLE: return formatNumber(double(e.get_double()));
    case dom::element_type::BOOL: return bool(e.get_bool()) ? "1" : "0";
    case dom::element_type::NULL_VALUE: return "<null>";
    default: return dump();
  }
}

long long Json::integer() const {
  if (!exists()) return 0;
  dom::element e = Access::get(*this);
  switch (e.type()) {
    case dom::element_type::STRING: {
      std::string_view s;
      return e.get_string().get(s) ? 0 : integerValue(s);
    }
    case dom::element_type::INT64: return int64_t(e.get_int64());
    case dom::element_type::UINT64: {
      uint64_t v = e.get_uint64();
      return v > uint64_t(INT64_MAX) ? INT64_MAX : static_cast<long long>(v);
    }
    case dom::element_type::DOUBLE: {
      double d = e.get_double();
      if (d >= 9.2e18) return INT64_MAX;
      if (d <= -9.2e18) return INT64_MIN;
      return static_cast<long long>(d);
    }
    case dom::element_type::BOOL: return bool(e.get_bool()) ? 1 : 0;
    default: return 0;
  }
}

double Json::number() const {
  if (!exists()) return 0;
  dom::element e = Access::get(*this);
  switch (e.type()) {
    case dom::element_type::STRING: {
      std::string_view s;
      return e.get_string().get(s) ? 0 : doubleValue(s);
    }
    case dom::element_type::INT64: return static_cast<double>(int64_t(e.get_int64()));
    case dom::element_type::UINT64: return static_cast<double>(uint64_t(e.get_uint64()));
    case dom::element_type::DOUBLE: return double(e.get_double());
    case dom::element_type::BOOL: return bool(e.get_bool()) ? 1 : 0;
    default: return 0;
  }
}

bool Json::boolean() const {
  if (!exists()) return false;
  dom::element e = Access::get(*this);
  if (e.is_bool()) return bool(e.get_bool());
  if (e.is_string()) {
    std::string_view s;
    return !e.get_string().get(s) && boolValue(s);
  }
  return number() != 0;
}

std::string Json::dump() const {
  if (!exists()) return "";
  return simdjson::minify(Access::get(*this));
}

}  // namespace platform
