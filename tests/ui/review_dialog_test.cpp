// The review dialog's states, lists, working modes and results, driven
// headless through Execute and the dialog's own operations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "ReviewDialogSupport.h"
#include "common/UVersionInfo.h"
#include "ui/UBaseAboutBox.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/Shell.h"
#include "ui/UProgressDialog.h"
#include "ui/USpellerConfirmOptionsFrame.h"

using namespace ReviewTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using TDialog = TSpellerConfirmDialog;

namespace {

// The cast is to a reference, so a form of another class throws std::bad_cast instead of being
// used as a review dialog.
TDialog& AsDialog(Forms::TCustomForm& aForm) { return dynamic_cast<TDialog&>(aForm); }

// Tests here go through the static Execute as a caller does. Execute blocks in the modal dialog,
// so the user's part is played by Harness.OnModal, set before Run. The result is 1 for OK and 2
// for Cancel.
class ReviewExecute : public ::testing::Test {
 protected:
  TestSupport::TScratch Scratch;
  TDialogHarness Harness;
  std::shared_ptr<TFakeSpeller> Speller = std::make_shared<TFakeSpeller>();
  // Both lists go in as well as out: Discarded brings the false alarms of an earlier review, and
  // after OK the two hold the new outcome.
  TUnknownWordList Confirmed, Discarded;
  TDialog::TOptions Options;

  int32_t Run(const TDialog::TSegmentList& aSegments) {
    return TDialog::Execute(nullptr, Options, aSegments, &Confirmed, &Discarded, Speller);
  }
};

}  // namespace

TEST_F(ReviewExecute, EmptyRunStillShowsTheDialogAndOkGivesEmptyLists) {
  const auto segments = Targets({});
  Harness.OnModal = [](Forms::TCustomForm& f) {
    auto& d = AsDialog(f);
    EXPECT_EQ(d.WordListView->ItemCount(), 0);
    EXPECT_EQ(d.ExcludedListBox->Count(), 0);
    d.CloseButton->Click();
  };
  EXPECT_EQ(Run(segments), 1);
  EXPECT_EQ(Harness.ModalCount, 1);
  EXPECT_EQ(Confirmed.Count(), 0);
  EXPECT_EQ(Discarded.Count(), 0);
}

// In this mode the words left on the left are the misspellings, so an untouched dialog confirms
// them all. The dialog shows "beta" first for its two instances, yet the result list is
// alphabetical, which puts it at index 1.
TEST_F(ReviewExecute, OkInDiscardModeWithoutMovesConfirmsEveryWord) {
  Speller->AllUnknown = true;
  const auto segments = Targets({u"alfa beta", u"beta gama"});
  Harness.OnModal = [](Forms::TCustomForm& f) {
    auto& d = AsDialog(f);
    // Most frequent first in the False Alarms mode.
    EXPECT_EQ(LeftWords(d).front(), u"beta");
    d.CloseButton->Click();
  };
  EXPECT_EQ(Run(segments), 1);
  EXPECT_THAT(ListTexts(Confirmed), ElementsAre(u"alfa", u"beta", u"gama"));
  EXPECT_EQ(Confirmed.GetUnknownWord(1)->Data().size(), 2u);
  EXPECT_EQ(Discarded.Count(), 0);
}

// A one-pass run gives the speller's answers back once every segment is
// checked, and only then; a run that may check again keeps them. The words
// found are the same either way.
TEST_F(ReviewExecute, OnlyAOnePassRunGivesTheAnswersBackAfterThePass) {
  for (const bool onePass : {false, true}) {
    SCOPED_TRACE(onePass);
    // A new speller for each round, so that ForgottenAfter cannot carry over from the round
    // before.
    Speller = std::make_shared<TFakeSpeller>();
    Speller->AllUnknown = true;
    Confirmed.Clear();
    Options.OnePass = onePass;
    const auto segments = Targets({u"alfa beta", u"beta gama", u"delta"});
    Harness.OnModal = [](Forms::TCustomForm& f) { AsDialog(f).CloseButton->Click(); };
    EXPECT_EQ(Run(segments), 1);
    // There are three segments, so 3 means that the answers were given back after the last check;
    // -1 means that they were not given back.
    EXPECT_EQ(Speller->ForgottenAfter, onePass ? 3 : -1);
    EXPECT_THAT(ListTexts(Confirmed), ElementsAre(u"alfa", u"beta", u"delta", u"gama"));
  }
}

// In this mode the right-hand list holds the misspellings, so with nothing moved none is
// confirmed. The words left over are not reported as false alarms either: Discarded stays empty.
TEST_F(ReviewExecute, OkInAcceptModeWithoutMovesConfirmsNothing) {
  Speller->AllUnknown = true;
  Options.WorkingMode = TDialog::wmAccept;
  const auto segments = Targets({u"alfa beta", u"beta gama"});
  Harness.OnModal = [](Forms::TCustomForm& f) {
    auto& d = AsDialog(f);
    EXPECT_EQ(LeftWords(d).back(), u"beta");  // least frequent first
    d.CloseButton->Click();
  };
  EXPECT_EQ(Run(segments), 1);
  EXPECT_EQ(Confirmed.Count(), 0);
  EXPECT_EQ(Discarded.Count(), 0);
}

// DiscardWord moves a word to the right-hand list in either mode; the mode decides what that list
// means. In wmDiscard "beta" is a false alarm and the others are confirmed. In wmAccept "beta" is
// the one confirmed word and the others go to neither list.
TEST_F(ReviewExecute, MovedWordsLandInTheListOfTheirMode) {
  Speller->AllUnknown = true;
  const auto segments = Targets({u"alfa beta gama"});
  for (auto mode : {TDialog::wmDiscard, TDialog::wmAccept}) {
    SCOPED_TRACE(int(mode));
    Options.WorkingMode = mode;
    // The caller's lists bring the words of the last review; start afresh.
    Confirmed.Clear();
    Discarded.Clear();
    Harness.OnModal = [](Forms::TCustomForm& f) {
      auto& d = AsDialog(f);
      d.DiscardWord(u"beta");
      d.CloseButton->Click();
    };
    EXPECT_EQ(Run(segments), 1);
    if (mode == TDialog::wmDiscard) {
      EXPECT_THAT(ListTexts(Confirmed), ElementsAre(u"alfa", u"gama"));
      EXPECT_THAT(ListTexts(Discarded), ElementsAre(u"beta"));
    } else {
      EXPECT_THAT(ListTexts(Confirmed), ElementsAre(u"beta"));
      EXPECT_EQ(Discarded.Count(), 0);
    }
    EXPECT_EQ(Options.WorkingMode, mode);
  }
}

TEST_F(ReviewExecute, OkWritesTheOptionsBackAndCancelLeavesThemAlone) {
  Speller->AllUnknown = true;
  const auto segments = Targets({u"alfa beta"});
  Options.Speller = TNVSpellerOptions::FromByte(0x21);
  // Changes a word's side, the mode and the font size, so that both ways of closing start from the
  // same edits and differ only in the button.
  auto change = [](Forms::TCustomForm& f) {
    auto& d = AsDialog(f);
    d.DiscardWord(u"alfa");
    d.ActionLayoutSwapWorkingMode->Execute();
    d.ActionLayoutIncFontSize->Execute();
  };

  Harness.OnModal = [&](Forms::TCustomForm& f) {
    change(f);
    AsDialog(f).CancelButton->Click();
  };
  // A word from the caller that the segments do not hold: after Cancel it must still be there, and
  // alone, though "alfa" was moved in the dialog.
  Discarded.Add(u"kept", nullptr);
  EXPECT_EQ(Run(segments), 2);
  EXPECT_EQ(Options.WorkingMode, TDialog::wmDiscard);
  EXPECT_EQ(Options.Speller, TNVSpellerOptions::FromByte(0x21));
  EXPECT_THAT(ListTexts(Discarded), ElementsAre(u"kept"));

  Harness.OnModal = [&](Forms::TCustomForm& f) {
    change(f);
    AsDialog(f).CloseButton->Click();
  };
  EXPECT_EQ(Run(segments), 1);
  EXPECT_EQ(Options.WorkingMode, TDialog::wmAccept);
  EXPECT_EQ(Options.Speller, TNVSpellerOptions::FromByte(0x21));
  // "alfa" was a false alarm; after the switch it stays one, so only "beta"
  // (now in the right-hand list) is a real misspelling.
  EXPECT_THAT(ListTexts(Confirmed), ElementsAre(u"beta"));
}

