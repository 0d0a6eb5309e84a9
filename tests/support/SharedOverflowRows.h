#pragma once
// Settings databases whose rows share one overflow chain: a table's first
// row repeated thousands of times, every copy naming the first row's
// overflow pages instead of pages of its own. SQLite reads such a file
// without complaint (only an integrity check sees the shared pages), and
// every copy it reads costs what the first row's long value costs, while
// the file holds that value once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/SqliteDb.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"

namespace device::fakes {
namespace shared_rows {

using Page = std::vector<std::uint8_t>;

inline std::uint32_t BigEndian(const std::uint8_t* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
  return value;
}

inline void PutBigEndian(std::uint8_t* at, int bytes, std::uint32_t value) {
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) at[i] = static_cast<std::uint8_t>(value);
}

// SQLite's variable-length integer, for values below 2^56.
inline std::size_t ReadVarint(const std::uint8_t* at, std::uint64_t& value) {
  std::size_t length = 0;
  value = 0;
  do value = value << 7 | (at[length] & 0x7f);
  while (at[length++] & 0x80);
  return length;
}

inline void AppendVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
  std::uint8_t groups[8];
  int count = 0;
  do groups[count++] = value & 0x7f, value >>= 7;
  while (value);
  while (count > 1) out.push_back(groups[--count] | 0x80);
  out.push_back(groups[0]);
}

// A leaf cell of a table: its payload's length, and the payload bytes kept on
// the page with the number of the first overflow page when there is one.
struct Cell {
  std::uint64_t payload;
  std::vector<std::uint8_t> kept;
};

// How many payload bytes a table leaf of `usable` bytes a page keeps on the
// page, as the file format fixes it.
inline std::size_t KeptOnPage(std::uint64_t payload, std::size_t usable) {
  const std::size_t most = usable - 35, least = (usable - 12) * 32 / 255 - 23;
  if (payload <= most) return payload;
  const std::size_t kept = least + (payload - least) % (usable - 4);
  return (kept <= most ? kept : least) + 4;
}

inline std::vector<std::uint8_t> CellBytes(const Cell& cell, std::uint64_t rowid) {
  std::vector<std::uint8_t> bytes;
  AppendVarint(bytes, cell.payload);
  AppendVarint(bytes, rowid);
  bytes.insert(bytes.end(), cell.kept.begin(), cell.kept.end());
  return bytes;
}

// Lays `cells` out in pages of `pageSize` bytes of the b-tree page type
// `type` (13 a table leaf, 5 a table interior page), whose header ends with
// the right-most child (`rightChild`, interior pages only).
inline Page BTreePage(std::uint8_t type, const std::vector<std::vector<std::uint8_t>>& cells, std::size_t pageSize,
                      std::uint32_t rightChild = 0) {
  Page page(pageSize, 0);
  const std::size_t header = type == 13 ? 8 : 12;
  std::size_t content = pageSize;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    content -= cells[i].size();
    std::copy(cells[i].begin(), cells[i].end(), page.begin() + static_cast<std::ptrdiff_t>(content));
    PutBigEndian(&page[header + 2 * i], 2, static_cast<std::uint32_t>(content));
  }
  page[0] = type;
  PutBigEndian(&page[3], 2, static_cast<std::uint32_t>(cells.size()));
  PutBigEndian(&page[5], 2, static_cast<std::uint32_t>(content));
  if (type != 13) PutBigEndian(&page[8], 4, rightChild);
  return page;
}

// The cells of the one leaf page at `root`.
inline std::vector<Cell> LeafCells(const std::vector<std::uint8_t>& file, std::uint32_t root, std::size_t pageSize) {
  const std::uint8_t* page = file.data() + (root - 1) * pageSize + (root == 1 ? 100 : 0);
  if (page[0] != 13) return {};
  std::vector<Cell> cells;
  for (std::uint32_t i = 0; i < BigEndian(page + 3, 2); ++i) {
    const std::uint8_t* at = file.data() + (root - 1) * pageSize + BigEndian(page + 8 + 2 * i, 2);
    Cell cell;
    std::uint64_t rowid;
    at += ReadVarint(at, cell.payload);
    at += ReadVarint(at, rowid);
    cell.kept.assign(at, at + KeptOnPage(cell.payload, pageSize));
    cells.push_back(std::move(cell));
  }
  return cells;
}

}  // namespace shared_rows

