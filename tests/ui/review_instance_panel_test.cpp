// The review dialog's instance panel: which instance of which word it shows,
// the clamp of the instance number, the bold red marks in the target, the
// previous/next commands and the panel's layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "review_list_fixture.h"

namespace ReviewTest {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class InstancePanelTest : public ReviewDialogTest {
 protected:
  void SetUp() override {
    ReviewDialogTest::SetUp();
    Three = AddWord(u"üçlü", {Segment(u"s1", u"t1 üçlü"), Segment(u"s2", u"t2 üçlü"), Segment(u"s3", u"t3 üçlü")});
    Seven = AddWord(u"yedili", 7, u"bir yedili");
    Two = AddWord(u"ikili", {Segment(u"s-a", u"ikili a"), Segment(u"s-b", u"ikili b")});
  }
  void Refresh() { Dialog->UpdateInstancePanel(); }
  int32_t Position() const { return Dialog->CurrentSegmentUpDown->Position(); }
  std::pair<int32_t, int32_t> Range() const {
    return {Dialog->CurrentSegmentUpDown->Min(), Dialog->CurrentSegmentUpDown->Max()};
  }
  // The bold red runs of the target as (start, length).
  std::vector<std::pair<int32_t, int32_t>> Marks() const {
    std::vector<std::pair<int32_t, int32_t>> marks;
    for (const auto& run : Dialog->TargetSegmentEdit->Runs()) {
      if (run.Format == Forms::TCharFormat{}) continue;
      EXPECT_EQ(run.Format.Style, Forms::TFontStyles{Forms::fsBold});
      EXPECT_EQ(run.Format.Color, Forms::clRed);
      marks.emplace_back(run.Start, run.Length);
    }
    return marks;
  }
  TUnknownWord* Three = nullptr;
  TUnknownWord* Seven = nullptr;
  TUnknownWord* Two = nullptr;
};

TEST_F(InstancePanelTest, ShowsNothingUntilAListWithACurrentEntryWasEntered) {
  Refresh();
  EXPECT_EQ(Dialog->SegmentCountLabel->Caption(), u"of 0");
  EXPECT_EQ(Dialog->SourceSegmentEdit->Text(), u"");
  EXPECT_EQ(Dialog->TargetSegmentEdit->Text(), u"");
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Range(), std::make_pair(0, 0));

  FocusRow(0);
  Refresh();
  EXPECT_EQ(Dialog->SegmentCountLabel->Caption(), u"of 3");
  EXPECT_EQ(Position(), 1);
  EXPECT_EQ(Range(), std::make_pair(1, 3));
  EXPECT_EQ(Dialog->SourceSegmentEdit->Text(), u"s1");
  EXPECT_EQ(Dialog->TargetSegmentEdit->Text(), u"t1 üçlü");
}

TEST_F(InstancePanelTest, InstanceNumberCarriesOverAndIsClampedToTheNewWord) {
  FocusRow(0);
  Refresh();
  Dialog->CurrentSegmentUpDown->SetPosition(3);
  Refresh();
  EXPECT_EQ(Dialog->SourceSegmentEdit->Text(), u"s3");

  FocusRow(1);  // seven instances: the third one
  Refresh();
  EXPECT_EQ(Position(), 3);
  EXPECT_EQ(Range(), std::make_pair(1, 7));
  EXPECT_EQ(Dialog->SegmentCountLabel->Caption(), u"of 7");
  Dialog->CurrentSegmentUpDown->SetPosition(6);
  Refresh();

  FocusRow(2);  // two instances: the last one
  Refresh();
  EXPECT_EQ(Position(), 2);
  EXPECT_EQ(Range(), std::make_pair(1, 2));
  EXPECT_EQ(Dialog->SourceSegmentEdit->Text(), u"s-b");

  // A position below the range, however it came about, is brought to 1.
  TUnknownWord* word = nullptr;
  int32_t index = -1;
  std::u16string text;
  Dialog->CurrentSegmentUpDown->SetMin(-5);
  Dialog->CurrentSegmentUpDown->SetPosition(-5);
  Dialog->GetCurrentInstance(word, index, text);
  EXPECT_EQ(word, Two);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(text, u"ikili");
  EXPECT_EQ(Position(), 1);
  EXPECT_EQ(Range(), std::make_pair(1, 2));
}

