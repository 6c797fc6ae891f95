// The progress window: when it appears, how often it refreshes, what it
// counts, and the Cancel button. The clock is a test clock.
#include <gtest/gtest.h>

#include <memory>

#include "MetricsBackend.h"
#include "platform/Locale.h"
#include "platform/Time.h"
#include "support/Scratch.h"
#include "ui/UProgressDialog.h"

namespace {

// The test clock in milliseconds. It stands still unless a test moves it, so the time limits can
// be checked to the exact tick.
uint32_t GNow = 0;
// Counts the clock reads, which lets a test prove that a call did not look at the time at all.
int GClockReads = 0;
uint32_t TestClock() {
  ++GClockReads;
  return GNow;
}

class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting at 100000 puts the start time of a new dialog at 102000, two seconds later.
    GNow = 100000;
    GClockReads = 0;
    Platform::SetTickSource(&TestClock);
  }
  void TearDown() override {
    // The clock and the locale are shared by the whole program, so both are put back for the tests
    // that follow.
    Platform::SetTickSource(nullptr);
    Platform::ResetUserLocale();
  }
  // Calls AddSegment until the received count is aCount; true when any call refreshed.
  static bool FeedSegments(TProgressDialog& aDialog, int32_t aCount) {
    // aCount is a total, not a number of calls: from 2 to 16 takes 14 calls. The dialog must not
    // be cancelled, because AddSegment then stops counting and the loop would not end.
    bool refreshed = false;
    while (aDialog.SegmentCount() < aCount) refreshed |= aDialog.AddSegment();
    return refreshed;
  }
  TestSupport::TScratch FScratch;
};

TEST_F(ProgressDialogTest, CreationRegistersTheFirstWindowHiddenWithFixedSize) {
  // A window left over from another test would hold the reference, and the one created next could
  // not take it.
  ASSERT_EQ(ProgressDialog, nullptr);
  auto first = std::make_unique<TProgressDialog>(nullptr);
  EXPECT_EQ(ProgressDialog, first.get());
  EXPECT_FALSE(first->Visible());
  EXPECT_EQ(first->Caption(), u"Vesku Norvix Spell Checker");
  EXPECT_EQ(first->ClientWidth(), 250);
  EXPECT_EQ(first->ClientHeight(), 149);
  EXPECT_TRUE(first->BorderIcons().Empty());
  // Equal minimum and maximum constraints are what keep the size fixed.
  EXPECT_EQ(first->Constraints().MinWidth, first->Width());
  EXPECT_EQ(first->Constraints().MaxWidth, first->Width());
  EXPECT_EQ(first->Constraints().MinHeight, first->Height());
  EXPECT_EQ(first->Constraints().MaxHeight, first->Height());
  // Both times start at creation plus 2000, so the first refresh cannot come before the window is
  // due.
  EXPECT_EQ(first->StartTime(), 102000u);
  EXPECT_EQ(first->LastTime(), 102000u);
  for (Forms::TEdit* edit : {first->SegmentCountEdit, first->CorrectEdit, first->WithErrorsEdit,
                             first->WordCountEdit, first->WordErrorEdit}) {
    EXPECT_EQ(edit->Text(), u"0");
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_FALSE(edit->TabStop());
    EXPECT_EQ(edit->Alignment(), Forms::taRightJustify);
  }

  // A second window does not take the reference, and destroying it leaves
  // the reference alone.
  auto second = std::make_unique<TProgressDialog>(nullptr);
  EXPECT_EQ(ProgressDialog, first.get());
  // The reference is cleared when the registered window goes, not when just any window of this
  // class does.
  second.reset();
  EXPECT_EQ(ProgressDialog, first.get());
  first.reset();
  EXPECT_EQ(ProgressDialog, nullptr);
}

// The counters keep their design place while their labels fit beside them,
// and move right of the widest label in a wider face, narrowed so that they
// stay clear of Cancel.
TEST_F(ProgressDialogTest, CountersStandClearOfTheirLabels) {
  struct TCase {
    int32_t PerUnit;  // pixels per character of every text
    int32_t Left, Width;
  };
  for (const TCase& c : {TCase{4, 96, 65}, TCase{6, 110, 58}, TCase{7, 122, 46}}) {
    SCOPED_TRACE(c.PerUnit);
    auto previous = Forms::Application->SetBackend(std::make_unique<TestSupport::TMetricsBackend>(0, c.PerUnit, 13));
    {
      TProgressDialog dialog(nullptr);
      for (Forms::TEdit* edit : {dialog.SegmentCountEdit, dialog.CorrectEdit, dialog.WithErrorsEdit,
                                 dialog.WordCountEdit, dialog.WordErrorEdit}) {
        EXPECT_EQ(edit->Left(), c.Left);
        EXPECT_EQ(edit->Width(), c.Width);
      }
      EXPECT_GE(dialog.WithErrorsEdit->Left(), dialog.Label2->Left() + dialog.Label2->Width() + 6);
      EXPECT_LE(dialog.SegmentCountEdit->Left() + dialog.SegmentCountEdit->Width() + 8, dialog.CancelButton->Left());
    }
    Forms::Application->SetBackend(std::move(previous));
  }
}

