// User-locale services under the C locale and under tr_TR.UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <climits>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "support/Scratch.h"

namespace {

// Runs the user-locale services under the C locale and under Turkish, checking case mapping,
// collation, sort keys and digit grouping. The fixture points LC_ALL at the parameter and then
// resets, since the services keep the locale they first read until ResetUserLocale is called.
// Expected values that differ between the two runs branch on Turkish(). KeysOrderAsCollation ties
// SortKeyUser to CompareStringUser, so the order of the bytes must match the comparison for the
// texts tried. The LocaleSourcesTest cases set their own environment instead, and so must reset
// after each change themselves.
class LocaleTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { Use(GetParam()); }
  // Without this reset a later test in the same process could still see this test's locale.
  void TearDown() override { Platform::ResetUserLocale(); }
  void Use(const char* aLocale) {
    // Clearing the other variables leaves LC_ALL as the only source, whatever the machine running
    // the tests has set.
    for (const char* name : {"LC_COLLATE", "LC_CTYPE", "LC_NUMERIC", "LANG"}) FScratch.Set(name, std::nullopt);
    FScratch.Set("LC_ALL", aLocale);
    Platform::ResetUserLocale();
  }
  // The parameter is a const char*, so it is wrapped in a string to compare the text and not the
  // pointers.
  bool Turkish() const { return std::string(GetParam()) != "C"; }
  TestSupport::TScratch FScratch;
};

// Test names may hold only letters, digits and underscores, so the dot and hyphen of "tr_TR.UTF-8"
// have to go.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest, ::testing::Values("C", "tr_TR.UTF-8"),
                         [](const auto& aInfo) { return std::string(aInfo.param == std::string("C") ? "C" : "tr_TR"); });

TEST_P(LocaleTest, NameOfTheLocaleInUse) { EXPECT_EQ(Platform::UserLocaleName(), GetParam()); }

TEST_P(LocaleTest, CaseMappingOfTheDottedAndDotlessI) {
  EXPECT_EQ(Platform::LowerCaseUser(u"I"), Turkish() ? u"ı" : u"i");
  EXPECT_EQ(Platform::UpperCaseUser(u"i"), Turkish() ? u"İ" : u"I");
  EXPECT_EQ(Platform::LowerCaseUser(u"İ"), u"i");
  EXPECT_EQ(Platform::UpperCaseUser(u"ı"), u"I");
  // Beyond ASCII in both: the C locale's own tables would leave these alone.
  EXPECT_EQ(Platform::LowerCaseUser(u"ĞÜŞÖÇ ÄЖΩ"), u"ğüşöç äжω");
  EXPECT_EQ(Platform::UpperCaseUser(u"ğüşöç äжω"), u"ĞÜŞÖÇ ÄЖΩ");
  EXPECT_EQ(Platform::LowerCaseUser(u"DİYARBAKIR"), Turkish() ? u"diyarbakır" : u"diyarbakir");
  const std::u16string odd = u"a\xD801\xDC00\xD800-\xDC00z";  // a pair, then lone halves
  // Only the length is checked here: all seven code units must still be there, lone halves
  // included.
  EXPECT_EQ(Platform::LowerCaseUser(odd).size(), odd.size());
  EXPECT_EQ(Platform::LowerCaseUser(u""), u"");
}

TEST_P(LocaleTest, CollationOfTheUserLocaleWithCodeUnitsBreakingTies) {
  // The expectations are exactly -1, 0 and 1, so the size of the result matters here, not just its
  // sign.
  auto cmp = [](std::u16string_view a, std::u16string_view b) { return Platform::CompareStringUser(a, b); };
  // Turkish order puts ç between c and d and ignores case at first; C orders by code.
  EXPECT_EQ(cmp(u"ç", u"d"), Turkish() ? -1 : 1);
  EXPECT_EQ(cmp(u"c", u"ç"), -1);
  // By code B (0x42) comes before a (0x61), hence 1 in the C locale.
  EXPECT_EQ(cmp(u"a", u"B"), Turkish() ? -1 : 1);
  EXPECT_EQ(cmp(u"ı", u"i"), Turkish() ? -1 : 1);
  EXPECT_EQ(cmp(u"abc", u"abc"), 0);
  EXPECT_EQ(cmp(u"", u""), 0);
  EXPECT_EQ(cmp(u"", u"a"), -1);
  EXPECT_EQ(cmp(u"b", u"a"), 1);
  // Texts the collation cannot tell apart (it stops at U+0000) are still unequal.
  const std::u16string x(u"a\0x", 3), y(u"a\0y", 3);
  // The tie falls to the code units, where x is below y; swapping the arguments must flip the
  // sign.
  EXPECT_EQ(cmp(x, y), -1);
  EXPECT_EQ(cmp(y, x), 1);
}

