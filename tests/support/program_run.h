// Runs the whole program in the test's process, on a copy of the built
// program folder, while a scripted user acts from the message loop: each
// step is polled every 50 ms until it reports that it is done, then the
// next one runs. Display tests only (the program opens its window).
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/window/MainForm.h"
#include "app/window/ProgramEntry.h"
#include "app/common/Restart.h"
#include "platform/rtl/Streams.h"
#include "tests/support/gui_fakes.h"
#include "tests/support/scoped_env.h"

namespace app::testing {

class RecordingLauncher final : public gui::IProcessLauncher {
 public:
  bool Launch(const std::string& executable) override {
    launched.push_back(executable);
    if (onLaunch) onLaunch();
    return true;
  }
  std::vector<std::string> launched;
  std::function<void()> onLaunch;
};

/// The program folder's lang.ini as it is on disk now.
inline std::string ReadLang(const std::filesystem::path& folder) {
  const rtl::TBytes bytes = rtl::ReadFileBytes((folder / "lang.ini").string());
  return std::string(bytes.begin(), bytes.end());
}

/// The variable that starts the program on the simulated adapter with the
/// model it names (platform/hid/HidBackendChoice.h).
inline constexpr char kModelVariable[] = "ESCTOOL_SIMULATED_HID";
/// The variable that points the program at a program folder other than its
/// executable's (platform/gui/ProcessLauncher.h).
inline constexpr char kProgramFolderVariable[] = "ESCTOOL_PROGRAM_DIR";

/// A run on no simulated adapter: the program looks for real adapters, and
/// a test machine has none plugged in.
inline constexpr std::nullopt_t kNoAdapter = std::nullopt;

// A run's time limit grows with the build (cmake/EsctoolTargets.cmake).
inline constexpr int kRunLimitScale = ESCTOOL_TEST_TIME_SCALE;

class ProgramRun {
 public:
  using Step = std::function<bool(TfrmInterface& form)>;  ///< true when done

  /// A run on `model` of the simulated adapter (a name of hid::SimModels, or
  /// "PORTAVEX"), or on kNoAdapter. The model and program folder variables
  /// are put back as they were when the run is destroyed, however the test
  /// ends.
  explicit ProgramRun(const std::optional<std::string>& model)
      : folder(FolderOfThisProcess()), programFolder_(kProgramFolderVariable, folder.string()),
        model_(kModelVariable, model) {
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    const char* binary = std::getenv("ESCTOOL_BINARY_DIR");
    fs::copy(fs::path(binary ? binary : ".") / "esctool", folder, fs::copy_options::recursive);
    fs::remove(folder / "esctool");
    // Where no hot-plug monitor can be had (a container without netlink),
    // the registration error box is answered instead of waiting for a user.
    dialogs.AnswerBox(gui::IDOK);
  }
  ~ProgramRun() { std::filesystem::remove_all(folder); }

  /// Adds a step; `what` names it when it times out.
  ProgramRun& Then(std::string what, Step step) {
    steps_.push_back({std::move(what), std::move(step)});
    return *this;
  }

  /// Runs the program until its main window closes; the steps must all be
  /// done within `limit`, scaled by kRunLimitScale (the window is closed
  /// otherwise).
  int Run(std::chrono::seconds limit) {
    deadline_ = std::chrono::steady_clock::now() + limit * kRunLimitScale;
    const guint source = g_timeout_add(50, &ProgramRun::Poll, this);
    const int status = RunProgram(launcher);
    if (!finished_) g_source_remove(source);
    return status;
  }

  std::filesystem::path folder;
  RecordingLauncher launcher;
  test_support::TScriptedDialogs dialogs;
  std::string timedOut;  ///< the step that did not finish in time

 private:
  static gboolean Poll(gpointer data) {
    auto& run = *static_cast<ProgramRun*>(data);
    TfrmInterface* form = frmInterface;
    if (!form) return G_SOURCE_CONTINUE;
    if (std::chrono::steady_clock::now() > run.deadline_) {
      run.timedOut = run.steps_.empty() ? "" : run.steps_.front().first;
      run.finished_ = true;
      form->Close();
      return G_SOURCE_REMOVE;
    }
    while (!run.steps_.empty() && run.steps_.front().second(*form)) run.steps_.pop_front();
    if (!run.steps_.empty()) return G_SOURCE_CONTINUE;
    run.finished_ = true;
    return G_SOURCE_REMOVE;
  }

  // One folder per process: several test programs run the program at once.
  static std::filesystem::path FolderOfThisProcess() {
    return std::filesystem::path(::testing::TempDir()) / ("program_run_" + std::to_string(::getpid()));
  }

  test_support::ScopedEnv programFolder_;
  test_support::ScopedEnv model_;
  std::deque<std::pair<std::string, Step>> steps_;
  std::chrono::steady_clock::time_point deadline_;
  bool finished_ = false;
};

}  // namespace app::testing