TEST_F(InstancePanelTest, ANumberTypedOutOfRangeIsCorrectedInTheEdit) {
  FocusRow(1);  // seven instances
  Refresh();
  for (auto [typed, shown] : {std::pair{u"99", u"7"}, std::pair{u"0", u"1"}, std::pair{u"4", u"4"}}) {
    Dialog->CurrentSegmentEdit->SetText(typed);
    Refresh();
    EXPECT_EQ(Dialog->CurrentSegmentEdit->Text(), shown);
    EXPECT_EQ(Dialog->CurrentSegmentEdit->Text(), Platform::FormatThousands(Position()));
    EXPECT_EQ(Dialog->SourceSegmentEdit->Text(), Seven->Data()[static_cast<size_t>(Position() - 1)]->Source());
  }
}

TEST_F(InstancePanelTest, PreviousAndNextStopAtTheEnds) {
  FocusRow(0);
  Refresh();
  Dialog->ActionInstanceNext->Execute();
  Refresh();
  EXPECT_EQ(Dialog->SourceSegmentEdit->Text(), u"s2");
  Dialog->ActionInstanceNext->Execute();
  Refresh();
  Dialog->ActionInstanceNext->Execute();
  Refresh();
  EXPECT_EQ(Position(), 3);
  EXPECT_EQ(Dialog->SourceSegmentEdit->Text(), u"s3");
  for (int i = 0; i < 4; ++i) {
    Dialog->ActionInstancePrevious->Execute();
    Refresh();
  }
  EXPECT_EQ(Position(), 1);
  EXPECT_EQ(Dialog->SourceSegmentEdit->Text(), u"s1");
  // The shortcuts of the two commands.
  EXPECT_EQ(Dialog->ActionInstancePrevious->ShortCut(), Forms::ShortCut(Forms::VK_DOWN, {Forms::ssCtrl}));
  EXPECT_EQ(Dialog->ActionInstanceNext->ShortCut(), Forms::ShortCut(Forms::VK_UP, {Forms::ssCtrl}));
}

TEST_F(InstancePanelTest, TheListEnteredLastNamesTheWord) {
  Dialog->MoveToExcluded(2);  // "ikili" to the right-hand list
  FocusRow(1);
  Refresh();
  EXPECT_EQ(Dialog->SegmentCountLabel->Caption(), u"of 7");

  Dialog->ExcludedListBox->SetFocus();
  Dialog->ExcludedListBox->ClickItem(0);
  Refresh();
  EXPECT_EQ(Dialog->SegmentCountLabel->Caption(), u"of 2");
  EXPECT_EQ(Dialog->TargetSegmentEdit->Text(), u"ikili a");

  Dialog->WordListView->SetFocus();
  Refresh();
  EXPECT_EQ(Dialog->SegmentCountLabel->Caption(), u"of 7");

  // Leaving for another control keeps the list entered last.
  Dialog->CurrentSegmentEdit->SetFocus();
  Refresh();
  EXPECT_EQ(Dialog->SegmentCountLabel->Caption(), u"of 7");
}

TEST_F(InstancePanelTest, MarksEveryWholeWordOccurrenceInTheTargetInBoldRed) {
  struct {
    std::u16string Word, Target;
    std::vector<std::pair<int32_t, int32_t>> Marks;
  } cases[] = {
      // Three whole words; the one inside a longer word stays plain.
      {u"ev", u"ev, ev ve evler ile ev.", {{0, 2}, {4, 2}, {20, 2}}},
      // A digit after the word does not make it part of a longer word.
      {u"kod", u"kod1 ve kod", {{0, 3}, {8, 3}}},
      // Letter case does not matter, either way.
      {u"kelimee", u"Kelimee ve kelimee", {{0, 7}, {11, 7}}},
      {u"Ankra", u"ankra Ankra", {{0, 5}, {6, 5}}},
      {u"yok", u"burada hiç yokmuş", {}},
      {u"aa", u"aaa aa", {{4, 2}}},
  };
  for (const auto& c : cases) {
    TUnknownWord* word = Dialog->FPending->Add(c.Word, Segment(u"kaynak " + c.Word, c.Target));
    Dialog->ShowInstance(word, 1, c.Word);
    EXPECT_EQ(Dialog->TargetSegmentEdit->Text(), c.Target);
    EXPECT_EQ(Marks(), c.Marks) << Platform::ToUtf8(c.Target);
    // The source is never marked.
    for (const auto& run : Dialog->SourceSegmentEdit->Runs()) EXPECT_EQ(run.Format, Forms::TCharFormat{});
  }
  // Without a text only the instance is shown.
  Dialog->ShowInstance(Three, 2, u"");
  EXPECT_EQ(Dialog->TargetSegmentEdit->Text(), u"t2 üçlü");
  EXPECT_TRUE(Marks().empty());
}

