/*
 * Turns config.dat's bytes into feature flags: the read stops one byte past the limit, the text is
 * cut at the first NUL, checked as Base64, decoded, reduced to ASCII and parsed as JSON whose
 * "Data" elements set flags in order. Every failure returns the defaults with a reason instead of
 * `start`; a blank text keeps `start`.
 */
#include "app/window/FeatureFlags.h"

#include <filesystem>
#include <system_error>

#include "platform/net/Base64.h"
#include "platform/net/JsonValue.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace app {
namespace {

// Whitespace is skipped anywhere, but once "=" appears any later alphabet character rejects the
// text: "QQ==" passes, "QQ=A" fails. The length is not checked against a multiple of four.
bool IsBase64Text(std::string_view text) {
  bool padding = false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const bool alphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '+' ||
                          c == '/';
    if (!alphabet || padding) return false;
  }
  return true;
}

// Characters outside ASCII become "?", one per UTF-8 sequence.
std::string AsciiOnly(std::string_view utf8) {
  std::string out;
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    // Continuation bytes (10xxxxxx) are dropped and each lead byte becomes "?": the two bytes C3
    // A9 give a single "?".
    if (u < 0x80)
      out += c;
    else if ((u & 0xC0) != 0x80)
      out += '?';
  }
  return out;
}

FeatureFlagsResult FlagsFromJson(std::string_view json, const FeatureFlags& start) {
  net::TJsonValue document;
  try {
    document = net::TJsonValue::Parse(json);
  } catch (const net::EJsonError&) {
    return {kDefaultFeatureFlags, "config.dat holds no valid JSON"};
  }
  const net::TJsonValue data = document.Member("Data");
  if (!data.IsArray()) return {kDefaultFeatureFlags, "config.dat has no \"Data\" list"};
  FeatureFlagsResult result{start, {}};
  // Elements past the eleventh are ignored; a shorter list leaves the later flags as `start` gave
  // them.
  for (std::size_t i = 0; i < data.Count() && i < result.flags.size(); ++i) {
    const net::TJsonValue onOff = data.Item(i).Member("on-off");
    // One bad element discards the flags already set in this loop.
    if (!onOff) return {kDefaultFeatureFlags, "config.dat element " + std::to_string(i) + " has no \"on-off\""};
    // A plain substring test on the value's JSON text: "on" gives the text "\"on\"" and sets 1;
    // "off" gives "\"off\"", which holds no "on", and sets 0.
    result.flags[i] = onOff.ToJson().find("on") != std::string::npos ? 1 : 0;
  }
  return result;
}

}  // namespace

FeatureFlagsResult ParseFeatureFlags(std::string_view content, const FeatureFlags& start) {
  if (content.size() > kConfigFileLimit)
    return {kDefaultFeatureFlags, "config.dat is longer than " + std::to_string(kConfigFileLimit) + " bytes"};
  std::string_view text = content.substr(0, content.find('\0'));
  if (!IsBase64Text(text)) return {kDefaultFeatureFlags, "config.dat is not Base64 text"};
  const std::string json = AsciiOnly(net::Base64Decode(text));
  // Text that is empty or only whitespace keeps `start`; non-blank text that decodes to nothing
  // goes on to the JSON parse and fails there.
  if (json.empty() && text.find_first_not_of(" \t\r\n") == std::string_view::npos) return {start, {}};
  return FlagsFromJson(json, start);
}

std::optional<FeatureFlagsResult> ReadFeatureFlagsFile(const std::string& path, const FeatureFlags& start) {
  rtl::TBytes content;
  try {
    // Reading one byte past the limit lets ParseFeatureFlags tell an over-long file from one of
    // exactly 4096 bytes.
    content = rtl::ReadFileBytes(path, kConfigFileLimit + 1);  // one more shows a file too long
  } catch (const rtl::EStreamError& e) {
    std::error_code error;
    // A missing file stays silent; any other read failure is logged, and both cases give nothing.
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found)
      rtl::OutputDebugString(std::string("config.dat not read: ") + e.what());
    return std::nullopt;
  }
  return ParseFeatureFlags(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()), start);
}

}  // namespace app
