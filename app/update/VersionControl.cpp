/*
 * Reads the installed versions from the local version file and the offered ones from a fetched
 * copy into one shared UpdateState, then compares them. GetXMLDBVersion has to run first: the
 * NumericVersionCodes flag it sets decides whether ReadOfferedVersion stores remote codes and
 * whether IsNewerOffer compares codes or version texts. The local read swallows rtl::Exception,
 * while the remote read lets its failures reach the caller.
 */
#include "app/update/VersionControl.h"

#include "platform/net/XmlDocument.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextTrim.h"

namespace app {
namespace {

const char* ElementName(UpdateTarget target) { return target == UpdateTarget::Software ? "Software" : "Database"; }

// A version code, with the blanks a pretty printer puts around it.
int CodeOf(const net::TXmlNode& code) { return rtl::StrToInt(rtl::Trim(code.Text())); }

}  // namespace

void GetXMLDBVersion(UpdateState& state, const std::string& programFolder) {
  try {
    net::TXmlDocument document;
    document.LoadFromFile(programFolder + "version_control.xml");
    const net::TXmlNode root = document.DocumentElement();
    const net::TXmlNode software = root.FindNode("Software");
    const net::TXmlNode database = root.FindNode("Database");
    // Without both elements the state is left exactly as it was.
    if (!software || !database) return;
    const net::TXmlNode softwareCode = software.FindNode("VersionCode");
    const net::TXmlNode databaseCode = database.FindNode("VersionCode");
    if (softwareCode && databaseCode) {
      // Both codes are converted into locals before any field is set, so a second code that fails
      // to convert leaves the flag and both stored codes unchanged.
      const int localSoftwareCode = CodeOf(softwareCode);
      const int localDatabaseCode = CodeOf(databaseCode);
      state.NumericVersionCodes = true;
      state.LocalSoftwareCode = localSoftwareCode;
      state.LocalDatabaseCode = localDatabaseCode;
    } else {
      state.NumericVersionCodes = false;
    }
    // The version texts come after the codes, so a missing Version element still leaves the codes
    // just set.
    state.LocalSoftwareVersion = software.FindNode("Version").Text();
    state.LocalDatabaseVersion = database.FindNode("Version").Text();
  } catch (const rtl::Exception&) {
  }
}

void ReadOfferedVersion(UpdateState& state, const std::string& fileName, UpdateTarget target, bool chinese) {
  net::TXmlDocument document;
  document.LoadFromFile(fileName);
  const net::TXmlNode element = document.DocumentElement().FindNode(ElementName(target));
  const bool software = target == UpdateTarget::Software;
  // A remote code is stored only when the local codes are numeric, because IsNewerOffer reads
  // codes only then; an element without VersionCode keeps the earlier remote code.
  if (const net::TXmlNode code = element.FindNode("VersionCode"); code && state.NumericVersionCodes)
    (software ? state.RemoteSoftwareCode : state.RemoteDatabaseCode) = CodeOf(code);
  (software ? state.RemoteSoftwareVersion : state.RemoteDatabaseVersion) = element.FindNode("Version").Text();
  // ReadmeUrl and PackageUrls are shared by both targets, so each call overwrites them with the
  // last target read.
  state.ReadmeUrl = element.FindNode(chinese ? "ReadmeCn" : "ReadmeEn").Text();
  state.PackageUrls = element.FindNode("Url").Text();
}

bool IsNewerOffer(const UpdateState& state, UpdateTarget target) {
  const bool software = target == UpdateTarget::Software;
  // Equal values are never newer: local code 12 against remote 12 gives false, and 12 against 13
  // gives true.
  if (state.NumericVersionCodes)
    return software ? state.LocalSoftwareCode < state.RemoteSoftwareCode
                    : state.LocalDatabaseCode < state.RemoteDatabaseCode;
  // std::string compares its bytes as unsigned characters.
  return software ? state.LocalSoftwareVersion < state.RemoteSoftwareVersion
                  : state.LocalDatabaseVersion < state.RemoteDatabaseVersion;
}

}  // namespace app
