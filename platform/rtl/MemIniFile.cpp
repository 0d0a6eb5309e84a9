#include "platform/rtl/MemIniFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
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

// A line of a text: its bytes [begin, end) and where the next line starts.
struct LineSpan {
  std::size_t begin, end, next;
};

// The lines of a text in turn, each ending at CR LF, CR or LF. The next CR
// and the next LF are each sought once past where the last one was found,
// so every byte is looked at a fixed number of times however the lines end.
class TLines {
 public:
  explicit TLines(std::string_view text) : text_(text), nextLf_(Find('\n')), nextCr_(Find('\r')) {}

  bool Next(LineSpan& span) {
    if (at_ >= text_.size()) return false;
    if (nextLf_ < at_) nextLf_ = Find('\n');
    if (nextCr_ < at_) nextCr_ = Find('\r');
    const std::size_t end = std::min(nextLf_, nextCr_);
    const bool crLf = end == nextCr_ && end + 1 == nextLf_;
    span = {at_, end, std::min(text_.size(), end + (crLf ? 2 : 1))};
    at_ = span.next;
    return true;
  }

 private:
  std::size_t Find(char c) const {
    const void* found = std::memchr(text_.data() + at_, c, text_.size() - at_);
    return found ? static_cast<const char*>(found) - text_.data() : text_.size();
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t nextLf_, nextCr_;
};

template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  TLines lines(text);
  for (LineSpan span{}; lines.Next(span);) visit(span);
}

// The length of the line that starts `text`.
std::size_t LineLength(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  return end;
}

// The bytes of a text that is not all UTF-8 as UTF-8, line by line, each
// line break kept: its lines are those of the bytes, one for one.
std::string DecodedLines(const TTextFileBody& body) {
  const std::string_view bytes = body.Bytes();
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 2);
  ForEachLine(bytes, [&](const LineSpan& span) {
    const std::string_view line = bytes.substr(span.begin, span.end - span.begin);
    if (IsAscii(line))
      text.append(line);
    else
      text.append(body.Decode(line));
    text.append(bytes.substr(span.end, span.next - span.end));
  });
  return text;
}

// Where the lines of the text read start among the bytes read: the same
// places when the bytes are UTF-8, else found by walking both line by line.
class TLinePlaces {
 public:
  TLinePlaces(std::string_view bytes, const std::optional<std::string>& decoded) {
    if (!decoded) return;
    TLines inBytes(bytes), inText(*decoded);
    for (LineSpan byteLine{}, textLine{}; inBytes.Next(byteLine) && inText.Next(textLine);)
      starts_.emplace_back(textLine.begin, byteLine.begin);
    starts_.emplace_back(decoded->size(), bytes.size());
  }

  // The place in the bytes of the line that starts at `textPlace`, or of
  // the end of the text.
  std::size_t InBytes(std::size_t textPlace) const {
    if (starts_.empty()) return textPlace;
    return std::lower_bound(starts_.begin(), starts_.end(), std::pair(textPlace, std::size_t{0}))->second;
  }

 private:
  std::vector<std::pair<std::size_t, std::size_t>> starts_;  // text, bytes; none for UTF-8 bytes
};

// "[name]", a trimmed line that starts a section.
bool IsSectionLine(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The key of the pair whose line starts `text`.
std::string_view KeyInLine(std::string_view text) {
  const std::string_view line = TrimLeft(text);
  return TrimRight(line.substr(0, line.find('=')));
}

// The value of the pair whose line starts `text`.
std::string_view ValueInLine(std::string_view text) {
  const std::string_view value = text.substr(text.find('=') + 1);
  return Trim(value.substr(0, LineLength(value)));
}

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

std::string FolderOf(const std::string& fileName) {
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  return folder.empty() ? "." : folder.string();
}

// The hash of a key within its section.
std::uint64_t PairHash(const TFoldedName& key, std::uint32_t section) {
  return key.Hash() ^ ((section + 1ULL) * 0x9E3779B97F4A7C15ULL);
}

}  // namespace

// 32 bits, so "0xFFFFFFFF" is -1.
std::optional<int> IniInteger(std::string_view text) {
  const char* last = text.data() + text.size();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint32_t hex = 0;  // unsigned: no sign after the prefix
    const auto [end, error] = std::from_chars(text.data() + 2, last, hex, 16);
    if (error != std::errc() || end != last) return std::nullopt;
    return static_cast<int>(hex);
  }
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  const std::string_view unsignedDigits = digits.starts_with('-') && digits.data() == text.data()
                                              ? digits.substr(1)
                                              : digits;
  if (unsignedDigits.empty() || !std::isdigit(static_cast<unsigned char>(unsignedDigits.front())))
    return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), last, value, 10);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

