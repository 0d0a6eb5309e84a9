/*
 * Follows a GIF byte by byte to find where its first image ends. Before passes over counted runs
 * (colour tables, sub-block contents) through skip_ and hands each structural byte to Take, which
 * moves through the states: header, then an introducer for each extension or image, then
 * sub-blocks that each begin with a size byte and end at a size of 0. fields_ gathers the header's
 * 13 bytes or a descriptor's 9. The image's width and height are checked when its descriptor is
 * complete. Once Ended or Refused, Before passes no more bytes.
 */
#include "platform/gdiplus/GifFirstImage.h"

#include <algorithm>

#include "platform/rtl/Graphics.h"

namespace gdip {
namespace {

constexpr std::size_t kHeaderBytes = 13;     // signature, version, logical screen descriptor
constexpr std::size_t kDescriptorBytes = 9;  // an image's place, size and packed field
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;

}  // namespace

std::size_t GifFirstImage::ColourTableBytes(std::uint8_t packed) {
  // Bit 7 flags a table, and the low 3 bits N give 2^(N+1) entries of 3 bytes each; N = 7 gives 3
  // << 8 = 768 bytes.
  return packed & 0x80 ? std::size_t{3} << ((packed & 7) + 1) : 0;
}

void GifFirstImage::ToBlocks(bool ofImage) {
  imageBlocks_ = ofImage;
  state_ = State::BlockSize;
}

bool GifFirstImage::Take(std::uint8_t byte) {
  switch (state_) {
    case State::Header:
    case State::Descriptor: {
      fields_[fieldCount_++] = byte;
      const bool header = state_ == State::Header;
      // Width is bytes 4–5 and height bytes 6–7, both little-endian; returning false leaves the
      // descriptor's last byte uncounted by Before.
      if (!header && fieldCount_ == kDescriptorBytes &&
          !rtl::WithinPicturePixelLimit(fields_[4] | fields_[5] << 8, fields_[6] | fields_[7] << 8)) {
        state_ = State::Refused;
        return false;
      }
      if (fieldCount_ == (header ? kHeaderBytes : kDescriptorBytes)) {
        // The header's packed field is its 11th byte (13 - 3) and a descriptor's is its 9th (9 -
        // 1); skip_ then passes over the colour table that field announces.
        skip_ = ColourTableBytes(fields_[fieldCount_ - (header ? 3 : 1)]);
        fieldCount_ = 0;
        state_ = header ? State::Introducer : State::CodeSize;
      }
      return true;
    }
    case State::Introducer:
      if (byte != kExtension && byte != kImage) {  // the trailer, or no block: the blocks end here
        state_ = State::Ended;
        return false;
      }
      state_ = byte == kExtension ? State::ExtensionLabel : State::Descriptor;
      return true;
    case State::ExtensionLabel:
    case State::CodeSize:
      // The label or code-size byte is only consumed; what matters is whether the sub-blocks that
      // follow are the image's.
      ToBlocks(state_ == State::CodeSize);
      return true;
    case State::BlockSize:
      skip_ = byte;
      // A nonzero size becomes skip_, so Before passes that many data bytes; the image's final 0
      // is counted, which ends the first image.
      if (byte == 0) state_ = imageBlocks_ ? State::Ended : State::Introducer;
      return true;
    case State::Ended:
    case State::Refused:
      break;
  }
  return false;
}

std::size_t GifFirstImage::Before(const std::uint8_t* bytes, std::size_t size) {
  std::size_t at = 0;
  while (at < size && state_ != State::Ended && state_ != State::Refused) {
    // skip_ carries across calls, so a colour table split between two buffers is passed correctly.
    const std::size_t passed = std::min(skip_, size - at);
    skip_ -= passed;
    at += passed;
    if (at < size && skip_ == 0 && Take(bytes[at])) ++at;
  }
  return at;
}

}  // namespace gdip
