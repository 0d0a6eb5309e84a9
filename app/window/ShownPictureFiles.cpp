#include "app/window/ShownPictureFiles.h"

#include <system_error>

namespace app {

void ShownPictureFiles::Show(const std::string& target, const std::string& path, float shownWidth,
                             float shownHeight, const std::function<void()>& load) {
  std::error_code error;
  Shown now{path, std::filesystem::file_size(path, error), {}, shownWidth, shownHeight};
  if (!error) now.time = std::filesystem::last_write_time(path, error);
  const auto earlier = shown_.find(target);
  if (!error && earlier != shown_.end() && earlier->second == now) return;
  load();
  if (error)
    shown_.erase(target);
  else
    shown_[target] = now;
}

}  // namespace app
