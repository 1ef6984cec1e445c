/*
 * Gives each installation one push token. It is read back from a file of 64 lowercase hex digits
 * when that file decodes. Otherwise it is made from libsodium's random bytes and written
 * atomically with a trailing newline, after moving any corrupt file aside.
 */
#include "platform/services/push_token.h"

#include <sodium.h>

#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"

namespace platform {

namespace {
constexpr size_t kTokenBytes = 32;
const char* const kTokenFile = "push-token";

// Accepts exactly 64 lowercase hex digits; uppercase or any other character fails, which matches
// what sodium_bin2hex writes.
bool decodeHex(const std::string& text, std::vector<unsigned char>& out) {
  if (text.size() != kTokenBytes * 2) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    auto nibble = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}
}  // namespace

Result<std::vector<unsigned char>> installationPushToken(const std::filesystem::path& dataDir) {
  using TokenResult = Result<std::vector<unsigned char>>;
  if (dataDir.empty()) return TokenResult::failure("no data folder");
  auto file = dataDir / kTokenFile;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    // A file that cannot be read becomes empty text and so fails decoding.
    std::string text = readWholeFile(file).valueOr("");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::vector<unsigned char> token;
    if (decodeHex(text, token)) return token;
    moveAsideCorrupt(file, "push token");
  }
  if (sodium_init() < 0) return TokenResult::failure("no random source");
  std::vector<unsigned char> token(kTokenBytes);
  randombytes_buf(token.data(), token.size());
  std::string hex(kTokenBytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), token.data(), token.size());
  // sodium_bin2hex writes a terminating zero into the extra byte; dropping it leaves exactly 64
  // digits.
  hex.pop_back();
  std::filesystem::create_directories(dataDir, ec);
  if (!writeFileAtomically(file, hex + "\n"))
    return TokenResult::failure("cannot write " + file.string());
  return token;
}

}  // namespace platform