TEST_F(ProgressDialogTest, AShortRunNeverShowsTheWindow) {
  TProgressDialog dialog(nullptr);
  for (int i = 0; i < 10; ++i) {
    // The clock ends at 101500, still before the start time of 102000.
    GNow += 150;   // 1.5 s for the whole run
    EXPECT_FALSE(dialog.AddSegment());
  }
  EXPECT_EQ(dialog.SegmentCount(), 10);
  EXPECT_FALSE(dialog.Visible());
  // The count of 10 is kept inside the dialog; the edit is not written until a refresh.
  EXPECT_EQ(dialog.SegmentCountEdit->Text(), u"0");
}

TEST_F(ProgressDialogTest, FirstCallAndEverySixteenthSkipTheClock) {
  TProgressDialog dialog(nullptr);
  GNow += 1000000;   // long past the start time
  GClockReads = 0;
  // Here n is the count before the call. When it is a multiple of 16, the segment is counted but
  // the clock is not read, even though a refresh is long due.
  EXPECT_FALSE(dialog.AddSegment());   // n = 0
  EXPECT_EQ(GClockReads, 0);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_TRUE(dialog.AddSegment());    // n = 1: shows and refreshes
  EXPECT_TRUE(dialog.Visible());
  EXPECT_GE(GClockReads, 1);
  // Two calls have been made, so 14 more bring the count to 16 and the next call is one that skips
  // the clock.
  FeedSegments(dialog, 16);
  GClockReads = 0;
  EXPECT_FALSE(dialog.AddSegment());   // n = 16
  EXPECT_EQ(GClockReads, 0);
  EXPECT_EQ(dialog.SegmentCount(), 17);
}

TEST_F(ProgressDialogTest, ShowsAfterTwoSecondsAndRefreshesAtMostOncePerSecond) {
  TProgressDialog dialog(nullptr);
  // The first call skips the clock whatever the time is. It is used up here so that the calls
  // below do test the time.
  dialog.AddSegment();
  GNow = 102000;   // exactly the start time: not yet
  EXPECT_FALSE(dialog.AddSegment());
  EXPECT_FALSE(dialog.Visible());
  GNow = 102001;
  EXPECT_TRUE(dialog.AddSegment());
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(dialog.SegmentCountEdit->Text(), u"3");
  // LastTime is the moment after which the next refresh may come, not the time of the last one:
  // 102001 + 1000.
  EXPECT_EQ(dialog.LastTime(), 103001u);
  // Within the next second nothing is redrawn, however many segments come.
  GNow = 103001;
  EXPECT_FALSE(FeedSegments(dialog, 200));
  EXPECT_EQ(dialog.SegmentCountEdit->Text(), u"3");
  GNow = 103002;
  // The count before this call is 200, which is no multiple of 16, so the clock is read and is now
  // one tick past the limit.
  EXPECT_TRUE(dialog.AddSegment());
  EXPECT_EQ(dialog.SegmentCountEdit->Text(), u"201");
}

TEST_F(ProgressDialogTest, TimingSurvivesTheWrapOfTheTickCount) {
  GNow = 0xFFFFFF00u;
  TProgressDialog dialog(nullptr);
  // The start is 256 ticks before the wrap, so 2000 more lands on 2000 - 256 = 1744.
  EXPECT_EQ(dialog.StartTime(), 0xFFFFFF00u + 2000u);   // wrapped to 1744
  dialog.AddSegment();
  // A plain comparison would show the window here. The difference taken as a signed number is
  // -1745, which correctly means that the time has not come.
  GNow = 0xFFFFFFFFu;   // numerically above the start time, yet before it
  EXPECT_FALSE(dialog.AddSegment());
  EXPECT_FALSE(dialog.Visible());
  GNow = 1745;
  EXPECT_TRUE(dialog.AddSegment());
  EXPECT_TRUE(dialog.Visible());
  // The refresh at 1745 set the next limit to 2745, so 2746 is the first tick that passes it.
  GNow = 1745 + 1001;
  EXPECT_TRUE(dialog.AddSegment());
}

