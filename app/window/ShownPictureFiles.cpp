/*
 * Remembers, per target, the state of the file last loaded there, so a load is skipped while the
 * file's size, modification time and shown size stay the same.
 */
#include "app/window/ShownPictureFiles.h"

#include <system_error>

namespace app {

std::optional<PictureFileState> PictureFileNow(const std::string& path, float shownWidth, float shownHeight) {
  std::error_code error;
  PictureFileState now{path, std::filesystem::file_size(path, error), {}, shownWidth, shownHeight};
  // The time is read only if the size was read; either failure yields no state.
  if (!error) now.time = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  return now;
}

void ShownPictureFiles::Show(const std::string& target, const std::string& path, float shownWidth,
                             float shownHeight, const std::function<void()>& load) {
  const std::optional<PictureFileState> now = PictureFileNow(path, shownWidth, shownHeight);
  const auto earlier = shown_.find(target);
  if (now && earlier != shown_.end() && earlier->second == *now) return;
  // The load still runs for a file that cannot be examined, and the target is then forgotten, so
  // the next call loads again.
  load();
  if (now)
    shown_[target] = *now;
  else
    shown_.erase(target);
}

}  // namespace app
