// TCustomListView: rows, row state, geometry, drawing and input rules.
#include "forms/ListView.h"

#include <algorithm>

#include "forms/Application.h"
#include "platform/Time.h"

namespace Forms {

namespace {

constexpr int32_t BorderWidth = 2;      // each side, without a backend
constexpr int32_t ScrollBarWidth = 16;  // vertical scroll bar, without a backend
constexpr int32_t CheckWidth = 18;      // check box column inside column 0
// Longest gap between two typed characters, in ticks of Platform::GetTickCount, that still extends
// the search text. TypeAhead compares with >, so a gap of exactly 1000 continues the word and 1001
// starts a new one.
constexpr uint32_t TypeAheadPause = 1000;

// Folds a-z only. Accented and other non-ASCII letters compare as they are, so "É" and "é" differ
// in a caption search.
char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// With aWhole the lengths must match as well, otherwise aPrefix only has to open aText: "re"
// matches "Report" as a prefix but not as a whole. An empty prefix matches every text unless
// aWhole is set.
bool StartsWithAsciiNoCase(const std::u16string& aText, const std::u16string& aPrefix, bool aWhole) {
  if (aText.size() < aPrefix.size() || (aWhole && aText.size() != aPrefix.size())) return false;
  for (size_t i = 0; i < aPrefix.size(); ++i)
    if (AsciiUpper(aText[i]) != AsciiUpper(aPrefix[i])) return false;
  return true;
}

}  // namespace

// ---- TListColumn ---------------------------------------------------------------------------------

int32_t TListColumn::Index() const {
  // The position is searched for on each call rather than stored, so it stays right when columns
  // are added. A column without a view has no position and gives -1.
  if (!FView) return -1;
  for (int32_t i = 0; i < FView->ColumnCount(); ++i)
    if (FView->Columns(i) == this) return i;
  return -1;
}

void TListColumn::SetCaption(const std::u16string& v) {
  if (v == FCaption) return;
  FCaption = v;
  if (FView) FView->ColumnChanged(false);
}

// A limit of 0 or less means no limit. The maximum is applied after the minimum and wins if they
// conflict: with minimum 50 and maximum 40, a request for 10 becomes 50 and then 40. A real change
// also makes the auto-sized columns share out the remaining space again.
void TListColumn::SetWidth(int32_t v) {
  if (FMinWidth > 0) v = std::max(v, FMinWidth);
  if (FMaxWidth > 0) v = std::min(v, FMaxWidth);
  v = std::max(v, 0);
  if (v == FWidth) return;
  FWidth = v;
  if (FView) FView->ColumnChanged(true);
}

void TListColumn::SetMinWidth(int32_t v) {
  FMinWidth = v;
  // Setting the present width again pushes it through the new limit. If it still fits, SetWidth
  // sees no change and nothing is notified.
  SetWidth(FWidth);
}

void TListColumn::SetMaxWidth(int32_t v) {
  FMaxWidth = v;
  SetWidth(FWidth);
}

void TListColumn::SetAlignment(TAlignment v) {
  if (v == FAlignment) return;
  FAlignment = v;
  if (FView) FView->ColumnChanged(false);
}

void TListColumn::SetAutoSize(bool v) {
  if (v == FAutoSize) return;
  FAutoSize = v;
  if (FView) FView->ColumnChanged(true);
}

// ---- TListItem -----------------------------------------------------------------------------------

void TListItem::SetCaption(const std::u16string& v) {
  if (v == FCaption) return;
  FCaption = v;
  // In owner-data mode the item is a temporary one that an OnData handler is filling. Notifying
  // here would report a row change for every row that is merely being read.
  if (FView && !FView->OwnerData()) FView->ItemChanged(FIndex);
}

// Inside a view the check state is asked of the view, because owner-data rows keep it in
// FCheckedRows and not in the item. FChecked alone counts only for an item without a view.
bool TListItem::Checked() const { return FView ? FView->Checked(FIndex) : FChecked; }
void TListItem::SetChecked(bool v) {
  if (FView) FView->SetChecked(FIndex, v);
  else FChecked = v;
}
bool TListItem::Selected() const { return FView && FView->Selected(FIndex); }
void TListItem::SetSelected(bool v) { if (FView) FView->SetSelected(FIndex, v); }
// The test on FIndex keeps an item with index -1 from appearing focused when the view has no
// focused row, which is also -1.
bool TListItem::Focused() const { return FView && FView->ItemFocused() == FIndex && FIndex >= 0; }
void TListItem::SetFocused(bool v) {
  if (!FView) return;
  if (v) FView->SetItemFocused(FIndex);
  else if (FView->ItemFocused() == FIndex) FView->SetItemFocused(-1);
}
void TListItem::MakeVisible(bool aPartialOK) { if (FView) FView->MakeVisible(FIndex, aPartialOK); }
TRect TListItem::DisplayRect() const { return FView ? FView->ItemRect(FIndex) : TRect{}; }
void TListItem::Update() { if (FView && !FView->OwnerData()) FView->ItemChanged(FIndex); }

// ---- TCustomListView -----------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* aOwner) : TWinControl(aOwner) {
  SetBounds(0, 0, 250, 150);
  FTabStop = true;
  FColor = clWindow;
}

TCustomListView::~TCustomListView() {
  MarkDestroying();
  FPeer.reset();  // its widget may still ask for rows while it goes
}

