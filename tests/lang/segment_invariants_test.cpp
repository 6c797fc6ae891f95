// Invariants of every token array, on hostile and large inputs, and the
// tokenizer checked against the plain literal one on many random texts.
#include <gtest/gtest.h>

#include <random>

#include "lang/USegment.h"
#include "lang/USegmentInternal.h"
#include "segment_reference.h"
#include "segment_support.h"

namespace {

using namespace Vesku::Lang;
using SegmentTest::HoldsInvariants;
using SegmentTest::Utf8;
using L = TVkLWordList;

// The entries are chosen to get in each other's way and in the tokenizer's: "New" begins "New
// York", "a" begins "ab", and "<b", "AT&T" and "(" contain characters that also start markup or
// act as delimiters. Sort follows the last Add so that the order covers every entry.
TVkLSpecialWordList SmallList() {
  TVkLSpecialWordList list;
  for (const char16_t* t : {u"New York", u"New", u"mail", u"a", u"ab", u"x y", u"AT&T", u"<b", u"a<u", u"1a",
                            u"Co<ut", u"(", u"www"})
    list.Add(std::make_unique<TVkLSpecialWord>(t, 103, 0, 0));
  list.Sort();
  return list;
}

// Appends whole units until the length is reached, so the result can be longer: "1,234" with
// length 7 gives 10 code units. The reserve covers that excess. The unit must not be empty, or the
// loop would never end.
std::u16string Repeat(std::u16string_view aUnit, size_t aLength) {
  std::u16string text;
  text.reserve(aLength + aUnit.size());
  while (text.size() < aLength) text += aUnit;
  return text;
}

const L::TOptions kAllOptions = {L::opCleanDetectedRTFEscapedChars, L::opCleanAllRTFEscapedChars,
                                 L::opNonBreakableApostrophes};
const L::TOptions kTurkishOptions = {L::opCleanDetectedRTFEscapedChars, L::opCleanAllRTFEscapedChars,
                                     L::opNonBreakableApostrophes, L::opTurkishRules};

struct TLarge {
  const char* Name;
  std::u16string Unit;
};

// GoogleTest finds this by argument type and prints the pattern's name instead of the raw bytes of
// the struct.
void PrintTo(const TLarge& aLarge, std::ostream* aOut) { *aOut << aLarge.Name; }

class SegmentLargeInputTest : public ::testing::TestWithParam<TLarge> {};

// Half a million code units (1 MB) of one pattern: the tokens still cover the
// text exactly. (A quadratic tokenizer would not finish here.)
TEST_P(SegmentLargeInputTest, TokensCoverTheText) {
  const std::u16string text = Repeat(GetParam().Unit, 512 * 1024);
  // Declared outside the loop because the word lists are given its address.
  const TVkLSpecialWordList special = SmallList();
  for (const L::TOptions options : {L::TOptions{}, kAllOptions}) {
    TVkLWordList list(text, options, &special);
    EXPECT_TRUE(HoldsInvariants(text, list)) << GetParam().Name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, SegmentLargeInputTest,
    ::testing::Values(TLarge{"prose", u"Hello <b>New York</b>, see http://example.com/a. 1,234.5 etc. and "
                                      u"l'homme \\n D'ART <ut>x</ut> &amp; (x) \u015Fehir! "},
                      TLarge{"angles", u"<"}, TLarge{"parentheses", u"("}, TLarge{"full stops", u"."},
                      TLarge{"ampersands", u"&"}, TLarge{"apostrophes", u"a'"}, TLarge{"escapes", u"\\n"},
                      TLarge{"hyphens", u"a-"}, TLarge{"mail parts", u"a@b.c/"},
                      TLarge{"open tags", u"<a b='"}, TLarge{"brackets", u"[("}, TLarge{"digits", u"1."},
                      TLarge{"spaces", u" "}, TLarge{"letters", u"x"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in parameter names, so "full stops"
      // becomes "full_stops".
      std::string name = info.param.Name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(SegmentLongRunTest, LongRunBeforeAMailAddress) {
  // Each parenthesis could start a search that runs on to the address. Repeated for all 400000 of
  // them, that would be about 80 billion steps, so the test ends in reasonable time only if such
  // searches are not restarted.
  const std::u16string text = std::u16string(400000, u'(') + u"a@b.c:x";
  TVkLWordList list(text, {}, nullptr);
  EXPECT_TRUE(HoldsInvariants(text, list));
}

TEST(SegmentInvariantTest, HostileShortInputs) {
  const TVkLSpecialWordList special = SmallList();
  // Texts with an embedded U+0000 are given with their length, since a string built from a pointer
  // alone would end at the zero.
  std::vector<std::u16string> texts = {
      u"", u" ", u"      ", std::u16string(1, u'\0'), std::u16string(u"a\0b", 3), std::u16string(u" \0 ", 3),
      u"<ut>", u"</ut>", u"<ut></ut>", u"<", u"<<<<", u"&", u"&&&&;", u"\\", u"\\n", u"\\\\n\\",
      u"'", u"''", u"a'", u"'a", u"...", u"(", u")", u"(*)", u"(**)", u"x@", u"@", u"://", u"www.", u"%",
  };
  // Runs from U+D7FE to U+E001, all surrogates with two ordinary code units on either side. In
  // this rising order only D800's range end, DBFF, followed by DC00 forms a valid pair; the others
  // stand alone.
  std::u16string surrogates;
  for (char16_t c = 0xD7FE; c != 0xE002; ++c) surrogates += c;
  texts.push_back(surrogates);
  // A pair in the wrong order, low before high, and a high surrogate as the very last unit, where
  // a look at the next unit would go past the end.
  texts.push_back(std::u16string(u"\xDC00\xD800 a\xDBFF", 5));
  for (const std::u16string& text : texts) {
    // Covers all eight combinations of the three lowest option bits.
    for (uint8_t bits = 0; bits < 8; ++bits) {
      L::TOptions options;
      options.FBits = bits;
      TVkLWordList plain(text, options, nullptr);
      TVkLWordList withSpecial(text, options, &special);
      EXPECT_TRUE(HoldsInvariants(text, plain)) << Utf8(text);
      EXPECT_TRUE(HoldsInvariants(text, withSpecial)) << Utf8(text);
    }
  }
}

// A text ends at its first U+0000 wherever that stands, and only escapes
// before it count: the tokens are those of the text cut there.
TEST(SegmentInvariantTest, TextEndsAtItsFirstNul) {
  const L::TOptions options = {L::opCleanAllRTFEscapedChars};
  for (size_t length = 1; length <= 40; ++length) {
    std::u16string text;
    // Puts one "\\n" after three "ab ", at units 9 and 10, and repeats every 20 units. Cutting to
    // length can split it: length 10 ends in a lone backslash.
    for (size_t i = 0; text.size() < length; ++i) text += i % 7 == 3 ? u"\\n" : u"ab ";
    text.resize(length);
    for (size_t nul = 0; nul <= length; ++nul) {
      std::u16string withNul = text;
      // When nul equals length nothing is replaced, so the last round compares the unchanged text
      // with itself.
      if (nul < length) withNul[nul] = u'\0';
      const TVkLWordList whole(withNul, options, nullptr);
      const TVkLWordList cut(text.substr(0, nul), options, nullptr);
      std::string why;
      ASSERT_TRUE(SegmentReference::SameTokens(whole.Words(), cut.Words(), why))
          << "length " << length << ", U+0000 at " << nul << ": " << why;
    }
  }
}

// The accelerated paths give the same tokens as the literal algorithm, both
// on the ordinary path (short ranges scanned directly) and with every range
// read through the scanning context, with the Turkish rules on and off.
class SegmentDifferentialTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { Detail::SetAccelerationThreshold(GetParam()); }
  // The threshold is a global setting that outlives the test, so 64 is put back for the tests that
  // follow.
  void TearDown() override { Detail::SetAccelerationThreshold(64); }

  // Tokenizes the text with the production code and with the reference and requires equal tokens.
  // Its ASSERTs return only from this function, so callers in a loop must look at HasFatalFailure
  // to stop at the first mismatch.
  void Compare(const std::u16string& aText, L::TOptions aOptions, const TVkLSpecialWordList* aSpecial) {
    TVkLWordList fast(aText, aOptions, aSpecial);
    // Declared before reference and therefore destroyed after it.
    TVkLWordList owner(aOptions);
    const std::vector<TVkLWord> reference = SegmentReference::Tokenize(aText, aOptions, aSpecial, owner);
    std::string why;
    ASSERT_TRUE(SegmentReference::SameTokens(fast.Words(), reference, why))
        << "\"" << Utf8(aText) << "\" options " << int(aOptions.FBits) << " list " << (aSpecial != nullptr)
        << ": " << why;
    ASSERT_TRUE(HoldsInvariants(aText, fast));
  }
};

TEST_P(SegmentDifferentialTest, RandomTextsGiveTheReferenceTokens) {
  const TVkLSpecialWordList special = SmallList();
  const std::u16string alphabet =
      u"aAbxX0123456789.,:;/\\@-+*()[]{}<>\"'\u2019\u00AB\u00BB&#%=_\u00B7?!~ \t\nnrtwm\u00E9\u0301\u2260\u00A0";
  const std::u16string pieces[] = {u"http://", u"www.", u"mail.", u"<ut>", u"</ut>", u"<b>", u"</b>",
                                   u"&amp;", u"&#x41;", u"192.168.0.1", u"1,234.56", u"\\n", u"New York",
                                   u"...", u"(*", u"*)", u"%41", u"//", u"e5", u"0x1F", u"<a href='x'>",
                                   u"D'", u"l'", u"etc.", u"Dr. ",
                                   // What the Turkish rules recognize, and what comes close.
                                   u"%s", u"%1$s", u"{0}", u"{ad}", u"$HOME", u"${x}", u"C:\\new\\a.txt",
                                   u"/usr/bin/x", u"~/.a/b", u"<a@b.com>", u"ornek.com.tr", u"Kay&det", u"&Dosya",
                                   u"_Dosya", u"'da", u"3'te", u"--opt=VALUE", u"-rf", u"[y/n]", u"[-f]", u"`git log`",
                                   u"snake_case_x", u"camelCase", u"os.path", u"DOSYA", u" KAYNAK HEDEF", u"FILE...",
                                   u"d\u00FCz[e]nle", u"(T)amam", u"%sB", u"  "};
  std::mt19937 random(20240 + GetParam());
  for (int round = 0; round < 15000; ++round) {
    std::u16string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      if (random() % 4 == 0) text += pieces[random() % std::size(pieces)];
      else text += alphabet[random() % alphabet.size()];
    }
    L::TOptions options;
    options.FBits = static_cast<uint8_t>(random() % 16);
    Compare(text, options, random() % 2 ? &special : nullptr);
    if (HasFatalFailure()) return;
  }
}

TEST_P(SegmentDifferentialTest, RepeatedPatternsGiveTheReferenceTokens) {
  const TVkLSpecialWordList special = SmallList();
  for (const char16_t* unit : {u"(", u"<", u".", u"&", u"a'", u"a-", u"'a", u"[(", u"1.", u"a.", u"-1",
                               u"x@", u"%41", u"a@b.c/", u"((a@b.c:x", u"1,234", u"\u00ABa", u"(*", u"a&",
                               u"%s", u"{", u"-a ", u"A ", u"/a", u"a.com."}) {
    for (size_t length : {1u, 7u, 70u, 150u}) {
      const std::u16string text = Repeat(unit, length);
      Compare(text, kAllOptions, &special);
      Compare(text, kTurkishOptions, &special);
      Compare(text + u"x", {}, nullptr);
      if (HasFatalFailure()) return;
    }
  }
}

// Words of letters and break characters are split directly instead of by
// the general split; both give the same tokens, with and without the Turkish
// rules. The texts are made of
// what such words hold, what must send them to the general split (".", ":",
// "@", "&", "*", "<", ">", "=", "_", digits, a host name's first letters) and
// the delimiters and signs around them.
TEST(SegmentPlainRunTest, DirectSplitGivesTheGeneralSplitsTokens) {
  const TVkLSpecialWordList special = SmallList();
  const std::u16string alphabet =
      u"abIi\u0131\u0130\u015F\u00E7wfsm-/\\%()[]{}\"'\u2019`|,!?#$+~\u00AB\u00BB\u2260\u2212"
      u".:@&*<>=_1\u00B7\u0301 09,eExX+";
  const std::u16string pieces[] = {u"www", u"mail", u"ftp", u"smtp", u"webmail", u"kelime", u"(*", u"*)",
                                   u"/*", u"...", u"==", u"<>", u"&amp;", u"&x", u"Kay&det", u"%s", u"{0}",
                                   u"C:\\a", u"a.com", u"a:b", u"'da", u"3'te",
                                   u"12", u"1,5", u"1.234", u"0x1F", u"9e5", u"12:30", u"-5", u"1/2", u"%1$s"};
  // Shapes too rare to be drawn at random: enclosures of two-unit delimiters.
  const std::u16string fixed[] = {u"(*a*)", u"/*a-b*/", u"((*a*))", u"(*)"};
  std::mt19937 random(4711);
  for (int round = 0; round < 40000; ++round) {
    std::u16string text;
    // The first four rounds take the fixed shapes unchanged, since a non-empty text sets length to
    // 0. Later rounds draw 1 to 12 parts.
    if (round < static_cast<int>(std::size(fixed))) text = fixed[round];
    const int length = text.empty() ? 1 + static_cast<int>(random() % 12) : 0;
    for (int i = 0; i < length; ++i) {
      if (random() % 6 == 0) text += pieces[random() % std::size(pieces)];
      else text += alphabet[random() % alphabet.size()];
    }
    L::TOptions options;
    // Draws four option bits, one more than the comparison with the reference above.
    options.FBits = static_cast<uint8_t>(random() % 16);
    const TVkLSpecialWordList* list = random() % 3 == 0 ? &special : nullptr;
    // The switch is global and must be set before each list is constructed. It is turned on again
    // before the assertions, so a failure that leaves the test early still leaves direct splitting
    // on.
    Detail::SetPlainRunSplitting(false);
    const TVkLWordList general(text, options, list);
    Detail::SetPlainRunSplitting(true);
    const TVkLWordList direct(text, options, list);
    std::string why;
    ASSERT_TRUE(SegmentReference::SameTokens(direct.Words(), general.Words(), why))
        << "\"" << Utf8(text) << "\" options " << int(options.FBits) << " list " << (list != nullptr) << ": "
        << why;
    ASSERT_TRUE(HoldsInvariants(text, direct));
  }
}

// ---- Former bugs ----------------------------------------------------------
// Texts that once gave other tokens than the reference; the note says how.
TEST_P(SegmentDifferentialTest, FormerBugsGiveTheReferenceTokens) {
  const TVkLSpecialWordList special = SmallList();
  struct {
    const char16_t* Text;
    const char* Note;
  } cases[] = {
      // Abbreviations decided at the full stops in any order: a join can turn
      // the word after a stop into a host name, which changes the stop before it.
      {u"etc. mail.x", "a host name after an abbreviation"},
      {u"Dr. www.a.com. Dr. mail.b", "host names after stops, twice"},
      {u"a. mail. b.", "a host name's first label between stops"},
      // Code in running text: a lone word was taken for running text before
      // its identifier was looked for.
      {u"bfd_hash_lookup ve a_b_c: x", "identifiers of letters and underscores"},
      // The literal tokenizer took a word of caseless letters heading a line
      // of a help listing for a METAVAR (found by the fuzzer).
      {u"\u7F7F\u7F7F\\temi ((((", "a caseless word before a blanked tab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Note);
    Compare(c.Text, kAllOptions, &special);
    Compare(c.Text, kTurkishOptions, &special);
    Compare(c.Text, {}, nullptr);
    if (HasFatalFailure()) return;
  }
}

// At 0 every range goes through the scanning context, 64 is the value TearDown restores, and 3
// makes the two ways alternate within short texts.
INSTANTIATE_TEST_SUITE_P(Thresholds, SegmentDifferentialTest, ::testing::Values(64, 0, 3),
                         [](const auto& info) { return "Threshold" + std::to_string(info.param); });

}  // namespace
