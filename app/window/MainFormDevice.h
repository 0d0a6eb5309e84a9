/*
 * Adapts the main window to the device layer: one object implements every small interface that the
 * link, jobs, catalogue, upgrade, planner, adapter and channel page call back into, and it owns
 * those parts through unique_ptr members. Callers reach the parts through the accessors, which
 * dereference the pointers, so the parts can be used only while they are set. Hot-plug arrivals
 * and removals go straight to the link. Settings-catalogue requests are answered by the owned
 * catalogue itself, so parts that hold only the interface still reach it.
 */
#pragma once
// The main window's device part: the device link, identification and the
// settings jobs, the settings catalogue and the link adapter, wired to the
// window through the small interfaces they define. Every interface is
// answered from the window's components, found by name.
#include <memory>
#include <string>

#include "app/window/AdapterChooserForm.h"
#include "device/ChannelParameters.h"
#include "device/DeviceJobs.h"
#include "device/DeviceLink.h"
#include "device/FirmwareServices.h"
#include "device/FirmwareUpgrade.h"
#include "device/FormComponents.h"
#include "device/LinkAdapter.h"
#include "device/SettingsCatalogue.h"
#include "device/UpgradePlanner.h"
#include "platform/hid/UdevHotplug.h"
#include "platform/rtl/Component.h"
#include "ui/controls/vg_combobox.h"

