#pragma once
// TfrmUpdate: the update dialog. It shows either an offer (release notes
// and a download button) or the note that the installed version is the
// latest, and downloads and installs the offered packages: a database
// package unpacks into the program folder, a program package is handed to
// the desktop shell as an installer. Cancel (or closing the dialog) during
// a download ends it at once and installs nothing more.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/MainWindowServices.h"
#include "app/common/SceneForm.h"
#include "platform/net/HttpClient.h"
#include "ui/controls/vg_buttons.h"
#include "ui/controls/vg_memo.h"
#include "ui/controls/vg_progressbar.h"
#include "ui/controls/vg_textcontrol.h"
#include "ui/core/vg_control.h"
#include "ui/render/vg_layouts.h"
#include "ui/render/vg_objects.h"

namespace app {

// UpdateResult values.
inline constexpr int kUpdateNothing = 0, kUpdateCancelled = 1, kUpdateDatabaseDone = 2;
// How far a download may run past the size its package announced.
inline constexpr std::int64_t kDownloadSlack = 64 * 1024;

class TfrmUpdate : public TSceneForm, private net::IMessagePump {
  RTL_CLASS(TfrmUpdate, TSceneForm)

  // `services` must outlive the dialog.
  TfrmUpdate(rtl::TComponent* owner, IMainWindowServices& services);
  ~TfrmUpdate() override;

  vg::TvgBackground* Root1 = nullptr;
  vg::TvgImage* Image1 = nullptr;
  // Drawn in Image1 until a picture file takes its place.
  vg::TvgLayout* DefaultPicture = nullptr;
  vg::TvgLabel* Label1 = nullptr;
  vg::TvgMemo* mmoDetail = nullptr;
  vg::TvgProgressBar* ProgressBar1 = nullptr;
  vg::TvgRoundButton* btnInstall = nullptr;
  vg::TvgRoundButton* btnCancel = nullptr;

  // The offer: texts of the title (`database`: the database ones),
  // release notes, package addresses separated by "|", and the size each
  // package announced. Nothing (one could not be learnt), or sizes that,
  // with the slack each download is given, together pass what one download
  // may bring (net::kMaxDownloadBytes), leave no way to install: the
  // offer's downloads stay within that limit together.
  void PrepareOffer(bool database, const std::string& notes, const std::string& urls,
                    std::optional<std::vector<std::int64_t>> sizes);
  // The note that nothing newer is offered.
  void PrepareLatest(bool database);
  // The time limits of the downloads.
  void UseTimeouts(const net::THttpTimeouts& timeouts);

  void btnInstallClick(rtl::TObject* sender);
  void btnCancelClick(rtl::TObject* sender);

  int ProgressBase = 0;
  std::string UrlList;
  // The announced size of each package of UrlList, in order: a download
  // that goes further than its size and a little slack (kDownloadSlack) is
  // stopped.
  std::vector<std::int64_t> PackageSizes;
  int UpdateResult = kUpdateNothing;
  bool DatabaseMode = false;
  bool InstallStarted = false;
  bool DatabaseInstalled = false;
  bool ProgramInstalled = false;
  // A download or unpacking failed; the dialog then says so, shows no
  // progress and offers only to close. A download ended by Cancel is no
  // failure.
  bool InstallFailed = false;

  static void Publish(rtl::TPublisher<TfrmUpdate>& p);

 private:
  void SetTitles(bool database, const char* labelKey, const char* databaseLabelKey, const char* labelDefault);
  // Downloads the packages of the offer, then installs them (see the .cpp).
  void InstallDatabases(const std::vector<std::string>& urls);
  void InstallProgram(const std::string& url, std::int64_t announcedSize);
  void Download(const std::string& url, std::int64_t announcedSize, const std::string& target);
  std::int64_t AnnouncedSize(std::size_t package) const;
  void ShowInstallFailed();
  void Work(std::int64_t count);
  // The downloads wait in the main window's pump, and end once the dialog
  // is closed or the program closes.
  void ProcessMessages() override;
  bool Closing() override;

  IMainWindowServices& services_;
  // Database packages, and program packages (which accept what a browser does).
  std::unique_ptr<net::THttpClient> IdHTTP1, IdHTTP2;
};

// The most package addresses one offer may list: an offer of more is not
// installed, and none of its packages is asked for.
inline constexpr std::size_t kMaxOfferedPackages = 8;
// The package addresses of an offer's "|"-separated list; nothing when it
// lists more than kMaxOfferedPackages.
std::optional<std::vector<std::string>> OfferedPackages(const std::string& urls);

// Where a downloaded program package goes, relative to the program folder:
// "_setup.exe" when its address ends in ".exe" (the four characters from
// the address's last "." compared exactly), else the address's last path
// segment without query or fragment ("download" when that is empty, "." or
// ".."), after "_setup_": no download takes the name of an installed file.
// A database package goes to kDatabasePackageFile.
std::string PackageFileName(const std::string& url);
inline constexpr const char* kDatabasePackageFile = "_dbupdate.zip";
bool AddressEndsWith(const std::string& url, const char* extension);
// Whether a database package's address names a zip archive: the four
// characters from its last "." are ".zip" in any letter case.
bool IsZipAddress(const std::string& url);

}  // namespace app
