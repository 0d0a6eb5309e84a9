/*
 * Keeps the thread's innermost allowance in a thread-local pointer; each allowance remembers the
 * one it covers and restores it when destroyed.
 */
#include "platform/rtl/PictureAllowance.h"

namespace rtl {
namespace {

thread_local TPictureAllowance* t_allowance = nullptr;

}  // namespace

TPictureAllowance::TPictureAllowance(std::uint64_t pixels) : left_(pixels), outer_(t_allowance) { t_allowance = this; }

TPictureAllowance::~TPictureAllowance() { t_allowance = outer_; }

bool TakePicturePixels(std::uint64_t pixels) {
  if (!t_allowance) return true;
  // With 1000 left, asking for 1500 fails and leaves 1000.
  if (pixels > t_allowance->left_) return false;
  t_allowance->left_ -= pixels;
  return true;
}

}  // namespace rtl
