/*
 * Picks the lang.ini section that describes a device and reads a whole description from it, either
 * on the UI thread or on a worker thread. ResolveDescriptionSections fills up to four candidate
 * section names. Chosen takes the first non-empty one, and the ReadDesc functions read every key
 * from that single section or return the caller's default. LoadDeviceDescription uses a
 * DescriptionReader to fill VERSION and the icon names. DeviceDescription owns at most one
 * MyThread, and every new load first takes in a running one's result, so current_ changes only on
 * the UI thread.
 */
#include "params/DeviceDescription.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "params/PageEntries.h"
#include "platform/rtl/DebugOutput.h"

namespace params {
namespace {

// Section names join their parts with one blank, so "C" and "H" give "C H". An empty `b` still
// adds the blank.
std::string Joined(const std::string& a, const std::string& b) { return a + " " + b; }

// The first candidate, from the whole text down to its first two
// characters, that names a section; empty when none does.
std::string LongestPrefixSection(const rtl::TMemIniFile& langIni, const std::string& head,
                                 const std::string& text) {
  // Texts shorter than two characters try nothing. For head "C H" and text "1.23" the candidates
  // are "C H 1.23", "C H 1.2" and "C H 1.", in that order, so the whole text is tried first.
  for (std::size_t n = text.size(); n >= 2; --n) {
    std::string candidate = Joined(head, text.substr(0, n));
    if (langIni.SectionExists(candidate)) return candidate;
  }
  return {};
}

// An absent section becomes empty, so Chosen passes over it.
std::string ExistingOrEmpty(const rtl::TMemIniFile& langIni, std::string name) {
  return langIni.SectionExists(name) ? name : std::string();
}

// Empty text is not digits. The unsigned char parameter keeps std::isdigit defined for bytes above
// 127.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Binds the store and the resolved sections, so every key of one load reads the same section. It
// holds the store by reference and lives only inside LoadDeviceDescription.
class DescriptionReader {
 public:
  DescriptionReader(const rtl::TMemIniFile& langIni, DescriptionSections sections)
      : langIni_(langIni), sections_(std::move(sections)) {}

  std::string Text(const std::string& key, const std::string& defaultValue = {}) const {
    return ReadDescString(langIni_, sections_, key, defaultValue);
  }
  int Integer(const std::string& key, int defaultValue) const {
    return ReadDescInteger(langIni_, sections_, key, defaultValue);
  }
  bool Bool(const std::string& key, bool defaultValue) const {
    return ReadDescBool(langIni_, sections_, key, defaultValue);
  }
  // A count: as Integer, except that decimal digits beyond 32 bits read as
  // the largest count rather than the default, like any other large count.
  int Count(const std::string& key, int defaultValue) const {
    // An all-digit text cannot be a negative number, so a negative result with default -1 means
    // the reader did not accept it. For example, "99999999999" gives INT_MAX. A text like "-5" is
    // not all digits and reads as -5.
    if (AllDigits(Text(key)) && Integer(key, -1) < 0) return std::numeric_limits<int>::max();
    return Integer(key, defaultValue);
  }

  // `number` is 1-based: "tab1" keys fill the record passed for page 0. The group goes through
  // PageEntries and back to text, so only valid entries below itemCount survive. For example, " 0,
  // 1,x,5" with 3 items becomes "0,1".
  void ReadPage(int number, int itemCount, TAB& page) const {
    const std::string n = std::to_string(number);
    const std::string prefix = "tab" + n;
    page.cname = Text(prefix + "_cname", "标签 " + n);
    page.cdetail = Text(prefix + "_cdetail", "说明 " + n);
    page.ename = Text(prefix + "_ename", "Tab " + n);
    page.edetail = Text(prefix + "_edetail", "Detail " + n);
    page.icon = Text(prefix + "_icon");
    page.group = PageGroupText(PageEntries(Text(prefix + "_group"), itemCount));
  }