namespace app {

class TfrmInterface;

// Each base is answered by a private override, so the device parts see only their own interface
// and reach the overrides through base-class references.
class MainFormDevice final : public device::IMessagePump,
                             public device::ILinkTimer,
                             public device::IMessageSink,
                             public device::IProgressBox,
                             public device::IPageSwitch,
                             public device::IParamEditor,
                             public device::IDeviceView,
                             public device::IRecorderGrids,
                             public device::ILinkHandlers,
                             public device::IAdapterChooser,
                             public device::IFirmwareView,
                             public device::IFirmwareShell,
                             public device::IFormComponents,
                             public device::IDescriptionLoader,
                             public device::ISettingsCatalogue,
                             public hid::IHotplugHandler {
 public:
  // The form, hid and clock are taken by reference, and form_ keeps the window, so the window must
  // outlive this object.
  MainFormDevice(TfrmInterface& form, hid::IHidApi& hid, hid::ITickClock& clock);
  ~MainFormDevice() override;
  // Copying is deleted because the parts are held in unique_ptr members and the window is held by
  // reference.
  MainFormDevice(const MainFormDevice&) = delete;
  MainFormDevice& operator=(const MainFormDevice&) = delete;

  // These accessors dereference the owned pointers without a null check.
  device::DeviceLink& Link() { return *link_; }
  // The device state lives in the link, so this is the same object as Link().State().
  device::DeviceState& State() { return link_->State(); }
  device::DeviceJobs& Jobs() { return *jobs_; }
  device::LinkAdapter& Adapter() { return *adapter_; }
  /// The channel-parameter page of link mode 5.
  device::ChannelParameters& Channels() { return *channels_; }
  device::SettingsCatalogue& Catalogue() { return *catalogue_; }
  device::UpgradePlanner& Planner() { return *planner_; }

  // hot-plug notifications
  void AdapterArrived() override { link_->HidCtlDeviceArrival(); }
  // A removal is passed to the link just as an arrival is, with no work done here.
  void AdapterRemoved() override { link_->HidCtlDeviceRemove(); }
  void HandleException(std::exception_ptr error) override;

 private:
  // IMessagePump, ILinkTimer
  void ProcessMessages() override;
  // This is ILinkTimer's one-argument SetEnabled; the two-argument overload below belongs to
  // IFormComponents.
  void SetEnabled(bool enabled) override;
  // IMessageSink, IProgressBox: the window's
  void ShowInfo(const std::string& text, int mode) override;
  void Create(const std::string& label, int maximum) override;
  void Free() override;
  void SetMaximum(int maximum) override;
  bool Exists() override;
  void Show() override;
  int Value() override;
  int Maximum() override;
  void SetValue(int value) override;
  void Repaint() override;
  // IPageSwitch
  void ShowPage(device::SidePage page) override;
  // IParamEditor: the window's parameter part
  void LoadDeviceDescription(const std::string& section) override;
  void BuildParameterPages() override;
  void SetParamControlsEnabled(bool enabled) override;
  void ShowSettings() override;
  void CollectSettings() override;
  std::optional<int> ModeIndex() override;
  // IDeviceView
  void SetLedBlinking(device::Led led, bool blinking) override;
  void SetLedFill(device::Led led, std::uint32_t argb) override;
  void ClearStatusMemo() override;
  void SetJobButtonsEnabled(bool enabled) override;
  // Both model-menu calls go through SetModelMenuEnabled and differ only in the flag.
  void EnableSupportedModelMenu() override { SetModelMenuEnabled(true); }
  void HideScanButton() override { SetVisible("btnScan", false); }
  bool ProgramCardChecked() override { return Checked("LCDProgramCard1"); }
  void DebugOutput(const std::string& line) override;
  std::uint32_t LedFill(device::Led led) override;
  void SetMainWindowEnabled(bool enabled) override;
  // Does nothing; no cursor change happens for either value.
  void SetHourglassCursor(bool) override {}
  void DisableSupportedModelMenu() override { SetModelMenuEnabled(false); }
  bool EscKindChecked() override { return Checked("ESCSpeedController1"); }
  bool DemoMode() override { return Checked("Demo1"); }
  void SetUpdateButtonEnabled(bool enabled) override { EnableNode("btnUpdate", enabled); }
  void SetDefaultButtonEnabled(bool enabled) override { EnableNode("btnDefault", enabled); }
  void ShowDisconnectedFields() override;
  int SideListIndex() override;
  void SetSideListIndex(int index) override;
  bool ShownPageNeedsDevice() override;
  // Does nothing here, as SetFormStyleNormal also does nothing.
  void EnableUpdateInstall() override {}
  // IRecorderGrids: the recorder page's StringGrid1, StringGrid2 and
  // PlotGrid1 (MainFormRecorder.cpp)
  int RowCount() override;
  void SetRowCount(int rows) override;
  std::string Cell(int col, int row) override;
  void SetCell(int col, int row, const std::string& text) override;
  void SetSummaryCell(int col, int row, const std::string& text) override;
  void RepaintChart() override;
  // ILinkHandlers
  void HidCtlDeviceArrival() override { link_->HidCtlDeviceArrival(); }
  // Stopping a scan is routed into the adapter's btnScanClick handler.
  void StopChannelScan() override { adapter_->btnScanClick(); }
  void ClearChannelChecks() override { adapter_->ClearChannelChecks(); }
  // IAdapterChooser: the chooser window
  int ShowModal(const std::vector<std::string>& adapterLines) override { return chooser_.ShowModal(adapterLines); }
  // IFirmwareView
  void SetVersionLabel(const std::string& text) override { SetText("lVersion", text); }
  void ClearFirmwareCombo(bool link) override;
  void AddFirmwareItem(bool link, const std::string& text) override;
  int FirmwareItemCount(bool link) override;
  int FirmwareItemIndex(bool link) override;
  void SetFirmwareItemIndex(bool link, int index) override;
  std::string FirmwareItemText(bool link) override;
  void SetFirmwareComboEnabled(bool link, bool enabled) override;
  void FocusFirmwareCombo(bool link) override;
  void SetDeviceFields(bool link, const std::string& controller, const std::string& hardware) override;
  void SetFirmwareField(bool link, const std::string& text) override;
  void SetDeviceFieldsEnabled(bool link, bool enabled) override;
  void SetSettingsButtonsEnabled(bool enabled) override;
  bool UpgradeButtonEnabled(bool link) override;
  void SetUpgradeButtonEnabled(bool link, bool enabled) override;
  void ShowSidePage(device::SidePage page) override;
  bool MotorCheckerChecked() override { return Checked("MotorChecker1"); }
  void ClickMotorChecker() override;
  std::string ProgramCardCaption() override { return Text("LCDProgramCard1"); }
  int DescriptionTabCount() override;
  // True only when the link LED's fill equals kLedOn exactly; any other colour counts as off.
  bool LinkLedOn() override { return LedFill(device::Led::Link) == device::kLedOn; }
  void SetFormStyleNormal() override {}
  // IFirmwareShell
  std::string ProgramFolder() override;
  std::string LocalDatabaseVersion() override;
  bool IsChinese() override;
  bool HasInvalidChars(const std::string& text) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  // IFormComponents
  void SetEnabled(const std::string& name, bool enabled) override;
  void SetVisible(const std::string& name, bool visible) override;
  bool Checked(const std::string& name) override;
  void SetChecked(const std::string& name, bool checked) override;
  std::string Text(const std::string& name) override;
  void SetText(const std::string& name, const std::string& text) override;
  void InsertFirstLine(const std::string& name, const std::string& line) override;
  // IDescriptionLoader: the window's parameter part
  void StartBackgroundLoad() override;
  bool DescriptionLoaded() override;
  // ISettingsCatalogue
  void SelectSettingsDatabase() override { catalogue_->SelectSettingsDatabase(); }
  void FillFirmwareList() override { catalogue_->FillFirmwareList(); }

  // Shared by the enable and disable calls of IDeviceView.
  void SetModelMenuEnabled(bool enabled);
  /// Enables the menu item or node of that name (both ILinkTimer and
  /// IFormComponents have a SetEnabled).
  void EnableNode(const std::string& name, bool enabled);
  rtl::TComponent* Find(const std::string& name) const;
  /// cbFirmware, or scbFirmware of the link adapter's page.
  vg::TvgStringComboBox* FirmwareCombo(bool link) const;

  // Held by reference and not owned, so the window must outlive this object.
  TfrmInterface& form_;
  // Held by value; ShowModal forwards the adapter lines to it and returns its result unchanged.
  AdapterChooserWindow chooser_;
  // The unique_ptr members are destroyed in reverse declaration order, so channels_ is destroyed
  // first and link_ last among them.
  std::unique_ptr<device::DeviceLink> link_;
  std::unique_ptr<device::SettingsCatalogue> catalogue_;
  std::unique_ptr<device::DeviceJobs> jobs_;
  // Held by value between jobs_ and upgrade_, so it is constructed before upgrade_ and destroyed
  // after it.
  device::UpgradeProgress upgradeProgress_;
  std::unique_ptr<device::FirmwareUpgrade> upgrade_;
  std::unique_ptr<device::UpgradePlanner> planner_;
  std::unique_ptr<device::LinkAdapter> adapter_;
  std::unique_ptr<device::ChannelParameters> channels_;
};

}  // namespace app