// A dialog closed without a button counts as cancelled, and so does a modal run in which nothing
// happens at all.
TEST_F(ReviewExecute, ClosingWithoutAButtonIsCancel) {
  Speller->AllUnknown = true;
  const auto segments = Targets({u"alfa"});
  Harness.OnModal = [](Forms::TCustomForm& f) { f.Close(); };
  EXPECT_EQ(Run(segments), 2);
  Harness.OnModal = nullptr;  // a driver that does nothing
  EXPECT_EQ(Run(segments), 2);
}

// A disabled speller and a null one both end the run before any dialog, and the caller's lists
// keep what they held.
TEST_F(ReviewExecute, NoUsableSpellerReturnsCancelWithoutShowingTheDialog) {
  const auto segments = Targets({u"alfa"});
  Confirmed.Add(u"old", nullptr);
  Speller->IsEnabled = false;
  EXPECT_EQ(Run(segments), 2);
  Speller = nullptr;
  EXPECT_EQ(Run(segments), 2);
  EXPECT_EQ(Harness.ModalCount, 0);
  EXPECT_THAT(ListTexts(Confirmed), ElementsAre(u"old"));
}

TEST_F(ReviewExecute, CancelInTheProgressWindowStopsTheRunAndDestroysTheWindow) {
  Speller->AllUnknown = true;
  const auto segments = Targets({u"a", u"b", u"c", u"d"});
  new TProgressDialog(nullptr);  // the check run's window; Execute destroys it
  ASSERT_NE(ProgressDialog, nullptr);
  // The index counts from 0, so the flag is set after the second segment. The run looks at it
  // between segments, which gives a CheckCount of 2 out of 4. Execute then returns Cancel and no
  // review dialog appears.
  Speller->AfterCheck = [](int aIndex) {
    if (aIndex == 1) ProgressDialog->SetUserCancel(true);
  };
  EXPECT_EQ(Run(segments), 2);
  EXPECT_EQ(Speller->CheckCount, 2);  // stops after the current segment
  EXPECT_EQ(Harness.ModalCount, 0);
  EXPECT_EQ(ProgressDialog, nullptr);
}

TEST_F(ReviewExecute, TheProgressWindowIsGoneBeforeTheDialogShows) {
  Speller->AllUnknown = true;
  const auto segments = Targets({u"a b"});
  new TProgressDialog(nullptr);
  // Starts as true, so the test also fails if the driver is never called.
  bool progressDuringReview = true;
  Harness.OnModal = [&](Forms::TCustomForm& f) {
    progressDuringReview = ProgressDialog != nullptr;
    AsDialog(f).CloseButton->Click();
  };
  EXPECT_EQ(Run(segments), 1);
  EXPECT_FALSE(progressDuringReview);
  EXPECT_EQ(Confirmed.Count(), 2);
}

// A remembered word returns to the right only when the run finds it again in the same letter case.
// "gone" and "ALFA" match nothing and are missing from the lists after OK.
TEST_F(ReviewExecute, RememberedFalseAlarmsReturnToTheRightHandList) {
  Speller->AllUnknown = true;
  const auto segments = Targets({u"alfa Beta gama"});
  Discarded.Add(u"Beta", nullptr);
  Discarded.Add(u"gone", nullptr);  // not found again: not shown
  Discarded.Add(u"ALFA", nullptr);  // other letter case: no match
  Harness.OnModal = [](Forms::TCustomForm& f) {
    auto& d = AsDialog(f);
    EXPECT_THAT(RightWords(d), ElementsAre(u"Beta"));
    EXPECT_THAT(AsSet(LeftWords(d)), UnorderedElementsAre(u"alfa", u"gama"));
    d.CloseButton->Click();
  };
  EXPECT_EQ(Run(segments), 1);
  EXPECT_THAT(ListTexts(Discarded), ElementsAre(u"Beta"));
  // The entry came in with a null segment; it goes out with its one instance from this run in
  // place of that null.
  EXPECT_EQ(Discarded.GetUnknownWord(0)->Data().size(), 1u);
  EXPECT_NE(Discarded.GetUnknownWord(0)->Data()[0], nullptr);
}

// ---- the dialog's own operations ---------------------------------------------------------------------

class ReviewDialog : public ::testing::Test {
 protected:
  TDialogHarness Harness;
  TOpenDialog Open;
  TDialog& D() { return Open.D(); }
  // Unlike the fixture of the command tests this keeps the dialog's own sort order, by number of
  // instances. The segments are stored in Open because the collected words point into that list
  // and it has to outlive them.
  void OpenWith(std::vector<std::u16string> aTargets, TDialog::TWorkingMode aMode = TDialog::wmDiscard) {
    Open.SegmentList = Targets(aTargets);
    Open.Speller->AllUnknown = true;
    Open.Options.WorkingMode = aMode;
    Open.Open();
  }
};

// A switch exchanges the two lists, so each word keeps its verdict while the meaning of the sides
// changes. Doing it twice must give the first division back, though the left list's order may
// differ.
TEST_F(ReviewDialog, SwitchingModesTwiceReturnsEveryWordToItsSide) {
  OpenWith({u"delta alfa charlie bravo echo"});
  D().DiscardWord(u"echo");
  D().DiscardWord(u"bravo");
  const auto left = AsSet(LeftWords(D()));

  D().SetWorkingMode(TDialog::wmAccept);
  EXPECT_THAT(RightWords(D()), ElementsAre(u"alfa", u"charlie", u"delta"));
  EXPECT_THAT(AsSet(LeftWords(D())), UnorderedElementsAre(u"bravo", u"echo"));
  EXPECT_EQ(D().WordListView->ItemCount(), 2);

  D().SetWorkingMode(TDialog::wmDiscard);
  EXPECT_THAT(RightWords(D()), ElementsAre(u"bravo", u"echo"));
  EXPECT_EQ(AsSet(LeftWords(D())), left);
  // Unsorted until the next sort: the right-hand list's alphabetical order.
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"alfa", u"charlie", u"delta"));
  EXPECT_THAT(SelectedRows(*D().WordListView), ElementsAre(0));
  EXPECT_EQ(D().WordListView->ItemFocused(), 0);
  EXPECT_EQ(D().ExcludedListBox->ItemIndex(), 0);
}

// With no word moved yet there is no verdict to preserve. An exchange would put every word on the
// right and so mark them all as misspellings in the new mode.
TEST_F(ReviewDialog, SwitchingModesWithAnEmptyRightHandListMovesNothing) {
  OpenWith({u"alfa beta"});
  const auto before = LeftWords(D());
  D().SetWorkingMode(TDialog::wmAccept);
  EXPECT_EQ(LeftWords(D()), before);
  EXPECT_EQ(D().ExcludedListBox->Count(), 0);
}

