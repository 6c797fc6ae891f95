// The special-words list: the file format, loading rules and look-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "lang/USegment.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "segment_support.h"
#include "support/Scratch.h"

namespace {

using namespace Vesku::Lang;
using SegmentTest::Utf8;
using W = TVkLWord;

struct TEntry {
  std::u16string Text;
  uint16_t Type = 0;
  char16_t Gender = 0;
  char16_t Number = 0;
  friend bool operator==(const TEntry&, const TEntry&) = default;
};

void PrintTo(const TEntry& e, std::ostream* os) {
  *os << "{\"" << Utf8(e.Text) << "\" " << e.Type << " " << char(e.Gender ? e.Gender : '-') << " "
      << char(e.Number ? e.Number : '-') << "}";
}

std::vector<TEntry> Entries(const TVkLSpecialWordList& aList) {
  std::vector<TEntry> entries;
  for (int32_t i = 0; i < aList.Count(); ++i)
    entries.push_back({aList[i].FText, aList[i].FType, aList[i].FGender, aList[i].FNumber});
  return entries;
}

class SegmentSpecialFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& aName, const std::string& aBytes) {
    const std::string path = FScratch.Path(aName);
    std::ofstream(path, std::ios::binary) << aBytes;
    return path;
  }
  std::vector<TEntry> Load(const std::string& aBytes, bool aIsAddendum) {
    TVkLSpecialWordList list;
    list.LoadFromFile(Write("words.nvsw", aBytes), aIsAddendum);
    return Entries(list);
  }

  TestSupport::TScratch FScratch;
};

TEST_F(SegmentSpecialFileTest, LinesGiveEntriesAndUpperCaseTwins) {
  struct TCase {
    std::string File;  // UTF-8 with a byte-order mark added
    std::vector<TEntry> Special;
    std::vector<TEntry> Addendum;
  };
  const TCase cases[] = {
      {"New York\tCity\r\n", {{u"NEW YORK", 103}, {u"New York", 103}}, {{u"New York", 103}}},
      // Locale-independent capitals: the dotless-free "I", and "ß" stays.
      {"istanbul\tName", {{u"ISTANBUL", 105}, {u"istanbul", 105}}, {{u"istanbul", 105}}},
      {"stra\xC3\x9F" "e", {{u"STRA\u00DFE"}, {u"stra\u00DFe"}}, {{u"stra\u00DFe"}}},
      {"NATO\tAcronym", {{u"NATO", 104}}, {{u"NATO", 104}}},  // no twin when nothing changes
      // Type names in any letter case; unknown names and missing fields are 0.
      {"X\tcity\nY\tCOUNTRY\nZ\tTown\nV", {{u"V"}, {u"X", 103}, {u"Y", 101}, {u"Z"}}, {}},
      {"X\tregion\nY\tOrganisation\nZ\tproduct", {{u"X", 102}, {u"Y", 106}, {u"Z", 107}}, {}},
      // Gender and number: exactly one of the listed upper-case letters.
      {"A\tName\tF\tS\nB\tName\tm\tp\nC\tName\tFM\tSP\nD\tName\tN\tN\tignored\tmore",
       {{u"A", 105, u'F', u'S'}, {u"B", 105}, {u"C", 105}, {u"D", 105, u'N', u'N'}},
       {}},
      {"E\t\tM\nG\tName\t\tP", {{u"E", 0, u'M'}, {u"G", 105, 0, u'P'}}, {}},
      // Fields are not trimmed one by one.
      {"X \tCity\nY\t City", {{u"X ", 103}, {u"Y"}}, {}},
      // Comments and empty lines; a leading TAB is trimmed away.
      {"# comment\n\n   \t \n  # indented\n\tCity\n", {{u"CITY"}, {u"City"}}, {{u"City"}}},
      // Duplicates stay.
      {"Ab\nAb\n", {{u"AB"}, {u"AB"}, {u"Ab"}, {u"Ab"}}, {{u"Ab"}, {u"Ab"}}},
      // Control characters at the ends are trimmed, a lone CR too.
      {"\x01Key\x1F\r", {{u"KEY"}, {u"Key"}}, {}},
  };
  for (const TCase& c : cases) {
    const std::string file = "\xEF\xBB\xBF" + c.File;
    EXPECT_EQ(Load(file, false), c.Special) << c.File;
    if (!c.Addendum.empty()) {
      EXPECT_EQ(Load(file, true), c.Addendum) << c.File;
    }
  }
}

