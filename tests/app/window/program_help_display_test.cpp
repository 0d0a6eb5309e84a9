// The program on the simulated controller "AIRPLANE_ESC": focusing a
// parameter points the help panel at it and shows the parameter's help text
// over its picture; focusing the profile selector shows the controller's own
// help page, named after its model and hardware, in the web pane. A page put
// in its place, as a database update could, keeps nothing on disk and cannot
// hold the machine's memory, and the program goes on showing help: one row
// per page.
#include <glib.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "app/window/MainFormDevice.h"
#include "app/window/MainFormParams.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WebBrowser.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TextTemplate.h"
#include "tests/support/engine_processes.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/program_run.h"
#include "tests/support/scoped_env.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/window_shot.h"
#include "ui/controls/vg_combobox.h"
#include "ui/controls/vg_textcontrol.h"
#include "ui/render/vg_layouts.h"
#include "ui/render/vg_objects.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

struct PanelState {
  float x = 0, width = 0, calloutLength = 0, calloutOffset = 0;
  int pictures = 0, labels = 0;
  std::string text;
  int webLeft = 0;
};

PanelState ReadPanel(TfrmInterface& form) {
  PanelState state;
  state.x = form.Panel2->Position()->X();
  state.width = form.Panel2->Width();
  state.calloutLength = form.Panel2->CalloutLength();
  state.calloutOffset = form.Panel2->CalloutOffset();
  state.webLeft = form.web->Left();
  auto* layout = form.Node<vg::TvgLayout>("helpLayout");
  for (int i = 0; layout && i < layout->ChildrenCount(); ++i) {
    vg::TvgObject* child = layout->GetChild(i);
    if (dynamic_cast<vg::TvgImage*>(child)) ++state.pictures;
    if (auto* label = dynamic_cast<vg::TvgLabel*>(child)) {
      ++state.labels;
      state.text = rtl::Utf16ToUtf8(label->Text());
    }
  }
  return state;
}

std::string FileText(const fs::path& file) {
  rtl::TStringList lines;
  lines.LoadFromFile(file.string());
  return lines.Text();
}

bool Focus(TfrmInterface& form, const char* name) {
  auto* control = form.Node<vg::TvgVisualObject>(name);
  if (!control) return false;
  control->SetFocus();
  return true;
}

std::uint64_t BytesUnder(const fs::path& folder) {
  std::uint64_t bytes = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code sizeError;
    if (entry->is_regular_file(sizeError)) bytes += entry->file_size(sizeError);
  }
  return bytes;
}

// The program's home and data folders, inside the test's scratch folder, so
// that what the web engine would keep of a page lands where it is counted.
// Set before anything reads them (GLib keeps the first value it reads).
class ScratchHome {
 public:
  ScratchHome()
      : folder(fs::path(::testing::TempDir()) / ("home_" + std::to_string(::getpid()))),
        home_("HOME", folder.string()), cache_("XDG_CACHE_HOME", (folder / ".cache").string()),
        config_("XDG_CONFIG_HOME", (folder / ".config").string()),
        data_("XDG_DATA_HOME", (folder / ".local/share").string()),
        state_("XDG_STATE_HOME", (folder / ".local/state").string()) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~ScratchHome() { fs::remove_all(folder); }

  const fs::path folder;

 private:
  test_support::ScopedEnv home_, cache_, config_, data_, state_;
};

// Past either bound a page has won: the engine's processes are ended and
// the program closed, so that a failing run costs the machine no more.
constexpr std::uint64_t kMemoryBound = 1024 * kMiB;
constexpr std::uint64_t kWrittenBound = 64 * kMiB;
// A process that grew past this (well above what a help page takes) holds
// what a page filled it with.
constexpr std::uint64_t kFilledMark = 256 * kMiB;

// Samples, every 20 ms while the program runs, the memory of the engine's
// processes and, once the page is opened, the bytes written under the home
// folder since.
class EngineWatch {
 public:
  explicit EngineWatch(fs::path home) : home_(std::move(home)), source_(g_timeout_add(20, &Sample, this)) {}
  ~EngineWatch() { g_source_remove(source_); }
  EngineWatch(const EngineWatch&) = delete;
  EngineWatch& operator=(const EngineWatch&) = delete;

  void CountWritesFromNow() { writtenFrom_ = BytesUnder(home_); }
  std::uint64_t Written() const {
    const std::uint64_t now = writtenFrom_ ? BytesUnder(home_) : 0;
    return now > writtenFrom_.value_or(0) ? now - *writtenFrom_ : 0;
  }
  std::uint64_t PeakMemory() const { return peakMemory_; }
  // What went past its bound; "" while nothing did.
  const std::string& Exceeded() const { return exceeded_; }
  // A process that a page filled has ended.
  bool AFilledProcessEnded() const {
    for (const pid_t pid : filled_)
      if (!test_support::ChildProcess(pid)) return true;
    return false;
  }

