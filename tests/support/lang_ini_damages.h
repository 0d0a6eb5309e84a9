// The program's own lang.ini, and the same file with one damage of the kinds
// a user's copy meets: a copy cut short inside a character, a stray byte
// from another editor, a NUL, a block of binary bytes, damage spread over
// many lines (more lines than the file has lines of Chinese text).
#pragma once

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"

namespace test_support {

inline std::string ShippedLangIni() {
  const char* source = std::getenv("ESCTOOL_SOURCE_DIR");
  const rtl::TBytes bytes = rtl::ReadFileBytes(std::string(source ? source : ".") + "/data/lang.ini");
  return std::string(bytes.begin(), bytes.end());
}

struct LangIniDamage {
  std::string name;
  std::string bytes;    // the damaged file
  std::string before;   // the shipped text before the damage, kept as it was
  std::string after;    // the shipped text after it, kept as it was
  std::string readsAs;  // what the damaged bytes read as; empty: not checked
};

// The bytes 0 to 255, 64 times over: 16 KB that are no text.
inline std::string BinaryBlock() {
  std::string block;
  for (int round = 0; round < 64; ++round)
    for (int byte = 0; byte < 256; ++byte) block += static_cast<char>(byte);
  return block;
}

// `size` bytes of noise, the same on every run.
inline std::string RandomBlock(std::size_t size) {
  std::mt19937 noise(74);
  std::string block(size, '\0');
  for (char& byte : block) byte = static_cast<char>(noise() & 0xFF);
  return block;
}

// `count` lines, each holding `line`.
inline std::string Lines(std::size_t count, const std::string& line) {
  std::string lines;
  for (std::size_t i = 0; i < count; ++i) lines += line + "\n";
  return lines;
}

inline std::vector<LangIniDamage> LangIniDamages(const std::string& shipped) {
  const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
  const std::size_t cut = shipped.rfind("\xE6\x8A\xA5") + 1;  // inside 报, in the file's last lines
  const std::size_t group = shipped.find("tab1_group=-,0,1,") + 17;
  const std::size_t name = shipped.find("item1_cname=") + 12;
  const std::size_t section = shipped.find("[CAR_ESC QV4-ASD]");
  const auto inserted = [&](std::string damage, std::size_t at, const std::string& bytes, std::string readsAs) {
    return LangIniDamage{std::move(damage), shipped.substr(0, at) + bytes + shipped.substr(at),
                         shipped.substr(0, at), shipped.substr(at), std::move(readsAs)};
  };
  return {
      {"a character cut in half", shipped.substr(0, cut), shipped.substr(0, cut - 1), "", replacement},
      inserted("0xFF in a page group", group, "\xFF", replacement),
      inserted("a NUL in a name", name, std::string(1, '\0'), std::string(1, '\0')),
      inserted("binary bytes between sections", section, BinaryBlock(), ""),
      inserted("600 lines of one 0xFF byte", section, Lines(600, "\xFF"), Lines(600, replacement)),
      inserted("a 256 KB random block", section, RandomBlock(256 * 1024), ""),
  };
}

// What changed from `before` to `after` besides the lines of the settings the
// program writes at exit ("lang", "cacl1".."cacl19"): the first line that
// did, or that the number of lines did; empty when nothing else changed.
inline std::string ChangedBesidesExitSettings(const std::string& before, const std::string& after) {
  std::istringstream was(before), is(after);
  std::string old, now;
  while (std::getline(was, old)) {
    if (!std::getline(is, now)) return "the file ends before: " + old;
    if (now != old && !old.starts_with("lang=") && !old.starts_with("cacl")) return old + " became " + now;
  }
  return std::getline(is, now) ? "a line was added: " + now : "";
}

}  // namespace test_support