// While updates are held, each kind of change sets one bit, so a thousand inserts end in a single
// chItems. The values of TChange must stay below 32 for this.
void TCustomListView::NotifyView(TChange aWhat) {
  if (FUpdateCount > 0) FPendingChanges |= 1u << aWhat;
  else Notify(aWhat);
}

void TCustomListView::BeginUpdate() { ++FUpdateCount; }

void TCustomListView::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot go negative.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount > 0) return;
  // The pending set is copied and cleared before anything is sent, so changes collected by a
  // nested BeginUpdate during Notify are neither lost nor mixed with these. The kinds go out in
  // ascending order of their value, not in the order they happened.
  uint32_t pending = FPendingChanges;
  FPendingChanges = 0;
  for (unsigned w = 0; w < 32; ++w)
    if (pending & (1u << w)) Notify(static_cast<TChange>(w));
}

// Changing the mode drops rows, selection and focus. An owner-data list then stays empty until
// SetItemCount is called.
void TCustomListView::SetOwnerData(bool v) {
  if (v == FOwnerData) return;
  ClearItems();
  FCount = 0;
  FOwnerData = v;
  NotifyView(chItems);
}

void TCustomListView::SetMultiSelect(bool v) {
  FMultiSelect = v;
  if (!v && FSelCount > 1) {
    // Only one row may stay selected: the focused one if it is selected, otherwise the first
    // selected one. With rows 2, 5 and 7 selected and the focus on 5, row 5 stays; with the focus
    // on 4, row 2 does.
    int32_t keep = FFocused >= 0 && Selected(FFocused) ? FFocused : NextSelected(0);
    for (int32_t i = 0; i < ItemCount(); ++i)
      if (i != keep) SetSelectedRaw(i, false);
    NotifyView(chSelection);
  }
  Notify(chStyle);
}

void TCustomListView::SetShowColumnHeaders(bool v) {
  FShowColumnHeaders = v;
  // The header takes height from the rows, so the number of visible rows and with it the last
  // allowed top row may change.
  ClampTop();
  Notify(chStyle);
}

void TCustomListView::SetCheckboxes(bool v) {
  FCheckboxes = v;
  Notify(chStyle);
}

// ---- columns -------------------------------------------------------------------------------------

TListColumn* TCustomListView::AddColumn(const std::u16string& aCaption, int32_t aWidth) {
  auto c = std::make_unique<TListColumn>();
  // The fields are written directly and FView is set last, so the new column causes one
  // ColumnChanged instead of one per property. FColumns owns the column; the returned pointer
  // holds until ClearColumns or the end of the view.
  c->FCaption = aCaption;
  c->FWidth = aWidth;
  TListColumn* raw = c.get();
  FColumns.push_back(std::move(c));
  raw->FView = this;
  ColumnChanged(true);
  return raw;
}

void TCustomListView::ClearColumns() {
  // Destroys the columns, so pointers obtained from AddColumn or Columns must not be used
  // afterwards. No widths remain to be fitted, hence the false below.
  FColumns.clear();
  ColumnChanged(false);
}

// An index equal to ColumnCount gives the total width, which ItemRect and ItemAt rely on. For
// widths 100, 50 and 80, index 2 gives 150 and index 3 gives 230.
int32_t TCustomListView::ColumnLeft(int32_t aIndex) const {
  int32_t x = 0;
  for (int32_t i = 0; i < aIndex && i < ColumnCount(); ++i) x += FColumns[static_cast<size_t>(i)]->Width();
  return x;
}

void TCustomListView::ColumnChanged(bool aWidths) {
  NotifyView(chColumns);
  // A width change in one column alters what is left for the auto-sized ones. FFitting stops the
  // fitting from starting itself again.
  if (aWidths && !FFitting) RefitColumns();
}

// Shares the client width left by the fixed columns equally among the auto-sized ones; without any
// of those nothing happens. For a client width of 300, fixed columns of 100 in total and three
// auto-sized columns, 200 is left and the widths become 66, 66 and 68.
void TCustomListView::RefitColumns() {
  if (FFitting) return;
  int32_t fixed = 0, autos = 0;
  for (auto& c : FColumns) {
    if (c->AutoSize()) ++autos;
    else fixed += c->Width();
  }
  if (autos == 0) return;
  FFitting = true;
  int32_t avail = std::max(0, ClientWidth() - fixed);
  int32_t each = avail / autos, rest = avail - each * autos;
  bool changed = false;
  for (auto& c : FColumns) {
    if (!c->AutoSize()) continue;
    // autos counts down to zero at the last auto-sized column, which takes the remainder of the
    // division so that no pixels are left over. The limits come after the share, so a limited
    // column can make the total differ from the available width.
    int32_t w = each + (--autos == 0 ? rest : 0);
    w = std::max(w, c->MinWidth());
    if (c->MaxWidth() > 0) w = std::min(w, c->MaxWidth());
    if (w != c->FWidth) {
      // Written past SetWidth, which would call ColumnChanged for each column; a single chColumns
      // follows the loop instead.
      c->FWidth = w;
      changed = true;
    }
  }
  FFitting = false;
  if (changed) NotifyView(chColumns);
}

// ---- rows ----------------------------------------------------------------------------------------

int32_t TCustomListView::ItemCount() const {
  return FOwnerData ? FCount : static_cast<int32_t>(FItems.size());
}

