// The review dialog's commands that move words between the two lists, the
// word filters, the focus-dependent shortcuts, the idle-time update and the
// context-menu items that add words to an addendum.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "forms/Application.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "speller/UAddendumFiles.h"
#include "speller/USpellerSpanish.h"
#include "ui/UAddendumWordsSelectDialog.h"
#include "ui/UAddendumsDirDialog.h"
#include "ui/UManageAddendumsDialog.h"
#include "ui/USpellerConfirmDialog.h"
#include "ui/USpellerConfirmOptionsFrame.h"

using namespace Forms;

namespace {

// Of the words aWords, the one whose text comes first in the user locale's
// case-sensitive collation (nullptr for none): where the single moves took
// the first of a sorted list of the texts.
const TUnknownWord* FirstByText(const std::vector<const TUnknownWord*>& aWords) {
  const TUnknownWord* first = nullptr;
  for (const TUnknownWord* word : aWords)
    if (!first || Platform::CompareStringUser(word->Text(), first->Text()) < 0) first = word;
  return first;
}

// Lower-cases by the user locale without changing the length, so that
// positions found in the result apply to the original text; where the locale
// would change the length, the simple one-to-one mapping is used instead.
std::u16string LowerCaseSameLength(const std::u16string& aText) {
  std::u16string lower = Platform::LowerCaseUser(aText);
  if (lower.size() != aText.size()) lower = Platform::LowerCase(aText);
  return lower;
}

// aText contains aWord (exact case) with no letter or digit directly before
// it and none at aAfterOffset characters after its start.
bool ContainsWholeWordAlnum(const std::u16string& aWord, const std::u16string& aText, size_t aAfterOffset) {
  if (aWord.empty()) return false;
  for (size_t pos = aText.find(aWord); pos != std::u16string::npos; pos = aText.find(aWord, pos + 1)) {
    const bool before = pos == 0 || !Platform::IsLetterOrDigit(aText[pos - 1]);
    const size_t after = pos + aAfterOffset;
    const bool behind = after >= aText.size() || !Platform::IsLetterOrDigit(aText[after]);
    if (before && behind) return true;
  }
  return false;
}

constexpr TShortCut CCtrlRight = scCtrl | VK_RIGHT;
constexpr TShortCut CCtrlShiftRight = scCtrl | scShift | VK_RIGHT;
constexpr TShortCut CCtrlLeft = scCtrl | VK_LEFT;
constexpr TShortCut CCtrlShiftLeft = scCtrl | scShift | VK_LEFT;
constexpr TShortCut CCtrlC = scCtrl | 'C';
constexpr TShortCut CCtrlW = scCtrl | 'W';
constexpr TShortCut CCtrlE = scCtrl | 'E';

}  // namespace

// ---- filters ---------------------------------------------------------------------------------------

bool TSpellerConfirmDialog::IsUpperCaseWord(const std::u16string& aText) {
  return std::all_of(aText.begin(), aText.end(), [](char16_t c) { return Platform::IsUpper(c); });
}

bool TSpellerConfirmDialog::ContainsWholeWord(const std::u16string& aWord, const std::u16string& aText) {
  if (aWord.empty()) return false;
  for (size_t pos = aText.find(aWord); pos != std::u16string::npos; pos = aText.find(aWord, pos + 1)) {
    const bool before = pos == 0 || !Platform::IsLetter(aText[pos - 1]);
    const size_t after = pos + aWord.size();
    const bool behind = after >= aText.size() || !Platform::IsLetter(aText[after]);
    if (before && behind) return true;
  }
  return false;
}

bool TSpellerConfirmDialog::PassesFilter(TMoveFilter aFilter, const std::u16string& aText, const TUnknownWord* aWord,
                                         bool aSelected) {
  switch (aFilter) {
    case mfAll:
      return true;
    case mfSelected:
      return aSelected;
    case mfUpperCase:
      return IsUpperCaseWord(aText);
    case mfUpperCaseInSource:
      if (!IsUpperCaseWord(aText)) return false;
      if (aWord)
        for (const TSegmentData* segment : aWord->Data())
          if (!segment || !ContainsWholeWord(aText, segment->Source())) return false;
      return true;
    case mfAbbreviations:
      return !aText.empty() && aText.back() == u'.';
  }
  return false;
}

