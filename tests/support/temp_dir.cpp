/*
 * Test helpers over the operating system: a temporary folder that lives as long as its object, a
 * file size limit that is set and then restored around a scope, the id of a finished process, and
 * whole-file reads and writes.
 */
#include "support/temp_dir.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tracker::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tracker-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; if it fails, path_ stays empty and the destructor
  // removes nothing.
  if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long long bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previous_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  // The old handler is kept so the destructor can put it back.
  handler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::abort();
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = previous_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, handler_);
}

int endedProcessId() {
  pid_t child = ::fork();
  // The child ends at once, and waiting reaps it, so the returned id belongs to a process that is
  // already gone.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace tracker::test
