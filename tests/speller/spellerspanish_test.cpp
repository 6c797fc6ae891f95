// TSpellerSpanish with the real tr_TR dictionary: every step of Check, the
// special words and addendum words, suggestions; a stand-in library where a
// case needs answers the real dictionary cannot give.
#include <gtest/gtest.h>

#include <fstream>

#include "SpellerTestSupport.h"
#include "platform/Settings.h"
#include "speller/USpellerSpanish.h"

using namespace SpellerTest;
namespace fs = std::filesystem;

namespace {

// What one Check call gives back: its return value, its out parameter, and the words passed to the
// callback in the order they were reported.
struct TResult {
  int32_t Count = 0;
  int32_t Total = 0;
  std::vector<std::u16string> Words;
};

// Runs Check once and gathers all it hands back, so a test can compare the counted words with the
// reported ones. Total and Words answer different questions: a word may be counted and not
// reported, or left out of both.
TResult CheckText(TSpellerSpanish& aSpeller, const std::u16string& aSource, const std::u16string& aTarget,
            TNVSpellerOptions aOptions = {}) {
  TResult r;
  // Check must write the total itself, even for an empty text or a skipped segment; if it left the
  // parameter alone, the -1 would fail any test that expects 0 or more.
  r.Total = -1;
  r.Count = aSpeller.Check(aSource, aTarget, aOptions, r.Total,
                           [&r](const std::u16string& aWord) { r.Words.push_back(aWord); });
  // Checked on every use of this helper: the return value equals the number of callback calls, so
  // repeated words count once per occurrence.
  EXPECT_EQ(r.Count, static_cast<int32_t>(r.Words.size()));
  return r;
}

using TWords = std::vector<std::u16string>;

// ---------------------------------------------------------------------------
// Module helpers

TEST(SpellerHelpersTest, IsSimilarText) {
  // The texts are compared place by place once the outer spaces are dealt with. "Tamam, evet." and
  // "Tamam; evet!" are both 12 characters long and differ only at the 6th and 12th, where each has
  // punctuation, so they are similar; "evet" against "evat" differs in a letter and is not.
  struct {
    std::u16string Source, Target;
    bool Similar;
  } cases[] = {
      {u"Tamam, evet.", u"Tamam, evet.", true},
      {u"Tamam evet", u"Tamam evet   ", true},          // trailing spaces
      {u"Tamam evet\t", u"Tamam evet", true},
      {u"  Tamam", u"Tamam", true},                     // leading spaces, after the first test
      {u"Tamam, evet.", u"Tamam; evet!", true},         // punctuation at the same places
      {u"a+b", u"a-b", true},
      {u"Tamam evet", u"Tamam evat", false},
      {u"Tamam evet", u"Tamam  evet", false},           // inner spacing changes the length
      {u"a1", u"a2", false},                            // digits count
      {u"\u011F", u"g", false},                         // letters of any script
      {u"", u"", true},
      {u"", u" ", true},
      {u"x", u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSimilarText(c.Source, c.Target), c.Similar) << N(c.Source) << " | " << N(c.Target);
}

// Positions count from 1, and 0 goes with a miss. In "aaa aa" the matches at 1 and 2 each touch
// another letter, so the search must move on by one character at a time until it reaches 5, where
// a space and the end of the text bound the word.
TEST(SpellerHelpersTest, FindWholeWord) {
  struct {
    std::u16string Word, Text;
    bool Found;
    int32_t Pos;
  } cases[] = {
      {u"iPhone", u"iPhone", true, 1},
      {u"iPhone", u"Buy an iPhone.", true, 8},
      {u"iPhone", u"iPhones only", false, 0},
      {u"iPhone", u"iphone", false, 0},                  // case-sensitive
      {u"iPhone", u"iPhones and iPhone", true, 13},      // the first occurrence that counts
      {u"XYZQ", u"XYZQ2", true, 1},                      // digits are boundaries
      {u"XYZQ", u"XYZQA", false, 0},
      {u"XYZQ", u"(XYZQ)", true, 2},
      {u"abc", u"\u00E7abc", false, 0},                  // letters of any script are not
      {u"abc", u"abc\u0131", false, 0},
      {u"", u"abc", false, 0},
      {u"abc", u"", false, 0},
      {u"aa", u"aaa aa", true, 5},                       // overlapping occurrences
  };
  for (const auto& c : cases) {
    // Neither a position nor the 0 of a miss, so a call that returns false without writing the
    // position fails too.
    int32_t pos = -7;
    EXPECT_EQ(FindWholeWord(c.Word, c.Text, pos), c.Found) << N(c.Word) << " in " << N(c.Text);
    EXPECT_EQ(pos, c.Pos) << N(c.Word) << " in " << N(c.Text);
  }
}

// ---------------------------------------------------------------------------
// With the real dictionary

class SpellerTest : public ::testing::Test {
 protected:
  // Members are built in the order of declaration and destroyed in reverse. The scratch area, the
  // rules switch, the recorder and the plugin folder must all stand before Speller, whose
  // constructor already looks for its files; moving Speller up would make it start without them.
  TestSupport::TScratch Scratch;
  // The speller's own rules, with the Turkish rules off (turkishrules_test
  // covers them); set before the speller reads the switch.
  bool TurkishRulesOff = (Scratch.Set(CTurkishRulesVariable, "0"), true);
  TMessageRecorder Recorder;
  TPluginFolder Plugin{Scratch};
  TSpellerSpanish Speller;

  // Every test on this fixture, and on those derived from it, thereby also asserts that the
  // speller raised no message.
  void TearDown() override { EXPECT_TRUE(Recorder.Messages.empty()); }
};

TEST_F(SpellerTest, ConstructionFindsEverythingBesideThePlugin) {
  EXPECT_TRUE(Speller.Enabled());
  EXPECT_FALSE(Speller.NoDictionary());
  EXPECT_EQ(N(Speller.SpecialWordsFile()), Plugin.Path("tr_TR.nvsw"));
  EXPECT_EQ(N(Speller.Dictionary().LibPath()), Plugin.Path("libhunspell.so"));
  EXPECT_EQ(Speller.Dictionary().Lang(), u"tr_TR");
  EXPECT_EQ(Speller.Dictionary().Status(), Vesku::Lang::THunSpell::stUnloaded);  // opens on first use
}

TEST_F(SpellerTest, CaseStepAndPlainWords) {
  TResult r = CheckText(Speller, u"", u"Kitap g\u00FCzel qzxw.");
  EXPECT_EQ(r.Total, 3);
  // The full stop that ends the text is not part of the reported word, unlike the one after "vb."
  // in the middle of a text in the Abbreviations test.
  EXPECT_EQ(r.Words, TWords{u"qzxw"});  // reported as written
  r = CheckText(Speller, u"", u"KITAP");  // invariant lower case "kitap" is known
  EXPECT_EQ(r.Total, 1);
  EXPECT_TRUE(r.Words.empty());
  r = CheckText(Speller, u"", u"");
  EXPECT_EQ(r.Total, 0);
  EXPECT_EQ(r.Count, 0);
  // Tags, numbers, addresses and punctuation are not examined.
  r = CheckText(Speller, u"", u"<b>kitap</b> 2012 http://qzxw.example/qzxw 1.2.3 !");
  // A total of 1 shows that the tag, the numbers and the address are not even counted; being
  // accepted as known words would have raised it.
  EXPECT_EQ(r.Total, 1);
  EXPECT_TRUE(r.Words.empty());
}

TEST_F(SpellerTest, SimilarSource) {
  const TNVSpellerOptions similar{CNVsoExcludeSegmentsWithSimilarSource};
  TResult r = CheckText(Speller, u"Qzxw qzxw", u"Qzxw qzxw  ", similar);
  EXPECT_EQ(r.Count, 0);
  // The total stays 0 because a similar segment is skipped as a whole, before its words are
  // counted.
  EXPECT_EQ(r.Total, 0);
  r = CheckText(Speller, u"Tamam, qzxw.", u"Tamam; qzxw!", similar);
  EXPECT_EQ(r.Count, 0);
  EXPECT_EQ(r.Total, 0);
  r = CheckText(Speller, u"Tamam evet", u"Tamam evat", similar);
  EXPECT_EQ(r.Total, 2);
  EXPECT_EQ(r.Words, TWords{u"evat"});
  r = CheckText(Speller, u"Qzxw", u"Qzxw");  // without the option: checked
  EXPECT_EQ(r.Words, TWords{u"Qzxw"});
}

TEST_F(SpellerTest, WordsWithDigits) {
  TResult r = CheckText(Speller, u"", u"abc123 kitap", {CNVsoExcludeWordsWithNumbers});
  // A word excluded for its digits drops out of the total as well. Excluded abbreviations and
  // upper-case words behave otherwise: they are still counted.
  EXPECT_EQ(r.Total, 1);
  EXPECT_TRUE(r.Words.empty());
  r = CheckText(Speller, u"", u"abc123 kitap");
  EXPECT_EQ(r.Total, 2);
  EXPECT_EQ(r.Words, TWords{u"abc123"});
}

TEST_F(SpellerTest, Abbreviations) {
  TResult r = CheckText(Speller, u"", u"vb. kitap");
  EXPECT_EQ(r.Total, 2);
  EXPECT_EQ(r.Words, TWords{u"vb."});  // reported with its full stop
  r = CheckText(Speller, u"", u"vb. kitap", {CNVsoExcludeAbbreviations});
  // The same total as without the option: the abbreviation is counted and only its report is held
  // back.
  EXPECT_EQ(r.Total, 2);
  EXPECT_TRUE(r.Words.empty());
  r = CheckText(Speller, u"", u"kitap. defter");  // known without its full stop
  EXPECT_EQ(r.Total, 2);
  EXPECT_TRUE(r.Words.empty());
  r = CheckText(Speller, u"", u"qzx. kitap", {CNVsoExcludeWordsWithNumbers});  // examined whatever the options
  EXPECT_EQ(r.Words, TWords{u"qzx."});
}

// The option excuses a word that also stands in the source as a whole word in the same case. The
// exception is a word whose only capital is its first letter and which begins both texts: "Zorbex"
// is then reported. Once it stands further on in either text it is excused again, and "ZorBex",
// with a second capital, is excused even at the start.
TEST_F(SpellerTest, MixedCase) {
  const TNVSpellerOptions mixed{CNVsoExcludeMixedCase};
  struct {
    const char* Name;
    std::u16string Source, Target;
    TNVSpellerOptions Options;
    TWords Reported;
  } cases[] = {
      {"in the source as a whole word", u"Buy an iPhone today", u"Bir iPhone al", mixed, {}},
      {"only a longer word in the source", u"Buy iPhones", u"Bir iPhone al", mixed, {u"iPhone"}},
      {"only another case in the source", u"Buy an iphone", u"Bir iPhone al", mixed, {u"iPhone"}},
      {"without the option", u"Buy an iPhone", u"Bir iPhone al", {}, {u"iPhone"}},
      {"both texts begin with it", u"Zorbex came", u"Zorbex geldi", mixed, {u"Zorbex"}},
      {"source has it further on", u"Then Zorbex came", u"Zorbex geldi", mixed, {}},
      {"further on in the target, source begins", u"Zorbex came", u"Bu Zorbex geldi", mixed, {}},
      {"further on in both", u"Then Zorbex came", u"Bu Zorbex geldi", mixed, {}},
      {"more capitals: the start rule does not apply", u"ZorBex came", u"ZorBex geldi", mixed, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TResult r = CheckText(Speller, c.Source, c.Target, c.Options);
    EXPECT_EQ(r.Words, c.Reported);
  }
}

TEST_F(SpellerTest, UpperCase) {
  const TNVSpellerOptions inSource{CNVsoExcludeUppercaseWordsInSource};
  struct {
    const char* Name;
    std::u16string Source;
    TNVSpellerOptions Options;
    TWords Reported;
  } cases[] = {
      {"all upper-case words excluded", u"", {CNVsoExcludeUppercaseWords}, {}},
      {"in the source", u"the XYZQ thing", inSource, {}},
      {"in the source before a digit", u"the XYZQ2 thing", inSource, {}},
      {"only inside a longer word", u"the XYZQA thing", inSource, {u"XYZQ"}},
      {"not in the source", u"nothing", inSource, {u"XYZQ"}},
      {"no option", u"the XYZQ thing", {}, {u"XYZQ"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TResult r = CheckText(Speller, c.Source, u"XYZQ geldi", c.Options);
    // Two in every row, for XYZQ and "geldi": the upper-case options change what is reported,
    // never what is counted.
    EXPECT_EQ(r.Total, 2);
    EXPECT_EQ(r.Words, c.Reported);
  }
}

TEST_F(SpellerTest, CompoundWithTheRealDictionary) {
  // Turkish has no joined forms across signs: both parts are looked at.
  TResult r = CheckText(Speller, u"", u"qzx+kitap");
  EXPECT_EQ(r.Total, 2);
  EXPECT_EQ(r.Words, TWords{u"qzx"});
  r = CheckText(Speller, u"", u"kitap+qzx");
  EXPECT_EQ(r.Total, 2);
  EXPECT_EQ(r.Words, TWords{u"qzx"});
  r = CheckText(Speller, u"", u"kitap-qzx");  // the hyphen is punctuation: never joined
  EXPECT_EQ(r.Words, TWords{u"qzx"});
}

TEST_F(SpellerTest, ProperNounWithApostropheIsTwoWords) {
  TResult r = CheckText(Speller, u"", u"Ankara\u2019da");
  // Both kinds of apostrophe split the word, giving "Ankara" and "da", each counted and each
  // known.
  EXPECT_EQ(r.Total, 2);
  EXPECT_TRUE(r.Words.empty());
  r = CheckText(Speller, u"", u"Ankara'da");
  EXPECT_EQ(r.Total, 2);
  EXPECT_TRUE(r.Words.empty());
}

TEST_F(SpellerTest, SpecialWordsFromTheBuiltFile) {
  // Speller was built before this link is made, so the entries can only come in through
  // ReloadSpecialWords, which reads the path the constructor worked out.
  Plugin.Link(BuiltPluginDir() / "tr_TR.nvsw", "tr_TR.nvsw");
  const std::u16string target = u"Belize ve Suudi Arabistan";
  TResult before = CheckText(Speller, u"", target);  // before the first reload: ordinary words
  EXPECT_EQ(before.Total, 4);
  EXPECT_EQ(before.Words, (TWords{u"Belize", u"Arabistan"}));
  Speller.ReloadSpecialWords();
  TResult after = CheckText(Speller, u"", target);
  // Only "ve" is left to count: "Belize" goes as one entry and "Suudi Arabistan" as a phrase,
  // which takes "Suudi" out too, though the dictionary knew it.
  EXPECT_EQ(after.Total, 1);
  EXPECT_TRUE(after.Words.empty());
  after = CheckText(Speller, u"", u"BELIZE ve TÜBİTAK");  // upper-case twins of the file's entries
  EXPECT_EQ(after.Total, 1);
}

// Adds a speller that works with an addendum list. Its Speller member hides the one of
// SpellerTest, which is still built but has no list, so tests here must go through the pointer.
// The folder setting is written before the list is made.
class SpellerAddendumTest : public SpellerTest {
 protected:
  SpellerAddendumTest() {
    fs::create_directories(Scratch.Root() / "addendums");
    Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue,
                                 U(Scratch.Path("addendums")));
    List = std::make_unique<TVkAddendumFilesList>(u"NorvixQASpellerH_tr_TR.");
    Speller = std::make_unique<TSpellerSpanish>(List.get());
  }
  // The speller is given a bare pointer to the list, so the list is declared first and is
  // destroyed last.
  std::unique_ptr<TVkAddendumFilesList> List;
  std::unique_ptr<TSpellerSpanish> Speller;
};

// An index written on a system with an 8-bit encoding, read under a UTF-8
// locale: the entry keeps the name's bytes, and its words are used.
TEST_F(SpellerAddendumTest, AnAddendumWithALegacyEightBitNameIsUsed) {
  Scratch.Set("LC_ALL", std::string("C.UTF-8"));
  const fs::path dir = Scratch.Root() / "addendums";
  // The escape ends after FD because "p" is no hexadecimal digit, which makes the name three bytes
  // long. Those bytes are not valid UTF-8, so any conversion on the way would change the file
  // name.
  const std::string legacy = "T\xFDp";  // "Tıp" in code page 1254
  std::ofstream(dir / "NorvixQASpellerH_tr_TR.addendums.cfg", std::ios::binary) << "1" << legacy << "\r\n";
  std::ofstream(dir / ("NorvixQASpellerH_tr_TR." + legacy + ".txt"), std::ios::binary)
      << "\xEF\xBB\xBF# Addendum file for Vesku Norvix Spell Checker\r\n#\r\nZorbex\r\n";
  List->LoadFromDisk();
  ASSERT_EQ(List->AddendumCount(), 1);
  Speller->ReloadSpecialWords();  // former fault: the name was turned into UTF-8 text, naming no file
  EXPECT_TRUE(CheckText(*Speller, u"", u"Zorbex").Words.empty());
}

TEST_F(SpellerAddendumTest, ActiveAddendumWordsAreNeitherExaminedNorCounted) {
  // This pointer and the next are used again after further AddAddendum calls, so the list must not
  // move or replace addendums it has already handed out.
  TVkAddendumFile* a = List->AddAddendum(u"T\u0131p");
  a->Add(u"Zorbex");
  a->Add(u"Qzxw Kaya");
  TVkAddendumFile* unsaved = List->AddAddendum(u"Kaydedilmemi\u015F");
  a->SaveToDisk();
  unsaved->Add(u"Plomix");  // only in memory: not used until saved
  TVkAddendumFile* off = List->AddAddendum(u"Kapal\u0131");
  off->Add(u"Trelox");
  off->SaveToDisk();
  off->SetIsActive(false);
  List->AddAddendum(u"Yok")->SetIsActive(true);  // active, no file: skipped

  const std::u16string target = u"Zorbex zorbex Qzxw Kaya Plomix Trelox";
  TResult before = CheckText(*Speller, u"", target);
  EXPECT_EQ(before.Total, 6);
  Speller->ReloadSpecialWords();
  TResult r = CheckText(*Speller, u"", target);
  // Of the six words, "Zorbex" and the phrase "Qzxw Kaya" take three away. "zorbex" stays because
  // addendum words match in their exact case, "Plomix" because it was not saved, and "Trelox"
  // because its addendum is inactive.
  EXPECT_EQ(r.Total, 3);
  EXPECT_EQ(r.Words, (TWords{u"zorbex", u"Plomix", u"Trelox"}));
  r = CheckText(*Speller, u"", u"ZORBEX");  // no upper-case twins for addendum words
  EXPECT_EQ(r.Words, TWords{u"ZORBEX"});

  unsaved->SaveToDisk();  // takes effect at the next reload
  r = CheckText(*Speller, u"", u"Plomix");
  EXPECT_EQ(r.Total, 1);
  Speller->ReloadSpecialWords();
  r = CheckText(*Speller, u"", u"Plomix");
  EXPECT_EQ(r.Total, 0);
}

TEST_F(SpellerTest, SegmentFormThroughTheInterface) {
  INVSpellerPtr speller = std::make_shared<TSpellerSpanish>();
  TSegmentData segment(nullptr, u"Buy an iPhone", u"Bir iPhone ve qzxw");
  int32_t total = 0;
  TWords words;
  const int32_t n = speller->Check(segment, {CNVsoExcludeMixedCase}, total,
                                   [&words](const std::u16string& aWord) { words.push_back(aWord); });
  EXPECT_EQ(n, 1);
  // All four target words are counted, "iPhone" included: the source text held in the segment
  // excuses it from the report only.
  EXPECT_EQ(total, 4);
  EXPECT_EQ(words, TWords{u"qzxw"});
  EXPECT_TRUE(speller->Enabled());
}

TEST_F(SpellerTest, Suggestions) {
  // The old entry shows that GetSuggestions replaces the contents of the array and does not append
  // to them.
  TStringArray s = {u"stale"};
  const int32_t n = Speller.GetSuggestions(u"kitp", s);
  EXPECT_EQ(n, static_cast<int32_t>(s.size()));
  EXPECT_NE(std::find(s.begin(), s.end(), u"kitap"), s.end());
  EXPECT_EQ(std::find(s.begin(), s.end(), u"stale"), s.end());
}

// ---------------------------------------------------------------------------
// Without a dictionary, and with a stand-in library

TEST(SpellerFailureTest, WithoutDictionaryEveryExaminedWordIsReportedAfterOneMessage) {
  TestSupport::TScratch scratch;
  TMessageRecorder recorder;
  TPluginFolder plugin(scratch, false);
  TSpellerSpanish speller;
  TResult r = CheckText(speller, u"", u"kitap XYZQ defter");
  EXPECT_EQ(r.Words, (TWords{u"kitap", u"XYZQ", u"defter"}));
  r = CheckText(speller, u"", u"XYZQ kitap", {CNVsoExcludeUppercaseWords});  // the rules still apply
  EXPECT_EQ(r.Words, TWords{u"kitap"});
  EXPECT_TRUE(speller.Enabled());
  TStringArray s;
  EXPECT_EQ(speller.GetSuggestions(u"kitap", s), 0);
  // Two checks and a request for suggestions all needed the missing dictionary, yet the failure is
  // told once per speller, not once per word or call.
  ASSERT_EQ(recorder.Messages.size(), 1u);
  EXPECT_EQ(N(recorder.Messages[0].Text), "File does not exist: " + plugin.Path("tr_TR.dic"));
}

class SpellerFakeTest : public ::testing::Test {
 protected:
  TestSupport::TScratch Scratch;
  TPluginFolder Plugin{Scratch, Fixture("utf8")};
  TFake Fake{Fixture("utf8")};
  TSpellerSpanish Speller;
};

TEST_F(SpellerFakeTest, LookUpsPerWordAndRememberedAnswers) {
  TResult r = CheckText(Speller, u"", u" qzxw ");
  EXPECT_EQ(r.Words, TWords{u"qzxw"});
  EXPECT_EQ(Fake.Counter("spell"), 1);  // all lower case, alone: one look-up
  r = CheckText(Speller, u"", u"Qzxw");
  EXPECT_EQ(Fake.Counter("spell"), 2);  // "Qzxw" as written; "qzxw" is remembered
  r = CheckText(Speller, u"", u"qzxw Qzxw qzxw");
  // A remembered rejection still reports each occurrence; only the look-up is saved.
  EXPECT_EQ(r.Count, 3);
  EXPECT_EQ(Fake.Counter("spell"), 2);  // every answer remembered
}

// When a word of a run is rejected, the run as a whole is tried. With "ab" and "ab+cd+ef"
// accepted, "ab" passes, "cd" fails, the joined form is accepted, and "ef" is skipped uncounted,
// so the total is 2. The last word has nothing after it to join: in "ab+cd" a rejected "cd" is
// reported even though "ab+cd" is accepted.
TEST_F(SpellerFakeTest, CompoundRuns) {
  struct {
    const char* Name;
    std::string Accept;
    std::u16string Target;
    int32_t Total;
    TWords Reported;
  } cases[] = {
      {"first rejected, joined accepted: rest of the run skipped", "ab+cd", u"ab+cd ef", 2, {u"ef"}},
      {"first accepted, third rejected: reported although joined is accepted", "ab ab+cd", u"ab+cd", 2, {u"cd"}},
      {"joined as written, no lower-case retry", "ab+cd", u"Ab+cd", 2, {u"Ab", u"cd"}},
      {"the whole run is joined, tokens before w too", "ab ab+cd+ef", u"ab+cd+ef", 2, {}},
      {"the last word of a run is not joined", "ab", u"ab+cd", 2, {u"cd"}},
      {"white space ends the run", "ab+cd", u"ab +cd", 2, {u"ab", u"cd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set before the speller of this row is made, so no answer is given under the previous row's
    // list.
    Scratch.Set("VK_FAKE_ACCEPT", c.Accept);
    TSpellerSpanish speller;  // fresh remembered answers
    TResult r = CheckText(speller, u"", c.Target);
    EXPECT_EQ(r.Total, c.Total);
    EXPECT_EQ(r.Words, c.Reported);
  }
}

// Every check run makes a new speller: the dictionary the first one opened
// serves the next ones of the same load, and the library's release closes it.
TEST_F(SpellerFakeTest, SpellersOfLaterRunsTakeOverTheOpenDictionary) {
  CheckText(Speller, u"", u"good");
  ASSERT_EQ(Fake.Counter("initialize"), 1);
  for (int run = 2; run <= 4; ++run) {
    SCOPED_TRACE(run);
    TSpellerSpanish next;
    EXPECT_EQ(CheckText(next, u"", u"good qzxw").Words, TWords{u"qzxw"});
    // Each "next" is destroyed at the end of its pass, and the counters must not move: a speller
    // going away does not close the shared dictionary.
    EXPECT_EQ(Fake.Counter("initialize"), 1);
    EXPECT_EQ(Fake.Counter("uninitialize"), 0);
  }
  // The fixture's Speller is still alive here and is destroyed later, so its destructor runs after
  // the library has been released.
  Vesku::Lang::FreeHunspellLibrary();
  EXPECT_EQ(Fake.Counter("uninitialize"), 1);
}

}  // namespace
