#pragma once
// Report-style list view, with stored items or owner data (virtual rows).
//
// Rows are addressed by index. With OwnerData the view stores no rows: it
// holds ItemCount, and asks OnData for a row whenever it needs its caption
// (painting, info tips, Item(i)). The view owns the row state in both modes:
// selected rows, the focused row (-1 = none), the selection anchor and the
// top visible row.
//
// Selection rules (ClickRow and the navigation keys; the same for a user
// with a backend): a plain click selects only that row, Ctrl toggles it,
// Shift selects the range from the anchor; every click focuses the row.
// Without MultiSelect at most one row is selected. Up/Down/Home/End/PgUp/
// PgDn move the focus and select it (Shift: range from anchor; Ctrl: focus
// only); Ctrl+Space toggles the focused row; Space toggles its check mark in
// Checkboxes mode. Typed characters search (TypeAhead).
//
// SetItemCount keeps the selection and focus of rows below the new count
// and drops the others. Deleting a stored item shifts the row state below it.
//
// Geometry (client coordinates of the view): the header takes HeaderHeight
// at the top, rows follow at RowHeight each from TopItem. Without a backend:
// RowHeight = text height + 3 (at least 16 with check boxes), HeaderHeight =
// text height + 7 (0 without column headers), the border is 2 on each side,
// and a vertical scroll bar (16) is counted when the rows do not all fit.
// A backend sets the real values (SetMetrics). VisibleRowCount counts fully
// visible rows.
//
// Drawing (PaintRow, used headless with a TRecordingCanvas and by the
// backend with its painter): for each row the canvas starts from the row's
// default colours (selected: highlight colours when the view is focused,
// button face otherwise, unless HideSelection; else the view's colour and
// font), then OnCustomDrawItem runs; then for every column c (0 = caption)
// OnCustomDrawSubItem(c) runs with the canvas as the previous steps left it,
// and unless it cleared DefaultDraw the cell is filled with the brush and
// its text drawn in the font's colour (single line, end ellipsis, no
// prefix, the column's alignment, 2 pixels padding). A cell of a selected row
// drawn this way always takes the selected colours, whatever the handlers set
// (as the platform's list view draws a selected row); a handler that draws a
// cell itself chooses its own.
//
// Auto-size columns fill the client width left by the other columns (never
// below their MinWidth); they are re-fitted when the view is resized, a
// column width changes, or the view receives WM_WINDOWPOSCHANGED.
// A user's column drag or divider double-click also sends WM_NOTIFY with
// HDN_ENDTRACKW / HDN_DIVIDERDBLCLICKW (from HeaderHandle()) through
// WindowProc.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/Controls.h"

namespace Forms {

class TCustomListView;

enum TCustomDrawStateItem : uint8_t {
  cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot, cdsMarked, cdsIndeterminate
};
using TCustomDrawState = TSet<TCustomDrawStateItem>;

enum TItemFind : uint8_t { ifData, ifPartialString, ifExactString, ifNearest };
enum TSearchDirection : uint8_t { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
enum TViewStyle : uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };

class TListColumn {
 public:
  int32_t Index() const;
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& v);
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t v);
  int32_t MinWidth() const { return FMinWidth; }
  void SetMinWidth(int32_t v);
  int32_t MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int32_t v);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);

 private:
  friend class TCustomListView;
  TCustomListView* FView = nullptr;
  std::u16string FCaption;
  int32_t FWidth = 50, FMinWidth = 0, FMaxWidth = 0;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = false;
};

// One row. Stored items belong to the view; in owner-data mode a row is a
// temporary filled by OnData (valid until the next request).
class TListItem : public TObject {
 public:
  int32_t Index() const { return FIndex; }
  TCustomListView* ListView() const { return FView; }
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& v);
  // Texts of columns 1, 2, ...; after changing them on a stored item call Update().
  std::vector<std::u16string>& SubItems() { return FSubItems; }
  const std::vector<std::u16string>& SubItems() const { return FSubItems; }
  void* Data() const { return FData; }
  void SetData(void* v) { FData = v; }
  bool Checked() const;
  void SetChecked(bool v);
  // Row state, kept by the view.
  bool Selected() const;
  void SetSelected(bool v);
  bool Focused() const;
  void SetFocused(bool v);
  void MakeVisible(bool aPartialOK = false);
  TRect DisplayRect() const;
  void Update();

 private:
  friend class TCustomListView;
  TCustomListView* FView = nullptr;
  int32_t FIndex = -1;
  std::u16string FCaption;
  std::vector<std::u16string> FSubItems;
  void* FData = nullptr;
  bool FChecked = false;
};