  void ReadItem(int number, ITEM& item) const {
    const std::string n = std::to_string(number);
    const std::string prefix = "item" + n;
    item.chelp = Text(prefix + "_chelp", "帮助 " + n);
    item.cname = Text(prefix + "_cname", "项目 " + n);
    item.cvalue = Text(prefix + "_cvalue");
    item.ehelp = Text(prefix + "_ehelp", "Help " + n);
    item.ename = Text(prefix + "_ename", "Item " + n);
    item.evalue = Text(prefix + "_evalue");
    item.min = Text(prefix + "_min", "0");
    item.max = Text(prefix + "_max", "0");
    item.link = Text(prefix + "_link");
    item.locklink = Text(prefix + "_locklink");
    item.minlink = Text(prefix + "_minlink");
    item.maxlink = Text(prefix + "_maxlink");
    item.cunit = Text(prefix + "_cunit");
    item.eunit = Text(prefix + "_eunit");
    item.cunit1 = Text(prefix + "_cunit1");
    item.eunit1 = Text(prefix + "_eunit1");
    item.cunit2 = Text(prefix + "_cunit2");
    item.eunit2 = Text(prefix + "_eunit2");
    item.mincustom = Text(prefix + "_mincustom", "0");
    item.maxcustom = Text(prefix + "_maxcustom", "0");
    // A parameter with no mode key is Hidden and gets no row.
    item.mode = static_cast<ItemMode>(Integer(prefix + "_mode", static_cast<int>(ItemMode::Hidden)));
    // Reads after the mode, because the default node count depends on it.
    item.maxnode = Integer(prefix + "_maxnode", DefaultMaxNode(item.mode));
    item.cdetail = Text(prefix + "_cdetail");
    item.edetail = Text(prefix + "_edetail");
  }

 private:
  // 16 for the byte and frequency curves, 64 for the rpm curve, and 0 for every mode without a
  // curve editor.
  static int DefaultMaxNode(ItemMode mode) {
    if (mode == ItemMode::ByteCurve || mode == ItemMode::FrequencyCurve) return 16;
    if (mode == ItemMode::RpmCurve) return 64;
    return 0;
  }

