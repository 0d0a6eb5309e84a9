#pragma once
// A number of pixels that the pictures decoded on one thread take from
// while it lives, so that what a run of decodes costs together is bounded,
// not only each picture (kPicturePixelLimit): the picture decoder, once a
// header has told it the pixels it would decode a picture at, takes them
// (TakePicturePixels) before it decodes or allocates anything, and decodes
// nothing of a picture whose pixels are more than what is left, as of one it
// cannot read. What a decode takes stays taken, whether or not the rest of
// its data can be decoded. An allowance made while another lives on the
// thread stands in for it until it goes.
#include <cstdint>

#include "platform/rtl/Handle.h"

namespace rtl {

class TPictureAllowance : TNonCopyable {
 public:
  explicit TPictureAllowance(std::uint64_t pixels);
  ~TPictureAllowance();

  std::uint64_t Left() const { return left_; }

 private:
  friend bool TakePicturePixels(std::uint64_t pixels);

  std::uint64_t left_;
  TPictureAllowance* outer_;
};

// Takes `pixels` from the allowance the calling thread decodes under: true
// when it has that many left, or when there is none; false, taking nothing,
// when it has fewer.
bool TakePicturePixels(std::uint64_t pixels);

}  // namespace rtl
