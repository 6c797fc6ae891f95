// The review dialog's word list view: a virtual report list over
// FUnknownWords with the columns "Word", "Instances" and "Sample". The dialog
// answers the view's row requests, sorts on column clicks, draws every row
// itself (the word of the Sample column highlighted, doubling as the hover
// target of a tip with the speller's suggestions) and finds rows for typed
// searches.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/Time.h"
#include "platform/Unicode.h"
#include "ui/USpellerConfirmDialog.h"

using namespace Forms;

namespace {

// A suggestion tip stays this long after it was built, then it is withdrawn
// until the pointer enters a highlighted word again.
constexpr uint32_t kTipLifetime = 3000;

// The budgets of words around the match that BuildSample tries, from the
// widest down; the narrowest is taken whatever its width.
constexpr int32_t kSampleWordsFirst = 12;
constexpr int32_t kSampleWordsLast = 6;
// The step has to stay positive, since the loop in BuildSample ends only when a candidate fits or
// the budget has come down to kSampleWordsLast. With these values the budgets are 12, 10, 8 and 6.
constexpr int32_t kSampleWordsStep = 2;

// Digits and the minus sign are ASCII, so widening the string char by char gives valid UTF-16.
template <class TInt>
std::u16string Decimal(TInt aValue) {
  std::string s = std::to_string(aValue);
  return std::u16string(s.begin(), s.end());
}

// Tick-count comparison that survives the 2^32 wrap-around.
bool Reached(uint32_t aNow, uint32_t aDue) { return static_cast<int32_t>(aNow - aDue) >= 0; }

// Letters outside A to Z come back unchanged, so a typed "é" does not match "É".
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The first k characters of aText equal aPrefix (k = its length), ignoring
// the case of ASCII letters only.
bool StartsWithAsciiIgnoreCase(const std::u16string& aText, const std::u16string& aPrefix) {
  // A text shorter than the prefix cannot match, and leaving here keeps aText[i] in range below.
  // An empty prefix matches any text.
  if (aText.size() < aPrefix.size()) return false;
  for (size_t i = 0; i < aPrefix.size(); ++i)
    if (AsciiLower(aText[i]) != AsciiLower(aPrefix[i])) return false;
  return true;
}

}  // namespace

// ---- row data --------------------------------------------------------------------------------

void TSpellerConfirmDialog::WordListViewData(TObject* /*Sender*/, TListItem* Item) {
  if (!Item) return;
  const int32_t i = Item->Index();
  if (i >= 0 && i < FUnknownWords->Count()) {
    // The item carries a plain pointer to the list's word. The drawing code reads it back through
    // Data() and has to allow for the null that a placeholder row gets.
    TUnknownWord* word = (*FUnknownWords)[i];
    Item->SetCaption(word->Text());
    Item->SubItems() = {Decimal(word->Data().size())};
    Item->SetData(word);
  } else {
    // A request for a row that no longer exists (the count is being changed).
    Item->SetCaption(u"???");
    Item->SubItems() = {u"0"};
    Item->SetData(nullptr);
  }
}

void TSpellerConfirmDialog::WordListViewDblClick(TObject* /*Sender*/) { ActionDiscardSelection->Execute(); }

void TSpellerConfirmDialog::ListViewWindowProc(TMessage& Message) {
  // The view's own procedure runs first, so the flag is raised after the view has handled the
  // header's message. Nothing is resized here; the handler just records that a column divider was
  // dragged or double-clicked.
  if (FOrgListViewWindowProc) FOrgListViewWindowProc(Message);
  if (Message.Msg != WM_NOTIFY) return;
  const TNMHdr* header = Message.NMHdr();
  // WM_NOTIFY reaches the view from other child windows too, such as its tooltip, so the sender is
  // compared with the header's handle before the code is looked at.
  if (header && header->hwndFrom == WordListView->HeaderHandle() &&
      (header->code == HDN_ENDTRACKW || header->code == HDN_DIVIDERDBLCLICKW))
    FDoListResize = true;
}

// ---- sorting ---------------------------------------------------------------------------------

