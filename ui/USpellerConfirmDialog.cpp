// The review dialog: lifetime, the two lists and their invariants, the
// working modes, the results, the check runs and the statistics line, the font
// size and the help commands.
#include "ui/USpellerConfirmDialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/UBaseAboutBox.h"
#include "common/UVersionInfo.h"
#include "forms/Application.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/Time.h"
#include "ui/UProgressDialog.h"
#include "ui/USpellerConfirmOptionsFrame.h"

using namespace Forms;

namespace {

constexpr char16_t CMessageCaption[] = u"Vesku Norvix SpellChecker";
// The user help beside the plug-in (the build copies it there).
constexpr char CHelpFileName[] = "NorvixSpellerHelp.html";
constexpr char CCompiledHelpFileName[] = "NorvixSpellerOLH.chm";

std::u16string IntToStr(long long aValue) {
  const std::string s = std::to_string(aValue);
  return std::u16string(s.begin(), s.end());
}

// Destroys the shared progress window, if any, and clears the reference.
void FreeProgressDialog() {
  TProgressDialog* dialog = ProgressDialog;
  ProgressDialog = nullptr;
  delete dialog;
}

bool SameTextAscii(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The entries of a sorted list box that AcceptWord of each of aWords in turn
// takes, in that turn, as entry numbers of the list as it is now. Each turn
// makes IsDiscarded's search among the entries not yet taken: from the first
// entry that does not sort below the word ignoring case (by sort key, which
// orders exactly as the list's comparison) forward while the ASCII-folded
// texts match, the first entry of exactly the word's text. "Next entry still there" is a union-find over the
// entries, so the whole is n log n plus the ASCII case variants walked over.
std::vector<int32_t> EntriesAcceptedInTurn(const TListBoxStrings& aItems, const std::vector<std::u16string>& aWords) {
  const int32_t count = aItems.Count();
  auto keyOf = [](const std::u16string& aText) { return Platform::SortKeyUser(Platform::LowerCaseUser(aText)); };
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) keys.push_back(keyOf(aItems[i]));
  std::vector<int32_t> next(static_cast<size_t>(count) + 1);
  for (size_t i = 0; i < next.size(); ++i) next[i] = static_cast<int32_t>(i);
  auto present = [&next](int32_t i) {  // first entry not taken at or after i (count: none)
    while (next[static_cast<size_t>(i)] != i) {
      next[static_cast<size_t>(i)] = next[static_cast<size_t>(next[static_cast<size_t>(i)])];
      i = next[static_cast<size_t>(i)];
    }
    return i;
  };
  std::vector<int32_t> taken;
  for (const std::u16string& word : aWords) {
    if (word.empty()) continue;
    const std::string key = keyOf(word);
    int32_t i = present(static_cast<int32_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin()));
    if (i >= count || keys[static_cast<size_t>(i)] != key) continue;
    for (; i < count && SameTextAscii(aItems[i], word); i = present(i + 1)) {
      if (aItems[i] != word) continue;
      taken.push_back(i);
      next[static_cast<size_t>(i)] = i + 1;
      break;
    }
  }
  return taken;
}

}  // namespace

// ---- TUnknownWordSortedList ------------------------------------------------------------------------

void TSpellerConfirmDialog::TUnknownWordSortedList::Delete(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) throw std::out_of_range("TUnknownWordSortedList::Delete: index out of range");
  FItems.erase(FItems.begin() + aIndex);
}

int32_t TSpellerConfirmDialog::TUnknownWordSortedList::IndexOf(const TUnknownWord* aWord) const {
  auto it = std::find(FItems.begin(), FItems.end(), aWord);
  return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

int32_t TSpellerConfirmDialog::TUnknownWordSortedList::Remove(const TUnknownWord* aWord) {
  const int32_t i = IndexOf(aWord);
  if (i >= 0) FItems.erase(FItems.begin() + i);
  return i;
}

void TSpellerConfirmDialog::TUnknownWordSortedList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TUnknownWord* a, const TUnknownWord* b) { return FComparer(a, b) < 0; });
}

int32_t TSpellerConfirmDialog::TUnknownWordSortedList::IndexOfText(const std::u16string& aText) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Text() == aText) return static_cast<int32_t>(i);
  return -1;
}

// ---- lifetime --------------------------------------------------------------------------------------

TSpellerConfirmDialog::TSpellerConfirmDialog(TComponent* aOwner) : TForm(aOwner) {
  CreateDesign();
  // The creation steps run here rather than from OnCreate, so that a dialog
  // made directly (not through Forms::CreateForm) is whole as well.
  FormCreate(this);
}

TSpellerConfirmDialog::~TSpellerConfirmDialog() { FormDestroy(this); }