// For owner-data lists only. Rows below the new count keep their selection and check state, and
// new rows start without either.
void TCustomListView::SetItemCount(int32_t aCount) {
  if (!FOwnerData) return;
  aCount = std::max(aCount, 0);
  FCount = aCount;
  size_t n = static_cast<size_t>(aCount);
  // Selected rows that fall away must leave FSelCount before resize discards their flags. With
  // rows 1, 6 and 8 selected and a new count of 5, the count goes from 3 to 1. OnSelectItem is not
  // raised for them.
  if (FSelected.size() > n) {
    for (size_t i = n; i < FSelected.size(); ++i)
      if (FSelected[i]) --FSelCount;
  }
  FSelected.resize(n, false);
  FCheckedRows.resize(n, false);
  if (FFocused >= aCount) FFocused = -1;
  if (FAnchor >= aCount) FAnchor = -1;
  ClampTop();
  NotifyView(chItemCount);
  NotifyView(chSelection);
}

// aIndex is clamped to the list, so a too large value appends. The view owns the new item and the
// returned pointer is valid until the row is deleted. Owner-data lists have no items of their own
// and get nullptr.
TListItem* TCustomListView::InsertItem(int32_t aIndex, const std::u16string& aCaption) {
  if (FOwnerData) return nullptr;
  aIndex = std::clamp(aIndex, 0, ItemCount());
  auto item = std::make_unique<TListItem>();
  item->FView = this;
  item->FCaption = aCaption;
  TListItem* raw = item.get();
  FItems.insert(FItems.begin() + aIndex, std::move(item));
  // Items carry their own index, so all rows from the insertion point on are renumbered. Each
  // insert before the end therefore costs time in proportion to the rows behind it.
  for (int32_t i = aIndex; i < ItemCount(); ++i) FItems[static_cast<size_t>(i)]->FIndex = i;
  FSelected.insert(FSelected.begin() + aIndex, false);
  // Focus and anchor stay on the same rows rather than the same numbers: with the focus on 3, an
  // insert at 3 moves it to 4.
  if (FFocused >= aIndex) ++FFocused;
  if (FAnchor >= aIndex) ++FAnchor;
  NotifyView(chItems);
  return raw;
}

TListItem* TCustomListView::AddItem(const std::u16string& aCaption) { return InsertItem(ItemCount(), aCaption); }

void TCustomListView::DeleteItem(int32_t aIndex) {
  if (FOwnerData || aIndex < 0 || aIndex >= ItemCount()) return;
  FItems.erase(FItems.begin() + aIndex);
  for (int32_t i = aIndex; i < ItemCount(); ++i) FItems[static_cast<size_t>(i)]->FIndex = i;
  // The flag is read before it is erased, otherwise FSelCount would be adjusted by the state of
  // the following row.
  if (FSelected[static_cast<size_t>(aIndex)]) --FSelCount;
  FSelected.erase(FSelected.begin() + aIndex);
  // Deleting the focused row leaves no focus; it does not pass to a neighbour. Rows behind the
  // deleted one move up by one, and the focus moves with them.
  if (FFocused == aIndex) FFocused = -1;
  else if (FFocused > aIndex) --FFocused;
  if (FAnchor == aIndex) FAnchor = -1;
  else if (FAnchor > aIndex) --FAnchor;
  ClampTop();
  NotifyView(chItems);
  NotifyView(chSelection);
}

void TCustomListView::ClearItems() {
  FItems.clear();
  // In owner-data mode FCount is kept, so the rows still exist and need one cleared flag each.
  FSelected.assign(FOwnerData ? static_cast<size_t>(FCount) : 0, false);
  FSelCount = 0;
  FFocused = -1;
  FAnchor = -1;
  FTopItem = 0;
  NotifyView(chItems);
  NotifyView(chSelection);
}

// All fields are reset first, since an OnData handler may fill in only some of them and the
// previous row's values would show through.
void TCustomListView::FillTemp(int32_t aIndex) {
  FTemp.FView = this;
  FTemp.FIndex = aIndex;
  FTemp.FCaption.clear();
  FTemp.FSubItems.clear();
  FTemp.FData = nullptr;
  FTemp.FChecked = false;
  if (OnData && !Quiet()) OnData(this, &FTemp);
}

// In owner-data mode every call fills and returns the same FTemp, so a result is valid only until
// the next call: after Item(5) and Item(7) both pointers describe row 7. A call may also run the
// OnData handler.
TListItem* TCustomListView::Item(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= ItemCount()) return nullptr;
  if (!FOwnerData) return FItems[static_cast<size_t>(aIndex)].get();
  FillTemp(aIndex);
  return &FTemp;
}

// The row number is not passed on; a change to one row is reported as a change to the items as a
// whole.
void TCustomListView::ItemChanged(int32_t) { NotifyView(chItems); }

// ---- row state -----------------------------------------------------------------------------------

bool TCustomListView::Selected(int32_t aIndex) const {
  return aIndex >= 0 && aIndex < static_cast<int32_t>(FSelected.size()) && FSelected[static_cast<size_t>(aIndex)];
}

// The place where single flags and FSelCount change together. It raises OnSelectItem but not
// chSelection, which callers send once after a batch, and it returns whether the flag really
// changed.
bool TCustomListView::SetSelectedRaw(int32_t aIndex, bool aValue) {
  if (aIndex < 0 || aIndex >= static_cast<int32_t>(FSelected.size())) return false;
  if (FSelected[static_cast<size_t>(aIndex)] == aValue) return false;
  FSelected[static_cast<size_t>(aIndex)] = aValue;
  FSelCount += aValue ? 1 : -1;
  if (OnSelectItem && !Quiet()) OnSelectItem(this, Item(aIndex), aValue);
  return true;
}

