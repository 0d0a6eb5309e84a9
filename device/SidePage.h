#pragma once
// The entries of the main form's side list, ListBoxItem1..ListBoxItem11, by
// number. Entry n carries the Tag n - 1, and for entries 1 to 10 its page is
// the page layout tabLayout<n>.

namespace device {

enum SidePage : int {
  kAboutPage = 1,
  kFirstParamPage = 2,  ///< the parameter pages 1 to 6 are entries 2 to 7
  kSoftwareInfoPage = 8,
  kRecorderPage = 9,
  kCalculatorPage = 10,
  kChannelParamPage = 11,
};

constexpr int SidePageTag(SidePage page) { return page - 1; }

}  // namespace device
