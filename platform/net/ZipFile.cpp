#include "platform/net/ZipFile.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FolderTurn.h"
#include "platform/rtl/Handle.h"

namespace net {
namespace {

namespace fs = std::filesystem;

using ZipArchive = rtl::THandle<zip_t, zip_discard>;
using ZipEntry = rtl::THandle<zip_file_t, zip_fclose>;

[[noreturn]] void Fail(const std::string& zipFileName, const std::string& reason) {
  throw EZipError(rtl::Format("%s: %s", zipFileName.c_str(), reason.c_str()));
}

ZipArchive OpenArchive(const std::string& zipFileName) {
  int code = 0;
  zip_t* archive = zip_open(zipFileName.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    Fail(zipFileName, reason);
  }
  return ZipArchive(archive);
}

// The entry's path below the target folder, or nothing when it would leave it.
std::optional<fs::path> ContainedPath(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.starts_with('/') || (name.size() >= 2 && name[1] == ':')) return std::nullopt;
  fs::path path;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") path /= part;
    start = end + 1;
  }
  return path;
}

// The folders the entries need. Those made for an install that then fails
// are removed again (deepest first), so a refused archive leaves no trace.
class FolderMaker {
 public:
  FolderMaker() = default;
  ~FolderMaker() {
    std::error_code ignored;
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) fs::remove(*folder, ignored);
  }
  FolderMaker(const FolderMaker&) = delete;
  FolderMaker& operator=(const FolderMaker&) = delete;

  // Goes down the folder's path part by part, making each that is missing.
  void Make(const fs::path& folder, const std::string& zipFileName) {
    fs::path path;
    std::error_code error;
    for (const fs::path& part : folder) {
      path /= part;
      if (fs::exists(fs::symlink_status(path, error))) continue;
      if (fs::create_directory(path, error)) made_.push_back(path.native());
      if (error)
        Fail(zipFileName, rtl::Format("cannot make folder \"%s\": %s", path.c_str(), error.message().c_str()));
    }
  }
  // The install is in: the folders stay.
  void Keep() { made_.clear(); }

 private:
  std::vector<std::string> made_;
};

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

struct Entry {
  zip_uint64_t index;
  fs::path path;
  bool folder;
  std::int64_t maxBytes;  // what the file may unpack to
};

[[noreturn]] void FailTooLarge(const std::string& zipFileName, const TZipLimits& limits) {
  Fail(zipFileName, rtl::Format("unpacks to more than %lld bytes", static_cast<long long>(limits.maxUnpackedBytes)));
}

[[noreturn]] void FailFileTooLarge(const std::string& zipFileName, const Entry& entry) {
  Fail(zipFileName, rtl::Format("\"%s\" unpacks to more than %lld bytes", entry.path.generic_string().c_str(),
                                static_cast<long long>(entry.maxBytes)));
}

std::int64_t MaxFileBytes(const TZipLimits& limits, const fs::path& path) {
  return limits.maxFileBytes ? limits.maxFileBytes(path.generic_string()) : INT64_MAX;
}

// The size the archive states for an entry.
std::int64_t StatedSize(zip_t* archive, zip_uint64_t index, const std::string& zipFileName) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0) Fail(zipFileName, zip_strerror(archive));
  if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(INT64_MAX)) return INT64_MAX;
  return static_cast<std::int64_t>(stat.size);
}

// Whether `path` names `folder` or something inside it.
bool IsAtOrBelow(const fs::path& path, const fs::path& folder) {
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// Two entries that would unpack to the same place cannot both be there: a
// file named twice, or a file where another entry needs a folder. Ordered
// part by part, the paths at or below a file's path follow it at once, so
// each file is compared with its neighbours only: a set of every entry's
// folders would hold each parent of a deep path in full, thousands of paths
// of thousands of bytes for one name.
void RefuseCollisions(const std::vector<Entry>& entries, const std::string& zipFileName) {
  std::vector<const Entry*> ordered;
  for (const Entry& entry : entries) ordered.push_back(&entry);
  std::sort(ordered.begin(), ordered.end(), [](const Entry* a, const Entry* b) { return a->path < b->path; });
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    const fs::path& path = ordered[i]->path;
    const bool sameAsBefore = i > 0 && ordered[i - 1]->path == path;
    const bool atOrBelowAfter = i + 1 < ordered.size() && IsAtOrBelow(ordered[i + 1]->path, path);
    if (!ordered[i]->folder && (sameAsBefore || atOrBelowAfter))
      Fail(zipFileName, rtl::Format("entries collide at \"%s\"", path.generic_string().c_str()));
  }
}

