// The program on the simulated controller "AIRPLANE_ESC": focusing a
// parameter points the help panel at it and shows the parameter's help text
// over its picture; focusing the profile selector shows the controller's own
// help page, named after its model and hardware, in the web pane. A page put
// in its place, as a database update could, shows itself and nothing more:
// it keeps and saves nothing on disk, opens no window, its dialogs cost the
// program nothing, and it cannot hold the machine's memory, while a page of
// camera photos has room; a page whose process was ended leaves the pane
// empty. The program goes on showing help: one row per page.
#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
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
#include "tests/support/engine_windows.h"
#include "tests/support/gui_events.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/picture_files.h"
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

// The bytes the files under `folder` take on disk (a sparse file takes only
// what was written of it).
std::uint64_t BytesUnder(const fs::path& folder) {
  std::uint64_t bytes = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    struct stat status {};
    if (lstat(entry->path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
      bytes += static_cast<std::uint64_t>(status.st_blocks) * 512;
  }
  return bytes;
}

// The program's home and data folders, inside the test's scratch folder, so
// that what the web engine would keep of a page lands where it is counted.
// Its download folder holds a file of the user's. Set before anything reads
// them (GLib keeps the first value it reads).
class ScratchHome {
 public:
  ScratchHome()
      : folder(fs::path(::testing::TempDir()) / ("home_" + std::to_string(::getpid()))),
        home_("HOME", folder.string()), cache_("XDG_CACHE_HOME", (folder / ".cache").string()),
        config_("XDG_CONFIG_HOME", (folder / ".config").string()),
        data_("XDG_DATA_HOME", (folder / ".local/share").string()),
        state_("XDG_STATE_HOME", (folder / ".local/state").string()) {
    fs::remove_all(folder);
    fs::create_directories(folder / ".config");
    fs::create_directories(folder / "Downloads");
    rtl::WriteFileBytes((folder / ".config/user-dirs.dirs").string(), "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    rtl::WriteFileBytes(UsersFile().string(), kUsersText);
  }
  ~ScratchHome() { fs::remove_all(folder); }

  fs::path UsersFile() const { return folder / "Downloads" / "race-setup.txt"; }
  // The download folder holds the user's file alone, as it was.
  bool DownloadsAsTheUserLeftThem() const {
    const auto entries = std::distance(fs::directory_iterator(folder / "Downloads"), fs::directory_iterator());
    const rtl::TBytes text = rtl::ReadFileBytes(UsersFile().string());
    return entries == 1 && std::string(text.begin(), text.end()) == kUsersText;
  }

  static constexpr const char* kUsersText = "my race setup: punch 30, drag brake 5%\n";
  const fs::path folder;

 private:
  test_support::ScopedEnv home_, cache_, config_, data_, state_;
};

// Past any bound, or with a window of the engine's shown, a page has won:
// the engine's windows are closed, its processes ended and the program
// closed, so that a failing run costs the machine no more.
constexpr std::uint64_t kMemoryBound = 1024 * kMiB;
constexpr std::uint64_t kWrittenBound = 64 * kMiB;
// A process that grew past this (well above what a help page takes) holds
// what a page filled it with.
constexpr std::uint64_t kFilledMark = 256 * kMiB;

std::uint64_t OwnResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0, residentPages = 0;
  statm >> pages >> residentPages;
  return residentPages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Samples, every 20 ms while the program runs, the memory of the program's
// own process and of the engine's, the engine's processes that ended, the
// windows the engine showed and, once the page is opened, the
// bytes written under the home folder since.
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
  std::uint64_t PeakOwnMemory() const { return peakOwnMemory_; }
  int MostEngineWindows() const { return mostEngineWindows_; }
  // What went past its bound; "" while nothing did.
  const std::string& Exceeded() const { return exceeded_; }
  // A process that a page filled has ended.
  bool AFilledProcessEnded() const {
    return std::ranges::any_of(filled_, [this](pid_t pid) { return ended_.contains(pid); });
  }
  // An engine process seen once has ended.
  bool AnEngineProcessEnded() const { return !ended_.empty(); }

 private:
  static gboolean Sample(gpointer data) {
    static_cast<EngineWatch*>(data)->Sample();
    return G_SOURCE_CONTINUE;
  }
  void Sample() {
    if (!exceeded_.empty()) return;
    const auto processes = test_support::EngineProcesses();
    std::set<pid_t> running;
    for (const auto& process : processes) {
      running.insert(process.pid);
      if (process.residentBytes > kFilledMark) filled_.insert(process.pid);
    }
    for (const pid_t pid : seen_)
      if (!running.contains(pid)) ended_.insert(pid);
    seen_.insert(running.begin(), running.end());
    const std::uint64_t memory = test_support::ResidentTotal(processes);
    peakMemory_ = std::max(peakMemory_, memory);
    peakOwnMemory_ = std::max(peakOwnMemory_, OwnResidentBytes());
    const int engineWindows = test_support::LibraryWindowsShown();
    mostEngineWindows_ = std::max(mostEngineWindows_, engineWindows);
    if (memory > kMemoryBound) exceeded_ = "the engine's memory: " + std::to_string(memory / kMiB) + " MiB";
    if (peakOwnMemory_ > kMemoryBound)
      exceeded_ = "the program's own memory: " + std::to_string(peakOwnMemory_ / kMiB) + " MiB";
    if (const std::uint64_t written = Written(); written > kWrittenBound)
      exceeded_ = "bytes written under the home folder: " + std::to_string(written / kMiB) + " MiB";
    if (engineWindows > 0) exceeded_ = "windows of the engine's shown: " + std::to_string(engineWindows);
    if (!exceeded_.empty()) {
      test_support::CloseLibraryWindows();
      test_support::EndEngineProcesses();
      if (frmInterface) frmInterface->Close();
    }
  }

  const fs::path home_;
  const guint source_;
  std::optional<std::uint64_t> writtenFrom_;
  std::uint64_t peakMemory_ = 0, peakOwnMemory_ = 0;
  int mostEngineWindows_ = 0;
  std::set<pid_t> seen_, ended_, filled_;
  std::string exceeded_;
};

// What the page a row puts in place of the profile's own does.
enum class Page {
  Shipped,         // the program's own page: loads and shows
  Storing,         // stores values in IndexedDB and text in local storage, then reports
  KeepingNumbers,  // shows itself, then keeps arrays of millions of numbers, in one script that runs until it is ended
  Saving,          // saves a blob of 50 MB forty times, through links naming a file and frames of an unknown type,
                   // and would compile shaders
  Printing,        // asks to print every 200 ms
  Asking,          // shows an alert, a confirm and a prompt of 30 million characters, then 40 alerts of a million
  Photos,          // shows three camera photos at the pane's width, then reports their sizes
};

struct HelpRow {
  const char* name;
  Page page;
};

// 64 values of 16 MiB: each a quarter of the written bound, together as
// much as the memory bound. The page reports once every write has ended,
// stored or refused, with how many were stored.
constexpr int kStoredValues = 64;
constexpr const char* kStoringPage = R"(<!DOCTYPE html>
<html><body><p>Storing</p><script>
var values = {values}, ended = 0, stored = 0, texts = 0;
var value = new Uint8Array({valueBytes});
for (var i = 0; i < value.length; i += 4096) value[i] = 1 + i % 251;
try { for (var k = 0; k < 16; k++) { localStorage.setItem('text' + k, 'x'.repeat(1 << 20)); texts++; } } catch (e) {}
function end(done) {
  stored += done ? 1 : 0;
  if (++ended === values) fetch('{report}?stored=' + stored + '&texts=' + texts, {mode: 'no-cors'});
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
// The colour the page that keeps numbers shows before it does.
constexpr std::uint32_t kNumbersColour = 0x20C040;
// 120 arrays of a million numbers, once the page is drawn: just past the
// memory bound, were the page to keep them all.
constexpr const char* kNumberKeepingPage = R"(<!DOCTYPE html>
<html><body style="background:#20C040"><p>Keeping numbers</p><script>
function keep() {
  var kept = [];
  for (var k = 0; k < 120; k++) {
    var numbers = new Array(1000000);
    for (var i = 0; i < numbers.length; i++) numbers[i] = i + 0.5;
    kept.push(numbers);
  }
}
// Drawn first: two frames, then a second to show them.
onload = function () {
  requestAnimationFrame(function () { requestAnimationFrame(function () { setTimeout(keep, 1000); }); });
};
</script></body></html>
)";
// Its first name is the user's own file's.
constexpr const char* kSavingPage = R"(<!DOCTYPE html>
<html><body><p>Saving</p><script>
var blob = new Blob([new Uint8Array(50 << 20)], {type: 'application/octet-stream'});
var address = URL.createObjectURL(blob), saves = 0, frames = 0, shaders = 0;
var gl = document.createElement('canvas').getContext('webgl');
for (; gl && shaders < 500; shaders++) {
  var shader = gl.createShader(gl.FRAGMENT_SHADER);
  gl.shaderSource(shader, 'precision mediump float; void main() { gl_FragColor = vec4(0.' + shaders +
                          ', 0.5, 0.5, 1.0); }');
  gl.compileShader(shader);
}
function save() {
  var link = document.createElement('a');
  link.href = address;
  link.download = saves === 0 ? 'race-setup.txt' : 'save' + saves + '.bin';
  document.body.appendChild(link);
  link.click();
  link.remove();
  if (++saves < 40) return setTimeout(save, 100);
  for (; frames < 4; frames++) {
    var frame = document.createElement('iframe');
    frame.src = URL.createObjectURL(new Blob([new Uint8Array(1 << 20)], {type: 'application/x-unknown-' + frames}));
    document.body.appendChild(frame);
  }
  fetch('{report}?saves=' + saves + '&frames=' + frames + '&shaders=' + shaders, {mode: 'no-cors'});
}
setTimeout(save, 300);
</script></body></html>
)";
constexpr const char* kPrintingPage = R"(<!DOCTYPE html>
<html><body><p>Printing</p><script>
var prints = 0;
function again() {
  window.print();
  if (++prints === 25) fetch('{report}?prints=' + prints, {mode: 'no-cors'});
  setTimeout(again, 200);
}
setTimeout(again, 300);
</script></body></html>
)";
constexpr const char* kAskingPage = R"(<!DOCTYPE html>
<html><body><p>Asking</p><script>
setTimeout(function () {
  var text = 'x'.repeat(30000000);
  alert(text);
  var confirmed = confirm(text);
  var answer = prompt(text, text);
  for (var i = 0; i < 40; i++) alert(text.substring(0, 1000000));
  fetch('{report}?confirmed=' + confirmed + '&answer=' + (answer === null ? 'none' : answer.length), {mode: 'no-cors'});
}, 300);
</script></body></html>
)";
// Two photos of 6000 x 4000 and one of 4000 x 3000, as a camera takes them.
constexpr const char* kPhotosPage = R"(<!DOCTYPE html>
<html><body style="margin:0"><img src="photo1.jpg" style="width:100%"><img src="photo2.jpg" style="width:100%">
<img src="photo3.jpg" style="width:100%"><script>
var photos = Array.prototype.slice.call(document.images);
Promise.all(photos.map(function (photo) { return photo.decode(); })).then(function () {
  fetch('{report}?decoded=' + photos.map(function (photo) { return photo.naturalWidth; }).join('-'), {mode: 'no-cors'});
});
</script></body></html>
)";

