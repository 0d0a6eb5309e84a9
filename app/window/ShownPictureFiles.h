#pragma once
// The picture files the main window shows, one for each target: an image
// node, the window icon, the page list's background. The language is
// applied at start and again at the first activation, each time naming the
// same files; a target that already shows a file as the file is now (its
// size and modification time), at the same size, is not loaded again, so a
// start decodes each picture once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace app {

// A picture file as it is now, shown at a size: the same file shown at the
// same size is equal to it until the file is written anew.
struct PictureFileState {
  std::string path;
  std::uintmax_t bytes = 0;
  std::filesystem::file_time_type time;
  float width = 0, height = 0;
  bool operator==(const PictureFileState&) const = default;
};

// `path` as it is now, shown at shownWidth x shownHeight; nothing when the
// file cannot be looked at.
std::optional<PictureFileState> PictureFileNow(const std::string& path, float shownWidth, float shownHeight);

class ShownPictureFiles {
 public:
  // Runs `load` (which shows `path` in `target` at shownWidth x shownHeight)
  // unless the target already shows that file as it is now at that size;
  // the target then counts as showing it, whether or not it could be read
  // (one that cannot be read is left out again the same way).
  void Show(const std::string& target, const std::string& path, float shownWidth, float shownHeight,
            const std::function<void()>& load);

 private:
  std::map<std::string, PictureFileState> shown_;
};

}  // namespace app
