#include "platform/foundation/files.h"

#include <fstream>
#include <sstream>

namespace platform {

Result<std::string> readWholeFile(const std::filesystem::path& file) {
  std::error_code ec;
  // A folder opens as a stream on Linux and reads as nothing: say so instead.
  if (std::filesystem::is_directory(file, ec))
    return Result<std::string>::failure("cannot read " + file.string() + ": it is a folder");
  std::ifstream in(file, std::ios::binary);
  if (!in) return Result<std::string>::failure("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad() || bytes.bad()) return Result<std::string>::failure("cannot read " + file.string());
  return std::move(bytes).str();
}

}  // namespace platform