TMemIniFile::TMemIniFile(std::string fileName, std::size_t mostBytes, std::size_t mostEntries)
    : fileName_(std::move(fileName)), mostBytes_(mostBytes), mostEntries_(mostEntries) {
  std::error_code error;
  if (!std::filesystem::exists(fileName_, error)) {
    std::error_code linkError;
    unread_ = error || std::filesystem::is_symlink(fileName_, linkError);
    return;
  }
  body_ = TTextFileBody(ReadWholeText(fileName_, mostBytes_), fileName_);
  Parse();
}

TMemIniFile::TMemIniFile(std::string fileName, std::string_view text) : fileName_(std::move(fileName)) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  body_ = TTextFileBody::FromUtf8(std::string(text));
  Parse();
}

void TMemIniFile::Parse() {
  if (!body_.DecodesAsIs()) decoded_ = DecodedLines(body_);
  const std::string_view text = ReadText();
  if (text.size() >= kNone)
    throw EFOpenError(Format("Cannot open file \"%s\". It holds more than %u bytes", fileName_.c_str(), kNone - 1));
  // Room once for a pair a line (the lines of a text whose lines all end
  // alike): growing to it would touch its memory anew at every step.
  pairs_.reserve(std::max(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r')) +
                 1);
  // Each header read, in file order; the pairs read name theirs, until
  // KeepFirstSections gives them their sections.
  std::vector<Section> headers;
  ForEachLine(text, [&](const LineSpan& span) {
    const std::string_view line = Trim(text.substr(span.begin, span.end - span.begin));
    if (line.empty() || line.front() == ';') return;
    const bool header = IsSectionLine(line);
    if (header) {
      CountEntry();
      headers.push_back({static_cast<std::uint32_t>(line.data() + 1 - text.data()),
                         static_cast<std::uint32_t>(line.size() - 2)});
    }
    if (headers.empty()) return;
    headers.back().end = static_cast<std::uint32_t>(span.next);
    if (header || line.find('=') == std::string_view::npos) return;
    CountEntry();
    pairs_.push_back({static_cast<std::uint32_t>(headers.size() - 1), static_cast<std::uint32_t>(span.begin)});
  });
  KeepFirstSections(headers);
  KeepFirstPairs();
  readSections_ = static_cast<std::uint32_t>(sections_.size());
  readPairs_ = static_cast<std::uint32_t>(pairs_.size());
}

void TMemIniFile::CountEntry() {
  if (++entries_ > mostEntries_)
    throw EFOpenError(
        Format("Cannot open file \"%s\". It holds more than %zu sections and keys", fileName_.c_str(), mostEntries_));
}

namespace {

// Adds items 0 to count - 1 to `index` in turn, the first item of each name
// only. nameOf(item) gives the item's folded name and its hash, same(item,
// name, id) whether the item is the one already indexed as `id`, and
// place(item, id, first) is told the id the item has, a new one (counted
// from 0) for the first of its name; returns how many ids there are. An
// index of many names is looked at in places far apart: the name of each
// item is made a few items before the item is indexed, and its place in the
// index fetched meanwhile.
template <typename NameOf, typename Same, typename Place>
std::uint32_t IndexFirsts(TFoldedNameIndex& index, std::size_t count, NameOf nameOf, Same same, Place place) {
  using Named = std::pair<TFoldedName, std::uint64_t>;
  constexpr std::size_t kAhead = 8;
  std::array<std::optional<Named>, kAhead> ahead;
  const auto prepare = [&](std::size_t item) {
    if (item < count) index.Prefetch(ahead[item % kAhead].emplace(nameOf(item)).second);
  };
  index.Reserve(count);
  for (std::size_t item = 0; item < kAhead; ++item) prepare(item);
  std::uint32_t ids = 0;
  for (std::size_t item = 0; item < count; ++item) {
    const Named named = std::move(*ahead[item % kAhead]);
    prepare(item + kAhead);
    const std::uint32_t id =
        index.FindOrAdd(named.second, ids, [&](std::uint32_t other) { return same(item, named.first, other); });
    place(item, id, id == ids);
    if (id == ids) ++ids;
  }
  return ids;
}

}  // namespace

void TMemIniFile::KeepFirstSections(const std::vector<Section>& headers) {
  const std::string_view text = ReadText();
  const auto nameOf = [&](const Section& section) { return text.substr(section.name, section.nameLength); };
  std::vector<std::uint32_t> sectionOf(headers.size());
  IndexFirsts(
      sectionIndex_, headers.size(),
      [&](std::size_t header) {
        TFoldedName name(nameOf(headers[header]));
        const std::uint64_t hash = name.Hash();
        return std::pair(std::move(name), hash);
      },
      [&](std::size_t, const TFoldedName& name, std::uint32_t section) {
        return name.Matches(nameOf(sections_[section]));
      },
      [&](std::size_t header, std::uint32_t section, bool first) {
        if (first)
          sections_.push_back(headers[header]);
        else
          sections_[section].end = headers[header].end;  // a section named again ends with its last part
        sectionOf[header] = section;
      });
  for (Pair& pair : pairs_) pair.section = sectionOf[pair.section];
}

void TMemIniFile::KeepFirstPairs() {
  const std::string_view text = ReadText();
  const auto keyOf = [&](const Pair& pair) { return KeyInLine(text.substr(pair.line)); };
  const std::uint32_t kept = IndexFirsts(
      pairIndex_, pairs_.size(),
      [&](std::size_t pair) {
        TFoldedName key(keyOf(pairs_[pair]));
        const std::uint64_t hash = PairHash(key, pairs_[pair].section);
        return std::pair(std::move(key), hash);
      },
      [&](std::size_t pair, const TFoldedName& key, std::uint32_t other) {
        return pairs_[other].section == pairs_[pair].section && key.Matches(keyOf(pairs_[other]));
      },
      [&](std::size_t pair, std::uint32_t id, bool first) {
        if (first) pairs_[id] = pairs_[pair];  // never past the pair read
      });
  pairs_.resize(kept);
}

std::string_view TMemIniFile::SectionName(std::uint32_t section) const {
  const Section& found = sections_[section];
  return (section < readSections_ ? ReadText() : std::string_view(addedNames_)).substr(found.name, found.nameLength);
}

std::string_view TMemIniFile::KeyOf(std::uint32_t pair) const {
  if (IsAdded(pair)) return written_[pairs_[pair].line].key;
  return KeyInLine(ReadText().substr(pairs_[pair].line));
}

const TMemIniFile::Written* TMemIniFile::WrittenOf(std::uint32_t pair) const {
  if (IsAdded(pair)) return &written_[pairs_[pair].line];
  const auto it = writtenReadPairs_.find(pair);
  return it == writtenReadPairs_.end() ? nullptr : &written_[it->second];
}

std::string_view TMemIniFile::ValueOf(std::uint32_t pair) const {
  const Written* written = WrittenOf(pair);
  return written ? std::string_view(written->value) : ValueInLine(ReadText().substr(pairs_[pair].line));
}

std::uint32_t TMemIniFile::FindSection(const TFoldedName& name) const {
  return sectionIndex_.Find(name.Hash(), [&](std::uint32_t other) { return name.Matches(SectionName(other)); });
}

std::uint32_t TMemIniFile::FindPair(std::string_view section, std::string_view key) const {
  const std::uint32_t sectionFound = FindSection(TFoldedName(section));
  if (sectionFound == kNone) return kNone;
  const TFoldedName folded(key);
  return pairIndex_.Find(PairHash(folded, sectionFound), [&](std::uint32_t other) {
    return pairs_[other].section == sectionFound && folded.Matches(KeyOf(other));
  });
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  std::shared_lock lock(mutex_);
  const std::uint32_t pair = FindPair(section, key);
  return std::string(pair == kNone ? defaultValue : ValueOf(pair));
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  std::shared_lock lock(mutex_);
  const std::uint32_t pair = FindPair(section, key);
  return pair == kNone ? defaultValue : IniInteger(ValueOf(pair)).value_or(defaultValue);
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::uint32_t TMemIniFile::SectionForWrite(std::string_view name) {
  const TFoldedName folded(name);
  const auto id = static_cast<std::uint32_t>(sections_.size());
  const std::uint32_t found = sectionIndex_.FindOrAdd(
      folded.Hash(), id, [&](std::uint32_t other) { return folded.Matches(SectionName(other)); });
  if (found == id) {
    sections_.push_back({static_cast<std::uint32_t>(addedNames_.size()), static_cast<std::uint32_t>(name.size())});
    addedNames_.append(name);
  }
  return found;
}

TMemIniFile::Written& TMemIniFile::WrittenFor(std::uint32_t pair) {
  if (IsAdded(pair)) return written_[pairs_[pair].line];
  const auto [it, added] = writtenReadPairs_.try_emplace(pair, static_cast<std::uint32_t>(written_.size()));
  if (added) {
    const std::string value(ValueInLine(ReadText().substr(pairs_[pair].line)));
    written_.push_back({pair, {}, value, value});
  }
  return written_[it->second];
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(section))
    throw EConvertError(Format("Invalid ini section name '%.*s'", static_cast<int>(section.size()), section.data()));
  if (!IsStorableKey(key))
    throw EConvertError(Format("Invalid ini key '%.*s'", static_cast<int>(key.size()), key.data()));
  std::unique_lock lock(mutex_);
  const std::uint32_t target = SectionForWrite(section);
  const TFoldedName folded(key);
  const auto id = static_cast<std::uint32_t>(pairs_.size());
  const std::uint32_t pair = pairIndex_.FindOrAdd(PairHash(folded, target), id, [&](std::uint32_t other) {
    return pairs_[other].section == target && folded.Matches(KeyOf(other));
  });
  std::string line = OneLine(value);
  if (pair == id) {
    pairs_.push_back({target, static_cast<std::uint32_t>(written_.size())});
    written_.push_back({pair, std::string(key), std::move(line), std::nullopt});
    return;
  }
  Written& written = WrittenFor(pair);
  if (written.value == line) return;
  written.value = std::move(line);
  written.changed = true;
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::ForEachPair(std::string_view section,
                              const std::function<void(std::string_view key, std::string_view value)>& visit) const {
  std::shared_lock lock(mutex_);
  const std::uint32_t found = FindSection(TFoldedName(section));
  for (std::uint32_t pair = 0; found != kNone && pair < pairs_.size(); ++pair)
    if (pairs_[pair].section == found) visit(KeyOf(pair), ValueOf(pair));
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::shared_lock lock(mutex_);
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (std::uint32_t section = 0; section < sections_.size(); ++section) names.emplace_back(SectionName(section));
  return names;
}

bool TMemIniFile::SectionExists(std::string_view section) const {
  std::shared_lock lock(mutex_);
  return FindSection(TFoldedName(section)) != kNone;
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
  const TLinePlaces places(read, decoded_);
  const auto lineText = [&](std::string_view key, std::string_view value) {
    return body_.Encode(std::string(key).append("=").append(value));
  };
  std::vector<Edit> edits;
  std::map<std::uint32_t, std::string> added;  // section -> the lines of its pairs added, in section order
  for (const Written& written : written_) {
    const Pair& pair = pairs_[written.pair];
    if (IsAdded(written.pair)) {
      added[pair.section] += lineText(written.key, written.value) + lineBreak;
    } else if (written.changed) {
      const std::size_t begin = places.InBytes(pair.line);
      edits.push_back({begin, begin + LineLength(read.substr(begin)), lineText(KeyOf(written.pair), written.value)});
    }
  }
  std::string appended;
  for (auto& [section, lines] : added) {
    const std::uint32_t end = sections_[section].end;
    if (end == kNone) {
      appended += body_.Encode("[" + std::string(SectionName(section)) + "]") + lineBreak + lines + lineBreak;
      continue;
    }
    const std::size_t at = places.InBytes(end);
    // The last line of a text may have no line end.
    if (at > 0 && !IsLineBreak(read[at - 1])) lines.insert(0, lineBreak);
    edits.push_back({at, at, std::move(lines)});
  }
  std::string text = Edited(read, std::move(edits));
  if (!appended.empty() && !text.empty() && !IsLineBreak(text.back())) text += lineBreak;
  return text + appended;
}

std::vector<TMemIniFile::Written*> TMemIniFile::PendingPairs() {
  std::vector<Written*> pending;
  for (Written& written : written_)
    if (written.saved != written.value) pending.push_back(&written);
  // In the order of the sections, and in each the order of its pairs.
  std::sort(pending.begin(), pending.end(), [&](const Written* a, const Written* b) {
    return std::pair(pairs_[a->pair].section, a->pair) < std::pair(pairs_[b->pair].section, b->pair);
  });
  return pending;
}

std::size_t TMemIniFile::EntriesWithWrites() const {
  return entries_ + (pairs_.size() - readPairs_) + (sections_.size() - readSections_);
}

void TMemIniFile::UpdateFile() {
  std::unique_lock lock(mutex_);
  const std::vector<Written*> pending = PendingPairs();
  const auto notWritten = [this] { OutputDebugString(fileName_ + " could not be read; it is not written"); };
  if (pending.empty()) return;
  if (unread_) return notWritten();
  // Tried once: a failure is reported now, not again later.
  for (Written* written : pending) written->saved = written->value;
  const TFolderTurn turn(FolderOf(fileName_));  // an install there may bring this file too
  TMemIniFile onDisk(fileName_, mostBytes_, mostEntries_);  // as another program may have left it meanwhile
  if (onDisk.unread_) return notWritten();
  for (const Written* written : pending)
    onDisk.WriteString(SectionName(pairs_[written->pair].section), KeyOf(written->pair), written->value);
  const std::string text = onDisk.Text();
  if (text == onDisk.body_.Bytes()) return;
  const std::string bytes = onDisk.body_.FileBytes(text);
  // The file as the next reading takes it, or none.
  if (bytes.size() > mostBytes_)
    throw EWriteError(
        Format("Cannot write file \"%s\". It would hold more than %zu bytes", fileName_.c_str(), mostBytes_));
  if (onDisk.EntriesWithWrites() > mostEntries_)
    throw EWriteError(Format("Cannot write file \"%s\". It would hold more than %zu sections and keys",
                             fileName_.c_str(), mostEntries_));
  WriteFileBytes(fileName_, bytes);
}

}  // namespace rtl
