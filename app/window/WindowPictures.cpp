#include "app/window/WindowPictures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PictureAllowance.h"

namespace app {
namespace {

// The file at `path` as it is now, named by its canonical path; nothing
// when it cannot be looked at.
std::optional<PictureFileState> CanonicalFileNow(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  if (error) return std::nullopt;
  return PictureFileNow(file.string(), 0, 0);
}

// The smallest box both boxes fit into.
PictureBox Covering(PictureBox a, PictureBox b) {
  if (a.Whole() || b.Whole()) return {};
  return {std::max(a.width, b.width), std::max(a.height, b.height)};
}

// The picture in `path` fitted into `box`, decoded within what is left of
// the allowance; an empty one when it is not decoded.
std::unique_ptr<vg::TvgBitmap> DecodedWithin(const std::string& path, PictureBox box, std::uint64_t& left) {
  auto picture = std::make_unique<vg::TvgBitmap>();
  rtl::TPictureAllowance allowance(left);
  try {
    if (box.Whole())
      picture->LoadFromFile(path);
    else
      picture->LoadThumbnailFromFile(path, box.width, box.height, false);
  } catch (const rtl::EFOpenError&) {
    // left out, as a file that cannot be read
  }
  left = allowance.Left();
  return picture;
}

}  // namespace

void WindowPictures::Show(const std::string& path, PictureBox box, const Showing& show) {
  if (held_) {
    held_->push_back({path, box, show});
    return;
  }
  const std::optional<PictureFileState> file = CanonicalFileNow(path);
  show(file ? Picture(*file, box) : nullptr);
}

void WindowPictures::ShowTogether(const std::function<void()>& ask) {
  if (held_) return ask();  // within another: shown when it ends
  std::vector<Asked> asked;
  {
    held_ = &asked;
    const struct Holding {
      std::vector<Asked>*& held;
      ~Holding() { held = nullptr; }
    } holding{held_};
    ask();
  }
  std::vector<std::optional<PictureFileState>> files;
  std::map<std::string, PictureBox> boxes;  // by canonical path
  for (const Asked& a : asked) {
    files.push_back(CanonicalFileNow(a.path));
    if (!files.back()) continue;
    const auto [box, first] = boxes.try_emplace(files.back()->path, a.box);
    if (!first) box->second = Covering(box->second, a.box);
  }
  for (std::size_t n = 0; n < asked.size(); ++n)
    asked[n].show(files[n] ? Picture(*files[n], boxes[files[n]->path]) : nullptr);
}

vg::TvgBitmap* WindowPictures::Picture(const PictureFileState& file, PictureBox box) {
  Decoded& kept = decoded_[file.path];
  if (kept.file != file || !kept.picture) kept = {file, DecodedWithin(file.path, box, left_)};
  return kept.picture->IsEmpty() ? nullptr : kept.picture.get();
}

}  // namespace app