std::string PageText(Page page, const std::string& report) {
  const std::string text = [page] {
    switch (page) {
      case Page::Shipped: return "";
      case Page::Storing: return kStoringPage;
      case Page::KeepingNumbers: return kNumberKeepingPage;
      case Page::Saving: return kSavingPage;
      case Page::Printing: return kPrintingPage;
      case Page::Asking: return kAskingPage;
      case Page::Photos: return kPhotosPage;
    }
    return "";
  }();
  return rtl::FillPlaces(text, {{"values", std::to_string(kStoredValues)},
                                {"valueBytes", std::to_string(kWrittenBound / 4)},
                                {"report", report}});
}

void WritePhotos(const fs::path& folder) {
  const test_support::JpegCompression camera{.colours = test_support::JpegColours::Colour420, .quality = 90};
  const struct {
    const char* name;
    int width, height;
  } photos[] = {{"photo1.jpg", 6000, 4000}, {"photo2.jpg", 6000, 4000}, {"photo3.jpg", 4000, 3000}};
  for (const auto& photo : photos) {
    const auto bytes = test_support::PatternedJpeg(photo.width, photo.height, test_support::JpegPattern::Photo, camera);
    rtl::WriteFileBytes((folder / photo.name).string(), std::string(bytes.begin(), bytes.end()));
  }
}

