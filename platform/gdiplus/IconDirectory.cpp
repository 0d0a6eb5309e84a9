/*
 * Reads an icon's bytes as they arrive and counts them in taken_. Bytes 4 and 5 give the number of
 * entries. The last 4 bytes of each 16-byte entry build place_, which is checked against most_ and
 * stored in images_. After the last entry, the places are sorted and de-duplicated. Each image's
 * first 40 bytes then collect in header_, in file order. refused_ stays set once set.
 */
#include "platform/gdiplus/IconDirectory.h"

#include <algorithm>
#include <cstring>

namespace gdip {

bool IconDirectory::Take(const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size && !refused_ && (taken_ < DirectoryEnd() || image_ < images_.size());
       ++i, ++taken_) {
    if (taken_ == 4 || taken_ == 5) entries_ |= std::uint64_t(bytes[i]) << (8 * (taken_ - 4));
    if (taken_ < kEntriesAt) continue;
    if (taken_ < DirectoryEnd())
      TakeEntryByte(bytes[i]);
    else
      TakeHeaderByte(bytes[i]);
  }
  return !refused_;
}

void IconDirectory::TakeEntryByte(std::uint8_t byte) {
  const std::uint64_t field = (taken_ - kEntriesAt) % kEntryBytes;
  if (field < 12) return;
  // After four bytes the first lands in bits 0–7: 16 00 00 00 gives 22.
  place_ = place_ >> 8 | std::uint32_t(byte) << 24;  // little-endian: its last byte comes last
  if (field < kEntryBytes - 1) return;
  refused_ = place_ > most_;
  images_.push_back(place_);
  if (images_.size() == entries_) SortImages();
}

void IconDirectory::SortImages() {
  std::sort(images_.begin(), images_.end());
  images_.erase(std::unique(images_.begin(), images_.end()), images_.end());
  // A header within the directory or over another one is not a bitmap's.
  for (std::size_t i = 0; i < images_.size() && !refused_; ++i)
    refused_ = images_[i] < DirectoryEnd() || (i > 0 && images_[i] - images_[i - 1] < kBitmapHeaderBytes);
}

void IconDirectory::TakeHeaderByte(std::uint8_t byte) {
  // Because images_ is sorted and unique, image_ walks forward as taken_ reaches each place; bytes
  // between headers are ignored.
  if (image_ >= images_.size() || taken_ < images_[image_]) return;
  const std::uint64_t at = taken_ - images_[image_];
  header_[at] = byte;
  if (at < kBitmapHeaderBytes - 1) return;
  refused_ = HeaderRefused();
  ++image_;
}

bool IconDirectory::HeaderRefused() const {
  if (std::memcmp(header_, "\x89PNG", 4) == 0) return false;
  const auto word = [this](int at) {
    return std::uint32_t(header_[at]) | std::uint32_t(header_[at + 1]) << 8 | std::uint32_t(header_[at + 2]) << 16 |
           std::uint32_t(header_[at + 3]) << 24;
  };
  // Bytes 32 to 35 are the colour count, little-endian.
  return word(32) > 256;
}

}  // namespace gdip