// string::compare promises only a sign, so both results are reduced to -1, 0 or 1 before they are
// compared.
int Sign(int aValue) { return (aValue > 0) - (aValue < 0); }

// The order of SortKeyUser's bytes against CompareStringUser for two texts.
testing::AssertionResult KeysOrderAsCollation(const std::u16string& a, const std::u16string& b) {
  const int byCollation = Sign(Platform::CompareStringUser(a, b));
  // std::string compares its bytes as unsigned, so key bytes from 0x80 up sort after the lower
  // ones.
  const int byKey = Sign(Platform::SortKeyUser(a).compare(Platform::SortKeyUser(b)));
  if (byCollation == byKey) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << Platform::ToUtf8(a) << "\" vs \"" << Platform::ToUtf8(b)
                                     << "\": collation " << byCollation << ", keys " << byKey;
}

TEST_P(LocaleTest, SortKeysOrderAsTheCollationTiesIncluded) {
  const std::vector<std::u16string> words = {
      u"", u"a", u"A", u"b", u"B", u"c", u"C", u"ç", u"Ç", u"d", u"g", u"ğ", u"Ğ", u"h", u"ı", u"I", u"i",
      u"İ", u"o", u"ö", u"Ö", u"s", u"ş", u"Ş", u"u", u"ü", u"Ü", u"z", u"çay", u"Çay", u"cay", u"çaya",
      u"ışık", u"IŞIK", u"işık", u"İşik", u"öğün", u"oğun", u"ögün", u"şüphe", u"Şüphe", u"süphe",
      u"é", u"e", u"E", u"è", u"ê", u"résumé", u"resume", u"Resume", u"côte", u"coté", u"cote", u"côté",
      u"a-b", u"ab", u"a b", u"a'b", u"A-B", u"abc", u"ab", u"aa", u"a1", u"1a", u"10", u"9",
      std::u16string(u"a\0x", 3), std::u16string(u"a\0y", 3), std::u16string(u"a\0", 2),
      u"a\xD801\xDC00", u"a\xD800", u"a\xDC00", u"\xFFFF", u"ÄЖΩ", u"äжω",
      // Where the key's code for a weight or a code unit grows by a byte.
      u"\x7E", u"\x7F", u"\x80", u"a\x7F", u"a\x80", u"\u3FFF", u"\u4000", u"a\u3FFE", u"a\u3FFF", u"a\u4000"};
  // Each pair is tried in both directions and each word against itself, where both results must be
  // 0. EXPECT lets one run list every pair that disagrees.
  for (const auto& a : words) {
    EXPECT_EQ(Platform::SortKeyUser(a), Platform::SortKeyUser(a));
    for (const auto& b : words) EXPECT_TRUE(KeysOrderAsCollation(a, b));
  }
}

// A few thousand real Turkish words with case variants (which collate close
// together), sorted by key: neighbours and random pairs must agree.
TEST_P(LocaleTest, SortKeysOrderDictionaryWordsAsTheCollation) {
  std::ifstream dic("/usr/share/hunspell/tr_TR.dic");
  ASSERT_TRUE(dic) << "the Turkish dictionary is part of the build environment";
  std::vector<std::u16string> words;
  std::string line;
  for (size_t n = 0; std::getline(dic, line); ++n) {
    if (n == 0 || n % 150 != 0) continue;  // the first line is the count
    // Affix flags follow the slash. Without one, find gives npos and substr keeps the whole line.
    const std::u16string word = Platform::FromUtf8(line.substr(0, line.find('/')));
    words.push_back(word);
    words.push_back(Platform::UpperCaseUser(word));
    // Together with the two above this gives three forms, such as elma, ELMA and Elma.
    words.push_back(Platform::UpperCaseUser(word.substr(0, 1)) + word.substr(1));
  }
  // At three forms a word this needs at least 2001 sampled lines, so a much shorter dictionary
  // fails here instead of weakening the test.
  ASSERT_GT(words.size(), 6000u);

  std::vector<std::pair<std::string, std::u16string>> keyed;
  for (const auto& w : words) keyed.emplace_back(Platform::SortKeyUser(w), w);
  std::sort(keyed.begin(), keyed.end());
  // In a list sorted by key, agreement between neighbours carries over to the whole order, without
  // comparing all pairs.
  for (size_t i = 1; i < keyed.size(); ++i)
    ASSERT_TRUE(KeysOrderAsCollation(keyed[i - 1].second, keyed[i].second));

  std::mt19937 random(20240601);  // fixed: a failure repeats
  // Both bounds are inclusive, hence the minus one; the size check above keeps it from wrapping.
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(KeysOrderAsCollation(words[pick(random)], words[pick(random)]));
}

