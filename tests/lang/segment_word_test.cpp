// The token record: character classes, character flags, predicates, texts.
#include <gtest/gtest.h>

#include "lang/USegment.h"
#include "segment_support.h"

namespace {

using namespace Vesku::Lang;
using SegmentTest::Utf8;
using W = TVkLWord;

// A text, the apostrophe setting and the exact flag word that must come out. The comparison is by
// equality, so a flag too many fails a case just as a missing one does.
struct TFlagsCase {
  std::u16string Text;
  // Handed to ComputeFlags as its last argument. In the table it decides only cfUpperApostrophed:
  // "D'ART" gives Cap | Up | Pun either way and gains UA when this is true.
  bool Apostrophes;
  uint16_t Expected;
};

class SegmentFlagsTest : public ::testing::TestWithParam<TFlagsCase> {};

// ComputeFlags takes a half-open range of UTF-16 code units. For the empty text both pointers are
// equal, and the result must be 0.
TEST_P(SegmentFlagsTest, GivesTheCharacterFlagsOfTheRange) {
  const TFlagsCase& c = GetParam();
  EXPECT_EQ(ComputeFlags(c.Text.data(), c.Text.data() + c.Text.size(), c.Apostrophes), c.Expected)
      << Utf8(c.Text);
}

// These have to stay constants. An OR of two uint16_t values is an int, and the braces of the case
// tables accept it as uint16_t only because it is a constant that fits.
constexpr uint16_t Cap = W::cfCapitalized, Up = W::cfUpper, Lo = W::cfLower, Dig = W::cfDigit,
                   XD = W::cfXDigit, Pun = W::cfPunctuation, Sep = W::cfSeparator, Sym = W::cfSymbol,
                   Hex = W::cfHexa, UA = W::cfUpperApostrophed, Oth = W::cfOther;

// Some flags depend on the text as a whole. XDigit and Hexa come together, and only where all
// characters are hex digits and at least one is a letter: "1f" has both, while "Hello" and
// "foo_bar" have neither in spite of their e, f, b and a. Upper needs more than one capital, so
// "A" is Capitalized without Upper. UpperApostrophed needs something after the apostrophe, and a
// digit will do: "D'1" has it, "D'" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentFlagsTest,
    ::testing::Values(
        TFlagsCase{u"", false, 0},
        TFlagsCase{u"2012", false, Dig},                       // digits only: no Hexa
        TFlagsCase{u"CAFE", false, Cap | Up | XD | Hex},
        TFlagsCase{u"ABC", false, Cap | Up | XD | Hex},        // capitals keep Capitalized and Upper
        TFlagsCase{u"A", false, Cap | XD | Hex},
        TFlagsCase{u"hello", false, Lo},
        TFlagsCase{u"Hello", false, Cap | Lo},
        TFlagsCase{u"1f", false, Dig | Lo | XD | Hex},
        TFlagsCase{u"x1", false, Lo | Dig},
        TFlagsCase{u"l\u00B7l", false, Lo},                    // the middle dot sets nothing
        TFlagsCase{u"foo_bar", false, Lo | Pun},
        TFlagsCase{u"a\u00A0b", false, Lo | Sep},
        TFlagsCase{u"+", false, Sym},
        TFlagsCase{u"-", false, Pun},
        TFlagsCase{u"Stra\u00DFe", false, Cap | Lo},
        // Latin-1 exceptions: section and pilcrow are symbols, ordinals are
        // lower-case letters, the soft hyphen is punctuation.
        TFlagsCase{u"\u00A7\u00B6", false, Sym},
        TFlagsCase{u"\u00AA\u00BA", false, Lo},
        TFlagsCase{u"\u00AD", false, Pun},
        // Title-case letters, marks, non-ASCII digits, controls, surrogate halves.
        TFlagsCase{u"\u01C5", false, Oth},
        TFlagsCase{u"e\u0301", false, Lo | Oth},
        TFlagsCase{u"\u0663", false, Oth},
        TFlagsCase{u"\u0001", false, Oth},
        TFlagsCase{std::u16string(1, char16_t(0xD800)), false, Oth},
        // Apostrophes, only when the list joins them.
        TFlagsCase{u"D'ART", true, Cap | Up | Pun | UA},
        TFlagsCase{u"D'ART", false, Cap | Up | Pun},
        TFlagsCase{u"D\u2019ART", true, Cap | Up | Pun | UA},
        TFlagsCase{u"l'homme", true, Lo | Pun},
        TFlagsCase{u"D'", true, Cap | Pun},                     // two code units are too short
        TFlagsCase{u"D'1", true, Cap | Pun | Dig | UA}));

