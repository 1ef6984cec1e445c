/*
 * Keeps the credential key as the raw bytes of one file: read whole, written atomically in private
 * mode, and moved aside when discarded.
 */
#include <system_error>

#include "platform/foundation/credential_key.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"

namespace platform {

namespace {

class CredentialKeyFile final : public CredentialKeeper {
 public:
  explicit CredentialKeyFile(std::filesystem::path file) : file_(std::move(file)) {}

  std::string where() const override { return file_.string(); }

  Result<std::optional<std::string>> load() override {
    std::error_code ec;
    // A file that is not there means no key is kept. An existing file that cannot be read gives an
    // empty key instead; the sodium store sees its wrong size and discards it, so a new key gets
    // made.
    if (!std::filesystem::exists(file_, ec)) return std::optional<std::string>();
    auto bytes = readWholeFile(file_);
    if (!bytes) {
      log("credentials: " + bytes.message());
      return std::optional<std::string>(std::string());
    }
    return std::optional<std::string>(std::move(*bytes));
  }

  bool save(const std::string& key) override {
    if (writeFileAtomically(file_, key, kPrivateFile)) return true;
    log("credentials: could not write " + file_.string());
    return false;
  }

  void discard() override { moveAsideCorrupt(file_, "credentials key"); }

 private:
  std::filesystem::path file_;
};

}  // namespace

std::shared_ptr<CredentialKeeper> makeCredentialKeyFile(const std::filesystem::path& file) {
  return std::make_shared<CredentialKeyFile>(file);
}

}  // namespace platform
