/*
 * Adapts the main window to the device layer. The constructor builds the device link and the
 * objects that depend on it: settings catalogue, jobs, firmware upgrade, upgrade planner, link
 * adapter and channel parameters. Each gets the services this object or the form implements. Most
 * methods forward progress, message, page and parameter calls to the form's parts, or reach
 * widgets by component name through Find. The name-based helpers test the component's class in
 * turn and do nothing when the name is missing or of another class. Firmware widgets come in two
 * sets, one for a single device and one for the link adapter, chosen by the `link` flag.
 */
#include "app/window/MainFormDevice.h"

#include "app/window/ExtraDeviceText.h"
#include "app/window/MainForm.h"
#include "app/window/MainFormParams.h"
#include "app/window/PageSwitch.h"
#include "app/update/VersionControl.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/TextConvert.h"
#include "ui/controls/vg_checkbox.h"
#include "ui/controls/vg_listbox.h"
#include "ui/controls/vg_textbox.h"
#include "ui/core/vg_ani.h"
#include "ui/render/vg_objects.h"

namespace app {
namespace {

// Indexed by the numeric value of device::Led, so each LED circle and its blinking animation sit
// at the same index and the two arrays must stay in the same order.
const char* const kLedNames[] = {"Circle1", "Circle2"};
const char* const kLedAnimations[] = {"ColorKeyAnimation1", "ColorKeyAnimation2"};

// `which` selects 0 controller, 1 hardware, 2 firmware field, 3 upgrade button; `link` picks the
// adapter set. No bounds check is made, so `which` must stay within 0..3.
const char* DeviceField(bool link, int which) {
  static const char* const single[] = {"eController", "eHardware", "eFirmware", "btnUpgrade"};
  static const char* const adapter[] = {"tbController", "tbHardware", "tbFirmware", "btnUpgrade2"};
  return (link ? adapter : single)[which];
}

}  // namespace

MainFormDevice::MainFormDevice(TfrmInterface& form, hid::IHidApi& hid, hid::ITickClock& clock)
    : form_(form), chooser_(form, form) {
  // The third service slot is the form itself, through its texts interface; every other slot is
  // this object.
  const device::LinkServices services{*this, *this, form_, *this, *this, *this, *this, *this, *this, *this, *this};
  link_ = std::make_unique<device::DeviceLink>(hid, clock, services);
  // Construction order matters because each object takes references or pointers to the earlier
  // ones. The catalogue reads the link's state, jobs use the link, and the upgrade uses the
  // catalogue and jobs. The planner uses the upgrade, and the adapter calls the planner through
  // the lambda, which reads planner_ only when it runs.
  catalogue_ = std::make_unique<device::SettingsCatalogue>(
      link_->State(), device::CatalogueServices{*this, form_, *this, *this, *this});
  jobs_ = std::make_unique<device::DeviceJobs>(*link_, *this, *this);
  upgrade_ = std::make_unique<device::FirmwareUpgrade>(
      *link_, *catalogue_, upgradeProgress_,
      device::UpgradeServices{clock, *this, form_, *this, *this, *this, *this, *jobs_});
  planner_ = std::make_unique<device::UpgradePlanner>(
      link_->State(), *catalogue_, upgradeProgress_,
      device::PlannerServices{*this, form_, *this, *this, *this, *this, *upgrade_});
  adapter_ = std::make_unique<device::LinkAdapter>(
      *link_, device::LinkAdapterServices{*this, *this, *this, [this](const std::string& caption) {
                                            return planner_->UpgradeChannelToSelectedVersion(caption);
                                          }});
  channels_ = std::make_unique<device::ChannelParameters>(*link_, *this);
}

MainFormDevice::~MainFormDevice() = default;

// The error goes to the application's exception handler with the form as the sender.
void MainFormDevice::HandleException(std::exception_ptr error) { gui::Application->HandleException(&form_, error); }

void MainFormDevice::ProcessMessages() { gui::Application->ProcessMessages(); }

void MainFormDevice::SetEnabled(bool enabled) {
  // Only the poll timer is switched here; the window itself is enabled through
  // SetMainWindowEnabled.
  if (form_.Timer1) form_.Timer1->SetEnabled(enabled);
}

void MainFormDevice::ShowInfo(const std::string& text, int mode) { form_.ShowInfo(text, mode); }
// The progress methods forward one to one to the form's ProgressBox, so the device layer never
// holds the box itself.
void MainFormDevice::Create(const std::string& label, int maximum) { form_.Progress().Create(label, maximum); }
void MainFormDevice::Free() { form_.Progress().Free(); }
void MainFormDevice::SetMaximum(int maximum) { form_.Progress().SetMaximum(maximum); }
bool MainFormDevice::Exists() { return form_.Progress().Exists(); }
void MainFormDevice::Show() { form_.Progress().Show(); }
int MainFormDevice::Value() { return form_.Progress().Value(); }
int MainFormDevice::Maximum() { return form_.Progress().Maximum(); }
void MainFormDevice::SetValue(int value) { form_.Progress().SetValue(value); }
void MainFormDevice::Repaint() { form_.Progress().Repaint(); }

void MainFormDevice::ShowPage(device::SidePage page) { form_.ShowPageItem(page); }

// ----- the parameter pages

void MainFormDevice::LoadDeviceDescription(const std::string& section) { form_.Params().LoadDeviceDescription(section); }
void MainFormDevice::BuildParameterPages() { form_.Params().BuildParameterPages(); }
void MainFormDevice::SetParamControlsEnabled(bool enabled) { form_.Params().Editor().SetParamControlsEnabled(enabled); }
void MainFormDevice::ShowSettings() { form_.Params().Editor().ShowSettings(); }
void MainFormDevice::CollectSettings() { form_.Params().Editor().CollectSettings(); }
std::optional<int> MainFormDevice::ModeIndex() { return form_.Params().ModeIndex(); }
void MainFormDevice::StartBackgroundLoad() { form_.Params().StartBackgroundLoad(); }
bool MainFormDevice::DescriptionLoaded() { return form_.Params().DescriptionLoaded(); }
// A background load that has ended is taken in first: the count is the
// identified device's, not the one before it (the settings buttons follow it).
int MainFormDevice::DescriptionTabCount() {
  form_.Params().DescriptionLoaded();
  // `tab` is the page count of the version description now held.
  return form_.Params().Version().tab;
}

// ----- the device view

void MainFormDevice::SetLedBlinking(device::Led led, bool blinking) {
  // A missing component, or one that is not an animation, leaves the LED unchanged.
  auto* animation = dynamic_cast<vg::TvgAnimation*>(Find(kLedAnimations[static_cast<int>(led)]));
  if (!animation) return;
  if (blinking)
    animation->Start();
  else
    animation->Stop();
}

// The welcome text asks for a device: it shows only while none is connected.
void MainFormDevice::SetLedFill(device::Led led, std::uint32_t argb) {
  if (auto* circle = dynamic_cast<vg::TvgShape*>(Find(kLedNames[static_cast<int>(led)])))
    circle->Fill()->SetSolidColor(argb);
  // Only the link LED drives the welcome label; the label is hidden exactly when the fill equals
  // kLedOn, and any other colour shows it.
  if (led != device::Led::Link) return;
  if (auto* welcome = dynamic_cast<vg::TvgVisualObject*>(Find("lblWelcome"))) welcome->SetVisible(argb != device::kLedOn);
}

std::uint32_t MainFormDevice::LedFill(device::Led led) {
  auto* circle = dynamic_cast<vg::TvgShape*>(Find(kLedNames[static_cast<int>(led)]));
  // A missing circle reads as kLedOff, so callers see an unlit LED instead of a failure.
  return circle ? circle->Fill()->SolidColor() : device::kLedOff;
}

void MainFormDevice::ClearStatusMemo() {
  if (form_.eMessage) form_.eMessage->SetText({});
}

void MainFormDevice::SetJobButtonsEnabled(bool enabled) {
  // btnUpgrade is the single-device upgrade button; the adapter's btnUpgrade2 is not touched here.
  for (const char* name : {"btnUpdate", "btnDefault", "btnUpgrade"}) EnableNode(name, enabled);
}

void MainFormDevice::DebugOutput(const std::string& line) { rtl::OutputDebugString(line); }

void MainFormDevice::SetMainWindowEnabled(bool enabled) { form_.SetEnabled(enabled); }

void MainFormDevice::ShowDisconnectedFields() {
  if (form_.eMessage) form_.eMessage->SetText({});
  if (form_.vgmMessage) form_.vgmMessage->SetText({});
  // Both the single-device set and the adapter set of fields and upgrade buttons are cleared and
  // disabled.
  for (const bool link : {false, true}) {
    SetDeviceFieldsEnabled(link, false);
    SetUpgradeButtonEnabled(link, false);
  }
  SetSettingsButtonsEnabled(false);
}

void MainFormDevice::SetModelMenuEnabled(bool enabled) {
  auto* menu = dynamic_cast<gui::TMenuItem*>(Find("Version1"));
  if (!menu) return;
  // Only items directly under Version1 are switched; nested items keep their state.
  for (int i = 0; i < menu->Count(); ++i) menu->Items(i)->SetEnabled(enabled);
}

// ----- the firmware widgets

vg::TvgStringComboBox* MainFormDevice::FirmwareCombo(bool link) const {
  // `link` picks the adapter's combo scbFirmware, otherwise cbFirmware. Every firmware accessor
  // below gives a neutral result when the combo is missing: nothing done, a count of 0, an index
  // of -1 or an empty text.
  return dynamic_cast<vg::TvgStringComboBox*>(Find(link ? "scbFirmware" : "cbFirmware"));
}

void MainFormDevice::ClearFirmwareCombo(bool link) {
  if (auto* combo = FirmwareCombo(link)) combo->Items()->Clear();
}

void MainFormDevice::AddFirmwareItem(bool link, const std::string& text) {
  if (auto* combo = FirmwareCombo(link)) combo->Items()->Add(rtl::W(text));
}

int MainFormDevice::FirmwareItemCount(bool link) {
  auto* combo = FirmwareCombo(link);
  return combo ? combo->Items()->Count() : 0;
}

int MainFormDevice::FirmwareItemIndex(bool link) {
  auto* combo = FirmwareCombo(link);
  return combo ? combo->ItemIndex() : -1;
}

// The first entry of an empty list is no entry: the list refuses an index
// beyond its end, and the LEDs and buttons set after it must still be set.
void MainFormDevice::SetFirmwareItemIndex(bool link, int index) {
  auto* combo = FirmwareCombo(link);
  // Example: with 3 items, an index of 5 becomes -1 (no selection) and an index of 2 is kept. A
  // negative index is passed on unchanged.
  if (combo) combo->SetItemIndex(index < combo->Items()->Count() ? index : -1);
}

std::string MainFormDevice::FirmwareItemText(bool link) {
  auto* combo = FirmwareCombo(link);
  if (!combo) return {};
  const int index = combo->ItemIndex();
  // The index is checked against the list, so no selection, or an index past the end, gives an
  // empty string.
  return index >= 0 && index < combo->Items()->Count() ? rtl::Utf16ToUtf8(combo->Items()->Get(index)) : std::string();
}

void MainFormDevice::SetFirmwareComboEnabled(bool link, bool enabled) {
  if (auto* combo = FirmwareCombo(link)) combo->SetEnabled(enabled);
}

void MainFormDevice::FocusFirmwareCombo(bool link) {
  if (auto* combo = FirmwareCombo(link)) combo->SetFocus();
}

void MainFormDevice::SetDeviceFields(bool link, const std::string& controller, const std::string& hardware) {
  SetText(DeviceField(link, 0), controller);
  SetText(DeviceField(link, 1), hardware);
}

void MainFormDevice::SetFirmwareField(bool link, const std::string& text) { SetText(DeviceField(link, 2), text); }

void MainFormDevice::SetDeviceFieldsEnabled(bool link, bool enabled) {
  // Only the three text fields (0..2) are switched; the upgrade button, entry 3, has its own
  // setter.
  for (int which = 0; which < 3; ++which) EnableNode(DeviceField(link, which), enabled);
}

void MainFormDevice::SetSettingsButtonsEnabled(bool enabled) {
  SetUpdateButtonEnabled(enabled);
  SetDefaultButtonEnabled(enabled);
}

bool MainFormDevice::UpgradeButtonEnabled(bool link) {
  auto* button = dynamic_cast<vg::TvgVisualObject*>(Find(DeviceField(link, 3)));
  return button && button->Enabled();
}

void MainFormDevice::SetUpgradeButtonEnabled(bool link, bool enabled) {
  EnableNode(DeviceField(link, 3), enabled);
}

int MainFormDevice::SideListIndex() {
  auto* list = dynamic_cast<vg::TvgListBox*>(Find("ListBox1"));
  return list ? list->ItemIndex() : -1;
}

void MainFormDevice::SetSideListIndex(int index) {
  if (auto* list = dynamic_cast<vg::TvgListBox*>(Find("ListBox1"))) list->SetItemIndex(index);
}

bool MainFormDevice::ShownPageNeedsDevice() {
  auto* list = dynamic_cast<vg::TvgListBox*>(Find("ListBox1"));
  vg::TvgListBoxItem* shown = list ? list->Selected() : nullptr;
  // When there is no list or no selected entry, the shown page counts as not needing a device;
  // otherwise PageNeedsDevice decides from the entry's Tag.
  return shown && PageNeedsDevice(static_cast<int>(shown->Tag()));
}

void MainFormDevice::ShowSidePage(device::SidePage page) {
  // The side list marks the entry after the description's tabs: with 4 tabs the index is 5.
  // DescriptionTabCount first takes in a finished background load, so the index follows the device
  // just identified.
  SetSideListIndex(DescriptionTabCount() + 1);
  form_.ShowPageItem(page);
}

void MainFormDevice::ClickMotorChecker() {
  // Click runs the menu item's handler as though the user had chosen it.
  if (auto* item = dynamic_cast<gui::TMenuItem*>(Find("MotorChecker1"))) item->Click();
}

// ----- the shell

std::string MainFormDevice::ProgramFolder() { return form_.ProgramFolder(); }

std::string MainFormDevice::LocalDatabaseVersion() {
  // This is the version read at creation from version_control.xml.
  return form_.Updates().LocalDatabaseVersion;
}

bool MainFormDevice::IsChinese() { return form_.IsChinese(); }

bool MainFormDevice::HasInvalidChars(const std::string& text) { return app::HasInvalidChars(text); }

bool MainFormDevice::AskYesNo(const std::string& text, const std::string& caption) {
  // Only a Yes answer gives true.
  return gui::Dialogs().MessageBox(&form_, rtl::W(text), rtl::W(caption), gui::MB_YESNO | gui::MB_ICONQUESTION) ==
         gui::IDYES;
}

// ----- components by name

rtl::TComponent* MainFormDevice::Find(const std::string& name) const { return form_.FindComponent(name); }

// Forwarded to EnableNode, so menu items and visual nodes are both handled.
void MainFormDevice::SetEnabled(const std::string& name, bool enabled) { EnableNode(name, enabled); }

void MainFormDevice::EnableNode(const std::string& name, bool enabled) {
  rtl::TComponent* component = Find(name);
  // Menu items are tested first because they are not visual nodes; a component of any other class
  // is ignored.
  if (auto* item = dynamic_cast<gui::TMenuItem*>(component))
    item->SetEnabled(enabled);
  else if (auto* node = dynamic_cast<vg::TvgVisualObject*>(component))
    node->SetEnabled(enabled);
}

void MainFormDevice::SetVisible(const std::string& name, bool visible) {
  rtl::TComponent* component = Find(name);
  if (auto* item = dynamic_cast<gui::TMenuItem*>(component))
    item->SetVisible(visible);
  else if (auto* node = dynamic_cast<vg::TvgVisualObject*>(component))
    node->SetVisible(visible);
}

bool MainFormDevice::Checked(const std::string& name) {
  rtl::TComponent* component = Find(name);
  if (auto* item = dynamic_cast<gui::TMenuItem*>(component)) return item->Checked();
  // A component that is neither a menu item nor a two-state control reads as unchecked.
  if (auto* box = dynamic_cast<vg::TvgTwoStateControl*>(component)) return box->IsChecked();
  return false;
}

void MainFormDevice::SetChecked(const std::string& name, bool checked) {
  rtl::TComponent* component = Find(name);
  if (auto* item = dynamic_cast<gui::TMenuItem*>(component))
    item->SetChecked(checked);
  else if (auto* box = dynamic_cast<vg::TvgTwoStateControl*>(component))
    box->SetIsChecked(checked);
}

std::string MainFormDevice::Text(const std::string& name) {
  rtl::TComponent* component = Find(name);
  // The first class that matches decides which text is read; a missing component or one of another
  // class gives an empty string.
  if (auto* item = dynamic_cast<gui::TMenuItem*>(component)) return rtl::Utf16ToUtf8(item->Caption());
  if (auto* control = dynamic_cast<vg::TvgTextControl*>(component)) return rtl::Utf16ToUtf8(control->Text());
  if (auto* box = dynamic_cast<vg::TvgCustomTextBox*>(component)) return rtl::Utf16ToUtf8(box->Text());
  if (auto* memo = dynamic_cast<vg::TvgMemo*>(component)) return rtl::Utf16ToUtf8(memo->Text());
  return {};
}

void MainFormDevice::SetText(const std::string& name, const std::string& text) {
  rtl::TComponent* component = Find(name);
  if (auto* item = dynamic_cast<gui::TMenuItem*>(component))
    item->SetCaption(rtl::W(text));
  else if (auto* control = dynamic_cast<vg::TvgTextControl*>(component))
    control->SetText(rtl::W(text));
  else if (auto* box = dynamic_cast<vg::TvgCustomTextBox*>(component))
    box->SetText(rtl::W(text));
  else if (auto* memo = dynamic_cast<vg::TvgMemo*>(component))
    memo->SetText(rtl::W(text));
}

void MainFormDevice::InsertFirstLine(const std::string& name, const std::string& line) {
  if (auto* memo = dynamic_cast<vg::TvgMemo*>(Find(name))) {
    // The line goes on top and the memo scrolls to its start, so the newest line is the one in
    // view.
    memo->Lines()->Insert(0, rtl::W(line));
    memo->GoToTextBegin();
  }
}

}  // namespace app
