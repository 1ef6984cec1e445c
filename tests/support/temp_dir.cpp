#include "support/temp_dir.h"

#include <cstdlib>
#include <string>

namespace tracker::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tracker-test-XXXXXX").string();
  if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace tracker::test