TEST_F(ProgressDialogTest, CheckedSegmentsSetTotalsAndTheBar) {
  TProgressDialog dialog(nullptr);
  // Without received segments the bar stays at 0.
  dialog.AddSegmentData(true, 5, 1);
  dialog.UpdateData();
  EXPECT_EQ(dialog.MainProgressBar->Position(), 0);
  EXPECT_EQ(dialog.SegmentsDone(), 1);

  FeedSegments(dialog, 4);
  dialog.AddSegmentData(false, 12, 3);
  // The word figures replace the earlier ones, while the first argument adds one to the segments
  // with errors when it is true.
  dialog.AddSegmentData(true, 20, 4);   // totals, not increments
  dialog.UpdateData();
  EXPECT_EQ(dialog.SegmentsDone(), 3);
  EXPECT_EQ(dialog.SegmentsWithErrors(), 2);
  EXPECT_EQ(dialog.WordCount(), 20);
  EXPECT_EQ(dialog.WordErrorCount(), 4);
  // Three checked of four received gives 75.
  EXPECT_EQ(dialog.MainProgressBar->Position(), 75);
  // This edit shows the checked segments, those with errors included.
  EXPECT_EQ(dialog.CorrectEdit->Text(), u"3");
  EXPECT_EQ(dialog.WithErrorsEdit->Text(), u"2");
  EXPECT_EQ(dialog.WordCountEdit->Text(), u"20");
  EXPECT_EQ(dialog.WordErrorEdit->Text(), u"4");

  TProgressDialog other(nullptr);
  FeedSegments(other, 3);
  other.AddSegmentData(false, 1, 0);
  other.AddSegmentData(false, 2, 0);
  other.UpdateData();
  // Two of three is 66.67 percent and the fraction is dropped, not rounded.
  EXPECT_EQ(other.MainProgressBar->Position(), 66);
}

TEST_F(ProgressDialogTest, CheckedSegmentsLookAtTheClockExceptEvery4096th) {
  TProgressDialog dialog(nullptr);
  // The clock does not move during these calls, so the window stays hidden and its first showing
  // can be tested below.
  FeedSegments(dialog, 10000);
  GClockReads = 0;
  EXPECT_FALSE(dialog.AddSegmentData(false, 1, 0));   // n = 0
  EXPECT_EQ(GClockReads, 0);
  GNow += 5000;
  EXPECT_TRUE(dialog.AddSegmentData(false, 2, 0));    // n = 1: shows and refreshes
  EXPECT_TRUE(dialog.Visible());
  EXPECT_GE(GClockReads, 1);
  EXPECT_EQ(dialog.CorrectEdit->Text(), u"2");
  while (dialog.SegmentsDone() < 4096) dialog.AddSegmentData(false, 3, 0);
  // The time makes a refresh due, so a false result can only come from the skipped clock. The call
  // after it refreshes.
  GNow += 5000;
  GClockReads = 0;
  EXPECT_FALSE(dialog.AddSegmentData(false, 4, 0));   // n = 4096
  EXPECT_EQ(GClockReads, 0);
  EXPECT_TRUE(dialog.AddSegmentData(false, 5, 0));
}

TEST_F(ProgressDialogTest, CancelHidesAndStopsCountingUntilCleared) {
  TProgressDialog dialog(nullptr);
  dialog.AddSegment();
  GNow += 3000;
  ASSERT_TRUE(dialog.AddSegment());
  ASSERT_TRUE(dialog.Visible());

  dialog.CancelButton->Click();
  EXPECT_TRUE(dialog.UserCancel());
  EXPECT_FALSE(dialog.Visible());
  GNow += 3000;
  // Enough time has passed for a refresh, so it is the cancel flag that holds these calls back.
  // They do not count either, and the totals stay at 2 and 0.
  EXPECT_FALSE(dialog.AddSegment());
  EXPECT_FALSE(dialog.AddSegmentData(true, 9, 9));
  EXPECT_EQ(dialog.SegmentCount(), 2);
  EXPECT_EQ(dialog.SegmentsDone(), 0);
  EXPECT_FALSE(dialog.Visible());

  // Clearing the flag does not show the window; the next timed call does.
  dialog.SetUserCancel(false);
  EXPECT_FALSE(dialog.UserCancel());
  EXPECT_FALSE(dialog.Visible());
  // Counting goes on from the old total of 2 rather than from zero.
  EXPECT_TRUE(dialog.AddSegment());
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(dialog.SegmentCount(), 3);

  // Setting the current value changes nothing.
  dialog.SetUserCancel(false);
  EXPECT_TRUE(dialog.Visible());
}

TEST_F(ProgressDialogTest, CountersUseTheLocaleThousandsSeparator) {
  FScratch.Set("LC_ALL", "tr_TR.UTF-8");
  // The locale is reset after the environment has changed and before the dialog formats its first
  // number, so that the Turkish separator is used.
  Platform::ResetUserLocale();
  TProgressDialog dialog(nullptr);
  FeedSegments(dialog, 12000);
  dialog.AddSegmentData(true, 1234567, 12000);
  dialog.UpdateData();
  EXPECT_EQ(dialog.SegmentCountEdit->Text(), u"12.000");
  EXPECT_EQ(dialog.WordCountEdit->Text(), u"1.234.567");
  EXPECT_EQ(dialog.WordErrorEdit->Text(), u"12.000");
  EXPECT_EQ(dialog.CorrectEdit->Text(), u"1");
  // 100 / 12000 is below one, so the bar has not moved yet.
  EXPECT_EQ(dialog.MainProgressBar->Position(), 0);   // 1 of 12,000: integer division
}

}  // namespace
