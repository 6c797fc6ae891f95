// The review dialog's move commands, filters, focus-dependent shortcuts,
// idle-time update and addendum menu items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReviewDialogSupport.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "speller/UAddendumFiles.h"
#include "ui/USpellerConfirmOptionsFrame.h"

using namespace ReviewTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using TDialog = TSpellerConfirmDialog;

// A word passes only if each of its characters is a capital letter, in whatever script: Greek and
// Turkish capitals count, while a digit ("A4"), an apostrophe, a period or a hyphen fails it. The
// empty word passes because no character fails.
TEST(ReviewFilters, UpperCaseWordsAreCapitalLettersOnly) {
  struct {
    const char16_t* Text;
    bool Upper;
  } const cases[] = {
      {u"NATO", true},      {u"", true},           {u"ÇĞİÖŞÜ", true}, {u"NATO'nun", false}, {u"A4", false},
      {u"ABC.", false},     {u"AB-CD", false},     {u"Nato", false},  {u"ΑΒΓ", true},       {u"ı", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TDialog::IsUpperCaseWord(c.Text), c.Upper) << Platform::ToUtf8(c.Text);
}

// The match is case-sensitive, and only a letter beside it spoils it, so "NATO1" still counts. One
// spoiled hit must not end the search: in "ABCABC ABC" the hits at 0 and 3 touch letters, and the
// one at 7 gives the result.
TEST(ReviewFilters, WholeWordsHaveNoLetterBesideThem) {
  struct {
    const char16_t* Word;
    const char16_t* Text;
    bool Found;
  } const cases[] = {
      {u"NATO", u"NATO", true},          {u"NATO", u"the NATO.", true},  {u"NATO", u"NATOs", false},
      {u"NATO", u"xNATO NATO", true},    {u"NATO", u"nato", false},      {u"NATO", u"NATO1", true},
      {u"NATO", u"1NATO", true},         {u"NATO", u"ÇNATO", false},     {u"NATO", u"", false},
      {u"ABC", u"ABCABC ABC", true},     {u"ABC", u"ABCABC", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TDialog::ContainsWholeWord(c.Word, c.Text), c.Found)
        << Platform::ToUtf8(c.Word) << " in " << Platform::ToUtf8(c.Text);
}

namespace {

// The tests below name rows by number, so the fixture opens the dialog with a speller that reports
// each word as unknown and then puts the left list in ascending word order.
class ReviewCommands : public ::testing::Test {
 protected:
  // Declared before Open, so it is constructed before the dialog holder and destroyed after it.
  TDialogHarness Harness;
  TOpenDialog Open;
  TDialog& D() { return Open.D(); }
  // Each pair is source text, then target text. Segments, speller and options are filled in before
  // Open.Open(), which runs on them. The sort fields are plain values, so SortUnknownWords has to
  // follow a change to them before the rows move.
  void OpenSegments(std::vector<std::pair<std::u16string, std::u16string>> aSegments,
                    TDialog::TWorkingMode aMode = TDialog::wmDiscard) {
    Open.SegmentList = Segments(aSegments);
    Open.Speller->AllUnknown = true;
    Open.Options.WorkingMode = aMode;
    Open.Open();
    // Alphabetical, so that rows are easy to name.
    D().FSortCol = TDialog::LsWord;
    D().FSortDesc = false;
    D().SortUnknownWords();
  }
  // Leaves the source of each segment empty. ContainsWholeWord finds nothing in an empty text, so
  // tests of the in-source filters use OpenSegments instead.
  void OpenWith(std::vector<std::u16string> aTargets, TDialog::TWorkingMode aMode = TDialog::wmDiscard) {
    std::vector<std::pair<std::u16string, std::u16string>> segments;
    for (auto& t : aTargets) segments.push_back({u"", t});
    OpenSegments(segments, aMode);
  }
  // Selection and focus are set independently: aFocused need not be among aRows, which is how a
  // test puts the focus on a row that stays behind.
  void Select(std::initializer_list<int32_t> aRows, int32_t aFocused) {
    D().WordListView->ClearSelection();
    for (int32_t row : aRows) D().WordListView->SetSelected(row, true);
    D().WordListView->SetItemFocused(aFocused);
  }
  bool Press(uint16_t aKey, Forms::TShiftState aShift) { return D().KeyDown(aKey, aShift); }
};

}  // namespace

TEST_F(ReviewCommands, FiltersMoveTheMatchingWordsToTheRight) {
  // The actions are held as pointers to members because each case opens the dialog again; a plain
  // pointer would belong to one particular dialog.
  struct {
    Forms::TAction* TDialog::*Action;
    std::vector<std::u16string> Moved;
  } const cases[] = {
      {&TDialog::ActionDiscardUpper, {u"NATO"}},
      {&TDialog::ActionDiscardUpperInSource, {u"NATO"}},
      {&TDialog::ActionDiscardAbbreviations, {u"ABC.", u"vs."}},
      {&TDialog::ActionDiscardAll, {u"A4", u"ABC.", u"NATO", u"NATO'nun", u"vs.", u"xyz"}},
  };
  for (const auto& c : cases) {
    OpenSegments({{u"NATO", u"NATO NATO'nun A4 ABC. xyz vs."}});
    (D().*(c.Action))->Execute();
    EXPECT_EQ(RightWords(D()), c.Moved);
    // The view is an owner-data list without rows of its own, so its item count has to be brought
    // into step with FUnknownWords after a move.
    EXPECT_EQ(D().WordListView->ItemCount(), D().FUnknownWords->Count());
  }
}

// "EU" occurs in the first two targets and stands in both of their sources, so it moves. "NATO"
// has the same two instances, but the second source, "the EU only", lacks it; "AB" is missing from
// its only source, "NATOs".
TEST_F(ReviewCommands, UpperCaseInSourceNeedsTheWordInEverySource) {
  OpenSegments({{u"NATO and EU", u"NATO EU"}, {u"the EU only", u"NATO EU"}, {u"NATOs", u"AB"}});
  D().ActionDiscardUpperInSource->Execute();
  EXPECT_THAT(RightWords(D()), ElementsAre(u"EU"));
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"AB", u"NATO"));
}