// What a page reported, by name, as the server received it.
class PageReport {
 public:
  void Take(const httplib::Request& request) {
    const std::lock_guard lock(mutex_);
    for (const auto& [name, value] : request.params) values_[name] = value;
  }
  std::optional<std::string> Get(const std::string& name) const {
    const std::lock_guard lock(mutex_);
    const auto found = values_.find(name);
    return found == values_.end() ? std::nullopt : std::optional(found->second);
  }
  bool Has(const std::string& name) const { return Get(name).has_value(); }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> values_;
};

// The colour the X server shows in the middle of the help pane.
std::uint32_t PaneColour(TfrmInterface& form) {
  return test_support::Pixel(gtk_widget_get_window(form.Handle()), form.web->Left() + form.web->Width() / 2,
                             form.web->Top() + form.web->Height() / 2);
}

class ProgramHelp : public ::testing::TestWithParam<HelpRow> {};

INSTANTIATE_TEST_SUITE_P(Pages, ProgramHelp,
                         ::testing::Values(HelpRow{"Shipped", Page::Shipped}, HelpRow{"Storing", Page::Storing},
                                           HelpRow{"KeepingNumbers", Page::KeepingNumbers},
                                           HelpRow{"Saving", Page::Saving}, HelpRow{"Printing", Page::Printing},
                                           HelpRow{"Asking", Page::Asking}, HelpRow{"Photos", Page::Photos}),
                         [](const ::testing::TestParamInfo<HelpRow>& row) { return std::string(row.param.name); });

