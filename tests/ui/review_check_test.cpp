// The review dialog's check runs: the pass over the segments, the words the
// right-hand list keeps across a new run, progress, and the statistics line.
// Uses the real speller with the real tr_TR dictionary where that is cheap.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "ReviewDialogSupport.h"
#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/Time.h"
#include "speller/USpellerSpanish.h"
#include "ui/USpellerConfirmOptionsFrame.h"

using namespace ReviewTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using TDialog = TSpellerConfirmDialog;

namespace {

// A clock the test moves: each reading returns Now and then adds Step.
struct TTestClock {
  // Read is a static function with no object to look at, so the time and the step are static as
  // well. Constructing a second clock overwrites the values of the first.
  static inline uint32_t Now = 0;
  static inline uint32_t Step = 0;
  static uint32_t Read() {
    const uint32_t now = Now;
    Now += Step;
    return now;
  }
  // The first reading returns aStart itself, because Read adds the step only after taking the
  // value: a start of 1000 with a step of 600 reads 1000, 1600, 2200. With the default step of 0
  // time stands still. Both values are set before Read is installed.
  explicit TTestClock(uint32_t aStart, uint32_t aStep = 0) {
    Now = aStart;
    Step = aStep;
    Platform::SetTickSource(&Read);
  }
  ~TTestClock() { Platform::SetTickSource(nullptr); }
};

// The user locale for one test.
class TLocaleScope {
 public:
  // LC_ALL is set before the reset, so that a locale determined after the reset is based on the
  // new value. The destructor only resets the locale again; it does not touch the variable, which
  // was set through aScratch.
  TLocaleScope(TestSupport::TScratch& aScratch, const char* aLocale) {
    aScratch.Set("LC_ALL", std::string(aLocale));
    Platform::ResetUserLocale();
  }
  ~TLocaleScope() { Platform::ResetUserLocale(); }
};

}  // namespace

// ---- statistics --------------------------------------------------------------------------------------

TEST(ReviewStatistics, FormatsTimeTotalAndRate) {
  TestSupport::TScratch scratch;
  {
    TLocaleScope locale(scratch, "C");
    // The expected strings below contain no separator, so the test stops here if the locale did
    // not take effect.
    ASSERT_EQ(Platform::ThousandSeparator(), u"");
    // The total is padded to ten characters. With no elapsed time there is nothing to divide by,
    // so the rate and the three spaces before it are left out.
    EXPECT_EQ(TDialog::FormatStatistics(0, 0), u"Elapsed Time 0ms    Total Words: 0         ");
    // Below 10000 ms the time is shown in milliseconds, with no colon after "Time". The rate is
    // rounded, not cut: 5 words in 9999 ms are 0.50005 per second, shown as 1.
    EXPECT_EQ(TDialog::FormatStatistics(9999, 5), u"Elapsed Time 9999ms    Total Words: 5            (1 word/s)");
    // From 10000 ms on the time is in seconds and the label has a colon. The rate is exactly 0.5
    // here and rounds up to 1.
    EXPECT_EQ(TDialog::FormatStatistics(10000, 5), u"Elapsed Time: 10s    Total Words: 5            (1 word/s)");
    // Seconds are cut, not rounded: 19999 ms is 19s. Zero words still get a rate, because only a
    // zero time suppresses it.
    EXPECT_EQ(TDialog::FormatStatistics(19999, 0), u"Elapsed Time: 19s    Total Words: 0            (0 word/s)");
    // 12345 words * 1000 / 532 ms = 23204.89, rounded to 23205. In the last case of this block
    // words * 1000 is about 1.2 * 10^12, which a 32-bit product could not hold.
    EXPECT_EQ(TDialog::FormatStatistics(532, 12345),
              u"Elapsed Time 532ms    Total Words: 12345        (23205 word/s)");
    // A count wider than ten characters is not cut.
    EXPECT_EQ(TDialog::FormatStatistics(1000, 1234567890),
              u"Elapsed Time 1000ms    Total Words: 1234567890   (1234567890 word/s)");
  }
  {
    TLocaleScope locale(scratch, "tr_TR.UTF-8");
    const std::u16string sep = Platform::ThousandSeparator();
    ASSERT_EQ(sep, u".");
    // Both the total and the rate take the separator. The padding counts it: "12.345" is six
    // characters and gets four spaces before the usual three.
    EXPECT_EQ(TDialog::FormatStatistics(532, 12345),
              u"Elapsed Time 532ms    Total Words: 12.345       (23.205 word/s)");
    EXPECT_EQ(TDialog::FormatStatistics(3, 2), u"Elapsed Time 3ms    Total Words: 2            (667 word/s)");
  }
}

// ---- runs --------------------------------------------------------------------------------------------

namespace {

class ReviewCheck : public ::testing::Test {
 protected:
  // Declared before Open, so the harness is constructed before the dialog's support object and
  // destroyed after it.
  TDialogHarness Harness;
  TOpenDialog Open;
  TDialog& D() { return Open.D(); }
};

}  // namespace

