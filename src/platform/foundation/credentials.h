#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/credential_key.h"
#include "platform/foundation/status.h"

namespace platform {

// The secure credential store: a text under a name, never kept in the clear on disk and never
// written to the log. Main thread only.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // The text stored under `name`; nothing when there is none.
  virtual std::optional<std::string> read(const std::string& name) const = 0;
  // Stores `secret` under `name` (an empty text is a text like any other). A failure leaves the
  // stored texts as they were.
  virtual Status write(const std::string& name, const std::string& secret) = 0;
  // Removes the text under `name`; removing an absent name succeeds.
  virtual Status clear(const std::string& name) = 0;
  // Why texts stored earlier cannot be read in this run (their key cannot be fetched now); empty
  // when every stored text can be read. While it is not empty every name reads as absent,
  // whatever it holds, and every write and clear fails.
  virtual std::string unreadable() const { return {}; }

  // The process-wide store; an in-memory one until install() gives another.
  static CredentialStore& shared();
  static void install(std::shared_ptr<CredentialStore> store);
  static std::shared_ptr<CredentialStore> installed();
};

// Kept in memory only, gone with the process (tests).
std::shared_ptr<CredentialStore> makeMemoryCredentialStore();

// Kept in `folder` (the data folder): the texts in "credentials" (mode 0600, written atomically),
// encrypted and authenticated with a secret key that `keeper` keeps (the key file
// "credentials.key" in the folder when none is given). A store file that cannot be read, decrypted
// or parsed (or whose key is missing or broken) is moved aside as "*.corrupt", named in the log,
// and the store starts empty; a broken key is put away. Where the keeper cannot be asked now, the
// file is left as it is (the log says why), its texts are unreadable() in this run and no text
// can be written.
std::shared_ptr<CredentialStore> makeSodiumCredentialStore(
    const std::filesystem::path& folder, std::shared_ptr<CredentialKeeper> keeper = nullptr);

// Installs a store for the scope and puts the previous one back (tests).
class ScopedCredentials {
 public:
  explicit ScopedCredentials(std::shared_ptr<CredentialStore> store = makeMemoryCredentialStore())
      : previous_(CredentialStore::installed()), store_(std::move(store)) {
    CredentialStore::install(store_);
  }
  ~ScopedCredentials() { CredentialStore::install(previous_); }
  ScopedCredentials(const ScopedCredentials&) = delete;
  ScopedCredentials& operator=(const ScopedCredentials&) = delete;
  CredentialStore& operator*() { return *store_; }
  CredentialStore* operator->() { return store_.get(); }

 private:
  std::shared_ptr<CredentialStore> previous_;
  std::shared_ptr<CredentialStore> store_;
};

}  // namespace platform
