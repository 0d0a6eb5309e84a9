#include "platform/rtl/CommitRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderTurn.h"
#include "platform/rtl/SideFiles.h"
#include "platform/rtl/Streams.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

// The form written, and a form one version wrote that also noted each
// target's numbers before and after, which are read and left aside.
constexpr std::string_view kRecordHeader = "esctool commit record 1";
constexpr std::string_view kNumberedRecordHeader = "esctool commit record 2";
// The states of a commit: files going in, all in (the old ones going), or
// old files going back.
constexpr std::string_view kCommitting = "committing";
constexpr std::string_view kCommitted = "committed";
constexpr std::string_view kUndoing = "undoing";

// Fields end with a NUL byte, which no path holds: the header, the state,
// then target, staged and kept name of each step.
std::string RecordText(std::string_view state, const std::vector<TCommitStep>& steps) {
  std::string text;
  for (std::string_view field : {kRecordHeader, state}) (text += field) += '\0';
  for (const TCommitStep& step : steps)
    for (const std::string* field : {&step.target, &step.staged, &step.kept}) (text += *field) += '\0';
  return text;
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
  if (fields.size() < 2 || (fields[0] != kRecordHeader && fields[0] != kNumberedRecordHeader) ||
      (fields[1] != kCommitting && fields[1] != kCommitted && fields[1] != kUndoing))
    return std::nullopt;
  const std::size_t fieldsPerStep = fields[0] == kNumberedRecordHeader ? 5 : 3;
  if ((fields.size() - 2) % fieldsPerStep != 0) return std::nullopt;
  ReadRecord record;
  record.state = fields[1];
  for (std::size_t at = 2; at < fields.size(); at += fieldsPerStep) {
    TCommitStep step{fields[at], fields[at + 1], fields[at + 2]};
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

// What the target of a step is now: the commit's new file, its old file
// (or still no file, where there was none), or no file where the old one
// was (kept under its other name only, on a file system without hard
// links).
enum class TargetIs { Old, New, Vacant };

TargetIs Classify(const TCommitStep& step) {
  if (NewFileIsIn(step)) return TargetIs::New;
  return Exists(step.target) ? TargetIs::Old : TargetIs::Vacant;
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

// Every target that holds the commit's new file gets its old file back (one
// that did not exist goes); the staged files and kept copies go. Each step
// can run again after a crash inside it. Returns whether all of it went.
bool UndoSteps(const std::vector<TCommitStep>& steps) {
  bool undone = true;
  for (const TCommitStep& step : steps) {
    const bool keptThere = !step.kept.empty() && Exists(step.kept);
    switch (Classify(step)) {
      case TargetIs::New:
        if (step.kept.empty())
          undone &= unlink(step.target.c_str()) == 0;
        else
          undone &= rename(step.kept.c_str(), step.target.c_str()) == 0;
        break;
      case TargetIs::Vacant:
        if (keptThere) undone &= rename(step.kept.c_str(), step.target.c_str()) == 0;
        break;
      case TargetIs::Old:  // the kept file is a second link of it
        if (keptThere) undone &= unlink(step.kept.c_str()) == 0;
        break;
    }
    if (Exists(step.staged)) undone &= unlink(step.staged.c_str()) == 0;
  }
  SyncFolders(steps);
  return undone;
}

std::optional<ReadRecord> ReadRecordFile(const std::string& recordFile) {
  const TBytes bytes = ReadFileBytes(recordFile);
  return ParseRecord(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Whether the new file of a step is in or can still go in.
bool NewFileAtHand(const TCommitStep& step) { return Classify(step) == TargetIs::New || Exists(step.staged); }

bool CanFinish(const ReadRecord& record) {
  if (record.state == kCommitted) return true;
  return record.state == kCommitting && std::all_of(record.steps.begin(), record.steps.end(), NewFileAtHand);
}

// Finishes or undoes the commit of a record whose writer is gone. Returns
// whether the record is gone, or was none to judge.
bool Recover(const std::string& recordFile) {
  std::optional<ReadRecord> record;
  try {
    record = ReadRecordFile(recordFile);
  } catch (const EStreamError&) {
    return false;
  }
  if (!record) return true;  // no record of a commit: not ours to judge, left as it is
  bool over = false;
  if (CanFinish(*record)) {
    over = FinishSteps(record->steps);
  } else {
    try {
      if (record->state != kUndoing) WriteFileBytes(recordFile, RecordText(kUndoing, record->steps));
    } catch (const EStreamError&) {
      return false;
    }
    over = UndoSteps(record->steps);
  }
  return over && unlink(recordFile.c_str()) == 0;
}

// The records of `folder`, each with the process that made it.
std::vector<std::pair<std::string, pid_t>> RecordsIn(const std::string& folder) {
  std::vector<std::pair<std::string, pid_t>> records;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    if (const std::optional<pid_t> writer = SideFileMaker(entry->path().filename().string(), kCommitRecordKind))
      records.emplace_back(entry->path().string(), *writer);
  return records;
}

}  // namespace

TCommitRecord::TCommitRecord(const TFolderTurn& turn, const std::vector<TCommitStep>& steps)
    : fileName_(SideFileName(fs::path(turn.Path()) / "install", kCommitRecordKind)), steps_(steps) {
  WriteFileBytes(fileName_, RecordText(kCommitting, steps_));
}

void TCommitRecord::Finish() noexcept {
  if (Mark(kCommitted) && FinishSteps(steps_)) unlink(fileName_.c_str());
}

void TCommitRecord::Undo() noexcept {
  Mark(kUndoing);  // when it fails the undo goes on; only a crash in the middle would be finished instead
  if (UndoSteps(steps_)) unlink(fileName_.c_str());
}

bool TCommitRecord::Mark(std::string_view state) noexcept {
  try {
    WriteFileBytes(fileName_, RecordText(state, steps_));
    return true;
  } catch (...) {
    return false;
  }
}

bool SettleAbandonedCommits(const TFolderTurn& turn) {
  bool settled = true;
  for (const auto& [recordFile, writer] : RecordsIn(turn.Path()))
    if (turn.Exclusive() || ProcessIsGone(writer)) settled &= Recover(recordFile);
  return settled;
}

std::optional<std::vector<std::string>> StagedFilesOfRecords(const TFolderTurn& turn) {
  std::vector<std::string> staged;
  for (const auto& [recordFile, writer] : RecordsIn(turn.Path())) {
    std::optional<ReadRecord> record;
    try {
      record = ReadRecordFile(recordFile);
    } catch (const EStreamError&) {
      return std::nullopt;
    }
    if (record)
      for (const TCommitStep& step : record->steps) staged.push_back(step.staged);
  }
  return staged;
}

}  // namespace rtl
