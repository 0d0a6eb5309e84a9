#include "platform/gdiplus/IconDirectory.h"

namespace gdip {

bool IconDirectory::Take(const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size && !refused_; ++i, ++taken_) {
    if (taken_ == 4 || taken_ == 5) entries_ |= std::uint64_t(bytes[i]) << (8 * (taken_ - 4));
    if (taken_ < kEntriesAt) continue;
    if (taken_ >= kEntriesAt + entries_ * kEntryBytes) return true;
    const std::uint64_t field = (taken_ - kEntriesAt) % kEntryBytes;
    if (field < 12) continue;
    place_ = place_ >> 8 | std::uint32_t(bytes[i]) << 24;  // little-endian, its last byte last
    if (field == kEntryBytes - 1) refused_ = place_ > most_;
  }
  return !refused_;
}

}  // namespace gdip
