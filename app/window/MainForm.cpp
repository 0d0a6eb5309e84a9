/*
 * Implements the main window: the constructor builds the device, parameter, calculator, service
 * and help parts and the page hooks, Publish registers fields and handlers under their names,
 * FormCreate sets the link state and applies lang.ini, and FormDestroy writes the language and
 * calculator inputs back. Each timer tick asks DecideHeartbeat what to do and forwards the answer
 * to the device part. Showing a page goes through ShowPageItem and ShowPageOfTag, which keep the
 * list mark, the page layouts, Panel2 and the help pane in step. BeforeDestruction stops ticks and
 * frees the parts in reverse of their dependencies.
 */
#include "app/window/MainForm.h"

#include "app/window/DeviceMenus.h"
#include "app/window/ExtraDeviceText.h"
#include "app/window/Heartbeat.h"
#include "app/help/HelpContent.h"
#include "app/common/LangKey.h"
#include "app/common/ShownPicture.h"
#include "app/window/LangWriteBack.h"
#include "app/window/LanguageApply.h"
#include "app/window/MainFormDevice.h"
#include "app/window/MainFormHelp.h"
#include "app/window/MainFormParams.h"
#include "app/window/MainFormReport.h"
#include "app/window/MainFormServices.h"
#include "app/window/PageSwitch.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ProcessLauncher.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/Exceptions.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WebBrowser.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_listbox.h"
#include "ui/render/vg_layouts.h"
#include "ui/render/vg_objects.h"

#include <filesystem>
#include <vector>

RTL_DEFINE_CLASS(app::TfrmInterface)