int32_t TSpellerConfirmDialog::Execute(TComponent* aOwner, TOptions& aOptions, const TSegmentList& aSegments,
                                       TUnknownWordList* aConfirmed, TUnknownWordList* aDiscarded,
                                       INVSpellerPtr aSpeller) {
  // The progress window goes whichever way this function is left.
  struct TProgressRelease {
    ~TProgressRelease() { FreeProgressDialog(); }
  } progressRelease;

  auto dialog = std::make_unique<TSpellerConfirmDialog>(aOwner);
  dialog->Setup(aOptions, aSegments, aConfirmed, aDiscarded, std::move(aSpeller));
  if (!dialog->RunSpellCheck(false)) return mrCancel;
  FreeProgressDialog();

  const int32_t result = dialog->ShowModal() == mrOk ? mrOk : mrCancel;
  if (result == mrOk) {
    aOptions = dialog->FOptions;
    dialog->BuildResults();
  }
  return result;
}

void TSpellerConfirmDialog::Setup(const TOptions& aOptions, const TSegmentList& aSegments,
                                  TUnknownWordList* aConfirmed, TUnknownWordList* aDiscarded,
                                  INVSpellerPtr aSpeller) {
  SetOptions(aOptions);
  // Also when the mode equals the initial one, so the menus read right from the start.
  UpdateModeCaptions();
  FSegments = &aSegments;
  FConfirmed = aConfirmed;
  FDiscarded = aDiscarded;
  FSpeller = std::move(aSpeller);
  FSortCol = LsCount;
  FSortDesc = FOptions.WorkingMode != wmAccept;
}

void TSpellerConfirmDialog::FormCreate(TObject* /*Sender*/) {
  // The form keeps its design font here: the newer system face of the
  // original platform is not a font this platform has.
  SetFontSize(9);

  FOrgListViewWindowProc = WordListView->WindowProc();
  WordListView->SetWindowProc([this](TMessage& aMessage) { ListViewWindowProc(aMessage); });

  const TRect desktop = Screen->DesktopRect();
  SetHeight(static_cast<int32_t>(0.8 * desktop.Height()));
  SetWidth(static_cast<int32_t>(0.8 * desktop.Width()));

  FBitsPerPixel = Screen->BitsPerPixel();

  FColorSorted = clInfoBk;
  FColorSelected = clHighlight;
  FFontColorSelected = clWindow;
  FColorSelected2 = clBtnFace;
  FFontColorSelected2 = clWindowText;
  FColorHighlight = clGradientInactiveCaption;
  FFontColorHighlight = clRed;
  FColorHighlight2 = clInactiveCaption;
  FColorHighlight3 = clInfoBk;
  FFontColorHighlight3 = clRed;

  if (const auto* version = Vesku::Common::ModuleVersionStrings(); version && !version->FileDescription.empty())
    SetCaption(version->FileDescription);

  FPending = std::make_unique<TUnknownWordList>();
  FUnknownWords = std::make_unique<TUnknownWordSortedList>(
      [this](const TUnknownWord* a, const TUnknownWord* b) { return CompareWords(a, b); });

  FOptions.Speller = TNVSpellerOptions::FromByte(7);
  OptionsFrame->OnApply = [this](TObject* aSender) { OptionsFrameApply(aSender); };

  ActionInstancePrevious->SetShortCut(scCtrl | VK_DOWN);
  ActionInstanceNext->SetShortCut(scCtrl | VK_UP);
}

void TSpellerConfirmDialog::FormActivate(TObject* /*Sender*/) {
  SetFontSize(COpeningFontSize);
  if (WordListView->ItemCount() > 0) {
    WordListView->SetItemFocused(0);
    WordListView->SetSelected(0, true);
    WordListView->SetFocus();
  }
  ExcludedListBox->ClearSelection();
  if (ExcludedListBox->Count() > 0) {
    ExcludedListBox->SetSelected(0, true);
    if (ActiveControl() != WordListView) ExcludedListBox->SetFocus();
  } else {
    WordListView->SetFocus();
  }
}

void TSpellerConfirmDialog::FormDestroy(TObject* /*Sender*/) {
  FLastInstanceWord = nullptr;
  FUnknownWords.reset();
  FPending.reset();
}

// ---- options and working mode ----------------------------------------------------------------------

void TSpellerConfirmDialog::SetOptions(const TOptions& aValue) {
  SetWorkingMode(aValue.WorkingMode);
  FOptions = aValue;
  OptionsFrame->SetOptions(aValue.Speller);
}

void TSpellerConfirmDialog::SetWorkingMode(TWorkingMode aValue) {
  if (aValue == FOptions.WorkingMode) return;
  FOptions.WorkingMode = aValue;
  UpdateExcludedCaption();
  UpdateModeCaptions();
  if (ExcludedListBox->Count() > 0) SwapLists();
}

void TSpellerConfirmDialog::UpdateExcludedCaption() {
  const bool discard = FOptions.WorkingMode == wmDiscard;
  ExcludedLabel->SetCaption(discard ? u"&False Alarms" : u"Real &Misspellings");
  if (ExcludedLabel->Width() > ExcludedListBox->Width())
    ExcludedLabel->SetCaption(discard ? u"&False Al." : u"&Misspellings");
}

