/*
 * Looks up display texts in a JSON table picked by the device's first preferred language, and
 * keeps a single loaded table in a function-local static shared by every call. localizedString
 * turns the language into a table name with textTableFor, and loads the table only when that name
 * differs from the loaded one. setResourceDir changes the folder and empties the cache, so the
 * next lookup reads the new folder.
 */
#include "platform/foundation/text_tables.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/foundation/device.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// $TRACKER_RESOURCES when set; else share/tracker beside the running program's folder, so
// <prefix>/bin/tracker reads <prefix>/share/tracker (the build tree has the same layout).
fs::path defaultResourceDir() {
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("TRACKER_RESOURCES"); dir && *dir) return dir;
  std::error_code error;
  // When the link cannot be read the path is empty, so the result becomes the relative
  // "share/tracker".
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  return program.parent_path().parent_path() / "share" / "tracker";
}

struct Tables {
  fs::path dir = defaultResourceDir();
  std::string loadedTable;  // "" while nothing is loaded
  std::string loadedFor;    // the first language it was chosen for
  // Gives the language reference below an object to bind to when no language is listed; it maps to
  // "en" through textTableFor.
  const std::string noLanguage;
  std::unordered_map<std::string, std::string> texts;
};

Tables& tables() {
  static Tables t;
  return t;
}

// loadedTable is set before the read, so a table that fails to load still counts as loaded and is
// not read again on each lookup.
void load(Tables& t, const std::string& table) {
  t.loadedTable = table;
  t.texts.clear();
  // The "keys" table stays empty, so each lookup returns its key.
  if (table == "keys") return;
  fs::path file = t.dir / "strings" / (table + ".json");
  auto bytes = readWholeFile(file);
  Json doc = bytes ? Json::parse(*bytes) : Json();
  if (!doc.isObject()) {
    log("text tables: " + file.string() + " cannot be read; keys are shown as they are");
    return;
  }
  for (auto& [key, value] : doc.members()) {
    // Members that are not strings are skipped and show as their keys.
    if (auto text = value.string()) t.texts.emplace(key, std::move(*text));
  }
}

}  // namespace

void setResourceDir(const fs::path& dir) {
  Tables& t = tables();
  t.dir = dir;
  // An empty loadedTable makes the next localizedString load again.
  t.loadedTable.clear();
  t.texts.clear();
}

const fs::path& resourceDir() {
  return tables().dir;
}

std::string textTableFor(const std::string& language) {
  if (language.rfind("zh", 0) == 0) return "zh-Hans";
  if (language == "keys") return "keys";
  return "en";
}

std::string localizedString(const std::string& key) {
  Tables& t = tables();
  // The table is chosen again only when the first language changes.
  const auto& languages = DeviceFacts::current().preferredLanguages;
  const std::string& language = languages.empty() ? t.noLanguage : languages.front();
  // For example, a change from "zh-Hant" to "zh-Hans-CN" only updates loadedFor, because both map
  // to "zh-Hans" and no reload happens.
  if (t.loadedTable.empty() || language != t.loadedFor) {
    const std::string table = textTableFor(language);
    if (table != t.loadedTable) load(t, table);
    t.loadedFor = language;
  }
  auto it = t.texts.find(key);
  return it == t.texts.end() ? key : it->second;
}

}  // namespace platform
