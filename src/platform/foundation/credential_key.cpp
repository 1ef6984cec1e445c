#include "platform/foundation/credential_key.h"

#include <algorithm>
#include <system_error>

#include "platform/foundation/log.h"

namespace platform {

namespace {

class UnreachableKey final : public CredentialKeeper {
 public:
  UnreachableKey(std::string where, std::string why)
      : where_(std::move(where)), why_(std::move(why)) {}
  std::string where() const override { return where_; }
  Result<std::optional<std::string>> load() override {
    return Result<std::optional<std::string>>::failure(why_);
  }
  bool save(const std::string&) override {
    log("credentials: no key can be kept in " + where_ + " now: " + why_);
    return false;
  }
  void discard() override {}

 private:
  std::string where_;
  std::string why_;
};

}  // namespace

std::shared_ptr<CredentialKeeper> makeUnreachableCredentialKey(std::string where, std::string why) {
  return std::make_shared<UnreachableKey>(std::move(where), std::move(why));
}

std::shared_ptr<CredentialKeeper> makeCredentialKeeper(const std::filesystem::path& folder,
                                                       std::chrono::milliseconds wait) {
  const auto keyFile = folder / "credentials.key";
  auto file = makeCredentialKeyFile(keyFile);
  // Where the service cannot be asked now, the key is in the file when the file is there (a key
  // leaves it only once the service keeps it), else in the service when it was ever kept there:
  // the folder says so, or stored texts have no key in the folder (a key kept there before the
  // folder recorded it).
  auto withoutService = [&](const std::string& why) -> std::shared_ptr<CredentialKeeper> {
    std::error_code ec;
    log("credentials: " + why);
    bool keptThere = std::filesystem::exists(folder / "credentials.keyring", ec) ||
                     std::filesystem::exists(folder / "credentials", ec);
    if (std::filesystem::exists(keyFile, ec) || !keptThere) {
      log("credentials: the key is kept in " + file->where());
      return file;
    }
    log("credentials: the key is kept in the Secret Service, which cannot be asked now; the "
        "stored secrets cannot be read in this run");
    return makeUnreachableCredentialKey("the Secret Service", why);
  };
  auto service = makeSecretServiceCredentialKey(folder, wait);
  if (!service) return withoutService(service.message());
  // A key the file keeps from an earlier run moves into the service, so nothing stored is lost.
  auto kept = (*service)->load();
  if (!kept) return withoutService(kept.message());
  if (*kept) {
    std::fill((*kept)->begin(), (*kept)->end(), '\0');
  } else if (auto key = file->load(); key && *key) {
    bool moved = (*service)->save(**key);
    std::fill((*key)->begin(), (*key)->end(), '\0');
    if (!moved) {
      log("credentials: the key could not be moved into " + (*service)->where() +
          "; it is kept in " + file->where());
      return file;
    }
    std::error_code ec;
    std::filesystem::remove(keyFile, ec);
    log("credentials: the key of " + file->where() + " moved into " + (*service)->where());
  }
  log("credentials: the key is kept in " + (*service)->where());
  return *service;
}

}  // namespace platform
