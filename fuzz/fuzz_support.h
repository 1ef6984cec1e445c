#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/foundation/log.h"

namespace tracker::fuzz {

// Every target's log is silent: a reader may log each input it reads, millions a minute.
inline const bool kQuietLog = [] {
  platform::setLogSink([](std::string_view) {});
  return true;
}();

// The input as text.
inline std::string_view text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process for the files a loader reads, made once and removed at exit.
inline const std::filesystem::path& folder() {
  struct Made {
    std::filesystem::path path;
    Made() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "tracker-fuzz-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) std::abort();
      path = pattern;
    }
    ~Made() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Made made;
  return made.path;
}

// A fresh folder holding the input as the file `name`, as a loader finds it on disk.
inline std::filesystem::path inputFile(const std::string& name, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::remove_all(folder() / "run", ec);
  std::filesystem::create_directories(folder() / "run");
  auto file = folder() / "run" / name;
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

}  // namespace tracker::fuzz
