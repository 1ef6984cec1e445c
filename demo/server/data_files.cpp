/*
 * Resolves a data file under share/, beside the directory that holds the running executable.
 */
#include "demo/server/data_files.h"

#include <system_error>

namespace demo {

std::filesystem::path sharedFile(const std::filesystem::path& relative) {
  std::error_code error;
  // /proc/self/exe is a Linux symlink to the running program. If reading it fails, `program` is
  // empty and the result is the relative path share/`relative`.
  auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return program.parent_path().parent_path() / "share" / relative;
}

}  // namespace demo