TEST_F(InstancePanelTest, MarksFollowTheUserLocaleLowerCase) {
  // Under a Turkish locale "I" lower-cases to the dotless "ı": "ILIK" is the
  // same word as "ılık" but not as "ilik".
  FScratch.Set("LC_ALL", "tr_TR.UTF-8");
  Platform::ResetUserLocale();
  ASSERT_EQ(Platform::LowerCaseUser(u"I"), u"ı") << "the tr_TR.UTF-8 locale is needed (scripts/setup)";
  TUnknownWord* word = Dialog->FPending->Add(u"ılık", Segment(u"s", u"ILIK su, ilik değil"));
  Dialog->ShowInstance(word, 1, u"ılık");
  EXPECT_EQ(Marks(), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}}));
  FScratch.Set("LC_ALL", std::nullopt);
  Platform::ResetUserLocale();
}

// Counts the redraw requests a control sends to its window.
class TRepaintCounter : public Forms::IControlPeer {
 public:
  explicit TRepaintCounter(int& aCount) : FCount(aCount) {}
  void Changed(Forms::TChange aWhat) override {
    if (aWhat == Forms::chRepaint) ++FCount;
  }

 private:
  int& FCount;
};

TEST_F(InstancePanelTest, RefreshesOnlyOnChangeAndRedrawsTheFocusedWordList) {
  FocusRow(0);
  Refresh();
  int repaints = 0;
  Dialog->WordListView->SetPeer(std::make_unique<TRepaintCounter>(repaints));
  // Nothing changed: the panel is left alone (its text is not set again).
  Dialog->TargetSegmentEdit->SetText(u"untouched");
  Refresh();
  EXPECT_EQ(Dialog->TargetSegmentEdit->Text(), u"untouched");
  EXPECT_EQ(repaints, 0);

  // A new instance number: the focused list shows it in its focused row.
  Dialog->CurrentSegmentUpDown->SetPosition(2);
  Refresh();
  EXPECT_EQ(Dialog->TargetSegmentEdit->Text(), u"t2 üçlü");
  EXPECT_GE(repaints, 1);
  EXPECT_EQ(Dialog->FLastInstanceWord, Three);
  EXPECT_EQ(Dialog->FLastInstanceIndex, 2);
  EXPECT_EQ(Dialog->FLastInstanceText, u"üçlü");

  // Without the focus the list is not redrawn for it.
  Dialog->MoveToExcluded(2);
  Dialog->ExcludedListBox->SetFocus();
  Dialog->ExcludedListBox->ClickItem(0);
  Refresh();
  repaints = 0;
  Dialog->CurrentSegmentUpDown->SetPosition(1);
  Refresh();
  EXPECT_EQ(Dialog->TargetSegmentEdit->Text(), u"ikili a");
  EXPECT_EQ(repaints, 0);
  Dialog->WordListView->SetPeer(nullptr);
}

TEST_F(InstancePanelTest, TheIdleTimeUpdateRefreshesThePanel) {
  FocusRow(1);
  Forms::Application->Idle();
  EXPECT_EQ(Dialog->SegmentCountLabel->Caption(), u"of 7");
  EXPECT_EQ(Dialog->TargetSegmentEdit->Text(), u"bir yedili");
}

TEST_F(InstancePanelTest, ResizingSplitsThePanelBetweenTheTwoTexts) {
  const int32_t top = Dialog->CurrentSegmentEdit->Top() + Dialog->CurrentSegmentEdit->Height() + 6;
  for (int32_t extra : {200, 201, 151}) {
    Dialog->SegmentPanel->SetHeight(top + extra);
    ASSERT_EQ(Dialog->SegmentPanel->Height(), top + extra);
    Dialog->SegmentPanelResize(Dialog->SegmentPanel);
    const int32_t h = extra / 2 - 10;
    EXPECT_EQ(Dialog->SourceSegmentEdit->Top(), top);
    EXPECT_EQ(Dialog->SourceSegmentEdit->Height(), h) << extra;
    EXPECT_EQ(Dialog->TargetSegmentEdit->Top(), top + h + 10);
    EXPECT_EQ(Dialog->TargetSegmentEdit->Height(), h) << extra;
  }
}

}  // namespace
}  // namespace ReviewTest
