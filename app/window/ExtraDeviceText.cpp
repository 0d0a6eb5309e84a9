/*
 * Checks each byte against a fixed ASCII set, stopping at the first miss; bytes of 0x80 and above
 * fail every range whether char is signed or not.
 */
#include "app/window/ExtraDeviceText.h"

namespace app {

bool HasInvalidChars(std::string_view text) {
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                         c == '.' || c == '_';
    if (!allowed) return true;
  }
  return false;
}

}  // namespace app
