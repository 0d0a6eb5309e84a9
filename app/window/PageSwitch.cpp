/*
 * Decides which page layouts a side-list tag makes visible, depending on the controller name and
 * the link mode. It also tells which pages have a help pane and which need a device. At most one
 * layout is shown for any tag.
 */
#include "app/window/PageSwitch.h"

namespace app {
namespace {

constexpr int kAboutTag = device::SidePageTag(device::kAboutPage);
constexpr int kSoftwareInfoTag = device::SidePageTag(device::kSoftwareInfoPage);
constexpr int kRecorderTag = device::SidePageTag(device::kRecorderPage);
constexpr int kCalculatorTag = device::SidePageTag(device::kCalculatorPage);
constexpr int kChannelParamTag = device::SidePageTag(device::kChannelParamPage);
/// Parameter page 3, for which the governor models show their rpm page.
constexpr int kGovernorTag = device::SidePageTag(device::kFirstParamPage) + 2;

// Parameter pages run from the first parameter page up to, but not including, the software info
// page.
bool IsParamPageTag(int tag) {
  return tag >= device::SidePageTag(device::kFirstParamPage) && tag < kSoftwareInfoTag;
}

// Matches a model name anywhere in the controller text, not only the whole name.
bool IsGovernorModel(std::string_view controller) {
  for (const std::string_view model : {"Corvanel_HV_V4", "Corvanel_V4", "TESSIM_V5"})
    if (controller.find(model) != std::string_view::npos) return true;
  return false;
}

}  // namespace

// The entries 1 to 10 show the page layout of their own number, unless an
// alternative stands in.
std::array<bool, kPageLayouts> VisiblePages(int tag, std::string_view controller, device::LinkMode linkMode) {
  // Starts with every layout hidden, so an unknown tag shows none.
  std::array<bool, kPageLayouts> visible{};
  // Layouts are numbered from 1, and layout n sits at index n - 1.
  auto show = [&visible](int layout) { visible[static_cast<std::size_t>(layout - 1)] = true; };
  const bool channelParams = linkMode == device::LinkMode::EscParams;
  switch (tag) {
    case kAboutTag: show(device::kAboutPage); break;
    case kSoftwareInfoTag:
      // Link firmware mode takes precedence; in EscParams mode the software info entry shows
      // nothing.
      if (device::IsLinkFirmwareMode(linkMode))
        show(kLinkFirmwarePage);
      else if (!channelParams)
        show(device::kSoftwareInfoPage);
      break;
    case kRecorderTag: show(device::kRecorderPage); break;
    case kCalculatorTag: show(device::kCalculatorPage); break;
    case kChannelParamTag:
      // The channel page appears only in EscParams mode and for a controller whose name contains
      // PORTAVEX.
      if (channelParams && controller.find("PORTAVEX") != std::string_view::npos) show(kChannelParamLayout);
      break;
    default:
      if (!IsParamPageTag(tag)) break;
      // Otherwise a parameter tag shows layout tag + 1, so tag 4 shows layout 5. The governor tag
      // shows the rpm page instead for the listed models.
      show(tag == kGovernorTag && IsGovernorModel(controller) ? kGovernorRpmPage : tag + 1);
      break;
  }
  return visible;
}

bool PageHasHelpPane(int tag) { return IsParamPageTag(tag) || tag == kSoftwareInfoTag || tag == kCalculatorTag; }

bool PageNeedsDevice(int tag) { return tag != kAboutTag && tag != kRecorderTag && tag != kCalculatorTag; }

}  // namespace app
