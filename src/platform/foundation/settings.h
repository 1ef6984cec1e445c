#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// One stored setting: text, integer, boolean or number.
using SettingValue = std::variant<std::string, long long, bool, double>;
std::string describe(const SettingValue& value);

// The per-user settings store: typed keys, visible at once in the process, written to its file
// only by synchronize() (atomically: temporary file, flush, rename). Reads follow the platform:
// an absent integer is 0, an absent boolean NO, an absent text nothing. A text may hold any bytes:
// one that is not UTF-8 is written in a form that reads back as the same bytes (see jsonText), so
// writing never fails on what a value holds.
class SettingsStore {
 public:
  // A store kept in memory only (tests); synchronize() does nothing and succeeds.
  SettingsStore() = default;
  // A store over `file`. A file that does not parse is moved aside to "<file>.corrupt", named in
  // the log, and the store starts empty.
  explicit SettingsStore(std::filesystem::path file);

  // The process-wide store; an in-memory one until install() gives another.
  static SettingsStore& shared();
  static void install(std::shared_ptr<SettingsStore> store);
  static std::shared_ptr<SettingsStore> installed();

  std::optional<std::string> text(const std::string& key) const;
  long long integer(const std::string& key) const;
  bool boolean(const std::string& key) const;
  double number(const std::string& key) const;
  std::optional<SettingValue> value(const std::string& key) const;
  bool contains(const std::string& key) const { return values_.count(key) != 0; }

  void setText(const std::string& key, std::string value);
  void setInteger(const std::string& key, long long value);
  void setBoolean(const std::string& key, bool value);
  void setNumber(const std::string& key, double value);
  void setValue(const std::string& key, SettingValue value);
  void remove(const std::string& key);

  // Writes the file when anything changed since the last write; false when it could not.
  [[nodiscard]] bool synchronize();
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::map<std::string, SettingValue> values_;
  bool dirty_ = false;
};

// Installs a store for the scope and puts the previous one back (tests).
class ScopedSettings {
 public:
  explicit ScopedSettings(std::shared_ptr<SettingsStore> store = std::make_shared<SettingsStore>())
      : previous_(SettingsStore::installed()), store_(std::move(store)) {
    SettingsStore::install(store_);
  }
  ~ScopedSettings() { SettingsStore::install(previous_); }
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;
  SettingsStore& operator*() { return *store_; }
  SettingsStore* operator->() { return store_.get(); }

 private:
  std::shared_ptr<SettingsStore> previous_;
  std::shared_ptr<SettingsStore> store_;
};

// Moves an unreadable file aside to "<file>.corrupt" (or "<file>.N.corrupt" when earlier ones are
// kept there already, so none is overwritten) and logs it, saying what stands there: a file that
// "does not parse", or one that "is a folder", "is a symbolic link to a folder" and the like.
// Returns the new path, or an empty path when the file could not be moved (also logged).
std::filesystem::path moveAsideCorrupt(const std::filesystem::path& file, const std::string& what);

}  // namespace platform