TEST_F(ReviewDialog, TheModeCommandSwitchesAndTellsTheUser) {
  OpenWith({u"alfa"});
  D().ActionLayoutSwapWorkingMode->Execute();
  EXPECT_EQ(D().WorkingMode(), TDialog::wmAccept);
  D().ActionLayoutSwapWorkingMode->Execute();
  EXPECT_EQ(D().WorkingMode(), TDialog::wmDiscard);
  ASSERT_EQ(Harness.Messages.size(), 2u);
  EXPECT_EQ(Harness.Messages[0].Text,
            u"You are now in Real Misspellings mode.\nPlease move to the Real Misspellings list box all words that "
            u"are spelling errors.");
  EXPECT_EQ(Harness.Messages[1].Text,
            u"You are now in False Alarms mode.\nPlease move to the False Alarms list box all words that are not "
            u"spelling errors.");
  EXPECT_EQ(Harness.Messages[0].Caption, u"Vesku Norvix SpellChecker");
  EXPECT_EQ(Harness.Messages[0].Flags, Platform::MB_OK | Platform::MB_ICONINFORMATION);
}

TEST_F(ReviewDialog, RightHandCaptionFollowsTheModeAndShortensWhenNarrow) {
  OpenWith({u"alfa"});
  EXPECT_EQ(D().ExcludedLabel->Caption(), u"&False Alarms");
  D().SetWorkingMode(TDialog::wmAccept);
  EXPECT_EQ(D().ExcludedLabel->Caption(), u"Real &Misspellings");

  // One pixel less than the caption needs is enough to bring up the short form. The short forms
  // keep the same accelerator letters, M and F.
  D().ExcludedListBox->SetWidth(D().ExcludedLabel->Width() - 1);
  D().UpdateExcludedCaption();
  EXPECT_EQ(D().ExcludedLabel->Caption(), u"&Misspellings");
  D().SetWorkingMode(TDialog::wmDiscard);
  D().ExcludedListBox->SetWidth(10);
  D().UpdateExcludedCaption();
  EXPECT_EQ(D().ExcludedLabel->Caption(), u"&False Al.");
}

TEST_F(ReviewDialog, ContextMenuCaptionsReadRightInEachMode) {
  OpenWith({u"alfa"});
  // Reads the captions afresh on each call, so one lambda serves for the state before, between and
  // after the switches.
  auto captions = [this] {
    return std::vector<std::u16string>{D().miWordListDiscardSelection->Caption(), D().miWordListDiscardAll->Caption(),
                                       D().miWordListDiscard->Caption(), D().miExcludedAcceptSelection->Caption(),
                                       D().miExcludedAcceptAll->Caption(), D().miExcludedAccept->Caption()};
  };
  const std::vector<std::u16string> discard{u"Discard Selected Words", u"Discard All Words", u"Discard",
                                            u"Accept Selected Words",  u"Accept All Words",  u"Accept"};
  EXPECT_EQ(captions(), discard);
  EXPECT_TRUE(D().miWordListDiscard->Visible());

  D().SetWorkingMode(TDialog::wmAccept);
  EXPECT_EQ(captions(), (std::vector<std::u16string>{u"Confirm Selected Words", u"Confirm All Words", u"Confirm",
                                                     u"Unconfirm Selected Words", u"Unconfirm All Words",
                                                     u"Unconfirm"}));
  // In the Real Misspellings mode the bulk filters to the right are hidden, while those that bring
  // words back stay.
  EXPECT_FALSE(D().miWordListDiscard->Visible());
  EXPECT_FALSE(D().ActionDiscardUpper->Visible());
  EXPECT_FALSE(D().ActionDiscardUpperInSource->Visible());
  EXPECT_FALSE(D().ActionDiscardAbbreviations->Visible());
  EXPECT_TRUE(D().ActionAcceptUpper->Visible());

  D().SetWorkingMode(TDialog::wmDiscard);
  EXPECT_EQ(captions(), discard);
  EXPECT_TRUE(D().ActionDiscardUpper->Visible());
}

TEST_F(ReviewDialog, IsDiscardedNeedsTheExactLetterCase) {
  OpenWith({u"Nato NATO nato2 alfa"});
  D().DiscardWord(u"NATO");
  D().DiscardWord(u"nato2");
  // A value that is no valid result, so that the -1 after a failed search is seen to have been
  // written.
  int32_t index = 99;
  EXPECT_TRUE(D().IsDiscarded(u"NATO", index));
  EXPECT_EQ(D().ExcludedListBox->Items()[index], u"NATO");
  EXPECT_FALSE(D().IsDiscarded(u"Nato", index));
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(D().IsDiscarded(u"", index));
  EXPECT_FALSE(D().IsDiscarded(u"zulu"));

  D().AcceptWord(u"nato");  // only "NATO" stands there: nothing moves
  EXPECT_EQ(D().ExcludedListBox->Count(), 2);
  D().AcceptWord(u"NATO");
  EXPECT_THAT(RightWords(D()), ElementsAre(u"nato2"));
  EXPECT_EQ(LeftWords(D()).back(), u"NATO");
}

// Switching modes in bulk ends exactly as the moves one by one did: every
// row to the right from the last to the first, then AcceptWord of each former
// entry in turn. The fixture holds ASCII case variants, variants that differ
// in non-ASCII letters (which the exact-case search does not fold: before
// the switch, "KIS" cannot be accepted under the Turkish locale), a word seen
// twice and one text standing twice on the right; under the Turkish locale
// "I" lowers to "ı", so the list's case-insensitive groups differ from the
// ASCII-folded ones.
class ReviewSwapLists : public ::testing::TestWithParam<const char*> {
 protected:
  // LC_ALL overrides the other locale variables; they are unset as well so that the parameter
  // alone decides. The reset comes last, because a locale read earlier would otherwise stay in
  // use.
  void SetUp() override {
    for (const char* name : {"LC_COLLATE", "LC_CTYPE", "LC_NUMERIC", "LANG"}) Locale.Set(name, std::nullopt);
    Locale.Set("LC_ALL", GetParam());
    Platform::ResetUserLocale();
  }
  void TearDown() override { Platform::ResetUserLocale(); }