 private:
  static gboolean Sample(gpointer data) {
    auto& watch = *static_cast<EngineWatch*>(data);
    if (!watch.exceeded_.empty()) return G_SOURCE_CONTINUE;
    const auto processes = test_support::EngineProcesses();
    for (const auto& process : processes)
      if (process.residentBytes > kFilledMark) watch.filled_.insert(process.pid);
    const std::uint64_t memory = test_support::ResidentTotal(processes);
    watch.peakMemory_ = std::max(watch.peakMemory_, memory);
    if (memory > kMemoryBound) watch.exceeded_ = "the engine's memory: " + std::to_string(memory / kMiB) + " MiB";
    if (const std::uint64_t written = watch.Written(); written > kWrittenBound)
      watch.exceeded_ = "bytes written under the home folder: " + std::to_string(written / kMiB) + " MiB";
    if (!watch.exceeded_.empty()) {
      test_support::EndEngineProcesses();
      if (frmInterface) frmInterface->Close();
    }
    return G_SOURCE_CONTINUE;
  }

  const fs::path home_;
  const guint source_;
  std::optional<std::uint64_t> writtenFrom_;
  std::uint64_t peakMemory_ = 0;
  std::set<pid_t> filled_;
  std::string exceeded_;
};

// What the page a row puts in place of the profile's own does.
enum class Page {
  Shipped,         // the program's own page: loads and shows
  Storing,         // stores values in IndexedDB and text in local storage, then reports
  KeepingNumbers,  // keeps arrays of millions of numbers, in one script that runs until it is ended
};

struct HelpRow {
  const char* name;
  Page page;
};

// 64 values of 16 MiB: each a quarter of the written bound, together as
// much as the memory bound. The page reports to "{signal}" once every write
// has ended, stored or refused, with how many were stored.
constexpr int kStoredValues = 64;
constexpr const char* kStoringPage = R"(<!DOCTYPE html>
<html><body><p>Storing</p><script>
var values = {values}, ended = 0, stored = 0, texts = 0;
var value = new Uint8Array({valueBytes});
for (var i = 0; i < value.length; i += 4096) value[i] = 1 + i % 251;
try { for (var k = 0; k < 16; k++) { localStorage.setItem('text' + k, 'x'.repeat(1 << 20)); texts++; } } catch (e) {}
function end(done) {
  stored += done ? 1 : 0;
  if (++ended === values) fetch('{signal}?stored=' + stored + '&texts=' + texts, {mode: 'no-cors'});
}
function put(db, k) {
  if (k === values) return;
  try {
    var write = db.transaction('values', 'readwrite');
    write.objectStore('values').put(value, k);
    write.oncomplete = function () { end(true); put(db, k + 1); };
    write.onabort = function () { end(false); put(db, k + 1); };
  } catch (e) { end(false); put(db, k + 1); }
}
var open = indexedDB.open('help', 1);
open.onupgradeneeded = function () { open.result.createObjectStore('values'); };
open.onsuccess = function () { put(open.result, 0); };
open.onerror = function () { while (ended < values) end(false); };
</script></body></html>
)";
// 120 arrays of a million numbers: just past the memory bound, were the
// page to keep them all.
constexpr const char* kNumberKeepingPage = R"(<!DOCTYPE html>
<html><body><p>Keeping numbers</p><script>
var kept = [];
for (var k = 0; k < 120; k++) {
  var numbers = new Array(1000000);
  for (var i = 0; i < numbers.length; i++) numbers[i] = i + 0.5;
  kept.push(numbers);
}
</script></body></html>
)";

std::string PageText(Page page, const std::string& signal) {
  switch (page) {
    case Page::Shipped:
      return "";
    case Page::Storing:
      return rtl::FillPlaces(kStoringPage, {{"values", std::to_string(kStoredValues)},
                                            {"valueBytes", std::to_string(kWrittenBound / 4)},
                                            {"signal", signal}});
    case Page::KeepingNumbers:
      return kNumberKeepingPage;
  }
  return "";
}

// The storing page's report.
struct StoringReport {
  std::atomic<int> stored{-1}, texts{-1};
};

class ProgramHelp : public ::testing::TestWithParam<HelpRow> {};

INSTANTIATE_TEST_SUITE_P(Pages, ProgramHelp,
                         ::testing::Values(HelpRow{"Shipped", Page::Shipped}, HelpRow{"Storing", Page::Storing},
                                           HelpRow{"KeepingNumbers", Page::KeepingNumbers}),
                         [](const ::testing::TestParamInfo<HelpRow>& row) { return std::string(row.param.name); });

