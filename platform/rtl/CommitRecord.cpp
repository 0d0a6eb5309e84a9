#include "platform/rtl/CommitRecord.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <regex>
#include <string_view>
#include <system_error>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileDescriptor.h"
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

std::atomic<unsigned> nameCounter{0};

std::string UniqueSuffix() { return std::to_string(getpid()) + "-" + std::to_string(nameCounter++); }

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

std::optional<pid_t> WriterOfRecord(const std::string& name) {
  static const std::regex kRecordName(R"(\.install\.([0-9]{1,9})-[0-9]+\.commit)");
  std::smatch match;
  if (!std::regex_match(name, match, kRecordName)) return std::nullopt;
  return static_cast<pid_t>(std::stol(match[1].str()));
}

bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The staged file has been renamed over the target: it is gone, and the
// target is there beside its kept old file. (Before the commit is marked
// committed no kept file has been dropped: one that is missing was not
// made yet, so the target is still the old file.)
bool NewFileIsIn(const TCommitStep& step) {
  return !Exists(step.staged) && Exists(step.target) &&
         (step.kept.empty() || (Exists(step.kept) && !SameFile(step.kept, step.target)));
}

void SyncFolderOf(const std::string& path) {
  const TFileDescriptor folder(open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.IsOpen()) fsync(folder.Get());
}

// Every new file goes in, then the old ones go. Returns whether all went.
bool Finish(const std::vector<TCommitStep>& steps) {
  for (const TCommitStep& step : steps)
    if (Exists(step.staged) && rename(step.staged.c_str(), step.target.c_str()) != 0) return false;
  for (const TCommitStep& step : steps) SyncFolderOf(step.target);
  for (const TCommitStep& step : steps)
    if (!step.kept.empty() && unlink(step.kept.c_str()) != 0 && errno != ENOENT) return false;
  return true;
}

// Every target gets its old file back (one that did not exist goes), and
// the staged files go. Each step can run again after a crash inside it.
bool Undo(const std::vector<TCommitStep>& steps) {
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
  for (const TCommitStep& step : steps) SyncFolderOf(step.target);
  return undone;
}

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
  bool over = false;
  if (record->state == kCommitted ||
      (record->state == kCommitting && std::all_of(record->steps.begin(), record->steps.end(), available))) {
    over = Finish(record->steps);
  } else {
    try {
      if (record->state != kUndoing) WriteFileBytes(recordFile, RecordText(kUndoing, record->steps));
    } catch (const EStreamError&) {
      return;
    }
    over = Undo(record->steps);
  }
  if (over) unlink(recordFile.c_str());
}

}  // namespace

TCommitRecord::TCommitRecord(const std::string& folder, const std::vector<TCommitStep>& steps)
    : fileName_((fs::path(folder) / (".install." + UniqueSuffix() + ".commit")).string()), steps_(steps) {
  WriteFileBytes(fileName_, RecordText(kCommitting, steps_));
}

bool TCommitRecord::MarkCommitted() noexcept { return Mark(kCommitted); }

void TCommitRecord::MarkUndoing() noexcept {
  Mark(kUndoing);  // when it fails the undo goes on; only a crash in the middle would be finished instead
}

bool TCommitRecord::Mark(std::string_view state) noexcept {
  try {
    WriteFileBytes(fileName_, RecordText(state, steps_));
    return true;
  } catch (...) {
    return false;
  }
}

void TCommitRecord::Remove() noexcept { unlink(fileName_.c_str()); }

std::string NextKeptName(const std::string& target) {
  const fs::path path(target);
  return (path.parent_path() / ("." + path.filename().string() + "." + UniqueSuffix() + ".old")).string();
}

bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

void RecoverInterruptedCommits(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    // A record naming this process is a dead one's whose number came round again.
    const std::optional<pid_t> writer = WriterOfRecord(entry->path().filename().string());
    if (writer && (*writer == getpid() || ProcessIsGone(*writer))) Recover(entry->path().string());
  }
}

}  // namespace rtl