// A word coming back is inserted at its sorted place instead of at the end: "NATO" lands behind
// "ABC." in row 1, and that row becomes the selected and focused one.
TEST_F(ReviewCommands, AcceptFiltersMoveMatchingWordsBackSorted) {
  OpenWith({u"NATO zeta ABC. beta"});
  D().ActionDiscardAll->Execute();
  D().ActionAcceptAbbreviations->Execute();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"ABC."));
  D().ActionAcceptUpper->Execute();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"ABC.", u"NATO"));
  EXPECT_THAT(SelectedRows(*D().WordListView), ElementsAre(1));
  EXPECT_EQ(D().WordListView->ItemFocused(), 1);
  EXPECT_THAT(RightWords(D()), ElementsAre(u"beta", u"zeta"));
}

// With b and c (rows 1 and 2) gone, d moves from row 3 to row 1 and takes over focus and
// selection. When the focused word was the last row there is no follower, so the focus falls back
// to the last word left, here "a" in row 0.
TEST_F(ReviewCommands, MovingTheFocusedSelectionPassesTheFocusOn) {
  OpenWith({u"a b c d e"});
  Select({1, 2}, 2);  // b, c; focus on c
  D().ActionDiscardSelection->Execute();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"a", u"d", u"e"));
  EXPECT_THAT(RightWords(D()), ElementsAre(u"b", u"c"));
  EXPECT_TRUE(D().ExcludedListBox->Selected(0) && D().ExcludedListBox->Selected(1));
  // The focus passes to the word that followed the focused one.
  EXPECT_EQ(D().WordListView->ItemFocused(), 1);
  EXPECT_THAT(SelectedRows(*D().WordListView), ElementsAre(1));

  Select({1, 2}, 2);  // d, e; focus on e, the last row
  D().ActionDiscardSelection->Execute();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"a"));
  EXPECT_EQ(D().WordListView->ItemFocused(), 0);
  EXPECT_THAT(SelectedRows(*D().WordListView), ElementsAre(0));
}