  // All that a switch can change and a user or the result can notice. The defaulted comparison
  // covers each member, so a field added here is compared without further code.
  struct TState {
    std::vector<std::u16string> Left, Right;
    std::vector<size_t> Instances;  // of the left words, then the right ones
    std::vector<int32_t> RightSelected;
    int32_t RightIndex = -1, LeftCount = 0;
    bool operator==(const TState&) const = default;
  };
  static TState StateOf(TDialog& aDialog) {
    TState state;
    state.Left = LeftWords(aDialog);
    state.Right = RightWords(aDialog);
    for (int32_t i = 0; i < aDialog.FUnknownWords->Count(); ++i)
      state.Instances.push_back((*aDialog.FUnknownWords)[i]->Data().size());
    for (int32_t i = 0; i < aDialog.ExcludedListBox->Count(); ++i) {
      state.Instances.push_back(aDialog.ExcludedListBox->Items().Object<TUnknownWord>(i)->Data().size());
      if (aDialog.ExcludedListBox->Selected(i)) state.RightSelected.push_back(i);
    }
    state.RightIndex = aDialog.ExcludedListBox->ItemIndex();
    state.LeftCount = aDialog.WordListView->ItemCount();
    return state;
  }
  // The switch as it was made before the bulk form, from public operations.
  static void SwapOneByOne(TDialog& aDialog) {
    // A copy, taken before any move: MoveToExcluded adds to this same list, and its new entries
    // must not be accepted back.
    const std::vector<std::u16string> excluded = aDialog.ExcludedListBox->Items().ToVector();
    aDialog.WordListView->ClearSelection();
    aDialog.ExcludedListBox->ClearSelection();
    // From the last row to the first, so that a removal does not shift the rows still to come.
    for (int32_t i = aDialog.FUnknownWords->Count() - 1; i >= 0; --i) aDialog.MoveToExcluded(i);
    for (const auto& text : excluded) aDialog.AcceptWord(text);
    aDialog.WordListView->ClearSelection();
    aDialog.ExcludedListBox->ClearSelection();
    if (aDialog.ExcludedListBox->Count() > 0) {
      aDialog.ExcludedListBox->SetItemIndex(0);
      aDialog.ExcludedListBox->SetSelected(0, true);
    }
  }
  // Two switches (there and back) of the fixture, the states after each.
  std::vector<TState> Run(bool aBulk) {
    TDialogHarness harness;
    TOpenDialog open;
    open.SegmentList = Targets({u"kis KIS Kis kıs KıS KIs kIS çay ÇAY Çay çAY ıi İi II ii",
                                u"istanbul İstanbul ISTANBUL Istanbul ıstanbul İSTANBUL alfa ALFA Alfa aLFA kis ÇAY"});
    open.Speller->AllUnknown = true;
    open.Open();
    TDialog& d = open.D();
    for (const char16_t* word : {u"KIs", u"kıs", u"KIS", u"ÇAY", u"çay", u"II", u"ıi", u"ISTANBUL", u"ıstanbul",
                                 u"Istanbul", u"İSTANBUL", u"alfa", u"ALFA"})
      d.DiscardWord(word);
    // The same word standing twice on the right.
    const std::vector<std::u16string> right = RightWords(d);
    const auto kis = static_cast<int32_t>(std::find(right.begin(), right.end(), u"KIS") - right.begin());
    EXPECT_LT(kis, d.ExcludedListBox->Count());
    // The new entry carries the same word object as the first, so two rows share one TUnknownWord.
    // The check before it is an EXPECT, which does not stop the test, hence the guard on the
    // index.
    if (kis < d.ExcludedListBox->Count()) d.ExcludedListBox->Items().AddObject(u"KIS", d.ExcludedListBox->Items().Objects(kis));
    std::vector<TState> states;
    for (const auto mode : {TDialog::wmAccept, TDialog::wmDiscard}) {
      if (aBulk)
        d.SetWorkingMode(mode);
      else
        SwapOneByOne(d);
      states.push_back(StateOf(d));
    }
    d.FUnknownWords->Clear();  // the doubled entry's word must not be listed twice at the end
    d.ExcludedListBox->Items().Clear();
    return states;
  }
  TestSupport::TScratch Locale;
};

// A test name may not hold the "." and "-" of a locale name, so the first letter picks a plain
// suffix: "C.UTF-8" gives "C" and the other gives "tr_TR".
INSTANTIATE_TEST_SUITE_P(Locales, ReviewSwapLists, ::testing::Values("C.UTF-8", "tr_TR.UTF-8"),
                         [](const auto& aInfo) { return std::string(aInfo.param[0] == 'C' ? "C" : "tr_TR"); });

TEST_P(ReviewSwapLists, BulkSwitchEndsAsTheMovesOneByOne) {
  const std::vector<TState> expected = Run(false);
  const std::vector<TState> actual = Run(true);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Left and Right are compared separately so that a failure prints the words; the comparison of
    // the whole state adds the instance counts, the selection and the index.
    EXPECT_EQ(actual[i].Left, expected[i].Left) << "switch " << i;
    EXPECT_EQ(actual[i].Right, expected[i].Right) << "switch " << i;
    EXPECT_TRUE(actual[i] == expected[i]) << "switch " << i;
  }
  // The former entries (the doubled one twice), of 15 words: the list
  // merges a capitalized spelling into the lower-case one.
  EXPECT_EQ(expected[0].Left.size(), 12u);
  EXPECT_EQ(expected[0].Right.size(), 3u);
}

// The pass collects its words as TUnknownWordList::Add of every reported
// word with its segment, in report order, would: one word per key, the first
// spelling shown until another spelling of the key meets it, one instance per
// occurrence. Enough words that the collector's table grows several times.
TEST_F(ReviewDialog, ThePassCollectsTheWordsAsAddsInReportOrder) {
  std::vector<std::u16string> targets(3);
  for (int i = 0; i < 300; ++i) {
    // Two letters after the "w" make the 300 stems distinct: 3 gives "wda" and 27 gives "wbb". All
    // are ASCII small letters, which is what makes subtracting 32 a valid way to capitalize them.
    const std::u16string stem = u"w" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
    std::u16string upper = stem;
    for (char16_t& c : upper) c = static_cast<char16_t>(c - 32);
    const std::u16string capital = upper.substr(0, 1) + stem.substr(1);
    switch (i % 4) {
      case 0: targets[0] += stem + u" "; break;                                   // once
      case 1: targets[0] += stem + u" "; targets[1] += stem + u" "; break;       // twice, one spelling
      case 2: targets[1] += capital + u" "; targets[2] += stem + u" "; break;    // two spellings
      case 3: targets[2] += upper + u" " + upper + u" "; break;                  // capitals twice
    }
  }
  OpenWith(targets);
  TUnknownWordList expected;
  // Walks Open.SegmentList by reference and not the local targets, because the instances are
  // segment addresses and must be the very ones the dialog was given.
  for (const auto& segment : Open.SegmentList) {
    const std::u16string& text = segment.Target();
    // The step reads end, which the body has set by then. Each target ends in a space, and the
    // test for end > start drops empty pieces.
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
      end = text.find(u' ', start);
      if (end == std::u16string::npos) end = text.size();
      if (end > start) expected.Add(text.substr(start, end - start), &segment);
    }
  }
  ASSERT_EQ(D().FPending->Count(), expected.Count());
  for (int32_t i = 0; i < expected.Count(); ++i) {
    EXPECT_EQ(D().FPending->GetUnknownWord(i)->Text(), expected.GetUnknownWord(i)->Text());
    // Compares the segment pointers in their order, so a lost, doubled or swapped instance fails
    // even where the counts agree.
    EXPECT_EQ(D().FPending->GetUnknownWord(i)->Data(), expected.GetUnknownWord(i)->Data());
  }
  EXPECT_EQ(expected.Count(), 300);
}

// The collector's table grows when a new word would fill more than three
// quarters of it: word counts on either side of a growth, each word met in a
// first segment and again, with another spelling, in a second one, which must
// find it in the grown table.
class ReviewCollectorGrowth : public ReviewDialog, public ::testing::WithParamInterface<int> {};

TEST_P(ReviewCollectorGrowth, EveryWordIsFoundAgainAfterTheTableGrew) {
  const int count = GetParam();
  std::vector<std::u16string> targets(2);
  for (int i = 0; i < count; ++i) {
    std::u16string stem = u"w";
    // Writes the number in base 26 with the lowest digit first: 1 gives "wb" and 26 gives "wab".
    // The test of the stem's size makes 0 yield one digit too, "wa", where the loop would
    // otherwise not run.
    for (int n = i; n > 0 || stem.size() == 1; n /= 26) stem += static_cast<char16_t>(u'a' + n % 26);
    targets[0] += stem + u" ";
    // The same word with a capital W: another spelling of the same key, so the second segment must
    // add an instance and not a new word.
    targets[1] += static_cast<char16_t>(stem[0] - 32) + stem.substr(1) + u" ";
  }
  OpenWith(targets);
  ASSERT_EQ(D().FPending->Count(), count);
  for (int32_t i = 0; i < count; ++i) {
    const TUnknownWord& word = *D().FPending->GetUnknownWord(i);
    ASSERT_EQ(word.Data().size(), 2u) << i;
    EXPECT_EQ(word.Data()[0], &Open.SegmentList[0]) << i;
    EXPECT_EQ(word.Data()[1], &Open.SegmentList[1]) << i;
    EXPECT_EQ(word.Key(), word.Text()) << i;  // two spellings of a key: the key is shown
  }
}