// The test for a single code unit is not the same as asking ComputeFlags for punctuation or
// symbols. The underscore gives cfPunctuation in "foo_bar" and still must not be a break
// character.
TEST(SegmentBreakCharTest, IsPunctuationOrSymbolButNotUnderscoreOrMiddleDot) {
  for (char16_t c : std::u16string(u".,-+(\"\u00AB/@&\u00A7\u2019\u20AC^|"))
    EXPECT_TRUE(IsBreakChar(c)) << Utf8(std::u16string(1, c));
  // The space and the no-break space belong here as well: separators are not break characters,
  // although cfSeparator does make a word of several units Breakable.
  for (char16_t c : std::u16string(u"_\u00B7a1 \u00A0\u01C5\u0301"))
    EXPECT_FALSE(IsBreakChar(c)) << Utf8(std::u16string(1, c));
  EXPECT_FALSE(IsBreakChar(char16_t(0xDC00)));
}

// The predicates are checked from class, length and flags alone, with no text behind the token.
// Expected holds one digit for each predicate, in the order in which the test builds its own
// string, so a new predicate has to be added in both places and in each row.
struct TPredicateCase {
  W::TWordClass Class;
  int32_t Len;
  uint16_t Flags;
  // Breakable, IsNormal, IsNormalWithNumbers, IsUpperCase, IsAposUpperCase, IsMixedCase, IsAbbreviation
  std::string Expected;
};

// Only wcWord rows have a 1. A digit takes away IsNormal but leaves IsNormalWithNumbers, hence
// "0010000" for Lo | Dig; punctuation, a separator, a symbol or Other takes away both and makes
// the word Breakable if it is longer than one unit. A single capital counts as upper case with Cap
// alone, which fits ComputeFlags, as that gives "A" no Upper.
TEST(SegmentPredicateTest, FollowTheClassAndFlags) {
  const TPredicateCase cases[] = {
      {W::wcWord, 5, Lo, "0110000"},
      {W::wcWord, 0, Lo, "0000000"},                // an empty token is never normal
      {W::wcWord, 5, Lo | Dig, "0010000"},
      {W::wcWord, 5, Lo | Pun, "1000000"},
      {W::wcWord, 1, Pun, "0000000"},               // one code unit is never breakable
      {W::wcWord, 3, Sep, "1000000"},
      {W::wcWord, 3, Sym, "1000000"},
      {W::wcWord, 3, Oth | Lo, "1000000"},
      {W::wcWord, 3, Cap | Up, "0111000"},
      {W::wcWord, 1, Cap, "0111000"},
      {W::wcWord, 3, Cap | Lo, "0110010"},
      {W::wcWord, 3, Up | Lo, "0110010"},
      {W::wcWord, 5, Cap | Up | Pun | UA, "1001100"},
      {W::wcWord, 4, Lo | Pun | W::cfAbbreviation, "1000001"},
      {W::wcNumber, 4, Dig, "0000000"},
      {W::wcOther, 4, Cap | Lo, "0000000"},
  };
  for (const TPredicateCase& c : cases) {
    W w = W::Create(nullptr, 0, c.Len, c.Class);
    // Set by hand, since Create leaves the flags at 0 and SetFlags would work them out from a
    // text. This way a combination such as Up | Lo without Cap can be tried too.
    w.FFlags = c.Flags;
    const std::string actual = {w.Breakable() ? '1' : '0',      w.IsNormal() ? '1' : '0',
                                w.IsNormalWithNumbers() ? '1' : '0', w.IsUpperCase() ? '1' : '0',
                                w.IsAposUpperCase() ? '1' : '0', w.IsMixedCase() ? '1' : '0',
                                w.IsAbbreviation() ? '1' : '0'};
    // std::hex goes in last because it stays in force for the numbers after it; the class and
    // length before it are printed in decimal.
    EXPECT_EQ(actual, c.Expected) << "class " << int(c.Class) << " len " << c.Len << " flags 0x" << std::hex
                                  << c.Flags;
  }
}