void TCustomListView::SetSelected(int32_t aIndex, bool aValue) {
  if (aIndex < 0 || aIndex >= ItemCount()) return;
  bool changed = false;
  // Without multiple selection the other rows are cleared first, so handlers see the old row
  // deselected before the new one is selected.
  if (aValue && !FMultiSelect)
    for (int32_t i = NextSelected(0); i >= 0; i = NextSelected(i + 1))
      if (i != aIndex) changed |= SetSelectedRaw(i, false);
  changed |= SetSelectedRaw(aIndex, aValue);
  if (changed) NotifyView(chSelection);
}

void TCustomListView::ClearSelection() {
  if (FSelCount == 0) return;
  for (int32_t i = NextSelected(0); i >= 0; i = NextSelected(i + 1)) SetSelectedRaw(i, false);
  NotifyView(chSelection);
}

void TCustomListView::SelectAll() {
  if (!FMultiSelect) return;
  for (int32_t i = 0; i < ItemCount(); ++i) SetSelectedRaw(i, true);
  NotifyView(chSelection);
}

// Takes its ends in either order and includes both, cutting them to the list. It only adds rows,
// and the caller has to send chSelection.
void TCustomListView::SelectRange(int32_t aFrom, int32_t aTo) {
  if (aFrom > aTo) std::swap(aFrom, aTo);
  for (int32_t i = std::max(aFrom, 0); i <= aTo && i < ItemCount(); ++i) SetSelectedRaw(i, true);
}

int32_t TCustomListView::NextSelected(int32_t aFrom) const {
  // Saves a walk over all flags when nothing is selected, and ends the clearing loops early once
  // they have reached the last selected row.
  if (FSelCount == 0) return -1;
  for (int32_t i = std::max(aFrom, 0); i < static_cast<int32_t>(FSelected.size()); ++i)
    if (FSelected[static_cast<size_t>(i)]) return i;
  return -1;
}

// The selection is cleared even when aIndex is invalid, so -1 deselects everything; the focus then
// stays where it was.
void TCustomListView::SetItemIndex(int32_t aIndex) {
  ClearSelection();
  if (aIndex < 0 || aIndex >= ItemCount()) return;
  SetSelected(aIndex, true);
  SetItemFocused(aIndex);
}

void TCustomListView::SetItemFocused(int32_t aIndex) {
  if (aIndex < -1 || aIndex >= ItemCount()) return;
  // The anchor moves even if the row already has the focus, so the next Shift range starts here.
  // Passing -1 removes the focus but keeps the anchor.
  if (aIndex >= 0) FAnchor = aIndex;
  if (aIndex == FFocused) return;
  FFocused = aIndex;
  NotifyView(chItemIndex);
}

bool TCustomListView::Checked(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= ItemCount()) return false;
  return FOwnerData ? bool(FCheckedRows[static_cast<size_t>(aIndex)]) : FItems[static_cast<size_t>(aIndex)]->FChecked;
}

// Raises no OnItemChecked; MouseDown and KeyDown do that themselves, so the event reports user
// actions and not assignments from code.
void TCustomListView::SetChecked(int32_t aIndex, bool aValue) {
  if (aIndex < 0 || aIndex >= ItemCount() || Checked(aIndex) == aValue) return;
  if (FOwnerData) FCheckedRows[static_cast<size_t>(aIndex)] = aValue;
  else FItems[static_cast<size_t>(aIndex)]->FChecked = aValue;
  NotifyView(chChecked);
}

void TCustomListView::SetTopItem(int32_t aIndex) {
  int32_t old = FTopItem;
  FTopItem = aIndex;
  ClampTop();
  // Compared after clamping, so a request beyond the end sends nothing if the list is already
  // scrolled to its limit.
  if (FTopItem != old) NotifyView(chTopItem);
}

void TCustomListView::ClampTop() {
  // The last page may not scroll past the end: 100 rows with 10 visible allow a top row of at most
  // 90. Counting at least one visible row keeps the limit at 99 when the view is too low for a
  // whole row.
  int32_t maxTop = std::max(0, ItemCount() - std::max(VisibleRowCount(), 1));
  FTopItem = std::clamp(FTopItem, 0, maxTop);
}

void TCustomListView::MakeVisible(int32_t aIndex, bool) {
  if (aIndex < 0 || aIndex >= ItemCount()) return;
  int32_t visible = std::max(VisibleRowCount(), 1);
  // Scrolls by the least amount needed and not at all for a row already in view. With top row 0
  // and 10 visible rows, row 12 gives a top of 3, which puts it last on the page.
  int32_t top = FTopItem;
  if (aIndex < top) top = aIndex;
  else if (aIndex >= top + visible) top = aIndex - visible + 1;
  SetTopItem(top);
}

int32_t TCustomListView::VisibleRowCount() const {
  // Counts whole rows only: a client height of 146 with a header of 20 and rows of 16 leaves 126 /
  // 16 = 7. Paint adds one for the row that is cut off.
  return std::max(0, (ClientHeight() - HeaderHeight()) / std::max(RowHeight(), 1));
}