  const rtl::TMemIniFile& langIni_;
  DescriptionSections sections_;
};

// The store to read, or an empty one when the program has none yet.
const rtl::TMemIniFile& StoreOrEmpty(const std::shared_ptr<const rtl::TMemIniFile>& store) {
  // A function-local static, so the reference stays valid after the call. With no store, every
  // read takes its default.
  static const rtl::TMemIniFile empty;
  return store ? *store : empty;
}

// Example: 3 items give "0,1,2". 0 items give an empty text.
std::string AllItemsGroup(int itemCount) {
  std::string group;
  for (int i = 0; i < itemCount; ++i) {
    if (!group.empty()) group += ',';
    group += std::to_string(i);
  }
  return group;
}

}  // namespace

// Order of precedence: exact, then firmware prefix, then hardware prefix, then controller. When
// all are empty, the empty controller name is returned, and callers treat that as "no section".
const std::string& DescriptionSections::Chosen() const {
  for (const std::string* name : {&exact, &firmwarePrefix, &hardwarePrefix, &controller}) {
    if (!name->empty()) return *name;
  }
  return controller;
}

DescriptionSections ResolveDescriptionSections(const rtl::TMemIniFile& langIni, const std::string& name,
                                               const DescriptionKey& device) {
  DescriptionSections sections;
  // An explicit name is the only candidate, even when lang.ini has no such section; its reads then
  // all take their defaults.
  if (!name.empty()) {
    sections.exact = name;
    return sections;
  }
  const std::string& c = device.controller;
  // Without a controller there is no candidate, so every key takes its default.
  if (c.empty()) return sections;
  sections.exact = ExistingOrEmpty(langIni, Joined(Joined(c, device.hardware), device.firmware));
  // Because the prefix search starts with the whole firmware, this can equal `exact`. That is
  // harmless, since `exact` is tried first.
  sections.firmwarePrefix = LongestPrefixSection(langIni, Joined(c, device.hardware), device.firmware);
  sections.hardwarePrefix = LongestPrefixSection(langIni, c, device.hardware);
  sections.controller = ExistingOrEmpty(langIni, c);
  return sections;
}

std::string ReadDescString(const rtl::TMemIniFile& langIni, const DescriptionSections& sections,
                           const std::string& key, const std::string& defaultValue) {
  const std::string& section = sections.Chosen();
  // With no section, the store is not consulted at all.
  return section.empty() ? defaultValue : langIni.ReadString(section, key, defaultValue);
}

int ReadDescInteger(const rtl::TMemIniFile& langIni, const DescriptionSections& sections,
                    const std::string& key, int defaultValue) {
  const std::string& section = sections.Chosen();
  return section.empty() ? defaultValue : langIni.ReadInteger(section, key, defaultValue);
}

bool ReadDescBool(const rtl::TMemIniFile& langIni, const DescriptionSections& sections,
                  const std::string& key, bool defaultValue) {
  const std::string& section = sections.Chosen();
  return section.empty() ? defaultValue : langIni.ReadBool(section, key, defaultValue);
}

void LoadDeviceDescription(const rtl::TMemIniFile& langIni, const std::string& name,
                           DescriptionKey& device, LoadedDescription& loaded) {
  // The name overwrites the caller's controller before resolution.
  if (!name.empty()) device.controller = name;
  const DescriptionReader read(langIni, ResolveDescriptionSections(langIni, name, device));

  loaded.icons = {read.Text("abouticon"), read.Text("firmwareicon"), read.Text("dataicon"),
                  read.Text("calcicon")};

  VERSION& version = loaded.version;
  // Huge counts (INT_MAX from Count) and negative counts land in 0..MaxPages. The item count is
  // clamped in the same way on the next line.
  version.tab = std::clamp(read.Count("tab", 0), 0, MaxPages);
  version.item = std::clamp(read.Count("item", 0), 0, MaxItems);
  // Defaults to the clamped item count. It is not clamped itself, so it may be INT_MAX.
  version.max = read.Count("max", version.item);
  version.addon = read.Integer("addon", 0);
  version.site.enabled = read.Bool("site_enabled", false);
  version.site.cvalue = read.Text("site_cvalue");
  version.site.evalue = read.Text("site_evalue");
  version.site.link = read.Text("site_link");
  version.site.chelp = read.Text("site_chelp");
  version.site.ehelp = read.Text("site_ehelp");

  bool anyGroup = false;
  // Only the first `tab` page records are rewritten. Each group is filtered against the new item
  // count.
  for (int j = 0; j < version.tab; ++j) {
    read.ReadPage(j + 1, version.item, version.tabs[j]);
    anyGroup = anyGroup || !version.tabs[j].group.empty();
  }
  for (int i = 0; i < version.item; ++i) read.ReadItem(i + 1, version.items[i]);
  // This writes page record 0 even when the page count is 0.
  if (!anyGroup) version.tabs[0].group = AllItemsGroup(version.item);
}

// The result starts as the given description, so a load that raises hands that description back.
// The thread starts in the body, after every member, including finished_, is initialized.
MyThread::MyThread(Load load, LoadedDescription current) : load_(std::move(load)), result_{std::move(current), {}} {
  thread_ = std::thread([this] { Execute(); });
}

MyThread::~MyThread() {
  // Joining here keeps the worker from outliving the result it writes into.
  if (thread_.joinable()) thread_.join();
}

void MyThread::Execute() {
  // The UI thread waits for the flag, so a load that fails must set it too;
  // it then keeps the description it started from.
  try {
    // The load works on a copy, so a load that raises partway leaves result_ untouched.
    LoadedDescription loaded = result_.description;
    load_(loaded);
    result_.description = std::move(loaded);
  } catch (const std::exception& error) {
    result_.error = error.what();
  } catch (...) {
    result_.error = "unknown error";
  }
  // The release store pairs with the acquire in Finished(), so the UI thread sees the finished
  // result_.
  finished_.store(true, std::memory_order_release);
}

MyThread::Result MyThread::TakeResult() {
  if (thread_.joinable()) thread_.join();
  // After the join the result is moved out, so a second call gets a moved-from result.
  return std::move(result_);
}

DeviceDescription::DeviceDescription(StoreSource langIni, IconSink applyIcons)
    : langIni_(std::move(langIni)), applyIcons_(std::move(applyIcons)) {}

DeviceDescription::~DeviceDescription() = default;

void DeviceDescription::LoadDeviceDescription(const std::string& name, DescriptionKey& device) {
  // Taking a running load first stops its older result from later overwriting this load.
  if (thread_) TakeBackgroundResult();
  params::LoadDeviceDescription(StoreOrEmpty(langIni_()), name, device, current_);
  if (applyIcons_) applyIcons_(current_.icons);
}

void DeviceDescription::StartBackgroundLoad(const DescriptionKey& device) {
  if (thread_) TakeBackgroundResult();
  thread_ = std::make_unique<MyThread>(
      [store = langIni_(), device = DescriptionKey(device)](LoadedDescription& loaded) mutable {
        params::LoadDeviceDescription(StoreOrEmpty(store), {}, device, loaded);
      },
      current_);
}

bool DeviceDescription::DescriptionLoaded() {
  // With no background load, the description is already complete.
  if (!thread_) return true;
  if (!thread_->Finished()) return false;
  TakeBackgroundResult();
  return true;
}

void DeviceDescription::TakeBackgroundResult() {
  // On failure, the description handed back is the copy of current_ the load started from.
  MyThread::Result result = thread_->TakeResult();
  thread_.reset();
  current_ = std::move(result.description);
  if (!result.error.empty()) rtl::OutputDebugString("device description not loaded: " + result.error);
  if (applyIcons_) applyIcons_(current_.icons);
}

}  // namespace params
