#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/result.h"

namespace platform {

// The bytes of `file`, or a failure naming the file ("cannot read <file>") when it is missing, is
// a folder, or reading it fails part way.
Result<std::string> readWholeFile(const std::filesystem::path& file);

// The mode of files that may hold secrets (passwords, keys, messages to trackers): the owner's.
inline constexpr auto kPrivateFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Every file the client writes goes through these two. Both make missing folders, write again
// after an interrupted call, and sync the file and, where they made or renamed a name, its folder.

// Writes `bytes` to `file` atomically (a temporary file in the same folder under a name unique to
// this process and call, synced, renamed over the file) with the given permission bits; false on
// any failure, leaving the old file as it was. Temporary files of the same file that ended
// processes left behind are removed.
[[nodiscard]] bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                       std::filesystem::perms perms = std::filesystem::perms(0644));
// Appends `bytes` to `file` (made with `perms` when missing); false on any failure, with the file
// cut back to its old length so no partial record is left.
[[nodiscard]] bool appendToFile(const std::filesystem::path& file, std::string_view bytes,
                                std::filesystem::perms perms = std::filesystem::perms(0644));

}  // namespace platform