// ---- geometry ------------------------------------------------------------------------------------

int32_t TCustomListView::RowHeight() const {
  // A height given by SetMetrics wins over the one calculated from the font. Here 0 means not
  // given, whereas a header height of 0 is a valid value and only a negative one means not given.
  if (FRowHeight > 0) return FRowHeight;
  int32_t h = TextHeightOf(FFont) + 3;
  return FCheckboxes ? std::max(h, 16) : h;
}

int32_t TCustomListView::HeaderHeight() const {
  if (FHeaderHeight >= 0) return FHeaderHeight;
  return FShowColumnHeaders && FViewStyle == vsReport ? TextHeightOf(FFont) + 7 : 0;
}

// Depends on the height alone, so ClientWidth can ask for it without calling itself in a circle.
bool TCustomListView::HasVScroll() const {
  int32_t h = FClientH >= 0 ? FClientH : FHeight - 2 * BorderWidth;
  int32_t rows = std::max(0, (h - HeaderHeight()) / std::max(RowHeight(), 1));
  return ItemCount() > rows;
}

// Without a reported width it is calculated: a view 250 wide has 250 - 4 = 246, or 230 once the
// rows need a scroll bar.
int32_t TCustomListView::ClientWidth() const {
  if (FClientW >= 0) return FClientW;
  return std::max(0, FWidth - 2 * BorderWidth - (HasVScroll() ? ScrollBarWidth : 0));
}

int32_t TCustomListView::ClientHeight() const {
  if (FClientH >= 0) return FClientH;
  return std::max(0, FHeight - 2 * BorderWidth);
}

void TCustomListView::SetMetrics(int32_t aRowHeight, int32_t aHeaderHeight, int32_t aClientWidth,
                                 int32_t aClientHeight) {
  // Must be compared before FClientW is overwritten, as ClientWidth returns that field when it is
  // set.
  bool widthChanged = aClientWidth != ClientWidth();
  FRowHeight = aRowHeight;
  FHeaderHeight = aHeaderHeight;
  FClientW = aClientWidth;
  FClientH = aClientHeight;
  ClampTop();
  if (widthChanged) RefitColumns();
}

// In client coordinates and without a range check; rows above the top row come out above the
// header's lower edge. With a header of 20, rows of 16 and top row 5, row 7 spans 52 to 68.
TRect TCustomListView::ItemRect(int32_t aIndex) const {
  int32_t top = HeaderHeight() + (aIndex - FTopItem) * RowHeight();
  int32_t right = std::max(ClientWidth(), ColumnLeft(ColumnCount()));
  return Rect(0, top, right, top + RowHeight());
}

// aSubItem is a column number, so 0 is the caption and column 1 shows the first entry of SubItems.
// An unknown column gives the whole row.
TRect TCustomListView::SubItemRect(int32_t aIndex, int32_t aSubItem) const {
  TRect r = ItemRect(aIndex);
  if (aSubItem < 0 || aSubItem >= ColumnCount()) return r;
  r.Left = ColumnLeft(aSubItem);
  r.Right = r.Left + FColumns[static_cast<size_t>(aSubItem)]->Width();
  return r;
}

int32_t TCustomListView::ItemAt(int32_t aX, int32_t aY) const {
  if (aY < HeaderHeight() || aX < 0) return -1;
  int32_t row = FTopItem + (aY - HeaderHeight()) / std::max(RowHeight(), 1);
  if (row >= ItemCount()) return -1;
  // The space to the right of the last column belongs to no row, although ItemRect extends into
  // it. Without columns the full width counts.
  if (ColumnCount() > 0 && aX >= ColumnLeft(ColumnCount())) return -1;
  return row;
}

// ---- drawing -------------------------------------------------------------------------------------

TCanvas* TCustomListView::Canvas() {
  // During PaintRow handlers get the canvas being painted on; at other times they get one for
  // measuring, set to the view's font on each call.
  if (FPaintCanvas) return FPaintCanvas;
  FMeasure.Font().Assign(FFont);
  return &FMeasure;
}

TCustomDrawState TCustomListView::RowState(int32_t aIndex) const {
  TCustomDrawState s;
  bool focused = Focused();
  // The selection is shown without the input focus only if FHideSelection is off. The focus mark
  // needs the input focus in any case.
  if (Selected(aIndex) && (focused || !FHideSelection)) s.Include(cdsSelected);
  if (aIndex == FFocused && focused) s.Include(cdsFocused);
  if (FCheckboxes && Checked(aIndex)) s.Include(cdsChecked);
  if (!EffectiveEnabled()) s.Include(cdsDisabled);
  return s;
}

