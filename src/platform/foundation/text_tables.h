#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The folder of the client's resources (text tables, pictures, screen graph, deployment values).
// Defaults to $TRACKER_RESOURCES when set, else to share/tracker beside the folder of the running
// program (<prefix>/bin/tracker reads <prefix>/share/tracker); tests may point it elsewhere.
void setResourceDir(const std::filesystem::path& dir);
const std::filesystem::path& resourceDir();

// The name of the text table for a preferred language: "zh-Hans" for any language starting
// "zh", "keys" for the key pseudo-language, "en" for everything else.
std::string textTableFor(const std::string& language);

// The text of `key` in the table of the phone's first preferred language (DeviceFacts), read
// from "<resourceDir>/strings/<table>.json"; the key itself when the table lacks it, for the
// "keys" pseudo-language, or when the table cannot be read (logged as it is loaded). The table is
// loaded on first use and again whenever the language or the resource folder changes.
std::string localizedString(const std::string& key);

}  // namespace platform
