#include "platform/rtl/CommitRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/CommitFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SideFiles.h"
#include "platform/rtl/Streams.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

// The first versions of the program wrote records without the identities
// of the files; such a record is still carried out, as they did.
constexpr std::string_view kRecordHeader = "esctool commit record 2";
constexpr std::string_view kFirstRecordHeader = "esctool commit record 1";
// The states of a commit: files going in, all in (the old ones going), or
// old files going back.
constexpr std::string_view kCommitting = "committing";
constexpr std::string_view kCommitted = "committed";
constexpr std::string_view kUndoing = "undoing";

constexpr std::string_view kRecordKind = "commit";

// An identity as "<device>:<inode>:<size>:<modified>"; no file: empty.
std::string IdentityText(const std::optional<TFileIdentity>& file) {
  if (!file) return {};
  return Format("%llu:%llu:%lld:%lld", static_cast<unsigned long long>(file->device),
                static_cast<unsigned long long>(file->inode), static_cast<long long>(file->size),
                static_cast<long long>(file->modifiedNs));
}

// False for a text that is no identity; `file` is none for an empty one.
bool ParseIdentity(const std::string& text, std::optional<TFileIdentity>& file) {
  if (text.empty()) {
    file.reset();
    return true;
  }
  unsigned long long device = 0, inode = 0;
  long long size = 0, modified = 0;
  int end = 0;
  if (std::sscanf(text.c_str(), "%llu:%llu:%lld:%lld%n", &device, &inode, &size, &modified, &end) != 4 ||
      static_cast<std::size_t>(end) != text.size())
    return false;
  file = TFileIdentity{static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(size), modified};
  return true;
}