/// Rewrites the table `table` of the database `file`, whose rows fit on one
/// page, so that its first row comes `copies` times, with rowids 1 to
/// `copies`, and its other rows follow. Each copy keeps the first row's
/// overflow chain: with a value of about `L` bytes in it, reading the value
/// of every row copies `copies` x L bytes. Sizes at which the page keeps
/// the least of such a row (a payload P with (P - 39) % 508 of 0 or above
/// 438, in pages of 512 bytes) keep the file small: nine copies a page.
/// The table's new pages are added at the end of the file and the schema
/// names its new root. False when the table is not one leaf page.
inline bool RepeatFirstRow(const std::string& file, const std::string& table, int copies) {
  using namespace shared_rows;
  std::uint32_t root = 0;
  {
    SqliteDb db;
    SqliteStatement query;
    if (!db.Create(file) || !query.Prepare(db, "select rootpage from sqlite_master where name=?") ||
        !query.BindText(1, table) || query.Step() != kSqliteRow)
      return false;
    root = static_cast<std::uint32_t>(query.ColumnInt(0));
  }
  const rtl::TBytes read = rtl::ReadFileBytes(file);
  std::vector<std::uint8_t> bytes(read.begin(), read.end());
  const std::size_t pageSize = BigEndian(&bytes[16], 2) == 1 ? 65536 : BigEndian(&bytes[16], 2);
  const std::vector<Cell> cells = LeafCells(bytes, root, pageSize);
  if (cells.empty() || bytes[20] != 0) return false;  // no bytes reserved at the end of each page

  std::vector<std::vector<std::uint8_t>> rows;
  for (int copy = 1; copy <= copies; ++copy) rows.push_back(CellBytes(cells[0], static_cast<std::uint64_t>(copy)));
  for (std::size_t other = 1; other < cells.size(); ++other) rows.push_back(CellBytes(cells[other], copies + other));

  // Children of the level being laid out: page number and highest rowid.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> level;
  auto nextPage = static_cast<std::uint32_t>(bytes.size() / pageSize + 1);
  const auto addPage = [&](const Page& page, std::uint64_t highest) {
    bytes.insert(bytes.end(), page.begin(), page.end());
    level.emplace_back(nextPage++, highest);
  };
  std::vector<std::vector<std::uint8_t>> onPage;
  std::size_t used = 8;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (used + rows[row].size() + 2 > pageSize) {
      addPage(BTreePage(13, onPage, pageSize), row);
      onPage.clear(), used = 8;
    }
    onPage.push_back(rows[row]);
    used += rows[row].size() + 2;
  }
  addPage(BTreePage(13, onPage, pageSize), rows.size());
  // Interior pages of at most as many children as the longest cells leave
  // room for, shared out evenly: none is left with a right child alone.
  const std::size_t mostChildren = (pageSize - 12) / (2 + 4 + 9) + 1;
  while (level.size() > 1) {
    const auto children = std::move(level);
    level.clear();
    const std::size_t pages = (children.size() + mostChildren - 1) / mostChildren;
    for (std::size_t page = 0; page < pages; ++page) {
      const std::size_t first = page * children.size() / pages, last = (page + 1) * children.size() / pages - 1;
      std::vector<std::vector<std::uint8_t>> pointers;
      for (std::size_t child = first; child < last; ++child) {
        std::vector<std::uint8_t> cell(4);
        PutBigEndian(cell.data(), 4, children[child].first);
        AppendVarint(cell, children[child].second);
        pointers.push_back(cell);
      }
      addPage(BTreePage(5, pointers, pageSize, children[last].first), children[last].second);
    }
  }
  PutBigEndian(&bytes[28], 4, nextPage - 1);
  rtl::WriteFileBytes(file, bytes.data(), bytes.size());
  SqliteDb db;
  return db.Create(file) && db.Execute("pragma writable_schema=on; update sqlite_master set rootpage=" +
                                       std::to_string(level[0].first) + " where name='" + table + "';");
}

}  // namespace device::fakes