void TSpellerConfirmDialog::WordListViewColumnClick(TObject* /*Sender*/, TListColumn* Column) {
  // Texts identify the rows across the re-sort (they are unique in the list).
  std::unordered_set<std::u16string> selected;
  // The same count bounds the loop after the sort, so SortUnknownWords may reorder the list but
  // must not add or remove words.
  const int32_t count = FUnknownWords->Count();
  for (int32_t i = WordListView->NextSelected(0); i >= 0 && i < count; i = WordListView->NextSelected(i + 1))
    selected.insert((*FUnknownWords)[i]->Text());
  const int32_t focusedRow = WordListView->ItemFocused();
  const bool hasFocused = focusedRow >= 0 && focusedRow < count;
  const std::u16string focused = hasFocused ? (*FUnknownWords)[focusedRow]->Text() : std::u16string();

  switch (Column ? Column->Index() : -1) {
    case 0:
      // The direction is worked out before FSortCol changes, because it depends on the old column.
      // Clicking the column already sorted by flips the direction; clicking the other one starts
      // ascending. From Word ascending, a click on Word gives descending, and a click on Instances
      // then gives ascending.
      FSortDesc = FSortCol == LsWord ? !FSortDesc : false;
      FSortCol = LsWord;
      break;
    case 1:
      FSortDesc = FSortCol == LsCount ? !FSortDesc : false;
      FSortCol = LsCount;
      break;
    default:
      break;  // the Sample column re-sorts with the settings unchanged
  }

  WordListView->BeginUpdate();
  SortUnknownWords();
  // The view keeps its selection by row number, and after the sort those numbers stand for other
  // words. The old selection is therefore dropped and rebuilt from the saved texts.
  WordListView->ClearSelection();
  if (!selected.empty())
    for (int32_t i = 0; i < count; ++i)
      if (selected.count((*FUnknownWords)[i]->Text())) WordListView->SetSelected(i, true);
  if (hasFocused) {
    // The focus moves to the word's new row, which is then scrolled into view; the selection was
    // restored first.
    const int32_t row = FUnknownWords->IndexOfText(focused);
    if (row >= 0) {
      WordListView->SetItemFocused(row);
      WordListView->MakeVisible(row, false);
    }
  }
  WordListView->EndUpdate();
}

// ---- drawing ---------------------------------------------------------------------------------

TSpellerConfirmDialog::TItemColors TSpellerConfirmDialog::GetItemColors(TCustomListView* Sender,
                                                                        TListItem* /*Item*/,
                                                                        TCustomDrawState State) const {
  const TCustomListView* view = Sender ? Sender : WordListView;
  // A row that is focused but not selected gets the selection colours too. They come in two sets,
  // one for when the view has the keyboard focus and one for when it does not.
  if (State.Contains(cdsSelected) || State.Contains(cdsFocused)) {
    if (view->Focused()) return {FColorSelected, FFontColorSelected, FColorHighlight, FFontColorHighlight};
    return {FColorSelected2, FFontColorSelected2, FColorHighlight2, clWindowText};
  }
  return {clWindow, clWindowText, FColorHighlight3, FFontColorHighlight3};
}

void TSpellerConfirmDialog::WordListViewCustomDrawItem(TCustomListView* Sender, TListItem* Item,
                                                       TCustomDrawState State, bool& /*DefaultDraw*/) {
  TCustomListView* view = Sender ? Sender : WordListView;
  TCanvas& canvas = *view->Canvas();
  const TItemColors colors = GetItemColors(view, Item, State);
  // This handler sets the colours for the Word column and leaves the drawing to the view. The sort
  // colour comes first so that the focused row's colours, set below, override it.
  if (FSortCol == LsWord) {
    canvas.Brush().SetColor(FColorSorted);
    // At fewer than 15 bits per pixel the sorted column is marked by blue text as well as by its
    // background.
    if (FBitsPerPixel < 15) canvas.Font().SetColor(clBlue);
  }
  if (Item && Item->Focused()) {
    canvas.Brush().SetColor(colors.RowBackground);
    canvas.Font().SetColor(colors.RowText);
  }
}

