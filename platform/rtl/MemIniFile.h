#pragma once
// The class library's in-memory ini file: sections of pairs, read once when
// the object is made and written back by UpdateFile. The program keeps
// lang.ini in one.
//
// Reading rules: every line is trimmed; empty lines and lines beginning with
// ";" are skipped; "[name]" starts a section; inside a section a line with
// "=" is a pair split at the first "=" (key and value trimmed), any other
// line is a bare line; lines before the first section are skipped. Section
// and key names compare without regard to case; the first pair of a key
// counts, and a section named twice continues the first one. A UTF-8
// byte-order mark is accepted; a file that is not all UTF-8 is read as
// rtl::TTextFileBody says (damaged UTF-8 as UTF-8, GBK text as GBK).
//
// Writing back (UpdateFile) writes only the values written since the file
// was read or last written back that differ from them, and writes them into
// the file as it is then, read anew: another program's changes made
// meanwhile stay. It reads and writes in the turn of the file's folder
// (rtl::TFolderTurn), so it never meets an install there in the middle. It
// changes only the line of each such pair and adds pairs and sections;
// every other byte stays as it is (comments, blank lines, line ends, lines
// that do not decode), and so do the byte-order mark and the encoding
// (UTF-8, UTF-8 with its mark, UTF-16, GBK). With nothing changed it writes
// nothing.
//
// What is kept: the bytes read, and of each section its name, where its
// last line read ends and the first pair of each key. Bare lines and a key's
// later pairs are never read, so they are not kept: they stay in the bytes,
// which Text and UpdateFile start from.
//
// Every operation may be called from any thread: reads share a lock, writes
// take it alone. A worker that keeps its own reference to the object it began
// with never has it pulled from under it when the owner replaces its own.
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/TextFileEncoding.h"

namespace rtl {

class TMemIniFile {
 public:
  // An empty ini without a file.
  TMemIniFile() = default;
  // Reads `fileName` when it exists (a missing file gives an empty ini);
  // a file that exists but cannot be read, or holds more than `mostBytes`
  // bytes, raises rtl::EFOpenError (rtl::ReadWholeFile), and so does one
  // that holds more than `mostEntries` sections and keys: lines that name a
  // section or hold a pair in one, a section named again and a key's later
  // pairs too, counted before any is kept, so that what a file costs
  // follows its keys, not only its bytes. UpdateFile holds the file to the
  // same bounds. A name that cannot be followed to a file (a link to a file
  // that is not there, a folder on the way that may not be searched) gives
  // an empty ini that UpdateFile never writes: what the name stands for is
  // not the program's to replace with the few pairs it knows.
  explicit TMemIniFile(std::string fileName, std::size_t mostBytes = kTextFileLimit,
                       std::size_t mostEntries = SIZE_MAX);
  // An ini holding `text`, writing to `fileName`.
  TMemIniFile(std::string fileName, std::string_view text);

  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  // The value of the key's first pair, or `defaultValue` when the section
  // or key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // Decimal ("-12") or hexadecimal after "0x" ("0x1F"); anything else,
  // including a number outside 32 bits, gives `defaultValue`.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // ReadInteger not equal to 0 ("yes" reads as the default).
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // Replaces the value of the key's first pair, or appends the pair after
  // the last line of the section, appending the section when it is missing. CR and LF in the
  // value become blanks. A key that would not read back as itself (empty,
  // blanks at its ends, starting with "[" or ";", holding "=", CR or LF) or
  // a section name with a line break raises rtl::EConvertError
  // "Invalid ini key '%s'" / "Invalid ini section name '%s'".
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Names of all sections in file order.
  std::vector<std::string> ReadSections() const;
  // Whether a section of that name (any letter case) exists.
  bool SectionExists(std::string_view section) const;

  // The whole ini as text: the text it was read from, without a byte-order
  // mark, where each pair whose value a write changed is the line
  // "key=value" and each pair added follows the last line of its section;
  // then each section added: "[name]", its pairs, an empty line. Added lines
  // end as the text's first line does (CR LF when it has none).
  std::string Text() const;
  // Writes the pairs whose values changed since the file was read or last
  // written back into the file as it is now, through the atomic writer (on
  // any failure the old file stays), as the header says. Each change is
  // tried once: after a failure a later call does not write it again.
  // Raises rtl::EFOpenError or rtl::EReadError when the file as it is now
  // cannot be read or is over a bound (as the constructor), rtl::EFCreateError
  // or rtl::EWriteError when it cannot be written (rtl::WriteFileBytes) or
  // the folder's turn cannot be had (rtl::TFolderTurn).
  void UpdateFile();

 private:
  // Where a pair or section is in the text read: kAdded for one written.
  static constexpr std::size_t kAdded = std::string::npos;

  // The first pair of a key.
  struct Pair {
    std::string key;
    std::string value;
    std::size_t begin = kAdded, end = kAdded;  // the line's bytes, without its line end
    bool changed = false;                      // a write gave the pair another value
    // The value the file holds as far as the store knows: as read, or as
    // last written back; none for a pair added.
    std::optional<std::string> saved;
  };
  struct Section {
    std::string name;
    std::vector<Pair> pairs;
    std::unordered_map<std::string, std::size_t> pairIndex;  // folded key -> pair
    std::size_t end = kAdded;  // just past the line end of its last line (or header) read
  };

  // A pair to write back, and its section.
  struct PendingPair {
    Section* section;
    Pair* pair;
  };

  void Parse();
  // Counts the lines that name a section or hold a pair in one, before
  // any is kept, and raises at the first past mostEntries_.
  void RefuseMoreEntriesThanMost() const;
  static void KeepFirstPair(Section& section, std::string_view line, std::size_t equals, std::size_t begin,
                            std::size_t end);
  std::vector<PendingPair> PendingPairs();
  const Pair* FindPair(std::string_view section, std::string_view key) const;
  Section& SectionForWrite(std::string_view name);
  std::string LineBreak() const;

  std::string fileName_;
  std::size_t mostBytes_ = kTextFileLimit;
  std::size_t mostEntries_ = SIZE_MAX;
  bool unread_ = false;  // the name could not be followed to a file to read
  TTextFileBody body_ = TTextFileBody::FromUtf8({});
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> section
  mutable std::shared_mutex mutex_;
};

}  // namespace rtl