void TSpellerConfirmDialog::UpdateModeCaptions() {
  const bool discard = FOptions.WorkingMode == wmDiscard;
  const std::u16string verb1 = discard ? u"Discard" : u"Confirm";
  const std::u16string verb2 = discard ? u"Accept" : u"Unconfirm";
  miWordListDiscardSelection->SetCaption(verb1 + u" " + ActionDiscardSelection->Caption());
  miWordListDiscardAll->SetCaption(verb1 + u" " + ActionDiscardAll->Caption());
  miWordListDiscard->SetCaption(verb1);
  miExcludedAcceptSelection->SetCaption(verb2 + u" " + ActionAcceptSelection->Caption());
  miExcludedAcceptAll->SetCaption(verb2 + u" " + ActionAcceptAll->Caption());
  miExcludedAccept->SetCaption(verb2);
  miWordListDiscard->SetVisible(discard);
  ActionDiscardUpper->SetVisible(discard);
  ActionDiscardUpperInSource->SetVisible(discard);
  ActionDiscardAbbreviations->SetVisible(discard);
}

void TSpellerConfirmDialog::ActionLayoutSwapWorkingModeExecute(TObject* /*Sender*/) {
  if (FOptions.WorkingMode == wmAccept) {
    SetWorkingMode(wmDiscard);
    Platform::MessageBox(
        u"You are now in False Alarms mode.\nPlease move to the False Alarms list box all words that are not "
        u"spelling errors.",
        CMessageCaption, Platform::MB_OK | Platform::MB_ICONINFORMATION);
  } else {
    SetWorkingMode(wmAccept);
    Platform::MessageBox(
        u"You are now in Real Misspellings mode.\nPlease move to the Real Misspellings list box all words that "
        u"are spelling errors.",
        CMessageCaption, Platform::MB_OK | Platform::MB_ICONINFORMATION);
  }
}

// ---- the two lists ---------------------------------------------------------------------------------

bool TSpellerConfirmDialog::IsDiscarded(const std::u16string& aWord, int32_t& aIndex) const {
  aIndex = -1;
  if (aWord.empty()) return false;
  const TListBoxStrings& items = ExcludedListBox->Items();
  // The entries are sorted by Platform::CompareTextUser: find the first one
  // equal to aWord ignoring case by binary search.
  int32_t lo = 0, hi = items.Count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (Platform::CompareTextUser(items[mid], aWord) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo >= items.Count() || Platform::CompareTextUser(items[lo], aWord) != 0) return false;
  for (int32_t i = lo; i < items.Count() && SameTextAscii(items[i], aWord); ++i) {
    if (items[i] == aWord) {
      aIndex = i;
      return true;
    }
  }
  return false;
}

bool TSpellerConfirmDialog::IsDiscarded(const std::u16string& aWord) const {
  int32_t index;
  return IsDiscarded(aWord, index);
}

void TSpellerConfirmDialog::AcceptWord(const std::u16string& aWord) {
  int32_t i;
  if (IsDiscarded(aWord, i)) MoveFromExcluded(i);
}

void TSpellerConfirmDialog::DiscardWord(const std::u16string& aWord) {
  if (!aWord.empty()) MoveToExcluded(FUnknownWords->IndexOfText(aWord));
}

void TSpellerConfirmDialog::MoveToExcluded(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= FUnknownWords->Count()) return;
  TUnknownWord* word = (*FUnknownWords)[aIndex];
  const int32_t entry = ExcludedListBox->Items().AddObject(word->Text(), word);
  FUnknownWords->Delete(aIndex);
  ExcludedListBox->SetSelected(entry, true);
  TUpdateGuard<TListView> update(WordListView);
  WordListView->SetItemCount(FUnknownWords->Count());
}

void TSpellerConfirmDialog::MoveFromExcluded(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= ExcludedListBox->Count()) return;
  FUnknownWords->Add(ExcludedListBox->Items().Object<TUnknownWord>(aIndex));
  ExcludedListBox->Items().Delete(aIndex);
  TUpdateGuard<TListView> update(WordListView);
  WordListView->SetItemCount(FUnknownWords->Count());
}

void TSpellerConfirmDialog::MoveWordsToExcluded(const std::vector<int32_t>& aRows) {
  const int32_t count = FUnknownWords->Count();
  std::vector<bool> moving(static_cast<size_t>(count), false);
  std::vector<TListBoxStrings::TNewEntry> entries;
  for (const int32_t row : aRows) {
    if (row < 0 || row >= count || moving[static_cast<size_t>(row)]) continue;
    moving[static_cast<size_t>(row)] = true;
    TUnknownWord* word = (*FUnknownWords)[row];
    entries.push_back({word->Text(), word});
  }
  if (entries.empty()) return;
  // Each new entry selected, as MoveToExcluded selects it.
  ExcludedListBox->Items().AddObjects(std::move(entries), true);
  std::vector<TUnknownWord*> kept;
  kept.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    if (!moving[static_cast<size_t>(i)]) kept.push_back((*FUnknownWords)[i]);
  FUnknownWords->Clear();
  for (TUnknownWord* word : kept) FUnknownWords->Add(word);
  // One new count in place of one per word: the view keeps the same rows'
  // state either way (SetItemCount drops the state of the rows past the end).
  TUpdateGuard<TListView> update(WordListView);
  WordListView->SetItemCount(FUnknownWords->Count());
}