// The focus belongs to the word and not to the row number. "d" stood in row 3, two rows above it
// leave, so the focus has to be renumbered to 3 - 2 = 1.
TEST_F(ReviewCommands, MovingWithTheFocusElsewhereKeepsTheFocusedWord) {
  OpenWith({u"a b c d e"});
  Select({0, 1}, 3);  // a, b; focus on d
  D().ActionDiscardSelection->Execute();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"c", u"d", u"e"));
  EXPECT_EQ(D().WordListView->ItemFocused(), 1);  // still "d"
}

// The filter takes BETA and DELTA, rows 0 and 1, whatever is selected. The selected BETA leaves
// with its selection, while echo goes from row 3 to row 1 and stays both selected and focused.
TEST_F(ReviewCommands, BulkMovesKeepTheRemainingSelectionAndFocus) {
  OpenWith({u"alfa BETA gama DELTA echo"});  // ABC order: BETA DELTA alfa echo gama
  ASSERT_THAT(LeftWords(D()), ElementsAre(u"BETA", u"DELTA", u"alfa", u"echo", u"gama"));
  Select({0, 3}, 3);  // BETA, echo; focus echo
  D().ActionDiscardUpper->Execute();
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"alfa", u"echo", u"gama"));
  EXPECT_THAT(SelectedRows(*D().WordListView), ElementsAre(1));
  EXPECT_EQ(D().WordListView->ItemFocused(), 1);
}

// An emptied view has no row to carry the selection over from, so the words coming back do not all
// arrive selected: just row 0 is.
TEST_F(ReviewCommands, AcceptingAllLeavesTheFirstRowSelectedAndFocused) {
  OpenWith({u"a b c"});
  D().ActionDiscardAll->Execute();
  EXPECT_EQ(D().WordListView->ItemCount(), 0);
  EXPECT_THAT(RightWords(D()), ElementsAre(u"a", u"b", u"c"));
  D().ActionAcceptAll->Execute();
  EXPECT_EQ(D().ExcludedListBox->Count(), 0);
  EXPECT_THAT(SelectedRows(*D().WordListView), ElementsAre(0));
  EXPECT_EQ(D().WordListView->ItemFocused(), 0);
}

TEST_F(ReviewCommands, AcceptingTheSelectionNeedsASelectedEntry) {
  OpenWith({u"a b c"});
  D().ActionDiscardAll->Execute();
  D().ExcludedListBox->ClearSelection();
  // Calls the handler itself, so that its own check for an empty selection is tested whatever the
  // enabled state of the action is.
  D().ActionAcceptSelectionExecute(nullptr);
  EXPECT_EQ(D().ExcludedListBox->Count(), 3);
  D().ExcludedListBox->SetSelected(1, true);
  D().ActionAcceptSelection->Execute();
  EXPECT_THAT(RightWords(D()), ElementsAre(u"a", u"c"));
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"b"));
  // The index stays where the moved entry stood, so it now points at "c", the entry that moved up.
  EXPECT_EQ(D().ExcludedListBox->ItemIndex(), 1);
}

// The second double click needs no selection step, because a word moved to the right arrives there
// selected.
TEST_F(ReviewCommands, DoubleClicksMoveToTheOtherList) {
  OpenWith({u"a b"});
  Select({0}, 0);
  D().WordListView->DblClick();
  EXPECT_THAT(RightWords(D()), ElementsAre(u"a"));
  D().ExcludedListBox->DblClick();
  EXPECT_THAT(AsSet(LeftWords(D())), UnorderedElementsAre(u"a", u"b"));
}

