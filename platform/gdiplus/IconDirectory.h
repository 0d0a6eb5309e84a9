#pragma once
// Where an icon's directory places its images, told as its bytes pass by:
// after a count of entries in its first 6 bytes, 16 bytes for each, whose
// last 4 are where its image begins. gdk-pixbuf's icon loader reserves as
// many bytes as that place says (up to 2 GiB) for the image it picks, and
// waits for them, before it knows the picture's size: an icon is refused
// when an entry places its image further than the bytes a loader is fed
// before the size is known.
#include <cstddef>
#include <cstdint>

namespace gdip {

class IconDirectory {
 public:
  // Images placed no further than `most` bytes from the start.
  explicit IconDirectory(std::uint64_t most) : most_(most) {}

  // Takes the next `size` bytes; false once an entry places its image past
  // the bytes it allows (and ever after).
  bool Take(const std::uint8_t* bytes, std::size_t size);

 private:
  static constexpr std::uint64_t kEntriesAt = 6;
  static constexpr std::uint64_t kEntryBytes = 16;

  std::uint64_t most_;
  std::uint64_t taken_ = 0;
  std::uint64_t entries_ = 0;  // as the count says, once its bytes are taken
  std::uint32_t place_ = 0;    // of the entry being taken
  bool refused_ = false;
};

}  // namespace gdip