std::size_t PartsOf(const fs::path& path) { return static_cast<std::size_t>(std::distance(path.begin(), path.end())); }

// The archive's entries, checked; `entriesBefore` are those of the
// install's earlier archives.
std::vector<Entry> CheckedEntries(zip_t* archive, const std::string& zipFileName, const TZipLimits& limits,
                                  std::size_t entriesBefore) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries - entriesBefore)
    Fail(zipFileName, rtl::Format("more than %zu entries", limits.maxEntries));
  std::vector<Entry> entries;
  std::int64_t total = 0;
  for (zip_int64_t index = 0; index < count; ++index) {
    const char* name = zip_get_name(archive, index, 0);
    if (!name) Fail(zipFileName, zip_strerror(archive));
    const auto path = ContainedPath(name);
    // A path longer than any the system opens could not be unpacked anyway,
    // and it would first cost a folder check for each of its thousands of parts.
    if (!path || path->native().size() >= PATH_MAX || PartsOf(*path) > limits.maxDepth ||
        IsSymbolicLink(archive, index))
      Fail(zipFileName, rtl::Format("refused entry \"%s\"", name));
    const std::string_view text(name);
    const bool folder = text.ends_with('/') || text.ends_with('\\');
    if ((path->empty() && !folder) || (limits.accept && !limits.accept(path->generic_string(), folder)))
      Fail(zipFileName, rtl::Format("refused entry \"%s\"", name));
    const Entry entry{static_cast<zip_uint64_t>(index), *path, folder, folder ? 0 : MaxFileBytes(limits, *path)};
    const std::int64_t size = StatedSize(archive, entry.index, zipFileName);
    if (size > limits.maxUnpackedBytes - total) FailTooLarge(zipFileName, limits);
    if (size > entry.maxBytes) FailFileTooLarge(zipFileName, entry);
    total += size;
    entries.push_back(entry);
  }
  RefuseCollisions(entries, zipFileName);
  return entries;
}

// The folders that the entries name or imply, added to `known` (those of
// the install's earlier archives); more than the limit refuse the archive.
// Counted before any is made: a few bytes of name can imply thousands of
// folders, each of which every later walk of the target folder would visit.
std::set<std::string> NamedFolders(const std::vector<Entry>& entries, std::set<std::string> known,
                                   const TZipLimits& limits, const std::string& zipFileName) {
  for (const Entry& entry : entries) {
    const auto end = entry.folder || entry.path.empty() ? entry.path.end() : std::prev(entry.path.end());
    std::string folder;
    for (auto part = entry.path.begin(); part != end; ++part) {
      folder += (folder.empty() ? "" : "/") + part->native();
      if (known.insert(folder).second && known.size() > limits.maxFolders)
        Fail(zipFileName, rtl::Format("names more than %zu folders", limits.maxFolders));
    }
  }
  return known;
}

// A file cannot replace a folder of the target folder.
void RefuseFilesOverFolders(const std::vector<Entry>& entries, const fs::path& base, const std::string& zipFileName) {
  for (const Entry& entry : entries) {
    std::error_code error;
    if (!entry.folder && fs::is_directory(base / entry.path, error))
      Fail(zipFileName, rtl::Format("a folder is in the place of \"%s\"", entry.path.generic_string().c_str()));
  }
}