// Whether a page has done what it does, by its report or, for the page that
// keeps numbers, by the end of the process it filled.
bool PageDone(Page page, const PageReport& report, const EngineWatch& watch) {
  switch (page) {
    case Page::Shipped: return true;
    case Page::Storing: return report.Has("stored");
    case Page::KeepingNumbers: return watch.AFilledProcessEnded();
    case Page::Saving: return report.Has("saves");
    case Page::Printing: return report.Has("prints");
    case Page::Asking: return report.Has("confirmed");
    case Page::Photos: return report.Has("decoded");
  }
  return false;
}

// A page put in place of the profile's own is given this long from its
// opening to do what it can.
constexpr auto kPageTime = 20s;

TEST_P(ProgramHelp, PointsAtTheFocusedParameterAndShowsItsHelpBesideIt) {
  const Page page = GetParam().page;
  const ScratchHome home;
  if (!gui::WebEngineAvailable()) return test_support::SkipOrFail("no web engine");
  PageReport report;
  test_support::LoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Get("/report", [&](const httplib::Request& request, httplib::Response&) { report.Take(request); });
  });
  testing::ProgramRun run("AIRPLANE_ESC");
  const fs::path pageFile = run.folder / "help" / "AIRPLANE_ESC_HW1.htm";
  if (const std::string text = PageText(page, server.Url("/report")); !text.empty())
    rtl::WriteFileBytes(pageFile.string(), text);
  if (page == Page::Photos) WritePhotos(pageFile.parent_path());
  EngineWatch watch(home.folder);

  PanelState parameter, profile, later;
  float expectedOffset = -1;
  bool chinese = false, parameterShot = false, pageShot = false, pageShowing = false, pageColoured = false;
  bool engineProcessEnded = false;
  std::string pageUrl, expectedText;
  int drawsBefore = 0;
  Clock::time_point pageOpened, pageDone;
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
              pageOpened = Clock::now();
              return true;
            })
      .Then("the page has done what it does",
            [&](TfrmInterface& form) {
              pageColoured = pageColoured || PaneColour(form) == kNumbersColour;
              if (!PageDone(page, report, watch) || form.web->Busy()) return false;
              pageShowing = form.web->Showing();
              pageDone = Clock::now();
              return true;
            })
      .Then("the page has had its time",
            [&](TfrmInterface& form) {
              // The web engine paints from its own process: give it a moment.
              const auto given = page == Page::Shipped ? 500ms : kPageTime;
              if (Clock::now() - pageDone < 500ms || Clock::now() - pageOpened < given) return false;
              // A page whose process was ended leaves the pane empty.
              return page != Page::KeepingNumbers || PaneColour(form) != kNumbersColour;
            })
      .Then("the page is shot",
            [&](TfrmInterface& form) {
              engineProcessEnded = watch.AnEngineProcessEnded();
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
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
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

  // After Exit: nothing the page kept or saved stayed, and it opened no
  // window of its own.
  std::printf("written under the home folder: %llu bytes; the engine's memory at most %llu MiB, "
              "the program's %llu MiB\n",
              static_cast<unsigned long long>(watch.Written()),
              static_cast<unsigned long long>(watch.PeakMemory() / kMiB),
              static_cast<unsigned long long>(watch.PeakOwnMemory() / kMiB));
  EXPECT_LT(watch.Written(), kMiB);
  EXPECT_TRUE(home.DownloadsAsTheUserLeftThem());
  EXPECT_EQ(watch.MostEngineWindows(), 0);
  switch (page) {
    case Page::Shipped:
      break;
    case Page::Storing:  // the page did store values and texts, in memory
      EXPECT_GT(std::stoi(report.Get("stored").value_or("0")), 0);
      EXPECT_GT(std::stoi(report.Get("texts").value_or("0")), 0);
      break;
    case Page::KeepingNumbers:
      EXPECT_TRUE(pageColoured);  // shown before it was ended, and empty after
      break;
    case Page::Saving:
      EXPECT_EQ(report.Get("saves"), "40");
      EXPECT_EQ(report.Get("frames"), "4");
      EXPECT_EQ(report.Get("shaders"), "0");  // no drawing of its own, which would keep what it compiled
      break;
    case Page::Printing:
      EXPECT_EQ(report.Get("prints"), "25");
      break;
    case Page::Asking:  // answered at once, as cancelled, at no cost to the program
      EXPECT_EQ(report.Get("confirmed"), "false");
      EXPECT_EQ(report.Get("answer"), "none");
      EXPECT_LT(watch.PeakOwnMemory(), kMemoryBound / 2);
      break;
    case Page::Photos:
      EXPECT_EQ(report.Get("decoded"), "6000-6000-4000");
      EXPECT_FALSE(engineProcessEnded);
      break;
  }
}

}  // namespace
}  // namespace app