void TCustomListView::PaintRow(TCanvas& aCanvas, int32_t aIndex) {
  Application->Dispatch(this, [&] {
    if (aIndex < 0 || aIndex >= ItemCount()) return;
    // Puts the previous canvas back on every way out, including the early return below and an
    // exception from a handler, so that Canvas never returns a canvas whose painting has ended.
    struct TPainting {
      TCanvas*& Slot;
      TCanvas* Old;
      ~TPainting() { Slot = Old; }
    } painting{FPaintCanvas, FPaintCanvas};
    FPaintCanvas = &aCanvas;
    // Painting uses its own item instead of FTemp, because a drawing handler that calls Item would
    // overwrite the row being drawn.
    TListItem local;
    TListItem* item;
    if (FOwnerData) {
      local.FView = this;
      local.FIndex = aIndex;
      if (OnData && !Quiet()) OnData(this, &local);
      item = &local;
    } else {
      item = FItems[static_cast<size_t>(aIndex)].get();
    }
    TCustomDrawState state = RowState(aIndex);
    aCanvas.Font().Assign(FFont);
    const bool selected = state.Contains(cdsSelected);
    const bool focused = Focused();
    const TColor selectedBrush = focused ? clHighlight : clBtnFace;
    const TColor selectedText = focused ? clHighlightText : clWindowText;
    // The colours are set before OnCustomDrawItem, so a handler finds the defaults and can replace
    // them.
    if (selected) {
      aCanvas.Brush().SetColor(selectedBrush);
      aCanvas.Font().SetColor(selectedText);
    } else {
      aCanvas.Brush().SetColor(FColor);
    }
    bool defaultDraw = true;
    if (OnCustomDrawItem && !Quiet()) OnCustomDrawItem(this, item, state, defaultDraw);
    // A handler that clears defaultDraw takes over the whole row: no cells, no check box and no
    // focus frame follow.
    if (!defaultDraw) return;
    TRect row = ItemRect(aIndex);
    // A view without columns still draws one cell, the caption across the whole row.
    int32_t columns = std::max(ColumnCount(), 1);
    for (int32_t c = 0; c < columns; ++c) {
      bool dd = true;
      if (OnCustomDrawSubItem && !Quiet()) OnCustomDrawSubItem(this, item, c, state, dd);
      if (!dd) continue;
      if (selected) {
        // A cell of a selected row that the view draws itself is drawn as a
        // selected row, whatever colours the handlers chose for it (as the
        // platform's list view does), so that it stays readable.
        aCanvas.Brush().SetColor(selectedBrush);
        aCanvas.Font().SetColor(selectedText);
      }
      TRect r = ColumnCount() > 0 ? SubItemRect(aIndex, c) : row;
      if (c == 0 && FCheckboxes) {
        // A square of 13 pixels, centred vertically: in a row 17 high it starts 2 below the top.
        // The rest of the cell then begins CheckWidth further right, the same width MouseDown
        // tests for a hit.
        TRect box = Rect(r.Left + 2, r.Top + (r.Height() - 13) / 2, r.Left + 15, r.Top + (r.Height() - 13) / 2 + 13);
        aCanvas.DrawCheck(box, item->Checked());
        r.Left += CheckWidth;
      }
      aCanvas.FillRect(r);
      // A row may have fewer sub-items than there are columns; the missing cells are drawn empty.
      std::u16string text = c == 0 ? item->Caption()
                                   : (static_cast<size_t>(c - 1) < item->SubItems().size() ? item->SubItems()[static_cast<size_t>(c - 1)]
                                                                                            : std::u16string());
      TTextFormat fmt{tfSingleLine, tfNoPrefix, tfEndEllipsis, tfVerticalCenter};
      TAlignment a = ColumnCount() > 0 ? FColumns[static_cast<size_t>(c)]->Alignment() : taLeftJustify;
      if (a == taRightJustify) fmt.Include(tfRight);
      else if (a == taCenter) fmt.Include(tfCenter);
      TRect tr = Rect(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
      aCanvas.TextRect(tr, text, fmt);
    }
    // Drawn last, since the cells' backgrounds would otherwise cover it.
    if (state.Contains(cdsFocused)) aCanvas.FrameRect(row);
  });
}

void TCustomListView::Paint(TCanvas& aCanvas) {
  // One row more than fits, for the partly visible one at the bottom.
  int32_t last = std::min(ItemCount(), FTopItem + VisibleRowCount() + 1);
  for (int32_t i = FTopItem; i < last; ++i) PaintRow(aCanvas, i);
}

// ---- input ---------------------------------------------------------------------------------------

void TCustomListView::MoveFocus(int32_t aIndex, TShiftState aShift) {
  // Moves the focus as keys and clicks do. Shift selects from the anchor to the target, adding to
  // the selection with Ctrl and replacing it without; Ctrl alone moves just the focus; otherwise
  // the target becomes the only selected row. Shift and Ctrl count only with multiple selection.
  int32_t n = ItemCount();
  if (n == 0) return;
  // Lets callers pass positions outside the list: Up on row 0 asks for -1 and stays on 0.
  aIndex = std::clamp(aIndex, 0, n - 1);
  bool ctrl = aShift.Contains(ssCtrl), shift = aShift.Contains(ssShift) && FMultiSelect;
  if (shift) {
    int32_t anchor = FAnchor >= 0 ? FAnchor : aIndex;
    if (!ctrl)
      for (int32_t i = NextSelected(0); i >= 0; i = NextSelected(i + 1)) SetSelectedRaw(i, false);
    SelectRange(anchor, aIndex);
    if (FFocused != aIndex) {
      // Set directly because SetItemFocused would move the anchor. With the anchor kept at 3,
      // Shift to row 6 selects 3 to 6, and Shift to row 1 then selects 1 to 3.
      FFocused = aIndex;
      NotifyView(chItemIndex);
    }
    FAnchor = anchor;
    NotifyView(chSelection);
  } else if (ctrl && FMultiSelect) {
    if (FFocused != aIndex) {
      FFocused = aIndex;
      NotifyView(chItemIndex);
    }
  } else {
    // The target is left out, so a row that is already selected gets no deselect and select
    // events.
    for (int32_t i = NextSelected(0); i >= 0; i = NextSelected(i + 1))
      if (i != aIndex) SetSelectedRaw(i, false);
    SetSelectedRaw(aIndex, true);
    NotifyView(chSelection);
    SetItemFocused(aIndex);
  }
  MakeVisible(aIndex);
}

void TCustomListView::ClickRow(int32_t aIndex, TShiftState aShift) {
  Application->Dispatch(this, [&] {
    if (Quiet()) return;
    if (aIndex < 0 || aIndex >= ItemCount()) {
      // A click beside the rows clears the selection, but not with Ctrl or Shift held, when the
      // user is building one up.
      if (!aShift.Contains(ssCtrl) && !aShift.Contains(ssShift)) ClearSelection();
      return;
    }
    if (aShift.Contains(ssCtrl) && FMultiSelect && !aShift.Contains(ssShift)) {
      // Ctrl toggles the row and leaves the others alone. SetItemFocused also makes it the anchor
      // for a following Shift click.
      SetSelectedRaw(aIndex, !Selected(aIndex));
      NotifyView(chSelection);
      SetItemFocused(aIndex);
      MakeVisible(aIndex);
      return;
    }
    // Ctrl is removed, so a Ctrl+Shift click selects the range in place of the old selection, and
    // a Ctrl click in a single-selection list acts as a plain click.
    MoveFocus(aIndex, aShift - ssCtrl);
  });
}

void TCustomListView::MouseDown(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) {
  Application->Dispatch(this, [&] {
    TControl::MouseDown(aButton, aShift, aX, aY);
    if (Quiet()) return;
    // Looked up after the inherited handling, so that it fits the rows and scroll position as they
    // are now.
    int32_t row = ItemAt(aX, aY);
    if (aButton == mbLeft) {
      // Column 0 starts at 0, so x from 0 to 17 hits the check box. The click still goes on to
      // ClickRow and selects the row too.
      if (row >= 0 && FCheckboxes && aX >= ColumnLeft(0) && aX < ColumnLeft(0) + CheckWidth) {
        SetChecked(row, !Checked(row));
        if (OnItemChecked && !Quiet()) OnItemChecked(this, Item(row));
      }
      ClickRow(row, aShift);
    } else if (aButton == mbRight && row >= 0 && !Selected(row)) {
      // A right click on a selected row keeps the selection, so that a command can apply to all
      // selected rows; an unselected row is selected first.
      ClickRow(row, {});
    }
  });
}

void TCustomListView::ColumnClick(int32_t aColumn) {
  Application->Dispatch(this, [&] {
    if (aColumn < 0 || aColumn >= ColumnCount() || Quiet()) return;
    if (OnColumnClick) OnColumnClick(this, Columns(aColumn));
  });
}

void TCustomListView::UserResizedColumn(int32_t aColumn, int32_t aWidth) {
  Application->Dispatch(this, [&] {
    if (aColumn < 0 || aColumn >= ColumnCount()) return;
    // Goes through SetWidth, so the column's limits also hold for dragging. The view then sends
    // itself the header's notification, for code that handles WM_NOTIFY; hdr is a local, so its
    // address is good only during the call.
    Columns(aColumn)->SetWidth(aWidth);
    TNMHdr hdr{HeaderHandle(), 0, HDN_ENDTRACKW};
    Perform(WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&hdr));
  });
}