// ---- moving to the right ---------------------------------------------------------------------------

void TSpellerConfirmDialog::ActionDiscardSelectionExecute(TObject* /*Sender*/) {
  if (WordListView->SelCount() == 0) return;
  {
    TUpdateGuard<TListView> viewUpdate(WordListView);
    TUpdateGuard<TListBox> boxUpdate(ExcludedListBox);
    ExcludedListBox->ClearSelection();
    // The rows are visited from the last to the first, as moving them one by
    // one requires; they move together afterwards.
    const int32_t focused = WordListView->ItemFocused();
    int32_t f = -1;
    std::vector<int32_t> rows;
    for (int32_t i = WordListView->ItemCount() - 1; i >= 0; --i) {
      if (WordListView->Selected(i)) {
        rows.push_back(i);
        if (f >= 0) --f;
      }
      if (i == focused) f = i;
    }
    MoveWordsToExcluded(rows);
    boxUpdate.End();
    viewUpdate.End();

    if (f >= 0) {
      WordListView->ClearSelection();
      f = std::min(f, WordListView->ItemCount() - 1);
      if (f >= 0) {
        WordListView->SetSelected(f, true);
        WordListView->SetItemFocused(f);
        WordListView->MakeVisible(f);
      }
    }
  }
  TWinControl* list = FActiveList ? FActiveList : WordListView;
  if (list->Visible()) list->SetFocus();
}

void TSpellerConfirmDialog::MoveMatchingToExcluded(TMoveFilter aFilter) {
  // The selected words and the focused one, found again after the move by
  // identity: the run's words have distinct texts, so this is a search by text.
  std::unordered_set<const TUnknownWord*> selected;
  for (int32_t i = WordListView->NextSelected(0); i >= 0 && i < FUnknownWords->Count();
       i = WordListView->NextSelected(i + 1))
    selected.insert((*FUnknownWords)[i]);
  const int32_t focused = WordListView->ItemFocused();
  const TUnknownWord* focusedWord =
      focused >= 0 && focused < FUnknownWords->Count() ? (*FUnknownWords)[focused] : nullptr;
  if (focusedWord && focusedWord->Text().empty()) focusedWord = nullptr;

  {
    TUpdateGuard<TListView> viewUpdate(WordListView);
    TUpdateGuard<TListBox> boxUpdate(ExcludedListBox);
    ExcludedListBox->ClearSelection();
    std::vector<int32_t> rows;
    for (int32_t i = FUnknownWords->Count() - 1; i >= 0; --i) {
      const TUnknownWord* word = (*FUnknownWords)[i];
      if (PassesFilter(aFilter, word->Text(), word, WordListView->Selected(i))) rows.push_back(i);
    }
    MoveWordsToExcluded(rows);
  }
  WordListView->ClearSelection();

  if (FUnknownWords->Count() > 0) {
    // The selected words left behind stay selected; the first of them by
    // text is the anchor, unless the focused word stayed.
    std::vector<const TUnknownWord*> remaining;
    std::vector<int32_t> remainingRows;
    int32_t focusedRow = -1;
    for (int32_t i = 0; i < FUnknownWords->Count(); ++i) {
      const TUnknownWord* word = (*FUnknownWords)[i];
      if (selected.count(word)) {
        WordListView->SetSelected(i, true);
        remaining.push_back(word);
        remainingRows.push_back(i);
      }
      if (word == focusedWord) focusedRow = i;
    }
    const TUnknownWord* first = FirstByText(remaining);
    int32_t anchor = -1;
    for (size_t k = 0; k < remaining.size() && anchor < 0; ++k)
      if (remaining[k] == first) anchor = remainingRows[k];
    const bool anySelected = anchor >= 0;
    if (anchor < 0) anchor = 0;
    if (focusedRow >= 0) anchor = focusedRow;
    WordListView->SetItemFocused(anchor);
    WordListView->MakeVisible(anchor);
    if (!anySelected) WordListView->SetSelected(anchor, true);
  }
  TWinControl* list = FActiveList ? FActiveList : WordListView;
  if (list->Visible()) list->SetFocus();
}