// The token keeps the address of its list. SetFlags takes the apostrophe rule from that list, so
// the list has to outlive the token's use of it.
TEST(SegmentWordTest, CreateClearsTheFlags) {
  TVkLWordList list;
  const W w = W::Create(&list, 3, 4, W::wcTag);
  EXPECT_EQ(w.FWordList, &list);
  EXPECT_EQ(w.FPos, 3);
  EXPECT_EQ(w.FLen, 4);
  EXPECT_EQ(w.FClass, W::wcTag);
  EXPECT_EQ(w.FFlags, 0);
  EXPECT_EQ(w.FExtraFlags, 0);
}

// Two ways of counting meet here: FPos counts from 0 in the segment, while the start of a part
// counts from 1 in the token. In "world", start 2 and count 3 give "orl". A start of 0 is moved to
// 1 without shortening the count, so (0, 2) still gives two characters.
TEST(SegmentWordTest, GetTextCutsTheTokenAndItsParts) {
  const std::u16string segment = u"Hello world";
  const W w = W::Create(nullptr, 6, 5, W::wcWord);
  EXPECT_EQ(w.GetText(segment), u"world");
  EXPECT_EQ(w.GetText(segment, 2, 3), u"orl");
  EXPECT_EQ(w.GetText(segment, 1, 100), u"world");
  EXPECT_EQ(w.GetText(segment, 0, 2), u"wo");   // positions below 1 count as 1
  EXPECT_EQ(w.GetText(segment, 4, 10), u"ld");
  EXPECT_EQ(w.GetText(segment, 6, 1), u"");
  EXPECT_EQ(w.GetText(segment, 2, 0), u"");
  // A token reaching past the text is cut to it.
  EXPECT_EQ(W::Create(nullptr, 8, 10, W::wcWord).GetText(segment), u"rld");
  // A start beyond the 11 units of the segment must give an empty text. A bare substr would throw
  // here.
  EXPECT_EQ(W::Create(nullptr, 20, 3, W::wcWord).GetText(segment), u"");
}

// The classes are given as numbers, so the table also pins the values of the enumerators. A value
// without a name reads "Unknown".
TEST(SegmentWordTest, ClassAsStringNamesEveryClass) {
  const std::pair<int, std::u16string> cases[] = {
      {0, u"Unknown"}, {1, u"WhiteSpace"}, {2, u"Word"},  {3, u"Tag"},     {4, u"Number"},
      {5, u"Symbol"},  {6, u"Punctuation"}, {7, u"Other"}, {8, u"Unknown"}, {255, u"Unknown"}};
  for (const auto& [value, text] : cases) {
    W w;
    w.FClass = static_cast<W::TWordClass>(value);
    EXPECT_EQ(w.ClassAsString(), text) << value;
  }
}

// FFlags is read according to the class. For white space, words and numbers it is a set of bits
// whose names are joined; for symbols and wcOther it is one code with one name, so 17 is "Unknown"
// and not a sum of bits. The names from FExtraFlags follow, and "Unknown" appears only if neither
// field gives a name.
TEST(SegmentWordTest, FlagsAsStringJoinsTheNamesWithPlus) {
  struct TCase {
    W::TWordClass Class;
    uint16_t Flags;
    uint16_t Extra;
    std::u16string Expected;
  };
  const TCase cases[] = {
      {W::wcWhiteSpace, W::wfSpace | W::wfTab, 0, u"Space+Tab"},
      {W::wcWhiteSpace, W::wfSpace, W::efParagraphEnd, u"Space+ParagraphEnd"},
      {W::wcWhiteSpace, W::wfNewLine | W::wfOther, 0, u"NewLine+Other"},
      {W::wcWord, Cap | Lo, 0, u"Capitalized+Lower"},
      {W::wcWord, 0x0FFF, 0,
       u"Capitalized+Upper+Lower+Digit+XDigit+Punctuation+Separator+Symbol+Hexa+Abbreviation+UpperApostrophed+Other"},
      {W::wcNumber, Dig, 0, u"Digit"},
      {W::wcNumber, 0, 0, u"Unknown"},
      {W::wcSymbol, W::skNotEqual, 0, u"\u2260"},
      {W::wcSymbol, W::skMultiplication, 0, u"x"},
      {W::wcSymbol, W::skEllipsis, 0, u"\u2026"},
      {W::wcSymbol, 0, 0, u"Unknown"},
      {W::wcSymbol, 17, 0, u"Unknown"},
      {W::wcOther, W::okIPv4, 0, u"IPv4"},
      {W::wcOther, W::okXMLEntity, 0, u"XMLEntity"},
      {W::wcOther, W::okCity, 0, u"City"},
      {W::wcOther, W::okProduct, 0, u"Product"},
      {W::wcOther, 0, 0, u"Unknown"},                 // an untyped special word
      {W::wcOther, 50, 0, u"Unknown"},
      {W::wcPunctuation, 0, W::efParagraphEnd, u"ParagraphEnd"},
      {W::wcTag, 0, 0, u"Unknown"},
  };
  for (const TCase& c : cases) {
    W w;
    w.FClass = c.Class;
    w.FFlags = c.Flags;
    w.FExtraFlags = c.Extra;
    EXPECT_EQ(w.FlagsAsString(), c.Expected) << int(c.Class) << " " << c.Flags;
  }
}

