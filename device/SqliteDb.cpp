#include "device/SqliteDb.h"

namespace device {

bool SqliteDb::OpenWith(const std::string& path, int flags) {
  Close();
  if (path.empty()) return false;
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &opened, flags, nullptr);
  db_.reset(opened);
  if (result != SQLITE_OK) {
    Close();  // a failed open still hands out a handle to release
    return false;
  }
  return true;
}

bool SqliteDb::Open(const std::string& path) { return OpenWith(path, SQLITE_OPEN_READONLY); }

bool SqliteDb::Create(const std::string& path) {
  return OpenWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void SqliteDb::Close() { db_.reset(); }

bool SqliteDb::Execute(const std::string& sql) {
  return db_ && sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteStatement::Prepare(const SqliteDb& db, const std::string& sql) {
  Finalize();
  if (!db.IsOpen()) return false;
  sqlite3_stmt* prepared = nullptr;
  const int result = sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &prepared, nullptr);
  statement_.reset(prepared);
  if (result != SQLITE_OK) {
    Finalize();
    return false;
  }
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

int SqliteStatement::Step() { return statement_ ? sqlite3_step(statement_.get()) : SQLITE_MISUSE; }

std::string SqliteStatement::ColumnText(int index) const {
  const unsigned char* text = sqlite3_column_text(statement_.get(), index);
  if (!text) return {};
  const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index));
  return std::string(reinterpret_cast<const char*>(text), bytes);
}

std::vector<std::uint8_t> SqliteStatement::ColumnBlob(int index) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), index));
  int length = sqlite3_column_bytes(statement_.get(), index);
  if (!data || length <= 0) return {};
  return std::vector<std::uint8_t>(data, data + length);
}

void SqliteStatement::Finalize() {
  statement_.reset();
  texts_.clear();
  blobs_.clear();
}

}  // namespace device