TEST_F(SegmentSpecialFileTest, ByteOrderMarkGivesTheEncoding) {
  const std::vector<TEntry> expected = {{u"\u015Eehir", 103}};  // "Şehir", no twin in an addendum
  EXPECT_EQ(Load("\xEF\xBB\xBF\xC5\x9E" "ehir\tCity\r\n", true), expected);
  // UTF-16 little-endian and big-endian.
  EXPECT_EQ(Load(std::string("\xFF\xFE\x5E\x01" "e\0h\0i\0r\0\t\0C\0i\0t\0y\0\r\0\n\0", 26), true), expected);
  EXPECT_EQ(Load(std::string("\xFE\xFF\x01\x5E\0e\0h\0i\0r\0\t\0C\0i\0t\0y\0\n", 24), true), expected);
}

TEST_F(SegmentSpecialFileTest, FileWithoutMarkIsReadInTheAnsiCodePage) {
  // UTF-8 bytes without a mark, read as Windows-1252: they do not match.
  FScratch.Set("LC_ALL", "C");
  EXPECT_EQ(Load("\xC5\x9E" "ehir", true), (std::vector<TEntry>{{u"\u00C5\u017E" "ehir"}}));
  // ISO-8859-9 makes the byte 0xDE a capital S with cedilla.
  FScratch.Set("LC_ALL", "tr_TR.ISO-8859-9");
  EXPECT_EQ(Load("\xDE" "ehir", true), (std::vector<TEntry>{{u"\u015Eehir"}}));
}

TEST_F(SegmentSpecialFileTest, OddFinalByteOfUtf16EndsReadingQuietly) {
  const std::string file("\xFF\xFE" "a\0\n\0b\0c", 9);
  EXPECT_EQ(Load(file, true), (std::vector<TEntry>{{u"a"}, {u"b"}}));
}

TEST_F(SegmentSpecialFileTest, MissingFileOrEmptyNameChangesNothing) {
  TVkLSpecialWordList list;
  list.Add(std::make_unique<TVkLSpecialWord>(u"b", 0, 0, 0));
  list.Add(std::make_unique<TVkLSpecialWord>(u"a", 0, 0, 0));
  list.LoadFromFile(FScratch.Path("missing.nvsw"), false);
  list.LoadFromFile(std::string(), false);
  EXPECT_EQ(Entries(list), (std::vector<TEntry>{{u"b"}, {u"a"}}));  // not even sorted
  TVkLSpecialWordList fromMissing(FScratch.Path("missing.nvsw"));
  EXPECT_EQ(fromMissing.Count(), 0);
}

