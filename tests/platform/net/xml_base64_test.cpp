// The XML document's lookups and the Base64 decoder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/net/Base64.h"
#include "platform/net/XmlDocument.h"
#include "platform/rtl/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

// Each test writes its XML to a temporary file whose name carries the process id, so parallel test
// processes do not share it; TearDown removes the file.
class XmlDocumentTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove(file_); }
  void Load(const std::string& text) {
    rtl::WriteFileBytes(file_.string(), text);
    document_.LoadFromFile(file_.string());
  }

  fs::path file_ = fs::path(::testing::TempDir()) / ("net-xml-" + std::to_string(getpid()) + ".xml");
  net::TXmlDocument document_;
};

TEST_F(XmlDocumentTest, FindsTheFirstDirectChildOfAName) {
  // The text has leading bytes and an XML declaration before the root, a Software nested inside
  // Other, and two direct Software children.
  Load("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
       "<AnyName><Other><Software><Version>nested</Version></Software></Other>"
       "<Software><Version> V4.0 </Version><ReadmeCn><![CDATA[http://h/a?b=1&c=2]]></ReadmeCn></Software>"
       "<Software><Version>second</Version></Software><Database/></AnyName>");
  const net::TXmlNode root = document_.DocumentElement();
  EXPECT_EQ(root.Name(), "AnyName");
  // The Software nested in Other is skipped, and of the two direct ones the first is returned, so
  // its Version is " V4.0 " and not "second".
  const net::TXmlNode software = root.FindNode("Software");
  // Text keeps surrounding spaces untrimmed.
  EXPECT_EQ(software.FindNode("Version").Text(), " V4.0 ");
  // CDATA content comes back as written, with "&" left unescaped.
  EXPECT_EQ(software.FindNode("ReadmeCn").Text(), "http://h/a?b=1&c=2");
  EXPECT_EQ(root.FindNode("Database").Text(), "");
  EXPECT_FALSE(root.FindNode("software")) << "names are case-sensitive";
  EXPECT_FALSE(root.FindNode("Version")) << "only direct children count";
  EXPECT_FALSE(root.FindNode("Missing").FindNode("Version"));
  // Lookups on an empty node stay empty, but reading Text from one throws.
  EXPECT_THROW(root.FindNode("Missing").FindNode("Version").Text(), net::EXmlError);
}

TEST_F(XmlDocumentTest, ABrokenOrMissingFileIsAnError) {
  // These are empty input, mismatched tags, no markup, and two root elements.
  for (const char* text : {"", "<a><b></a>", "no xml at all", "<a></a><b></b>"}) {
    rtl::WriteFileBytes(file_.string(), text);
    EXPECT_THROW(document_.LoadFromFile(file_.string()), net::EXmlError) << text;
    EXPECT_FALSE(document_.DocumentElement()) << text;
  }
  fs::remove(file_);
  // A file that no longer exists is also an error.
  EXPECT_THROW(document_.LoadFromFile(file_.string()), net::EXmlError);
}

// A document of exactly the bound (kXmlFileLimit unless one is given)
// loads; one byte more is an error naming the file, and none is loaded.
TEST_F(XmlDocumentTest, AFileOverItsBoundIsAnError) {
  const std::string document = "<VersionControl/>";
  // The first pass uses the default bound; the second passes 64 explicitly.
  for (const std::optional<std::size_t> given : {std::optional<std::size_t>(), std::optional<std::size_t>(64)}) {
    const std::size_t bound = given.value_or(net::kXmlFileLimit);
    SCOPED_TRACE(bound);
    const auto load = [&](std::size_t size) {
      // The document is padded with spaces to exactly size bytes; with bound 64 and the
      // 17-character document, 47 spaces are added, then 48.
      rtl::WriteFileBytes(file_.string(), document + std::string(size - document.size(), ' '));
      if (given)
        document_.LoadFromFile(file_.string(), *given);
      else
        document_.LoadFromFile(file_.string());
    };
    load(bound);
    EXPECT_EQ(document_.DocumentElement().Name(), "VersionControl");
    try {
      load(bound + 1);
      ADD_FAILURE() << "loaded";
    } catch (const net::EXmlError& e) {
      EXPECT_NE(e.Message().find(file_.string()), std::string::npos) << e.Message();
    }
    // A failed load also drops the document that the in-bound load had just loaded.
    EXPECT_FALSE(document_.DocumentElement());
  }
}

TEST(Base64Test, DecodesTheStandardAlphabet) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  const Case cases[] = {
      {"eyJEYXRhIjpbXX0=", "{\"Data\":[]}"},
      {"eyJEYXRh\r\nIjpbXX0=", "{\"Data\":[]}"},  // line breaks are skipped
      {"/+8A", std::string("\xFF\xEF\x00", 3)},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(net::Base64Decode(c.text), c.bytes) << c.text;
}

}  // namespace