void TSpellerConfirmDialog::WordListViewCustomDrawSubItem(TCustomListView* Sender, TListItem* Item,
                                                          int32_t SubItem, TCustomDrawState State,
                                                          bool& DefaultDraw) {
  TCustomListView* view = Sender ? Sender : WordListView;
  TCanvas& canvas = *view->Canvas();

  // The column's background. Setting the brush to another colour first makes
  // sure the change reaches the drawing context even when the brush already
  // holds that colour.
  if (SubItem == 1 || SubItem == 2) {
    // These colours serve the cells the view draws itself, which are the Instances cells of
    // unfocused rows. The branches below replace them for the cells drawn here.
    const bool sorted = SubItem == 1 ? FSortCol == LsCount : FSortCol == LsItem;
    const TColor background = sorted ? FColorSorted : clWindow;
    if (canvas.Brush().Color() == background) canvas.Brush().SetColor(clRed);
    canvas.Brush().SetColor(background);
    if (background == FColorSorted && FBitsPerPixel < 15) canvas.Font().SetColor(clBlue);
  }
  if (!Item) return;
  auto* word = static_cast<TUnknownWord*>(Item->Data());
  const int32_t row = Item->Index();
  const bool focusedRow = Item->Focused();

  if (SubItem == 1 && focusedRow && word) {
    // The focused row shows which instance the panel below shows.
    DefaultDraw = false;
    TRect r = view->SubItemRect(row, 1);
    const TItemColors colors = GetItemColors(view, Item, State);
    canvas.Brush().SetColor(colors.RowBackground);
    canvas.Font().SetColor(colors.RowText);
    canvas.FillRect(r);
    // Gives for example "3 of 17". The number is the up-down's position, so the cell must be
    // repainted when that changes; UpdateInstancePanel invalidates the view for this while the
    // view has the focus.
    std::u16string text = Decimal(CurrentSegmentUpDown->Position()) + u" of " +
                          Decimal(word->Data().size());
    r.Right -= 6;
    // The size is saved because the canvas is shared with the cells drawn later. A text too wide
    // for the cell is drawn two points smaller, and an ellipsis cuts what still does not fit.
    const int32_t size = canvas.Font().Size();
    if (canvas.TextWidth(text) > r.Width()) {
      canvas.Font().SetSize(size - 2);
      r.Top += 2;
    }
    canvas.TextRect(r, text, {tfRight, tfSingleLine, tfNoPrefix, tfEndEllipsis, tfVerticalCenter});
    canvas.Font().SetSize(size);
    return;
  }

  if (SubItem != 2) return;
  // Set before the word is looked at, so a row without a word or an instance ends up as a blank
  // cell in the row's colour.
  DefaultDraw = false;
  TRect r = view->SubItemRect(row, 2);
  const TItemColors colors = GetItemColors(view, Item, State);
  canvas.Brush().SetColor(colors.RowBackground);
  canvas.Font().SetColor(colors.RowText);
  canvas.FillRect(r);
  r.Left += 2;

  const TSegmentData* instance = nullptr;
  if (word && !word->Data().empty()) {
    const int32_t position = CurrentSegmentUpDown->Position();
    const int32_t instances = static_cast<int32_t>(word->Data().size());
    // Positions count from 1 and Data() from 0, so position 3 shows Data()[2]. Other rows show
    // their first instance, and so does the focused row while the up-down is out of range, which
    // can happen until the next idle-time update clamps it.
    instance = focusedRow && position >= 1 && position <= instances ? word->Data()[position - 1] : word->Data()[0];
  }
  if (instance) {
    // p is the 1-based start of the word within sample and n its length; n stays 0 when the word
    // was not found as a whole word.
    int32_t p = 0, n = 0;
    std::u16string sample = BuildSample(instance->Target(), Item->Caption(), r, p, n);
    // Centred vertically like the text the view draws in the other columns.
    const TTextFormat format{tfSingleLine, tfNoPrefix, tfVerticalCenter};
    if (n == 0) {
      canvas.TextRect(r, sample, format + tfEndEllipsis);
    } else {
      // For the sample "...the wrod is" with p = 8 and n = 4, the pieces are "...the ", "wrod" and
      // " is".
      std::u16string before = sample.substr(0, static_cast<size_t>(p - 1));
      std::u16string hot = sample.substr(static_cast<size_t>(p - 1), static_cast<size_t>(n));
      std::u16string rest = sample.substr(static_cast<size_t>(p - 1 + n));

      // r.Left is the running start of the next piece and moves on by measured widths. TextRect
      // gets a copy, so r itself changes only where this code moves it.
      TRect piece = r;
      canvas.TextRect(piece, before, format);
      r.Left += canvas.TextWidth(before);

      const int32_t width = canvas.TextWidth(hot);
      canvas.Brush().SetColor(colors.HighlightBackground);
      canvas.Font().SetColor(colors.HighlightText);
      canvas.Font().SetStyle(canvas.Font().Style() + fsUnderline);
      // The fill stops at the column's right edge, as the word may be wider than the room left.
      canvas.FillRect(Rect(r.Left, r.Top, std::min(r.Left + width, r.Right), r.Bottom));
      piece = r;
      canvas.TextRect(piece, hot, format);
      // The hover areas are recorded while painting, so WordListViewMouseMove can find a word only
      // after its row has been drawn.
      AddHotRect(row, r, width);
      r.Left += width;

      canvas.Brush().SetColor(colors.RowBackground);
      canvas.Font().SetColor(colors.RowText);
      canvas.Font().SetStyle(canvas.Font().Style() - fsUnderline);
      piece = r;
      canvas.TextRect(piece, rest, format);
    }
  }
  canvas.Font().SetColor(clWindowText);
  canvas.Brush().SetColor(clWindow);
}