void TCustomListView::DividerDoubleClick(int32_t aColumn) {
  Application->Dispatch(this, [&] {
    if (aColumn < 0 || aColumn >= ColumnCount()) return;
    TListColumn* col = Columns(aColumn);
    int32_t w = TextWidthOf(FFont, col->Caption());
    // Only the rows on screen are measured, which keeps the cost small in long or owner-data
    // lists, where each Item call may run OnData. A longer text further down does not count.
    int32_t last = std::min(ItemCount(), FTopItem + VisibleRowCount() + 1);
    for (int32_t i = FTopItem; i < last; ++i) {
      TListItem* it = Item(i);
      if (!it) continue;
      const std::u16string& t = aColumn == 0 ? it->Caption()
                                : static_cast<size_t>(aColumn - 1) < it->SubItems().size() ? it->SubItems()[static_cast<size_t>(aColumn - 1)]
                                                                                         : it->Caption();
      // Rows without this sub-item are left out; the caption chosen for them above only gives the
      // reference something to bind to.
      if (aColumn == 0 || static_cast<size_t>(aColumn - 1) < it->SubItems().size()) w = std::max(w, TextWidthOf(FFont, t));
    }
    // Adds 12 pixels to the widest text: a caption of 80 and a widest cell of 103 give 115, before
    // the column's limits.
    col->SetWidth(w + 12);
    TNMHdr hdr{HeaderHandle(), 0, HDN_DIVIDERDBLCLICKW};
    Perform(WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&hdr));
  });
}

std::u16string TCustomListView::InfoTip(int32_t aIndex) {
  return Application->DispatchResult(this, std::u16string(), [&]() -> std::u16string {
    TListItem* item = Item(aIndex);
    if (!item || Quiet()) return {};
    std::u16string tip;
    if (OnInfoTip) OnInfoTip(this, item, tip);
    return tip;
  });
}