// Three quarters of 16, 32 and 1024 are 12, 24 and 768, so each of these is tested together with
// the next count, the one that forces a growth. 3073 is one more than three quarters of 4096.
INSTANTIATE_TEST_SUITE_P(AtGrowth, ReviewCollectorGrowth, ::testing::Values(1, 12, 13, 24, 25, 768, 769, 3073));

// Valid rows here are 0 and 1, so -1 and 2 lie just outside on either side, and index 0 is out of
// range while the right-hand list is empty. None of them may change a list or the view's count.
TEST_F(ReviewDialog, MovesIgnoreIndexesOutOfRangeAndKeepTheViewCount) {
  OpenWith({u"alfa beta"});
  D().MoveToExcluded(-1);
  D().MoveToExcluded(2);
  D().MoveFromExcluded(0);
  EXPECT_EQ(D().WordListView->ItemCount(), 2);
  D().MoveToExcluded(1);
  EXPECT_EQ(D().WordListView->ItemCount(), 1);
  EXPECT_EQ(D().ExcludedListBox->Count(), 1);
  EXPECT_TRUE(D().ExcludedListBox->Selected(0));
  D().MoveFromExcluded(0);
  EXPECT_EQ(D().WordListView->ItemCount(), 2);
  EXPECT_EQ(D().ExcludedListBox->Count(), 0);
}

TEST_F(ReviewDialog, IndexOfTextIsExactAndFindsTheFirst) {
  // The comparison calls all words equal, so it cannot help the search; the index has to come from
  // the exact text. The words are local variables, so the list merely borrows them.
  TDialog::TUnknownWordSortedList list([](const TUnknownWord*, const TUnknownWord*) { return 0; });
  TUnknownWord a(u"Nato"), b(u"nato"), c(u"Nato");
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  EXPECT_EQ(list.IndexOfText(u"nato"), 1);
  EXPECT_EQ(list.IndexOfText(u"Nato"), 0);
  EXPECT_EQ(list.IndexOfText(u"NATO"), -1);
  // Three words have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_THROW(list.Delete(3), std::out_of_range);
}

// The counts are 1 for bravo, 2 for alfa and 3 for charlie, so the order by count differs from the
// order by word. A change of column keeps the direction, and neither field acts before
// SortUnknownWords is called.
TEST_F(ReviewDialog, SortOrderFollowsColumnAndDirection) {
  OpenWith({u"bravo alfa alfa charlie charlie charlie"});
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"charlie", u"alfa", u"bravo"));  // count, descending
  D().FSortDesc = false;
  D().SortUnknownWords();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"bravo", u"alfa", u"charlie"));
  D().FSortCol = TDialog::LsWord;
  D().SortUnknownWords();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"alfa", u"bravo", u"charlie"));
  D().FSortDesc = true;
  D().SortUnknownWords();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"charlie", u"bravo", u"alfa"));
}

TEST_F(ReviewDialog, FontSizeCommandsStayBetweenEightAndFourteen) {
  OpenWith({u"alfa"});
  // Activation sets the size to 10; it is called by hand because the dialog is not shown here.
  // Four steps up reach 14 and six steps down reach 8, so the remaining calls in each loop must do
  // nothing.
  D().FormActivate(&D());
  EXPECT_EQ(D().Font().Size(), 10);
  for (int i = 0; i < 10; ++i) D().ActionLayoutIncFontSize->Execute();
  EXPECT_EQ(D().Font().Size(), 14);
  for (int i = 0; i < 10; ++i) D().ActionLayoutDecFontSize->Execute();
  EXPECT_EQ(D().Font().Size(), 8);
}

TEST_F(ReviewDialog, FontSizeLaysTheListsOutBelowTheirLabels) {
  OpenWith({u"alfa"});
  // Goes up and down, since a layout that merely adds to the old positions could come out right in
  // one direction and drift in the other.
  for (int size : {8, 12, 10}) {
    SCOPED_TRACE(size);
    // Both values must be read before SetFontSize, which changes them. The growth is negative when
    // the font shrinks, and the lists then get the height back.
    const int32_t listBottom = D().WordListView->Top() + D().WordListView->Height();
    const int32_t statusHeight = D().MainStatusBar->Height();
    D().SetFontSize(size);
    // What the status bar grows by the lists give up at their bottom.
    const int32_t grown = D().MainStatusBar->Height() - statusHeight;
    EXPECT_EQ(D().Label1->Top(), D().OptionsFrame->Top() + D().OptionsFrame->Height() + 8);
    EXPECT_EQ(D().ExcludedLabel->Top(), D().Label1->Top());
    EXPECT_EQ(D().WordListView->Top(), D().Label1->Top() + D().Label1->Height() + 3);
    EXPECT_EQ(D().WordListView->Top() + D().WordListView->Height(), listBottom - grown);
    EXPECT_EQ(D().ExcludedListBox->Top(), D().WordListView->Top());
    EXPECT_EQ(D().DiscardButton->Top(), D().WordListView->Top());
    EXPECT_EQ(D().AcceptMenuButton->Top(), D().WordListView->Top() + 32);
    EXPECT_EQ(D().SegmentCountLabel->Left(), D().CurrentSegmentEdit->Left() + D().CurrentSegmentEdit->Width() +
                                                 D().CurrentSegmentUpDown->Width() + 8);
    EXPECT_EQ(D().TargetSegmentEdit->DefaultFormat().Style, Forms::TFontStyles{});
  }
}

// At every font size the buttons hold their captions, the instance box its
// number, the status bar its text and the Instances column its header; at 8
// points they keep their design sizes.
TEST_F(ReviewDialog, ButtonsInstanceBoxAndStatusBarGrowWithTheFont) {
  OpenWith({u"alfa"});
  // At the size the dialog opens with, the Word column has its design width.
  EXPECT_EQ(D().WordListView->Columns(0)->Width(), TSpellerConfirmDialog::CWordColumnWidth);
  for (int size = 8; size <= 14; ++size) {
    SCOPED_TRACE(size);
    D().SetFontSize(size);
    const Forms::TFont& font = D().Font();
    const int32_t text = Forms::TextHeightOf(font);
    // Holds the bottom edge of the button before, so each one has to start below it with a gap;
    // the first must start below 0.
    int32_t top = 0;
    for (Forms::TButton* b : {D().CloseButton, D().CancelButton, D().HelpButton, D().AboutButton}) {
      // The "&" that marks the accelerator is not drawn, so it is stripped before measuring.
      EXPECT_GE(b->Width(), Forms::TextWidthOf(font, Forms::StripHotkey(b->Caption())) + 16);
      EXPECT_GE(b->Height(), text + 10);
      EXPECT_LE(b->Left() + b->Width(), D().RightPanel->Width());
      EXPECT_GT(b->Top(), top);  // one below the other
      top = b->Top() + b->Height();
    }
    EXPECT_GE(D().CurrentSegmentEdit->Height(), text + 8);
    EXPECT_GE(D().CurrentSegmentEdit->Width(), Forms::TextWidthOf(font, u"00000") + 12);
    EXPECT_GE(D().MainStatusBar->Height(), text + 6);
    EXPECT_EQ(D().SourceSegmentEdit->Top(), D().CurrentSegmentEdit->Top() + D().CurrentSegmentEdit->Height() + 6);
    // The Instances header was cut at 14 points while the column kept its
    // design width, and shortened at 10 points in a wider face than the design's.
    const Forms::TListColumn* instances = D().WordListView->Columns(1);
    EXPECT_GE(instances->Width(), Forms::TextWidthOf(font, instances->Caption()) + 16);
  }
  // Back at the size the dialog opens with, a column the font widened stays as wide.
  D().SetFontSize(10);
  // Sizes up to 14 widened the column, and going back down does not narrow it again, hence greater
  // than the design width and not equal to it.
  EXPECT_GT(D().WordListView->Columns(0)->Width(), TSpellerConfirmDialog::CWordColumnWidth);
  D().SetFontSize(8);
  EXPECT_EQ(D().RightPanel->Width(), 80);
  EXPECT_EQ(D().CancelButton->BoundsRect(), Forms::Bounds(8, 39, 65, 25));
  EXPECT_EQ(D().AboutButton->BoundsRect(), Forms::Bounds(8, 109, 65, 25));
  EXPECT_EQ(D().MainStatusBar->Height(), 19);
  EXPECT_EQ(D().CurrentSegmentEdit->Height(), 21);
}