void TSpellerConfirmDialog::MoveEntriesFromExcluded(std::vector<int32_t> aEntries) {
  std::sort(aEntries.begin(), aEntries.end(), std::greater<int32_t>());
  aEntries.erase(std::unique(aEntries.begin(), aEntries.end()), aEntries.end());
  std::erase_if(aEntries, [this](int32_t i) { return i < 0 || i >= ExcludedListBox->Count(); });
  if (aEntries.empty()) return;
  for (const int32_t entry : aEntries) FUnknownWords->Add(ExcludedListBox->Items().Object<TUnknownWord>(entry));
  ExcludedListBox->Items().DeleteMany(aEntries);
  TUpdateGuard<TListView> update(WordListView);
  WordListView->SetItemCount(FUnknownWords->Count());
}

void TSpellerConfirmDialog::SwapLists() {
  const std::vector<std::u16string> excluded = ExcludedListBox->Items().ToVector();
  TUpdateGuard<TListView> viewUpdate(WordListView);
  TUpdateGuard<TListBox> boxUpdate(ExcludedListBox);
  WordListView->ClearSelection();
  ExcludedListBox->ClearSelection();

  // As MoveToExcluded of every row from the last to the first, then
  // AcceptWord of each former entry in turn, in bulk.
  std::vector<int32_t> rows(static_cast<size_t>(FUnknownWords->Count()));
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int32_t>(rows.size() - 1 - i);
  MoveWordsToExcluded(rows);
  const std::vector<int32_t> accepted = EntriesAcceptedInTurn(ExcludedListBox->Items(), excluded);
  for (const int32_t entry : accepted) FUnknownWords->Add(ExcludedListBox->Items().Object<TUnknownWord>(entry));
  ExcludedListBox->Items().DeleteMany(accepted);
  WordListView->SetItemCount(FUnknownWords->Count());

  WordListView->ClearSelection();
  ExcludedListBox->ClearSelection();
  if (WordListView->ItemCount() > 0) {
    WordListView->SetSelected(0, true);
    WordListView->SetItemFocused(0);
    WordListView->MakeVisible(0);
  }
  if (ExcludedListBox->Count() > 0) {
    ExcludedListBox->SetItemIndex(0);
    ExcludedListBox->SetSelected(0, true);
  }
}

void TSpellerConfirmDialog::BuildResults() {
  if (FConfirmed) FConfirmed->Clear();
  if (FDiscarded) FDiscarded->Clear();

  // Membership by word: every word's Text is unique among the run's words
  // (the text determines the key), so this equals a search by text. Only
  // the list that decides in this mode is looked at, as its words' addresses
  // in order, searched by halving: a word each, where a hash set held
  // several times that. In discard mode the deciding list is the word list,
  // whose own array is taken, as the views are emptied below anyway.
  const bool discardMode = FOptions.WorkingMode == wmDiscard;
  std::vector<TUnknownWord*> members;
  if (discardMode) {
    WordListView->SetItemCount(0);
    members = FUnknownWords->Release();
  } else {
    members.reserve(static_cast<size_t>(ExcludedListBox->Count()));
    for (int32_t i = 0; i < ExcludedListBox->Count(); ++i)
      members.push_back(ExcludedListBox->Items().Object<TUnknownWord>(i));
  }
  std::sort(members.begin(), members.end(), std::less<const TUnknownWord*>());

  // One pass in key order: each result list, emptied above, takes its words
  // in order, as it would have after adds from the last word to the first.
  // A word no list takes is destroyed.
  FPending->Distribute([&](const TUnknownWord& aWord) -> TUnknownWordList* {
    const bool member = std::binary_search(members.begin(), members.end(), &aWord, std::less<const TUnknownWord*>());
    if (discardMode) return member ? FConfirmed : FDiscarded;
    return member ? FConfirmed : nullptr;
  });
  std::vector<TUnknownWord*>().swap(members);
  // The views referred to the words just handed over.
  FUnknownWords->Clear();
  WordListView->SetItemCount(0);
  ExcludedListBox->Items().Clear();
  FLastInstanceWord = nullptr;
}

