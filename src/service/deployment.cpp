/*
 * Loads, checks and holds the per-deployment settings. A rule table ties each JSON key to a
 * Deployment field, a length limit and a shape check. load reads each key through that table as a
 * string and then runs validate, which stops at the first failing rule. current loads the default
 * file lazily into a function-local slot, and install and ScopedDeployment replace that slot.
 */
#include "service/deployment.h"

#include <algorithm>
#include <string_view>

#include "platform/foundation/files.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"

namespace tracker {

namespace {

std::optional<Deployment>& installedSlot() {
  // Empty until install, a ScopedDeployment or the first current() call fills it.
  static std::optional<Deployment> deployment;
  return deployment;
}

// The shapes are checked by hand in one pass: a backtracking matcher recurses once per
// character, and a long value would exhaust the stack.
bool isAlpha(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isAlnum(char c) {
  return isAlpha(c) || isDigit(c);
}

// `count` characters, each passing `allowed` (count 0: one or more).
template <class Allowed>
bool allOf(std::string_view s, size_t count, Allowed allowed) {
  // A count of 0 asks for one or more characters, and any other count asks for exactly that many.
  // For example, allOf("12345", 6, isDigit) fails on length before any character is looked at.
  if (count ? s.size() != count : s.empty()) return false;
  return std::all_of(s.begin(), s.end(), allowed);
}

bool isUrlScheme(std::string_view s) {
  // The first character must be a letter, and the rest may add "+", "." and "-": "git+ssh" passes,
  // while "1abc" and "" fail.
  return !s.empty() && isAlpha(s[0]) && std::all_of(s.begin(), s.end(), [](char c) {
    return isAlnum(c) || c == '+' || c == '.' || c == '-';
  });
}

bool isText(std::string_view s) {
  // Bytes are compared unsigned, so UTF-8 bytes of 0x80 and up pass and only bytes below 0x20
  // fail.
  return allOf(s, 0, [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
}

// The namespace goes into an XML attribute and an HTTP header: no blanks, quotes, angle
// brackets, ampersands, backslashes or control characters.
bool isNamespaceUri(std::string_view s) {
  size_t colon = s.find(':');
  // The part before the first colon must be a scheme and the last character a slash: "urn:x/"
  // passes, while "urn:x" and "/a:b/" fail. A found colon means s is non-empty, so back() is
  // reached only then.
  if (colon == std::string_view::npos || !isUrlScheme(s.substr(0, colon)) || s.back() != '/')
    return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(colon) + 1, s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7f && std::string_view("\"'<>&\\").find(c) == std::string_view::npos;
  });
}

// Dot-separated labels of letters, digits and inner hyphens, with an optional ":port".
bool isHostName(std::string_view s) {
  // The last colon starts the port, which must be one to five digits: "host:8080" leaves "host"
  // for the labels, and "host:" fails.
  if (size_t colon = s.rfind(':'); colon != std::string_view::npos) {
    std::string_view port = s.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !allOf(port, 0, isDigit)) return false;
    s = s.substr(0, colon);
  }
  while (true) {
    size_t dot = s.find('.');
    // substr with npos takes the rest, so the last label gets the same checks. An empty label from
    // "a..b" or from a leading or trailing dot fails.
    std::string_view label = s.substr(0, dot);
    if (label.empty() || !isAlnum(label.front()) || !isAlnum(label.back()) ||
        !allOf(label, 0, [](char c) { return isAlnum(c) || c == '-'; }))
      return false;
    if (dot == std::string_view::npos) return true;
    s.remove_prefix(dot + 1);
  }
}

// Longest name, namespace, host or scheme taken.
constexpr size_t kMaxText = 1024;

struct Rule {
  const char* key;
  std::string Deployment::*field;
  size_t maxLength;  // in characters, checked before the shape
  bool (*valid)(std::string_view);
  const char* shape;
};

const Rule kRules[] = {
    {"appName", &Deployment::appName, kMaxText, isText, "a non-empty text"},
    {"serviceNamespace", &Deployment::serviceNamespace, kMaxText, isNamespaceUri,
     "an absolute URI ending in \"/\""},
    {"requestKey", &Deployment::requestKey, 13,
     [](std::string_view s) {
       return allOf(s, 13, [](char c) { return isDigit(c) || (c >= 'A' && c <= 'Z'); });
     },
     "13 upper-case letters and digits"},
    {"mapKitKey", &Deployment::mapKitKey, 24,
     [](std::string_view s) { return allOf(s, 24, isAlnum); }, "24 letters and digits"},
    {"smsModePassword", &Deployment::smsModePassword, 6,
     [](std::string_view s) { return allOf(s, 6, isDigit); }, "six digits"},
    {"placeSearchHost", &Deployment::placeSearchHost, kMaxText, isHostName, "a host name"},
    {"naviAppScheme", &Deployment::naviAppScheme, kMaxText, isUrlScheme, "a URL scheme"},
};

// Characters of a UTF-8 text: the bytes that do not continue a sequence.
size_t characters(std::string_view s) {
  // Continuation bytes have the form 10xxxxxx, so "é" (two bytes) counts as one character.
  return static_cast<size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

platform::Status checked(const Rule& rule, std::string_view value) {
  // Example: a 20-character requestKey fails as "\"requestKey\" must be 13 upper-case letters and
  // digits", and a 2000-character appName fails as "\"appName\" must be at most 1024 characters";
  // the value itself never appears.
  auto quoted = std::string("\"") + rule.key + "\"";
  // A key's or a password's shape says its length; a text's limit is said as such.
  if (characters(value) > rule.maxLength)
    return platform::Status::failure(
        quoted + (rule.maxLength < kMaxText
                      ? std::string(" must be ") + rule.shape
                      : " must be at most " + std::to_string(rule.maxLength) + " characters"));
  if (!rule.valid(value)) return platform::Status::failure(quoted + " must be " + rule.shape);
  return platform::Status::success();
}

}  // namespace

platform::Status Deployment::validate() const {
  for (const auto& rule : kRules)
    if (auto status = checked(rule, this->*rule.field); !status.ok()) return status;
  return platform::Status::success();
}

platform::Result<Deployment> Deployment::load(const std::filesystem::path& file) {
  auto fail = [&](const std::string& why) {
    return platform::Result<Deployment>::failure("deployment " + file.string() + ": " + why);
  };
  auto bytes = platform::readWholeFile(file);
  if (!bytes) return fail("cannot be read");
  auto json = platform::Json::parse(*bytes);
  if (!json.isObject()) return fail("not a JSON object");
  Deployment deployment;
  for (const auto& rule : kRules) {
    auto value = json[rule.key];
    // A key that is present but not a string fails separately from a missing key. Keys that are
    // not in the rule table are never read.
    if (!value.exists()) return fail(std::string("missing \"") + rule.key + "\"");
    auto text = value.string();
    if (!text) return fail(std::string("\"") + rule.key + "\" must be a text");
    deployment.*rule.field = *text;
  }
  if (auto valid = deployment.validate(); !valid.ok()) return fail(valid.message());
  return deployment;
}

std::filesystem::path Deployment::defaultFile() {
  return platform::resourceDir() / "deployment.json";
}

const Deployment& Deployment::current() {
  auto& slot = installedSlot();
  if (!slot) {
    auto loaded = load(defaultFile());
    if (!loaded) platform::log(loaded.message());
    // A failed load is cached as a default-constructed Deployment, so the file is read and the
    // failure logged once until the slot is replaced.
    slot = std::move(loaded).valueOr(Deployment());
  }
  return *slot;
}

void Deployment::install(Deployment deployment) {
  installedSlot() = std::move(deployment);
}

std::ostream& operator<<(std::ostream& out, const Deployment& d) {
  return out << "Deployment{" << d.appName << ", namespace " << d.serviceNamespace
             << ", request key of " << d.requestKey.size() << " characters, map kit key of "
             << d.mapKitKey.size() << " characters, place search " << d.placeSearchHost
             << ", scheme " << d.naviAppScheme << "}";
}

// previous_ copies the slot, which may be empty; restoring an empty slot makes the next current()
// load the default file again.
ScopedDeployment::ScopedDeployment(Deployment deployment) : previous_(installedSlot()) {
  installedSlot() = std::move(deployment);
}

ScopedDeployment::~ScopedDeployment() {
  installedSlot() = std::move(previous_);
}

}  // namespace tracker
