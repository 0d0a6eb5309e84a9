/*
 * Registers a SQLite VFS once; it wraps the default VFS and adds the byte count of every xRead
 * request to a thread-local counter. Each open file is a CountedFile whose default-VFS file sits
 * directly behind it in the same allocation, and every method except reads forwards there.
 * ReadsCountedIn installs a counter for its lifetime and restores the previous one, so scopes
 * nest. Reads outside any scope are not counted. Only databases opened under ReadCountingVfsName's
 * name use the layer.
 */
#include "device/ReadCountingVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

namespace device {
namespace {

// Per thread, so reads on other threads never add to this counter; null means no scope is active.
thread_local std::int64_t* readsCountedIn = nullptr;

// A file of the layer: its own methods first, then the default layer's
// file, which SQLite sizes and places right behind it.
struct CountedFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<CountedFile*>(file)->real; }

int CountedRead(sqlite3_file* file, void* into, int amount, sqlite3_int64 offset) {
  // The requested amount is added even when the read comes up short or fails; a 4096-byte page
  // read adds 4096.
  if (readsCountedIn) *readsCountedIn += amount;
  return Real(file)->pMethods->xRead(Real(file), into, amount, offset);
}

// Every other method passes straight to the default layer's file.
template <auto Method, typename... Args>
auto Pass(sqlite3_file* file, Args... args) {
  return (Real(file)->pMethods->*Method)(Real(file), args...);
}

int PassClose(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }

// Version 2 of the methods: shared memory for a write-ahead log, but no
// memory-mapped pages, whose reads would pass the count.
const sqlite3_io_methods kCountedMethods = {
    2,
    PassClose,
    CountedRead,
    Pass<&sqlite3_io_methods::xWrite, const void*, int, sqlite3_int64>,
    Pass<&sqlite3_io_methods::xTruncate, sqlite3_int64>,
    Pass<&sqlite3_io_methods::xSync, int>,
    Pass<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
    Pass<&sqlite3_io_methods::xLock, int>,
    Pass<&sqlite3_io_methods::xUnlock, int>,
    Pass<&sqlite3_io_methods::xCheckReservedLock, int*>,
    Pass<&sqlite3_io_methods::xFileControl, int, void*>,
    Pass<&sqlite3_io_methods::xSectorSize>,
    Pass<&sqlite3_io_methods::xDeviceCharacteristics>,
    Pass<&sqlite3_io_methods::xShmMap, int, int, int, void volatile**>,
    Pass<&sqlite3_io_methods::xShmLock, int, int, int>,
    Pass<&sqlite3_io_methods::xShmBarrier>,
    Pass<&sqlite3_io_methods::xShmUnmap, int>,
    nullptr,
    nullptr,
};

sqlite3_vfs* DefaultVfs(sqlite3_vfs* counting) { return static_cast<sqlite3_vfs*>(counting->pAppData); }

int CountedOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* counted = reinterpret_cast<CountedFile*>(file);
  // szOsFile reserves sizeof(CountedFile) plus the default file's size, so the slot right after
  // the struct holds the default file.
  counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
  sqlite3_vfs* real = DefaultVfs(vfs);
  const int result = real->xOpen(real, name, counted->real, flags, outFlags);
  // SQLite closes only a file whose methods are set.
  counted->base.pMethods = counted->real->pMethods ? &kCountedMethods : nullptr;
  return result;
}

// The layer's other calls are the default layer's.
template <auto Call, typename... Args>
auto Forward(sqlite3_vfs* vfs, Args... args) {
  return (DefaultVfs(vfs)->*Call)(DefaultVfs(vfs), args...);
}

sqlite3_vfs MakeCountingVfs(sqlite3_vfs* real) {
  sqlite3_vfs vfs{};
  // Capped at version 2 because only calls up to version 2 are forwarded.
  vfs.iVersion = std::min(real->iVersion, 2);
  // If the default file needs 120 bytes, SQLite allocates 120 plus sizeof(CountedFile) for each
  // open.
  vfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + real->szOsFile;
  vfs.mxPathname = real->mxPathname;
  vfs.zName = "esctool-counted-reads";
  // DefaultVfs reads the wrapped VFS back from here.
  vfs.pAppData = real;
  vfs.xOpen = CountedOpen;
  vfs.xDelete = Forward<&sqlite3_vfs::xDelete, const char*, int>;
  vfs.xAccess = Forward<&sqlite3_vfs::xAccess, const char*, int, int*>;
  vfs.xFullPathname = Forward<&sqlite3_vfs::xFullPathname, const char*, int, char*>;
  vfs.xDlOpen = Forward<&sqlite3_vfs::xDlOpen, const char*>;
  vfs.xDlError = Forward<&sqlite3_vfs::xDlError, int, char*>;
  vfs.xDlSym = Forward<&sqlite3_vfs::xDlSym, void*, const char*>;
  vfs.xDlClose = Forward<&sqlite3_vfs::xDlClose, void*>;
  vfs.xRandomness = Forward<&sqlite3_vfs::xRandomness, int, char*>;
  vfs.xSleep = Forward<&sqlite3_vfs::xSleep, int>;
  vfs.xCurrentTime = Forward<&sqlite3_vfs::xCurrentTime, double*>;
  vfs.xGetLastError = Forward<&sqlite3_vfs::xGetLastError, int, char*>;
  if (vfs.iVersion >= 2) vfs.xCurrentTimeInt64 = Forward<&sqlite3_vfs::xCurrentTimeInt64, sqlite3_int64*>;
  return vfs;
}

}  // namespace

const char* ReadCountingVfsName() {
  static sqlite3_vfs counting;
  static std::once_flag registered;
  // call_once makes registration happen once, even across threads; the default VFS is captured at
  // that first call.
  std::call_once(registered, [] {
    counting = MakeCountingVfs(sqlite3_vfs_find(nullptr));
    // Registered as a non-default VFS, so only opens that name it use it.
    sqlite3_vfs_register(&counting, 0);
  });
  return counting.zName;
}

// The previous counter is kept and restored on destruction, so an inner scope counts only into its
// own variable.
ReadsCountedIn::ReadsCountedIn(std::int64_t& bytes) : replaced_(readsCountedIn) { readsCountedIn = &bytes; }

ReadsCountedIn::~ReadsCountedIn() { readsCountedIn = replaced_; }

}  // namespace device
