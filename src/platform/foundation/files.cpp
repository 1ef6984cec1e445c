#include "platform/foundation/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

// write(2) until every byte is written, again after an interruption.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool syncFd(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Makes a new or renamed name in the folder durable.
bool syncFolderOf(const fs::path& file) {
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  int fd = openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = syncFd(fd);
  ::close(fd);
  return ok;
}

void makeFolderOf(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
}

// A temporary name beside `file` that no other process, and no other call of this one, uses.
std::string temporaryName(const fs::path& file) {
  static std::atomic<unsigned long> serial{0};
  return file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

// Removes the temporary files of `file` that processes which have ended left behind, cut off in
// the middle of a write.
void removeStaleTemporaries(const fs::path& file) {
  std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    std::string_view rest = std::string_view(name).substr(prefix.size());
    pid_t pid = 0;
    auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc() || next == rest.data() + rest.size() || *next != '-' || pid <= 0)
      continue;
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
      std::error_code removed;
      fs::remove(it->path(), removed);
    }
  }
}

}  // namespace

Result<std::string> readWholeFile(const fs::path& file) {
  std::error_code ec;
  // A folder opens as a stream on Linux and reads as nothing: say so instead.
  if (fs::is_directory(file, ec))
    return Result<std::string>::failure("cannot read " + file.string() + ": it is a folder");
  std::ifstream in(file, std::ios::binary);
  if (!in) return Result<std::string>::failure("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad() || bytes.bad()) return Result<std::string>::failure("cannot read " + file.string());
  return std::move(bytes).str();
}

bool writeFileAtomically(const fs::path& file, std::string_view bytes, fs::perms perms) {
  makeFolderOf(file);
  std::string tmp = temporaryName(file);
  int fd = openRetrying(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, static_cast<mode_t>(perms));
  if (fd < 0) return false;
  // The mode asked for, whatever the umask.
  bool ok = ::fchmod(fd, static_cast<mode_t>(perms)) == 0 && writeAll(fd, bytes) && syncFd(fd);
  if (::close(fd) != 0) ok = false;
  if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  removeStaleTemporaries(file);
  return syncFolderOf(file);
}

bool appendToFile(const fs::path& file, std::string_view bytes, fs::perms perms) {
  makeFolderOf(file);
  std::error_code ec;
  bool created = !fs::exists(file, ec);
  int fd = openRetrying(file.c_str(), O_WRONLY | O_APPEND | O_CREAT, static_cast<mode_t>(perms));
  if (fd < 0) return false;
  struct stat before {};
  bool ok = ::fstat(fd, &before) == 0;
  // Only a regular file is synced and cut back (a pipe or a device has nothing to keep).
  bool regular = ok && S_ISREG(before.st_mode);
  if (ok && !(writeAll(fd, bytes) && (!regular || syncFd(fd)))) {
    [[maybe_unused]] int cut = regular ? ::ftruncate(fd, before.st_size) : 0;
    ok = false;
  }
  if (::close(fd) != 0) ok = false;
  return ok && (!created || syncFolderOf(file));
}

}  // namespace platform