// Returns the whole text if the word is not found or the text fits, otherwise a window around the
// match with dots at the cut ends. aPos and aLen describe the word within the returned string, not
// within aText.
std::u16string TSpellerConfirmDialog::BuildSample(const std::u16string& aText, const std::u16string& aWord,
                                                  const TRect& aRect, int32_t& aPos, int32_t& aLen) {
  aPos = 0;
  aLen = 0;
  if (aWord.empty()) return aText;

  // A word without capitals is found in any letter case; one with capitals
  // only as written. The simple case mapping keeps positions.
  const bool caseSensitive = std::any_of(aWord.begin(), aWord.end(), Platform::IsUpper);
  const std::u16string word = caseSensitive ? aWord : Platform::LowerCase(aWord);
  const std::u16string text = caseSensitive ? aText : Platform::LowerCase(aText);

  size_t match = std::u16string::npos;
  // Takes the first whole-word occurrence. For "art" in "cart art" the hit at 1 follows a letter
  // and is passed over, and the search from 2 finds 5, giving aPos 6. Digits count as part of a
  // word here, so "art2" does not match, whereas ShowInstance would mark it.
  for (size_t from = 0;;) {
    const size_t at = text.find(word, from);
    if (at == std::u16string::npos) break;
    const size_t end = at + word.size();
    if ((at == 0 || !Platform::IsLetterOrDigit(text[at - 1])) &&
        (end >= text.size() || !Platform::IsLetterOrDigit(text[end]))) {
      match = at;
      break;
    }
    from = at + 1;
  }
  if (match == std::u16string::npos) return aText;
  aPos = static_cast<int32_t>(match) + 1;
  aLen = static_cast<int32_t>(aWord.size());

  const TCanvas& canvas = *WordListView->Canvas();
  if (canvas.TextWidth(aText) < aRect.Width() - 16) return aText;

  // A window of whole words around the match, as wide as the budget allows.
  const size_t length = aText.size();
  auto isWordChar = [&](size_t i) { return Platform::IsLetterOrDigit(aText[i]); };
  // Both ends start at the beginning of the match, so the matched word is itself the first word
  // taken on the right. With enough text on both sides, a budget of 6 gives three words before the
  // match, the match and two after it.
  size_t left = match, right = match;
  for (int32_t budget = kSampleWordsFirst;; budget -= kSampleWordsStep) {
    left = right = match;
    int32_t words = 0;
    // Each round takes one word from each side that has text left. When one side runs out, the
    // other uses up the rest of the budget. A round always moves at least one end, so the loop
    // stops at the text's ends at the latest.
    while (words < budget && (left > 0 || right < length)) {
      if (left > 0) {
        while (left > 0 && !isWordChar(left - 1)) --left;
        const size_t runEnd = left;
        while (left > 0 && isWordChar(left - 1)) --left;
        // Punctuation at the very start of the text is taken into the window but does not count as
        // a word.
        if (left < runEnd) ++words;
      }
      if (right < length) {
        while (right < length && !isWordChar(right)) ++right;
        const size_t runStart = right;
        while (right < length && isWordChar(right)) ++right;
        if (right > runStart) ++words;
      }
    }
    // The narrowest window is accepted before it is measured, which guarantees a result even in a
    // very narrow column.
    if (budget <= kSampleWordsLast) break;
    const std::u16string candidate = aText.substr(left, right - left);
    // In a column 200 wide the candidate may measure at most 188. It is measured without the dots
    // added below.
    if (canvas.TextWidth(candidate) + 3 < aRect.Width() - 8) break;
  }

  std::u16string sample = aText.substr(left, right - left);
  if (left > 0) {
    sample.insert(0, u"...");
    aPos += 3;
  }
  if (right < length) sample += u"...";
  aPos -= static_cast<int32_t>(left);
  return sample;
}

void TSpellerConfirmDialog::AddHotRect(int32_t aIndex, const TRect& aRect, int32_t aWidth) {
  if (WordListView->ItemCount() <= 0) return;
  // Slots are numbered from the top visible row: with row 40 on top, row 42 uses slot 2. Rows
  // outside the visible range or beyond the array are not recorded.
  const int32_t k = aIndex - WordListView->TopItem();
  if (k < 0 || k >= WordListView->VisibleRowCount() || k >= static_cast<int32_t>(FHotRects.size())) return;
  FHotRects[static_cast<size_t>(k)] = {aIndex, Rect(aRect.Left, aRect.Top, aRect.Left + aWidth + 1, aRect.Bottom)};
}