TEST_F(ReviewDialog, TheListsTakeTheRoomTheWindowGivesAndTheOptionsOpenOverThem) {
  OpenWith({u"alfa"});
  // The first round checks the layout as opened, the second after 100 more pixels. Splitter and
  // segment panel keep their heights of 3 and 139, so the whole gain goes to the lists, which end
  // 6 pixels above the panel's bottom.
  for (int grow : {0, 100}) {
    SCOPED_TRACE(grow);
    D().SetHeight(D().Height() + grow);
    EXPECT_EQ(D().MainSplitter->Height(), 3);
    EXPECT_EQ(D().SegmentPanel->Height(), 139);
    EXPECT_EQ(D().MainSplitter->Top() + 3, D().SegmentPanel->Top());
    EXPECT_EQ(D().WordListPanel->Height(), D().MainSplitter->Top());
    EXPECT_EQ(D().WordListView->Top() + D().WordListView->Height(), D().WordListPanel->Height() - 6);
    EXPECT_EQ(D().ExcludedListBox->Top() + D().ExcludedListBox->Height(), D().WordListPanel->Height() - 6);
  }
  // Topmost among its siblings, so that the expanded panel hides the lists.
  Forms::TWinControl& panel = *D().WordListPanel;
  // The last child control is the topmost one.
  EXPECT_EQ(panel.Controls(panel.ControlCount() - 1), D().OptionsFrame);
}

TEST_F(ReviewDialog, ActivationSelectsTheFirstRowsAndFocusesTheWordList) {
  OpenWith({u"alfa beta gama"});
  D().DiscardWord(u"gama");
  // Takes away the selection made on opening, so that the one found below can only come from the
  // activation.
  D().WordListView->ClearSelection();
  D().FormActivate(&D());
  EXPECT_THAT(SelectedRows(*D().WordListView), ElementsAre(0));
  EXPECT_EQ(D().WordListView->ItemFocused(), 0);
  EXPECT_TRUE(D().ExcludedListBox->Selected(0));
  EXPECT_EQ(D().ActiveControl(), D().WordListView);
}

// Tab and Shift+Tab go round the dialog as a user reads it: the two lists,
// the instance panel, then the buttons on the right, and back to the start.
TEST_F(ReviewDialog, TabVisitsTheListsThenTheInstanceThenTheButtons) {
  OpenWith({u"alfa beta gama"});
  D().Show();  // activated: the focus on the word list
  // The word list stands at both ends, so the last Tab and the first Shift+Tab also check the step
  // round the end.
  const std::vector<Forms::TWinControl*> order = {
      D().WordListView,      D().ExcludedListBox, D().CurrentSegmentEdit, D().SourceSegmentEdit,
      D().TargetSegmentEdit, D().CloseButton,     D().CancelButton,       D().HelpButton,
      D().AboutButton,       D().WordListView};
  ASSERT_EQ(D().ActiveControl(), order.front());
  for (size_t i = 1; i < order.size(); ++i) {
    EXPECT_TRUE(D().DialogKey(Forms::VK_TAB, {}));
    EXPECT_EQ(D().ActiveControl()->Name(), order[i]->Name()) << "Tab " << i;
  }
  // The condition compares and then decrements, so the body sees 8 down to 0 for the ten entries
  // and the unsigned index is never used below 0.
  for (size_t i = order.size() - 1; i-- > 0;) {
    D().DialogKey(Forms::VK_TAB, {Forms::ssShift});
    EXPECT_EQ(D().ActiveControl()->Name(), order[i]->Name()) << "Shift+Tab to " << i;
  }
}

// F4 opens the Exclusions panel with the focus on its first box, where the
// idle-time rule keeps it open, and closes it again with the focus back on
// the word list.
TEST_F(ReviewDialog, F4OpensAndClosesTheExclusionsPanelByKeyboard) {
  OpenWith({u"alfa beta"});
  D().Show();
  TSpellerConfirmOptionsFrame& frame = *D().OptionsFrame;
  ASSERT_EQ(D().ActiveControl(), D().WordListView);
  EXPECT_TRUE(D().IsShortCut(Forms::VK_F4, {}));
  EXPECT_TRUE(frame.Expanded());
  EXPECT_EQ(D().ActiveControl(), frame.CheckBox1);
  // An idle update closes the panel when the focus is outside it, so staying open here shows that
  // F4 moved the focus as well.
  Forms::Application->Idle();
  EXPECT_TRUE(frame.Expanded());
  D().DialogKey(Forms::VK_TAB, {});  // on through the boxes, still inside
  Forms::Application->Idle();
  EXPECT_TRUE(frame.Expanded());
  EXPECT_TRUE(D().IsShortCut(Forms::VK_F4, {}));
  EXPECT_FALSE(frame.Expanded());
  EXPECT_EQ(D().ActiveControl(), D().WordListView);
}

// Windows: the compiled help in the viewer of the Windows folder, as one
// "ms-its:" argument; elsewhere the help page in the desktop's viewer.
TEST_F(ReviewDialog, HelpOpensTheHelpBesideTheLibrary) {
  // Static, so that the lambda can use it without a capture, and cleared because it would
  // otherwise keep its entries if the test ran again in the same process.
  static std::vector<std::string> started;
  started.clear();
  Platform::SetProcessStarter([](const std::string& aProgram, const std::vector<std::string>& aArgs) {
    started.push_back(aProgram);
    for (const auto& arg : aArgs) started.push_back(arg);
    return true;
  });
  OpenWith({u"alfa"});
  D().ActionHelpHelp->Execute();
  // Before the assertions, since a failing ASSERT leaves the test at once and the replaced starter
  // would stay for later tests.
  Platform::SetProcessStarter(nullptr);
  const std::string folder = Platform::ExtractFilePath(Vesku::Common::ThisModuleFileName());
#ifdef _WIN32
  ASSERT_EQ(started.size(), 2u);
  std::string viewer = started[0];
  // Folder names may come in any letter case, so the path is lowered before the comparison. The
  // parameter is unsigned because std::tolower is undefined for negative values other than EOF.
  std::transform(viewer.begin(), viewer.end(), viewer.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(viewer.substr(1, 2), ":\\") << viewer;
  EXPECT_THAT(viewer, ::testing::EndsWith("\\hh.exe"));
  EXPECT_EQ(started[1], "ms-its:" + folder + "NorvixSpellerOLH.chm");
#else
  // The program itself is left unchecked, as it depends on the desktop; only its one argument is
  // fixed.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1], folder + "NorvixSpellerHelp.html");
#endif
}

TEST(ReviewHelp, TheHelpIsBuiltBesideThePlugin) {
  EXPECT_TRUE(Platform::FileExists(PluginDir() + "/NorvixSpellerHelp.html"));
#ifdef _WIN32
  // A compiled help file starts with its signature.
  std::ifstream chm(PluginDir() + "/NorvixSpellerOLH.chm", std::ios::binary);
  // Zeroed, so that a missing or too short file compares unequal instead of leaving the bytes
  // undefined.
  char signature[4] = {};
  chm.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature, sizeof signature), "ITSF");
#endif
}

// ---- the form design ---------------------------------------------------------------------------------