// SetFlags may change the class: a word taken whole as a number, address or sign stops being
// wcWord. Calling it twice is therefore not the same as calling it once: "2012" as a word becomes
// wcNumber with Dig, and a second call on that number leaves 0.
TEST(SegmentWordTest, SetFlagsWorksByClass) {
  struct TCase {
    std::u16string Text;
    W::TWordClass Class;
    W::TWordClass ExpectedClass;
    uint16_t ExpectedFlags;
  };
  const TCase cases[] = {
      {u" \t\r\n\u00A0", W::wcWhiteSpace, W::wcWhiteSpace, W::wfSpace | W::wfTab | W::wfNewLine | W::wfOther},
      {u"\\n", W::wcWhiteSpace, W::wcWhiteSpace, W::wfOther},  // a cleaned escape pair
      {u"2012", W::wcWord, W::wcNumber, Dig},
      {u"1,234.56", W::wcWord, W::wcNumber, Dig | Pun},
      {u"192.168.0.1", W::wcWord, W::wcOther, W::okIPv4},
      {u"<=", W::wcWord, W::wcSymbol, W::skLessOrEqual},
      {u"hello.", W::wcWord, W::wcWord, Lo | Pun},             // nothing takes the whole word
      {u"2012", W::wcNumber, W::wcNumber, 0},                  // a number again: 0
      {u"<=", W::wcSymbol, W::wcSymbol, W::skLessOrEqual},
      {u"x", W::wcSymbol, W::wcSymbol, 0},                     // not a known sign
      {u"<b>", W::wcTag, W::wcTag, 0},
      {u".", W::wcPunctuation, W::wcPunctuation, 0},
      {u"New York", W::wcOther, W::wcOther, 0},
  };
  for (const TCase& c : cases) {
    W w = W::Create(nullptr, 0, static_cast<int32_t>(c.Text.size()), c.Class);
    // Stale bits that must be gone afterwards. If the flags started at 0, the rows expecting 0
    // would pass even if SetFlags wrote nothing.
    w.FFlags = 0x7777;
    w.SetFlags(c.Text);
    EXPECT_EQ(w.FClass, c.ExpectedClass) << Utf8(c.Text);
    EXPECT_EQ(w.FFlags, c.ExpectedFlags) << Utf8(c.Text);
  }
}

// The text and range are the same for the three tokens, so the list alone makes the difference. A
// token without a list behaves like one whose list lacks the option.
TEST(SegmentWordTest, SetFlagsTakesTheApostropheRuleFromTheList) {
  const std::u16string text = u"D'ART";
  TVkLWordList joining({TVkLWordList::opNonBreakableApostrophes});
  TVkLWordList plain;
  W joined = W::Create(&joining, 0, 5, W::wcWord);
  W split = W::Create(&plain, 0, 5, W::wcWord);
  W alone = W::Create(nullptr, 0, 5, W::wcWord);
  joined.SetFlags(text);
  split.SetFlags(text);
  alone.SetFlags(text);
  EXPECT_TRUE(joined.FFlags & W::cfUpperApostrophed);
  EXPECT_FALSE(split.FFlags & W::cfUpperApostrophed);
  EXPECT_FALSE(alone.FFlags & W::cfUpperApostrophed);
}

// The range 2 to 102 is cut to the four units of the text for reading only. FLen stays 100, so
// code that uses it as an index has to cut it again, as GetText does.
TEST(SegmentWordTest, SetFlagsCutsARangeOutsideTheText) {
  W w = W::Create(nullptr, 2, 100, W::wcWord);
  w.SetFlags(u"ab12");
  EXPECT_EQ(w.FClass, W::wcNumber);  // reads "12" only
  EXPECT_EQ(w.FFlags, Dig);
  EXPECT_EQ(w.FLen, 100);            // the token itself is left as it was
}

}  // namespace