// The list commands have their shortcuts only while a list has the focus. Ctrl+C is shared by two
// actions, so entering a list gives it to that list's copy command and sets the other one's to 0;
// otherwise one key would stand for both.
TEST_F(ReviewCommands, ShortcutsWorkWhileAListHasTheFocus) {
  using namespace Forms;
  OpenWith({u"a b c"});
  D().Show();  // active: the word list has the focus now
  EXPECT_EQ(D().ActiveControl(), D().WordListView);
  EXPECT_EQ(D().FActiveList, D().WordListView);
  EXPECT_EQ(D().ActionDiscardSelection->ShortCut(), scCtrl | VK_RIGHT);
  EXPECT_EQ(D().ActionDiscardCopy->ShortCut(), scCtrl | 'C');
  EXPECT_EQ(D().ActionAcceptCopy->ShortCut(), 0);
  Select({0}, 0);
  EXPECT_TRUE(Press(VK_RIGHT, {ssCtrl}));
  EXPECT_THAT(RightWords(D()), ElementsAre(u"a"));
  // With Shift added, the key moves the whole list and not only the selected row, so b and c
  // follow at once.
  EXPECT_TRUE(Press(VK_RIGHT, {ssCtrl, ssShift}));
  EXPECT_THAT(RightWords(D()), ElementsAre(u"a", u"b", u"c"));

  D().ExcludedListBox->SetFocus();
  EXPECT_EQ(D().FActiveList, D().ExcludedListBox);
  EXPECT_EQ(D().ActionDiscardCopy->ShortCut(), 0);
  EXPECT_EQ(D().ActionAcceptCopy->ShortCut(), scCtrl | 'C');
  EXPECT_EQ(D().ActionAcceptSelection->ShortCut(), scCtrl | VK_LEFT);
  D().ExcludedListBox->ClearSelection();
  D().ExcludedListBox->SetSelected(2, true);
  EXPECT_TRUE(Press(VK_LEFT, {ssCtrl}));
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"c"));
  EXPECT_EQ(D().ActiveControl(), D().ExcludedListBox);  // the list entered last keeps the focus

  D().CurrentSegmentEdit->SetFocus();
  // In an edit box these keys have their own editing meaning, so the list commands have to let go
  // of them. FActiveList still names the list entered last.
  for (TAction* a : {D().ActionDiscardSelection, D().ActionDiscardAll, D().ActionAcceptSelection,
                     D().ActionAcceptAll, D().ActionAcceptCopy, D().ActionAcceptOpenMSWord,
                     D().ActionAcceptOpenMSExcel})
    EXPECT_EQ(a->ShortCut(), 0);
  EXPECT_EQ(D().FActiveList, D().ExcludedListBox);
}

