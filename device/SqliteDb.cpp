#include "device/SqliteDb.h"

#include <filesystem>

#include "device/ReadCountingVfs.h"

namespace device {
namespace {

// How many instructions pass between two checks of the work under way:
// often enough that a sort of large rows, or instructions that each walk
// thousands of overflow pages, are caught within a few of them.
constexpr int kInstructionsPerCheck = 10;

// The largest page a database file may have.
constexpr std::int64_t kLargestPageBytes = 65536;

// The bytes of the file at `path`, and of its write-ahead log when it has
// one (whose pages are read in place of the file's); -1 when the file
// cannot be looked at.
std::int64_t FileBytes(const std::string& path) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  if (error) return -1;
  const std::uintmax_t log = std::filesystem::file_size(path + "-wal", error);
  return static_cast<std::int64_t>(bytes + (error ? 0 : log));
}

// A name's entry when it is a view, a virtual table (no pages of its own) or
// a table with a column computed when it is read (hidden 2).
constexpr const char* kNotStoredTable =
    "select 1 from sqlite_master m where lower(m.name)=lower(?) and (m.type='view' or (m.type='table' and "
    "(m.rootpage=0 or exists (select 1 from pragma_table_xinfo(m.name) x where x.hidden=2))))";

}  // namespace

bool SqliteDb::OpenWith(const std::string& path, int flags, const char* vfs) {
  Close();
  if (path.empty()) return false;
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &opened, flags, vfs);
  db_.reset(opened);
  if (result != SQLITE_OK) {
    Close();  // a failed open still hands out a handle to release
    return false;
  }
  return true;
}

std::int64_t SqliteDb::CachedPagesFound(sqlite3* db) {
  int found = 0, highest = 0;
  sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &found, &highest, 0);
  return found;
}

// SQLite's own count of its heap serves for memory: what a statement sorts
// or a schema keeps is SQLite's.
int SqliteDb::StopWorkPastItsBounds(void* work) {
  auto& under = *static_cast<Work*>(work);
  return --under.checksLeft <= 0 || sqlite3_memory_used() > under.memoryCeiling ||
         under.bytesRead > under.readCeiling || BytesTakenFromCache(under) > under.readPerPiece;
}

std::int64_t SqliteDb::BytesTakenFromCache(const Work& work) {
  return (CachedPagesFound(work.db) - work.pagesFoundBefore) * work.pageBytes;
}

bool SqliteDb::BoundWorkByTheFile(const std::string& path) {
  work_.fileBytes = FileBytes(path);
  if (work_.fileBytes < 0) return false;
  work_.readPerPiece = 2 * work_.fileBytes + kReadBeyondTwiceTheFile;
  return true;
}

std::int64_t SqliteDb::PageBytes() const {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db_.get(), "pragma page_size", -1, &statement, nullptr);
  const rtl::THandle<sqlite3_stmt, sqlite3_finalize> pragma(statement);
  const ReadsCountedIn counted(work_.bytesRead);
  return statement && sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
}

bool SqliteDb::Open(const std::string& path) {
  if (!OpenWith(path, SQLITE_OPEN_READONLY, ReadCountingVfsName()) || !BoundWorkByTheFile(path)) {
    Close();
    return false;
  }
  phase_ = Phase::SchemaRead;
  valueBytes_ = kValueBytes;
  work_.db = db_.get();
  work_.pageBytes = kLargestPageBytes;
  // Until the schema is read, the longest value is its longest text: a
  // longer one stops the reading before it is parsed, or even read whole.
  sqlite3_limit(db_.get(), SQLITE_LIMIT_LENGTH, kSchemaTextBytes);
  sqlite3_limit(db_.get(), SQLITE_LIMIT_COLUMN, kMostColumns);
  BeginWork(kSchemaReadBounds);
  sqlite3_progress_handler(db_.get(), kInstructionsPerCheck, &StopWorkPastItsBounds, &work_);
  if (Execute("pragma temp_store=memory")) return true;
  Close();
  return false;
}

void SqliteDb::BeginWork(const WorkBounds& bounds) const {
  const std::int64_t instructions = bounds.instructions + bounds.instructionsPerFileKiB * (work_.fileBytes >> 10);
  work_.checksLeft = instructions / kInstructionsPerCheck;
  work_.memoryCeiling = sqlite3_memory_used() + bounds.memoryBytes;
  work_.readCeiling = work_.bytesRead + work_.readPerPiece;
  work_.pagesFoundBefore = CachedPagesFound(work_.db);
}