TEST_F(SegmentSpecialFileTest, SpecialFileReplacesAndAddendumAdds) {
  const std::string special = Write("tr_TR.nvsw", "Ankara\tCity\n");
  const std::string addendum = Write("mine.txt", "# words\nzeytin\nAnkara\n");
  const std::string empty = Write("empty.txt", "# nothing\n");
  TVkLSpecialWordList list(special);
  list.LoadFromFile(addendum, true);
  EXPECT_EQ(Entries(list), (std::vector<TEntry>{{u"ANKARA", 103}, {u"Ankara", 103}, {u"Ankara"}, {u"zeytin"}}));
  // Equal texts: the special-words file's entry comes first, so a look-up reports its type.
  int32_t pos = -1;
  ASSERT_TRUE(list.BinarySearch(u"Ankara", pos));
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(list[pos].FType, 103);

  list.LoadFromFile(empty, true);
  EXPECT_EQ(list.Count(), 4);
  list.LoadFromFile(special, false);
  EXPECT_EQ(Entries(list), (std::vector<TEntry>{{u"ANKARA", 103}, {u"Ankara", 103}}));
  list.LoadFromFile(empty, false);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(SegmentSpecialFileTest, AddendumWithoutEntriesIsOnlySorted) {
  TVkLSpecialWordList list;
  list.Add(std::make_unique<TVkLSpecialWord>(u"b", 0, 0, 0));
  list.Add(std::make_unique<TVkLSpecialWord>(u"a", 0, 0, 0));
  list.LoadFromFile(Write("empty.txt", ""), true);
  EXPECT_EQ(Entries(list), (std::vector<TEntry>{{u"a"}, {u"b"}}));
}

TEST_F(SegmentSpecialFileTest, Utf16FileNameOverloadsReadTheSameFile) {
  const std::string path = Write("\xC3\xBC" "nl\xC3\xBC.nvsw", "Ay\n");  // "ünlü.nvsw"
  TVkLSpecialWordList list(Platform::FromUtf8(path));
  EXPECT_EQ(list.Count(), 2);
  list.LoadFromFile(Platform::FromUtf8(path), true);
  EXPECT_EQ(list.Count(), 3);
}

TEST(SegmentSpecialErrorTest, FileThatCannotBeReadRaises) {
  // A regular file whose first read fails (EIO at offset 0).
  const std::string path = "/proc/self/mem";
  ASSERT_TRUE(Platform::FileExists(path));
  TVkLSpecialWordList list;
  list.Add(std::make_unique<TVkLSpecialWord>(u"kept", 0, 0, 0));
  EXPECT_THROW(list.LoadFromFile(path, true), std::runtime_error);
  EXPECT_EQ(list.Count(), 1);  // an addendum load leaves the list alone
  EXPECT_THROW(TVkLSpecialWordList{path}, std::runtime_error);
}

TVkLSpecialWordList ListOf(std::initializer_list<std::u16string> aTexts) {
  TVkLSpecialWordList list;
  for (const std::u16string& t : aTexts) list.Add(std::make_unique<TVkLSpecialWord>(t, 0, 0, 0));
  list.Sort();
  return list;
}

// The entry Find reports for a key, or "-" for none.
std::u16string Found(const TVkLSpecialWordList& aList, const std::u16string& aKey) {
  int32_t pos = -1;
  if (!aList.Find(aKey.c_str(), pos)) return u"-";
  return aList[pos].FText;
}

TEST(SegmentSpecialFindTest, FindsTheLongestListedBeginning) {
  const TVkLSpecialWordList list = ListOf({u"New", u"New York"});
  EXPECT_EQ(Found(list, u"New York City"), u"New York");
  EXPECT_EQ(Found(list, u"New York"), u"New York");
  EXPECT_EQ(Found(list, u"New Zealand"), u"New");
  EXPECT_EQ(Found(list, u"Newton"), u"New");      // no word boundary is checked
  EXPECT_EQ(Found(list, u"New"), u"New");
  EXPECT_EQ(Found(list, u"in New York"), u"-");
  EXPECT_EQ(Found(list, u"Ne"), u"-");
  EXPECT_EQ(Found(list, u""), u"-");
  EXPECT_EQ(Found(ListOf({}), u"New York"), u"-");
}

TEST(SegmentSpecialFindTest, WalksBackOnlyThroughEntriesThatShareAFirstWord) {
  // Past "New Jersey" and "New York" (both begin with the leading word "New").
  EXPECT_EQ(Found(ListOf({u"New", u"New Jersey", u"New York"}), u"New Zealand"), u"New");
  // "Newa" has the leading word "Newa", which "Newb" does not begin with: the
  // walk gives up before it reaches "New".
  EXPECT_EQ(Found(ListOf({u"New", u"Newa", u"Newb"}), u"Newcastle"), u"-");
  // An entry with no leading word ends the walk too.
  EXPECT_EQ(Found(ListOf({u"(", u"(a"}), u"(b"), u"-");
  EXPECT_EQ(Found(ListOf({u"(", u"(a"}), u"(a b"), u"(a");
}

TEST(SegmentSpecialFindTest, KeyEndsAtItsTerminator) {
  const TVkLSpecialWordList list = ListOf({u"ab", u"abc"});
  const std::u16string key(u"ab\0c", 4);
  int32_t pos = -1;
  ASSERT_TRUE(list.Find(key.c_str(), pos));
  EXPECT_EQ(list[pos].FText, u"ab");
}

TEST(SegmentSpecialFindTest, OrdinalOrderWithoutCaseFolding) {
  const TVkLSpecialWordList list = ListOf({u"b", u"\u00E9", u"B", u"ab", u"a", u"\uFF21"});
  EXPECT_EQ(Entries(list), (std::vector<TEntry>{{u"B"}, {u"a"}, {u"ab"}, {u"b"}, {u"\u00E9"}, {u"\uFF21"}}));
  TVkLSpecialWord a(u"ab", 0, 0, 0), b(u"abc", 0, 0, 0), c(u"B", 0, 0, 0);
  EXPECT_LT(TVkLSpecialWordComparer::Compare(a, b), 0);
  EXPECT_GT(TVkLSpecialWordComparer::Compare(a, c), 0);
  EXPECT_EQ(TVkLSpecialWordComparer::Compare(a, a), 0);
}

TEST(SegmentSpecialFindTest, BinarySearchFindsTheLowestEqualEntry) {
  TVkLSpecialWordList list;
  list.Add(std::make_unique<TVkLSpecialWord>(u"x", 103, 0, 0));
  list.Add(std::make_unique<TVkLSpecialWord>(u"a", 0, 0, 0));
  list.Add(std::make_unique<TVkLSpecialWord>(u"x", 0, 0, 0));
  list.Add(std::make_unique<TVkLSpecialWord>(u"", 0, 0, 0));  // dropped
  list.Sort();
  ASSERT_EQ(list.Count(), 3);
  int32_t pos = -1;
  EXPECT_TRUE(list.BinarySearch(u"x", pos));
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(list[pos].FType, 103);
  EXPECT_FALSE(list.BinarySearch(u"b", pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(list.BinarySearch(u"X", pos));
}

TEST(SegmentSpecialFindTest, LeadingWordIsTheLetterOrDigitBeginning) {
  EXPECT_EQ(TVkLSpecialWord(u"New York", 0, 0, 0).LeadingWord(), u"New");
  EXPECT_EQ(TVkLSpecialWord(u"3M Company", 0, 0, 0).LeadingWord(), u"3M");
  EXPECT_EQ(TVkLSpecialWord(u"\u0130zmir-", 0, 0, 0).LeadingWord(), u"\u0130zmir");
  EXPECT_EQ(TVkLSpecialWord(u"(a)", 0, 0, 0).LeadingWord(), u"");
}

}  // namespace

namespace {

// The quick "no" tests of a sorted list never change an answer: Find and
// BinarySearch agree with a list of the same entries added in order and never
// sorted (which searches without the index and the start filter).
TEST(SegmentSpecialFindTest, QuickTestsAgreeWithTheUnindexedSearch) {
  std::vector<std::u16string> texts = {u"A",        u"AB",          u"ABD",  u"Ad",   u"Adana", u"New",
                                       u"New York", u"İZMİR",       u"İzmir", u"x",   u"xy",    u"\u00E7a",
                                       u"Çin Halk", u"Çin Halk Cumhuriyeti", u"10 Downing"};
  std::sort(texts.begin(), texts.end());
  TVkLSpecialWordList indexed, plain;
  for (const std::u16string& t : texts) {
    indexed.Add(std::make_unique<TVkLSpecialWord>(t, 0, 0, 0));
    plain.Add(std::make_unique<TVkLSpecialWord>(t, 0, 0, 0));
  }
  indexed.Sort();
  // Keys: each entry, its beginnings, and it with something after or a last unit changed.
  std::vector<std::u16string> keys = {u"", u"B", u"Z", u"yx", u"Nev", u"\u00E7", u"Çi", u"1", u"10"};
  for (const std::u16string& t : texts) {
    for (size_t n = 1; n <= t.size(); ++n) keys.push_back(t.substr(0, n));
    keys.push_back(t + u" ve");
    keys.push_back(t + u"lar");
    std::u16string changed = t;
    changed.back() = static_cast<char16_t>(changed.back() + 1);
    keys.push_back(changed);
  }
  for (const std::u16string& key : keys) {
    SCOPED_TRACE(Utf8(key));
    EXPECT_EQ(Found(indexed, key), Found(plain, key));
    int32_t a = -1, b = -1;
    EXPECT_EQ(indexed.BinarySearch(key, a), plain.BinarySearch(key, b));
    EXPECT_EQ(a, b);
    if (!indexed.MayBegin(key.c_str())) {
      EXPECT_EQ(Found(plain, key), u"-");
    }
    if (!indexed.MayEqual(key)) {
      EXPECT_FALSE(plain.BinarySearch(key, b));
    }
    // A key whose leading word leads no entry begins no entry at a word boundary.
    if (!indexed.MayLead(TVkLSpecialWord(key, 0, 0, 0).LeadingWord())) {
      const std::u16string found = Found(plain, key);
      EXPECT_TRUE(found == u"-" || (found.size() < key.size() && Platform::IsLetterOrDigit(key[found.size()])));
    }
  }
  EXPECT_TRUE(indexed.MayLead(u"New"));
  EXPECT_TRUE(indexed.MayLead(u"10"));
  EXPECT_FALSE(indexed.MayLead(u"Ne"));
  EXPECT_FALSE(indexed.MayLead(u"York"));
  // Most keys that begin no entry are answered without a search.
  EXPECT_FALSE(indexed.MayBegin(u"zzz"));
  EXPECT_FALSE(indexed.MayEqual(u"Zq"));
}

}  // namespace