int TSpellerConfirmDialog::CompareWords(const TUnknownWord* aLeft, const TUnknownWord* aRight) const {
  int result;
  if (FSortCol == LsWord) {
    result = Platform::CompareStringUser(aLeft->Text(), aRight->Text());
  } else {
    const auto l = static_cast<long long>(aLeft->Data().size());
    const auto r = static_cast<long long>(aRight->Data().size());
    result = l < r ? -1 : (l > r ? 1 : 0);
  }
  return FSortDesc ? -result : result;
}

void TSpellerConfirmDialog::SortUnknownWords() { FUnknownWords->Sort(); }

void TSpellerConfirmDialog::RefreshListLayout() {
  // An all-zero window-position record: the list view re-fits its auto-size column.
  struct TWindowPos {
    void* hwnd = nullptr;
    void* hwndInsertAfter = nullptr;
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t flags = 0;
  } position;
  WordListView->Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&position));
}

// ---- font size -------------------------------------------------------------------------------------

namespace {

// Room for the captions and numbers at the font in force: the buttons on the
// right, the instance number and the status bar grow with the text (never
// below their design sizes), so that nothing is cut at 14 points.
// The room a list header leaves beside a column's caption: the text margins
// of the system's header control (three edges on each side) and a little
// more, so that the caption is not shortened with an ellipsis.
constexpr int32_t CHeaderTextRoom = 16;

void FitToFont(TSpellerConfirmDialog& d) {
  const TFont& font = d.Font();
  const int32_t text = TextHeightOf(font);
  const std::array<TButton*, 4> buttons = {d.CloseButton, d.CancelButton, d.HelpButton, d.AboutButton};
  int32_t width = 65;
  for (TButton* b : buttons) width = std::max(width, TextWidthOf(font, StripHotkey(b->Caption())) + 16);
  const int32_t height = std::max(25, text + 10);
  d.RightPanel->SetWidth(std::max(80, width + 15));
  int32_t top = 8;
  for (size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->SetBounds(8, top, width, height);
    top += height + (i == 1 ? 14 : 6);  // Help and About a little apart from OK and Cancel
  }
  d.MainStatusBar->SetHeight(std::max(19, text + 6));
  d.CurrentSegmentEdit->SetBounds(d.CurrentSegmentEdit->Left(), d.CurrentSegmentEdit->Top(),
                                  std::max(50, TextWidthOf(font, u"00000") + 12), std::max(21, text + 8));
  // The Word and Instances columns keep their design widths up to the font
  // the dialog opens with and widen in proportion above it, and never leave
  // less than their captions need (with the header's text margins), so that
  // the header's "Instances" and the words stay whole in any face the system
  // gives; they only grow, so a column the user made wider stays so.
  TFont opening = font;
  opening.SetSize(TSpellerConfirmDialog::COpeningFontSize);
  const int32_t openingText = std::max(1, TextHeightOf(opening));
  const std::pair<int32_t, int32_t> columns[] = {{0, TSpellerConfirmDialog::CWordColumnWidth},
                                                 {1, TSpellerConfirmDialog::CInstancesColumnWidth}};
  for (const auto& [index, designWidth] : columns) {
    TListColumn* column = d.WordListView->Columns(index);
    const int32_t need = std::max({designWidth, designWidth * text / openingText,
                                   TextWidthOf(font, column->Caption()) + CHeaderTextRoom});
    if (column->Width() < need) column->SetWidth(need);
  }
}

}  // namespace

void TSpellerConfirmDialog::SetFontSize(int32_t aSize) {
  Font().SetSize(aSize);
  FitToFont(*this);
  OptionsFrame->SetFontSize(aSize);

  Label1->SetTop(OptionsFrame->Top() + OptionsFrame->Height() + 8);
  ExcludedLabel->SetTop(Label1->Top());

  const int32_t d = Label1->Top() + Label1->Height() + 3 - WordListView->Top();
  WordListView->SetBounds(WordListView->Left(), WordListView->Top() + d, WordListView->Width(),
                          WordListView->Height() - d);
  ExcludedListBox->SetBounds(ExcludedListBox->Left(), ExcludedListBox->Top() + d, ExcludedListBox->Width(),
                             ExcludedListBox->Height() - d);

  DiscardButton->SetTop(WordListView->Top());
  DiscardMenuButton->SetTop(WordListView->Top());
  AcceptButton->SetTop(WordListView->Top() + 32);
  AcceptMenuButton->SetTop(WordListView->Top() + 32);

  CurrentSegmentEdit->SetLeft(Label3->Left() + Label3->Width() + 8);
  CurrentSegmentUpDown->SetAssociate(CurrentSegmentEdit);
  SegmentCountLabel->SetLeft(CurrentSegmentEdit->Left() + CurrentSegmentEdit->Width() +
                             CurrentSegmentUpDown->Width() + 8);

  for (TRichEdit* edit : {SourceSegmentEdit, TargetSegmentEdit}) {
    edit->SetFont(Font());
    edit->DefAttributes().SetName(Font().Name());
    edit->DefAttributes().SetSize(Font().Size());
  }

  UpdateExcludedCaption();
  SegmentPanelResize(this);
}