TEST_F(ReviewCommands, IdleUpdateEnablesTheCommandsThatCanRun) {
  OpenWith({u"a b"});
  D().WordListView->ClearSelection();
  // Without this the update would turn a focused row into the selection, as the later step shows,
  // and ActionDiscardSelection would be enabled.
  D().WordListView->SetItemFocused(-1);
  D().ExcludedListBox->ClearSelection();
  bool handled = false;
  D().MainActionListUpdate(nullptr, handled);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(D().ActionDiscardSelection->Enabled());
  EXPECT_TRUE(D().ActionDiscardMenu->Enabled());
  EXPECT_TRUE(D().ActionDiscardUpper->Enabled());
  EXPECT_TRUE(D().ActionDiscardCopy->Enabled());
  EXPECT_FALSE(D().ActionAcceptMenu->Enabled());
  EXPECT_FALSE(D().ActionAcceptAll->Enabled());
  EXPECT_FALSE(D().ActionAcceptCopy->Enabled());
  EXPECT_FALSE(D().miExcludedAccept->Enabled());
  EXPECT_FALSE(D().miExcludedExport->Enabled());
  EXPECT_TRUE(D().miWordListDiscard->Enabled());

  // A focused row that is not selected becomes the selection.
  D().WordListView->SetItemFocused(1);
  D().MainActionListUpdate(nullptr, handled);
  EXPECT_THAT(SelectedRows(*D().WordListView), ElementsAre(1));
  EXPECT_TRUE(D().ActionDiscardSelection->Enabled());

  D().ActionDiscardAll->Execute();
  Forms::Application->Idle();
  D().MainActionListUpdate(nullptr, handled);
  EXPECT_FALSE(D().ActionDiscardMenu->Enabled());
  EXPECT_FALSE(D().ActionDiscardCopy->Enabled());
  EXPECT_FALSE(D().miWordListExport->Enabled());
  EXPECT_TRUE(D().ActionAcceptAll->Enabled());
  EXPECT_TRUE(D().ActionAcceptOpenMSExcel->Enabled());

  // 14 is the upper limit of the font size, so the update disables the command to enlarge and
  // leaves the one to reduce.
  D().SetFontSize(14);
  D().MainActionListUpdate(nullptr, handled);
  EXPECT_FALSE(D().ActionLayoutIncFontSize->Enabled());
  EXPECT_TRUE(D().ActionLayoutDecFontSize->Enabled());
}

TEST_F(ReviewCommands, LeavingTheExpandedOptionsPanelDropsTheEdits) {
  OpenWith({u"a"});
  D().OptionsFrame->SetExpanded(true);
  D().OptionsFrame->CheckBox6->SetChecked(true);
  // The focus must be inside the panel before the first update, since an update that finds it
  // outside closes the panel and puts the boxes back.
  D().OptionsFrame->CheckBox6->SetFocus();
  bool handled = false;
  D().MainActionListUpdate(nullptr, handled);
  EXPECT_TRUE(D().OptionsFrame->Expanded());  // the focus is inside
  D().WordListView->SetFocus();
  D().MainActionListUpdate(nullptr, handled);
  EXPECT_FALSE(D().OptionsFrame->Expanded());
  EXPECT_FALSE(D().OptionsFrame->CheckBox6->Checked());
}

TEST_F(ReviewCommands, TheMenuButtonsOpenTheirMenusBelowTheButton) {
  OpenWith({u"a"});
  std::vector<std::pair<Forms::TPopupMenu*, Forms::TPoint>> opened;
  auto previous = Forms::Application->OnPopupMenu;
  // Records each menu and its position in place of showing it; the null result means that no item
  // was chosen.
  Forms::Application->OnPopupMenu = [&](Forms::TPopupMenu& aMenu, Forms::TPoint aAt) -> Forms::TMenuItem* {
    opened.push_back({&aMenu, aAt});
    return nullptr;
  };
  D().ActionDiscardMenu->Execute();
  // Puts an entry into the right-hand list, without which the idle update disables
  // ActionAcceptMenu.
  D().DiscardWord(u"a");
  D().ActionAcceptMenu->Execute();
  Forms::Application->OnPopupMenu = previous;
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].first, D().DiscardPopup);
  const Forms::TPoint expected = D().WordListPanel->ClientToScreen(
      {D().DiscardButton->Left() + 1, D().DiscardButton->Top() + D().DiscardButton->Height() + 1});
  EXPECT_EQ(opened[0].second, expected);
  EXPECT_EQ(opened[1].first, D().AcceptPopup);
}

// ---- addendums ---------------------------------------------------------------------------------------

