/*
 * The update dialog. PrepareOffer or PrepareLatest fills it before ShowModal. The install button
 * downloads each offered package with one of two HTTP clients, and their progress callbacks move
 * the progress bar. In database mode all packages are downloaded in turn to one file in the
 * program folder, each staged by TDatabaseInstall, and all are committed together. In program mode
 * each package is saved under a name from PackageFileName, and an .exe is opened. After ShowModal,
 * the caller reads InstallFailed, DatabaseInstalled, ProgramInstalled and UpdateResult to learn
 * what happened.
 */
#include "app/update/UpdateForm.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/common/ShownPicture.h"
#include "app/update/DatabasePackage.h"
#include "params/TextFunctions.h"
#include "platform/gui/Shell.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(app::TfrmUpdate)

namespace app {

namespace fs = std::filesystem;

namespace {

// The announced sizes of an offer's packages together; nothing when they
// and their downloads' slack pass what one download may bring.
std::optional<std::int64_t> OfferSize(const std::vector<std::int64_t>& sizes) {
  std::int64_t total = 0, mostDownloaded = 0;
  for (const std::int64_t size : sizes) {
    // Written as a subtraction so that nothing overflows: with two packages, the second fits only
    // if size1 + slack + size2 + slack stays within kMaxDownloadBytes. With no sizes the total is
    // 0.
    if (size > net::kMaxDownloadBytes - kDownloadSlack - mostDownloaded) return std::nullopt;
    total += size;
    mostDownloaded += size + kDownloadSlack;
  }
  return total;
}

}  // namespace

TfrmUpdate::TfrmUpdate(rtl::TComponent* owner, IMainWindowServices& services)
    : TSceneForm(owner), services_(services) {
  // Reads the scene first, so the controls used below and in the Prepare methods exist.
  ReadSceneForm();
  IdHTTP1 = std::make_unique<net::THttpClient>();
  IdHTTP2 = std::make_unique<net::THttpClient>();
  // IdHTTP2 fetches program packages with the browser Accept header; IdHTTP1 fetches database
  // packages.
  IdHTTP2->Accept = net::kAcceptBrowser;
  for (net::THttpClient* client : {IdHTTP1.get(), IdHTTP2.get()}) {
    // With the dialog as pump, a request processes messages and stops when the dialog or the
    // program closes (see ProcessMessages and Closing).
    client->Pump = this;
    client->OnWork = [this](std::int64_t count) { Work(count); };
  }
  if (vg::TvgResources* style = services_.StyleBook()) ControlsScene->SetStyle(style);
}

TfrmUpdate::~TfrmUpdate() = default;

void TfrmUpdate::Publish(rtl::TPublisher<TfrmUpdate>& p) {
  p.Field("Root1", &TfrmUpdate::Root1);
  p.Field("Image1", &TfrmUpdate::Image1);
  p.Field("DefaultPicture", &TfrmUpdate::DefaultPicture);
  p.Field("Label1", &TfrmUpdate::Label1);
  p.Field("mmoDetail", &TfrmUpdate::mmoDetail);
  p.Field("ProgressBar1", &TfrmUpdate::ProgressBar1);
  p.Field("btnInstall", &TfrmUpdate::btnInstall);
  p.Field("btnCancel", &TfrmUpdate::btnCancel);
  p.Method("btnInstallClick", &TfrmUpdate::btnInstallClick);
  p.Method("btnCancelClick", &TfrmUpdate::btnCancelClick);
}

void TfrmUpdate::SetTitles(bool database, const char* labelKey, const char* databaseLabelKey,
                           const char* labelDefault) {
  SetCaption(rtl::W(services_.Text(database ? "DBUpdateTitle" : "UpdateTitle", "更新信息")));
  Label1->SetText(rtl::W(services_.Text(database ? databaseLabelKey : labelKey, labelDefault)));
  btnInstall->SetText(rtl::W(services_.Text("UpdateInstall", "确定")));
  btnCancel->SetText(rtl::W(services_.Text("UpdateCancel", "取消")));
}

void TfrmUpdate::PrepareOffer(bool database, const std::string& notes, const std::string& urls,
                              std::optional<std::vector<std::int64_t>> sizes) {
  DatabaseMode = database;
  SetTitles(database, "UpdateNew", "DBUpdateNew", "版本更新了！");
  mmoDetail->Lines()->SetTextStr(rtl::W(notes));
  const std::optional<std::int64_t> total = sizes ? OfferSize(*sizes) : std::nullopt;
  // Sizes unknown, too large or totalling zero disable Install and leave PackageSizes empty.
  if (total && *total > 0) {
    ProgressBar1->SetMax(static_cast<float>(*total));
    PackageSizes = std::move(*sizes);
  } else {
    btnInstall->SetEnabled(false);
  }
  // Kept whole and split again on click.
  UrlList = urls;
}

void TfrmUpdate::PrepareLatest(bool database) {
  SetTitles(database, "UpdateAlready", "DBUpdateAlready", "已经是最新版本了！");
  btnInstall->SetVisible(false);
  mmoDetail->Lines()->SetTextStr({});
  const std::string picture = services_.Setting("updateimage");
  std::error_code error;
  // The picture path is relative to the program folder; a missing setting or file keeps the
  // default picture.
  if (picture.empty() || !fs::is_regular_file(services_.ProgramFolder() + picture, error)) return;
  LoadShownPicture(*Image1->Bitmap(), services_.ProgramFolder() + picture, Image1->Width(), Image1->Height());
  DefaultPicture->SetVisible(Image1->Bitmap()->IsEmpty());
}

void TfrmUpdate::UseTimeouts(const net::THttpTimeouts& timeouts) {
  IdHTTP1->Timeouts = timeouts;
  IdHTTP2->Timeouts = timeouts;
}

void TfrmUpdate::btnInstallClick(rtl::TObject*) {
  InstallStarted = true;
  try {
    ProgressBar1->SetValue(0);
    const std::optional<std::vector<std::string>> offered = OfferedPackages(UrlList);
    if (!offered) throw rtl::Exception(rtl::Format("the offer lists more than %zu packages", kMaxOfferedPackages));
    const std::vector<std::string>& urls = *offered;
    if (DatabaseMode) {
      InstallDatabases(urls);
      UpdateResult = kUpdateDatabaseDone;
    } else {
      // Packages are handled one at a time, so an earlier .exe is opened before later packages are
      // downloaded.
      for (std::size_t i = 0; i < urls.size(); ++i) InstallProgram(urls[i], AnnouncedSize(i));
    }
    // Reached only on success; after a failure the dialog stays open with the failure text and
    // Cancel enabled.
    Close();
  } catch (const net::EHttpAborted& e) {
    // A closing dialog or program is not a failure: InstallFailed stays false and no text is
    // shown.
    rtl::OutputDebugString(std::string("update: install ended: ") + e.what());  // the dialog is closing
  } catch (const std::exception& e) {
    rtl::OutputDebugString(std::string("update: install failed: ") + e.what());
    ShowInstallFailed();
  }
}

std::int64_t TfrmUpdate::AnnouncedSize(std::size_t package) const {
  // Packages beyond the announced sizes get the largest download limit.
  return package < PackageSizes.size() ? PackageSizes[package] : net::kMaxDownloadBytes;
}

void TfrmUpdate::ShowInstallFailed() {
  InstallFailed = true;
  ProgressBar1->SetValue(0);
  ProgressBar1->SetVisible(false);
  Label1->SetText(rtl::W(services_.Text("Upgrade_fail", "升级失败,请重新升级!")));
  btnCancel->SetEnabled(true);
}

void TfrmUpdate::Download(const std::string& url, std::int64_t announcedSize, const std::string& target) {
  // Each download's byte count is added to the bar's value at its start: with the bar at 500, a
  // download reporting 200 bytes shows 700.
  ProgressBase = static_cast<int>(ProgressBar1->Value());
  std::error_code ignored;
  fs::remove(target, ignored);
  ProgressBar1->SetVisible(true);
  btnInstall->SetEnabled(false);
  // An announced size of 1000 allows 1000 + kDownloadSlack bytes; announced sizes are capped at
  // kMaxDownloadBytes first.
  const std::int64_t limit = std::min(announcedSize, net::kMaxDownloadBytes) + kDownloadSlack;
  (DatabaseMode ? *IdHTTP1 : *IdHTTP2).GetToFile(url, target, limit);
}

// The packages of one offer go in together or not at all: each is downloaded
// and checked (its files staged) before any file of the program folder is
// replaced. A package that would install nothing fails the offer: an address
// that names no zip archive (it would not be unpacked), or an archive that is
// no zip or holds no settings database.
void TfrmUpdate::InstallDatabases(const std::vector<std::string>& urls) {
  // Without packages, nothing is installed and DatabaseInstalled stays false.
  if (urls.empty()) return;
  const std::string target = services_.ProgramFolder() + kDatabasePackageFile;
  // Every address is checked before anything is downloaded.
  for (const std::string& url : urls)
    if (!IsZipAddress(url)) throw rtl::Exception("not the address of a zip archive: " + url);
  TDatabaseInstall install(services_.ProgramFolder());
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // Deletes the shared download file after each package, including when Add throws.
    struct RemoveAfter {
      const std::string& file;
      ~RemoveAfter() {
        std::error_code error;
        fs::remove(file, error);
      }
    } removeAfter{target};
    Download(urls[i], AnnouncedSize(i), target);
    install.Add(target);
  }
  // Runs only after every package was staged.
  install.Commit();
  DatabaseInstalled = true;
}