void TSpellerConfirmDialog::ActionLayoutIncFontSizeExecute(TObject* /*Sender*/) { SetFontSize(Font().Size() + 1); }

void TSpellerConfirmDialog::ActionLayoutDecFontSizeExecute(TObject* /*Sender*/) { SetFontSize(Font().Size() - 1); }

// ---- help ------------------------------------------------------------------------------------------

void TSpellerConfirmDialog::ActionHelpHelpExecute(TObject* /*Sender*/) {
  // The help lies beside this library: the compiled help where the system has
  // its viewer (Windows), otherwise the help page in the desktop's viewer.
  // No result is checked.
  const std::string folder = Platform::ExtractFilePath(Vesku::Common::ThisModuleFileName());
  if (!Platform::OpenCompiledHelp(folder + CCompiledHelpFileName)) Platform::ShellOpen(folder + CHelpFileName);
}

void TSpellerConfirmDialog::ActionHelpAboutExecute(TObject* /*Sender*/) {
  Vesku::Common::TBaseAboutDialog::Execute(this, 0, "");
}

// ---- check runs ------------------------------------------------------------------------------------

bool TSpellerConfirmDialog::RunSpellCheck(bool aKeepExcluded) {
  const bool ownProgressBar = ProgressDialog == nullptr;
  struct TBarRelease {
    TProgressBar* Bar;
    ~TBarRelease() {
      if (Bar) Bar->Hide();
    }
  } barRelease{ownProgressBar ? MainProgressBar : nullptr};
  if (ownProgressBar) {
    MainProgressBar->SetBounds(MainStatusBar->Left() + 1, MainStatusBar->Top() + 2, MainStatusBar->Width() * 2 / 3,
                               MainStatusBar->Height() - 2);
    MainProgressBar->SetRange(0, FSegments ? static_cast<int32_t>(FSegments->size()) : 0);
    MainProgressBar->SetPosition(0);
    MainProgressBar->BringToFront();
    MainProgressBar->Show();
  }

  TUpdateGuard<TListView> viewUpdate(WordListView);
  TUpdateGuard<TListBox> boxUpdate(ExcludedListBox);
  if (aKeepExcluded) SaveExcludedWords();
  const bool result = DoSpellCheck();
  RestoreExcludedWords();
  ShowStatistics();
  SortUnknownWords();
  RefreshListLayout();
  SelectFirstWords();
  boxUpdate.End();
  viewUpdate.End();
  return result;
}

namespace {

// Collects the unknown words of a pass by key, with the merging rules of
// TUnknownWordList::Add (first spelling shown until another spelling of the
// same key meets it, then the key; one instance per occurrence), in a hash
// table: a sorted list would move its tail on every new word. Flush hands
// the words to the list in one bulk insert, which sorts once.
//
// The table is flat (open addressing, linear probing, filled to at most
// three quarters). A slot holds a word number and a 32-bit tag of the key's
// hash; the tag's top bits pick the home slot, so a growth re-places every
// word from its slot alone, with no second array of hashes and no visit to
// the words, and the tag's other bits spare most mismatches a visit to the
// word. A word's own cached key is what it is found by: a new word costs the
// word alone, a word seen before no allocation at all.
class TWordCollector {
 public:
  void Add(const std::u16string& aWord, const TSegmentData* aSegment) {
    // The key in a reused buffer: a word seen before costs no allocation.
    TUnknownWord::KeyOf(aWord, FKey);
    const uint32_t tag = Tag(std::hash<std::u16string_view>()(FKey));
    if ((FWords.size() + 1) * 4 > FSlots.size() * 3) Grow();
    const size_t mask = FSlots.size() - 1;
    size_t slot = Home(tag);
    for (; FSlots[slot] != 0; slot = (slot + 1) & mask) {
      if (static_cast<uint32_t>(FSlots[slot] >> 32) != tag) continue;
      const size_t index = static_cast<uint32_t>(FSlots[slot]) - 1;
      if (FWords[index]->Key() != FKey) continue;
      TUnknownWord& word = *FWords[index];
      if (aWord != word.Text()) word.UpdateText(aWord);
      word.Add(aSegment);
      return;
    }
    if (FWords.size() == UINT32_MAX - 1) throw std::length_error("TWordCollector: too many words");
    FWords.push_back(std::make_unique<TUnknownWord>(aWord));
    FSlots[slot] = Slot(tag, FWords.size());
    FWords.back()->Add(aSegment);
  }
  int32_t Count() const { return static_cast<int32_t>(FWords.size()); }
  void Flush(TUnknownWordList& aList) {
    // The list's sort at the end of the bulk insert is where a run holds the
    // most: the table is given back before, and the list grows once.
    std::vector<uint64_t>().swap(FSlots);
    FShift = 32;
    aList.Reserve(FWords.size());
    aList.BeginBulkInsert();
    for (auto& word : FWords) aList.Add(std::move(word));
    std::vector<std::unique_ptr<TUnknownWord>>().swap(FWords);
    aList.EndBulkInsert();
  }

