#pragma once
// A small RAII layer over the SQLite C API: a database handle and prepared
// statements whose bound texts stay alive as long as the statement, so the
// engine never has to copy them. A database opened to be read may have come
// from anywhere: what reading its schema, and what one of its statements,
// may cost is bounded, in work and in memory, and so is every value read
// and the time all of it takes.
#include <sqlite3.h>

#include <chrono>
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
/// virtual-machine instructions it runs, and how far SQLite's heap may grow
/// meanwhile.
struct WorkBounds {
  int instructions;
  std::int64_t memoryBytes;
};
/// One statement: a few hundred instructions serve the settings queries, a
/// quarter of a million take some 10 ms; its memory holds a firmware package
/// several times over.
constexpr WorkBounds kStatementBounds{250'000, std::int64_t{64} << 20};
/// Reading the schema, which the first statement prepared does: some 1,400
/// entries (about seven instructions each), whose parsed trees hold up to
/// 4 MiB. The shipped databases have four entries of a hundred bytes.
constexpr WorkBounds kSchemaReadBounds{10'000, std::int64_t{4} << 20};
/// The longest schema entry's text, in bytes: a longer one is not read.
constexpr int kSchemaTextBytes = 16 << 10;
/// The longest text or blob a statement reads, unless LimitValueBytes says
/// otherwise.
constexpr int kValueBytes = 1 << 20;
/// The most columns of a table, an index or a result.
constexpr int kMostColumns = 100;
/// The clock that times the work on a database.
using WorkClock = std::chrono::steady_clock;
/// What all the work on one database opened to be read may take, unless its
/// opener gives it another time: a maker-shaped database of 1.5 GB without
/// indexes lists its firmware in under a second, the shipped ones in a few
/// milliseconds. Instructions and memory bound work that runs through rows;
/// this bounds work whose single instructions are costly, such as rows that
/// all name one long chain of overflow pages.
inline constexpr std::chrono::milliseconds kReadTime{10'000};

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
  /// with SQLITE_INTERRUPT past kStatementBounds, what it sorts or keeps
  /// aside stays in memory (no temporary files), and its values are read up
  /// to kValueBytes. All of the work, the schema's reading and every
  /// Prepare, Execute and Step, stops likewise once it has taken `time` in
  /// all; what the caller does between them does not count. The time is
  /// looked at every few instructions, so one instruction that takes long
  /// (a value copied or skipped across overflow pages) overruns it by no
  /// more than a few such.
  bool Open(const std::string& path, WorkClock::duration time = kReadTime);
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
  // The bounds of the work under way, which the progress handler checks:
  // instructions and memory of the piece under way, and the time left to
  // all the database's work, of which the piece under way began `since`.
  struct Work {
    int checksLeft = 0;
    std::int64_t memoryCeiling = 0;
    WorkClock::duration timeLeft{};
    WorkClock::time_point since;
  };
  // Spends the time a call into SQLite takes from the time left.
  class TimedCall {
   public:
    explicit TimedCall(Work& work) : work_(work) { work_.since = WorkClock::now(); }
    ~TimedCall() { work_.timeLeft -= WorkClock::now() - work_.since; }
    TimedCall(const TimedCall&) = delete;
    TimedCall& operator=(const TimedCall&) = delete;

   private:
    Work& work_;
  };
  // The progress handler, called every few instructions with the work
  // under way: a non-zero answer interrupts it.
  static int StopWorkPastItsBounds(void* work);
  bool OpenWith(const std::string& path, int flags);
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
