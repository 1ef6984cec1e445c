#include <libsecret/secret.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/foundation/credential_key.h"
#include "platform/foundation/files.h"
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

// Why a call failed, and frees the error.
std::string reason(GError* error) {
  std::string why = error && error->message ? error->message : "no reason given";
  if (error) g_error_free(error);
  return why;
}

// Says why a call failed, and frees the error.
void logFailure(const std::string& what, GError* error) {
  log("credentials: the Secret Service " + what + ": " + reason(error));
}

std::string duration(std::chrono::milliseconds wait) {
  auto ms = wait.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// One call to the service's name at a time, on a main context of its own that is run until the
// call ends or `wait` has passed, whichever comes first.
struct Probe {
  GMainContext* context = g_main_context_new();
  GCancellable* cancellable = g_cancellable_new();
  GSource* timer = nullptr;
  GDBusConnection* connection = nullptr;
  GError* error = nullptr;
  bool done = false;

  explicit Probe(std::chrono::milliseconds wait) {
    g_main_context_push_thread_default(context);
    timer = g_timeout_source_new(static_cast<guint>(wait.count()));
    g_source_set_callback(
        timer,
        +[](gpointer cancellable) -> gboolean {
          g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
          return G_SOURCE_REMOVE;
        },
        cancellable, nullptr);
    g_source_attach(timer, context);
  }
  ~Probe() {
    if (connection) {
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    if (error) g_error_free(error);
    g_source_destroy(timer);
    g_source_unref(timer);
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_unref(context);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // Runs the context until the call started last has ended.
  bool finish() {
    while (!done) g_main_context_iteration(context, TRUE);
    done = false;
    return !error;
  }
};

// Whether something answers at the Secret Service's name on the bus at `address` within `wait`.
// The bus starts the service for the call where it is not running; one on which it cannot start
// would hold every call for D-Bus's 25 s. (Only a bus daemon that hangs itself can hold the
// connection's own greeting longer: GDBus does not cancel it.)
Status serviceAnswers(const std::string& address, std::chrono::milliseconds wait) {
  Probe probe(wait);
  g_dbus_connection_new_for_address(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, probe.cancellable,
      +[](GObject*, GAsyncResult* result, gpointer data) {
        auto* p = static_cast<Probe*>(data);
        p->connection = g_dbus_connection_new_for_address_finish(result, &p->error);
        p->done = true;
      },
      &probe);
  if (probe.finish()) {
    g_dbus_connection_call(
        probe.connection, "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
        probe.cancellable,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* p = static_cast<Probe*>(data);
          GVariant* reply =
              g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &p->error);
          if (reply) g_variant_unref(reply);
          p->done = true;
        },
        &probe);
    if (probe.finish()) return Status::success();
  }
  if (g_error_matches(probe.error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return Status::failure("the Secret Service did not answer within " + duration(wait));
  return Status::failure(
      "the Secret Service is not there: " +
      std::string(probe.error->message ? probe.error->message : "no reason given"));
}

// The file that says the folder's key went into the Secret Service.
std::filesystem::path markerOf(const std::filesystem::path& folder) {
  return folder / "credentials.keyring";
}

class SecretServiceKey final : public CredentialKeeper {
 public:
  SecretServiceKey(std::string folder, std::filesystem::path marker)
      : folder_(std::move(folder)), marker_(std::move(marker)) {}

  std::string where() const override { return "the Secret Service"; }

  Result<std::optional<std::string>> load() override {
    GError* error = nullptr;
    gchar* hex =
        secret_password_lookup_sync(schema(), nullptr, &error, "folder", folder_.c_str(), nullptr);
    if (error)
      return Result<std::optional<std::string>>::failure(
          "the Secret Service did not give the key: " + reason(error));
    if (!hex) {
      // An item that stays locked (its keyring not unlocked) is found by no lookup.
      if (auto locked = lockedItemKept(); !locked.ok() || *locked)
        return Result<std::optional<std::string>>::failure(
            locked.ok() ? "the keyring that keeps the key is locked" : locked.message());
      return std::optional<std::string>();
    }
    std::string key = fromHex(hex);
    secret_password_free(hex);
    // A key kept before the folder said so.
    std::error_code ec;
    if (!std::filesystem::exists(marker_, ec)) (void)mark();
    return std::optional<std::string>(std::move(key));
  }

  bool save(const std::string& key) override {
    // Said first, so that a later run that cannot reach the service knows where the key is.
    if (!mark()) return false;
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

 private:
  // Writes the file that says the key is kept in the service; false (said in the log) when it
  // cannot.
  bool mark() {
    if (writeFileAtomically(marker_,
                            "The key of \"credentials\" in this folder is kept in the Secret "
                            "Service.\n",
                            kPrivateFile))
      return true;
    log("credentials: could not write " + marker_.string());
    return false;
  }

  // Whether the service keeps an item for the folder that is locked; asks without unlocking.
  Result<bool> lockedItemKept() {
    GHashTable* attributes = secret_attributes_build(schema(), "folder", folder_.c_str(), nullptr);
    GError* error = nullptr;
    GList* items = secret_service_search_sync(nullptr, schema(), attributes, SECRET_SEARCH_ALL,
                                              nullptr, &error);
    g_hash_table_unref(attributes);
    if (error) return Result<bool>::failure("the Secret Service did not search: " + reason(error));
    bool locked = false;
    for (GList* item = items; item; item = item->next)
      locked = locked || secret_item_get_locked(SECRET_ITEM(item->data));
    g_list_free_full(items, g_object_unref);
    return locked;
  }

  std::string folder_;
  std::filesystem::path marker_;
};

}  // namespace

Result<std::shared_ptr<CredentialKeeper>> makeSecretServiceCredentialKey(
    const std::filesystem::path& folder, std::chrono::milliseconds wait) {
  // Without a session bus there is no service to ask (and no bus is started for one).
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus)
    return Result<std::shared_ptr<CredentialKeeper>>::failure(
        "no session bus, so no Secret Service");
  if (Status answers = serviceAnswers(bus, wait); !answers.ok()) return answers;
  std::error_code ec;
  auto absolute = std::filesystem::absolute(folder, ec);
  return std::shared_ptr<CredentialKeeper>(std::make_shared<SecretServiceKey>(
      (ec ? folder : absolute).lexically_normal().string(), markerOf(folder)));
}

}  // namespace platform