 private:
  // 32 bits of a key's hash, to sit beside a 32-bit word number in a slot:
  // the high half where the hash has 64 bits.
  static uint32_t Tag(size_t aHash) {
    if constexpr (sizeof(size_t) > sizeof(uint32_t))
      return static_cast<uint32_t>(static_cast<uint64_t>(aHash) >> 32);
    else
      return static_cast<uint32_t>(aHash);
  }
  static uint64_t Slot(uint32_t aTag, size_t aNumber) { return static_cast<uint64_t>(aTag) << 32 | aNumber; }
  // The home slot: the tag's top bits, as many as the table's size has.
  size_t Home(uint32_t aTag) const { return FShift >= 32 ? 0 : static_cast<size_t>(aTag >> FShift); }
  void Grow() {
    // Twice the slots (16 at first); a table of at most 2^32 slots, so that
    // every slot number comes from the tag.
    const unsigned bits = FSlots.empty() ? 4 : 33 - FShift;  // log2 of the new size
    if (bits > 32 || bits >= sizeof(size_t) * 8) throw std::length_error("TWordCollector: table full");
    std::vector<uint64_t> old(size_t{1} << bits, 0);
    old.swap(FSlots);
    FShift = 32 - bits;
    const size_t mask = FSlots.size() - 1;
    for (const uint64_t entry : old) {
      if (entry == 0) continue;
      size_t slot = Home(static_cast<uint32_t>(entry >> 32));
      while (FSlots[slot] != 0) slot = (slot + 1) & mask;
      FSlots[slot] = entry;
    }
  }

  std::vector<std::unique_ptr<TUnknownWord>> FWords;  // in the order first met
  std::vector<uint64_t> FSlots;                       // tag << 32 | word number + 1, 0 = free; 2^(32 - FShift) long
  unsigned FShift = 32;                               // 32 - log2 of the table's size (32: no table yet)
  std::u16string FKey;
};

}  // namespace

bool TSpellerConfirmDialog::DoSpellCheck() {
  // The per-word callback: each unknown word is recorded with the segment
  // being checked.
  const TSegmentData* currentSegment = nullptr;
  TWordCollector collector;
  const INVSpeller::TWordProc onWord = [&collector, &currentSegment](const std::u16string& aWord) {
    collector.Add(aWord, currentSegment);
  };
  // The words reach FPending on every way out, a cancel or an error included.
  struct TFlush {
    TWordCollector& Collector;
    TUnknownWordList& List;
    ~TFlush() { Collector.Flush(List); }
  } flush{collector, *FPending};

  TProgressDialog* progress = ProgressDialog;
  if (progress) progress->BringToFront();

  TUpdateGuard<TListView> viewUpdate(WordListView);
  TUpdateGuard<TListBox> boxUpdate(ExcludedListBox);
  FElapsedTime = 0;
  FWordCount = 0;
  WordListView->SetItemCount(0);
  FUnknownWords->Clear();
  ExcludedListBox->Items().Clear();
  FLastInstanceWord = nullptr;
  FLastInstanceIndex = 0;
  FLastInstanceText.clear();
  FPending->Clear();

  if (!FSpeller || !FSpeller->Enabled()) return false;

  FElapsedTime = Platform::GetTickCount();
  // The elapsed time is taken on every way out from here on, errors included.
  struct TStopWatch {
    uint32_t& Elapsed;
    bool Running = true;
    void Stop() {
      if (Running) Elapsed = Platform::GetTickCount() - Elapsed;
      Running = false;
    }
    ~TStopWatch() { Stop(); }
  } stopWatch{FElapsedTime};

  if (progress) {
    progress->UpdateData();
    if (progress->UserCancel()) return false;
  }

  FSpeller->ReloadSpecialWords();

  if (FSegments) {
    uint32_t deadline = 0;
    const int32_t count = static_cast<int32_t>(FSegments->size());
    // The collector grows with the distinct unknown words, not with the
    // segments: a run's words repeat, and a table sized by the segment count
    // held several bytes per segment of the job for nothing.
    for (int32_t i = 0; i < count; ++i) {
      const TSegmentData* segment = &(*FSegments)[static_cast<size_t>(i)];
      currentSegment = segment;
      int32_t total = 0;
      const int32_t found = FSpeller->Check(*segment, FOptions.Speller, total, onWord);
      FWordCount += total;
      if (progress) {
        progress->AddSegmentData(found > 0, FWordCount, collector.Count());
        if (progress->UserCancel()) return false;
      } else if (i == 0) {
        deadline = Platform::GetTickCount() + 1000;
      } else if (i % 4096 == 0) {
        // Wrap-safe "now is past the deadline".
        if (static_cast<int32_t>(Platform::GetTickCount() - deadline) > 0) {
          deadline += 1000;
          MainProgressBar->SetPosition(i + 1);
        }
      }
    }
  }

  if (FOptions.OnePass) FSpeller->ForgetAnswers();
  collector.Flush(*FPending);
  FUnknownWords->Reserve(static_cast<size_t>(FPending->Count()));
  for (int32_t i = 0; i < FPending->Count(); ++i) FUnknownWords->Add(FPending->GetUnknownWord(i));
  WordListView->SetItemCount(FUnknownWords->Count());

  stopWatch.Stop();
  boxUpdate.End();
  viewUpdate.End();
  if (progress) {
    progress->UpdateData();
    // A moment for a window system to paint the final figures; without one
    // (a batch run) there is nothing to paint and no pause.
    if (!Forms::Application->Headless()) Platform::Sleep(10);
    progress->Show();
  }
  return true;
}

