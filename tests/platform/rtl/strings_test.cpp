/*
 * Tests for the string list, text comparison, conversion and trimming routines. Each list case
 * gets a fresh TStringList, builds it with Filled, flattens it with Items and compares one string.
 * The misuse, file and bound tests check that failed calls raise and leave the list's items
 * unchanged. The comparison tests set byte-wise, ASCII-folding and full-folding comparison side by
 * side on the same pairs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TextTrim.h"

using namespace rtl;

namespace {

// Empty items show as adjacent bars, so {"a", "", "b"} gives "a||b" and an empty list gives "".
std::string Items(const TStrings& list) {
  std::string joined;
  for (int i = 0; i < list.Count(); ++i) joined += (i ? "|" : "") + list.Strings(i);
  return joined;
}

// Items go in one by one through Add, so a sorted list places them and applies its duplicate rule.
// The same list is returned, which lets calls chain, as in Filled(l, {"old"}).Assign(&other).
TStringList& Filled(TStringList& list, std::initializer_list<const char*> items) {
  for (const char* item : items) list.Add(item);
  return list;
}

// Pairs are compared with AnsiCompareText, so items that differ only in case count as the same.
// This lets two sorted lists match even when equal items sit in a different order.
bool SameTextLists(const TStrings& a, const TStrings& b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i)
    if (AnsiCompareText(a.Strings(i), b.Strings(i)) != 0) return false;
  return true;
}

// A case's run fills the fresh list it is given and returns what it checks. The name is reported
// on a mismatch.
struct ListCase {
  const char* name;
  std::function<std::string(TStringList&)> run;
  std::string expected;
};

}  // namespace

TEST(StringList, Cases) {
  const ListCase cases[] = {
      {"text joins with CR LF", [](TStringList& l) { return Filled(l, {"a", "", "b"}).Text(); }, "a\r\n\r\nb\r\n"},
      {"text splits at CR, LF and CR LF", [](TStringList& l) { l.SetText("a\r\nb\rc\n\nd\r\n"); return Items(l); },
       "a|b|c||d"},
      {"comma text quotes blanks, quotes and commas",
       [](TStringList& l) { return Filled(l, {"a b", "x", "q\"t", "c,d", "é"}).CommaText(); },
       "\"a b\",x,\"q\"\"t\",\"c,d\",é"},
      {"one empty item is two quotes", [](TStringList& l) { return Filled(l, {""}).CommaText(); }, "\"\""},
      {"comma text read back", [](TStringList& l) { l.SetCommaText("\"a b\",x,\"q\"\"t\",\"\"\"\""); return Items(l); },
       "a b|x|q\"t|\""},
      {"blanks around items skipped, inner blank splits",
       [](TStringList& l) { l.SetCommaText("  a ,, b c"); return Items(l); }, "a||b|c"},
      {"trailing comma gives an empty item", [](TStringList& l) { l.SetCommaText("a,"); return Items(l); }, "a|"},
      {"two quotes give one empty item",
       [](TStringList& l) { l.SetCommaText("\"\""); return std::to_string(l.Count()) + Items(l); }, "1"},
      {"strict delimiter keeps blanks",
       [](TStringList& l) {
         // With a strict delimiter the blank before "b" stays, and the trailing ';' makes an empty
         // last item. DelimitedText quotes "c;d" again because it holds the delimiter.
         l.SetDelimiter(';');
         l.SetStrictDelimiter(true);
         l.SetDelimitedText("a; b;;\"c;d\";");
         return Items(l) + "/" + l.DelimitedText();
       },
       "a| b||c;d|/a; b;;\"c;d\";"},
      {"values by name ignore case",
       [](TStringList& l) {
         // "k=v=w" splits at its first '=', so its value is "v=w". "plain" has no '=', so its name
         // and value are both empty. IndexOfName("K2") finds 1 ignoring case.
         Filled(l, {"k=v=w", "k2=", "plain"});
         return l.Values("K") + "," + l.Values("k2") + "," + l.Names(0) + "," + l.Names(2) + "," +
                std::to_string(l.IndexOfName("K2")) + "," + l.ValueFromIndex(0) + "," + l.ValueFromIndex(2);
       },
       "v=w,,k,,1,v=w,"},
      {"set value replaces, appends, empty deletes",
       [](TStringList& l) {
         Filled(l, {"k=v", "m=1"});
         // An empty value deletes "k=v", "m" is replaced where it stands and "n", not found, is
         // appended.
         l.SetValues("k", "");
         l.SetValues("m", "2");
         l.SetValues("n", "3");
         return Items(l);
       },
       "m=2|n=3"},
      {"sorted, ignore duplicates (case-insensitive)",
       [](TStringList& l) {
         l.SetSorted(true);
         Filled(l, {"b", "a", "c"});
         // Duplicates are ignored, so Add("B") adds nothing and returns 1, the index of the equal
         // "b".
         return std::to_string(l.Add("B")) + ":" + Items(l);
       },
       "1:a|b|c"},
      {"sorted, accept duplicates before equal ones",
       [](TStringList& l) {
         l.SetSorted(true);
         l.SetDuplicates(dupAccept);
         // With dupAccept the "B" goes before the equal "b" already there, giving a|B|b.
         // IndexOf("b") then finds the first equal item, at 1.
         Filled(l, {"b", "a", "B"});
         return std::to_string(l.IndexOf("b")) + ":" + Items(l);
       },
       "1:a|B|b"},
      {"turning sorting on sorts; case sensitivity re-sorts",
       [](TStringList& l) {
         Filled(l, {"b", "C", "a"});
         l.SetSorted(true);
         const std::string insensitive = Items(l);
         // Case-sensitive order is by byte, so "C" (0x43) comes before "a" and "b".
         l.SetCaseSensitive(true);
         return insensitive + "/" + Items(l);
       },
       "a|b|C/C|a|b"},
      {"sorting and sorted adds agree on many texts",
       [](TStringList& l) {
         // Seed 7 gives the same 500 texts on every run. Suffixes "a" and "B" mix cases so that
         // folding matters.
         std::mt19937 random(7);
         TStringList added;
         added.SetSorted(true);
         added.SetDuplicates(dupAccept);
         for (int i = 0; i < 500; ++i) {
           const std::string text = std::to_string(random() % 300) + (random() % 2 ? "a" : "B");
           l.Add(text);
           added.Add(text);
         }
         l.SetSorted(true);
         for (int i = 1; i < l.Count(); ++i)
           if (AnsiCompareText(l.Strings(i - 1), l.Strings(i)) > 0) return "unsorted at " + std::to_string(i);
         return std::to_string(l.Count()) + (SameTextLists(l, added) ? " same" : " differ");
       },
       "500 same"},
      {"objects travel with their texts",
       [](TStringList& l) {
         // The ints serve only as distinct pointer values. Exchange gives b|a|c, then Move(0, 2)
         // gives a|c|b, so objA is at 0 and objB at 2.
         int a = 0, b = 0;
         auto* objA = reinterpret_cast<TObject*>(&a);
         auto* objB = reinterpret_cast<TObject*>(&b);
         l.AddObject("a", objA);
         l.AddObject("b", objB);
         l.Add("c");
         l.Exchange(0, 1);
         l.Move(0, 2);
         return Items(l) + ":" + std::to_string(l.IndexOfObject(objA)) + std::to_string(l.IndexOfObject(objB)) +
                (l.Objects(0) == objA ? "" : "!");
       },
       "a|c|b:02"},
      {"assign copies another list",
       [](TStringList& l) {
         TStringList other;
         Filled(other, {"x", "y"});
         Filled(l, {"old"}).Assign(&other);
         return Items(l);
       },
       "x|y"},
      {"update bracket fires each event once",
       [](TStringList& l) {
         // Only events sent by this list are counted. The bracket turns three adds into one
         // changing and one changed, and Delete adds one of each: "22".
         int changing = 0, changed = 0;
         l.OnChanging = [&](TObject* sender) { changing += sender == &l; };
         l.OnChange = [&](TObject* sender) { changed += sender == &l; };
         l.BeginUpdate();
         Filled(l, {"a", "b", "c"});
         l.EndUpdate();
         l.Delete(0);
         return std::to_string(changing) + std::to_string(changed);
       },
       "22"},
  };
  // A fresh list per case keeps items and settings from carrying over.
  for (const ListCase& c : cases) {
    TStringList list;
    EXPECT_EQ(c.run(list), c.expected) << c.name;
  }
}

TEST(StringList, MisuseRaisesListErrorsAndChangesNothing) {
  TStringList list;
  Filled(list, {"a", "b"});
  // Only EListError is caught. Any other exception leaves the lambda and fails the test.
  auto message = [&](const std::function<void()>& misuse) {
    try {
      misuse();
    } catch (const EListError& error) {
      return error.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { list.Strings(2); }), "List index out of bounds (2)");
  EXPECT_EQ(message([&] { list.Insert(-1, "x"); }), "List index out of bounds (-1)");
  EXPECT_EQ(message([&] { list.Delete(5); }), "List index out of bounds (5)");
  // Count is 2, so a capacity of 1 is refused.
  EXPECT_EQ(message([&] { list.SetCapacity(1); }), "List capacity out of bounds (1)");
  list.SetSorted(true);
  EXPECT_EQ(message([&] { list.Insert(0, "x"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(message([&] { list.SetStrings(0, "x"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(message([&] { list.Move(0, 1); }), "Operation not allowed on sorted list");
  EXPECT_EQ(Items(list), "a|b");  // nothing lost
  // The sort ignores case, so "A" equals "a" and raises under dupError.
  list.SetDuplicates(dupError);
  EXPECT_EQ(message([&] { list.Add("A"); }), "String list does not allow duplicates");
  EXPECT_EQ(Items(list), "a|b");
}

TEST(StringList, FilesAreUtf8AndReadBackWithAnyMark) {
  const auto path = ::testing::TempDir() + "esctool_strings_test.txt";
  // The cases cover CR LF with UTF-8, a dropped UTF-8 mark, UTF-16LE with its odd last byte
  // dropped, invalid UTF-8 read as GBK, and an empty file.
  const struct {
    TBytes bytes;
    const char* items;
  } files[] = {
      {{'a', '\r', '\n', 0xC3, 0xA9}, "a|é"},
      {{0xEF, 0xBB, 0xBF, 'a', '\n', 'b'}, "a|b"},
      {{0xFF, 0xFE, 'a', 0, '\n', 0, 0xE9, 0, 'x'}, "a|é"},  // UTF-16LE, odd byte dropped
      {{'a', 0xD6, 0xD0, 0xCE, 0xC4}, "a中文"},               // not UTF-8: GBK
      {{}, ""},
  };
  for (const auto& file : files) {
    WriteFileBytes(path, file.bytes.data(), file.bytes.size());
    TStringList list;
    // "old" never appears in the expected items, so a load replaces the list rather than adding to
    // it.
    list.Add("old");
    list.LoadFromFile(path);
    EXPECT_EQ(Items(list), file.items);
  }
  TStringList list;
  Filled(list, {"x=1", "ü"});
  // Saved as UTF-8 without a mark, every line, the last included, ends in CR LF.
  list.SaveToFile(path);
  EXPECT_EQ(ReadFileBytes(path), (TBytes{'x', '=', '1', '\r', '\n', 0xC3, 0xBC, '\r', '\n'}));
  std::filesystem::remove(path);
  EXPECT_THROW(list.LoadFromFile(path), EFOpenError);
}

// A file of exactly the text bound is read; one byte more is refused before
// it is read, and the list keeps its items.
TEST(StringList, AFileOverTheTextBoundIsRefused) {
  const auto path = ::testing::TempDir() + "esctool_strings_bound.txt";
  // 6 bytes for "first\n", plus kTextFileLimit - 7 x's, plus one "\n", is exactly kTextFileLimit.
  WriteFileBytes(path, "first\n" + std::string(kTextFileLimit - 7, 'x') + "\n");
  TStringList list;
  list.LoadFromFile(path);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), "first");
  // The resize pads with zeros to one byte over the bound. The refused load keeps the two earlier
  // items.
  std::filesystem::resize_file(path, kTextFileLimit + 1);
  EXPECT_THROW(list.LoadFromFile(path), EFOpenError);
  EXPECT_EQ(list.Count(), 2);
  std::filesystem::remove(path);
}

TEST(TextCompare, CaseFoldingAndAsciiOnly) {
  // str is a case-sensitive byte comparison, text folds ASCII only and ansiText folds fully, so
  // "straße" equals "STRASSE". "ABC" is below "abc" by byte because 'A' is 0x41 and 'a' is 0x61.
  const struct {
    std::string_view a, b;
    int str, text, ansiText;
  } cases[] = {
      {"abc", "abd", -1, -1, -1},
      {"ABC", "abc", -1, 0, 0},
      {"Ärger", "ärger", -1, -1, 0},  // ASCII-only folding leaves Ä apart
      {"straße", "STRASSE", 1, 1, 0},
      {"a", "ab", -1, -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareStr(c.a, c.b), c.str) << c.a << " " << c.b;
    EXPECT_EQ(CompareText(c.a, c.b), c.text) << c.a << " " << c.b;
    EXPECT_EQ(AnsiCompareText(c.a, c.b), c.ansiText) << c.a << " " << c.b;
    // Comparing the UTF-16 forms must give the same result as AnsiCompareText.
    EXPECT_EQ(WideCompareText(Utf8ToUtf16(c.a), Utf8ToUtf16(c.b)), c.ansiText) << c.a << " " << c.b;
  }
  EXPECT_TRUE(SameText("Name", "NAME"));
  EXPECT_FALSE(SameText("Name", "Names"));
}

// Bytes that are not UTF-8 (GBK texts, a cut sequence) fold as ASCII and stay
// apart byte by byte, read no further than their end.
TEST(TextCompare, BytesThatAreNotUtf8) {
  // The two texts differ only in their last byte, 0xF0 against 0xF1, so they compare -1 and then
  // 1.
  const std::string gbkA("\xD6\xD0\xF0"), gbkB("\xD6\xD0\xF1");
  const struct {
    std::string a, b;
    int ansiText;
  } cases[] = {
      {gbkA, gbkB, -1},
      {gbkB, gbkA, 1},
      {"AB\xD6", "ab\xD6", 0},
      {"\xC3", "\xC3\xA4", -1},  // a cut sequence against a whole one
      {std::string("a\0b", 3), std::string("A\0c", 3), -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiCompareText(c.a, c.b), c.ansiText) << c.a << " " << c.b;
    EXPECT_EQ(AnsiSameText(c.a, c.b), c.ansiText == 0) << c.a << " " << c.b;
  }
  // ASCII letters are folded even after bytes that are not UTF-8. LowerCase, unlike CaseFold,
  // leaves Ä as it is.
  EXPECT_EQ(CaseFold("\xD6\xD0" "AB"), "\xD6\xD0" "ab");
  EXPECT_EQ(CaseFold("ÄRGER"), "ärger");
  EXPECT_EQ(LowerCase("ÄRGER.Txt"), "Ärger.txt");
}

// Any byte from 0x01 to 0x20 counts as a blank, so " \x01 " trims to empty. Bytes of 0x80 and
// above, such as those of UTF-8 text, are never trimmed.
TEST(TextTrim, BlanksAreBytesUpToSpace) {
  const struct {
    std::string_view text, trimmed, left, right;
  } cases[] = {
      {" \t\r\nx y\r\n", "x y", "x y\r\n", " \t\r\nx y"},
      {"中文", "中文", "中文", "中文"},
      {" é ", "é", "é ", " é"},
      {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},  // bytes of 0x80 and above stay
      {" \x01 ", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.text), c.trimmed) << c.text;
    EXPECT_EQ(TrimLeft(c.text), c.left) << c.text;
    EXPECT_EQ(TrimRight(c.text), c.right) << c.text;
  }
}