void TSpellerConfirmDialog::ActionDiscardAllExecute(TObject* /*Sender*/) { MoveMatchingToExcluded(mfAll); }
void TSpellerConfirmDialog::ActionDiscardUpperExecute(TObject* /*Sender*/) { MoveMatchingToExcluded(mfUpperCase); }
void TSpellerConfirmDialog::ActionDiscardUpperInSourceExecute(TObject* /*Sender*/) {
  MoveMatchingToExcluded(mfUpperCaseInSource);
}
void TSpellerConfirmDialog::ActionDiscardAbbreviationsExecute(TObject* /*Sender*/) {
  MoveMatchingToExcluded(mfAbbreviations);
}

// ---- moving back to the left -----------------------------------------------------------------------

void TSpellerConfirmDialog::MoveMatchingFromExcluded(TMoveFilter aFilter) {
  // The moved words, found again after the sort by identity (their texts are
  // distinct), and the first of them by text, which takes the focus.
  std::unordered_set<const TUnknownWord*> moved;
  std::vector<const TUnknownWord*> movedWords;
  {
    TUpdateGuard<TListView> viewUpdate(WordListView);
    {
      TUpdateGuard<TListBox> boxUpdate(ExcludedListBox);
      int32_t last = -1;
      std::vector<int32_t> entries;
      for (int32_t i = ExcludedListBox->Count() - 1; i >= 0; --i) {
        const std::u16string& text = ExcludedListBox->Items()[i];
        const auto* word = ExcludedListBox->Items().Object<TUnknownWord>(i);
        if (PassesFilter(aFilter, text, word, ExcludedListBox->Selected(i))) {
          entries.push_back(i);
          if (moved.insert(word).second) movedWords.push_back(word);
          last = i;
        }
      }
      MoveEntriesFromExcluded(std::move(entries));
      if (last >= 0) {
        last = std::min(last, ExcludedListBox->Count() - 1);
        if (last >= 0) {
          ExcludedListBox->SetItemIndex(last);
          ExcludedListBox->SetSelected(last, true);
        }
      }
    }

    SortUnknownWords();
    WordListView->ClearSelection();
    const TUnknownWord* first = FirstByText(movedWords);
    int32_t focus = -1;
    if (!moved.empty())
      for (int32_t i = 0; i < FUnknownWords->Count(); ++i) {
        const TUnknownWord* word = (*FUnknownWords)[i];
        if (!moved.count(word)) continue;
        WordListView->SetSelected(i, true);
        if (word == first && focus < 0) focus = i;
      }
    if (focus < 0 && FUnknownWords->Count() > 0) focus = 0;
    if (focus >= 0) {
      WordListView->SetItemFocused(focus);
      WordListView->MakeVisible(focus);
    }
  }
  TWinControl* list = FActiveList ? FActiveList : ExcludedListBox;
  if (list->Visible()) list->SetFocus();
}

void TSpellerConfirmDialog::ActionAcceptSelectionExecute(TObject* /*Sender*/) {
  if (ExcludedListBox->SelCount() > 0) MoveMatchingFromExcluded(mfSelected);
}

void TSpellerConfirmDialog::ActionAcceptAllExecute(TObject* /*Sender*/) {
  MoveMatchingFromExcluded(mfAll);
  WordListView->ClearSelection();
  if (WordListView->ItemCount() > 0) {
    WordListView->SetSelected(0, true);
    WordListView->SetItemFocused(0);
    WordListView->MakeVisible(0);
  }
}

