#include "platform/net/Base64.h"

#include <glib.h>

#include "platform/rtl/Handle.h"

namespace net {

std::string Base64Decode(std::string_view text) {
  const std::string terminated(text);  // GLib reads up to a NUL
  gsize size = 0;
  const rtl::THandle<guchar, g_free> bytes(g_base64_decode(terminated.c_str(), &size));
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

}  // namespace net