void TSpellerConfirmDialog::SaveExcludedWords() {
  if (FConfirmed) FConfirmed->Clear();
  if (FDiscarded) FDiscarded->Clear();
  TUnknownWordList* target = FOptions.WorkingMode == wmDiscard ? FDiscarded : FConfirmed;
  if (!target) return;
  // The adds in the list's own key order, so that each lands after the last
  // entry (one comparison, no shifting); the list comes out the same in any
  // order, as adds of one key merge alike whichever comes first.
  struct TText {
    std::string SortKey;
    const std::u16string* Text;
  };
  std::vector<TText> texts;
  texts.reserve(static_cast<size_t>(ExcludedListBox->Count()));
  std::u16string key;
  for (int32_t i = 0; i < ExcludedListBox->Count(); ++i) {
    TUnknownWord::KeyOf(ExcludedListBox->Items()[i], key);
    texts.push_back({Platform::SortKeyUser(key), &ExcludedListBox->Items()[i]});
  }
  std::stable_sort(texts.begin(), texts.end(), [](const TText& a, const TText& b) { return a.SortKey < b.SortKey; });
  for (const TText& text : texts) target->Add(*text.Text, nullptr);
}

void TSpellerConfirmDialog::RestoreExcludedWords() {
  const TUnknownWordList* source = FOptions.WorkingMode == wmAccept ? FConfirmed : FDiscarded;
  if (!source || source->Count() == 0) return;
  // DiscardWord of every remembered word in list order, with the rows found
  // through an index of the texts (first row of each) in place of a scan of
  // the word list per word, and moved in one go in that order.
  std::unordered_map<std::u16string_view, int32_t> rowOfText;
  rowOfText.reserve(static_cast<size_t>(FUnknownWords->Count()));
  for (int32_t i = 0; i < FUnknownWords->Count(); ++i) rowOfText.emplace((*FUnknownWords)[i]->Text(), i);
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < source->Count(); ++i) {
    const std::u16string& text = source->GetUnknownWord(i)->Text();
    if (text.empty()) continue;
    const auto found = rowOfText.find(text);
    if (found == rowOfText.end() || found->second < 0) continue;
    rows.push_back(found->second);
    found->second = -1;  // moved: a later equal text finds nothing, as after the single move
  }
  MoveWordsToExcluded(rows);
}

std::u16string TSpellerConfirmDialog::FormatStatistics(uint32_t aElapsedTime, int32_t aWordCount) {
  std::u16string text = aElapsedTime < 10000 ? u"Elapsed Time " + IntToStr(aElapsedTime) + u"ms"
                                             : u"Elapsed Time: " + IntToStr(aElapsedTime / 1000) + u"s";
  std::u16string words = Platform::FormatThousands(aWordCount);
  if (words.size() < 10) words.append(10 - words.size(), u' ');
  text += u"    Total Words: " + words;
  if (aElapsedTime > 0) {
    const double rate = static_cast<double>(aWordCount) / aElapsedTime * 1000.0;
    text += u"   (" + Platform::FormatThousands(std::llround(rate)) + u" word/s)";
  }
  return text;
}

void TSpellerConfirmDialog::ShowStatistics() {
  if (MainStatusBar->PanelCount() > 0)
    MainStatusBar->Panels(0)->SetText(FormatStatistics(FElapsedTime, FWordCount));
}

void TSpellerConfirmDialog::SelectFirstWords() {
  WordListView->ClearSelection();
  if (WordListView->ItemCount() > 0) {
    WordListView->SetItemFocused(0);
    WordListView->SetSelected(0, true);
  }
  ExcludedListBox->ClearSelection();
  if (ExcludedListBox->Count() > 0) ExcludedListBox->SetSelected(0, true);
}

void TSpellerConfirmDialog::OptionsFrameApply(TObject* /*Sender*/) {
  FOptions.Speller = OptionsFrame->Options();
  RunSpellCheck(true);
  WordListView->SetFocus();
}

void TSpellerConfirmDialog::ActionSpellerCheckExecute(TObject* /*Sender*/) { RunSpellCheck(true); }
