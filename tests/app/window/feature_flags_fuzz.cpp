// Fuzzes config.dat, the feature switches a copy of the program may come
// with: any content gives switches of 0 or 1 without raising, and content
// refused for a reason gives the defaults. The input's first byte chooses
// whether the rest is the file itself or the JSON text the file holds as
// Base64, so that the JSON reading is reached as often as the Base64 one.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/window/FeatureFlags.h"
#include "tests/support/fuzz_corpus.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string Base64(std::string_view bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string encoded(text);
  g_free(text);
  return encoded;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string example =
      R"({"Data":[{"on-off":"on"},{"on-off":"on"},{"on-off":"off"},{"on-off":"on"},{"on-off":"on"}]})";
  test_support::WriteSeedsIfEmpty(
      *argc, *argv,
      {"\x01" + example, std::string("\x01") + R"({"Data":[{"on-off":1},{"on-off":["on"]},{},{"on-off":null}]})",
       std::string("\x01") + R"({"Data":{"on-off":"on"},"data":[]})",
       std::string(1, '\0') + Base64(example) + std::string(1, '\0') + "after the text",
       std::string(1, '\0') + "\r\n" + Base64(example).insert(12, "\n")});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string content = data[0] & 1 ? Base64(rest) : std::string(rest);
  static constexpr app::FeatureFlags kStart{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
  const app::FeatureFlagsResult result = app::ParseFeatureFlags(content, kStart);
  for (const std::uint8_t flag : result.flags) Check(flag <= 1);
  Check(result.error.empty() || result.flags == app::kDefaultFeatureFlags);
  return 0;
}
