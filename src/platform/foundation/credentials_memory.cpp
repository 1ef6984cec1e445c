/*
 * Keeps credential texts in an ordered map for the object's lifetime; none of its calls can fail.
 */
#include <map>

#include "platform/foundation/credentials.h"

namespace platform {

namespace {

class MemoryCredentialStore final : public CredentialStore {
 public:
  std::optional<std::string> read(const std::string& name) const override {
    auto it = texts_.find(name);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
  }
  Status write(const std::string& name, const std::string& secret) override {
    // Writing an existing name replaces its text.
    texts_[name] = secret;
    return Status::success();
  }
  Status clear(const std::string& name) override {
    // Erasing an absent name changes nothing, so clear always succeeds.
    texts_.erase(name);
    return Status::success();
  }

 private:
  std::map<std::string, std::string> texts_;
};

}  // namespace

std::shared_ptr<CredentialStore> makeMemoryCredentialStore() {
  return std::make_shared<MemoryCredentialStore>();
}

}  // namespace platform
