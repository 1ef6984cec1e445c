#pragma once

#include <filesystem>
#include <string>

namespace tracker::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// While it lives, no file the process writes grows past `bytes`: a longer write fails as on a
// full disk, whoever runs the test (root included).
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(unsigned long long bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  unsigned long long previous_ = 0;
  void (*handler_)(int) = nullptr;
};

// The id of a process that has ended (a child of this one, waited for).
int endedProcessId();

// The whole content of a file ("" when it cannot be read), and a file written with exactly `bytes`.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tracker::test