void TfrmUpdate::InstallProgram(const std::string& url, std::int64_t announcedSize) {
  const std::string target = services_.ProgramFolder() + PackageFileName(url);
  Download(url, announcedSize, target);
  // Only an .exe is opened; any other download is left in the program folder, and ProgramInstalled
  // is set anyway.
  if (AddressEndsWith(url, ".exe") && !gui::Shell().Open(gui::FileUri(target)))
    throw rtl::Exception("cannot start the installer " + target);
  ProgramInstalled = true;
}

void TfrmUpdate::Work(std::int64_t count) {
  ProgressBar1->SetValue(static_cast<float>(ProgressBase + count));
}

void TfrmUpdate::btnCancelClick(rtl::TObject*) {
  UpdateResult = kUpdateCancelled;
  Close();
}

void TfrmUpdate::ProcessMessages() {
  if (net::IMessagePump* pump = services_.Pump()) pump->ProcessMessages();
}

bool TfrmUpdate::Closing() {
  net::IMessagePump* pump = services_.Pump();
  // True once a modal result is set or the program's pump is closing; requests then end.
  return ModalResult() != gui::mrNone || (pump && pump->Closing());
}

std::optional<std::vector<std::string>> OfferedPackages(const std::string& urls) {
  std::vector<std::string> packages = params::SplitString("|", urls);
  if (packages.size() > kMaxOfferedPackages) return std::nullopt;
  return packages;
}

bool AddressEndsWith(const std::string& url, const char* extension) {
  const std::size_t dot = url.rfind('.');
  // Compares up to four characters from the last dot, case-sensitively: "setup.exe?x=1" matches
  // ".exe", "SETUP.EXE" does not.
  return dot != std::string::npos && url.compare(dot, 4, extension) == 0;
}

bool IsZipAddress(const std::string& url) {
  const std::size_t dot = url.rfind('.');
  // Case-insensitive: "DB.ZIP" and "db.zip?v" both count.
  return dot != std::string::npos && rtl::SameText(std::string_view(url).substr(dot, 4), ".zip");
}

std::string PackageFileName(const std::string& url) {
  if (AddressEndsWith(url, ".exe")) return "_setup.exe";
  std::string segment = url.substr(url.rfind('/') + 1);
  segment = segment.substr(0, segment.find_first_of("?#"));
  // These names would otherwise name a folder, not a file, in the program folder.
  if (segment.empty() || segment == "." || segment == "..") segment = "download";
  return "_setup_" + segment;
}

}  // namespace app
