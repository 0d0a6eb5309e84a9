#include "app/window/WindowPictures.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PictureAllowance.h"

namespace app {
namespace {

// The picture in `path`, decoded within what is left of the allowance; an
// empty one when it is not decoded.
std::unique_ptr<vg::TvgBitmap> DecodedWithin(const std::string& path, std::uint64_t& left) {
  auto picture = std::make_unique<vg::TvgBitmap>();
  rtl::TPictureAllowance allowance(left);
  try {
    picture->LoadFromFile(path);
  } catch (const rtl::EFOpenError&) {
    // left out, as a file that cannot be read
  }
  left = allowance.Left();
  return picture;
}

}  // namespace

vg::TvgBitmap* WindowPictures::Picture(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  const std::optional<PictureFileState> now = PictureFileNow(file.string(), 0, 0);
  if (error || !now) return nullptr;
  Decoded& kept = decoded_[file.string()];
  if (kept.file != *now || !kept.picture) kept = {*now, DecodedWithin(path, left_)};
  return kept.picture->IsEmpty() ? nullptr : kept.picture.get();
}

}  // namespace app