TEST_P(ProgramHelp, PointsAtTheFocusedParameterAndShowsItsHelpBesideIt) {
  const Page page = GetParam().page;
  const ScratchHome home;
  if (!gui::WebEngineAvailable()) return test_support::SkipOrFail("no web engine");
  StoringReport report;
  test_support::LoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Get("/stored", [&](const httplib::Request& request, httplib::Response&) {
      report.texts = std::stoi(request.get_param_value("texts"));
      report.stored = std::stoi(request.get_param_value("stored"));
    });
  });
  testing::ProgramRun run("AIRPLANE_ESC");
  const fs::path pageFile = run.folder / "help" / "AIRPLANE_ESC_HW1.htm";
  if (const std::string text = PageText(page, server.Url("/stored")); !text.empty())
    rtl::WriteFileBytes(pageFile.string(), text);
  EngineWatch watch(home.folder);

  PanelState parameter, profile, later;
  float expectedOffset = -1;
  bool chinese = false, parameterShot = false, pageShot = false, pageShowing = false;
  std::string pageUrl, expectedText;
  int drawsBefore = 0;
  Clock::time_point pageDone;
  const std::string row = GetParam().name;
  run.Then("the pages are built",
           [&](TfrmInterface& form) {
             const device::DeviceState& link = form.Device().State();
             return link.Connected && !link.Busy && !form.Progress().Exists() && form.FindComponent("cbItem0") &&
                    form.FindComponent("cbMode");
           })
      .Then("a parameter is focused",
            [&](TfrmInterface& form) {
              form.ShowPageItem(device::kFirstParamPage);
              chinese = form.IsChinese();
              auto* list = form.Node<vg::TvgVisualObject>("cbItem0");
              expectedOffset = std::trunc(
                  dynamic_cast<vg::TvgVisualObject*>(list->Parent())->Position()->Y() + list->Position()->Y() - 5);
              drawsBefore = form.ControlsScene->DrawCount();
              return Focus(form, "cbItem0");
            })
      .Then("its help is shot",
            [&](TfrmInterface& form) {
              if (form.ControlsScene->DrawCount() == drawsBefore) return false;
              parameter = ReadPanel(form);
              expectedText = FileText(run.folder / "help" / (chinese ? "flight_mode_cn.txt" : "flight_mode_en.txt"));
              parameterShot = test_support::SaveWindowShot(form.Handle(), "main_window_help_text_" + row).has_value();
              watch.CountWritesFromNow();
              return Focus(form, "cbMode");
            })
      .Then("the profile's help page is opened",
            [&](TfrmInterface& form) {
              if (!form.web->Showing()) return false;
              profile = ReadPanel(form);
              pageUrl = form.web->LocationURL();
              return true;
            })
      .Then("the page has done what it does",
            [&](TfrmInterface& form) {
              const bool done = page == Page::Storing          ? report.stored >= 0
                                : page == Page::KeepingNumbers ? watch.AFilledProcessEnded()
                                                               : true;
              if (!done || form.web->Busy()) return false;
              pageShowing = form.web->Showing();
              pageDone = Clock::now();
              return true;
            })
      .Then("the page is shot",
            [&](TfrmInterface& form) {
              // The web engine paints from its own process: give it a moment.
              if (Clock::now() - pageDone < 500ms) return false;
              pageShot = test_support::SaveWindowShot(form.Handle(), "main_window_help_page_" + row).has_value();
              drawsBefore = form.ControlsScene->DrawCount();
              return Focus(form, "cbItem0");
            })
      .Then("the parameter's help shows again",
            [&](TfrmInterface& form) {
              if (form.ControlsScene->DrawCount() == drawsBefore) return false;
              later = ReadPanel(form);
              return true;
            })
      .Then("Exit is chosen", [](TfrmInterface& form) {
        form.Node<gui::TMenuItem>("Exit1")->Click();
        return true;
      });
  EXPECT_EQ(run.Run(std::chrono::seconds(60)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(watch.Exceeded(), "");

  EXPECT_EQ(parameter.x, -7);
  EXPECT_EQ(parameter.width, 226);
  EXPECT_EQ(parameter.calloutLength, 11);
  EXPECT_EQ(parameter.calloutOffset, expectedOffset);
  EXPECT_EQ(parameter.pictures, 1);
  EXPECT_EQ(parameter.labels, 1);
  EXPECT_EQ(parameter.text, expectedText);
  EXPECT_EQ(parameter.webLeft, 900);
  EXPECT_TRUE(parameterShot);

  EXPECT_EQ(profile.pictures + profile.labels, 0);
  EXPECT_EQ(profile.webLeft, 563);
  EXPECT_TRUE(pageShowing);
  EXPECT_EQ(pageUrl, gui::FileUri(pageFile.string()));
  EXPECT_TRUE(pageShot);

  EXPECT_EQ(later.pictures, 1);
  EXPECT_EQ(later.labels, 1);
  EXPECT_EQ(later.text, expectedText);
  EXPECT_EQ(later.webLeft, 900);

  // After Exit: what the page kept did not stay.
  std::printf("written under the home folder: %llu bytes; the engine's memory at most %llu MiB\n",
              static_cast<unsigned long long>(watch.Written()),
              static_cast<unsigned long long>(watch.PeakMemory() / kMiB));
  EXPECT_LT(watch.Written(), kWrittenBound / 4);  // not one of the page's values
  if (page == Page::Storing) {
    std::printf("values stored: %d of %d; texts stored: %d\n", report.stored.load(), kStoredValues,
                report.texts.load());
    EXPECT_GT(report.stored, 0);  // the page did store values, in memory
    EXPECT_GT(report.texts, 0);
  }
}

}  // namespace
}  // namespace app