// Reads one entry into a writer that holds it under a temporary name;
// `budget` is what the archive may still unpack to.
std::unique_ptr<rtl::TAtomicFileWriter> Stage(zip_t* archive, const Entry& entry, const fs::path& target,
                                              const std::string& zipFileName, const TZipLimits& limits,
                                              std::int64_t& budget) {
  ZipEntry file(zip_fopen_index(archive, entry.index, 0));
  if (!file) Fail(zipFileName, zip_strerror(archive));
  auto writer = std::make_unique<rtl::TAtomicFileWriter>(target.string());
  char buffer[65536];
  std::int64_t written = 0;
  while (true) {
    const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
    if (read < 0) Fail(zipFileName, rtl::Format("\"%s\": %s", entry.path.c_str(), zip_file_strerror(file.get())));
    if (read == 0) break;
    budget -= read;
    written += read;
    if (budget < 0) FailTooLarge(zipFileName, limits);
    if (written > entry.maxBytes) FailFileTooLarge(zipFileName, entry);
    writer->Write(buffer, static_cast<std::size_t>(read));
  }
  writer->Close();
  return writer;
}

}  // namespace

// Members in this order: the staged files go before the folders that hold
// them, and the folder's turn after both.
struct TZipInstall::Staging {
  Staging(const std::string& folder, TZipLimits limits)
      : base(folder), limits(std::move(limits)), budget(this->limits.maxUnpackedBytes) {}

  fs::path base;
  TZipLimits limits;
  std::optional<rtl::TFolderTurn> turn;  // taken before the first file is staged
  FolderMaker folders;
  std::vector<std::pair<fs::path, std::unique_ptr<rtl::TAtomicFileWriter>>> files;
  std::map<fs::path, std::size_t> fileIndex;  // where each path stands in `files`
  std::set<std::string> folderNames;           // the folders the staged archives name or imply
  std::size_t entries = 0;                     // the entries of the staged archives
  std::int64_t budget = 0;                     // what the install's archives may still unpack to

  void TakeTurn() {
    if (!turn) turn.emplace(base.string());
  }

  // A file of a later archive replaces the same file of an earlier one.
  void Take(fs::path path, std::unique_ptr<rtl::TAtomicFileWriter> writer) {
    const auto [at, added] = fileIndex.try_emplace(path, files.size());
    if (added)
      files.emplace_back(std::move(path), std::move(writer));
    else
      files[at->second].second = std::move(writer);
  }
};

TZipInstall::TZipInstall(const std::string& folder, TZipLimits limits)
    : staging_(std::make_unique<Staging>(folder, std::move(limits))) {}

TZipInstall::~TZipInstall() = default;

std::vector<std::string> TZipInstall::Add(const std::string& zipFileName) {
  staging_->TakeTurn();
  const TZipLimits& limits = staging_->limits;
  const ZipArchive archive = OpenArchive(zipFileName);
  const std::vector<Entry> entries = CheckedEntries(archive.get(), zipFileName, limits, staging_->entries);
  std::set<std::string> folderNames = NamedFolders(entries, staging_->folderNames, limits, zipFileName);
  RefuseFilesOverFolders(entries, staging_->base, zipFileName);
  std::int64_t budget = staging_->budget;  // spent only once the whole archive is staged
  std::vector<std::pair<fs::path, std::unique_ptr<rtl::TAtomicFileWriter>>> staged;
  for (const Entry& entry : entries) {
    const fs::path target = staging_->base / entry.path;
    staging_->folders.Make(entry.folder ? target : target.parent_path(), zipFileName);
    if (!entry.folder) staged.emplace_back(entry.path, Stage(archive.get(), entry, target, zipFileName, limits, budget));
  }
  staging_->budget = budget;
  staging_->entries += entries.size();
  staging_->folderNames = std::move(folderNames);
  std::vector<std::string> paths;
  for (auto& [path, writer] : staged) {
    paths.push_back(path.generic_string());
    staging_->Take(std::move(path), std::move(writer));
  }
  return paths;
}

void TZipInstall::Commit() {
  auto& files = staging_->files;
  const auto& last = staging_->limits.commitLast;
  std::stable_partition(files.begin(), files.end(),
                        [&](const auto& file) { return !last || !last(file.first.generic_string()); });
  std::vector<std::unique_ptr<rtl::TAtomicFileWriter>> writers;
  for (auto& file : files) writers.push_back(std::move(file.second));
  files.clear();
  staging_->TakeTurn();
  staging_->turn->CommitAll(writers);
  staging_->folders.Keep();
}

void ExtractZipFile(const std::string& zipFileName, const std::string& folder, const TZipLimits& limits) {
  TZipInstall install(folder, limits);
  install.Add(zipFileName);
  install.Commit();
}

}  // namespace net
