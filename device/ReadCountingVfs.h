#pragma once
// A file layer for SQLite over its default one that counts what the work
// under way reads from its files: every read the engine makes, pages it
// then keeps in its cache and overflow pages it copies straight from the
// file alike. Which count a read adds to is the calling thread's choice, so
// one database's work never counts another's.
#include <cstdint>

namespace device {

/// The name under which the layer is registered with SQLite (on the first
/// call); a database opened under it reads through it.
const char* ReadCountingVfsName();

/// While it lives, the bytes that files opened under ReadCountingVfsName()
/// read on this thread are added to `bytes`; the count it replaced comes
/// back when it goes.
class ReadsCountedIn {
 public:
  explicit ReadsCountedIn(std::int64_t& bytes);
  ~ReadsCountedIn();
  ReadsCountedIn(const ReadsCountedIn&) = delete;
  ReadsCountedIn& operator=(const ReadsCountedIn&) = delete;

 private:
  std::int64_t* replaced_;
};

}  // namespace device