TEST_F(ReviewCheck, AnEmptyRunSucceedsWithEmptyListsAndNoRate) {
  // The step is 0, so the start and the end of the run read the same tick and the elapsed time is
  // exactly 0.
  TTestClock clock(5000);
  Open.SegmentList = Targets({});
  Open.Open();
  EXPECT_EQ(D().FWordCount, 0);
  EXPECT_EQ(D().FElapsedTime, 0u);
  EXPECT_EQ(D().MainStatusBar->Panels(0)->Text(), u"Elapsed Time 0ms    Total Words: 0         ");
  // The speller is reloaded once for a run even when there is no segment to check.
  EXPECT_EQ(Open.Speller->ReloadCount, 1);
}

TEST_F(ReviewCheck, ElapsedTimeSurvivesAWrapOfTheTickCounter) {
  TTestClock clock(0xFFFFFFF0u, 7);
  Open.SegmentList = Targets({u"alfa", u"beta", u"gama"});
  Open.Speller->AllUnknown = true;
  Open.Open();
  // Readings: start, the deadline at segment 0, and the end.
  EXPECT_EQ(D().FElapsedTime, 14u);
  EXPECT_EQ(D().FWordCount, 3);
}

TEST_F(ReviewCheck, ADisabledSpellerClearsTheListsAndFails) {
  Open.SegmentList = Targets({u"alfa beta"});
  Open.Speller->AllUnknown = true;
  Open.Open();
  // Puts a word in the right-hand list, so that both lists hold something which the failing run
  // has to clear.
  D().DiscardWord(u"alfa");
  Open.Speller->IsEnabled = false;
  EXPECT_FALSE(D().RunSpellCheck(true));
  EXPECT_EQ(D().WordListView->ItemCount(), 0);
  EXPECT_EQ(D().ExcludedListBox->Count(), 0);
  EXPECT_EQ(D().FPending->Count(), 0);
  EXPECT_EQ(D().MainStatusBar->Panels(0)->Text(), u"Elapsed Time 0ms    Total Words: 0         ");
}

TEST_F(ReviewCheck, AfterARunTheFirstRowsAreSelectedAndTheListIsSorted) {
  Open.SegmentList = Targets({u"bir iki iki uc uc uc", u"dort"});
  Open.Speller->AllUnknown = true;
  Open.Open();
  // The rows come by falling count: uc 3, iki 2, then bir and dort with 1 each. The order of those
  // two is left open.
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"uc", u"iki", ::testing::_, ::testing::_));
  D().DiscardWord(u"bir");
  D().DiscardWord(u"dort");
  // Both selections are emptied first, so the rows found selected below can only come from the new
  // run.
  D().WordListView->ClearSelection();
  D().ExcludedListBox->ClearSelection();
  D().ActionSpellerCheck->Execute();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"uc", u"iki"));
  EXPECT_THAT(RightWords(D()), ElementsAre(u"bir", u"dort"));
  EXPECT_THAT(SelectedRows(*D().WordListView), ElementsAre(0));
  EXPECT_EQ(D().WordListView->ItemFocused(), 0);
  EXPECT_TRUE(D().ExcludedListBox->Selected(0));
  EXPECT_FALSE(D().ExcludedListBox->Selected(1));
  // One reload for the run in Open and one for the recheck.
  EXPECT_EQ(Open.Speller->ReloadCount, 2);
}

TEST_F(ReviewCheck, ARecheckInEitherModeKeepsTheRightHandList) {
  for (auto mode : {TDialog::wmDiscard, TDialog::wmAccept}) {
    SCOPED_TRACE(int(mode));
    // Both rounds use the same support object. Discarded holds "beta" at the end of the first
    // round and has to be empty in the second, so opening again must start with fresh lists.
    Open.SegmentList = Targets({u"alfa beta gama"});
    Open.Speller->AllUnknown = true;
    Open.Options.WorkingMode = mode;
    Open.Open();
    D().DiscardWord(u"beta");
    D().ActionSpellerCheck->Execute();
    EXPECT_THAT(RightWords(D()), ElementsAre(u"beta"));
    EXPECT_THAT(AsSet(LeftWords(D())), UnorderedElementsAre(u"alfa", u"gama"));
    // The word in the right-hand list is the new run's word, with its instance.
    EXPECT_EQ(D().ExcludedListBox->Items().Object<TUnknownWord>(0)->Data().size(), 1u);
    // What was kept went to the list of the mode, as a word without segment.
    const TUnknownWordList& kept = mode == TDialog::wmDiscard ? Open.Discarded : Open.Confirmed;
    const TUnknownWordList& other = mode == TDialog::wmDiscard ? Open.Confirmed : Open.Discarded;
    EXPECT_THAT(ListTexts(kept), ElementsAre(u"beta"));
    EXPECT_EQ(other.Count(), 0);
  }
}

