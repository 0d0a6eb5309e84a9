// The installed and offered versions and the rule that says an offer is newer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/update/VersionControl.h"
#include "platform/net/XmlDocument.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/fifo_read.h"

namespace {

namespace fs = std::filesystem;
using app::UpdateState;
using app::UpdateTarget;

// Wraps the software and database element texts, in that order, in the root element under an XML
// declaration; passing an empty string leaves that element out, as the "no database element" case
// does.
std::string VersionXml(const std::string& software, const std::string& database) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><VersionControl>" + software + database + "</VersionControl>";
}

// Each test works in its own folder, named with the process id under the test temp directory, and
// TearDown removes it with everything in it.
class VersionControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing empty component makes folder_.string() end in a separator; that string is the
    // folder handed to GetXMLDBVersion, which reads version_control.xml from it.
    folder_ = fs::path(::testing::TempDir()) / ("app-version-" + std::to_string(getpid())) / "";
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Returns the full path so tests can hand it straight to ReadOfferedVersion.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (folder_ / name).string();
    rtl::WriteFileBytes(path, text);
    return path;
  }

  fs::path folder_;
};

TEST_F(VersionControlTest, ReadsTheInstalledVersionsAsFarAsTheFileAllows) {
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    bool numeric;
    int softwareCode, databaseCode;
    const char* softwareVersion;
    const char* databaseVersion;
  };
  const std::string software = "<Software><Version>V4.0</Version><VersionCode>40</VersionCode></Software>";
  const std::string database = "<Database><Version>2019-05-20</Version><VersionCode>7</VersionCode></Database>";
  const std::string whole = VersionXml(software, database);
  // The cases show the rule: NumericVersionCodes is true only when both codes parse, blanks around
  // them allowed. One missing code keeps both version texts but leaves the codes at 0. A code such
  // as "7b", a missing database element, a malformed file or one past net::kXmlFileLimit leaves
  // everything at its default. A missing database version still gives the codes 40 and 7.
  const Case cases[] = {
      {"both codes", whole, true, 40, 7, "V4.0", "2019-05-20"},
      {"no database code", VersionXml(software, "<Database><Version>D</Version></Database>"), false, 0, 0, "V4.0",
       "D"},
      {"no software code", VersionXml("<Software><Version>S</Version></Software>", database), false, 0, 0, "S",
       "2019-05-20"},
      {"a code that is no integer",
       VersionXml(software, "<Database><Version>D</Version><VersionCode>7b</VersionCode></Database>"), false, 0, 0,
       "", ""},
      {"blanks around the codes",
       VersionXml("<Software><Version>V4.0</Version><VersionCode>\n  40\n</VersionCode></Software>",
                   "<Database><Version>D</Version><VersionCode> 7\t</VersionCode></Database>"),
       true, 40, 7, "V4.0", "D"},
      {"no database element", VersionXml(software, ""), false, 0, 0, "", ""},
      {"no database version", VersionXml(software, "<Database><VersionCode>7</VersionCode></Database>"), true, 40, 7,
       "V4.0", ""},
      {"not well formed", "<VersionControl><Software>", false, 0, 0, "", ""},
      {"more bytes than an XML file may hold", whole + std::string(net::kXmlFileLimit + 1 - whole.size(), ' '), false,
       0, 0, "", ""},
      {"no file", "", false, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    // Earlier cases wrote the file, so it is removed first; otherwise the "no file" case would
    // read the previous case's XML.
    fs::remove(folder_ / "version_control.xml");
    if (!c.file.empty()) Write("version_control.xml", c.file);
    UpdateState state;
    app::GetXMLDBVersion(state, folder_.string());
    EXPECT_EQ(state.NumericVersionCodes, c.numeric) << c.what;
    EXPECT_EQ(state.LocalSoftwareCode, c.softwareCode) << c.what;
    EXPECT_EQ(state.LocalDatabaseCode, c.databaseCode) << c.what;
    EXPECT_EQ(state.LocalSoftwareVersion, c.softwareVersion) << c.what;
    EXPECT_EQ(state.LocalDatabaseVersion, c.databaseVersion) << c.what;
  }
}

// A FIFO in place of the file must not block the read waiting for a writer. The read fails like a
// missing file, and the preset "as before" shows that a failed read leaves LocalDatabaseVersion
// untouched.
TEST_F(VersionControlTest, AFifoNamedLikeTheInstalledVersionsIsNotWaitedFor) {
  const std::string fifo = (folder_ / "version_control.xml").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const UpdateState state = test_support::ReadWithoutWaitingForAWriter(fifo, [&] {
    UpdateState read;
    read.LocalDatabaseVersion = "as before";
    app::GetXMLDBVersion(read, folder_.string());
    return read;
  });
  EXPECT_FALSE(state.NumericVersionCodes);
  EXPECT_EQ(state.LocalSoftwareVersion, "");
  EXPECT_EQ(state.LocalDatabaseVersion, "as before");
}

