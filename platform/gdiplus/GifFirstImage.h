#pragma once
// Where the first image of a GIF ends, told as its bytes pass by: after the
// header and its colour table come blocks, each an extension or an image
// (a descriptor, a colour table and the image's data), until the trailer.
// The picture loaded from a GIF is its first image; gdk-pixbuf's GIF loader
// keeps every frame it reads in a list whose appends cost more with each
// frame, so a file of many small frames would cost time growing with the
// square of their number. The loader is fed no further than the first
// image, then the trailer. It also allocates the size the image's
// descriptor names, whatever the size of the picture: a first image of more
// pixels than rtl::kPicturePixelLimit is refused before the last byte of
// its descriptor.
#include <cstddef>
#include <cstdint>

namespace gdip {

class GifFirstImage {
 public:
  // The trailer that ends a GIF.
  static constexpr std::uint8_t kTrailer = 0x3B;

  // How many of the next `size` bytes come before the end of the first
  // image: all of them until it ends, then none.
  std::size_t Before(const std::uint8_t* bytes, std::size_t size);
  // Whether the first image has ended (or the blocks ended without one).
  bool Ended() const { return state_ == State::Ended; }
  // Whether the first image is larger than the pixel limit; no byte is
  // passed after that.
  bool Refused() const { return state_ == State::Refused; }

 private:
  enum class State { Header, Introducer, ExtensionLabel, Descriptor, CodeSize, BlockSize, Ended, Refused };

  // Takes one byte in the current state; false when the byte comes after
  // the end.
  bool Take(std::uint8_t byte);
  // The blocks of data that follow, each of a size byte and that many
  // bytes, until a size of 0.
  void ToBlocks(bool ofImage);
  // The bytes of a colour table whose packed field is `packed`.
  static std::size_t ColourTableBytes(std::uint8_t packed);

  State state_ = State::Header;
  std::size_t skip_ = 0;      // bytes to pass over before the state's next
  std::uint8_t fields_[13]{};  // the header's or a descriptor's bytes so far
  std::size_t fieldCount_ = 0;
  bool imageBlocks_ = false;  // the blocks are the first image's data
};

}  // namespace gdip