TEST_F(ReviewDialog, ActionsCarryTheirCaptionsCategoriesAndShortcuts) {
  OpenWith({});
  struct TRow {
    Forms::TAction* TDialog::*Action;
    const char16_t* Caption;
    const char16_t* Category;
    Forms::TShortCut ShortCut;
  };
  using namespace Forms;
  // The list commands show 0 here because the dialog has not been activated; they get their
  // shortcuts when a list takes the focus.
  const TRow rows[] = {
      {&TDialog::ActionDiscardSelection, u"Selected Words", u"Discard", 0},
      {&TDialog::ActionDiscardMenu, u"\u25BC", u"Discard", 0},
      {&TDialog::ActionDiscardAll, u"All Words", u"Discard", 0},
      {&TDialog::ActionDiscardUpper, u"UPPERCASE Words", u"Discard", 0},
      {&TDialog::ActionDiscardUpperInSource, u"UPPERCASE Words also in Source", u"Discard", 0},
      {&TDialog::ActionDiscardAbbreviations, u"Abbreviations", u"Discard", 0},
      {&TDialog::ActionDiscardCopy, u"Copy to Clipboard", u"Discard", 0},
      {&TDialog::ActionDiscardOpenMSWord, u"Open in MS Word", u"Discard", 0},
      {&TDialog::ActionDiscardOpenMSExcel, u"Open in MS Excel", u"Discard", 0},
      {&TDialog::ActionAcceptSelection, u"Selected Words", u"Accept", 0},
      {&TDialog::ActionAcceptAll, u"All Words", u"Accept", 0},
      {&TDialog::ActionAcceptMenu, u"\u25BC", u"Accept", 0},
      {&TDialog::ActionAcceptUpper, u"UPPERCASE Words", u"Accept", 0},
      {&TDialog::ActionAcceptUpperInSource, u"UPPERCASE Words also in Source", u"Accept", 0},
      {&TDialog::ActionAcceptAbbreviations, u"Abbreviations", u"Accept", 0},
      {&TDialog::ActionAcceptCopy, u"Copy to Clipboard", u"Accept", 0},
      {&TDialog::ActionAcceptOpenMSWord, u"Open in MS Word", u"Accept", 0},
      {&TDialog::ActionAcceptOpenMSExcel, u"Open in MS Excel", u"Accept", 0},
      {&TDialog::ActionInstancePrevious, u"Previous Instance", u"Instance", scCtrl | VK_DOWN},
      {&TDialog::ActionInstanceNext, u"Next Instance", u"Instance", scCtrl | VK_UP},
      {&TDialog::ActionLayoutIncFontSize, u"Enlarge Font", u"Layout", scCtrl | 'B'},
      {&TDialog::ActionLayoutDecFontSize, u"Reduce Font", u"Layout", scCtrl | 'S'},
      {&TDialog::ActionLayoutSwapWorkingMode, u"Change Working Mode", u"Layout", scCtrl | 'M'},
      {&TDialog::ActionSpellerCheck, u"Check", u"Speller", VK_F5},
      {&TDialog::ActionManageAddendums, u"Manage Addendums...", u"Speller", 0},
      {&TDialog::ActionAddendumsDir, u"Set Addendum Folder...", u"Speller", 0},
      {&TDialog::ActionSpellerTurkishRules, u"Turkish Rules", u"Speller", 0},
      {&TDialog::ActionHelpHelp, u"Help", u"Help", VK_F1},
      {&TDialog::ActionHelpAbout, u"About...", u"Help", 0},
  };
  // Catches an action that was added to the dialog but not to the table, which the loop over the
  // rows could not notice.
  EXPECT_EQ(D().MainActionList->ActionCount(), static_cast<int32_t>(std::size(rows)));
  for (const auto& row : rows) {
    const TAction* action = D().*(row.Action);
    SCOPED_TRACE(std::string(action->Name().begin(), action->Name().end()));
    EXPECT_EQ(action->Caption(), row.Caption);
    EXPECT_EQ(action->Category(), row.Category);
    EXPECT_EQ(action->ShortCut(), row.ShortCut);
  }
}

namespace {
// A menu as text: action captions or own captions, "-" for lines, "{...}" for submenus.
std::u16string MenuText(const Forms::TMenuItem* aItem) {
  std::u16string text;
  // Visibility is not looked at, so items hidden in the current mode appear in the text too.
  for (int32_t i = 0; i < aItem->Count(); ++i) {
    const Forms::TMenuItem* item = aItem->Items(i);
    if (!text.empty()) text += u", ";
    text += item->Caption();
    if (item->Count() > 0) text += u" {" + MenuText(item) + u"}";
  }
  return text;
}
}  // namespace

TEST_F(ReviewDialog, MenusHoldTheirItemsInOrder) {
  OpenWith({});
  EXPECT_EQ(MenuText(D().DiscardPopup->Items()),
            u"Selected Words, All Words, -, UPPERCASE Words, UPPERCASE Words also in Source, Abbreviations");
  EXPECT_EQ(MenuText(D().AcceptPopup->Items()),
            u"Selected Words, All Words, -, UPPERCASE Words, UPPERCASE Words also in Source, Abbreviations, -");
  EXPECT_EQ(MenuText(D().MainPopup->Items()),
            u"Previous Instance, Next Instance, -, Enlarge Font, Reduce Font, -, Change Working Mode");
  // No menu has been opened yet, so the addendum items, which are made on opening, are not among
  // these.
  EXPECT_EQ(MenuText(D().WordListPopup->Items()),
            u"Discard Selected Words, Discard All Words, Discard {UPPERCASE Words, UPPERCASE Words also in Source, "
            u"Abbreviations}, -, Previous Instance, Next Instance, -, Export {Open in MS Word, Open in MS Excel, -, "
            u"Copy to Clipboard}, Settings {Enlarge Font, Reduce Font, -, Change Working Mode, -, Set Addendum "
            u"Folder..., Turkish Rules}, -, Manage Addendums...");
  EXPECT_EQ(MenuText(D().ExcludedPopup->Items()),
            u"Accept Selected Words, Accept All Words, Accept {UPPERCASE Words, UPPERCASE Words also in Source, "
            u"Abbreviations}, -, Previous Instance, Next Instance, -, Export {Open in MS Word, Open in MS Excel, -, "
            u"Copy to Clipboard}, Settings {Enlarge Font, Reduce Font, -, Change Working Mode, -, Set Addendum "
            u"Folder..., Turkish Rules}, -, Manage Addendums...");
  EXPECT_EQ(MenuText(D().MainMenu->Items()),
            u"Addendums {Manage Addendums...}, Settings {Change Working Mode, Set Addendum Folder..., Turkish Rules}, "
            u"Help {Help, "
            u"About...}");
  EXPECT_EQ(D().Menu(), D().MainMenu);
  EXPECT_EQ(D().PopupMenu(), D().MainPopup);
  EXPECT_EQ(D().WordListView->PopupMenu(), D().WordListPopup);
  EXPECT_EQ(D().ExcludedListBox->PopupMenu(), D().ExcludedPopup);
}

