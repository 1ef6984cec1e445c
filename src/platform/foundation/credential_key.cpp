#include "platform/foundation/credential_key.h"

#include <algorithm>
#include <system_error>

#include "platform/foundation/log.h"

namespace platform {

std::shared_ptr<CredentialKeeper> makeCredentialKeeper(const std::filesystem::path& folder) {
  auto file = makeCredentialKeyFile(folder / "credentials.key");
  auto service = makeSecretServiceCredentialKey(folder);
  if (!service) {
    log("credentials: the key is kept in " + file->where());
    return file;
  }
  // A key the file keeps from an earlier run moves into the service, so nothing stored is lost.
  auto kept = service->load();
  if (kept) std::fill(kept->begin(), kept->end(), '\0');
  if (!kept) {
    if (auto key = file->load()) {
      bool moved = service->save(*key);
      std::fill(key->begin(), key->end(), '\0');
      if (!moved) {
        log("credentials: the key could not be moved into " + service->where() +
            "; it is kept in " + file->where());
        return file;
      }
      std::error_code ec;
      std::filesystem::remove(folder / "credentials.key", ec);
      log("credentials: the key of " + file->where() + " moved into " + service->where());
    }
  }
  log("credentials: the key is kept in " + service->where());
  return service;
}

}  // namespace platform
