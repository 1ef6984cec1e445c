#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tracker {

// One row as returned: the column texts in table order; the id as its decimal text, NULL as "".
using DBRow = std::vector<std::string>;

// A condition: one column equal to one value (the value is always bound, never spliced).
struct DBCondition {
  std::string column;
  std::string value;
};
std::ostream& operator<<(std::ostream& out, const DBCondition& condition);

// The local database of the SMS mode: the file "command.sqlite" in the data folder
// (DeviceFacts::dataDir, read at each open), holding the tables "device" and "log". Callers
// bracket each use with openDatabase()/closeDatabase(); the file stays open while any user holds
// it. Failures are logged and reported to the caller: a write that fails (a full disk, a file
// locked by another process, no connection) returns false and changes nothing, a failed select
// gives nothing. A damaged file (not a database, cut short, or not a file at all) is moved aside
// as "command.sqlite.corrupt" (logged) and a fresh database is started in its place; a file
// locked by another process is left as it is.
// Table and column names must be plain identifiers (letters, digits, "_"); any other name is
// refused and logged. Main thread only.
class DBHelper {
 public:
  DBHelper() = default;
  ~DBHelper();
  DBHelper(const DBHelper&) = delete;
  DBHelper& operator=(const DBHelper&) = delete;

  static DBHelper& sharedInstance();

  // Opens the file and creates the tables when the use count is 0 and no connection is held;
  // always raises the count.
  void openDatabase();
  // Lowers the count (never below 0); at 0 closes the connection so the next open reopens it.
  void closeDatabase();

  // Adds a row with the first n fields and values, n the shorter of the two lists; false (logged)
  // when no row was added.
  [[nodiscard]] bool insertInto(const std::string& table, const std::vector<std::string>& fields,
                                const std::vector<std::string>& values);
  // Sets the first n fields to the first n values in the rows matching `where`; false (logged)
  // when the statement did not run to its end, which leaves the rows unchanged.
  [[nodiscard]] bool updateTo(const std::string& table, const std::vector<std::string>& fields,
                              const std::vector<std::string>& values, const DBCondition& where);
  // Deletes the rows matching `where`; false (logged) when they are left.
  [[nodiscard]] bool deleteFrom(const std::string& table, const DBCondition& where);
  // All rows in the database's natural order; nothing when the statement cannot be prepared.
  std::optional<std::vector<DBRow>> selectFrom(const std::string& table);
  // The rows matching `where`, highest id first; nothing when the statement cannot be prepared.
  std::optional<std::vector<DBRow>> selectFrom(const std::string& table, const DBCondition& where);

  int openTimes() const { return openTimes_; }
  bool isOpen() const { return database_ != nullptr; }
  // Where the file is, for the current data folder.
  static std::filesystem::path databasePath();

  // The table statement run after every successful open.
  static const char* const kCreateTables;

 private:
  // A prepared statement with every value bound, or nullptr (logged).
  sqlite3_stmt* prepare(const std::string& sql, const std::vector<std::string>& values);
  std::optional<std::vector<DBRow>> select(const std::string& sql,
                                           const std::vector<std::string>& values);
  bool run(const std::string& sql, const std::vector<std::string>& values, const char* failureLine);

  sqlite3* database_ = nullptr;
  int openTimes_ = 0;
  // The file whose structure this run has checked.
  std::filesystem::path checked_;
};

}  // namespace tracker