void TSpellerConfirmDialog::ActionAcceptUpperExecute(TObject* /*Sender*/) { MoveMatchingFromExcluded(mfUpperCase); }
void TSpellerConfirmDialog::ActionAcceptUpperInSourceExecute(TObject* /*Sender*/) {
  MoveMatchingFromExcluded(mfUpperCaseInSource);
}
void TSpellerConfirmDialog::ActionAcceptAbbreviationsExecute(TObject* /*Sender*/) {
  MoveMatchingFromExcluded(mfAbbreviations);
}

void TSpellerConfirmDialog::ExcludedListBoxDblClick(TObject* /*Sender*/) { ActionAcceptSelection->Execute(); }

// ---- the menu buttons ------------------------------------------------------------------------------

void TSpellerConfirmDialog::ActionDiscardMenuExecute(TObject* /*Sender*/) {
  const TPoint at =
      WordListPanel->ClientToScreen(TPoint{DiscardButton->Left() + 1, DiscardButton->Top() + DiscardButton->Height() + 1});
  DiscardPopup->Popup(at.X, at.Y);
}

void TSpellerConfirmDialog::ActionAcceptMenuExecute(TObject* /*Sender*/) {
  const TPoint at =
      WordListPanel->ClientToScreen(TPoint{AcceptButton->Left() + 1, AcceptButton->Top() + AcceptButton->Height() + 1});
  AcceptPopup->Popup(at.X, at.Y);
}

// ---- focus and shortcuts ---------------------------------------------------------------------------

void TSpellerConfirmDialog::WordListViewEnter(TObject* /*Sender*/) {
  FActiveList = WordListView;
  ActionDiscardSelection->SetShortCut(CCtrlRight);
  ActionDiscardAll->SetShortCut(CCtrlShiftRight);
  ActionAcceptSelection->SetShortCut(CCtrlLeft);
  ActionAcceptAll->SetShortCut(CCtrlShiftLeft);
  ActionDiscardOpenMSWord->SetShortCut(CCtrlW);
  ActionDiscardOpenMSExcel->SetShortCut(CCtrlE);
  ActionDiscardCopy->SetShortCut(CCtrlC);
}

void TSpellerConfirmDialog::WordListViewExit(TObject* /*Sender*/) {
  for (TAction* action : {ActionDiscardSelection, ActionDiscardAll, ActionAcceptSelection, ActionAcceptAll,
                          ActionDiscardOpenMSWord, ActionDiscardOpenMSExcel, ActionDiscardCopy})
    action->SetShortCut(scNone);
}

void TSpellerConfirmDialog::ExcludedListBoxEnter(TObject* /*Sender*/) {
  FActiveList = ExcludedListBox;
  ActionDiscardSelection->SetShortCut(CCtrlRight);
  ActionDiscardAll->SetShortCut(CCtrlShiftRight);
  ActionAcceptSelection->SetShortCut(CCtrlLeft);
  ActionAcceptAll->SetShortCut(CCtrlShiftLeft);
  ActionAcceptOpenMSWord->SetShortCut(CCtrlW);
  ActionAcceptOpenMSExcel->SetShortCut(CCtrlE);
  ActionAcceptCopy->SetShortCut(CCtrlC);
}

void TSpellerConfirmDialog::ExcludedListBoxExit(TObject* /*Sender*/) {
  for (TAction* action : {ActionDiscardSelection, ActionDiscardAll, ActionAcceptSelection, ActionAcceptAll,
                          ActionAcceptOpenMSWord, ActionAcceptOpenMSExcel, ActionAcceptCopy})
    action->SetShortCut(scNone);
}

// ---- idle-time update ------------------------------------------------------------------------------

