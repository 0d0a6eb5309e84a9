#pragma once
// A small RAII layer over the SQLite C API: a database handle and prepared
// statements whose bound texts stay alive as long as the statement, so the
// engine never has to copy them. A database opened to be read may have come
// from anywhere: what reading its schema, and what one of its statements,
// may cost is bounded in the work SQLite does (its instructions, what it
// reads and its memory), and so is every value read. Nothing is bounded in
// time: whether a database can be read never depends on the disk, the
// machine or its load.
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

/// What one piece of work on a database opened to be read may cost: the
/// virtual-machine instructions it runs (so many whatever the file, and so
/// many more for each KiB of the database's files), and how far SQLite's
/// heap may grow meanwhile.
struct WorkBounds {
  std::int64_t instructions;
  std::int64_t instructionsPerFileKiB;
  std::int64_t memoryBytes;
};
/// One statement: a few hundred instructions serve the settings queries, a
/// quarter of a million take some 10 ms; and 64 more for each KiB of the
/// database's files, so that a query may look at every row of a large one.
/// The firmware list runs about 8 instructions for each firmware row of
/// other hardware and 18 for each of the device's, which it sorts: with
/// packages of a hundred bytes, tens of thousands of rows are listed whole.
/// The rows that cost the most instructions for their bytes (tiny rows of
/// the device, sorted; rows each looked up in a list of a million
/// controller keys) then cost some 2-4 ns of CPU a byte of the file, less
/// than the read bound already lets a file cost whose small pages are read
/// again and again. Its memory holds a firmware package several times over.
constexpr WorkBounds kStatementBounds{250'000, 64, std::int64_t{64} << 20};
/// Reading the schema, which the first statement prepared does: some 1,400
/// entries (about seven instructions each), whose parsed trees hold up to
/// 4 MiB, whatever the file. The shipped databases have four entries of a
/// hundred bytes.
constexpr WorkBounds kSchemaReadBounds{10'000, 0, std::int64_t{4} << 20};
/// The longest schema entry's text, in bytes: a longer one is not read.
constexpr int kSchemaTextBytes = 16 << 10;
/// The longest text or blob a statement reads, unless LimitValueBytes says
/// otherwise.
constexpr int kValueBytes = 1 << 20;
/// The most columns of a table, an index or a result.
constexpr int kMostColumns = 100;
/// What one piece of work may read from the database's files, in bytes,
/// beyond twice their size; and, held to the same bound, what it may take
/// from SQLite's page cache, each page found there weighed by the page size.
/// A query reads each page about once (a query that must read past every
/// firmware package to its rows reads the whole file), while rows that all
/// name one long chain of overflow pages copy it again for each row: from
/// the file once it is past what the cache holds, from the cache before.
constexpr std::int64_t kReadBeyondTwiceTheFile = std::int64_t{16} << 20;

/// One open database file; closed by the destructor.
class SqliteDb {
 public:
  SqliteDb() = default;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  /// Opens an existing file read-only (never creates one). An empty path
  /// fails at once: SQLite would otherwise open a temporary database. The
  /// file itself is read at the first Prepare, which reads the schema within
  /// kSchemaReadBounds, each entry's text up to kSchemaTextBytes and each
  /// table of up to kMostColumns columns; a schema past them is unreadable,
  /// as a damaged one is, and every Prepare fails. Each statement then stops
  /// with SQLITE_INTERRUPT past kStatementBounds (its instructions counted
  /// by the size of the file and its write-ahead log), what it sorts or
  /// keeps aside stays in memory (no temporary files), and its values are
  /// read up to kValueBytes. Each piece of work (the schema's reading, a
  /// statement) also stops once it has read twice the size of the file and
  /// kReadBeyondTwiceTheFile more, or taken as many bytes of pages from the
  /// page cache (until the schema is read, the page size is not known, and
  /// each page found weighs as the largest a file may have). The
  /// work is looked at every few instructions, so one instruction that
  /// reads much (a value copied or skipped across overflow pages, no longer
  /// than the file) overruns its bounds by no more than a few such.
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
  /// read. The schema keeps its own bound.
  void LimitValueBytes(int bytes);
  /// Whether each of `names` that the database holds (whatever its case) is
  /// a stored table: not a view, not a virtual table, and without columns
  /// computed as they are read. Names it lacks pass. False also when the
  /// schema cannot be read.
  bool HoldsOnlyStoredTables(std::initializer_list<std::string_view> names) const;

 private:
  friend class SqliteStatement;
  // The bounds of the piece of work under way, which the progress handler
  // checks: its instructions, the ceilings of SQLite's heap and of the bytes
  // read from the files (counted in `bytesRead` while SQLite works for this
  // database), and the bytes it may take from the page cache.
  struct Work {
    sqlite3* db = nullptr;
    std::int64_t checksLeft = 0;
    std::int64_t memoryCeiling = 0;
    std::int64_t bytesRead = 0;
    std::int64_t readCeiling = 0;
    std::int64_t pagesFoundBefore = 0;
    std::int64_t pageBytes = 0;
    // The bytes of the database's files, which set what each piece may
    // read and take from the cache, and the instructions it may run.
    std::int64_t fileBytes = 0;
    std::int64_t readPerPiece = 0;
  };
  // The pages this database's work has found in SQLite's page cache.
  static std::int64_t CachedPagesFound(sqlite3* db);
  // The bytes of the pages the work under way has found in the cache.
  static std::int64_t BytesTakenFromCache(const Work& work);
  // The page size of the database, once its schema is read; 0 when it
  // cannot be asked.
  std::int64_t PageBytes() const;
  // The progress handler, called every few instructions with the work
  // under way: a non-zero answer interrupts it.
  static int StopWorkPastItsBounds(void* work);
  // Sets what each piece of work may read, and run, by the size of the
  // file; false when the file cannot be looked at.
  bool BoundWorkByTheFile(const std::string& path);
  bool OpenWith(const std::string& path, int flags, const char* vfs);
  // Prepares `sql` within the bounds of reading the schema until that has
  // succeeded once, then within a statement's.
  int PrepareWithinBounds(const std::string& sql, sqlite3_stmt** statement) const;
  void BeginWork(const WorkBounds& bounds) const;
  // Which bounds the next preparation runs within: none on a database opened
  // to be written, those of reading the schema until that has succeeded.
  enum class Phase { Unbounded, SchemaRead, Statements };
  rtl::THandle<sqlite3, sqlite3_close_v2> db_;
  mutable Work work_;
  mutable Phase phase_ = Phase::Unbounded;
  int valueBytes_ = kValueBytes;
};

/// One prepared statement; finalised by the destructor or Finalize().
class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  /// Prepares `sql` on an open database; false when it cannot be prepared.
  /// Its steps run within the database's bounds for one statement.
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
  /// Column `index` of the current row as an integer (0 for NULL).
  std::int64_t ColumnInt(int index) const;
  /// Column `index` of the current row as bytes, with their byte length.
  std::vector<std::uint8_t> ColumnBlob(int index) const;
  void Finalize();

 private:
  const SqliteDb* db_ = nullptr;
  std::list<std::string> texts_;
  std::list<std::vector<std::uint8_t>> blobs_;
  // After the bound values, so that it is finalised before they go.
  rtl::THandle<sqlite3_stmt, sqlite3_finalize> statement_;
};

}  // namespace device