// Fields end with a NUL byte, which no path holds: the header, the state,
// then target, staged and kept name, and the target's identities before and
// after, of each step (a record of the first form, rewritten, keeps its
// form).
std::string RecordText(std::string_view state, const std::vector<TCommitStep>& steps) {
  const bool identified =
      std::all_of(steps.begin(), steps.end(), [](const TCommitStep& step) { return step.files.has_value(); });
  std::string text;
  for (std::string_view field : {identified ? kRecordHeader : kFirstRecordHeader, state}) (text += field) += '\0';
  for (const TCommitStep& step : steps) {
    for (const std::string* field : {&step.target, &step.staged, &step.kept}) (text += *field) += '\0';
    if (!identified) continue;
    (text += IdentityText(step.files->before)) += '\0';
    (text += IdentityText(step.files->after)) += '\0';
  }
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

std::optional<TCommitStep> ParseStep(const std::vector<std::string>& fields, std::size_t at, bool identified) {
  TCommitStep step{fields[at], fields[at + 1], fields[at + 2], std::nullopt};
  if (step.target.empty() || step.staged.empty()) return std::nullopt;
  if (!identified) return step;
  std::optional<TFileIdentity> before, after;
  if (!ParseIdentity(fields[at + 3], before) || !ParseIdentity(fields[at + 4], after) || !after) return std::nullopt;
  step.files = TCommitStep::TFiles{before, *after};
  return step;
}

std::optional<ReadRecord> ParseRecord(std::string_view text) {
  std::vector<std::string> fields;
  while (!text.empty()) {
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    fields.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (fields.size() < 2 || (fields[0] != kRecordHeader && fields[0] != kFirstRecordHeader) ||
      (fields[1] != kCommitting && fields[1] != kCommitted && fields[1] != kUndoing))
    return std::nullopt;
  const bool identified = fields[0] == kRecordHeader;
  const std::size_t fieldsPerStep = identified ? 5 : 3;
  if ((fields.size() - 2) % fieldsPerStep != 0) return std::nullopt;
  ReadRecord record;
  record.state = fields[1];
  for (std::size_t at = 2; at < fields.size(); at += fieldsPerStep) {
    std::optional<TCommitStep> step = ParseStep(fields, at, identified);
    if (!step) return std::nullopt;
    record.steps.push_back(std::move(*step));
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
// made yet, so the target is still the old file.) For records without the
// files' identities.
bool NewFileIsIn(const TCommitStep& step) {
  return !Exists(step.staged) && Exists(step.target) &&
         (step.kept.empty() || (Exists(step.kept) && !SameFile(step.kept, step.target)));
}

// What the target of a step is now: the commit's old file (or still no
// file, where there was none), its new file, no file where the old one was
// (the old file is kept under its other name only, on a file system without
// hard links), or a file of another writer that replaced it since.
enum class TargetIs { Old, New, Vacant, Other };

TargetIs Classify(const TCommitStep& step) {
  if (!step.files) {
    if (NewFileIsIn(step)) return TargetIs::New;
    return Exists(step.target) ? TargetIs::Old : TargetIs::Vacant;
  }
  const std::optional<TFileIdentity> now = IdentityOf(step.target);
  if (now == step.files->after) return TargetIs::New;
  if (now == step.files->before) return TargetIs::Old;
  return now ? TargetIs::Other : TargetIs::Vacant;
}

// Flushes each folder of the targets once, so the renames made in them last.
void SyncFolders(const std::vector<TCommitStep>& steps) {
  std::set<fs::path> folders;
  for (const TCommitStep& step : steps) folders.insert(fs::path(step.target).parent_path());
  for (const fs::path& folder : folders) SyncFolder(folder);
}

// Every new file goes in, then the old ones go; a target that another
// writer has replaced since keeps its file, and the staged one goes.
// Returns whether all went.
bool FinishSteps(const std::vector<TCommitStep>& steps) {
  bool renamed = false;
  for (const TCommitStep& step : steps) {
    if (!Exists(step.staged)) continue;
    if (Classify(step) == TargetIs::Other) {
      if (unlink(step.staged.c_str()) != 0) return false;
      continue;
    }
    if (rename(step.staged.c_str(), step.target.c_str()) != 0) return false;
    renamed = true;
  }
  if (renamed) SyncFolders(steps);
  for (const TCommitStep& step : steps)
    if (!step.kept.empty() && unlink(step.kept.c_str()) != 0 && errno != ENOENT) return false;
  return true;
}

// Every target that holds the commit's new file gets its old file back (one
// that did not exist goes); a target that another writer has replaced since
// keeps its file. The staged files and kept copies go. Each step can run
// again after a crash inside it. Returns whether all of it went.
bool UndoSteps(const std::vector<TCommitStep>& steps) {
  bool undone = true;
  for (const TCommitStep& step : steps) {
    const bool keptThere = !step.kept.empty() && Exists(step.kept);
    switch (Classify(step)) {
      case TargetIs::New:
        if (step.kept.empty())
          undone &= unlink(step.target.c_str()) == 0;
        else if (keptThere)
          undone &= rename(step.kept.c_str(), step.target.c_str()) == 0;
        break;
      case TargetIs::Vacant:
        if (keptThere) undone &= rename(step.kept.c_str(), step.target.c_str()) == 0;
        break;
      case TargetIs::Old:
      case TargetIs::Other:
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
bool NewFileAtHand(const TCommitStep& step) {
  const TargetIs target = Classify(step);
  return target == TargetIs::New || (target != TargetIs::Other && Exists(step.staged));
}

// A commit is finished only while each of its targets is still its own and
// its new files are all at hand.
bool CanFinish(const ReadRecord& record) {
  if (record.state == kCommitted) return true;
  return record.state == kCommitting && std::all_of(record.steps.begin(), record.steps.end(), NewFileAtHand);
}

// The caller holds the lock of the record, whose writer is gone.
void Recover(const std::string& recordFile) {
  std::optional<ReadRecord> record;
  try {
    record = ReadRecordFile(recordFile);
  } catch (const EStreamError&) {
    return;
  }
  if (!record) return;  // not ours to judge: left as it is
  std::unique_ptr<TAtomicFileWriter> version;  // of a record rewritten
  bool over = false;
  if (CanFinish(*record)) {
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

// The records of `folder`, each with the process that made it.
std::vector<std::pair<std::string, pid_t>> RecordsIn(const std::string& folder) {
  std::vector<std::pair<std::string, pid_t>> records;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    if (const std::optional<pid_t> writer = SideFileMaker(entry->path().filename().string(), kRecordKind))
      records.emplace_back(entry->path().string(), *writer);
  return records;
}

// The staged files that the records left in `folder` name; none when one of
// them cannot be read, so nothing it may name is known.
std::optional<std::vector<std::string>> StagedFilesOfRecords(const std::string& folder) {
  std::vector<std::string> staged;
  for (const auto& [recordFile, writer] : RecordsIn(folder)) {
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

void SettleAbandonedCommits(const TCommitFolder& folder) {
  for (const auto& [recordFile, writer] : RecordsIn(folder.Path())) {
    const std::optional<TFileDescriptor> claim = ClaimAbandonedSideFile(recordFile, writer);
    if (claim) Recover(recordFile);
  }
}

void RecoverInterruptedWrites(const std::string& folder) {
  try {
    TCommitFolder commits(folder);
    const std::optional<TCommitFolder::TTurn> turn = commits.TryTurn();
    if (!turn) return;  // a commit runs: its files are in hand
    SettleAbandonedCommits(commits);
    if (const std::optional<std::vector<std::string>> needed = StagedFilesOfRecords(folder))
      RemoveStaleTemporaryFiles(folder, *needed);
  } catch (const EStreamError&) {
    // the folder cannot be opened: nothing of it is judged
  }
}

}  // namespace rtl
