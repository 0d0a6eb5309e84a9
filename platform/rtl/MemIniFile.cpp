#include "platform/rtl/MemIniFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderTurn.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextFileEncoding.h"
#include "platform/rtl/TextTrim.h"

namespace rtl {
namespace {

using rtl::CaseFold;
using rtl::Trim;

// A line of a text: its bytes [begin, end) and where the next line starts.
struct LineSpan {
  std::size_t begin, end, next;
};

// Calls `visit` with each line of `text` in turn; a line ends at CR LF, CR
// or LF.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n", begin), text.size());
    const std::size_t next = end == text.size() ? end : end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    visit(LineSpan{begin, end, next});
    begin = next;
  }
}

// Calls `visit` with each line of `body` that is neither empty nor a
// comment, decoded and trimmed.
template <typename Visit>
void ForEachReadLine(const TTextFileBody& body, Visit visit) {
  const std::string_view text = body.Bytes();
  ForEachLine(text, [&](const LineSpan& span) {
    const std::string decoded = body.Decode(text.substr(span.begin, span.end - span.begin));
    const std::string_view line = Trim(decoded);
    if (!line.empty() && line.front() != ';') visit(span, line);
  });
}

// "[name]", a trimmed line that starts a section.
bool IsSectionLine(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// A change of a text: the bytes [begin, end) replaced by `text`; begin ==
// end inserts.
struct Edit {
  std::size_t begin, end;
  std::string text;
};

std::string Edited(std::string_view text, std::vector<Edit> edits) {
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::string edited;
  edited.reserve(text.size());
  std::size_t at = 0;
  for (const Edit& edit : edits) {
    edited.append(text.substr(at, edit.begin - at)).append(edit.text);
    at = edit.end;
  }
  return edited.append(text.substr(at));
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A key that would read back as something else, or change the lines around
// it, once written as "key=value".
bool IsStorableKey(std::string_view key) {
  return !key.empty() && Trim(key).size() == key.size() && key.front() != '[' && key.front() != ';' &&
         key.find('=') == std::string_view::npos && !HasLineBreak(key);
}

// Line breaks in a value would start new lines, sections or pairs.
std::string OneLine(std::string_view value) {
  std::string line(value);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

// Decimal, or hexadecimal after "0x" (32 bits, so "0xFFFFFFFF" is -1).
bool ParseInteger(std::string_view text, int& value) {
  const char* last = text.data() + text.size();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint32_t hex = 0;  // unsigned: no sign after the prefix
    const auto [end, error] = std::from_chars(text.data() + 2, last, hex, 16);
    if (error != std::errc() || end != last) return false;
    value = static_cast<int>(hex);
    return true;
  }
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  const std::string_view unsignedDigits = digits.starts_with('-') && digits.data() == text.data()
                                              ? digits.substr(1)
                                              : digits;
  if (unsignedDigits.empty() || !std::isdigit(static_cast<unsigned char>(unsignedDigits.front()))) {
    return false;
  }
  const auto [end, error] = std::from_chars(digits.data(), last, value, 10);
  return error == std::errc() && end == last;
}

std::string FolderOf(const std::string& fileName) {
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  return folder.empty() ? "." : folder.string();
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName, std::size_t mostBytes, std::size_t mostEntries)
    : fileName_(std::move(fileName)), mostBytes_(mostBytes), mostEntries_(mostEntries) {
  std::error_code error;
  if (!std::filesystem::exists(fileName_, error)) {
    std::error_code linkError;
    unread_ = error || std::filesystem::is_symlink(fileName_, linkError);
    return;
  }
  body_ = TTextFileBody(ReadWholeFile(fileName_, mostBytes_), fileName_);
  Parse();
}

TMemIniFile::TMemIniFile(std::string fileName, std::string_view text) : fileName_(std::move(fileName)) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  body_ = TTextFileBody::FromUtf8(std::string(text));
  Parse();
}

void TMemIniFile::Parse() {
  RefuseMoreEntriesThanMost();
  Section* current = nullptr;
  ForEachReadLine(body_, [&](const LineSpan& span, std::string_view line) {
    if (IsSectionLine(line)) {
      current = &SectionForWrite(line.substr(1, line.size() - 2));
      current->end = span.next;
      return;
    }
    if (current == nullptr) return;
    current->end = span.next;
    if (const std::size_t equals = line.find('='); equals != std::string_view::npos)
      KeepFirstPair(*current, line, equals, span.begin, span.end);
  });
}

void TMemIniFile::RefuseMoreEntriesThanMost() const {
  if (mostEntries_ == SIZE_MAX) return;
  std::size_t entries = 0;
  bool inSection = false;
  ForEachReadLine(body_, [&](const LineSpan&, std::string_view line) {
    const bool section = IsSectionLine(line);
    inSection = inSection || section;
    if (!section && !(inSection && line.find('=') != std::string_view::npos)) return;
    if (++entries > mostEntries_)
      throw EFOpenError(Format("Cannot open file \"%s\". It holds more than %zu sections and keys",
                               fileName_.c_str(), mostEntries_));
  });
}

void TMemIniFile::KeepFirstPair(Section& section, std::string_view line, std::size_t equals, std::size_t begin,
                                std::size_t end) {
  const std::string_view key = Trim(line.substr(0, equals));
  if (!section.pairIndex.try_emplace(CaseFold(key), section.pairs.size()).second) return;
  Pair& pair = section.pairs.emplace_back();
  pair.key = key;
  pair.value = Trim(line.substr(equals + 1));
  pair.saved = pair.value;
  pair.begin = begin;
  pair.end = end;
}

TMemIniFile::Section& TMemIniFile::SectionForWrite(std::string_view name) {
  const auto [it, added] = sectionIndex_.try_emplace(CaseFold(name), sections_.size());
  if (added) sections_.push_back(Section{std::string(name), {}, {}});
  return sections_[it->second];
}

const TMemIniFile::Pair* TMemIniFile::FindPair(std::string_view section, std::string_view key) const {
  const auto sectionIt = sectionIndex_.find(CaseFold(section));
  if (sectionIt == sectionIndex_.end()) return nullptr;
  const Section& found = sections_[sectionIt->second];
  const auto pairIt = found.pairIndex.find(CaseFold(key));
  return pairIt == found.pairIndex.end() ? nullptr : &found.pairs[pairIt->second];
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  std::shared_lock lock(mutex_);
  const Pair* pair = FindPair(section, key);
  return pair ? pair->value : std::string(defaultValue);
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  std::shared_lock lock(mutex_);
  const Pair* pair = FindPair(section, key);
  int value = defaultValue;
  if (pair == nullptr || !ParseInteger(pair->value, value)) return defaultValue;
  return value;
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(section))
    throw EConvertError(Format("Invalid ini section name '%.*s'", static_cast<int>(section.size()), section.data()));
  if (!IsStorableKey(key))
    throw EConvertError(Format("Invalid ini key '%.*s'", static_cast<int>(key.size()), key.data()));
  std::unique_lock lock(mutex_);
  Section& target = SectionForWrite(section);
  const auto [it, added] = target.pairIndex.try_emplace(CaseFold(key), target.pairs.size());
  std::string line = OneLine(value);
  if (added) {
    Pair& pair = target.pairs.emplace_back();
    pair.key = key;
    pair.value = std::move(line);
    return;
  }
  Pair& pair = target.pairs[it->second];
  if (pair.value == line) return;
  pair.value = std::move(line);
  pair.changed = true;
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::shared_lock lock(mutex_);
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

bool TMemIniFile::SectionExists(std::string_view section) const {
  std::shared_lock lock(mutex_);
  return sectionIndex_.contains(CaseFold(section));
}

std::string TMemIniFile::LineBreak() const {
  const std::string_view text = body_.Bytes();
  const std::size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\r\n";
  return text.substr(at, 2) == "\r\n" ? "\r\n" : std::string(1, text[at]);
}

std::string TMemIniFile::Text() const {
  std::shared_lock lock(mutex_);
  const std::string_view read = body_.Bytes();
  const std::string lineBreak = LineBreak();
  const auto lineText = [&](const Pair& pair) { return body_.Encode(pair.key + "=" + pair.value); };
  std::vector<Edit> edits;
  std::string appended;
  for (const Section& section : sections_) {
    std::string added;
    for (const Pair& pair : section.pairs) {
      if (pair.begin == kAdded)
        added += lineText(pair) + lineBreak;
      else if (pair.changed)
        edits.push_back({pair.begin, pair.end, lineText(pair)});
    }
    if (section.end == kAdded) {
      appended += body_.Encode("[" + section.name + "]") + lineBreak + added + lineBreak;
    } else if (!added.empty()) {
      // The last line of a text may have no line end.
      if (section.end > 0 && !IsLineBreak(read[section.end - 1])) added.insert(0, lineBreak);
      edits.push_back({section.end, section.end, std::move(added)});
    }
  }
  std::string text = Edited(read, std::move(edits));
  if (!appended.empty() && !text.empty() && !IsLineBreak(text.back())) text += lineBreak;
  return text + appended;
}

std::vector<TMemIniFile::PendingPair> TMemIniFile::PendingPairs() {
  std::vector<PendingPair> pending;
  for (Section& section : sections_)
    for (Pair& pair : section.pairs)
      if (pair.saved != pair.value) pending.push_back({&section, &pair});
  return pending;
}

void TMemIniFile::UpdateFile() {
  std::unique_lock lock(mutex_);
  const std::vector<PendingPair> pending = PendingPairs();
  const auto notWritten = [this] { OutputDebugString(fileName_ + " could not be read; it is not written"); };
  if (pending.empty()) return;
  if (unread_) return notWritten();
  // Tried once: a failure is reported now, not again later.
  for (const auto& [section, pair] : pending) pair->saved = pair->value;
  const TFolderTurn turn(FolderOf(fileName_));  // an install there may bring this file too
  TMemIniFile onDisk(fileName_, mostBytes_, mostEntries_);  // as another program may have left it meanwhile
  if (onDisk.unread_) return notWritten();
  for (const auto& [section, pair] : pending) onDisk.WriteString(section->name, pair->key, pair->value);
  const std::string text = onDisk.Text();
  if (text != onDisk.body_.Bytes()) WriteFileBytes(fileName_, onDisk.body_.FileBytes(text));
}

}  // namespace rtl