// With numeric codes, only the codes count: 40/41 is newer, 41/40 and 40/40 are not, even when the
// texts disagree. Without them, the texts compare bytewise, so "V4.0.10" is not newer than
// "V4.0.9": the first five bytes match, and then '1' is below '9'.
TEST(IsNewerOfferTest, ComparesCodesOrVersionTextsAsBytes) {
  struct Case {
    bool numeric;
    int localCode, remoteCode;
    const char* localVersion;
    const char* remoteVersion;
    bool newer;
  };
  const Case cases[] = {
      {true, 40, 40, "V4.0", "V4.1", false},  // equal codes win over differing texts
      {true, 40, 41, "V4.1", "V4.0", true},
      {true, 41, 40, "", "", false},
      {true, -1, 0, "", "", true},
      {false, 9, 1, "V4.0.9", "V4.0.10", false},
      {false, 0, 0, "V4.0", "V4.0.5", true},  // a proper prefix is the smaller
      {false, 0, 0, "V4.0", "V4.0", false},
      {false, 0, 0, "Va", "V\xC3\xA9", true},  // bytes compare unsigned
      {false, 0, 0, "", "", false},
  };
  for (const Case& c : cases) {
    // Each case runs once per target and sets only that target's fields, so both targets must
    // follow the same rule.
    for (const UpdateTarget target : {UpdateTarget::Software, UpdateTarget::Database}) {
      UpdateState state;
      state.NumericVersionCodes = c.numeric;
      const bool software = target == UpdateTarget::Software;
      (software ? state.LocalSoftwareCode : state.LocalDatabaseCode) = c.localCode;
      (software ? state.RemoteSoftwareCode : state.RemoteDatabaseCode) = c.remoteCode;
      (software ? state.LocalSoftwareVersion : state.LocalDatabaseVersion) = c.localVersion;
      (software ? state.RemoteSoftwareVersion : state.RemoteDatabaseVersion) = c.remoteVersion;
      EXPECT_EQ(app::IsNewerOffer(state, target), c.newer)
          << c.localCode << "/" << c.remoteCode << " " << c.localVersion << "/" << c.remoteVersion;
    }
  }
}

// Values are stored as they are read, so a later failure keeps what came before it.
TEST_F(VersionControlTest, ReadsTheOfferAndKeepsEarlierValuesPastAFailure) {
  const std::string offer = Write(
      "_control.tmp",
      VersionXml("<Software><Version>V4.2</Version><VersionCode>42</VersionCode><ReadmeCn>cn.txt</ReadmeCn>"
                  "<ReadmeEn>en.txt</ReadmeEn><Url>a.exe|b.exe</Url></Software>",
                  "<Database><Version>2021-01-01</Version><ReadmeCn>dcn</ReadmeCn><ReadmeEn>den</ReadmeEn>"
                  "<Url>db.zip</Url></Database>"));
  UpdateState state;
  state.NumericVersionCodes = true;
  state.LocalSoftwareCode = 40;
  // Passing true takes ReadmeCn ("cn.txt") as the readme; the database read below passes false and
  // gets ReadmeEn ("den").
  app::ReadOfferedVersion(state, offer, UpdateTarget::Software, true);
  EXPECT_EQ(state.RemoteSoftwareCode, 42);
  EXPECT_EQ(state.RemoteSoftwareVersion, "V4.2");
  EXPECT_EQ(state.ReadmeUrl, "cn.txt");
  EXPECT_EQ(state.PackageUrls, "a.exe|b.exe");
  EXPECT_TRUE(app::IsNewerOffer(state, UpdateTarget::Software));

  // A database offer without a code keeps the remote code it had: none yet.
  app::ReadOfferedVersion(state, offer, UpdateTarget::Database, false);
  EXPECT_EQ(state.RemoteDatabaseCode, 0);
  EXPECT_EQ(state.RemoteDatabaseVersion, "2021-01-01");
  EXPECT_EQ(state.ReadmeUrl, "den");
  EXPECT_EQ(state.PackageUrls, "db.zip");

  const std::string noUrl = Write(
      "no_url.tmp", VersionXml("<Software><Version>V5</Version><VersionCode>50</VersionCode>"
                                "<ReadmeEn>new.txt</ReadmeEn></Software>",
                                ""));
  // With no Url the read throws, yet code 50 and readme "new.txt" are already stored, and
  // PackageUrls keeps "db.zip" from the database offer.
  EXPECT_THROW(app::ReadOfferedVersion(state, noUrl, UpdateTarget::Software, false), net::EXmlError);
  EXPECT_EQ(state.RemoteSoftwareCode, 50);
  EXPECT_EQ(state.ReadmeUrl, "new.txt");
  EXPECT_EQ(state.PackageUrls, "db.zip");

  const std::string badCode = Write(
      "bad_code.tmp", VersionXml("<Software><Version>V6</Version><VersionCode>six</VersionCode></Software>", ""));
  // The code "six" fails conversion, and the version stays "V5" rather than "V6", so the read
  // stops before that text is stored.
  EXPECT_THROW(app::ReadOfferedVersion(state, badCode, UpdateTarget::Software, false), rtl::EConvertError);
  EXPECT_EQ(state.RemoteSoftwareVersion, "V5");

  const std::string malformed = Write("malformed.tmp", "<VersionControl><Software>");
  // A malformed file throws before any field changes, so the code stays 50.
  EXPECT_THROW(app::ReadOfferedVersion(state, malformed, UpdateTarget::Software, false), net::EXmlError);
  EXPECT_EQ(state.RemoteSoftwareCode, 50);
}

}  // namespace
