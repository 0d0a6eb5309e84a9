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
#include <string>

namespace app {

class ShownPictureFiles {
 public:
  // Runs `load` (which shows `path` in `target` at shownWidth x shownHeight)
  // unless the target already shows that file as it is now at that size;
  // the target then counts as showing it, whether or not it could be read
  // (one that cannot be read is left out again the same way).
  void Show(const std::string& target, const std::string& path, float shownWidth, float shownHeight,
            const std::function<void()>& load);

 private:
  struct Shown {
    std::string path;
    std::uintmax_t bytes = 0;
    std::filesystem::file_time_type time;
    float width = 0, height = 0;
    bool operator==(const Shown&) const = default;
  };
  std::map<std::string, Shown> shown_;
};

}  // namespace app
