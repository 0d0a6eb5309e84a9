#pragma once
// What an icon's directory and the headers of its images say, told as its
// bytes pass by: after a count of entries in its first 6 bytes, 16 bytes
// for each, whose last 4 are where its image begins; an image that is not a
// PNG begins with a bitmap header of 40 bytes, whose bytes 32 to 35 count
// the colours of its table. gdk-pixbuf's icon loader reserves, before it
// knows the picture's size, as many bytes as the place of the image it picks
// says (up to 2 GiB) and four more for each colour that image's header
// counts (a count past 2^31 passes its check as a negative one), and waits
// for them. An icon is refused once an entry places its image further than
// the bytes a loader is fed before the size is known, or a bitmap header
// counts more than 256 colours (as many as a pixel index of 8 bits has).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gdip {

class IconDirectory {
 public:
  // Images placed no further than `most` bytes from the start.
  explicit IconDirectory(std::uint64_t most) : most_(most) {}

  // Takes the next `size` bytes; false once the icon is refused (and ever
  // after).
  bool Take(const std::uint8_t* bytes, std::size_t size);

 private:
  static constexpr std::uint64_t kEntriesAt = 6;
  static constexpr std::uint64_t kEntryBytes = 16;
  static constexpr std::uint64_t kBitmapHeaderBytes = 40;

  // Where the entries end (while the count is not yet taken, its end).
  std::uint64_t DirectoryEnd() const { return kEntriesAt + entries_ * kEntryBytes; }
  void TakeEntryByte(std::uint8_t byte);
  void TakeHeaderByte(std::uint8_t byte);
  // Once the directory is taken: the images in the order they lie.
  void SortImages();
  bool HeaderRefused() const;

  std::uint64_t most_;
  std::uint64_t taken_ = 0;
  std::uint64_t entries_ = 0;  // as the count says, once its bytes are taken
  std::uint32_t place_ = 0;    // of the entry being taken
  std::vector<std::uint64_t> images_;
  std::size_t image_ = 0;  // the one whose header comes next
  std::uint8_t header_[kBitmapHeaderBytes]{};
  bool refused_ = false;
};

}  // namespace gdip
