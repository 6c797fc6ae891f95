// The tokenizer: segments to (text, class, flags) sequences.
#include <gtest/gtest.h>

#include "lang/USegment.h"
#include "segment_support.h"

namespace {

using namespace Vesku::Lang;
using SegmentTest::Tokenize;
using SegmentTest::TTok;
using SegmentTest::Utf8;
using W = TVkLWord;
using L = TVkLWordList;

// PE belongs to the extra flags and the other names to the class flags, so PE goes into
// TTok::Extra. Cap marks a capital first letter and Up a capital after it: "T" is Cap, "AT" is Cap
// | Up, "nLine" is Lo | Up. XH is expected beside the case flags when all letters of a word are
// hexadecimal digits, as in "ab" or "C", but not in "nb".
constexpr uint16_t Cap = W::cfCapitalized, Up = W::cfUpper, Lo = W::cfLower, Dig = W::cfDigit,
                   Pun = W::cfPunctuation, XH = W::cfXDigit | W::cfHexa, PE = W::efParagraphEnd;

// The second argument gives the white space flags and the third the extra flags, so a paragraph
// end has to be written as Ws(u" ", W::wfSpace, PE).
TTok Ws(std::u16string t, uint16_t f = W::wfSpace, uint16_t e = 0) { return {std::move(t), W::wcWhiteSpace, f, e}; }
// Extra stays 0 here; a word that carries an extra flag such as efCode is written as a braced TTok
// instead.
TTok Wd(std::u16string t, uint16_t f) { return {std::move(t), W::wcWord, f}; }
TTok Tg(std::u16string t) { return {std::move(t), W::wcTag, 0}; }
TTok Nm(std::u16string t, uint16_t f) { return {std::move(t), W::wcNumber, f}; }
TTok Sy(std::u16string t, uint16_t k) { return {std::move(t), W::wcSymbol, k}; }
// Unlike in the other helpers, the second argument is the extra flags, because the class flags of
// a punctuation token are expected to be 0.
TTok Pu(std::u16string t, uint16_t e = 0) { return {std::move(t), W::wcPunctuation, 0, e}; }
// A kind of 0 stands for a listed term that was added without a type.
TTok Ot(std::u16string t, uint16_t k) { return {std::move(t), W::wcOther, k}; }

struct TCase {
  const char* Name;
  std::u16string Text;
  L::TOptions Options;
  // The whole token array in text order; class, flags and extra flags are compared as well as the
  // text.
  std::vector<TTok> Expected;
};

// Builds the list here instead of calling Tokenize, because HoldsInvariants needs the list object
// itself: it compares each token's FWordList with the list's address. A failed case does not stop
// the ones after it.
void CheckCases(std::initializer_list<TCase> aCases, const TVkLSpecialWordList* aSpecial = nullptr) {
  for (const TCase& c : aCases) {
    TVkLWordList list(c.Text, c.Options, aSpecial);
    EXPECT_EQ(SegmentTest::Tokens(c.Text, list), c.Expected) << c.Name << ": \"" << Utf8(c.Text) << "\"";
    // Catches what the comparison above cannot see, since TTok holds neither the position of a
    // token nor its link to the list.
    EXPECT_TRUE(SegmentTest::HoldsInvariants(c.Text, list)) << c.Name;
  }
}

TEST(SegmentTokenizerTest, PlainTextAndWhiteSpace) {
  // A white space run is one token with the flags of its characters combined. The strings with
  // U+0000 pass their length, since construction from a pointer alone would stop at the zero. The
  // lone surrogate is appended as a char16_t because a literal may not name one. PE falls on the
  // white space after the last full stop, or on the full stop itself when the text ends there.
  CheckCases({
      {"empty", u"", {}, {}},
      {"spaces only", u"   ", {}, {Ws(u"   ")}},
      {"mixed white space", u" \t\r\n\u00A0x", {}, {Ws(u" \t\r\n\u00A0", 0x0F), Wd(u"x", Lo)}},
      {"sentence", u"Hello world.", {}, {Wd(u"Hello", Cap | Lo), Ws(u" "), Wd(u"world", Lo), Pu(u".", PE)}},
      {"text after U+0000", std::u16string(u"ab\0cd e", 7), {}, {Wd(u"ab", Lo | XH)}},
      {"U+0000 first", std::u16string(u"\0ab", 3), {}, {}},
      {"lone surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", {},
       {Wd(std::u16string(u"a") + char16_t(0xD800) + u"b", Lo | W::cfOther)}},
      {"paragraph ends", u"One. Two.  \n", {},
       {Wd(u"One", Cap | Lo), Pu(u"."), Ws(u" ", W::wfSpace, PE), Wd(u"Two", Cap | Lo), Pu(u"."),
        Ws(u"  \n", W::wfSpace | W::wfNewLine, PE)}},
  });
}

TEST(SegmentTokenizerTest, RichTextEscapes) {
  // In these literals "\\n" is a backslash and the letter n, and the token keeps both units so
  // that positions still match the segment. Under detection one convincing pair switches cleaning
  // on for the whole segment: in "x\\tY\\tz" the capital Y proves the first pair, and the second
  // is cleaned too although a small z follows it.
  CheckCases({
      {"all escapes cleaned", u"Line one\\nLine two", {L::opCleanAllRTFEscapedChars},
       {Wd(u"Line", Cap | Lo), Ws(u" "), Wd(u"one", Lo), Ws(u"\\n", W::wfOther), Wd(u"Line", Cap | Lo), Ws(u" "),
        Wd(u"two", Lo)}},
      {"no cleaning", u"Line one\\nLine two", {},
       {Wd(u"Line", Cap | Lo), Ws(u" "), Wd(u"one", Lo), Pu(u"\\"), Wd(u"nLine", Lo | Up), Ws(u" "),
        Wd(u"two", Lo)}},
      {"detection fails on a path", u"C:\\new\\data", {L::opCleanDetectedRTFEscapedChars},
       {Wd(u"C", Cap | XH), Pu(u":"), Pu(u"\\"), Wd(u"new", Lo), Pu(u"\\"), Wd(u"data", Lo)}},
      {"detected by a following backslash", u"a\\n\\nb", {L::opCleanDetectedRTFEscapedChars},
       {Wd(u"a", Lo | XH), Ws(u"\\n\\n", W::wfOther), Wd(u"b", Lo | XH)}},
      {"detected by a following capital", u"x\\tY\\tz", {L::opCleanDetectedRTFEscapedChars},
       {Wd(u"x", Lo), Ws(u"\\t", W::wfOther), Wd(u"Y", Cap), Ws(u"\\t", W::wfOther), Wd(u"z", Lo)}},
      {"an escaped backslash is not a pair", u"a\\\\nb", {L::opCleanAllRTFEscapedChars},
       {Wd(u"a", Lo | XH), Pu(u"\\"), Pu(u"\\"), Wd(u"nb", Lo)}},
      {"a pair at the start", u"\\rx", {L::opCleanAllRTFEscapedChars}, {Ws(u"\\r", W::wfOther), Wd(u"x", Lo)}},
  });
}

TEST(SegmentTokenizerTest, TagsAndRegions) {
  // Regions do not nest: "<ut>a<ut>b</ut>c" closes at the first end marker, which leaves "c" as a
  // word. Without an end marker the region runs to the end of the text, apart from a final full
  // stop, which becomes a token of its own and carries the paragraph end.
  CheckCases({
      {"tags", u"<b>bold</b> text", {}, {Tg(u"<b>"), Wd(u"bold", Lo), Tg(u"</b>"), Ws(u" "), Wd(u"text", Lo)}},
      {"region", u"a<ut>x y</ut>b", {}, {Wd(u"a", Lo | XH), Tg(u"<ut>x y</ut>"), Wd(u"b", Lo | XH)}},
      {"region first", u"<ut>x</ut> y", {}, {Tg(u"<ut>x</ut>"), Ws(u" "), Wd(u"y", Lo)}},
      {"region ends at the first end marker", u"<ut>a<ut>b</ut>c", {}, {Tg(u"<ut>a<ut>b</ut>"), Wd(u"c", Lo | XH)}},
      {"unterminated region", u"a <ut>b c", {}, {Wd(u"a", Lo | XH), Ws(u" "), Tg(u"<ut>b c")}},
      {"final full stop split off a region", u"a <ut>x.", {},
       {Wd(u"a", Lo | XH), Ws(u" "), Tg(u"<ut>x"), Pu(u".", PE)}},
      {"incomplete tag is text", u"a<b", {}, {Wd(u"a", Lo | XH), Sy(u"<", W::skLess), Wd(u"b", Lo | XH)}},
      {"tag with attributes", u"x<a href='y'>z", {}, {Wd(u"x", Lo), Tg(u"<a href='y'>"), Wd(u"z", Lo)}},
      {"comment is not a tag", u"<!--x-->", {},
       {Sy(u"<", W::skLess), Pu(u"!"), Sy(u"-", W::skMinus), Sy(u"-", W::skMinus), Wd(u"x", Lo),
        Sy(u"-", W::skMinus), Sy(u"-", W::skMinus), Sy(u">", W::skGreater)}},
  });
}

TEST(SegmentTokenizerTest, RecognizedTokens) {
  // Recognizers differ in what they do with trailing signs: addresses with a host name keep a
  // closing parenthesis, full stop or exclamation mark, while an IP address gives up its full
  // stop. "3." is one number only when it is the whole segment; in "Total 3." the full stop is
  // split off, and the remaining "3" is expected with flags 0 rather than Dig.
  CheckCases({
      {"address in parentheses", u"(see http://example.com/path)", {},
       {Pu(u"("), Wd(u"see", Lo), Ws(u" "), Ot(u"http://example.com/path)", W::okURI)}},
      {"address keeps its final full stop", u"Visit http://example.com/a.", {},
       {Wd(u"Visit", Cap | Lo), Ws(u" "), Ot(u"http://example.com/a.", W::okURI)}},
      {"mail address", u"Mail me@example.com!", {},
       {Wd(u"Mail", Cap | Lo), Ws(u" "), Ot(u"me@example.com!", W::okURI)}},
      {"IP address before a full stop", u"Server 192.168.0.1.", {},
       {Wd(u"Server", Cap | Lo), Ws(u" "), Ot(u"192.168.0.1", W::okIPv4), Pu(u".", PE)}},
      {"number", u"1,234.56", {}, {Nm(u"1,234.56", Dig | Pun)}},
      {"a segment that is only 3.", u"3.", {}, {Nm(u"3.", Dig | Pun)}},
      {"final full stop after a number", u"Total 3.", {},
       {Wd(u"Total", Cap | Lo), Ws(u" "), Nm(u"3", 0), Pu(u".", PE)}},
      {"number, full stop, space", u"Total: 3. ", {},
       {Wd(u"Total", Cap | Lo), Pu(u":"), Ws(u" "), Nm(u"3", 0), Pu(u"."), Ws(u" ", W::wfSpace, PE)}},
      {"sign", u"-5 <= x", {},
       {Sy(u"-", W::skMinus), Nm(u"5", Dig), Ws(u" "), Sy(u"<=", W::skLessOrEqual), Ws(u" "), Wd(u"x", Lo)}},
      {"entity inside a word", u"AT&amp;T", {}, {Wd(u"AT", Cap | Up), Ot(u"&amp;", W::okXMLEntity), Wd(u"T", Cap)}},
      {"file mask", u"*.txt", {}, {Ot(u"*.txt", W::okFileName)}},
      {"enclosure", u"(abc)", {}, {Pu(u"("), Wd(u"abc", Lo | XH), Pu(u")")}},
      {"guillemets", u"\u00ABword\u00BB", {}, {Pu(u"\u00AB"), Wd(u"word", Lo), Pu(u"\u00BB")}},
      {"two-unit enclosure", u"(*note*)", {},
       {Pu(u"("), Sy(u"*", W::skMultiplication), Wd(u"note", Lo), Sy(u"*", W::skMultiplication), Pu(u")")}},
      {"leading signs", u"((x", {}, {Pu(u"("), Pu(u"("), Wd(u"x", Lo)}},
      {"underscore stays inside", u"foo_bar", {}, {Wd(u"foo_bar", Lo | Pun)}},
  });
}

TEST(SegmentTokenizerTest, Abbreviations) {
  // The word after the full stop decides. Before a small letter or a comma the full stop joins the
  // abbreviation and no paragraph end is set; before a capital it stays a token, and the space
  // after it gets PE. The search looks past tags and an opening parenthesis, so "vs. (iOS)" is
  // joined and "vs. (RFC)" is not. Length counts as well: "abcdef" is refused although a small
  // letter follows.
  CheckCases({
      {"lower-case word follows", u"etc. and so on", {},
       {Wd(u"etc.", Lo | Pun | W::cfAbbreviation), Ws(u" "), Wd(u"and", Lo), Ws(u" "), Wd(u"so", Lo), Ws(u" "),
        Wd(u"on", Lo)}},
      {"capitalized word follows", u"Dr. Smith", {},
       {Wd(u"Dr", Cap | Lo), Pu(u"."), Ws(u" ", W::wfSpace, PE), Wd(u"Smith", Cap | Lo)}},
      {"comma follows", u"vs., y", {},
       {Wd(u"vs.", Lo | Pun | W::cfAbbreviation), Pu(u","), Ws(u" "), Wd(u"y", Lo)}},
      {"closing parenthesis and more", u"(etc.) x", {},
       {Pu(u"("), Wd(u"etc.", Lo | Pun | W::cfAbbreviation), Pu(u")"), Ws(u" "), Wd(u"x", Lo)}},
      {"parenthesis then an inner capital", u"vs. (iOS)", {},
       {Wd(u"vs.", Lo | Pun | W::cfAbbreviation), Ws(u" "), Pu(u"("), Wd(u"iOS", Lo | Up), Pu(u")")}},
      {"parenthesis then a capitalized word", u"vs. (RFC)", {},
       {Wd(u"vs", Lo), Pu(u"."), Ws(u" ", W::wfSpace, PE), Pu(u"("), Wd(u"RFC", Cap | Up), Pu(u")")}},
      {"tags are skipped", u"etc.<b> and", {},
       {Wd(u"etc.", Lo | Pun | W::cfAbbreviation), Tg(u"<b>"), Ws(u" "), Wd(u"and", Lo)}},
      {"too long", u"abcdef. and", {},
       {Wd(u"abcdef", Lo | XH), Pu(u"."), Ws(u" ", W::wfSpace, PE), Wd(u"and", Lo)}},
  });
}

TEST(SegmentTokenizerTest, Apostrophes) {
  // Joining adds Pun for the apostrophe inside the word, and a word in capitals also gets
  // cfUpperApostrophed. Without the option the apostrophe is a punctuation token between two
  // words.
  CheckCases({
      {"split", u"l'homme", {}, {Wd(u"l", Lo), Pu(u"'"), Wd(u"homme", Lo)}},
      {"joined", u"l'homme", {L::opNonBreakableApostrophes}, {Wd(u"l'homme", Lo | Pun)}},
      {"joined upper case", u"D'ARTAGNAN", {L::opNonBreakableApostrophes},
       {Wd(u"D'ARTAGNAN", Cap | Up | Pun | W::cfUpperApostrophed)}},
      {"chain", u"rock'n'roll", {L::opNonBreakableApostrophes}, {Wd(u"rock'n'roll", Lo | Pun)}},
      {"typographic apostrophe", u"l\u2019homme", {L::opNonBreakableApostrophes}, {Wd(u"l\u2019homme", Lo | Pun)}},
  });
}

// ---- Former bugs ----------------------------------------------------------
// Tokens that once differed from the literal tokenizer of the tests; the
// name says how.
TEST(SegmentTokenizerTest, FormerBugsOfTheTurkishRules) {
  // No cleaning option is set, so the results depend on the Turkish rules alone.
  const L::TOptions rules{L::opTurkishRules};
  const uint16_t Code = W::efCode;
  // The number of underscores separates the cases: two make "bfd_hash_lookup" an identifier marked
  // efCode, while the single one in "ö_nizleme" is an accelerator marker and sets cfAccelerator
  // instead of Pun.
  CheckCases({
      // A run of one word without capitals or digits was taken for running
      // text before its identifier was looked for.
      {"identifier of letters and underscores", u"bfd_hash_lookup ve", rules,
       {{u"bfd_hash_lookup", W::wcWord, Lo | Pun, Code}, Ws(u" "), Wd(u"ve", Lo)}},
      // One "_" in lower case stays a word (a label with an accelerator).
      {"one underscore", u"ö_nizleme", rules, {Wd(u"ö_nizleme", Lo | W::cfAccelerator)}},
  });
}

TEST(SegmentTokenizerTest, OptionsGivenToFromSegmentOnlyControlCleaning) {
  const std::u16string text = u"l'homme\\nx";
  TVkLWordList plain;
  // The apostrophe option in this call has no effect, as the list was constructed without it, so
  // "l'homme" is split; the cleaning option does act, and the pair becomes white space.
  plain.FromSegment(text, {L::opNonBreakableApostrophes, L::opCleanAllRTFEscapedChars}, nullptr);
  EXPECT_EQ(SegmentTest::Tokens(text, plain),
            (std::vector<TTok>{Wd(u"l", Lo), Pu(u"'"), Wd(u"homme", Lo), Ws(u"\\n", W::wfOther), Wd(u"x", Lo)}));
  // The reverse arrangement: the option given to the constructor joins the apostrophe, while the
  // empty options of the call leave the backslash as punctuation and "nx" as a word.
  TVkLWordList joining({L::opNonBreakableApostrophes});
  joining.FromSegment(text, {}, nullptr);
  EXPECT_EQ(SegmentTest::Tokens(text, joining),
            (std::vector<TTok>{Wd(u"l'homme", Lo | Pun), Pu(u"\\"), Wd(u"nx", Lo)}));
  // A second segment starts from an empty array.
  joining.FromSegment(u"ok", {}, nullptr);
  EXPECT_EQ(SegmentTest::Tokens(u"ok", joining), (std::vector<TTok>{Wd(u"ok", Lo)}));
  joining.FromSegment(u"", {}, nullptr);
  EXPECT_TRUE(joining.Words().empty());
  // Options() still returns the constructor's set after three calls with empty options, so
  // FromSegment does not overwrite it.
  EXPECT_EQ(joining.Options(), L::TOptions({L::opNonBreakableApostrophes}));
}

// Google Test creates a new fixture object for every test, so each one starts with its own freshly
// filled list.
class SegmentSpecialTokenizerTest : public ::testing::Test {
 protected:
  // The terms are chosen to compete: "New" is the start of "New York", so a failed longer match
  // has something to fall back on, and "mail" is also the first label of a host name. "Co<b" and
  // "New<ut" run into markup.
  void SetUp() override {
    Add(u"New York", W::okCity);
    Add(u"NEW YORK", W::okCity);
    Add(u"New", 0);
    Add(u"mail", 0);
    Add(u"3M", W::okOrganisation);
    Add(u"zeytin", 0);
    Add(u"a", 0);
    Add(u"Co<b", 0);
    Add(u"New<ut", 0);
    // Sorting comes after the last Add, so a term added later, for instance in a test body, would
    // need another Sort.
    FList.Sort();
  }
  void Add(const char16_t* aText, uint16_t aType) {
    // Ownership of the new term passes to the list.
    FList.Add(std::make_unique<TVkLSpecialWord>(aText, aType, 0, 0));
  }
  TVkLSpecialWordList FList;
};

TEST_F(SegmentSpecialTokenizerTest, TermsBecomeTypedTokens) {
  // A term must end at a word boundary: in "New Yorker" the longer "New York" fails, and the
  // shorter "New" is taken. Case has to match exactly, which is why "NEW YORK" is listed
  // separately and "Zeytin" stays a plain word. An address wins over the listed "mail". The "a"
  // ending "x-zeytin-a" remains a word although it is listed.
  CheckCases(
      {
          {"term of two words", u"in New York.", {},
           {Wd(u"in", Lo), Ws(u" "), Ot(u"New York", W::okCity), Pu(u".", PE)}},
          {"upper-case twin", u"in NEW YORK", {}, {Wd(u"in", Lo), Ws(u" "), Ot(u"NEW YORK", W::okCity)}},
          {"not inside a longer word", u"New Yorker", {}, {Ot(u"New", 0), Ws(u" "), Wd(u"Yorker", Cap | Lo)}},
          {"not before an at sign", u"New York@x", {}, {Ot(u"New", 0), Ws(u" "), Wd(u"York", Cap | Lo), Pu(u"@"), Wd(u"x", Lo)}},
          {"never inside a host name", u"mail.example.com", {}, {Ot(u"mail.example.com", W::okURI)}},
          {"digits before the first letter", u"Buy 3M stock", {},
           {Wd(u"Buy", Cap | Lo), Ws(u" "), Ot(u"3M", W::okOrganisation), Ws(u" "), Wd(u"stock", Lo)}},
          {"rest of the run is a word", u"(zeytin)", {}, {Pu(u"("), Ot(u"zeytin", 0), Pu(u")")}},
          {"listed words after splitting", u"x-zeytin-a", {},
           {Wd(u"x", Lo), Sy(u"-", W::skMinus), Ot(u"zeytin", 0), Sy(u"-", W::skMinus), Wd(u"a", Lo | XH)}},
          {"exact case only", u"Zeytin", {}, {Wd(u"Zeytin", Cap | Lo)}},
      },
      &FList);
}

// A listed term that reaches into a tag or a "<ut>" marker keeps its match;
// the tag or marker is then not recognized and its remainder is scanned as
// ordinary text (here a sign and a word), so the tokens stay gapless.
TEST_F(SegmentSpecialTokenizerTest, TermReachingIntoATagTakesItsStart) {
  // "Co<b" uses up the start of "<b>", so only ">" is left as a sign, while the later "</b>" is
  // still a tag. After "New<ut" no region has been opened, and "</ut>" is therefore a tag of its
  // own. "New<b>x" is the contrast: no listed term reaches into this tag, so it survives.
  CheckCases(
      {
          {"into a tag", u"Co<b>x</b>", {},
           {Ot(u"Co<b", 0), Sy(u">", W::skGreater), Wd(u"x", Lo), Tg(u"</b>")}},
          {"into a region marker", u"New<ut>x</ut>", {},
           {Ot(u"New<ut", 0), Sy(u">", W::skGreater), Wd(u"x", Lo), Tg(u"</ut>")}},
          {"ending right before a tag", u"New<b>x", {}, {Ot(u"New", 0), Tg(u"<b>"), Wd(u"x", Lo)}},
      },
      &FList);
}

}  // namespace