TEST_P(LocaleTest, CaseInsensitiveComparison) {
  auto cmp = [](std::u16string_view a, std::u16string_view b) { return Platform::CompareTextUser(a, b); };
  EXPECT_EQ(cmp(u"ABC", u"abc"), 0);
  EXPECT_EQ(cmp(u"ĞÜŞ", u"ğüş"), 0);
  EXPECT_EQ(cmp(u"I", u"ı"), Turkish() ? 0 : -1);
  EXPECT_EQ(cmp(u"I", u"i") == 0, !Turkish());
  EXPECT_EQ(cmp(u"ç", u"D"), Turkish() ? -1 : 1);
  // Ignoring case puts a before B even in C, where CompareStringUser gives 1.
  EXPECT_EQ(cmp(u"a", u"B"), -1);
}

TEST_P(LocaleTest, ThousandsSeparatorAndGrouping) {
  const std::u16string sep = Turkish() ? u"." : u"";
  EXPECT_EQ(Platform::ThousandSeparator(), sep);
  // The values sit on both sides of the first separator, and the minus sign must not count as a
  // digit. LLONG_MIN is included because its positive value does not fit in a long long.
  const struct {
    long long Value;
    std::u16string Turkish, C;
  } cases[] = {
      {0, u"0", u"0"},
      {999, u"999", u"999"},
      {1000, u"1.000", u"1000"},
      {12345, u"12.345", u"12345"},
      {1234567, u"1.234.567", u"1234567"},
      {-1234567, u"-1.234.567", u"-1234567"},
      {-999, u"-999", u"-999"},
      {LLONG_MAX, u"9.223.372.036.854.775.807", u"9223372036854775807"},
      {LLONG_MIN, u"-9.223.372.036.854.775.808", u"-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::FormatThousands(c.Value), Turkish() ? c.Turkish : c.C);
}

TEST_P(LocaleTest, TheProcessLocaleIsNeverChanged) {
  // A null locale only queries. The text is copied because later setlocale calls may overwrite the
  // returned buffer.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  Platform::CompareStringUser(u"a", u"b");
  Platform::LowerCaseUser(u"I");
  Platform::FormatThousands(12345);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_EQ(before, "C");
}

TEST(LocaleSourcesTest, EachServiceReadsItsOwnCategory) {
  TestSupport::TScratch scratch;
  scratch.Set("LC_ALL", std::nullopt);
  // LANG is only the fallback: a category's own variable beats it, so just collation is Turkish at
  // first.
  scratch.Set("LANG", "tr_TR.UTF-8");
  scratch.Set("LC_CTYPE", "C");
  scratch.Set("LC_COLLATE", std::nullopt);
  scratch.Set("LC_NUMERIC", "C");
  Platform::ResetUserLocale();
  EXPECT_EQ(Platform::UserLocaleName(), "C");
  EXPECT_EQ(Platform::LowerCaseUser(u"I"), u"i");              // character types from LC_CTYPE
  EXPECT_LT(Platform::CompareStringUser(u"ç", u"d"), 0);       // collation from LANG
  EXPECT_EQ(Platform::FormatThousands(1000), u"1000");         // numbers from LC_NUMERIC

  scratch.Set("LC_NUMERIC", std::nullopt);
  scratch.Set("LC_CTYPE", std::nullopt);
  EXPECT_EQ(Platform::LowerCaseUser(u"I"), u"i") << "kept until reset";
  Platform::ResetUserLocale();
  EXPECT_EQ(Platform::LowerCaseUser(u"I"), u"ı");
  EXPECT_EQ(Platform::FormatThousands(1000), u"1.000");

  // LANG still names Turkish here, so the C results show that LC_ALL wins.
  scratch.Set("LC_ALL", "C");  // overrides everything
  Platform::ResetUserLocale();
  EXPECT_EQ(Platform::LowerCaseUser(u"I"), u"i");
  EXPECT_GT(Platform::CompareStringUser(u"ç", u"d"), 0);
  Platform::ResetUserLocale();
}

TEST(LocaleSourcesTest, ALocaleThatIsNotInstalledActsAsC) {
  TestSupport::TScratch scratch;
  scratch.Set("LC_ALL", "xx_XX.UTF-8");
  Platform::ResetUserLocale();
  EXPECT_EQ(Platform::UserLocaleName(), "C");
  // Ğ is still mapped, so the fallback is not limited to ASCII.
  EXPECT_EQ(Platform::LowerCaseUser(u"IĞ"), u"iğ");
  EXPECT_EQ(Platform::ThousandSeparator(), u"");
  Platform::ResetUserLocale();
}

}  // namespace