namespace {

// Adds two addendums to the fixture, "First" inactive and "Second" active. Prepare has to run
// before OpenWith, because the dialog gets the list through the options it is opened with. The
// options hold a plain pointer; the fixture owns the list.
class ReviewAddendums : public ReviewCommands {
 protected:
  std::unique_ptr<TVkAddendumFilesList> Addendums;
  void Prepare() {
    const std::string dir = Open.Scratch.Path("addendums/");
    ASSERT_TRUE(Platform::ForceDirectories(dir));
    Addendums = std::make_unique<TVkAddendumFilesList>(u"test.");
    Addendums->SetBaseDir(Platform::FromUtf8(dir));
    Addendums->AddAddendum(u"First")->SetIsActive(false);
    Addendums->AddAddendum(u"Second");
    Open.Options.Addendums = Addendums.get();
  }
  // A tag other than 0 marks the addendum items, so the fixed menu items are left out.
  std::vector<std::u16string> AddendumItems(Forms::TPopupMenu* aMenu) {
    std::vector<std::u16string> items;
    for (int32_t i = 0; i < aMenu->Items()->Count(); ++i)
      if (aMenu->Items()->Items(i)->Tag() != 0) items.push_back(aMenu->Items()->Items(i)->Caption());
    return items;
  }
};

}  // namespace

TEST_F(ReviewAddendums, ContextMenusListTheActiveAddendumsAboveManage) {
  Prepare();
  OpenWith({u"a"});
  for (auto [menu, manage] : {std::pair{D().WordListPopup, D().miWordListManageAddendums},
                              std::pair{D().ExcludedPopup, D().miExcludedManageAddendums}}) {
    for (int round = 0; round < 2; ++round) {  // rebuilt, not added again
      // Calls the event handler directly, as no menu is really shown. The second round proves that
      // the items of the first are removed before new ones are made.
      menu->OnPopup(menu);
      EXPECT_THAT(AddendumItems(menu), ElementsAre(u"Add to addendum: Second"));
      const int32_t at = manage->MenuIndex();
      ASSERT_GT(at, 0);
      // The tag is the addendum's index plus one: "Second" has index 1 and so tag 2. This keeps 0
      // free for items that stand for no addendum.
      EXPECT_EQ(menu->Items()->Items(at - 1)->Tag(), 2);
      EXPECT_EQ(menu->Items()->Items(at - 1)->AutoHotkeys(), Forms::maManual);
    }
  }
  Addendums->GetAddendum(0)->SetIsActive(true);
  D().WordListPopup->OnPopup(D().WordListPopup);
  EXPECT_THAT(AddendumItems(D().WordListPopup), ElementsAre(u"Add to addendum: First", u"Add to addendum: Second"));
}

// "xyz" has two instances but one spelling, so there is nothing to choose and the callback is not
// asked. The added word leaves the left list and FPending alike, and the addendum is saved at
// once.
TEST_F(ReviewAddendums, AWordWithOneSpellingIsAddedAndLeavesTheReview) {
  Prepare();
  OpenWith({u"kelime xyz", u"xyz"});
  ASSERT_THAT(LeftWords(D()), ElementsAre(u"kelime", u"xyz"));
  int asked = 0;
  D().OnSelectAddendumSpellings = [&](auto&) { return ++asked, true; };
  D().WordListPopup->OnPopup(D().WordListPopup);
  // The addendum items stand directly above the Manage item, so the one just before it is the last
  // active addendum, "Second".
  Forms::TMenuItem* item = D().WordListPopup->Items()->Items(D().miWordListManageAddendums->MenuIndex() - 1);
  Select({1}, 1);
  item->Click();
  EXPECT_EQ(asked, 0);
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"kelime"));
  EXPECT_EQ(D().FPending->Count(), 1);
  EXPECT_EQ(D().WordListView->ItemCount(), 1);
  EXPECT_EQ(D().WordListView->ItemIndex(), 0);
  TVkAddendumFile* second = Addendums->GetAddendum(1);
  EXPECT_THAT(second->Entries(), ::testing::Contains(u"xyz"));
  EXPECT_FALSE(second->IsDirty());  // saved
  EXPECT_TRUE(Platform::FileExists(Platform::ToUtf8(second->FileName())));
}