int SqliteDb::PrepareWithinBounds(const std::string& sql, sqlite3_stmt** statement) const {
  if (phase_ == Phase::Unbounded) return sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, statement, nullptr);
  BeginWork(phase_ == Phase::SchemaRead ? kSchemaReadBounds : kStatementBounds);
  const int result = [&] {
    const ReadsCountedIn counted(work_.bytesRead);
    return sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, statement, nullptr);
  }();
  if (result == SQLITE_OK && phase_ == Phase::SchemaRead) {
    phase_ = Phase::Statements;
    sqlite3_limit(db_.get(), SQLITE_LIMIT_LENGTH, valueBytes_);
    if (const std::int64_t pageBytes = PageBytes(); pageBytes > 0) work_.pageBytes = pageBytes;
  }
  BeginWork(kStatementBounds);
  return result;
}

bool SqliteDb::Create(const std::string& path) {
  phase_ = Phase::Unbounded;
  return OpenWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
}

void SqliteDb::Close() { db_.reset(); }

bool SqliteDb::Execute(const std::string& sql) {
  const ReadsCountedIn counted(work_.bytesRead);
  return db_ && sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteDb::LimitValueBytes(int bytes) {
  valueBytes_ = bytes;
  if (db_ && phase_ != Phase::SchemaRead) sqlite3_limit(db_.get(), SQLITE_LIMIT_LENGTH, bytes);
}

bool SqliteDb::HoldsOnlyStoredTables(std::initializer_list<std::string_view> names) const {
  SqliteStatement lookup;
  for (std::string_view name : names) {
    if (!lookup.Prepare(*this, kNotStoredTable) || !lookup.BindText(1, std::string(name)) ||
        lookup.Step() != kSqliteDone)
      return false;
  }
  return true;
}

bool SqliteStatement::Prepare(const SqliteDb& db, const std::string& sql) {
  Finalize();
  if (!db.IsOpen()) return false;
  sqlite3_stmt* prepared = nullptr;
  const int result = db.PrepareWithinBounds(sql, &prepared);
  statement_.reset(prepared);
  if (result != SQLITE_OK) {
    Finalize();
    return false;
  }
  db_ = &db;
  return statement_ != nullptr;
}

bool SqliteStatement::BindText(int index, const std::string& text) {
  if (!statement_) return false;
  const std::string& kept = texts_.emplace_back(text);
  return sqlite3_bind_text(statement_.get(), index, kept.data(), static_cast<int>(kept.size()),
                           SQLITE_STATIC) == SQLITE_OK;
}

bool SqliteStatement::BindBlob(int index, const std::vector<std::uint8_t>& bytes) {
  if (!statement_) return false;
  const auto& kept = blobs_.emplace_back(bytes);
  return sqlite3_bind_blob(statement_.get(), index, kept.data(), static_cast<int>(kept.size()),
                           SQLITE_STATIC) == SQLITE_OK;
}

bool SqliteStatement::BindInt(int index, std::int64_t value) {
  return statement_ && sqlite3_bind_int64(statement_.get(), index, value) == SQLITE_OK;
}

int SqliteStatement::Step() {
  if (!statement_) return SQLITE_MISUSE;
  const ReadsCountedIn counted(db_->work_.bytesRead);
  return sqlite3_step(statement_.get());
}

std::string SqliteStatement::ColumnText(int index) const {
  const unsigned char* text = sqlite3_column_text(statement_.get(), index);
  if (!text) return {};
  const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index));
  return std::string(reinterpret_cast<const char*>(text), bytes);
}

std::int64_t SqliteStatement::ColumnInt(int index) const { return sqlite3_column_int64(statement_.get(), index); }

std::vector<std::uint8_t> SqliteStatement::ColumnBlob(int index) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), index));
  int length = sqlite3_column_bytes(statement_.get(), index);
  if (!data || length <= 0) return {};
  return std::vector<std::uint8_t>(data, data + length);
}

void SqliteStatement::Finalize() {
  statement_.reset();
  db_ = nullptr;
  texts_.clear();
  blobs_.clear();
}

}  // namespace device
