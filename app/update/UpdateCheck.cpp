#include "app/update/UpdateCheck.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>
#include <system_error>

#include "app/common/Restart.h"
#include "app/common/TextFiles.h"
#include "app/update/UpdateForm.h"
#include "platform/net/WebHost.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Exceptions.h"

namespace app {
namespace {

// How the fetch of the offer ended: read, failed on the way (the network,
// the server, the description), or the copy of the description could not
// be written into the program folder.
enum class OfferFetch { Read, Failed, FolderNotWritable };

// Keeps the fetched description in the program folder; false, with a
// status-log line, when it cannot be written there.
bool KeepDescription(const std::string& local, const std::string& description) {
  try {
    WriteTextFile(local, description);
    return true;
  } catch (const rtl::EStreamError& e) {
    rtl::OutputDebugString(std::string("update: the offer cannot be kept: ") + e.what());
    return false;
  }
}

// Reads the offer into `state`. A request ended because the program closes
// (net::EHttpAborted) raises, here and below, to end the whole check.
OfferFetch FetchOffer(net::THttpClient& http, UpdateState& state, UpdateTarget target,
                      IMainWindowServices& services) {
  const std::string local = services.ProgramFolder() + "_control.tmp";
  std::error_code ignored;
  std::filesystem::remove(local, ignored);
  try {
    if (!KeepDescription(local, http.Get(state.VersionFileUrl))) return OfferFetch::FolderNotWritable;
    ReadOfferedVersion(state, local, target, services.CurrentLanguage() == Language::Chinese);
    return OfferFetch::Read;
  } catch (const net::EHttpAborted&) {
    throw;
  } catch (const std::exception& e) {
    rtl::OutputDebugString(std::string("update: no offer: ") + e.what());
    return OfferFetch::Failed;
  }
}

std::string ReleaseNotes(net::THttpClient& http, const std::string& url) {
  if (url.empty()) return {};
  try {
    return http.Get(url);
  } catch (const net::EHttpAborted&) {
    throw;
  } catch (const std::exception&) {
    return {};
  }
}

// The size each package announces, nothing when there are none or more
// than an offer may list (no package is asked then), or one does not tell
// its size.
std::optional<std::vector<std::int64_t>> PackageSizes(net::THttpClient& http, const std::string& urls) {
  std::vector<std::int64_t> sizes;
  const std::optional<std::vector<std::string>> packages = OfferedPackages(urls);
  if (!packages || packages->empty()) return std::nullopt;
  for (const std::string& url : *packages) {
    try {
      const std::optional<std::int64_t> size = http.Head(url).ContentLength();
      if (!size) return std::nullopt;
      sizes.push_back(*size);
    } catch (const net::EHttpAborted&) {
      throw;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return sizes;
}

using TUpdateForm = std::unique_ptr<TfrmUpdate, void (*)(TfrmUpdate*)>;

TUpdateForm NewUpdateForm(IMainWindowServices& services) {
  return TUpdateForm(new TfrmUpdate(services.DialogOwner(), services), [](TfrmUpdate* form) { form->Free(); });
}

void SayInstallFailed(IMainWindowServices& services) {
  services.ShowInfo(services.Text("Upgrade_fail", "升级失败,请重新升级!"), 2);
}

// Takes the installed files into the running program; what kept it from
// doing so, if anything. The files are in by then: a restart reads them
// afresh.
std::optional<std::string> ReloadInstalledFiles(IMainWindowServices& services) {
  try {
    services.ReloadAfterDatabaseInstall();
    return std::nullopt;
  } catch (const std::exception& e) {
    rtl::OutputDebugString(std::string("update: installed files not loaded: ") + e.what());
    return rtl::ExceptionMessage(e);
  }
}

std::string SayNotLoaded(IMainWindowServices& services, const std::string& reason) {
  const bool chinese = services.CurrentLanguage() == Language::Chinese;
  const char* fallback =
      chinese ? "升级已安装，但程序未能载入：" : "The update was installed, but the program could not load it:";
  return services.Text("upgradeloaderror", fallback) + " " + reason;
}

void ShowOffer(net::THttpClient& http, const UpdateState& state, UpdateTarget target,
               IMainWindowServices& services) {
  const bool database = target == UpdateTarget::Database;
  const std::string notes = ReleaseNotes(http, state.ReadmeUrl);
  TUpdateForm form = NewUpdateForm(services);
  form->UseTimeouts(http.Timeouts);
  form->PrepareOffer(database, notes, state.PackageUrls, PackageSizes(http, state.PackageUrls));
  form->ShowModal();
  const bool failed = form->InstallFailed;
  if (!database) {
    const bool installerStarted = form->ProgramInstalled;
    form.reset();
    if (failed) SayInstallFailed(services);
    if (installerStarted) services.CloseMainWindow();
    return;
  }
  const bool folderChanged = form->DatabaseInstalled;  // the offer went in
  const bool done = form->UpdateResult == kUpdateDatabaseDone;
  if (done && folderChanged) {
    const std::optional<std::string> notLoaded = ReloadInstalledFiles(services);
    form.reset();
    services.ShowInfo(notLoaded ? SayNotLoaded(services, *notLoaded) : services.Text("upgrade_succ", "升级成功"), 2);
    RestartFlag = true;
    services.CloseMainWindow();
    return;
  }
  form.reset();
  // The offer goes in whole or not at all: after a failure the folder is as it was.
  if (done || failed) SayInstallFailed(services);
}

void ShowLatest(UpdateTarget target, IMainWindowServices& services) {
  TUpdateForm form = NewUpdateForm(services);
  form->PrepareLatest(target == UpdateTarget::Database);
  form->ShowModal();
}

void SayNetworkFailed(IMainWindowServices& services) {
  services.ShowInfo(services.Text("network_connect_fail", "network_connect_fail"), 2);
}

void SayFolderNotWritable(IMainWindowServices& services) {
  services.ShowInfo(
      services.Text("folderwriteerror", "The program folder could not be written:") + " " + services.ProgramFolder(), 2);
}

}  // namespace

std::string UpdateHost(IMainWindowServices& services) {
  const char* variable = std::getenv(net::kWebHostVariable);
  if (variable && *variable) return net::WebHostAddress();
  const std::string configured = services.Setting("update_host");
  return configured.empty() ? net::WebHostAddress() : configured;
}

void RunUpdateCheck(UpdateState& state, UpdateTarget target, IMainWindowServices& services,
                    const net::THttpTimeouts& timeouts) {
  if (state.CheckRunning) return;
  state.CheckRunning = true;
  struct Finished {
    bool& running;
    ~Finished() { running = false; }
  } finished{state.CheckRunning};
  try {
    net::THttpClient http;
    http.Timeouts = timeouts;
    http.Pump = services.Pump();
    state.VersionFileUrl = UpdateHost(services) + kVersionFilePath;
    switch (FetchOffer(http, state, target, services)) {
      case OfferFetch::Read:
        break;
      case OfferFetch::Failed:
        SayNetworkFailed(services);
        return;
      case OfferFetch::FolderNotWritable:
        SayFolderNotWritable(services);
        return;
    }
    if (IsNewerOffer(state, target))
      ShowOffer(http, state, target, services);
    else
      ShowLatest(target, services);
  } catch (const net::EHttpAborted& e) {
    rtl::OutputDebugString(std::string("update: check ended: ") + e.what());
  } catch (const std::exception& e) {
    rtl::OutputDebugString(std::string("update: check failed: ") + e.what());
    SayNetworkFailed(services);
  }
}

}  // namespace app