// The number beside each offered spelling is its choice, 1 at first and 0 when dropped. Only "xyz"
// is chosen here, so segments 2 and 3 are settled, while segments 1 and 4, which hold "Xyz",
// remain as the word's instances.
TEST_F(ReviewAddendums, ChosenSpellingsAreAddedAndTheOthersKeepTheirInstances) {
  Prepare();
  OpenWith({u"Xyz başla", u"xyz", u"bir xyz iki", u"Xyz"});  // one word, key "xyz"
  const int32_t row = D().FUnknownWords->IndexOfText(u"xyz");
  ASSERT_GE(row, 0);
  std::vector<std::pair<std::u16string, int>> offered;
  D().OnSelectAddendumSpellings = [&](std::vector<std::pair<std::u16string, int>>& aForms) {
    offered = aForms;
    for (auto& f : aForms)
      if (f.first == u"Xyz") f.second = 0;
    return true;
  };
  D().WordListPopup->OnPopup(D().WordListPopup);
  Select({row}, row);
  D().miWordAddToAddendumClick(D().WordListPopup->Items()->Items(D().miWordListManageAddendums->MenuIndex() - 1));
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].second, 1);
  EXPECT_EQ(offered[1].second, 1);
  const auto& entries = Addendums->GetAddendum(1)->Entries();
  EXPECT_THAT(entries, ::testing::Contains(u"xyz"));
  EXPECT_THAT(entries, ::testing::Not(::testing::Contains(u"Xyz")));
  // The word stays, with the two instances whose target holds "Xyz".
  const TUnknownWord* word = (*D().FUnknownWords)[D().FUnknownWords->IndexOfText(u"xyz")];
  ASSERT_EQ(word->Data().size(), 2u);
  EXPECT_EQ(word->Data()[0]->Target(), u"Xyz başla");
  EXPECT_EQ(word->Data()[1]->Target(), u"Xyz");
}

// A false result from the callback abandons the whole command: the word keeps both instances and
// no entry is written.
TEST_F(ReviewAddendums, CancellingTheChoiceChangesNothing) {
  Prepare();
  OpenWith({u"Xyz", u"xyz"});
  D().OnSelectAddendumSpellings = [](auto&) { return false; };
  D().WordListPopup->OnPopup(D().WordListPopup);
  Select({0}, 0);
  D().miWordAddToAddendumClick(D().WordListPopup->Items()->Items(D().miWordListManageAddendums->MenuIndex() - 1));
  EXPECT_EQ(D().FUnknownWords->Count(), 1);
  EXPECT_EQ((*D().FUnknownWords)[0]->Data().size(), 2u);
  EXPECT_EQ(Addendums->GetAddendum(1)->Entries().size(), 2u);  // the two header lines only
}

// The same command from the right-hand list takes that list's selection. "beta" leaves the list
// and FPending (3 words become 2), and the index stays at 1, now "gama".
TEST_F(ReviewAddendums, TheRightHandListAddsItsSelectedEntries) {
  Prepare();
  OpenWith({u"alfa beta gama"});
  D().ActionDiscardAll->Execute();
  D().ExcludedListBox->ClearSelection();
  D().ExcludedListBox->SetSelected(1, true);
  D().ExcludedPopup->OnPopup(D().ExcludedPopup);
  D().miExcludedAddToAddendumClick(
      D().ExcludedPopup->Items()->Items(D().miExcludedManageAddendums->MenuIndex() - 1));
  EXPECT_THAT(RightWords(D()), ElementsAre(u"alfa", u"gama"));
  EXPECT_EQ(D().ExcludedListBox->ItemIndex(), 1);
  EXPECT_EQ(D().FPending->Count(), 2);
  EXPECT_THAT(Addendums->GetAddendum(1)->Entries(), ::testing::Contains(u"beta"));
}

