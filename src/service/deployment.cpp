#include "service/deployment.h"

#include <regex>

#include "platform/foundation/files.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/text_tables.h"

namespace tracker {

namespace {

std::optional<Deployment>& installedSlot() {
  static std::optional<Deployment> deployment;
  return deployment;
}

struct Rule {
  const char* key;
  std::string Deployment::*field;
  const char* pattern;
  const char* shape;
};

// The namespace goes into an XML attribute and an HTTP header: no blanks, quotes, angle
// brackets, ampersands or control characters.
const Rule kRules[] = {
    {"appName", &Deployment::appName, R"([^\x00-\x1f]+)", "a non-empty text"},
    {"serviceNamespace", &Deployment::serviceNamespace,
     R"([A-Za-z][A-Za-z0-9+.\-]*:[^\x00-\x20"'<>&\\\x7f]*/)", "an absolute URI ending in \"/\""},
    {"requestKey", &Deployment::requestKey, "[A-Z0-9]{13}", "13 upper-case letters and digits"},
    {"mapKitKey", &Deployment::mapKitKey, "[A-Za-z0-9]{24}", "24 letters and digits"},
    {"smsModePassword", &Deployment::smsModePassword, "[0-9]{6}", "six digits"},
    {"placeSearchHost", &Deployment::placeSearchHost,
     R"([A-Za-z0-9]([A-Za-z0-9\-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9\-]*[A-Za-z0-9])?)*(:[0-9]{1,5})?)",
     "a host name"},
    {"naviAppScheme", &Deployment::naviAppScheme, R"([A-Za-z][A-Za-z0-9+.\-]*)", "a URL scheme"},
};

std::string shapeError(const Rule& rule) {
  return std::string("\"") + rule.key + "\" must be " + rule.shape;
}

}  // namespace

platform::Status Deployment::validate() const {
  for (const auto& rule : kRules) {
    if (!std::regex_match(this->*rule.field, std::regex(rule.pattern)))
      return platform::Status::failure(shapeError(rule));
  }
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

ScopedDeployment::ScopedDeployment(Deployment deployment) : previous_(installedSlot()) {
  installedSlot() = std::move(deployment);
}

ScopedDeployment::~ScopedDeployment() {
  installedSlot() = std::move(previous_);
}

}  // namespace tracker
