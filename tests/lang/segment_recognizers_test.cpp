// The recognizers, Classify, enclosures and tags: a table of cases each.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "lang/USegment.h"
#include "segment_support.h"

namespace {

using namespace Vesku::Lang;
using SegmentTest::Utf8;
using W = TVkLWord;

// Short names for the character flags, so that a row can state a whole mask. In the number tables
// the Kind column is such a mask: "1e5" expects Dig | Lo | XD | Hex.
constexpr uint16_t Lo = W::cfLower, Dig = W::cfDigit, XD = W::cfXDigit,
                   Pun = W::cfPunctuation, Hex = W::cfHexa;

using TRecognizer = std::function<const char16_t*(const char16_t*, const char16_t*, W::TWordClass&, uint16_t&)>;

// One row of a recognizer table. The defaults let a rejected text be written as just { text, 0 },
// since Check compares class and kind only for accepted rows.
struct TCase {
  std::u16string Text;
  // Counted in UTF-16 code units from the start of the text, so it is also the length of the
  // recognized part.
  int End;                            // 0: nothing recognized
  W::TWordClass Class = W::wcUnknown;
  // An int and not a uint16_t, so that -1 lies outside the values a recognizer can return and can
  // mean "skip".
  int Kind = -1;                      // -1: not checked
  // A shorter range leaves more text in memory behind its end, which shows whether a recognizer
  // reads past aLast.
  int Range = -1;                     // length of the range; -1: the whole text
};

// Runs a recognizer over each row of its table. The checks are EXPECT and not ASSERT, so one
// failing row still lets the others report, and each message names the recognizer and the text.
void Check(const char* aName, const TRecognizer& aRecognizer, std::initializer_list<TCase> aCases) {
  for (const TCase& c : aCases) {
    const char16_t* first = c.Text.c_str();
    const char16_t* last = first + (c.Range < 0 ? c.Text.size() : static_cast<size_t>(c.Range));
    W::TWordClass cls = W::wcUnknown;
    // Starts nonzero, so a recognizer that accepts a text without writing the kind cannot pass by
    // luck where 0 is expected.
    uint16_t kind = 0xEEEE;
    // A recognizer returns the end of what it accepted and returns aFirst for nothing, so a
    // rejection gives 0 here.
    const auto end = aRecognizer(first, last, cls, kind) - first;
    EXPECT_EQ(end, c.End) << aName << " on \"" << Utf8(c.Text) << "\"";
    // After a rejection or a wrong end the class and kind say nothing useful, and comparing them
    // would only add noise to the first failure.
    if (c.End > 0 && end == c.End) {
      EXPECT_EQ(cls, c.Class) << aName << " on \"" << Utf8(c.Text) << "\"";
      // Rows that leave Kind at -1 check the end and the class alone.
      if (c.Kind >= 0) {
        EXPECT_EQ(kind, c.Kind) << aName << " on \"" << Utf8(c.Text) << "\"";
      }
    }
  }
}

TEST(SegmentRecognizerTest, IPv4) {
  Check("MatchIPv4", MatchIPv4,
        {
            {u"192.168.0.1", 11, W::wcOther, W::okIPv4},
            {u"192.168.0.1/24", 14, W::wcOther, W::okIPv4},
            {u"192.168.0.1/32", 14, W::wcOther, W::okIPv4},
            {u"192.168.0.1/032", 15, W::wcOther, W::okIPv4},
            {u"192.168.0.1/33", 11, W::wcOther, W::okIPv4},   // not a prefix: stops before the slash
            {u"192.168.0.1/", 11, W::wcOther, W::okIPv4},
            {u"1.2.3.4/1x", 9, W::wcOther, W::okIPv4},
            {u"1.2.3.4x", 7, W::wcOther, W::okIPv4},
            {u"000.0000000000001.2.3", 21, W::wcOther, W::okIPv4},  // leading zeros
            {u"255.255.255.255", 15, W::wcOther, W::okIPv4},
            {u"256.1.1.1", 0},
            {u"1.2.3.2555", 0},
            {u"1.2.3.4.5", 0},                                 // a fifth group
            {u"10.0.0.1.", 0},                                 // a dot after the fourth group
            {u"10.0.0", 0},
            {u"1..2.3", 0},
            {u"a.1.2.3", 0},
            {u"1.2.3.4.5", 7, W::wcOther, W::okIPv4, 7},       // the range ends before the fifth group
            {u"1.2.3.45", 7, W::wcOther, W::okIPv4, 7},        // "5" outside the range
            {u"1.2.3.45", 0, W::wcUnknown, -1, 6},
        });
}

TEST(SegmentRecognizerTest, GroupedNumber) {
  // Adapts the six-parameter function to TRecognizer. The first sign passed is the decimal sign,
  // the second the one between groups.
  auto dotDecimal = [](const char16_t* f, const char16_t* l, W::TWordClass& c, uint16_t& k) {
    return MatchGroupedNumber(f, l, u'.', u',', c, k);
  };
  // The same two signs with their roles exchanged.
  auto commaDecimal = [](const char16_t* f, const char16_t* l, W::TWordClass& c, uint16_t& k) {
    return MatchGroupedNumber(f, l, u',', u'.', c, k);
  };
  // A bad group before the exponent rejects the number, so "1,23" gives 0 and not 1. A bad
  // exponent only drops the exponent: "1e1,00" still gives 1 for the leading "1". "1,2345" is
  // accepted at 5 units when the range hides the fourth digit of the group.
  Check("MatchGroupedNumber(.,)", dotDecimal,
        {
            {u"1,234.56", 8, W::wcNumber, Dig | Pun},
            {u"1,234,567", 9, W::wcNumber, Dig | Pun},
            {u"1234", 4, W::wcNumber, Dig},
            {u"3.", 2, W::wcNumber, Dig | Pun},              // the full stop is part of the number
            {u".5", 2, W::wcNumber, Dig | Pun},
            {u"1e5", 3, W::wcNumber, Dig | Lo | XD | Hex},
            {u"1,000e1,000", 11, W::wcNumber},
            {u"2.5E-3", 6, W::wcNumber},
            {u"1e1,00", 1, W::wcNumber, Dig},               // a bad group in the exponent: the end so far
            {u"1e+", 1, W::wcNumber, Dig},
            {u"1,23", 0},                                    // a group of two
            {u"1,2345", 0},
            {u"1,234,", 0},
            {u"abc", 0},
            {u"1,2345", 5, W::wcNumber, Dig | Pun, 5},       // a fourth digit outside the range
            {u"1,234", 0, W::wcUnknown, -1, 4},              // a group cut short by the range
        });
  // The same text changes meaning with the signs: "1,23" was a broken group above and is a decimal
  // fraction of 4 units here, while "1.23" is now the broken group.
  Check("MatchGroupedNumber(,.)", commaDecimal,
        {
            {u"1.234,56", 8, W::wcNumber, Dig | Pun},
            {u"1,23", 4, W::wcNumber, Dig | Pun},
            {u"1.23", 0},
        });
}

TEST(SegmentRecognizerTest, Number) {
  // MatchNumber takes a decimal sign but no grouping sign, so grouped digits are left to
  // MatchGroupedNumber.
  auto dot = [](const char16_t* f, const char16_t* l, W::TWordClass& c, uint16_t& k) {
    return MatchNumber(f, l, u'.', c, k);
  };
  auto comma = [](const char16_t* f, const char16_t* l, W::TWordClass& c, uint16_t& k) {
    return MatchNumber(f, l, u',', c, k);
  };
  // Two results differ from the grouped rule or look odd. "3." ends at 1 here but at 2 there, yet
  // "3.e5" is taken whole because the exponent follows the bare point. "0x" without a hexadecimal
  // digit gives 0, not the 1 that its leading zero alone would give.
  Check("MatchNumber(.)", dot,
        {
            {u"0x1F", 4, W::wcNumber, Dig | Lo | W::cfUpper},
            {u"0X1f", 4, W::wcNumber},
            {u"0x1Fg", 4, W::wcNumber},
            {u"0x", 0},
            {u"0xg", 0},
            {u"123", 3, W::wcNumber, Dig},
            {u"3.14", 4, W::wcNumber, Dig | Pun},
            {u"3.", 1, W::wcNumber, Dig},                    // no digits after the decimal point
            {u".5", 2, W::wcNumber},
            {u"1e5", 3, W::wcNumber},
            {u"1.5E-3", 6, W::wcNumber},
            {u"3.e5", 4, W::wcNumber},
            {u"1e", 1, W::wcNumber},
            {u"1e-", 1, W::wcNumber},
            {u"x1", 0},
            {u".", 0},
        });
  // With a comma as the decimal sign the dot is an ordinary end, so "3.14" stops after the "3".
  Check("MatchNumber(,)", comma, {{u"3,14", 4, W::wcNumber}, {u"3.14", 1, W::wcNumber}});
}

TEST(SegmentRecognizerTest, Version) {
  Check("MatchVersion", MatchVersion,
        {
            {u"1.2", 3, W::wcOther, W::okVersion},
            {u"1.2.3", 5, W::wcOther, W::okVersion},
            {u"1.2.3.", 5, W::wcOther, W::okVersion},       // ends before the last full stop
            {u"1.2.3(45)", 9, W::wcOther, W::okVersion},    // with a build number
            {u"1.2(45", 3, W::wcOther, W::okVersion},
            {u"1.2()", 3, W::wcOther, W::okVersion},
            {u"10.0.0.1", 8, W::wcOther, W::okVersion},
            {u"1.2.x", 3, W::wcOther, W::okVersion},
            {u"1.", 0},
            {u"1", 0},
            {u".1.2", 0},
            {u"a1.2", 0},
        });
}

TEST(SegmentRecognizerTest, UriWithScheme) {
  // The true demands a scheme, which is why "hello" is rejected here.
  auto withScheme = [](const char16_t* f, const char16_t* l, W::TWordClass& c, uint16_t& k) {
    return MatchURI(f, l, true, c, k);
  };
  Check("MatchURI(scheme)", withScheme,
        {
            {u"http://example.com/path?q=1&r=2#frag", 36, W::wcOther, W::okURI},
            {u"http://example.com", 18, W::wcOther, W::okURI},
            {u"http://example.com/", 19, W::wcOther, W::okURI},
            {u"http://example.com/a/", 21, W::wcOther, W::okURI},
            {u"http://example.com/path)", 24, W::wcOther, W::okURI},   // ")" is allowed in a path
            {u"http://example.com/a.", 21, W::wcOther, W::okURI},
            {u"http://example.com,", 19, W::wcOther, W::okURI},         // "," is a host character
            {u"http://user:pw@host:8080/p", 26, W::wcOther, W::okURI},
            {u"http://[2001:db8::1]/x", 22, W::wcOther, W::okURI},      // an IPv6 literal
            {u"http://ex%41mple.com/%7Euser", 28, W::wcOther, W::okURI},
            {u"mailto:user@example.com", 23, W::wcOther, W::okURI},
            {u"Note:text", 9, W::wcOther, W::okURI},                    // scheme "Note", path "text"
            {u"http://host/a\"b", 13, W::wcOther, W::okURI},
            {u"http://host/a%4", 13, W::wcOther, W::okURI},            // not an escape
            {u"http://h/a%41", 10, W::wcOther, W::okURI, 12},          // the range cuts the escape
            {u"http://h/a%41", 10, W::wcOther, W::okURI, 11},
            {u"http://example.com?q", 0},                               // query right after the host
            {u"http://example.com/?q", 0},                              // query after a lone slash
            {u"http://example.com/a?q", 22, W::wcOther, W::okURI},
            {u"http://example.com//a", 0},
            {u"http://example.com/a//b", 0},
            {u"http://example.com/a/?q", 0},
            {u"http://host:", 0},                                       // a port needs digits
            {u"http://host:80x", 0},
            {u"http://", 0},                                            // an empty host
            {u"http://[2001:db8::1", 0},
            {u"http:", 0},
            {u"Total:", 0},
            {u"1http://x", 0},
            {u"hello", 0},
        });
}

TEST(SegmentRecognizerTest, UriWithoutScheme) {
  // With false the text starts directly at the user information or the host.
  auto noScheme = [](const char16_t* f, const char16_t* l, W::TWordClass& c, uint16_t& k) {
    return MatchURI(f, l, false, c, k);
  };
  // The host may not be empty, so "/path" is rejected, but the user information before the at sign
  // may be, so "@host" is accepted whole.
  Check("MatchURI(no scheme)", noScheme,
        {
            {u"example.com/a", 13, W::wcOther, W::okURI},
            {u"user@host", 9, W::wcOther, W::okURI},
            {u"host:8080", 9, W::wcOther, W::okURI},
            {u"/path", 0},
            {u"@host", 5, W::wcOther, W::okURI},   // empty user information
        });
}

TEST(SegmentRecognizerTest, Email) {
  Check("MatchEmail", MatchEmail,
        {
            {u"user@example.com", 16, W::wcOther, W::okURI},
            {u"first.last@sub.example.org", 26, W::wcOther, W::okURI},
            {u"a@b.c,", 6, W::wcOther, W::okURI},
            {u"user@example", 0},      // no dot after the at sign
            {u"@example.com", 0},      // nothing before it
            {u"user@.com", 0},
            {u"user@@example.com", 0},
            {u"user", 0},
        });
}

TEST(SegmentRecognizerTest, WebHost) {
  // The text must begin with one of a few fixed host names and its dot, compared with case:
  // "wwwexample.com" lacks the dot and "web." is not among the names. A path after the host
  // belongs to the match, which makes "mail.example.com/inbox" 22 units long.
  Check("MatchWebHost", MatchWebHost,
        {
            {u"www.example.com", 15, W::wcOther, W::okURI},
            {u"ftp.example.org", 15, W::wcOther, W::okURI},
            {u"smtp.x", 6, W::wcOther, W::okURI},
            {u"mail.example.com/inbox", 22, W::wcOther, W::okURI},
            {u"webmail.x.y", 11, W::wcOther, W::okURI},
            {u"WWW.example.com", 0},   // exact case
            {u"wwwexample.com", 0},
            {u"web.example.com", 0},
        });
}

TEST(SegmentRecognizerTest, FileMaskExtensionEntity) {
  // The mask ends before a second dot, so "*.txt.bak" gives 5, and at least one character must
  // follow "*.".
  Check("MatchFileMask", MatchFileMask,
        {
            {u"*.txt", 5, W::wcOther, W::okFileName},
            {u"*.t", 3, W::wcOther, W::okFileName},
            {u"*.txt.bak", 5, W::wcOther, W::okFileName},
            {u"*.", 0},
            {u"*x", 0},
            {u".txt", 0},
        });
  // Like the mask without its star: ".t.x" ends before the second dot at 2. The row with escapes
  // has a dot, one letter and one digit outside ASCII, 3 code units in all.
  Check("MatchExtension", MatchExtension,
        {
            {u".txt", 4, W::wcOther, W::okExtension},
            {u".t.x", 2, W::wcOther, W::okExtension},
            {u".\u00F1\u0663", 3, W::wcOther, W::okExtension},  // letters and digits of any script
            {u".", 0},
            {u"..", 0},
            {u"x.txt", 0},
        });
  // The closing semicolon is required and is the last unit taken, so what follows it does not
  // matter: "&amp;" and "&amp;x" both give 5.
  Check("MatchEntity", MatchEntity,
        {
            {u"&amp;", 5, W::wcOther, W::okXMLEntity},
            {u"&amp;x", 5, W::wcOther, W::okXMLEntity},
            {u"&#65;", 5, W::wcOther, W::okXMLEntity},
            {u"&#x41;", 6, W::wcOther, W::okXMLEntity},
            {u"&a1;", 4, W::wcOther, W::okXMLEntity},
            {u"&#X41;", 0},            // only a lower-case x
            {u"&#x;", 0},
            {u"&#;", 0},
            {u"&;", 0},
            {u"&amp", 0},
            {u"amp;", 0},
        });
}

TEST(SegmentRecognizerTest, Symbol) {
  // The longest sign wins: "<=" is one sign of 2 units and falls back to "<" only when the range
  // ends after the first unit. Two dots are no sign, and of four dots the first three are taken.
  // "=" and "==" share the kind skEqual.
  Check("MatchSymbol", MatchSymbol,
        {
            {u"<=", 2, W::wcSymbol, W::skLessOrEqual},
            {u"<>", 2, W::wcSymbol, W::skNotEqual},
            {u">=", 2, W::wcSymbol, W::skGreaterOrEqual},
            {u"==", 2, W::wcSymbol, W::skEqual},
            {u"=x", 1, W::wcSymbol, W::skEqual},
            {u"<a", 1, W::wcSymbol, W::skLess},
            {u"...", 3, W::wcSymbol, W::skEllipsis},
            {u"....", 3, W::wcSymbol, W::skEllipsis},
            {u"\u2212", 1, W::wcSymbol, W::skMinus},
            {u"\u00F7", 1, W::wcSymbol, W::skDivision},
            {u"*", 1, W::wcSymbol, W::skMultiplication},
            {u"+5", 1, W::wcSymbol, W::skPlus},
            {u"<=", 1, W::wcSymbol, W::skLess, 1},  // "<=" does not fit in the range
            {u"x", 0},                               // the letter x is never a sign
            {u"..", 0},
            {u"!", 0},
        });
  // Pins the size of the table, so a sign added or removed there has to be acknowledged here.
  EXPECT_EQ(SymbolMappings.size(), 23u);
  // Every sign is found as itself, with its kind, followed by anything.
  for (const TMapping& m : SymbolMappings) {
    // The "z" makes the text longer than the sign, so the match must end at the sign and not at
    // the end of the text. It also shows when a shorter sign hides a longer one: for "<=z" an end
    // of 1 would fail.
    const std::u16string text = std::u16string(m.Text) + u"z";
    W::TWordClass cls = W::wcUnknown;
    uint16_t kind = 0;
    EXPECT_EQ(MatchSymbol(text.c_str(), text.c_str() + text.size(), cls, kind) - text.c_str(),
              static_cast<std::ptrdiff_t>(m.Text.size()))
        << Utf8(m.Text);
    // Two signs may share a kind, so the end alone does not prove that the right entry was found.
    EXPECT_EQ(kind, m.Value) << Utf8(m.Text);
  }
}

TEST(SegmentRecognizerTest, Enclosure) {
  struct TEnclosure {
    std::u16string Text;
    bool Enclosed;
    // Length of the opening mark, which equals that of the closing one: 1 for "(abc)", 2 for
    // "(*abc*)". Not compared when Enclosed is false.
    int32_t Len;
  };
  // The marks must be the first and last units of the text and belong to the same pair, so "(abc]"
  // and "a(bc)" fail. The length rule comes on top: "(ab)" has matching marks but only 4 units.
  const TEnclosure cases[] = {
      {u"(abc)", true, 1},      {u"\u00ABword\u00BB", true, 1}, {u"[abc]", true, 1},  {u"{abc}", true, 1},
      {u"<abc>", true, 1},      {u"\"abc\"", true, 1},          {u"'abc'", true, 1},  {u"((a))", true, 1},
      {u"(*abc*)", true, 2},    {u"/*abc*/", true, 2},
      {u"(*ab)", true, 1},      // a two-unit opening without its closing tries the next pairs
      {u"(ab)", false, 0},      // four code units or fewer never are
      {u"(*)", false, 0},       {u"(abc]", false, 0},           {u"[abc)", false, 0}, {u"a(bc)", false, 0},
      {u"(abc", false, 0},      {u"abcde", false, 0},
  };
  for (const TEnclosure& c : cases) {
    // Starts at -1, so a match that leaves the length unwritten fails the comparison with Len.
    int32_t n = -1;
    EXPECT_EQ(MatchEnclosure(c.Text.c_str(), c.Text.c_str() + c.Text.size(), n), c.Enclosed) << Utf8(c.Text);
    if (c.Enclosed) {
      EXPECT_EQ(n, c.Len) << Utf8(c.Text);
    }
  }
}

TEST(SegmentRecognizerTest, Tag) {
  // Each of these must be consumed whole. White space may stand before the closing ">" and around
  // the equals sign, and a quoted value may contain the other kind of quote.
  const std::u16string accepted[] = {
      u"<b>",          u"</b >",          u"</a\t>",           u"<br/>",        u"<br />",
      u"<a href = 'x y'>", u"<a b=\"1\" c='2'>", u"<x:y-z.w_>", u"<_a>",         u"<\u00E7>",
      u"<a b='&amp;&#65;&#x41;'>", u"<a b=\"it's\">",
  };
  // MatchTag takes no end pointer, so the texts rely on the terminating null that c_str()
  // supplies; "<a" below has nothing else to stop it.
  for (const std::u16string& t : accepted)
    EXPECT_EQ(MatchTag(t.c_str()) - t.c_str(), static_cast<std::ptrdiff_t>(t.size())) << Utf8(t);
  // Comments, processing instructions and declarations are not tags here. An attribute needs a
  // value in quotes, and inside it "<" and an ampersand that starts no complete entity are
  // refused, including "&#X41;" with its upper-case X, as in MatchEntity.
  const std::u16string rejected[] = {
      u"<!-- c -->", u"<?xml version='1.0'?>", u"<!DOCTYPE x>", u"<1a>",      u"<a b=c>",
      u"<a b='x>",   u"<a b='<'>",             u"<a b='&'>",    u"<a b='&#X41;'>", u"<a b='&x'>",
      u"< b>",       u"<a",                    u"<a b>",        u"<>",        u"</>",
      u"<a/ >",      u"</a b>",                u"x<b>",
  };
  for (const std::u16string& t : rejected) EXPECT_EQ(MatchTag(t.c_str()), t.c_str()) << Utf8(t);
  // Text after the tag is allowed: the match covers "<b>" and leaves the rest to the caller.
  const std::u16string text = u"<b>bold</b>";
  EXPECT_EQ(MatchTag(text.c_str()) - text.c_str(), 3);
}

// Unlike TCase, a row here states class and flags for rejected texts too, because Classify has a
// defined result for them.
struct TClassifyCase {
  std::u16string Text;
  int End;  // 0: nothing accepted
  W::TWordClass Class;
  // For wcOther and wcSymbol this is the kind of the object or sign, for numbers and rejected
  // texts a mask of character flags.
  uint16_t Flags;
};

TEST(SegmentClassifyTest, AcceptsARecognizedBeginningOnlyBeforeABreakCharacter) {
  // Several recognizers can fit one text, and the rows fix which result wins. "1,23" fails as a
  // number with a decimal dot and is then taken with a decimal comma, giving 4. "10.0.0.1." is no
  // address because of its last dot, so the version rule takes 8 units. "3.x" shows the break
  // rule: neither "3" nor "3." is accepted, since the letter follows, and the flags describe the
  // whole text.
  const TClassifyCase cases[] = {
      {u"2012", 4, W::wcNumber, Dig},
      {u"1,234.56", 8, W::wcNumber, Dig | Pun},
      {u"1.234,56", 8, W::wcNumber, Dig | Pun},
      {u"1,23", 4, W::wcNumber, Dig | Pun},          // the second grouped rule: comma decimal
      {u"3.", 2, W::wcNumber, Dig | Pun},
      {u"1e5", 3, W::wcNumber, Dig | Lo | XD | Hex},
      {u"0x1F", 4, W::wcNumber, Dig | Lo | W::cfUpper},
      {u"3,x", 1, W::wcNumber, Dig},                 // a number before a comma
      {u"-5", 1, W::wcSymbol, W::skMinus},
      {u"192.168.0.1", 11, W::wcOther, W::okIPv4},
      {u"192.168.0.1/24", 14, W::wcOther, W::okIPv4},
      {u"10.0.0.1.", 8, W::wcOther, W::okVersion},   // not an address, but a version
      {u"1.2.3", 5, W::wcOther, W::okVersion},
      {u"1.2.3.", 5, W::wcOther, W::okVersion},
      {u"1.2.3(45)", 9, W::wcOther, W::okVersion},
      {u"http://example.com/a", 20, W::wcOther, W::okURI},
      {u"http://example.com/a\u00BB", 20, W::wcOther, W::okURI},
      {u"user@example.com", 16, W::wcOther, W::okURI},
      {u"www.example.com", 15, W::wcOther, W::okURI},
      {u"Note:text", 9, W::wcOther, W::okURI},
      {u"*.txt", 5, W::wcOther, W::okFileName},
      {u".txt", 4, W::wcOther, W::okExtension},
      {u".txt,", 4, W::wcOther, W::okExtension},
      {u"&amp;", 5, W::wcOther, W::okXMLEntity},
      {u"&amp;x", 5, W::wcOther, W::okXMLEntity},    // entities are taken before anything
      {u"<=", 2, W::wcSymbol, W::skLessOrEqual},
      {u"...", 3, W::wcSymbol, W::skEllipsis},
      {u"+5", 1, W::wcSymbol, W::skPlus},
      // Nothing accepted: the class stays, the flags are the character flags.
      {u"hello", 0, W::wcWord, Lo},
      {u"hello.", 0, W::wcWord, Lo | Pun},
      {u"3.x", 0, W::wcWord, Dig | Lo | Pun},
      {u"1.2.3x", 0, W::wcWord, Dig | Lo | Pun},
      {u"x", 0, W::wcWord, Lo},
      {u"a.b", 0, W::wcWord, Lo | Pun},
      {u"www.", 4, W::wcOther, W::okURI},
  };
  for (const TClassifyCase& c : cases) {
    // Starts as wcWord, the class that the rejected rows expect back unchanged.
    W::TWordClass cls = W::wcWord;
    uint16_t flags = 0;
    const char16_t* first = c.Text.c_str();
    // The last argument is the one for which the reference tokenizer passes its apostrophe option;
    // the rows here hold for false.
    EXPECT_EQ(Classify(first, first + c.Text.size(), cls, flags, false) - first, c.End) << Utf8(c.Text);
    EXPECT_EQ(cls, c.Class) << Utf8(c.Text);
    EXPECT_EQ(flags, c.Flags) << Utf8(c.Text);
  }
}

TEST(SegmentClassifyTest, EmptyRangeRecognizesNothing) {
  // The text is not empty, only the range is, so a read at the first position would find a digit
  // and could recognize "1".
  const std::u16string text = u"12";
  W::TWordClass cls = W::wcWord;
  // A nonzero start proves that Classify writes the flags even when there is nothing to look at;
  // the 0 below cannot be left over.
  uint16_t flags = 0x7777;
  EXPECT_EQ(Classify(text.c_str(), text.c_str(), cls, flags, false), text.c_str());
  EXPECT_EQ(cls, W::wcWord);
  EXPECT_EQ(flags, 0);
}

// A recognizer sees only its range: the same range of a text cut right after
// it gives the same answer, whatever follows in the longer text.
TEST(SegmentRecognizerTest, ResultsDependOnlyOnTheRange) {
  // Made of characters that the recognizers treat specially, plus a few letters and digits and one
  // letter outside ASCII, so that short random texts often come close to a match.
  const std::u16string alphabet = u"ab0159xX.,:;/@-+*()[]{}<>\"'&#%=_~?!E\u00E9";
  // The fixed seed makes a failure repeatable. The engine's sequence is set by the C++ standard,
  // and the values are reduced with % because the library distributions may differ between
  // implementations.
  std::mt19937 random(12345);
  using TFn = std::function<const char16_t*(const char16_t*, const char16_t*, W::TWordClass&, uint16_t&)>;
  // The generic lambdas bind the extra arguments. Classify runs with true here, the setting that
  // its own table does not cover.
  const std::pair<const char*, TFn> recognizers[] = {
      {"IPv4", MatchIPv4},
      {"Grouped", [](auto f, auto l, auto& c, auto& k) { return MatchGroupedNumber(f, l, u'.', u',', c, k); }},
      {"Number", [](auto f, auto l, auto& c, auto& k) { return MatchNumber(f, l, u',', c, k); }},
      {"Version", MatchVersion},
      {"URI", [](auto f, auto l, auto& c, auto& k) { return MatchURI(f, l, true, c, k); }},
      {"URI-", [](auto f, auto l, auto& c, auto& k) { return MatchURI(f, l, false, c, k); }},
      {"Email", MatchEmail},
      {"WebHost", MatchWebHost},
      {"FileMask", MatchFileMask},
      {"Extension", MatchExtension},
      {"Entity", MatchEntity},
      {"Symbol", MatchSymbol},
      {"Classify", [](auto f, auto l, auto& c, auto& k) { return Classify(f, l, c, k, true); }},
  };
  // Whole beginnings that single random characters would seldom form. They bring the recognizers
  // to the places where they look ahead, such as the digits of an escape or a fourth group.
  const std::u16string seeds[] = {u"http://", u"www.", u"1.2.3.4", u"%41", u"&#x4", u"a@b.c", u"1,234"};
  for (int round = 0; round < 3000; ++round) {
    std::u16string text;
    // A lower bound from 1 to 24, not the exact length: a seed of 7 units added at 23 gives 30.
    const int length = 1 + static_cast<int>(random() % 24);
    while (static_cast<int>(text.size()) < length) {
      if (random() % 5 == 0) text += seeds[random() % std::size(seeds)];
      else text += alphabet[random() % alphabet.size()];
    }
    // Between 1 and the whole length, so the range is not empty; at the full length both texts are
    // equal.
    const size_t cut = 1 + random() % text.size();
    // Here a null follows the range, while in the longer text the next character does. A
    // recognizer that looks one unit too far sees different things and gives different ends.
    const std::u16string shorter = text.substr(0, cut);
    for (const auto& [name, fn] : recognizers) {
      // Both sides start from equal values, so a difference afterwards can only come from the
      // calls.
      W::TWordClass c1 = W::wcWord, c2 = W::wcWord;
      uint16_t k1 = 0, k2 = 0;
      const auto e1 = fn(text.c_str(), text.c_str() + cut, c1, k1) - text.c_str();
      const auto e2 = fn(shorter.c_str(), shorter.c_str() + cut, c2, k2) - shorter.c_str();
      // ASSERT stops the test at the first difference; the text and the cut in the message are
      // enough to repeat it by hand.
      ASSERT_EQ(e1, e2) << name << " on \"" << Utf8(text) << "\" cut at " << cut;
      // After a rejection only the end is compared, as in Check.
      if (e1 > 0) {
        ASSERT_EQ(c1, c2) << name << " on \"" << Utf8(text) << "\"";
        ASSERT_EQ(k1, k2) << name << " on \"" << Utf8(text) << "\"";
      }
    }
  }
}

}  // namespace
