/*
 * Holds the process-wide credential store in one function-local static that starts as an in-memory
 * store.
 */
#include "platform/foundation/credentials.h"

namespace platform {

namespace {
std::shared_ptr<CredentialStore>& slot() {
  static std::shared_ptr<CredentialStore> store = makeMemoryCredentialStore();
  return store;
}
}  // namespace

CredentialStore& CredentialStore::shared() {
  return *slot();
}

void CredentialStore::install(std::shared_ptr<CredentialStore> store) {
  // Installing null puts a fresh, empty in-memory store back, so shared() always has a store to
  // return.
  slot() = store ? std::move(store) : makeMemoryCredentialStore();
}

std::shared_ptr<CredentialStore> CredentialStore::installed() {
  return slot();
}

}  // namespace platform