void TSpellerConfirmDialog::MainActionListUpdate(TBasicAction* /*Action*/, bool& Handled) {
  // Unapplied option changes are dropped once the focus has left the options panel.
  if (OptionsFrame->Expanded() && !OptionsFrame->ContainsControl(ActiveControl())) {
    OptionsFrame->Undo();
    OptionsFrame->SetExpanded(false);
  }

  const int32_t rows = WordListView->ItemCount();
  const int32_t focused = WordListView->ItemFocused();
  if (WordListView->SelCount() <= 1 && rows > 0 && focused >= 0 && focused < rows &&
      !WordListView->Selected(focused)) {
    WordListView->ClearSelection();
    WordListView->SetSelected(focused, true);
  }

  if (WordListView->ClientWidth() != FLastListWidth) {
    FLastListWidth = WordListView->ClientWidth();
    FDoListResize = true;
  }
  if (FDoListResize) {
    FDoListResize = false;
    RefreshListLayout();
  }

  const int32_t size = Font().Size();
  ActionLayoutIncFontSize->SetEnabled(size < 14);
  ActionLayoutDecFontSize->SetEnabled(size > 8);

  ActionDiscardSelection->SetEnabled(WordListView->SelCount() > 0);
  const bool anyLeft = WordListView->ItemCount() > 0;
  ActionDiscardMenu->SetEnabled(anyLeft);
  for (TAction* action : {ActionDiscardAll, ActionDiscardUpper, ActionDiscardUpperInSource, ActionDiscardAbbreviations})
    action->SetEnabled(anyLeft);
  miWordListDiscard->SetEnabled(anyLeft);

  const bool anyWord = FUnknownWords->Count() > 0;
  for (TAction* action : {ActionDiscardCopy, ActionDiscardOpenMSWord, ActionDiscardOpenMSExcel})
    action->SetEnabled(anyWord);
  miWordListExport->SetEnabled(anyWord);

  ActionAcceptSelection->SetEnabled(ExcludedListBox->SelCount() > 0);
  const bool anyRight = ExcludedListBox->Count() > 0;
  ActionAcceptMenu->SetEnabled(anyRight);
  for (TAction* action : {ActionAcceptAll, ActionAcceptUpper, ActionAcceptUpperInSource, ActionAcceptAbbreviations})
    action->SetEnabled(anyRight);
  miExcludedAccept->SetEnabled(anyRight);

  for (TAction* action : {ActionAcceptCopy, ActionAcceptOpenMSWord, ActionAcceptOpenMSExcel})
    action->SetEnabled(anyRight);
  miExcludedExport->SetEnabled(anyRight);

  UpdateInstancePanel();
  // Everything is updated at once: one call per idle pass.
  Handled = true;
}

// ---- addendums -------------------------------------------------------------------------------------

namespace {

// Replaces the "Add to addendum" items of a context menu (the items with a
// non-zero tag) by one per active addendum, placed before aBefore.
void RebuildAddendumItems(TPopupMenu* aMenu, TMenuItem* aBefore, TVkAddendumFilesList* aAddendums,
                          const TNotifyEvent& aOnClick) {
  TMenuItem* root = aMenu->Items();
  for (int32_t i = root->Count() - 1; i >= 0; --i)
    if (root->Items(i)->Tag() != 0) root->Delete(i);
  if (!aAddendums) return;
  for (int32_t i = 0; i < aAddendums->AddendumCount(); ++i) {
    const TVkAddendumFile* addendum = aAddendums->GetAddendum(i);
    if (!addendum || !addendum->IsActive()) continue;
    auto item = std::make_unique<TMenuItem>(nullptr);
    item->SetAutoHotkeys(maManual);
    item->SetCaption(u"Add to addendum: " + addendum->Name());
    item->SetTag(i + 1);
    item->OnClick = aOnClick;
    root->Insert(root->IndexOf(aBefore), std::move(item));
  }
}

// The addendum a menu item stands for, or nullptr.
TVkAddendumFile* AddendumOfItem(TObject* aSender, TVkAddendumFilesList* aAddendums) {
  const auto* item = dynamic_cast<TMenuItem*>(aSender);
  if (!item || !aAddendums || item->Tag() - 1 < 0) return nullptr;
  return aAddendums->GetAddendum(static_cast<int32_t>(item->Tag() - 1));
}

}  // namespace

void TSpellerConfirmDialog::WordListPopupPopup(TObject* /*Sender*/) {
  RebuildAddendumItems(WordListPopup, miWordListManageAddendums, FOptions.Addendums,
                       [this](TObject* aSender) { miWordAddToAddendumClick(aSender); });
}

