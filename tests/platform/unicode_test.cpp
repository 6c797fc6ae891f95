// Character classes and the simple case mapping generated from the Unicode data.
#include <gtest/gtest.h>

#include "platform/Unicode.h"

namespace {

using Platform::TGeneralCategory;
using C = TGeneralCategory;

struct TCategoryCase {
  char16_t Unit;
  TGeneralCategory Category;
};

TEST(UnicodeTest, GeneralCategoriesIncludingTheLatin1Exceptions) {
  const TCategoryCase cases[] = {
      // The product's own categories in Latin-1 (the database has Po, Po, Lo, Lo, Cf).
      {0x00A7, C::So}, {0x00B6, C::So}, {0x00AA, C::Ll}, {0x00BA, C::Ll}, {0x00AD, C::Pd},
      // Latin-1 as the database has it.
      {u'A', C::Lu}, {u'z', C::Ll}, {u'5', C::Nd}, {u'_', C::Pc}, {u'-', C::Pd}, {u'(', C::Ps},
      {u')', C::Pe}, {u'+', C::Sm}, {u'$', C::Sc}, {u'^', C::Sk}, {u' ', C::Zs}, {0x0000, C::Cc},
      {0x0085, C::Cc}, {0x00A0, C::Zs}, {0x00AB, C::Pi}, {0x00BB, C::Pf}, {0x00B7, C::Po},
      {0x00B2, C::No}, {0x00A9, C::So}, {0x00DF, C::Ll}, {0x00D7, C::Sm},
      // Above Latin-1, including ranges the database gives as First/Last pairs.
      {0x011F, C::Ll}, {0x0130, C::Lu}, {0x0131, C::Ll}, {0x01C5, C::Lt}, {0x02B0, C::Lm},
      {0x0301, C::Mn}, {0x0903, C::Mc}, {0x20DD, C::Me}, {0x0660, C::Nd}, {0x2160, C::Nl},
      {0x2019, C::Pf}, {0x2014, C::Pd}, {0x20AC, C::Sc}, {0x2028, C::Zl}, {0x2029, C::Zp},
      {0x200B, C::Cf}, {0x4E00, C::Lo}, {0x9FA5, C::Lo}, {0xAC00, C::Lo}, {0xD7A3, C::Lo},
      {0xE000, C::Co}, {0xF8FF, C::Co}, {0x0378, C::Cn}, {0xFFFF, C::Cn}, {0xFFFD, C::So},
      {0x3000, C::Zs},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Platform::GeneralCategory(c.Unit), c.Category) << std::hex << int(c.Unit);
}

TEST(UnicodeTest, EverySurrogateHalfIsCsAndInNoClass) {
  for (char32_t c = 0xD800; c <= 0xDFFF; ++c) {
    const auto unit = static_cast<char16_t>(c);
    ASSERT_EQ(Platform::GeneralCategory(unit), C::Cs) << std::hex << int(c);
    ASSERT_FALSE(Platform::IsLetterOrDigit(unit) || Platform::IsPunctuation(unit) || Platform::IsSymbol(unit) ||
                 Platform::IsSeparator(unit) || Platform::IsWhiteSpace(unit));
    ASSERT_EQ(Platform::ToUpper(unit), unit);
    ASSERT_EQ(Platform::ToLower(unit), unit);
  }
}

TEST(UnicodeTest, ClassesFollowTheCategoriesWithAsciiOnlyDigits) {
  EXPECT_TRUE(Platform::IsAsciiDigit(u'0') && Platform::IsAsciiDigit(u'9'));
  EXPECT_FALSE(Platform::IsAsciiDigit(0x0660));  // Arabic-Indic zero is Nd, but not ASCII
  EXPECT_TRUE(Platform::IsLetterOrDigit(0x0660));
  EXPECT_TRUE(Platform::IsHexDigit(u'f') && Platform::IsHexDigit(u'A'));
  EXPECT_FALSE(Platform::IsHexDigit(u'g') || Platform::IsHexDigit(0xFF21));  // fullwidth A
  EXPECT_TRUE(Platform::IsLetter(0x00AA) && Platform::IsLower(0x00AA));
  EXPECT_TRUE(Platform::IsLetter(0x01C5) && !Platform::IsUpper(0x01C5) && !Platform::IsLower(0x01C5));
  EXPECT_TRUE(Platform::IsLetter(0x02B0) && Platform::IsLetter(0x4E00));
  EXPECT_FALSE(Platform::IsLetter(0x0301));
  EXPECT_TRUE(Platform::IsPunctuation(0x00AD) && Platform::IsPunctuation(u'_'));
  EXPECT_TRUE(Platform::IsSymbol(0x00A7) && Platform::IsSymbol(0x00B6) && Platform::IsSymbol(0x20AC));
  EXPECT_FALSE(Platform::IsPunctuation(0x00A7));
}

TEST(UnicodeTest, SeparatorsAndWhiteSpaceHaveTheirOwnLatin1Sets) {
  for (char32_t c = 0; c <= 0xFF; ++c) {
    const auto unit = static_cast<char16_t>(c);
    const bool separator = c == 0x20 || c == 0xA0;
    const bool white = separator || (c >= 0x09 && c <= 0x0D) || c == 0x85;
    EXPECT_EQ(Platform::IsSeparator(unit), separator) << std::hex << int(c);
    EXPECT_EQ(Platform::IsWhiteSpace(unit), white) << std::hex << int(c);
  }
  for (const char16_t c : {u'\u2000', u'\u2028', u'\u2029', u'\u3000', u'\u202F'}) {
    EXPECT_TRUE(Platform::IsSeparator(c)) << std::hex << int(c);
    EXPECT_TRUE(Platform::IsWhiteSpace(c)) << std::hex << int(c);
  }
  EXPECT_FALSE(Platform::IsWhiteSpace(0x200B));  // zero width space is Cf
  EXPECT_FALSE(Platform::IsWhiteSpace(0x180E));  // Mongolian vowel separator, Cf since Unicode 6.3
}

TEST(UnicodeTest, SimpleCaseMappingIsNeverTurkish) {
  EXPECT_EQ(Platform::ToLower(u'I'), u'i');
  EXPECT_EQ(Platform::ToUpper(u'i'), u'I');
  EXPECT_EQ(Platform::ToUpper(0x0131), u'I');  // dotless i upper-cases to plain I
  EXPECT_EQ(Platform::ToLower(0x0130), u'i');  // the simple mapping, without the combining dot
  EXPECT_EQ(Platform::ToUpper(0x0130), 0x0130);
  EXPECT_EQ(Platform::ToLower(0x0131), 0x0131);
  for (char32_t c = 0; c <= 0xFFFF; ++c)  // nothing lower-cases to the dotless i
    ASSERT_TRUE(c == 0x0131 || Platform::ToLower(static_cast<char16_t>(c)) != 0x0131) << std::hex << int(c);
}

TEST(UnicodeTest, CaseMappingOfOtherScriptsAndSpecialCases) {
  EXPECT_EQ(Platform::ToUpper(0x011F), 0x011E);  // ğ
  EXPECT_EQ(Platform::ToLower(0x015E), 0x015F);  // Ş
  EXPECT_EQ(Platform::ToUpper(0x00FF), 0x0178);  // ÿ leaves Latin-1
  EXPECT_EQ(Platform::ToUpper(0x00DF), 0x00DF);  // ß has only a full (two-letter) mapping
  EXPECT_EQ(Platform::ToUpper(0x03C9), 0x03A9);  // Greek omega
  EXPECT_EQ(Platform::ToLower(0x0416), 0x0436);  // Cyrillic Zhe
  EXPECT_EQ(Platform::ToUpper(0x01C6), 0x01C4);  // dž -> DŽ
  EXPECT_EQ(Platform::ToLower(0x01C5), 0x01C6);  // Dž -> dž
  EXPECT_EQ(Platform::ToUpper(0x2170), 0x2160);  // small roman numeral one (Nl)
  EXPECT_EQ(Platform::ToUpper(0x24D0), 0x24B6);  // circled a (So)
  EXPECT_EQ(Platform::ToLower(0xFF21), 0xFF41);  // fullwidth A
  EXPECT_EQ(Platform::ToUpper(0x0250), 0x2C6F);  // a mapping far away in the BMP
  EXPECT_EQ(Platform::ToUpper(u'5'), u'5');
  EXPECT_EQ(Platform::ToLower(0x00AA), 0x00AA);
}

TEST(UnicodeTest, TextMappingKeepsLengthAndLeavesSurrogatePairsAlone) {
  // U+10400 DESERET CAPITAL LONG I has a lower case outside the BMP; as code
  // units it is left as it is.
  const std::u16string text = u"İstanbul IĞDIR ı ß \xD801\xDC00 x\u0301";
  const std::u16string lower = Platform::LowerCase(text);
  const std::u16string upper = Platform::UpperCase(text);
  EXPECT_EQ(lower, u"istanbul iğdir ı ß \xD801\xDC00 x\u0301");
  EXPECT_EQ(upper, u"İSTANBUL IĞDIR I ß \xD801\xDC00 X\u0301");
  EXPECT_EQ(lower.size(), text.size());
  EXPECT_EQ(upper.size(), text.size());
  EXPECT_EQ(Platform::LowerCase(u""), u"");
}

}  // namespace
