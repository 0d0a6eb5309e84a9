#pragma once
// A small RAII layer over the SQLite C API: a database handle and prepared
// statements whose bound texts stay alive as long as the statement, so the
// engine never has to copy them. A database opened to be read may have come
// from anywhere: what one of its statements may cost is bounded.
#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Handle.h"

namespace device {

/// Step result that means "a row is ready".
constexpr int kSqliteRow = SQLITE_ROW;
/// Step result that means "no more rows".
constexpr int kSqliteDone = SQLITE_DONE;
/// The most virtual-machine instructions one statement may run on a database
/// opened to be read: a few hundred serve the settings queries, a quarter of
/// a million take some 10 ms.
constexpr int kStatementWorkBudget = 250'000;

/// One open database file; closed by the destructor.
class SqliteDb {
 public:
  SqliteDb() = default;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  /// Opens an existing file read-only (never creates one). An empty path
  /// fails at once: SQLite would otherwise open a temporary database. The
  /// file itself is read at the first Prepare. Each statement stops with
  /// SQLITE_INTERRUPT once it has run kStatementWorkBudget instructions, and
  /// what it sorts or keeps aside stays in memory (no temporary files).
  bool Open(const std::string& path);
  /// Opens or creates a file read-write (for the tools that write databases).
  bool Create(const std::string& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  sqlite3* Handle() const { return db_.get(); }
  /// Runs SQL without results; false on any error.
  bool Execute(const std::string& sql);
  /// From now on a text or blob longer than `bytes`, or a row to sort that
  /// is, fails the step that meets it with SQLITE_TOOBIG; a stored one is not
  /// read. The schema is read with the engine's own bound: call this after
  /// the first Prepare.
  void LimitValueBytes(int bytes);
  /// Whether each of `names` that the database holds (whatever its case) is
  /// a stored table: not a view, not a virtual table, and without columns
  /// computed as they are read. Names it lacks pass. False also when the
  /// schema cannot be read.
  bool HoldsOnlyStoredTables(std::initializer_list<std::string_view> names) const;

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