void TSpellerConfirmDialog::ExcludedPopupPopup(TObject* /*Sender*/) {
  RebuildAddendumItems(ExcludedPopup, miExcludedManageAddendums, FOptions.Addendums,
                       [this](TObject* aSender) { miExcludedAddToAddendumClick(aSender); });
}

namespace {

// The words given to an addendum by one command, with their occurrences as
// they were, so that a failed save can give them back.
struct TAddedWord {
  int32_t Row;
  TUnknownWord* Word;
  std::vector<const TSegmentData*> Before;
};

// Saves the addendum the command added words to. When that fails, the words
// keep every occurrence (they stay in the review, so nothing the user did is
// lost) and the failure is raised for the one message the form shows; the
// list remembers it, so the saves at the end of the review and of the run do
// not show it again.
void SaveOrGiveBack(TVkAddendumFile& aAddendum, TVkAddendumFilesList* aAddendums,
                    const std::vector<TAddedWord>& aAdded) {
  try {
    aAddendum.SaveToDisk();
  } catch (const EFCreateError& e) {
    for (const TAddedWord& added : aAdded) {
      for (int32_t i = static_cast<int32_t>(added.Word->Data().size()) - 1; i >= 0; --i) added.Word->DeleteData(i);
      for (const TSegmentData* segment : added.Before) added.Word->Add(segment);
    }
    if (aAddendums) aAddendums->ShowOnce(e.what());
    throw;
  }
}

}  // namespace

void TSpellerConfirmDialog::miWordAddToAddendumClick(TObject* Sender) {
  if (WordListView->SelCount() == 0) return;
  TVkAddendumFile* addendum = AddendumOfItem(Sender, FOptions.Addendums);
  if (!addendum) return;

  std::vector<TAddedWord> added;
  for (int32_t i = FUnknownWords->Count() - 1; i >= 0; --i) {
    if (!WordListView->Selected(i)) continue;
    TUnknownWord* word = (*FUnknownWords)[i];
    added.push_back({i, word, word->Data()});
    AddToAddendum(word, addendum);
  }
  SaveOrGiveBack(*addendum, FOptions.Addendums, added);

  int32_t last = -1;
  {
    struct TCountAndEnd {
      TSpellerConfirmDialog* Dialog;
      ~TCountAndEnd() {
        Dialog->WordListView->SetItemCount(Dialog->FUnknownWords->Count());
        Dialog->WordListView->EndUpdate();
      }
    };
    WordListView->BeginUpdate();
    TCountAndEnd countAndEnd{this};
    for (const TAddedWord& entry : added) {  // last row first
      WordListView->SetSelected(entry.Row, false);
      int32_t key;
      if (entry.Word->Data().empty() && FPending->Find(entry.Word->Key(), key)) {
        FUnknownWords->Delete(entry.Row);
        if (FLastInstanceWord == entry.Word) FLastInstanceWord = nullptr;
        FPending->Delete(key);
        last = entry.Row;
      }
    }
  }
  last = std::min(last, FUnknownWords->Count() - 1);
  if (last >= 0) WordListView->SetItemIndex(last);
}

void TSpellerConfirmDialog::miExcludedAddToAddendumClick(TObject* Sender) {
  if (ExcludedListBox->SelCount() == 0) return;
  TVkAddendumFile* addendum = AddendumOfItem(Sender, FOptions.Addendums);
  if (!addendum) return;

  std::vector<TAddedWord> added;
  for (int32_t i = ExcludedListBox->Count() - 1; i >= 0; --i) {
    if (!ExcludedListBox->Selected(i)) continue;
    auto* word = ExcludedListBox->Items().Object<TUnknownWord>(i);
    added.push_back({i, word, word->Data()});
    AddToAddendum(word, addendum);
  }
  SaveOrGiveBack(*addendum, FOptions.Addendums, added);

  int32_t last = -1;
  for (const TAddedWord& entry : added) {  // last row first
    int32_t key;
    if (entry.Word->Data().empty() && FPending->Find(entry.Word->Key(), key)) {
      ExcludedListBox->Items().Delete(entry.Row);
      if (FLastInstanceWord == entry.Word) FLastInstanceWord = nullptr;
      FPending->Delete(key);
      last = entry.Row;
    }
  }
  last = std::min(last, ExcludedListBox->Count() - 1);
  if (last >= 0) ExcludedListBox->SetItemIndex(last);
}

