#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Where the credential store's secret key is kept, apart from the texts it encrypts. Whoever
// reads the key and the store's file reads the texts. Main thread only.
class CredentialKeeper {
 public:
  virtual ~CredentialKeeper() = default;
  // Where the key is, for the log and for people: never the key itself.
  virtual std::string where() const = 0;
  // The raw bytes kept, whatever their size (a key kept but unreadable gives none, said in the
  // log: a broken key); nothing when no key is kept.
  virtual std::optional<std::string> load() = 0;
  // Keeps `key` in place of the one kept; false (and the old one kept) on failure.
  virtual bool save(const std::string& key) = 0;
  // Puts away a kept key that is broken, so that a new one can be made.
  virtual void discard() = 0;
};

// The key in a file of its own, mode 0600, written atomically. Anyone who can read the data folder
// as its user can read the key.
std::shared_ptr<CredentialKeeper> makeCredentialKeyFile(const std::filesystem::path& file);

// The key in the desktop session's Secret Service, under an item for the data folder `folder`:
// locked with the user's login keyring, not in the folder. Nothing when the session has no bus or
// no service answers (said in the log).
std::shared_ptr<CredentialKeeper> makeSecretServiceCredentialKey(
    const std::filesystem::path& folder);

// The keeper a run uses: the Secret Service where the session offers one, else the file
// "credentials.key" in `folder`. A key found only in that file is moved into the Secret Service.
// The log says which one is used.
std::shared_ptr<CredentialKeeper> makeCredentialKeeper(const std::filesystem::path& folder);

}  // namespace platform
