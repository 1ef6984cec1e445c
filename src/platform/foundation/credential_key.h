#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/result.h"

namespace platform {

// Where the credential store's secret key is kept, apart from the texts it encrypts. Whoever
// reads the key and the store's file reads the texts. Main thread only.
class CredentialKeeper {
 public:
  virtual ~CredentialKeeper() = default;
  // Where the key is, for the log and for people: never the key itself.
  virtual std::string where() const = 0;
  // The raw bytes kept, whatever their size (a key kept but unreadable gives none, said in the
  // log: a broken key); nothing when no key is kept. A failure, saying why, when the keeper
  // cannot be asked now (no session bus, a locked keyring, a service that fails): a key may be
  // kept there all the same, so what it encrypts must be left as it is.
  virtual Result<std::optional<std::string>> load() = 0;
  // Keeps `key` in place of the one kept; false (and the old one kept) on failure.
  virtual bool save(const std::string& key) = 0;
  // Puts away a kept key that is broken, so that a new one can be made.
  virtual void discard() = 0;
};

// The key in a file of its own, mode 0600, written atomically. Anyone who can read the data folder
// as its user can read the key.
std::shared_ptr<CredentialKeeper> makeCredentialKeyFile(const std::filesystem::path& file);

// How long a start waits for the Secret Service to answer before it goes on without it (a bus on
// which the service cannot start would otherwise hold it for D-Bus's 25 s).
inline constexpr std::chrono::milliseconds kSecretServiceWait{2000};

// The key in the desktop session's Secret Service, under an item for the data folder `folder`:
// locked with the user's login keyring, not in the folder. A failure saying why when the session
// has no bus or no service answers within `wait`. Before it first keeps a key there it writes
// the file "credentials.keyring" in `folder`, which tells later runs that the key is there.
Result<std::shared_ptr<CredentialKeeper>> makeSecretServiceCredentialKey(
    const std::filesystem::path& folder, std::chrono::milliseconds wait = kSecretServiceWait);

// A keeper that cannot be asked in this run: every load fails with `why`, nothing is kept.
std::shared_ptr<CredentialKeeper> makeUnreachableCredentialKey(std::string where, std::string why);

// The keeper a run uses: the Secret Service where the session offers one, else the file
// "credentials.key" in `folder`. A key found only in that file is moved into the Secret Service.
// Where the service cannot be asked now but kept the key before (no key file is there, and the
// folder's "credentials.keyring" says so or, where the service answers but cannot give the key,
// the folder holds stored texts), the keeper cannot be asked in this run, so the texts it
// encrypts are left for a later one. The log says which one is used.
std::shared_ptr<CredentialKeeper> makeCredentialKeeper(
    const std::filesystem::path& folder, std::chrono::milliseconds wait = kSecretServiceWait);

}  // namespace platform