TEST_F(ReviewCheck, TheOwnProgressBarShowsDuringARecheckOnly) {
  Open.SegmentList = Targets({u"a", u"b"});
  Open.Speller->AllUnknown = true;
  std::vector<bool> barVisible;
  // The hook is already installed during the first run, when Open.Dialog may still be null; such a
  // call is recorded as not visible.
  Open.Speller->AfterCheck = [&](int) { barVisible.push_back(Open.Dialog && Open.Dialog->MainProgressBar->Visible()); };
  Open.Open();
  EXPECT_FALSE(D().MainProgressBar->Visible());
  // Drops what the first run recorded, so the two values expected below are those of the recheck,
  // one for each segment.
  barVisible.clear();
  D().ActionSpellerCheck->Execute();
  EXPECT_THAT(barVisible, ElementsAre(true, true));
  EXPECT_FALSE(D().MainProgressBar->Visible());
  EXPECT_EQ(D().MainProgressBar->Max(), 2);
  EXPECT_EQ(D().MainProgressBar->Left(), D().MainStatusBar->Left() + 1);
  EXPECT_EQ(D().MainProgressBar->Width(), D().MainStatusBar->Width() * 2 / 3);
}

TEST_F(ReviewCheck, TheProgressBarMovesEvery4096SegmentsAtMostOnceASecond) {
  // Every reading of the clock advances it by 600 ms.
  TTestClock clock(1000, 600);
  // 12289 segments, so that the last index, 12288, is itself a multiple of 4096 and the clock is
  // read there too.
  std::vector<std::u16string> targets(3 * 4096 + 1, u"x");
  Open.SegmentList = Targets(targets);
  Open.Open();
  std::vector<int32_t> positions;
  // Installed after the first run, so index i in positions is the bar as seen while segment i of
  // the recheck is checked.
  Open.Speller->AfterCheck = [&](int) { positions.push_back(D().MainProgressBar->Position()); };
  D().ActionSpellerCheck->Execute();
  // The run's start is read at 1000, the deadline at segment 0 at 1600 (so
  // 2600); segment 4096 reads 2200 (not past it), 8192 reads 2800 (past: the
  // bar moves to 8193 and the deadline becomes 3600), 12288 reads 3400 (not
  // past). A position is seen by the next segment's check.
  EXPECT_EQ(positions[4097], 0);
  EXPECT_EQ(positions[8193], 8193);
  EXPECT_EQ(positions.back(), 8193);
}

TEST_F(ReviewCheck, ApplyingOptionsRechecksAndKeepsTheFalseAlarms) {
  Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(PluginDir() + "/"));
  auto speller = std::make_shared<TSpellerSpanish>(nullptr);
  Open.SegmentList = Segments({{u"This is a test", u"Bu bir deneme cümlesidir xyzqw abc123def"},
                               {u"Second", u"İkinci xyzqw kelimesi"}});
  Open.Options.Speller = TNVSpellerOptions{};
  // The dialog is built by hand because this test supplies its own speller. Setup has to come
  // before RunSpellCheck, since it hands over the options, segments, lists and speller that the
  // run uses.
  Open.Dialog = Forms::CreateForm<TDialog>(nullptr);
  D().Setup(Open.Options, Open.SegmentList, &Open.Confirmed, &Open.Discarded, speller);
  ASSERT_TRUE(D().RunSpellCheck(false));
  // "xyzqw" occurs in both segments and "abc123def" in one, so the order by count is fixed.
  ASSERT_THAT(LeftWords(D()), ElementsAre(u"xyzqw", u"abc123def"));
  // The targets hold 6 + 3 words separated by spaces. The bound of 8 leaves open how a word with
  // digits is counted.
  EXPECT_GE(D().FWordCount, 8);

  D().DiscardWord(u"xyzqw");
  D().DiscardWord(u"abc123def");
  D().OptionsFrame->SetExpanded(true);
  D().OptionsFrame->CheckBox1->SetChecked(true);  // words with numbers
  D().OptionsFrame->CheckBox2->SetChecked(false);
  D().OptionsFrame->CheckBox3->SetChecked(false);
  D().OptionsFrame->ActionApply->Execute();
  EXPECT_EQ(D().Options().Speller, TNVSpellerOptions{CNVsoExcludeWordsWithNumbers});
  // Both words were in the right-hand list, but a kept word stays only if the new run reports it
  // again. With numbers excluded "abc123def" is no longer reported, so it is in neither list.
  EXPECT_THAT(RightWords(D()), ElementsAre(u"xyzqw"));
  EXPECT_THAT(LeftWords(D()), IsEmpty());
  EXPECT_EQ(D().ExcludedListBox->Items().Object<TUnknownWord>(0)->Data().size(), 2u);
  EXPECT_EQ(D().ActiveControl(), D().WordListView);
  Vesku::Lang::SetPluginModuleFolder(u"");
}