int32_t TCustomListView::FindCaption(const std::u16string& aText, bool aPartial, int32_t aStart) {
  int32_t n = ItemCount();
  if (n == 0) return -1;
  aStart = std::clamp(aStart, 0, n - 1);
  // The view has no captions to search here, so the OnDataFind handler has to answer. An index
  // outside the list counts as not found.
  if (FOwnerData) {
    if (!OnDataFind || Quiet()) return -1;
    int32_t index = -1;
    OnDataFind(this, aPartial ? ifPartialString : ifExactString, aText, TPoint{}, nullptr, aStart, sdAll, true,
               index);
    return index >= 0 && index < n ? index : -1;
  }
  for (int32_t k = 0; k < n; ++k) {
    // Starts at aStart itself and wraps round: with 5 rows and a start of 3 the order is 3, 4, 0,
    // 1, 2.
    int32_t i = (aStart + k) % n;
    if (StartsWithAsciiNoCase(FItems[static_cast<size_t>(i)]->Caption(), aText, !aPartial)) return i;
  }
  return -1;
}

int32_t TCustomListView::TypeAhead(char16_t aChar) {
  return Application->DispatchResult(this, int32_t{-1}, [&]() -> int32_t {
    uint32_t now = Platform::GetTickCount();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 it
    // is 512.
    if (FSearch.empty() || now - FSearchTick > TypeAheadPause) FSearch.clear();
    FSearch += aChar;
    FSearchTick = now;
    // Searching from the focused row itself lets a longer text stay there: after "a" has found
    // "Abel", "ab" still matches it. After a miss the text is kept, so further characters extend
    // it until the pause has passed.
    int32_t found = FindCaption(FSearch, true, std::max(FFocused, 0));
    if (found < 0) return -1;
    MoveFocus(found, {});
    return found;
  });
}

bool TCustomListView::KeyDown(uint16_t& aKey, TShiftState aShift) {
  return Application->DispatchResult(this, true, [&]() -> bool {
    if (TWinControl::KeyDown(aKey, aShift)) return true;
    int32_t n = ItemCount();
    // One row less than a page, so one row of the old page stays in view: with 10 visible, Page
    // Down from row 20 goes to 29. It is at least 1, so that the keys still move in a very low
    // view.
    int32_t page = std::max(VisibleRowCount() - 1, 1);
    int32_t f = FFocused;
    switch (aKey) {
      // Without a focused row, the first arrow or page key goes to row 0. The keys count as
      // handled even in an empty list.
      case VK_UP: if (n) MoveFocus(f < 0 ? 0 : f - 1, aShift); return true;
      case VK_DOWN: if (n) MoveFocus(f < 0 ? 0 : f + 1, aShift); return true;
      case VK_HOME: if (n) MoveFocus(0, aShift); return true;
      case VK_END: if (n) MoveFocus(n - 1, aShift); return true;
      case VK_PRIOR: if (n) MoveFocus(f < 0 ? 0 : f - page, aShift); return true;
      case VK_NEXT: if (n) MoveFocus(f < 0 ? 0 : f + page, aShift); return true;
      case VK_LEFT: case VK_RIGHT: return true;
      // Space toggles the check box if there are any; Ctrl+Space toggles the selection of the
      // focused row in a multiple-selection list; in other cases the row becomes the only selected
      // one.
      case VK_SPACE:
        if (f < 0) return true;
        if (FCheckboxes && !aShift.Contains(ssCtrl)) {
          SetChecked(f, !Checked(f));
          if (OnItemChecked && !Quiet()) OnItemChecked(this, Item(f));
        } else if (aShift.Contains(ssCtrl) && FMultiSelect) {
          SetSelectedRaw(f, !Selected(f));
          NotifyView(chSelection);
        } else {
          MoveFocus(f, {});
        }
        return true;
      default: return false;
    }
  });
}

bool TCustomListView::KeyPress(char16_t aChar) {
  return Application->DispatchResult(this, true, [&]() -> bool {
    if (TWinControl::KeyPress(aChar)) return true;
    // Space is left out because KeyDown already acts on it. Other printable characters count as
    // handled even if no row matches.
    if (aChar < 0x20 || aChar == u' ') return false;
    TypeAhead(aChar);
    return true;
  });
}

// Lists the keys KeyDown has a case for; the two must be changed together.
bool TCustomListView::WantsKey(uint16_t aKey, TShiftState) const {
  switch (aKey) {
    case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_SPACE: return true;
    default: return false;
  }
}

void TCustomListView::WndProc(TMessage& aMessage) {
  if (aMessage.Msg == WM_WINDOWPOSCHANGED) RefitColumns();
  TWinControl::WndProc(aMessage);
}

void TCustomListView::DoEnter() {
  TWinControl::DoEnter();
  // The input focus decides the colours of selected rows and the focus frame, so both entering and
  // leaving need a repaint.
  NotifyView(chRepaint);
}

void TCustomListView::DoExit() {
  TWinControl::DoExit();
  NotifyView(chRepaint);
}

void TCustomListView::Resized() {
  TWinControl::Resized();
  // A taller view may show more rows than remain below the top row: with 20 rows and top row 15,
  // growing from 5 to 10 visible rows moves the top to 10.
  ClampTop();
  RefitColumns();
}

void TCustomListView::FontChanged() {
  TWinControl::FontChanged();
  // Unless SetMetrics gave them, row and header height come from the font, so a new font can
  // change how many rows fit.
  ClampTop();
  NotifyView(chRepaint);
}

}  // namespace Forms