class TCustomListView : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckListView; }
  explicit TCustomListView(TComponent* aOwner);
  ~TCustomListView() override;

  // ---- settings -----------------------------------------------------------------------------------
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle v) { FViewStyle = v; Notify(chStyle); }
  bool OwnerData() const { return FOwnerData; }
  void SetOwnerData(bool v);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool v);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool v) { FRowSelect = v; Notify(chStyle); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool v) { FHideSelection = v; Notify(chRepaint); }
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool v);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool v);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool v) { FGridLines = v; Notify(chStyle); }

  // ---- columns ------------------------------------------------------------------------------------
  int32_t ColumnCount() const { return static_cast<int32_t>(FColumns.size()); }
  TListColumn* Columns(int32_t aIndex) const { return FColumns.at(static_cast<size_t>(aIndex)).get(); }
  TListColumn* AddColumn(const std::u16string& aCaption = u"", int32_t aWidth = 50);
  void ClearColumns();
  // Left edge of column aIndex in client coordinates.
  int32_t ColumnLeft(int32_t aIndex) const;
  void RefitColumns();

  // ---- rows ---------------------------------------------------------------------------------------
  int32_t ItemCount() const;
  // Owner data only: the number of rows.
  void SetItemCount(int32_t aCount);
  // Stored items only.
  TListItem* AddItem(const std::u16string& aCaption = u"");
  TListItem* InsertItem(int32_t aIndex, const std::u16string& aCaption = u"");
  void DeleteItem(int32_t aIndex);
  void ClearItems();
  // Row aIndex: the stored item, or (owner data) a temporary filled by
  // OnData; nullptr outside 0..ItemCount-1.
  TListItem* Item(int32_t aIndex);

  // Painting and the backend are held back between BeginUpdate and EndUpdate
  // (nested); the state itself changes at once.
  void BeginUpdate();
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }

  // ---- row state ----------------------------------------------------------------------------------
  bool Selected(int32_t aIndex) const;
  void SetSelected(int32_t aIndex, bool aValue);
  int32_t SelCount() const { return FSelCount; }
  void ClearSelection();
  void SelectAll();
  // First selected row at or after aFrom (-1 = none).
  int32_t NextSelected(int32_t aFrom = 0) const;
  // First selected row, -1 when none (setting selects only that row and focuses it).
  int32_t ItemIndex() const { return NextSelected(0); }
  void SetItemIndex(int32_t aIndex);
  int32_t ItemFocused() const { return FFocused; }
  void SetItemFocused(int32_t aIndex);
  bool Checked(int32_t aIndex) const;
  void SetChecked(int32_t aIndex, bool aValue);
  int32_t TopItem() const { return FTopItem; }
  void SetTopItem(int32_t aIndex);
  void MakeVisible(int32_t aIndex, bool aPartialOK = false);
  int32_t VisibleRowCount() const;

  // ---- geometry -----------------------------------------------------------------------------------
  int32_t RowHeight() const;
  int32_t HeaderHeight() const;
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  void SetMetrics(int32_t aRowHeight, int32_t aHeaderHeight, int32_t aClientWidth, int32_t aClientHeight);
  TRect ItemRect(int32_t aIndex) const;
  TRect SubItemRect(int32_t aIndex, int32_t aSubItem) const;
  // Row at a client point (-1 none).
  int32_t ItemAt(int32_t aX, int32_t aY) const;
  const void* HeaderHandle() const { return &FHeaderTag; }

  // ---- drawing ------------------------------------------------------------------------------------
  // The canvas of the paint in progress (custom-draw handlers draw on it);
  // outside painting a measuring canvas with the view's font.
  TCanvas* Canvas();
  void PaintRow(TCanvas& aCanvas, int32_t aIndex);
  // Every visible row (TopItem .. the last row that shows).
  void Paint(TCanvas& aCanvas);
  TCustomDrawState RowState(int32_t aIndex) const;

  // ---- input --------------------------------------------------------------------------------------
  void ClickRow(int32_t aIndex, TShiftState aShift = {});
  void ColumnClick(int32_t aColumn);
  // The user finished dragging a column divider / double-clicked it.
  void UserResizedColumn(int32_t aColumn, int32_t aWidth);
  void DividerDoubleClick(int32_t aColumn);
  // The info tip for row aIndex ("" = none): OnInfoTip after OnData.
  std::u16string InfoTip(int32_t aIndex);
  // Finds a row by text the way a typed search does: OnDataFind with owner
  // data, else the first caption starting with aText (ASCII case ignored).
  int32_t FindCaption(const std::u16string& aText, bool aPartial, int32_t aStart = 0);
  // One typed character: appended to the search text when it comes within
  // 1000 ms of the previous one (else it starts a new search); the row found
  // becomes the only selected, focused and visible row. Returns it or -1.
  int32_t TypeAhead(char16_t aChar);

  bool KeyDown(uint16_t& aKey, TShiftState aShift) override;
  bool KeyPress(char16_t aChar) override;
  bool WantsKey(uint16_t aKey, TShiftState aShift) const override;
  void MouseDown(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) override;
  void WndProc(TMessage& aMessage) override;
  void DoEnter() override;
  void DoExit() override;

  // ---- events -------------------------------------------------------------------------------------
  std::function<void(TObject* Sender, TListItem* Item)> OnData;
  std::function<void(TObject* Sender, TListColumn* Column)> OnColumnClick;
  std::function<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>
      OnCustomDrawItem;
  std::function<void(TCustomListView* Sender, TListItem* Item, int32_t SubItem, TCustomDrawState State,
                     bool& DefaultDraw)>
      OnCustomDrawSubItem;
  std::function<void(TObject* Sender, TListItem* Item, std::u16string& InfoTip)> OnInfoTip;
  std::function<void(TObject* Sender, TItemFind Find, const std::u16string& FindString,
                     const TPoint& FindPosition, void* FindData, int32_t StartIndex,
                     TSearchDirection Direction, bool Wrap, int32_t& Index)>
      OnDataFind;
  std::function<void(TObject* Sender, TListItem* Item, bool Selected)> OnSelectItem;
  // A check mark changed by the user.
  std::function<void(TObject* Sender, TListItem* Item)> OnItemChecked;

  // Internals for columns and items.
  void ColumnChanged(bool aWidths);
  void ItemChanged(int32_t aIndex);

 protected:
  void Resized() override;
  void FontChanged() override;

 private:
  void NotifyView(TChange aWhat);
  void SelectRange(int32_t aFrom, int32_t aTo);
  bool SetSelectedRaw(int32_t aIndex, bool aValue);
  void MoveFocus(int32_t aIndex, TShiftState aShift);
  void ClampTop();
  bool HasVScroll() const;
  void FillTemp(int32_t aIndex);

  TViewStyle FViewStyle = vsReport;
  bool FOwnerData = false, FMultiSelect = false, FReadOnly = false, FRowSelect = false;
  bool FHideSelection = true, FShowColumnHeaders = true, FCheckboxes = false, FGridLines = false;
  std::vector<std::unique_ptr<TListColumn>> FColumns;
  std::vector<std::unique_ptr<TListItem>> FItems;  // stored mode
  int32_t FCount = 0;                              // owner-data mode
  std::vector<bool> FSelected;                     // one per row
  std::vector<bool> FCheckedRows;                  // owner-data check marks
  int32_t FSelCount = 0;
  int32_t FFocused = -1;
  int32_t FAnchor = -1;
  int32_t FTopItem = 0;
  int32_t FUpdateCount = 0;
  uint32_t FPendingChanges = 0;  // bit per TChange held back by BeginUpdate
  int32_t FRowHeight = -1, FHeaderHeight = -1, FClientW = -1, FClientH = -1;  // from a backend
  TListItem FTemp;
  TMeasureCanvas FMeasure;
  TCanvas* FPaintCanvas = nullptr;  // the canvas of the paint in progress
  std::u16string FSearch;
  uint32_t FSearchTick = 0;
  bool FFitting = false;
  char FHeaderTag = 0;
};

class TListView : public TCustomListView {
 public:
  using TCustomListView::TCustomListView;
};

}  // namespace Forms
