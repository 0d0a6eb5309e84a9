#include "platform/rtl/CommitRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SideFiles.h"
#include "platform/rtl/Streams.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordHeader = "esctool commit record 1";
// The states of a commit: files going in, all in (the old ones going), or
// old files going back.
constexpr std::string_view kCommitting = "committing";
constexpr std::string_view kCommitted = "committed";
constexpr std::string_view kUndoing = "undoing";

constexpr std::string_view kRecordKind = "commit";

// Fields end with a NUL byte, which no path holds: the header, the state,
// then target, staged and kept name of each step.
std::string RecordText(std::string_view state, const std::vector<TCommitStep>& steps) {
  std::string text;
  for (std::string_view field : {kRecordHeader, state}) (text += field) += '\0';
  for (const TCommitStep& step : steps)
    for (const std::string* field : {&step.target, &step.staged, &step.kept}) (text += *field) += '\0';
  return text;
}

// Writes the record whole. `version` holds the writer of the version on
// disk, whose lock tells a start that the commit is in hand; the new
// version takes the lock over.
void PutRecord(const std::string& fileName, std::string_view text, std::unique_ptr<TAtomicFileWriter>& version) {
  auto next = std::make_unique<TAtomicFileWriter>(fileName);
  next->Write(text.data(), text.size());
  next->Commit();
  version = std::move(next);
}

struct ReadRecord {
  std::string state;
  std::vector<TCommitStep> steps;
};

std::optional<ReadRecord> ParseRecord(std::string_view text) {
  std::vector<std::string> fields;
  while (!text.empty()) {
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    fields.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (fields.size() < 2 || (fields.size() - 2) % 3 != 0 || fields[0] != kRecordHeader ||
      (fields[1] != kCommitting && fields[1] != kCommitted && fields[1] != kUndoing))
    return std::nullopt;
  ReadRecord record;
  record.state = fields[1];
  for (std::size_t i = 2; i < fields.size(); i += 3) {
    TCommitStep step{fields[i], fields[i + 1], fields[i + 2]};
    if (step.target.empty() || step.staged.empty()) return std::nullopt;
    record.steps.push_back(std::move(step));
  }
  return record;
}

bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The staged file has been renamed over the target: it is gone, and the
// target is there beside its kept old file. (Before the commit is marked
// committed no kept file has been dropped: one that is missing was not
// made yet, so the target is still the old file.)
bool NewFileIsIn(const TCommitStep& step) {
  return !Exists(step.staged) && Exists(step.target) &&
         (step.kept.empty() || (Exists(step.kept) && !SameFile(step.kept, step.target)));
}

// Flushes each folder of the targets once, so the renames made in them last.
void SyncFolders(const std::vector<TCommitStep>& steps) {
  std::set<fs::path> folders;
  for (const TCommitStep& step : steps) folders.insert(fs::path(step.target).parent_path());
  for (const fs::path& folder : folders) SyncFolder(folder);
}

// Every new file goes in, then the old ones go. Returns whether all went.
bool FinishSteps(const std::vector<TCommitStep>& steps) {
  bool renamed = false;
  for (const TCommitStep& step : steps) {
    if (!Exists(step.staged)) continue;
    if (rename(step.staged.c_str(), step.target.c_str()) != 0) return false;
    renamed = true;
  }
  if (renamed) SyncFolders(steps);
  for (const TCommitStep& step : steps)
    if (!step.kept.empty() && unlink(step.kept.c_str()) != 0 && errno != ENOENT) return false;
  return true;
}

// Every target gets its old file back (one that did not exist goes), and
// the staged files go. Each step can run again after a crash inside it.
// Returns whether all of it went.
bool UndoSteps(const std::vector<TCommitStep>& steps) {
  bool undone = true;
  for (const TCommitStep& step : steps) {
    if (!step.kept.empty() && Exists(step.kept)) {
      // Still two links of the old file when the new one never came in.
      const bool stillOld = SameFile(step.kept, step.target);
      undone &= (stillOld ? unlink(step.kept.c_str()) : rename(step.kept.c_str(), step.target.c_str())) == 0;
    } else if (step.kept.empty() && NewFileIsIn(step)) {
      undone &= unlink(step.target.c_str()) == 0;
    }
    if (Exists(step.staged)) undone &= unlink(step.staged.c_str()) == 0;
  }
  SyncFolders(steps);
  return undone;
}

// The caller holds the lock of the record, whose writer is gone.
void Recover(const std::string& recordFile) {
  std::optional<ReadRecord> record;
  try {
    const TBytes bytes = ReadFileBytes(recordFile);
    record = ParseRecord(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const EStreamError&) {
    return;
  }
  if (!record) return;  // not ours to judge: left as it is
  const auto available = [](const TCommitStep& step) { return Exists(step.staged) || NewFileIsIn(step); };
  std::unique_ptr<TAtomicFileWriter> version;  // the lock of a record rewritten
  bool over = false;
  if (record->state == kCommitted ||
      (record->state == kCommitting && std::all_of(record->steps.begin(), record->steps.end(), available))) {
    over = FinishSteps(record->steps);
  } else {
    try {
      if (record->state != kUndoing) PutRecord(recordFile, RecordText(kUndoing, record->steps), version);
    } catch (const EStreamError&) {
      return;
    }
    over = UndoSteps(record->steps);
  }
  if (over) unlink(recordFile.c_str());
}

}  // namespace

TCommitRecord::TCommitRecord(const std::string& folder, const std::vector<TCommitStep>& steps)
    : fileName_(SideFileName(fs::path(folder) / "install", kRecordKind)), steps_(steps) {
  PutRecord(fileName_, RecordText(kCommitting, steps_), version_);
}

TCommitRecord::~TCommitRecord() = default;

void TCommitRecord::Finish() noexcept {
  if (Mark(kCommitted) && FinishSteps(steps_)) unlink(fileName_.c_str());
}

void TCommitRecord::Undo() noexcept {
  Mark(kUndoing);  // when it fails the undo goes on; only a crash in the middle would be finished instead
  if (UndoSteps(steps_)) unlink(fileName_.c_str());
}

bool TCommitRecord::Mark(std::string_view state) noexcept {
  try {
    PutRecord(fileName_, RecordText(state, steps_), version_);
    return true;
  } catch (...) {
    return false;
  }
}

void RecoverInterruptedCommits(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::optional<pid_t> writer = SideFileMaker(entry->path().filename().string(), kRecordKind);
    if (!writer) continue;
    const std::optional<TFileDescriptor> claim = ClaimAbandonedSideFile(entry->path().string(), *writer);
    if (claim) Recover(entry->path().string());
  }
}

}  // namespace rtl
