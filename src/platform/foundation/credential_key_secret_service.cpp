#include <libsecret/secret.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/foundation/credential_key.h"
#include "platform/foundation/log.h"

namespace platform {

namespace {

// The item's attributes: the data folder the key opens.
const SecretSchema* schema() {
  static const SecretSchema s = [] {
    SecretSchema made{};
    made.name = "tracker.CredentialKey";
    made.flags = SECRET_SCHEMA_NONE;
    made.attributes[0] = {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return made;
  }();
  return &s;
}

// The service stores texts: the key goes as hex.
std::string toHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of a hex text; "" when it is not one (a broken key).
std::string fromHex(const char* text) {
  std::string out;
  for (const char* p = text; p[0] && p[1]; p += 2) {
    int high = hexDigit(p[0]), low = hexDigit(p[1]);
    if (high < 0 || low < 0) return {};
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// Says why a call failed, and frees the error.
void logFailure(const std::string& what, GError* error) {
  log("credentials: the Secret Service " + what + ": " +
      (error && error->message ? error->message : "no reason given"));
  if (error) g_error_free(error);
}

class SecretServiceKey final : public CredentialKeeper {
 public:
  explicit SecretServiceKey(std::string folder) : folder_(std::move(folder)) {}

  std::string where() const override { return "the Secret Service"; }

  // Nothing when the service does not answer: the caller then keeps the key elsewhere.
  std::optional<std::string> load() override {
    GError* error = nullptr;
    gchar* hex =
        secret_password_lookup_sync(schema(), nullptr, &error, "folder", folder_.c_str(), nullptr);
    if (error) {
      logFailure("did not answer", error);
      return std::nullopt;
    }
    if (!hex) return std::nullopt;
    std::string key = fromHex(hex);
    secret_password_free(hex);
    return key;
  }

  bool save(const std::string& key) override {
    std::string hex = toHex(key);
    std::string label = "tracker credential key for " + folder_;
    GError* error = nullptr;
    gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), hex.c_str(),
                                   nullptr, &error, "folder", folder_.c_str(), nullptr);
    std::fill(hex.begin(), hex.end(), '\0');
    if (!stored || error) {
      logFailure("did not keep the key", error);
      return false;
    }
    return true;
  }

  void discard() override {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "folder", folder_.c_str(), nullptr);
    if (error)
      logFailure("did not remove the broken key", error);
    else
      log("credentials: the broken key was removed from the Secret Service");
  }

  // True when the service answers a lookup.
  bool answers() {
    GError* error = nullptr;
    gchar* hex =
        secret_password_lookup_sync(schema(), nullptr, &error, "folder", folder_.c_str(), nullptr);
    if (hex) secret_password_free(hex);
    if (!error) return true;
    logFailure("is not there", error);
    return false;
  }

 private:
  std::string folder_;
};

}  // namespace

std::shared_ptr<CredentialKeeper> makeSecretServiceCredentialKey(
    const std::filesystem::path& folder) {
  // Without a session bus there is no service to ask (and no bus is started for one).
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) {
    log("credentials: no session bus, so no Secret Service");
    return nullptr;
  }
  std::error_code ec;
  auto absolute = std::filesystem::absolute(folder, ec);
  auto key =
      std::make_shared<SecretServiceKey>((ec ? folder : absolute).lexically_normal().string());
  if (!key->answers()) return nullptr;
  return key;
}

}  // namespace platform
