/*
 * Plans and runs a firmware upgrade for the single device or one link-adapter channel, with Twin
 * choosing which controls and caption are used. Run checks the shared DeviceState, marks it Busy
 * and records the chosen list item, then PlanAndUpload reads the current and chosen versions and
 * the version_control.ini beside the active database. It shows any release notes and picks the
 * target, which is the chosen version, an accepted interim one, or none. The upload's result
 * message, empty for success, goes to Report, which shows it and resets the pending-upgrade state.
 */
#include "device/UpgradePlanner.h"

#include <algorithm>
#include <exception>

#include "device/JobScope.h"
#include "device/SettingsCatalogue.h"
#include "device/VersionControl.h"
#include "platform/rtl/TextCompare.h"

namespace device {
namespace {

constexpr const char* kCaption = "Infomation";
constexpr std::string_view kBetaMark = " (Beta)";

std::string CannotUpdate(const std::string& current, const std::string& target) {
  return "The current version (" + current + ") can not be updated to the version (" + target + ")!";
}

std::string InterimQuestion(const std::string& current, const std::string& target) {
  return "The current version (" + current + ") can not be  updated to the version (" + target +
         ") directly, do you want to update it to the interim version?";
}

}  // namespace

/// What differs between the single device and a link-adapter channel.
struct UpgradePlanner::Twin {
  bool link;            ///< scbFirmware and btnUpgrade2
  std::string caption;  ///< "0" for the single device
};

UpgradePlanner::UpgradePlanner(DeviceState& state, const SettingsCatalogue& catalogue, UpgradeProgress& progress,
                               const PlannerServices& services)
    : state_(state), catalogue_(catalogue), progress_(progress), services_(services) {}

// The version as the database stores it. " (Beta)" goes first, so that a beta
// whose final "A" was hidden in the list gets it back.
std::string UpgradePlanner::TargetOf(const std::string& comboText) const {
  std::string target = comboText;
  // Example: "V1.2 (Beta)" becomes "V1.2", then "V1.2A" if "V1.2" is listed in StrippedVersions
  // (case ignored) and MentionsBeta does not hold for it.
  if (std::size_t beta = target.find(kBetaMark); beta != std::string::npos) target.resize(beta);
  const auto& stripped = catalogue_.StrippedVersions();
  bool wasStripped = std::any_of(stripped.begin(), stripped.end(),
                                 [&](const std::string& version) { return rtl::SameText(version, target); });
  if (wasStripped && !MentionsBeta(target)) target += "A";
  return target;
}

// The version to install: the chosen one, an interim version the user
// accepts, or empty when the device cannot go there.
std::string UpgradePlanner::PlanTarget(const VersionControl& versions, const std::string& chosen,
                                       const std::string& current) {
  const auto& info = state_.DeviceInfoStrings;
  auto refuse = [&] {
    services_.messages.ShowInfo(CannotUpdate(current, chosen), IMessageSink::kBoth);
    return std::string();
  };
  // BatchKey is 0 when the ini or the device's section lacks a batch key, so a device without
  // batches is refused.
  if (versions.BatchKey() <= 0) return refuse();
  int deviceBatch = versions.BatchOf(info[kFirmware]);
  int targetBatch = versions.BatchOf(chosen);
  // BatchOf gives 0 for a version missing from every read batch.
  if (deviceBatch == 0 || targetBatch == 0) return refuse();
  if (targetBatch == deviceBatch) return chosen;
  // The key is built from the device's batch: device in batch 2 and target in batch 1 gives
  // "down2", target in batch 3 gives "up2".
  std::string interim = versions.Text((targetBatch < deviceBatch ? "down" : "up") + std::to_string(deviceBatch));
  if (interim.empty()) return refuse();
  // Declining returns empty, so the caller ends without an upload or a refusal message.
  return services_.shell.AskYesNo(InterimQuestion(current, chosen), kCaption) ? interim : std::string();
}

void UpgradePlanner::Report(const Twin& twin, const std::string& message) {
  bool success = message.empty();
  progress_.ResultMessageKey = success ? "upgrade_succ" : "upgrade_fail";
  // The result key also serves as the text when no translation is found.
  std::string text = services_.texts.LangText(progress_.ResultMessageKey, progress_.ResultMessageKey);
  if (!success) text += "(" + message + ")";
  if (twin.link) {
    services_.messages.ShowInfo(twin.caption + ": " + text, IMessageSink::kStatusLine);
  } else {
    state_.Busy = false;
    services_.messages.ShowInfo(text, IMessageSink::kBoth);
    // Busy is cleared on this path alone, so a channel stays Busy after a success.
    if (success) state_.Connected = false;  // identification starts again once the device is back
  }
  if (!success) state_.Busy = false;
  // Both outcomes end the pending upgrade, so the next Run starts from the user's current choice.
  state_.PendingUpgradeStep = 0;
  state_.SettingsReadAttempts = 0;
}

bool UpgradePlanner::Run(const Twin& twin) {
  IFirmwareView& firmware = services_.firmware;
  // The stored step is the list index plus one, so 0 means no upgrade is pending.
  if (state_.PendingUpgradeStep > 0) firmware.SetFirmwareItemIndex(twin.link, state_.PendingUpgradeStep - 1);
  // A Busy single device refuses unless an upgrade of its own is pending, while a channel ignores
  // Busy.
  bool busyElsewhere = !twin.link && state_.Busy && state_.PendingUpgradeStep < 1;
  if (services_.view.DemoMode() || busyElsewhere || !state_.Connected || !firmware.UpgradeButtonEnabled(twin.link))
    return false;
  state_.Busy = true;
  firmware.FocusFirmwareCombo(twin.link);
  state_.PendingUpgradeStep = firmware.FirmwareItemIndex(twin.link) + 1;

  bool succeeded = false;
  try {
    succeeded = PlanAndUpload(twin);
  } catch (const std::exception&) {
    // Report still clears Busy and the pending step, so an exception cannot leave the view locked.
    Report(twin, "fail");  // whatever the plan raised on the way
  }
  if (firmware.LinkLedOn())
    firmware.SetUpgradeButtonEnabled(twin.link, firmware.FirmwareItemCount(twin.link) > 0);
  return succeeded;
}

void UpgradePlanner::EndWithoutUpload() {
  state_.Busy = false;
  state_.PendingUpgradeStep = 0;  // the next click takes the user's new choice
}

bool UpgradePlanner::PlanAndUpload(const Twin& twin) {
  IFirmwareView& firmware = services_.firmware;
  const auto& info = state_.DeviceInfoStrings;
  // The final "A" is removed only for the messages, and the batch lookup uses the stored text.
  std::string current = WithoutFinalA(info[kFirmware]);
  std::string chosen = TargetOf(firmware.FirmwareItemText(twin.link));
  VersionControl versions(catalogue_.ActiveDatabasePath(), info[kController], info[kHardware]);
  std::string notes = versions.Text(services_.texts.LangKey(chosen + "_readme"));
  // Declining the notes re-enables the upgrade button and the main window, which the caller may
  // have disabled.
  if (!notes.empty() && !services_.shell.AskYesNo(notes, kCaption)) {
    if (firmware.FirmwareItemCount(twin.link) > 0) firmware.SetUpgradeButtonEnabled(twin.link, true);
    services_.view.SetMainWindowEnabled(true);
    EndWithoutUpload();
    return false;
  }
  std::string target = PlanTarget(versions, chosen, current);
  if (target.empty()) {
    EndWithoutUpload();
    return false;
  }
  bool card = !twin.link && services_.view.ProgramCardChecked();
  if (card) firmware.SetFormStyleNormal();
  std::string message = "fail";
  try {
    // An exception from the uploader counts as "fail", so Report always runs before the form style
    // is restored.
    message = services_.uploader.UpgradeFirmware(target, twin.caption);
  } catch (const std::exception&) {
    message = "fail";
  }
  Report(twin, message);
  if (card) firmware.SetFormStyleNormal();
  return message.empty();
}

bool UpgradePlanner::UpgradeToSelectedVersion() { return Run({false, "0"}); }

bool UpgradePlanner::UpgradeChannelToSelectedVersion(const std::string& caption) { return Run({true, caption}); }

void UpgradePlanner::btnUpgradeClick() {
  JobScope scope(state_, services_.view);
  scope.DisableWindow();
  bool succeeded = UpgradeToSelectedVersion();
  services_.view.DebugOutput(succeeded ? "更新固件完成" : "更新固件失败");
}

}  // namespace device