bool TSpellerConfirmDialog::AddToAddendum(TUnknownWord* aWord, TVkAddendumFile* aAddendum) {
  // The spellings in which the word stands in the targets, each marked 1 (to
  // be added) or 0; sorted case-sensitively, without duplicates.
  std::vector<std::pair<std::u16string, int>> spellings;
  auto addSpelling = [&spellings](const std::u16string& aText) {
    auto it = std::lower_bound(spellings.begin(), spellings.end(), aText, [](const auto& a, const std::u16string& b) {
      return Platform::CompareStringUser(a.first, b) < 0;
    });
    if (it == spellings.end() || it->first != aText) spellings.insert(it, {aText, 1});
  };

  const std::u16string word = LowerCaseSameLength(aWord->Text());
  const size_t n = word.size();
  for (const TSegmentData* segment : aWord->Data()) {
    if (!segment || n == 0) continue;
    const std::u16string& target = segment->Target();
    const std::u16string lower = LowerCaseSameLength(target);
    for (size_t pos = lower.find(word); pos != std::u16string::npos; pos = lower.find(word, pos + 1)) {
      const bool before = pos == 0 || !Platform::IsLetterOrDigit(lower[pos - 1]);
      const bool behind = pos + n >= lower.size() || !Platform::IsLetterOrDigit(lower[pos + n]);
      if (before && behind) addSpelling(target.substr(pos, n));
    }
  }
  if (spellings.empty()) addSpelling(aWord->Text());

  if (spellings.size() > 1) {
    // The user chooses the spellings to add; a cancelled choice adds nothing.
    const bool chosen = OnSelectAddendumSpellings ? OnSelectAddendumSpellings(spellings)
                                                  : ShowAddendumWordsSelectDialog(this, spellings);
    if (!chosen) return false;
  }

  for (const auto& [text, mark] : spellings)
    if (mark == 1) aAddendum->Add(text);

  // An instance stays only when its target still holds a spelling that was
  // left out; the others are covered by the addendum now.
  const auto& instances = aWord->Data();
  for (int32_t i = static_cast<int32_t>(instances.size()) - 1; i >= 0; --i) {
    const TSegmentData* segment = instances[static_cast<size_t>(i)];
    bool keep = false;
    if (segment)
      for (const auto& [text, mark] : spellings)
        if (mark == 0 && ContainsWholeWordAlnum(text, segment->Target(), n)) {
          keep = true;
          break;
        }
    if (!keep) aWord->DeleteData(i);
  }
  return true;
}

// ---- addendum management (the addendum dialogs open here) -------------------------------------------

// Changes made here take effect with the next check (F5 or the options frame).
void TSpellerConfirmDialog::ActionManageAddendumsExecute(TObject* /*Sender*/) {
  if (FOptions.Addendums) ShowManageAddendumsDialog(this, *FOptions.Addendums);
}

void TSpellerConfirmDialog::ActionAddendumsDirExecute(TObject* /*Sender*/) {
  if (FOptions.Addendums) ShowAddendumsDirDialog(this, *FOptions.Addendums);
}

void TSpellerConfirmDialog::ActionSpellerTurkishRulesExecute(TObject* /*Sender*/) {
  // The speller takes up the switch when it reloads its words, at the start
  // of the check. The item shows the switch in force (the environment
  // variable of a run wins over the stored value).
  SetTurkishRulesStored(!ActionSpellerTurkishRules->Checked());
  ActionSpellerTurkishRules->SetChecked(TurkishRulesEnabled());
  RunSpellCheck(true);
  WordListView->SetFocus();
}
