/*
 * Keeps credential texts in one file sealed with libsodium's secretbox, under a key that a
 * CredentialKeeper holds. The constructor fetches the key and decrypts the file into a map, and
 * read answers only from that map. Each write or clear encrypts a changed copy of the map and
 * writes it whole, swapping it in only after the write succeeds. When no key was found, the first
 * save makes one and hands it to the keeper, unless the keeper could not be asked.
 */
#include <sodium.h>

#include <array>
#include <cstdint>
#include <map>

#include "platform/foundation/credentials.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// File layout: magic, nonce, then the secretbox (MAC and ciphertext) of the entries, each entry
// being a 4-byte length and the name, then a 4-byte length and the secret.
constexpr std::string_view kMagic = "TRKCRED1";

// Four bytes, least significant first; for example 258 gives 02 01 00 00.
void putLength(std::string& out, size_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
}

// Reads the length in the same order, then that many bytes into out, and advances in past both.
// Returns false when too few bytes remain, leaving out untouched.
bool takeField(std::string_view& in, std::string& out) {
  if (in.size() < 4) return false;
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    n |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(4);
  if (in.size() < n) return false;
  out.assign(in.substr(0, n));
  in.remove_prefix(n);
  return true;
}

// Wipes a buffer that held secrets before it is released.
struct Wiped {
  std::string bytes;
  ~Wiped() {
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
  }
};

class SodiumCredentialStore final : public CredentialStore {
 public:
  SodiumCredentialStore(const fs::path& folder, std::shared_ptr<CredentialKeeper> keeper)
      : file_(folder / "credentials"),
        keeper_(keeper ? std::move(keeper) : makeCredentialKeyFile(folder / "credentials.key")) {
    // Without a folder, ready_ stays false and no key is fetched, so reads find nothing and every
    // write fails.
    if (folder.empty()) {
      log("credentials: no data folder is set; nothing can be stored");
      return;
    }
    ready_ = sodium_init() >= 0;
    if (!ready_) {
      log("credentials: the cryptography library did not start; nothing can be stored");
      return;
    }
    load();
  }

  ~SodiumCredentialStore() override {
    sodium_memzero(key_.data(), key_.size());
    for (auto& [name, secret] : texts_) sodium_memzero(secret.data(), secret.size());
  }

  std::optional<std::string> read(const std::string& name) const override {
    auto it = texts_.find(name);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
  }

  Status write(const std::string& name, const std::string& secret) override {
    // The copy keeps texts_ unchanged when the save fails. Whichever map ends up in next after the
    // swap is zeroed.
    auto next = texts_;
    next[name] = secret;
    Status s = save(next);
    if (s.ok()) texts_.swap(next);
    for (auto& [n, v] : next) sodium_memzero(v.data(), v.size());
    return s;
  }

  Status clear(const std::string& name) override {
    // While the file is unreadable, even an absent name goes to save, which then fails in
    // ensureKey, so clear reports that failure.
    if (!texts_.count(name) && !unreadable_) return Status::success();
    auto next = texts_;
    next.erase(name);
    Status s = save(next);
    if (s.ok()) texts_.swap(next);
    for (auto& [n, v] : next) sodium_memzero(v.data(), v.size());
    return s;
  }

  std::string unreadable() const override { return unreadable_ ? unreachable_ : std::string(); }

 private:
  void load() {
    std::error_code ec;
    // The key is fetched before the file is checked, so a keeper that cannot be asked is recorded
    // even with no file yet, and ensureKey will then refuse to make a key.
    bool haveKey = loadKey();
    if (!fs::exists(file_, ec)) return;
    // A key that cannot be fetched now says nothing about the file: it is left for a later run.
    if (!unreachable_.empty()) {
      unreadable_ = true;
      log("credentials: the stored secrets cannot be read now, so " + file_.string() +
          " is left as it is: " + unreachable_);
      return;
    }
    if (!haveKey) {
      moveAsideCorrupt(file_, "credentials");
      return;
    }
    auto bytes = readWholeFile(file_);
    // A partial decode may already have filled texts_, so it is emptied before the file goes
    // aside.
    if (!bytes || !decode(*bytes)) {
      texts_.clear();
      moveAsideCorrupt(file_, "credentials");
    }
  }

