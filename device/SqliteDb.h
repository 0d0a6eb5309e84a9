#pragma once
// A small RAII layer over the SQLite C API: a database handle and prepared
// statements whose bound texts stay alive as long as the statement, so the
// engine never has to copy them.
#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/rtl/Handle.h"

namespace device {

/// Step result that means "a row is ready".
constexpr int kSqliteRow = SQLITE_ROW;
/// Step result that means "no more rows".
constexpr int kSqliteDone = SQLITE_DONE;

/// One open database file; closed by the destructor.
class SqliteDb {
 public:
  SqliteDb() = default;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  /// Opens an existing file read-only (never creates one). An empty path
  /// fails at once: SQLite would otherwise open a temporary database.
  bool Open(const std::string& path);
  /// Opens or creates a file read-write (for the tools that write databases).
  bool Create(const std::string& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  sqlite3* Handle() const { return db_.get(); }
  /// Runs SQL without results; false on any error.
  bool Execute(const std::string& sql);

 private:
  bool OpenWith(const std::string& path, int flags);
  rtl::THandle<sqlite3, sqlite3_close_v2> db_;
};

/// One prepared statement; finalised by the destructor or Finalize().
class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  /// Prepares `sql` on an open database; false when it cannot be prepared.
  bool Prepare(const SqliteDb& db, const std::string& sql);
  /// Binds parameter `index` (1-based) to a copy of `text` owned by the
  /// statement, with its byte length.
  bool BindText(int index, const std::string& text);
  /// Binds parameter `index` to a copy of `bytes` owned by the statement.
  bool BindBlob(int index, const std::vector<std::uint8_t>& bytes);
  bool BindInt(int index, std::int64_t value);
  /// One step: kSqliteRow, kSqliteDone or an error code.
  int Step();
  /// Column `index` of the current row as UTF-8 text (empty for NULL).
  std::string ColumnText(int index) const;
  /// Column `index` of the current row as bytes, with their byte length.
  std::vector<std::uint8_t> ColumnBlob(int index) const;
  void Finalize();

 private:
  std::list<std::string> texts_;
  std::list<std::vector<std::uint8_t>> blobs_;
  // After the bound values, so that it is finalised before they go.
  rtl::THandle<sqlite3_stmt, sqlite3_finalize> statement_;
};

}  // namespace device
