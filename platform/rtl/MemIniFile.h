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
// What is kept: the bytes read (and, for a file that is not all UTF-8, its
// text as UTF-8), of each section where its name is and where its last line
// read ends, and of the first pair of each key where its line starts, with
// an index of the folded names: some twenty bytes a pair beside the text,
// which is read once, line by line, in a time that follows its bytes. Keys
// and values are taken from their lines when asked for. Bare lines and a
// key's later pairs are never read, so they are not kept: they stay in the
// bytes, which Text and UpdateFile start from.
//
// Every operation may be called from any thread: reads share a lock, writes
// take it alone. A worker that keeps its own reference to the object it began
// with never has it pulled from under it when the owner replaces its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/FoldedNameIndex.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextFileEncoding.h"

namespace rtl {

// The integer a value reads as (TMemIniFile::ReadInteger): decimal ("-12")
// or hexadecimal after "0x" ("0x1F"); none for anything else, including a
// number outside 32 bits.
std::optional<int> IniInteger(std::string_view value);

class TMemIniFile {
 public:
  // An empty ini without a file.
  TMemIniFile() = default;
  // Reads `fileName` when it exists (a missing file gives an empty ini);
  // a file that exists but cannot be read, or holds more than `mostBytes`
  // bytes, raises rtl::EFOpenError (rtl::ReadWholeFile), and so does one
  // that holds more than `mostEntries` sections and keys: lines that name a
  // section or hold a pair in one, a section named again and a key's later
  // pairs too, counted as they are read and refused at the first past the
  // most, so that what a file costs follows its keys, not only its bytes.
  // UpdateFile holds the file to the same bounds, as it is and as it would
  // be written. A name that cannot be followed to a file (a link to a file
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
  // The value as IniInteger reads it, or `defaultValue`.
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

  // Calls `visit` with the key and value of the first pair of each key of
  // the section, in the order of the file, then those of the pairs added in
  // the order they were written: a reader of every key of a large section
  // walks it once. `visit` must not write to this ini.
  void ForEachPair(std::string_view section,
                   const std::function<void(std::string_view key, std::string_view value)>& visit) const;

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
  // the folder's turn cannot be had (rtl::TFolderTurn), and rtl::EWriteError
  // when the file written would be over a bound, so that the next reading
  // would refuse it: the file then stays as it is.
  void UpdateFile();

 private:
  static constexpr std::uint32_t kNone = TFoldedNameIndex::kNoId;

  // A section: its name, in the text read or, for one added, in
  // addedNames_, and where its last line read ends in the text read
  // (kNone for one added).
  struct Section {
    std::uint32_t name, nameLength;
    std::uint32_t end = kNone;
  };
  // The first pair of a key: where its line starts in the text read, or for
  // a pair added its entry in written_.
  struct Pair {
    std::uint32_t section;
    std::uint32_t line;
  };
  // A pair a write gave a value.
  struct Written {
    std::uint32_t pair;
    std::string key;  // of a pair added (a pair read has its key in its line)
    std::string value;
    // The value the file holds as far as the store knows: as read, or as
    // last written back; none for a pair added.
    std::optional<std::string> saved;
    bool changed = false;  // a write gave the pair read another value
  };

  void Parse();
  // Counts a line that names a section or holds a pair in one, and raises
  // at the first past mostEntries_.
  void CountEntry();
  // Indexes the first header of each section name among `headers` (those
  // read, in file order) as the sections read, and gives the pairs read,
  // which name their header, its section.
  void KeepFirstSections(const std::vector<Section>& headers);
  // Indexes the first pair of each key among the pairs read, and drops the
  // others.
  void KeepFirstPairs();
  // The text the pairs are read from: the bytes read, as UTF-8.
  std::string_view ReadText() const { return decoded_ ? std::string_view(*decoded_) : body_.Bytes(); }
  std::string_view SectionName(std::uint32_t section) const;
  bool IsAdded(std::uint32_t pair) const { return pair >= readPairs_; }
  std::string_view KeyOf(std::uint32_t pair) const;
  std::string_view ValueOf(std::uint32_t pair) const;
  const Written* WrittenOf(std::uint32_t pair) const;
  Written& WrittenFor(std::uint32_t pair);
  std::uint32_t FindSection(const TFoldedName& name) const;
  std::uint32_t FindPair(std::string_view section, std::string_view key) const;
  std::uint32_t SectionForWrite(std::string_view name);
  std::vector<Written*> PendingPairs();
  // The sections and keys the text would hold with the pairs and sections
  // added, counted as the bounds count them.
  std::size_t EntriesWithWrites() const;
  std::string LineBreak() const;

  std::string fileName_;
  std::size_t mostBytes_ = kTextFileLimit;
  std::size_t mostEntries_ = SIZE_MAX;
  bool unread_ = false;  // the name could not be followed to a file to read
  TTextFileBody body_ = TTextFileBody::FromUtf8({});
  std::optional<std::string> decoded_;  // the bytes read as UTF-8, when they are not
  std::size_t entries_ = 0;             // sections and keys read, counted as the bounds count them
  std::vector<Section> sections_;
  std::vector<Pair> pairs_;
  std::uint32_t readSections_ = 0, readPairs_ = 0;  // those read come first
  TFoldedNameIndex sectionIndex_;  // by folded name
  TFoldedNameIndex pairIndex_;     // by section and folded key
  std::string addedNames_;
  std::vector<Written> written_;
  std::unordered_map<std::uint32_t, std::uint32_t> writtenReadPairs_;  // pair read -> its entry in written_
  mutable std::shared_mutex mutex_;
};

}  // namespace rtl
