// Code pages through iconv, UTF-8, and the code page of the user's locale.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "support/Scratch.h"

namespace {

// One text in UTF-16 and the same text as bytes of the code page. Each row is used in both
// directions, so it must hold only characters that map one to one.
struct TSample {
  uint32_t CodePage;
  std::u16string Text;
  std::string Bytes;
};

// The letters around each sample show that its neighbours come through unharmed and that nothing
// is lost at either end. In the 65001 row the emoji is four bytes on one side and two UTF-16 units
// on the other.
TEST(CodePageTest, EveryRequiredCodePageConvertsBothWays) {
  const TSample samples[] = {
      {1250, u"ő", "\xF5"},
      {1251, u"Ж", "\xC6"},
      {1252, u"€", "\x80"},
      {1253, u"Ω", "\xD9"},
      {1254, u"ğüşıöçĞÜŞİÖÇ", "\xF0\xFC\xFE\xFD\xF6\xE7\xD0\xDC\xDE\xDD\xD6\xC7"},
      {1255, u"א", "\xE0"},
      {1256, u"ع", "\xDA"},
      {1257, u"ą", "\xE0"},
      {1258, u"₫", "\xFE"},
      {28591, u"\u0080ÿ", "\x80\xFF"},
      {28592, u"ő", "\xF5"},
      {28595, u"Ж", "\xB6"},
      {28597, u"Ω", "\xD9"},
      {28599, u"ğşıİ", "\xF0\xFE\xFD\xDD"},
      {28601, u"ก", "\xA1"},
      {28603, u"ą", "\xE0"},
      {28605, u"€", "\xA4"},
      {20866, u"Ж", "\xF6"},
      {21866, u"Ґ", "\xBD"},
      {65001, u"ğ😀", "\xC4\x9F\xF0\x9F\x98\x80"},
  };
  for (const auto& s : samples) {
    EXPECT_TRUE(Platform::IsCodePageSupported(s.CodePage)) << s.CodePage;
    EXPECT_EQ(Platform::DecodeCodePage(s.CodePage, "a" + s.Bytes + "z"), u"a" + s.Text + u"z") << s.CodePage;
    EXPECT_EQ(Platform::EncodeCodePage(s.CodePage, u"a" + s.Text + u"z"), "a" + s.Bytes + "z") << s.CodePage;
  }
  // The number is 28590 plus the part of ISO-8859, so the loop covers parts 1 to 15 and 28602
  // stands for part 12.
  for (uint32_t cp = 28591; cp <= 28605; ++cp)
    EXPECT_EQ(Platform::IsCodePageSupported(cp), cp != 28602) << cp;  // there is no ISO-8859-12
}

// In "-+Jjo--!" the plus opens the shifted run, "Jjo" is U+263A and the first minus after it
// closes the run and vanishes. The second minus is text, which gives "-☺-!".
TEST(CodePageTest, Utf7DecodesTheStandardFormAndRoundTrips) {
  EXPECT_EQ(Platform::DecodeCodePage(65000, "Hi Mom -+Jjo--!"), u"Hi Mom -☺-!");
  // Plus, tilde and backslash are characters UTF-7 does not write as themselves. Only the round
  // trip is compared, because the same text may have more than one valid UTF-7 form.
  const std::u16string text = u"Türkçe ığüşöç + 😀 ~\\";
  EXPECT_EQ(Platform::DecodeCodePage(65000, Platform::EncodeCodePage(65000, text)), text);
  // A lone surrogate cannot be encoded: '?' in its place, the shifted text around it intact.
  EXPECT_EQ(Platform::DecodeCodePage(65000, Platform::EncodeCodePage(65000, u"ğ\xD800ğ")), u"ğ?ğ");
}

// Replacement goes by character, not by code unit: a proper pair costs one '?', while a low half
// followed by a high half is no pair and costs two. Conversion goes on after a failure, as the
// \xF6 behind the '?' shows.
TEST(CodePageTest, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(Platform::EncodeCodePage(1254, u"aЖb"), "a?b");
  EXPECT_EQ(Platform::EncodeCodePage(1254, u"a😀b"), "a?b");          // one '?' for the pair
  EXPECT_EQ(Platform::EncodeCodePage(1254, u"a\xDC00\xD800"), "a??");   // lone halves
  EXPECT_EQ(Platform::EncodeCodePage(20866, u"ğЖ"), "?\xF6");
}

// Bad input is never dropped silently, not even a lead byte with nothing after it. The literals
// are split before "b" because a \x escape would otherwise take that letter as another hex digit.
TEST(CodePageTest, UndecodableBytesBecomeReplacementCharacters) {
  EXPECT_EQ(Platform::DecodeCodePage(1253, "a\xAA" "b"), u"a\uFFFDb");  // 0xAA is not used in 1253
  EXPECT_EQ(Platform::DecodeCodePage(932, "a\x82"), u"a\uFFFD");        // a double-byte lead cut off
  // 1258 holds a letter back for a combining mark that may follow; order is kept.
  EXPECT_EQ(Platform::DecodeCodePage(1258, "a\x81" "b"), u"a\uFFFDb");
}

// Both forms are 10,000 units long, so a conversion done in pieces has to join them without loss.
// UTF-7 adds state to this: a piece may end inside a shifted run.
TEST(CodePageTest, LongTextsPassTheConversionBuffersWhole) {
  std::u16string text;
  std::string bytes;
  for (int i = 0; i < 5000; ++i) {
    text += u"ğa";
    bytes += "\xF0" "a";
  }
  EXPECT_EQ(Platform::DecodeCodePage(1254, bytes), text);
  EXPECT_EQ(Platform::EncodeCodePage(1254, text), bytes);
  EXPECT_EQ(Platform::DecodeCodePage(65000, Platform::EncodeCodePage(65000, text)), text);
}

// Conversion gives a result even where IsCodePageSupported says no, so a caller who cares has to
// ask first. Bytes map to the code points of the same number, and ğ (U+011F), being above 0xFF,
// becomes '?'.
TEST(CodePageTest, UnsupportedCodePagesActAsLatin1) {
  for (const uint32_t cp : {0u, 28602u, 12345u}) {
    EXPECT_FALSE(Platform::IsCodePageSupported(cp)) << cp;
    EXPECT_EQ(Platform::DecodeCodePage(cp, "a\xF0\x80"), u"a\u00F0\u0080") << cp;
    EXPECT_EQ(Platform::EncodeCodePage(cp, u"a\u00F0ğ"), "a\xF0?") << cp;
  }
}

// Letter case and separators vary between the accepted spellings, and 0 means that the name is not
// known. The number must be complete and valid: "CP12a" is not read as 12, and "ISO-8859-15" style
// names give 28590 + 15 = 28605, while parts 12 and 17 give 0.
TEST(CodePageTest, CharsetNames) {
  const struct {
    const char* Name;
    uint32_t CodePage;
  } cases[] = {
      {"UTF-8", 65001},      {"utf8", 65001},        {"UTF-7", 65000},      {"ISO8859-9", 28599},
      {"ISO-8859-1", 28591}, {"iso_8859-15", 28605}, {"ISO8859-10", 28600}, {"ISO-8859-12", 0},
      {"ISO-8859-17", 0},    {"CP1254", 1254},       {"windows-1251", 1251}, {"microsoft-cp1251", 1251},
      {"KOI8-R", 20866},     {"koi8-u", 21866},      {"ANSI_X3.4-1968", 20127}, {"GB18030", 54936},
      {"BIG5", 950},         {"EUC-JP", 51932},      {"", 0},               {"CP", 0},
      {"ISCII-DEVANAGARI", 0}, {"CP12a", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::CodePageOfCharset(c.Name), c.CodePage) << c.Name;
}

// The first of LC_ALL, LC_CTYPE and LANG that is not empty decides. No locale at all, "C" and
// "POSIX" give 1252, but a locale whose charset cannot be told gives 65001. The answer has to
// follow the environment at each call; a value remembered from the first row would fail the later
// ones.
TEST(CodePageTest, AnsiCodePageIsTheCharsetOfTheUsersLocale) {
  TestSupport::TScratch scratch;
  const struct {
    std::optional<std::string> All, Ctype, Lang;
    uint32_t CodePage;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, 1252},
      {"C", std::nullopt, std::nullopt, 1252},
      {"POSIX", std::nullopt, std::nullopt, 1252},
      {"tr_TR.UTF-8", std::nullopt, std::nullopt, 65001},
      {"C.UTF-8", std::nullopt, std::nullopt, 65001},
      {"tr_TR.utf8@euro", std::nullopt, std::nullopt, 65001},
      {"tr_TR.ISO-8859-9", std::nullopt, std::nullopt, 28599},  // from the name, installed or not
      {"tr_TR.CP1254", std::nullopt, std::nullopt, 1254},
      {"ru_RU.KOI8-R", std::nullopt, std::nullopt, 20866},
      {"xx_YY.NOSUCH", std::nullopt, std::nullopt, 65001},       // an unknown charset
      {"xx_YY", std::nullopt, std::nullopt, 65001},              // no charset, not installed
      {"", "tr_TR.ISO-8859-9", "en_US.UTF-8", 28599},            // an empty LC_ALL does not count
      {std::nullopt, "", "tr_TR.CP1254", 1254},
      {"tr_TR.CP1254", "tr_TR.UTF-8", "tr_TR.UTF-8", 1254},      // LC_ALL first
  };
  for (const auto& c : cases) {
    // All three are set for each row, absent ones included. Otherwise the LC_CTYPE of one row
    // would decide the next: 28599 would come out where LANG should give 1254.
    scratch.Set("LC_ALL", c.All);
    scratch.Set("LC_CTYPE", c.Ctype);
    scratch.Set("LANG", c.Lang);
    EXPECT_EQ(Platform::AnsiCodePage(), c.CodePage)
        << c.All.value_or("-") << " " << c.Ctype.value_or("-") << " " << c.Lang.value_or("-");
  }
}

// A sequence that starts well and breaks off gives one U+FFFD for all its bytes, so E2 82 gives
// one. A byte that cannot continue the sequence is looked at afresh: after E0 the next byte must
// be at least A0, so E0 80 AF gives three, and C4 9F after a broken F0 9F 98 is still read as ğ.
TEST(Utf8Test, IllFormedSequencesBecomeOneReplacementEach) {
  const std::u16string r = u"\uFFFD";
  const struct {
    std::string Bytes;
    std::u16string Text;
  } cases[] = {
      {"plain", u"plain"},
      {"\xC4\x9F", u"ğ"},
      {"\xE2\x82\xAC", u"€"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},          // U+10FFFF, the last code point
      {"\xC0\xAF", r + r},                             // overlong '/'
      {"\xE0\x80\xAF", r + r + r},                     // overlong, three bytes
      {"\xED\xA0\x80", r + r + r},                     // an encoded surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},             // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", r + r + r + r + r},     // five-byte form
      {"\xE2\x82", r},                                 // cut off at the end
      {"\xE2\x82" "A", r + u"A"},                      // cut off before a character
      {"\xF0\x9F\x98" "\xC4\x9F", r + u"ğ"},
      {"\x80\xBF", r + r},                             // stray continuation bytes
      {"\xFF", r},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::FromUtf8(c.Bytes), c.Text) << c.Bytes;
}

TEST(Utf8Test, EveryCodePointRoundTripsAndLoneSurrogatesAreReplaced) {
  std::u16string all;
  for (char32_t c = 0; c < 0xD800; ++c) all += static_cast<char16_t>(c);
  // The counter is wider than char16_t on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
  // the loop would never end.
  for (char32_t c = 0xE000; c <= 0xFFFF; ++c) all += static_cast<char16_t>(c);
  // Two surrogate pairs, U+10000 and U+10FFFF, stand for the range above U+FFFF by its first and
  // last code points.
  all += u"\xD800\xDC00\xDBFF\xDFFF";
  EXPECT_EQ(Platform::FromUtf8(Platform::ToUtf8(all)), all);
  EXPECT_EQ(Platform::ToUtf8(u"a\xD800" "b\xDC00"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(Platform::ToUtf8(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // wrong order is no pair
}

}  // namespace