namespace app {

// Set by the constructor and cleared in BeforeDestruction only while it still points at this
// window.
TfrmInterface* frmInterface = nullptr;

namespace {

// One per CalculatorTexts slot, boxes 1..19.
constexpr int kCalculatorBoxes = 19;

// Page n's layout node, for example page 3 is "tabLayout3".
std::string PageName(int page) { return "tabLayout" + std::to_string(page); }

}  // namespace

TfrmInterface::TfrmInterface(rtl::TComponent* owner, const MainFormPlatform& platform)
    : TSceneForm(owner), platform_(platform), programFolder_(gui::ProgramFolder()) {
  frmInterface = this;
  // The device part is built first because the parameter part takes its link and job runner.
  device_ = std::make_unique<MainFormDevice>(*this, platform_.hid, platform_.clock);
  params_ = std::make_unique<MainFormParams>(*this, device_->Link(), device_->Jobs());
  governor_ = std::make_unique<GovernorPage>(*this);
  // The callback reads LangIni and the language at each call, so warning texts follow a later
  // language switch.
  rotor_ = std::make_unique<RotorSpeedPage>(*this, [this](ThrottleWarning warning) {
    return ThrottleWarningText(warning, LangIni(), IsChinese() ? Language::Chinese : Language::English);
  });
  services_ = std::make_unique<MainFormServices>(*this);
  help_ = std::make_unique<MainFormHelp>(*this);
  // Only exactly kHelpViewShownLeft passes true to PlaceWebPane; any other value passes false.
  pageHooks_.placeHelpView = [this](int left) { help_->PlaceWebPane(left == kHelpViewShownLeft); };
  pageHooks_.showHelp = [this](int code) { help_->ShowHelp(code); };
  ReadSceneForm();
}

void TfrmInterface::Publish(rtl::TPublisher<TfrmInterface>& p) {
  using T = TfrmInterface;
  // Several of these fields (web, Panel2, Timer1, Demo1) are null-checked before use, so the code
  // allows for a scene without them.
  p.Field("MainMenu1", &T::MainMenu1);
  p.Field("English1", &T::English1);
  p.Field("Chinese1", &T::Chinese1);
  p.Field("Demo1", &T::Demo1);
  p.Field("Timer1", &T::Timer1);
  p.Field("SceneStyle", &T::SceneStyle);
  p.Field("Panel2", &T::Panel2);
  p.Field("web", &T::web);
  p.Field("eMessage", &T::eMessage);
  p.Field("vgmMessage", &T::vgmMessage);
  p.Method("FormCreate", &T::FormCreate);
  p.Method("FormActivate", &T::FormActivate);
  p.Method("FormDestroy", &T::FormDestroy);
  p.Method("Timer1Timer", &T::Timer1Timer);
  p.Method("Exit1Click", &T::Exit1Click);
  p.Method("ListBoxItemClick", &T::ListBoxItemClick);
  p.Method("ListBox1KeyUp", &T::ListBox1KeyUp);
  p.Method("itemEnterFocus", &T::itemEnterFocus);
  p.Method("StyleClick", &T::StyleClick);
  p.Method("test1Click", &T::test1Click);
  p.Method("PORTAVEX1Click", &T::PORTAVEX1Click);
  p.Method("PORTAVEX2Click", &T::PORTAVEX2Click);
  p.Method("PORTAVEX3Click", &T::PORTAVEX3Click);
  p.Method("PORTAVEX4Click", &T::PORTAVEX4Click);
  p.Method("PORTAVEX5Click", &T::PORTAVEX5Click);
  p.Method("btnScanClick", &T::btnScanClick);
  p.Method("btnUpgradeClick", &T::btnUpgradeClick);
  p.Method("btnUpgrade2Click", &T::btnUpgrade2Click);
  p.Method("btnReadClick", &T::btnReadClick);
  p.Method("btnWriteClick", &T::btnWriteClick);
  p.Method("rbChannelChange", &T::rbChannelChange);
  p.Method("btnUpdateClick", &T::btnUpdateClick);
  p.Method("btnDefaultClick", &T::btnDefaultClick);
  p.Method("Export1Click", &T::Export1Click);
  p.Method("Import1Click", &T::Import1Click);
  p.Method("ESCSpeedController1Click", &T::ESCSpeedController1Click);
  p.Method("MotorChecker1Click", &T::MotorChecker1Click);
  p.Method("LCDProgramCard1Click", &T::LCDProgramCard1Click);
  p.Method("VersionClick", &T::VersionClick);
  p.Method("btnConnectClick", &T::btnConnectClick);
  PublishCalculators(p);
  p.Method("Print1Click", &T::Print1Click);
  p.Method("Help2Click", &T::Help2Click);
  p.Method("History1Click", &T::History1Click);
  p.Method("About1Click", &T::About1Click);
  p.Method("Update1Click", &T::Update1Click);
  p.Method("DBUpdateClick", &T::DBUpdateClick);
  p.Method("btnLoadClick", &T::btnLoadClick);
  p.Method("btnStartClick", &T::btnStartClick);
  p.Method("btnSaveClick", &T::btnSaveClick);
  p.Method("btnPrintClick", &T::btnPrintClick);
  p.Method("PlotGrid1Paint", &T::PlotGrid1Paint);
}

// ----- creation and destruction

void TfrmInterface::FormCreate(rtl::TObject*) {
  device::DeviceState& link = device_->State();
  // The link starts in a fixed state before any tick: protocol selector 1, no upgrade, job,
  // connection or identification, and auto-connect on.
  link.ProtocolSelector = 1;
  link.Upgrading = false;
  state_.FirstActivation = true;
  state_.Features = kDefaultFeatureFlags;
  // Read before the language is applied, since the window title shows the local database version.
  GetXMLDBVersion(updates_, programFolder_);
  if (web) web->Navigate(gui::FileUri(programFolder_ + "help/help.html"));
  // Loaded before the message parts and the language; until then LangText returns its fallback
  // texts.
  langIni_ = std::make_unique<rtl::TMemIniFile>(programFolder_ + "lang.ini");
  info_ = std::make_unique<InfoBox>(*this, *ControlsScene);
  progress_ = std::make_unique<ProgressBox>(*this, *ControlsScene);
  // Created after info_, since the sink is given the info box.
  messages_ = std::make_unique<MessageSink>(*this, *info_, *this);
  ControlsScene->SetStyle(SceneStyle);
  if (Panel2) Panel2->SetCalloutLength(0);
  link.Markers = device::kEscMarkers;
  link.PendingUpgradeStep = 0;
  link.SettingsReadAttempts = 0;
  link.Busy = link.Connected = link.Identifying = false;
  state_.ReportCapture = false;
  // Set before the language is applied, so the connect button starts labelled DisConnect.
  link.AutoConnect = 1;
  link.HandshakeFreeCount = 0;
  link.DeviceInfoStrings = {};
  link.DeviceData = {};
  // Failures here are only logged, so creation still reaches the About page.
  ApplyLanguageQuietly();
  ShowPageItem(device::kAboutPage);
}

// The old object is destroyed, so a reference from an earlier call must not be used after this.
const rtl::TMemIniFile& TfrmInterface::ReloadLangIni() {
  langIni_ = std::make_unique<rtl::TMemIniFile>(programFolder_ + "lang.ini");
  return *langIni_;
}

void TfrmInterface::ApplyLanguage() {
  // Reloaded each time, so edits to lang.ini since the start are picked up.
  ReloadLangIni();
  app::ApplyLanguage(*this);
}

void TfrmInterface::ApplyLanguageQuietly() {
  // Only std::exception is caught, and only logged; anything else passes to the caller.
  try {
    ApplyLanguage();
  } catch (const std::exception& error) {
    rtl::OutputDebugString(std::string("language not applied: ") + error.what());
  }
}

std::optional<std::string> TfrmInterface::CalculatorText(int n) const { return governor_->BoxText(n); }

void TfrmInterface::SetCalculatorText(int n, const std::string& text) { governor_->SetBoxText(n, text); }

void TfrmInterface::FormDestroy(rtl::TObject*) {
  // langIni_ is null only when FormCreate did not load it, and then nothing is written back.
  if (!langIni_) return;
  if (auto* governor = Node<vg::TvgVisualObject>(PageName(kGovernorRpmPage)); governor && governor->Visible()) {
    ShowPageItem(device::kAboutPage);
  }
  CalculatorTexts calculator;
  // Slot n - 1 holds box n, so calcTextBox1 is written as cacl1; a box the window lacks stays
  // nullopt.
  for (int n = 1; n <= kCalculatorBoxes; ++n) calculator[static_cast<std::size_t>(n - 1)] = CalculatorText(n);
  // A failed write is reported and leaves the old file; the window still
  // closes.
  try {
    WriteBackLangSettings(*langIni_, IsChinese(), calculator);
  } catch (const rtl::EStreamError&) {  // a folder that cannot be written, a full disk
    // A stream error names the file that could not be written and lets the window close.
    const std::string text = LangText("langsaveerror", "The language and calculator settings could not be saved:");
    gui::Dialogs().MessageBox(this, rtl::W(text + " " + langIni_->FileName()),
                              rtl::W(LangText("InfoTitle", "Information")), gui::MB_OK | gui::MB_ICONERROR);
  } catch (const std::exception&) {
    // Any other std::exception goes to the application's handler instead.
    gui::Application->HandleException(this);
  }
}

void TfrmInterface::BeforeDestruction() {
  // No tick may run once the components start to go (the timer's worker
  // stops with them); the progress box, a component of this form, is freed
  // while the form still owns it; the device part lasts through FormDestroy.
  closing_ = true;
  if (Timer1) Timer1->SetEnabled(false);
  progress_.reset();
  inherited::BeforeDestruction();
  // The parameter part is freed before the device part, since it was built holding the device
  // part's link and job runner.
  params_.reset();
  device_.reset();
  if (frmInterface == this) frmInterface = nullptr;
}

// ----- activation, notifications and the poll

void TfrmInterface::FormActivate(rtl::TObject*) {
  // The adapter list is built once, on the first activation.
  if (!state_.AdapterListCreated) {
    state_.AdapterListCreated = true;
    // NotificationRegistered is set before the attempt, so a failed registration is not retried on
    // later activations.
    if (!state_.NotificationRegistered) RegisterDevice();
    device_->Link().HidCtlDeviceArrival();
  }
  // Only the first activation reads config.dat and applies the language again, now with that
  // file's feature switches.
  if (!state_.FirstActivation) return;
  ReadFeatureSwitches();
  ApplyLanguageQuietly();
}

void TfrmInterface::ReadFeatureSwitches() {
  state_.FirstActivation = false;
  // The current flags go in as the starting value; no result leaves them as they are, and a result
  // with an error still replaces them before the error is shown.
  const auto result = ReadFeatureFlagsFile(programFolder_ + "config.dat", state_.Features);
  if (!result) return;
  state_.Features = result->flags;
  if (result->error.empty()) return;
  rtl::OutputDebugString("config.dat: " + result->error);
  ShowInfo(LangText("config_error", "config.dat 无效，使用默认菜单。"), device::IMessageSink::kStatusLine);
}

void TfrmInterface::RegisterDevice() {
  state_.NotificationRegistered = true;
  // A missing callback counts as failure and shows the error box.
  if (platform_.registerNotifications && platform_.registerNotifications(*device_)) return;
  gui::Dialogs().MessageBox(this, u"注册USB设备通知失败", u"错误", gui::MB_OK | gui::MB_ICONERROR);
}

void TfrmInterface::Timer1Timer(rtl::TObject*) {
  // closing_ is set in BeforeDestruction, so a tick still delivered while the components go does
  // nothing.
  if (closing_) return;
  device::DeviceState& link = device_->State();
  // Demo counts as checked only when the Demo1 item exists.
  const HeartbeatInputs in{link.ScanMode, Demo1 && Demo1->Checked(), device_->Link().AdapterListed(),
                           link.Busy,     link.Identifying,          link.Upgrading,
                           link.DeviceKindChanged};
  switch (DecideHeartbeat(in)) {
    case HeartbeatAction::ScanChannels:
      device_->Adapter().ScanTick();
      return;
    case HeartbeatAction::Idle:
      return;
    case HeartbeatAction::IdentifyAfresh:
      link.Connected = false;
      link.DeviceKindChanged = false;
      [[fallthrough]];
    case HeartbeatAction::Identify:
      device_->Jobs().IdentifyDevice();
      return;
  }
}

void TfrmInterface::Exit1Click(rtl::TObject*) { Close(); }

IMainWindowServices& TfrmInterface::Services() { return *services_; }

bool TfrmInterface::HasInvalidChars() const {
  return app::HasInvalidChars(device_->State().DeviceInfoStrings[device::kExtraText]);
}

// ----- device handlers

void TfrmInterface::PORTAVEX1Click(rtl::TObject*) { device_->Adapter().PORTAVEX1Click(); }
void TfrmInterface::PORTAVEX2Click(rtl::TObject*) { device_->Adapter().PORTAVEX2Click(); }
void TfrmInterface::PORTAVEX3Click(rtl::TObject*) { device_->Adapter().PORTAVEX3Click(); }
void TfrmInterface::PORTAVEX4Click(rtl::TObject*) { device_->Adapter().PORTAVEX4Click(); }
void TfrmInterface::PORTAVEX5Click(rtl::TObject*) { device_->Adapter().PORTAVEX5Click(); }
void TfrmInterface::btnScanClick(rtl::TObject*) { device_->Adapter().btnScanClick(); }
void TfrmInterface::btnUpgradeClick(rtl::TObject*) { device_->Planner().btnUpgradeClick(); }
void TfrmInterface::btnUpgrade2Click(rtl::TObject*) { device_->Adapter().btnUpgrade2Click(); }
void TfrmInterface::btnReadClick(rtl::TObject*) { device_->Channels().btnReadClick(); }
void TfrmInterface::btnWriteClick(rtl::TObject*) { device_->Channels().btnWriteClick(); }
void TfrmInterface::rbChannelChange(rtl::TObject*) { device_->Channels().rbChannelChange(); }
void TfrmInterface::btnUpdateClick(rtl::TObject*) { device_->Jobs().btnUpdateClick(); }
void TfrmInterface::btnDefaultClick(rtl::TObject*) { device_->Jobs().btnDefaultClick(); }
void TfrmInterface::Export1Click(rtl::TObject*) { params_->Editor().Export1Click(); }
void TfrmInterface::Import1Click(rtl::TObject*) { params_->Editor().Import1Click(); }
void TfrmInterface::ESCSpeedController1Click(rtl::TObject*) { ChooseDeviceKind(*this, kEscKind); }
void TfrmInterface::MotorChecker1Click(rtl::TObject*) { ChooseDeviceKind(*this, kMotorCheckerKind); }
void TfrmInterface::LCDProgramCard1Click(rtl::TObject*) { ChooseDeviceKind(*this, kProgramCardKind); }
void TfrmInterface::VersionClick(rtl::TObject* sender) { ChooseLanguageOrModel(*this, sender); }
void TfrmInterface::btnConnectClick(rtl::TObject*) { ToggleAutoConnect(*this); }

void TfrmInterface::Print1Click(rtl::TObject*) {
  MainFormReport report(*this);
  PrintSettingsReport(report);
}

// ----- texts, messages, pictures, pages

std::string TfrmInterface::LangKey(const std::string& key) {
  return app::LangKey(IsChinese() ? Language::Chinese : Language::English, key);
}

std::string TfrmInterface::LangText(const std::string& key, const std::string& fallback) {
  // Without a loaded lang.ini the fallback is returned as is.
  return langIni_ ? langIni_->ReadString("common", LangKey(key), fallback) : fallback;
}

vg::TvgMemo* TfrmInterface::StatusLogInUse() {
  // Link firmware mode writes to vgmMessage, any other mode to eMessage; InsertTopLine allows for
  // either being null.
  return device::IsLinkFirmwareMode(device_->State().ChosenLinkMode) ? vgmMessage : eMessage;
}

void TfrmInterface::InsertTopLine(const std::string& line) {
  vg::TvgMemo* memo = StatusLogInUse();
  if (!memo) return;
  // Newest line at the top, and the view moved to the start so that line is in sight.
  memo->Lines()->Insert(0, rtl::W(line));
  memo->GoToTextBegin();
}

void TfrmInterface::LoadImageFile(vg::TvgImage* image, const std::string& fileName) {
  // A null image or empty name does nothing; names are relative to the program folder.
  if (!image || fileName.empty()) return;
  const std::string path = programFolder_ + fileName;
  // A path that is not a regular file, missing or a folder, leaves the image as it was.
  if (!std::filesystem::is_regular_file(path)) return;
  const PictureBox box = ShownBox(image->Width(), image->Height());
  shownPictures_.Show(image->Name(), path, image->Width(), image->Height(), [&] {
    // The inner callback copies image and box rather than referring to locals, as decoding may
    // come after this call (ShowTogether reads all keys first); a null picture leaves the image
    // unchanged.
    pictures_.Show(path, box, [image, box](vg::TvgBitmap* picture) {
      if (!picture) return;
      FitPicture(*image->Bitmap(), *picture, box);
      image->Repaint();
    });
  });
}

void TfrmInterface::ListBoxItemClick(rtl::TObject* sender) {
  // The sender's Tag picks the page; a sender that is not a component is ignored.
  auto* item = dynamic_cast<rtl::TComponent*>(sender);
  if (!item) return;
  // A component that is not a list item gives null here, and then no entry is marked.
  MarkShownEntry(dynamic_cast<vg::TvgListBoxItem*>(item));
  ShowPageOfTag(static_cast<int>(item->Tag()));
}

void TfrmInterface::ListBox1KeyUp(rtl::TObject* sender, std::uint16_t&, char16_t&, vg::TvgShiftState) {
  auto* list = dynamic_cast<vg::TvgListBox*>(sender);
  vg::TvgListBoxItem* entry = list ? list->Selected() : nullptr;
  // Only a selection moved to another page's entry shows a page, so keys that leave the shown
  // entry selected do nothing.
  if (entry && entry->Tag() != shownPageTag_) ListBoxItemClick(entry);
}

// Whoever shows a page (a click, identification, a language switch, the
// report), the page list marks its entry, so a click on the marked entry
// never means another page; a page whose entry is not listed marks none.
void TfrmInterface::MarkShownEntry(vg::TvgListBoxItem* entry) {
  auto* list = Node<vg::TvgListBox>("ListBox1");
  if (!list) return;
  // An entry of another list counts as none, so nothing in ListBox1 stays marked.
  if (entry && entry->ListBox() != list) entry = nullptr;
  // The page builder moves entries between the lists: one may come back
  // still marked, and the list may keep an index whose entry is unmarked.
  for (int i = 0; i < list->Count(); ++i)
    if (vg::TvgListBoxItem* item = list->ItemByIndex(i); item != entry && item && item->IsSelected())
      item->SetIsSelected(false);
  // An index kept for an unmarked entry is cleared first, so setting that same index marks it
  // again.
  if (entry && !entry->IsSelected()) list->StoreItemIndex(-1);
  list->SetItemIndex(entry ? entry->Index() : -1);
}

void TfrmInterface::ShowPageItem(int item) {
  // Without a ListBoxItemN component, item N shows the page of tag N - 1, one below the item
  // number.
  if (auto* entry = FindComponent("ListBoxItem" + std::to_string(item)))
    ListBoxItemClick(entry);
  else
    ShowPageOfTag(item - 1);
}

void TfrmInterface::ShowPageOfTag(int tag) {
  // Stored first, so ListBox1KeyUp can tell which page is shown.
  shownPageTag_ = tag;
  // The help view is hidden first and placed shown again only for a page with a help pane.
  if (pageHooks_.placeHelpView) pageHooks_.placeHelpView(kHelpViewHiddenLeft);
  // Page n's visibility is element n - 1, decided from the tag, the controller string and the link
  // mode.
  const auto visible = VisiblePages(tag, device_->State().DeviceInfoStrings[device::kController], device_->State().ChosenLinkMode);
  for (int n = 1; n <= kPageLayouts; ++n)
    if (auto* layout = Node<vg::TvgVisualObject>(PageName(n))) layout->SetVisible(visible[static_cast<std::size_t>(n - 1)]);
  const bool help = PageHasHelpPane(tag);
  if (help && pageHooks_.placeHelpView) pageHooks_.placeHelpView(kHelpViewShownLeft);
  if (auto* helpColumn = Node<vg::TvgVisualObject>("Panel6")) helpColumn->SetVisible(help);
  if (Panel2) {
    // Panel2 is put back to the same place, width and callout on every page switch.
    Panel2->SetCalloutLength(0);
    Panel2->Position()->SetX(4);
    Panel2->SetWidth(215);
  }
  PrepareShownCalculators();
  // The governor help shows whenever the governor rpm page is among the visible layouts.
  ShowHelp(visible[kGovernorRpmPage - 1] ? kGovernorPageHelp : kNoHelp);
}

void TfrmInterface::ShowHelp(int code) {
  if (pageHooks_.showHelp) pageHooks_.showHelp(code);
}

// The first visible layout wins; 0 when none is visible or none exists.
int TfrmInterface::VisiblePage() const {
  for (int n = 1; n <= kPageLayouts; ++n)
    if (auto* layout = Node<vg::TvgVisualObject>(PageName(n)); layout && layout->Visible()) return n;
  return 0;
}

void TfrmInterface::itemEnterFocus(rtl::TObject* sender) { help_->itemEnterFocus(sender); }


}  // namespace app