// ---- suggestion tips -------------------------------------------------------------------------

void TSpellerConfirmDialog::WordListViewMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int32_t X,
                                                  int32_t Y) {
  // Windows can report a mouse move without any movement. Acting on one would set FTipStatus back
  // to 1 and bring back a tip that has just expired.
  if (X == FLastMouseX && Y == FLastMouseY) return;
  FLastMouseX = X;
  FLastMouseY = Y;
  const int32_t rows = std::min(WordListView->VisibleRowCount(), static_cast<int32_t>(FHotRects.size()));
  for (int32_t k = 0; k < rows; ++k) {
    const TRect& r = FHotRects[static_cast<size_t>(k)].Rect;
    if (r.Left <= X && X <= r.Right && r.Top <= Y && Y <= r.Bottom) {
      // A real move within the word also lands here, so a tip in status 2 or 3 starts over and is
      // built again at the next request.
      FTipStatus = 1;
      return;
    }
  }
  FTipStatus = 0;
}

void TSpellerConfirmDialog::WordListViewInfoTip(TObject* /*Sender*/, TListItem* Item, std::u16string& InfoTip) {
  InfoTip.clear();
  // FTipStatus is 0 for no tip, 1 when the pointer has reached a highlighted word, 2 when the
  // content is due to be built and 3 while the content is shown. An empty InfoTip means no tip.
  if (FTipStatus <= 0) return;
  const uint32_t now = Platform::GetTickCount();
  const std::u16string caption = Item ? Item->Caption() : std::u16string();

  if (FTipStatus == 1 || caption != FTipCaption) {
    if (FTipStatus != 1) {
      FTipStatus = 0;  // the pointer left the word the tip was made for
      return;
    }
    FTipCaption = caption;
    FTipStatus = 2;
    // In status 2 FTipTimer is the time to build the content, in status 3 the time to withdraw it.
    // Being set to now, it lets the block below build the content within this same call.
    FTipTimer = now;
    FTipContent.clear();
  }

  if (FTipStatus == 2 && Reached(now, FTipTimer)) {
    TStringArray suggestions;
    if (FSpeller) FSpeller->GetSuggestions(FTipCaption, suggestions);
    std::u16string lines;
    // Suggestions that contain a space are left out. If none remain, or there is no speller, the
    // tip says that there are no suggestions.
    for (const std::u16string& s : suggestions)
      if (s.find(u' ') == std::u16string::npos) lines += u"\r\n" + s;
    FTipContent = lines.empty() ? u"No suggestions for \"" + FTipCaption + u"\""
                                : u"Suggestions for \"" + FTipCaption + u"\":" + lines;
    FTipStatus = 3;
    // The sum may wrap: at tick 4294966296 the due time becomes 2000, which Reached still compares
    // correctly.
    FTipTimer = now + kTipLifetime;
  }

  if (FTipStatus == 3 && Reached(now, FTipTimer)) {
    FTipContent.clear();
    FTipStatus = 0;
  }
  InfoTip = FTipContent;
}

// ---- type-ahead ------------------------------------------------------------------------------

void TSpellerConfirmDialog::WordListViewDataFind(TObject* /*Sender*/, TItemFind /*Find*/,
                                                 const std::u16string& FindString, const TPoint& /*FindPosition*/,
                                                 void* /*FindData*/, int32_t /*StartIndex*/,
                                                 TSearchDirection Direction, bool /*Wrap*/, int32_t& Index) {
  // Index is written only on a match, so on an upward or leftward search, or when nothing matches,
  // the caller's value stands.
  if (Direction == sdLeft || Direction == sdAbove) return;
  const int32_t count = FUnknownWords->Count();
  // The search starts at the first row whatever StartIndex says, so the same typed text leads to
  // the same row each time.
  for (int32_t i = 0; i < count; ++i) {
    const TUnknownWord* word = (*FUnknownWords)[i];
    // Sorted by count, the typed text must equal the whole number: "1" finds a word with one
    // instance, not one with 12. Otherwise it is a prefix of the word, so "ap" finds "Apple".
    const bool match = FSortCol == LsCount ? Decimal(word->Data().size()) == FindString
                                           : StartsWithAsciiIgnoreCase(word->Text(), FindString);
    if (match) {
      Index = i;
      return;
    }
  }
}