TEST_F(ReviewDialog, ControlsHaveTheirDesignSettings) {
  OpenWith({});
  using namespace Forms;
  EXPECT_EQ(D().Constraints().MinWidth, 540);
  EXPECT_EQ(D().Constraints().MinHeight, 360);
  EXPECT_EQ(D().BorderIcons(), (TBorderIcons{biSystemMenu, biMaximize}));
  EXPECT_EQ(D().Position(), poOwnerFormCenter);
  // 80 % of the (headless 1280x1024) desktop.
  EXPECT_EQ(D().Width(), 1024);
  // 80 % of 1024 is 819.2, and the fraction is dropped.
  EXPECT_EQ(D().Height(), 819);
  EXPECT_EQ(D().CloseButton->Caption(), u"OK");
  // Enter presses the default button and Esc the cancel button; the modal result of the pressed
  // one ends the dialog.
  EXPECT_TRUE(D().CloseButton->Default());
  EXPECT_EQ(D().CloseButton->ModalResult(), mrOk);
  EXPECT_EQ(D().CancelButton->Caption(), u"Cancel");
  EXPECT_TRUE(D().CancelButton->Cancel());
  EXPECT_EQ(D().CancelButton->ModalResult(), mrCancel);
  EXPECT_EQ(D().HelpButton->Action(), D().ActionHelpHelp);
  EXPECT_EQ(D().AboutButton->Action(), D().ActionHelpAbout);
  EXPECT_EQ(D().RightPanel->Align(), alRight);
  EXPECT_EQ(D().RightPanel->Width(), 80);
  EXPECT_EQ(D().SegmentPanel->Align(), alBottom);
  EXPECT_EQ(D().MainSplitter->MinSize(), 120);

  // The view asks for the text of a row when it needs it, so the order of FUnknownWords is the
  // order on the screen.
  EXPECT_TRUE(D().WordListView->OwnerData());
  EXPECT_TRUE(D().WordListView->MultiSelect());
  EXPECT_TRUE(D().WordListView->RowSelect());
  EXPECT_FALSE(D().WordListView->HideSelection());
  ASSERT_EQ(D().WordListView->ColumnCount(), 3);
  EXPECT_EQ(D().WordListView->Columns(0)->Caption(), u"Word");
  EXPECT_EQ(D().WordListView->Columns(0)->MinWidth(), 60);
  EXPECT_EQ(D().WordListView->Columns(1)->Caption(), u"Instances");
  EXPECT_EQ(D().WordListView->Columns(1)->Alignment(), taRightJustify);
  EXPECT_EQ(D().WordListView->Columns(1)->MinWidth(), 40);
  EXPECT_EQ(D().WordListView->Columns(2)->Caption(), u"Sample");
  EXPECT_TRUE(D().WordListView->Columns(2)->AutoSize());
  EXPECT_EQ(D().Label1->FocusControl(), D().WordListView);
  EXPECT_EQ(D().Label1->Caption(), u"&Unknown Words");

  EXPECT_EQ(D().DiscardButton->Caption(), u"\u25BA");
  EXPECT_EQ(D().DiscardButton->Font().Name(), u"Arial");
  EXPECT_EQ(D().DiscardButton->Font().Height(), 19);
  EXPECT_EQ(D().DiscardButton->Action(), D().ActionDiscardSelection);
  EXPECT_FALSE(D().DiscardButton->TabStop());
  EXPECT_EQ(D().AcceptButton->Caption(), u"\u25C4");
  EXPECT_EQ(D().DiscardMenuButton->Caption(), u"\u25BC");
  EXPECT_EQ(D().DiscardMenuButton->Font().Height(), 8);
  // The arrow button is 25 pixels wide, so its menu button starts exactly at its right edge and
  // the two look like one split button.
  EXPECT_EQ(D().DiscardMenuButton->Left(), D().DiscardButton->Left() + 25);
  EXPECT_EQ(D().AcceptButton->Top(), D().DiscardButton->Top() + 32);
  EXPECT_EQ(D().DiscardButton->Width(), 25);
  EXPECT_EQ(D().DiscardMenuButton->Width(), 17);
  EXPECT_LT(D().WordListView->Left() + D().WordListView->Width(), D().DiscardButton->Left());
  EXPECT_LT(D().DiscardMenuButton->Left() + 17, D().ExcludedListBox->Left());

  EXPECT_EQ(D().ExcludedListBox->Width(), 140);
  // Anchored to the right but not to the left, so the list moves with the window's edge and keeps
  // its width of 140.
  EXPECT_EQ(D().ExcludedListBox->Anchors(), (TAnchors{akTop, akRight, akBottom}));
  EXPECT_TRUE(D().ExcludedListBox->Sorted());
  EXPECT_TRUE(D().ExcludedListBox->MultiSelect());
  EXPECT_EQ(D().ExcludedLabel->FocusControl(), D().ExcludedListBox);
  EXPECT_EQ(D().OptionsFrame->Anchors(), (TAnchors{akLeft, akTop, akRight}));

  EXPECT_EQ(D().Label3->Caption(), u"&Instance");
  EXPECT_EQ(D().Label3->FocusControl(), D().CurrentSegmentEdit);
  EXPECT_EQ(D().CurrentSegmentUpDown->Associate(), D().CurrentSegmentEdit);
  EXPECT_EQ(D().CurrentSegmentEdit->Alignment(), taRightJustify);
  EXPECT_TRUE(D().SourceSegmentEdit->ReadOnly());
  EXPECT_EQ(D().TargetSegmentEdit->ScrollBars(), ssVertical);
  ASSERT_EQ(D().MainStatusBar->PanelCount(), 1);
  EXPECT_EQ(D().MainStatusBar->Panels(0)->Width(), 50);
  EXPECT_FALSE(D().MainProgressBar->Visible());
}

TEST_F(ReviewDialog, GrowingTheWindowStretchesTheWordListAndMovesTheRightHandList) {
  OpenWith({u"alfa"});
  const int32_t listWidth = D().WordListView->Width();
  const int32_t boxLeft = D().ExcludedListBox->Left();
  // Measured from the list's left edge to the panel's right edge, so it includes the list's own
  // width and stays the same only if the list moves as a whole.
  const int32_t boxRightGap = D().WordListPanel->Width() - boxLeft;
  D().SetWidth(D().Width() + 100);
  EXPECT_EQ(D().WordListView->Width(), listWidth + 100);
  EXPECT_EQ(D().ExcludedListBox->Left(), boxLeft + 100);
  EXPECT_EQ(D().WordListPanel->Width() - D().ExcludedListBox->Left(), boxRightGap);
  EXPECT_EQ(D().ExcludedListBox->Width(), 140);
}

TEST_F(ReviewExecute, AboutOpensOverTheDialogAndLeavesItsStateAlone) {
  Speller->AllUnknown = true;
  const auto segments = Targets({u"alfa beta gama"});
  std::vector<std::string> shown;
  int32_t fontAfterAbout = 0;
  std::vector<int32_t> selectedAfterAbout;
  // Runs nested: the About box opens while the review dialog is still being driven, so the harness
  // calls this again from inside the Execute below. The inner call presses OK and returns, and the
  // outer one carries on.
  Harness.OnModal = [&](Forms::TCustomForm& f) {
    if (auto* about = dynamic_cast<Vesku::Common::TBaseAboutDialog*>(&f)) {
      shown.push_back("about");
      about->OkButton->Click();
      return;
    }
    auto& d = AsDialog(f);
    shown.push_back("review");
    EXPECT_EQ(d.Font().Size(), 10);  // set on activation
    d.ActionLayoutIncFontSize->Execute();
    // Row 2 and a size of 11 differ from what activation sets, row 0 and size 10, so an activation
    // that ran in full again on the way back would show up in both values.
    d.WordListView->ClearSelection();
    d.WordListView->SetSelected(2, true);
    d.WordListView->SetItemFocused(2);
    d.ActionHelpAbout->Execute();
    // Read after Execute has returned, that is, once the About box is closed and the review dialog
    // is active again.
    fontAfterAbout = d.Font().Size();
    selectedAfterAbout = SelectedRows(*d.WordListView);
    d.CancelButton->Click();
  };
  EXPECT_EQ(Run(segments), 2);
  EXPECT_THAT(shown, ElementsAre("review", "about"));
  // Coming back from the About box keeps the user's font size and row.
  EXPECT_EQ(fontAfterAbout, 11);
  EXPECT_THAT(selectedAfterAbout, ElementsAre(2));
}