// Three ways to have nothing to do: a menu item with tag 0, a sender that is no menu item, and a
// valid tag with no row selected.
TEST_F(ReviewAddendums, ClicksWithoutSelectionOrTagDoNothing) {
  Prepare();
  OpenWith({u"alfa"});
  Forms::TMenuItem untagged(nullptr);
  Select({0}, 0);
  D().miWordAddToAddendumClick(&untagged);
  D().miWordAddToAddendumClick(D().WordListView);
  D().WordListView->ClearSelection();
  Forms::TMenuItem tagged(nullptr);
  tagged.SetTag(2);
  D().miWordAddToAddendumClick(&tagged);
  EXPECT_EQ(D().FUnknownWords->Count(), 1);
  EXPECT_EQ(Addendums->GetAddendum(1)->Entries().size(), 2u);
}

// An addendum file that cannot be written: the error of the save reaches the
// forms layer's report (one message box titled with the dialog's caption)
// instead of ending the host, and the review goes on.
TEST_F(ReviewAddendums, AnAddendumThatCannotBeWrittenIsReportedAndTheReviewGoesOn) {
  Prepare();
  // A folder in the file's place: no file can be renamed over it, not even by the superuser.
  ASSERT_TRUE(Platform::ForceDirectories(Platform::ToUtf8(Addendums->GetAddendum(1)->FileName())));
  OpenWith({u"kelime xyz", u"xyz"});
  Forms::TMenuItem* chosen = nullptr;
  auto previous = Forms::Application->OnPopupMenu;
  // Returning an item makes the forms layer act as if the user had chosen it, so the command runs
  // on the path a real menu choice takes.
  Forms::Application->OnPopupMenu = [&](Forms::TPopupMenu& aMenu, Forms::TPoint) {
    chosen = aMenu.Items()->Items(D().miWordListManageAddendums->MenuIndex() - 1);
    return chosen;
  };
  bool openAfterwards = false;
  Harness.OnModal = [&](Forms::TCustomForm& aForm) {
    // The harness calls this for any modal form, so only the review dialog is driven.
    if (&aForm != &D()) return;
    Select({1}, 1);
    D().WordListView->SetFocus();
    uint16_t key = Forms::VK_APPS;  // the context menu from the keyboard
    D().KeyDown(key, {});
    // Taken while the dialog is still modal, right after the failed save: visible and without a
    // modal result means that the error did not end the review. Cancel then lets ShowModal return.
    openAfterwards = D().Visible() && D().ModalResult() == Forms::mrNone;
    D().CancelButton->Click();
  };
  EXPECT_EQ(D().ShowModal(), Forms::mrCancel);
  Forms::Application->OnPopupMenu = previous;
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Caption(), u"Add to addendum: Second");
  EXPECT_TRUE(openAfterwards);
  ASSERT_EQ(Harness.Messages.size(), 1u);
  EXPECT_EQ(Harness.Messages[0].Caption, D().Caption());
  EXPECT_EQ(Harness.Messages[0].Flags, Platform::MB_OK | Platform::MB_ICONERROR);
  EXPECT_NE(Harness.Messages[0].Text.find(u"Cannot create file"), std::u16string::npos);
  EXPECT_TRUE(Addendums->GetAddendum(1)->IsDirty());  // the word waits for the next save
  // Former fault: the unsaved word left the review all the same.
  EXPECT_THAT(LeftWords(D()), ElementsAre(u"kelime", u"xyz"));
  EXPECT_EQ(D().FPending->Count(), 2);
  EXPECT_EQ((*D().FUnknownWords)[D().FUnknownWords->IndexOfText(u"xyz")]->Data().size(), 2u);
  // The saves at the end of the review do not say it again.
  EXPECT_FALSE(Addendums->ShowOnce(Platform::ToUtf8(Harness.Messages[0].Text.substr(0))));
}