  // True when a usable key is loaded; a key of the wrong size is put away. A keeper that cannot
  // be asked now leaves the reason in `unreachable_`.
  bool loadKey() {
    auto kept = keeper_->load();
    if (!kept) {
      unreachable_ = kept.message();
      return false;
    }
    if (!*kept) return false;
    Wiped raw{std::move(**kept)};
    // Only a key of exactly crypto_secretbox_KEYBYTES is used. Any other size, including the empty
    // one from an unreadable key file, is discarded, so the next save makes a fresh key.
    if (raw.bytes.size() != key_.size()) {
      keeper_->discard();
      return false;
    }
    std::copy(raw.bytes.begin(), raw.bytes.end(), key_.begin());
    haveKey_ = true;
    return true;
  }

  bool decode(const std::string& bytes) {
    // The head is the magic plus the nonce. With libsodium's 24-byte nonce and 16-byte MAC, a
    // 48-byte file opens to an empty store.
    size_t head = kMagic.size() + crypto_secretbox_NONCEBYTES;
    if (bytes.size() < head + crypto_secretbox_MACBYTES) return false;
    if (std::string_view(bytes).substr(0, kMagic.size()) != kMagic) return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.data() + kMagic.size());
    const auto* box = reinterpret_cast<const unsigned char*>(bytes.data() + head);
    size_t boxSize = bytes.size() - head;
    Wiped plain;
    plain.bytes.resize(boxSize - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.bytes.data()), box,
                                   boxSize, nonce, key_.data()) != 0)
      return false;
    std::string_view in(plain.bytes);
    // A truncated entry fails the whole decode; a repeated name keeps its last text.
    while (!in.empty()) {
      std::string name, secret;
      if (!takeField(in, name) || !takeField(in, secret)) return false;
      texts_[name] = std::move(secret);
    }
    return true;
  }

  Status ensureKey() {
    if (haveKey_) return Status::success();
    // A new key would make the texts kept under the one that cannot be fetched unreadable.
    if (!unreachable_.empty())
      return Status::failure("the key cannot be fetched now: " + unreachable_);
    // The new key counts as loaded only once the keeper keeps it. If the keeper refuses, the next
    // save draws another.
    randombytes_buf(key_.data(), key_.size());
    Wiped raw{std::string(reinterpret_cast<const char*>(key_.data()), key_.size())};
    if (!keeper_->save(raw.bytes))
      return Status::failure("the key could not be kept in " + keeper_->where());
    haveKey_ = true;
    return Status::success();
  }

  Status save(const std::map<std::string, std::string>& texts) {
    if (!ready_) return Status::failure("credentials: the store is not usable (see the log)");
    if (Status s = ensureKey(); !s.ok()) return s.withContext("credentials");
    Wiped plain;
    // Entries go out in the map's name order, each laid out the way takeField reads it.
    for (const auto& [name, secret] : texts) {
      putLength(plain.bytes, name.size());
      plain.bytes += name;
      putLength(plain.bytes, secret.size());
      plain.bytes += secret;
    }
    std::string out(kMagic);
    size_t head = out.size();
    out.resize(head + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.bytes.size());
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + head);
    // Each save draws a fresh nonce, so one key never seals two files with the same nonce.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.bytes.data()),
                          plain.bytes.size(), nonce, key_.data());
    if (!writeFileAtomically(file_, out, kPrivateFile)) {
      log("credentials: could not write " + file_.string());
      return Status::failure("credentials: could not write " + file_.string());
    }
    return Status::success();
  }

  fs::path file_;
  std::shared_ptr<CredentialKeeper> keeper_;
  bool ready_ = false;
  bool haveKey_ = false;
  std::string unreachable_;  // why the keeper cannot be asked in this run
  bool unreadable_ = false;  // the file holds texts that cannot be read in this run
  std::array<unsigned char, crypto_secretbox_KEYBYTES> key_{};
  std::map<std::string, std::string> texts_;
};

}  // namespace

std::shared_ptr<CredentialStore> makeSodiumCredentialStore(
    const fs::path& folder, std::shared_ptr<CredentialKeeper> keeper) {
  return std::make_shared<SodiumCredentialStore>(folder, std::move(keeper));
}

}  // namespace platform
