#include "platform/rtl/CommitRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderTurn.h"
#include "platform/rtl/SideFiles.h"
#include "platform/rtl/Streams.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

// The form written, naming files relative to the record's folder; and the
// forms of earlier versions, naming them by absolute paths, one of them
// also with each target's numbers before and after, which are left aside.
constexpr std::string_view kRecordHeader = "esctool commit record 3";
constexpr std::string_view kAbsoluteRecordHeader = "esctool commit record 1";
constexpr std::string_view kNumberedRecordHeader = "esctool commit record 2";
// The states of a commit: files going in, all going in (then the old ones
// going), old files going back, or all back (then the side files going).
constexpr std::string_view kCommitting = "committing";
constexpr std::string_view kCommitted = "committed";
constexpr std::string_view kUndoing = "undoing";
constexpr std::string_view kUndone = "undone";

// What keeps a commit from its end: the file and the system's reason; none
// when nothing does.
using Obstacle = std::optional<std::string>;

Obstacle ObstacleAt(const std::string& file, int error) {
  return Format("Cannot write file \"%s\". %s", file.c_str(), std::strerror(error));
}

// The folder a record lies in, as the record's names are taken from it.
fs::path RecordFolder(const std::string& folder) {
  const fs::path normal = fs::absolute(folder).lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

// The name the record gives `path`: relative to `folder`, or absolute for
// a file outside it.
std::string RecordName(const fs::path& folder, const std::string& path) {
  if (path.empty()) return path;
  const fs::path relative = fs::path(path).lexically_normal().lexically_relative(folder);
  return relative.empty() || *relative.begin() == ".." ? path : relative.generic_string();
}

// Fields end with a NUL byte, which no path holds: the header, the state,
// then target, staged and kept name of each step.
std::string RecordText(std::string_view state, const fs::path& folder, const std::vector<TCommitStep>& steps) {
  std::string text;
  for (std::string_view field : {kRecordHeader, state}) (text += field) += '\0';
  for (const TCommitStep& step : steps)
    for (const std::string* field : {&step.target, &step.staged, &step.kept})
      (text += RecordName(folder, *field)) += '\0';
  return text;
}

// A record file and the folder it lies in.
struct RecordFile {
  std::string path;
  fs::path folder;
};

struct ReadRecord {
  std::string state;
  std::vector<TCommitStep> steps;  // by absolute paths
  bool namesAnotherFolder = false;  // an earlier form, none of whose files lies in the folder
};

// The file a name of a record stands for; none for a name that climbs out
// of the folder, or a relative one in a record of an earlier version
// (`absoluteForm`). Notes whether an absolute name lies in the folder.
std::optional<std::string> FileNamed(const fs::path& folder, const std::string& name, bool absoluteForm,
                                     bool& inFolder) {
  const fs::path path(name);
  if (path.is_absolute()) {
    inFolder |= RecordName(folder, name) != name;
    return name;
  }
  if (absoluteForm || name.empty() || std::find(path.begin(), path.end(), "..") != path.end()) return std::nullopt;
  return (folder / path).string();
}

std::optional<ReadRecord> ParseRecord(std::string_view text, const fs::path& folder) {
  std::vector<std::string> fields;
  while (!text.empty()) {
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    fields.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (fields.size() < 2 ||
      (fields[0] != kRecordHeader && fields[0] != kAbsoluteRecordHeader && fields[0] != kNumberedRecordHeader) ||
      (fields[1] != kCommitting && fields[1] != kCommitted && fields[1] != kUndoing && fields[1] != kUndone))
    return std::nullopt;
  const bool absoluteForm = fields[0] != kRecordHeader;
  const std::size_t fieldsPerStep = fields[0] == kNumberedRecordHeader ? 5 : 3;
  if ((fields.size() - 2) % fieldsPerStep != 0) return std::nullopt;
  ReadRecord record;
  record.state = fields[1];
  bool inFolder = false;
  const auto named = [&](const std::string& name) { return FileNamed(folder, name, absoluteForm, inFolder); };
  for (std::size_t at = 2; at < fields.size(); at += fieldsPerStep) {
    const std::optional<std::string> target = named(fields[at]), staged = named(fields[at + 1]);
    const std::optional<std::string> kept = fields[at + 2].empty() ? std::string() : named(fields[at + 2]);
    if (!target || !staged || !kept) return std::nullopt;
    record.steps.push_back({*target, *staged, *kept});
  }
  record.namesAnotherFolder = absoluteForm && !inFolder && !record.steps.empty();
  return record;
}

std::optional<ReadRecord> ReadRecordFile(const RecordFile& file) {
  const TBytes bytes = ReadFileBytes(file.path);
  return ParseRecord(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file.folder);
}

Obstacle WriteState(const RecordFile& file, std::string_view state, const std::vector<TCommitStep>& steps) {
  try {
    WriteFileBytes(file.path, RecordText(state, file.folder, steps));
    return std::nullopt;
  } catch (const std::exception& e) {
    return e.what();
  }
}

bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The staged file has been renamed over the target: it is gone, and the
// target is there beside its kept old file. (Until the kept files go, which
// happens only once every new file is in, a kept file that is missing was
// not made yet, so the target is still the old file.)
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

// The target holds its old file, or is still missing where it had none.
bool OldFileIsThere(const TCommitStep& step) {
  const TargetIs target = Classify(step);
  return target == TargetIs::Old || (target == TargetIs::Vacant && step.kept.empty());
}

// Some target holds its new file and another not, or its old file is away:
// what a user must never be left with. (Not to be asked once the kept
// files of a finished commit begin to go.)
bool FilesLeftMixed(const std::vector<TCommitStep>& steps) {
  const auto isNew = [](const TCommitStep& step) { return Classify(step) == TargetIs::New; };
  return !std::all_of(steps.begin(), steps.end(), isNew) && !std::all_of(steps.begin(), steps.end(), OldFileIsThere);
}

// What stopped a commit before every target held its old file, or every
// one its new file, for good.
TUnsettledCommit StoppedAt(std::string obstacle, const std::vector<TCommitStep>& steps) {
  return {std::move(obstacle), FilesLeftMixed(steps)};
}

// Flushes each folder of the targets once, so the changes made in them last.
Obstacle SyncFolders(const std::vector<TCommitStep>& steps) {
  std::set<fs::path> folders;
  for (const TCommitStep& step : steps) folders.insert(fs::path(step.target).parent_path());
  for (const fs::path& folder : folders)
    if (const int error = SyncFolder(folder)) return ObstacleAt(folder.string(), error);
  return std::nullopt;
}

// Keeps the target's old file, as the writer does before its new file goes
// in, where the writer did not get to it.
Obstacle KeepOldFileOf(const TCommitStep& step) {
  if (step.kept.empty() || Exists(step.kept) || !Exists(step.target)) return std::nullopt;
  const int error = KeepOldFile(step.target, step.kept);
  return error == 0 || error == EEXIST ? std::nullopt : ObstacleAt(step.target, error);
}

// Every new file still staged goes in, its target's old file kept first.
Obstacle PutNewFilesIn(const std::vector<TCommitStep>& steps) {
  bool renamed = false;
  for (const TCommitStep& step : steps) {
    if (!Exists(step.staged)) continue;
    if (Obstacle obstacle = KeepOldFileOf(step)) return obstacle;
    if (rename(step.staged.c_str(), step.target.c_str()) != 0) {
      const int error = errno;
      if (Exists(step.staged)) return ObstacleAt(step.target, error);
      continue;  // another holder of the turn put it in (a file system without locks)
    }
    renamed = true;
  }
  return renamed ? SyncFolders(steps) : std::nullopt;
}

// Notes the first call that failed, naming its file.
class FirstFailure {
 public:
  void Note(bool done, const std::string& file) {
    if (!done && !first_) first_ = ObstacleAt(file, errno);
  }
  const Obstacle& First() const { return first_; }

 private:
  Obstacle first_;
};

// Once every target holds its new file, or every one its old file again,
// the files beside them go: kept old copies, staged files. Returns the
// first that did not go.
Obstacle DropSideFiles(const std::vector<TCommitStep>& steps) {
  FirstFailure failure;
  for (const TCommitStep& step : steps)
    for (const std::string* sideFile : {&step.kept, &step.staged})
      if (!sideFile->empty() && Exists(*sideFile))
        failure.Note(unlink(sideFile->c_str()) == 0 || errno == ENOENT, *sideFile);
  if (failure.First()) return failure.First();
  return SyncFolders(steps);
}

// Every target that holds the commit's new file gets its old file back (one
// that did not exist goes). Each step can run again after a crash inside
// it. Returns the first that did not go back.
Obstacle PutOldFilesBack(const std::vector<TCommitStep>& steps) {
  FirstFailure failure;
  for (const TCommitStep& step : steps) {
    const TargetIs target = Classify(step);
    if (target == TargetIs::New && step.kept.empty())
      failure.Note(unlink(step.target.c_str()) == 0, step.target);
    else if (target != TargetIs::Old && !step.kept.empty() && Exists(step.kept))
      failure.Note(rename(step.kept.c_str(), step.target.c_str()) == 0, step.target);
  }
  if (failure.First()) return failure.First();
  return SyncFolders(steps);
}

// The files beside the targets, then the record, go. What does not go is
// left for the next holder of the turn: it harms no target.
void Tidy(const RecordFile& file, const std::vector<TCommitStep>& steps) {
  Obstacle left = DropSideFiles(steps);
  if (!left && unlink(file.path.c_str()) != 0 && errno != ENOENT) left = ObstacleAt(file.path, errno);
  if (left) OutputDebugString(*left + ". Left for the next install or start");
}

// Carries a commit out the way its record says (committed: finish;
// undoing: undo; undone: tidy), then removes the record. A new file that
// cannot go in turns a finish into an undo, and an undo with every old file
// back is marked undone before its side files go: once they begin to go, no
// record may judge the targets again, as a file written over one of them
// later would be taken for the commit's.
std::optional<TUnsettledCommit> CarryOut(const RecordFile& file, std::string_view state,
                                         const std::vector<TCommitStep>& steps) {
  if (state == kCommitted) {
    if (Obstacle notIn = PutNewFilesIn(steps)) {
      if (WriteState(file, kUndoing, steps)) return StoppedAt(*notIn, steps);
      state = kUndoing;
    }
  }
  if (state == kUndoing) {
    if (Obstacle notBack = PutOldFilesBack(steps)) return StoppedAt(*notBack, steps);
    if (Obstacle unmarked = WriteState(file, kUndone, steps)) return StoppedAt(*unmarked, steps);
  }
  Tidy(file, steps);
  return std::nullopt;
}

// Whether the new file of a step is in or can still go in.
bool NewFileAtHand(const TCommitStep& step) { return Classify(step) == TargetIs::New || Exists(step.staged); }

// Finishes or undoes the commit of a record whose writer is gone, the
// decision written first. A record that cannot be read, or names another
// folder's files, leaves its files unknown: mixed as far as anyone can tell.
std::optional<TUnsettledCommit> Recover(const RecordFile& file) {
  std::optional<ReadRecord> record;
  try {
    record = ReadRecordFile(file);
  } catch (const EStreamError& e) {
    return TUnsettledCommit{e.Message(), true};
  }
  if (!record) return std::nullopt;  // no record of a commit: not ours to judge, left as it is
  if (record->namesAnotherFolder)
    return TUnsettledCommit{Format("Cannot write file \"%s\". It names the files of another folder", file.path.c_str()),
                            true};
  std::string_view state = record->state;
  if (state == kCommitting) {
    state = std::all_of(record->steps.begin(), record->steps.end(), NewFileAtHand) ? kCommitted : kUndoing;
    if (Obstacle obstacle = WriteState(file, state, record->steps)) return StoppedAt(*obstacle, record->steps);
  }
  return CarryOut(file, state, record->steps);
}

// The records of `folder`, each with the process that made it.
std::vector<std::pair<RecordFile, pid_t>> RecordsIn(const std::string& folder) {
  std::vector<std::pair<RecordFile, pid_t>> records;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    if (const std::optional<pid_t> writer = SideFileMaker(entry->path().filename().string(), kCommitRecordKind))
      records.push_back({{entry->path().string(), RecordFolder(folder)}, *writer});
  return records;
}

}  // namespace

TCommitRecord::TCommitRecord(const TFolderTurn& turn, const std::vector<TCommitStep>& steps)
    : folder_(RecordFolder(turn.Path()).string()),
      fileName_(SideFileName(fs::path(turn.Path()) / "install", kCommitRecordKind)),
      steps_(steps) {
  WriteFileBytes(fileName_, RecordText(kCommitting, folder_, steps_));
}

void TCommitRecord::Finish() noexcept {
  const RecordFile file{fileName_, folder_};
  if (!WriteState(file, kCommitted, steps_)) CarryOut(file, kCommitted, steps_);
}

void TCommitRecord::Undo() noexcept {
  const RecordFile file{fileName_, folder_};
  WriteState(file, kUndoing, steps_);  // when it fails the undo goes on; only a crash in the middle would be finished instead
  CarryOut(file, kUndoing, steps_);
}

std::optional<TUnsettledCommit> SettleAbandonedCommits(const TFolderTurn& turn) {
  std::optional<TUnsettledCommit> first;
  for (const auto& [file, writer] : RecordsIn(turn.Path())) {
    if (!turn.Exclusive() && !ProcessIsGone(writer)) continue;
    std::optional<TUnsettledCommit> unsettled = Recover(file);
    if (unsettled && (!first || (unsettled->filesMixed && !first->filesMixed))) first = std::move(unsettled);
  }
  return first;
}

std::optional<std::vector<std::string>> StagedFilesOfRecords(const TFolderTurn& turn) {
  std::vector<std::string> staged;
  for (const auto& [file, writer] : RecordsIn(turn.Path())) {
    std::optional<ReadRecord> record;
    try {
      record = ReadRecordFile(file);
    } catch (const EStreamError&) {
      return std::nullopt;
    }
    if (record && record->namesAnotherFolder) return std::nullopt;
    if (record)
      for (const TCommitStep& step : record->steps) staged.push_back(step.staged);
  }
  return staged;
}

}  // namespace rtl
