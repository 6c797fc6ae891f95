// Window peers of list views (SysListView32 in owner-data report mode) and
// list boxes. The windows only show the controls' state and pass input on:
// selection rules, focus, type-ahead and row drawing all run in the controls.
#include "forms/win32/Win32Common.h"

#include <algorithm>

namespace Forms::Win32 {

namespace {

// Cuts the text so that the terminator still fits: with a size of 4, "Hello" becomes "Hel" and a
// zero. A missing buffer or a size of zero or less writes nothing.
void CopyText(const std::u16string& aText, wchar_t* aBuffer, int aSize) {
  if (!aBuffer || aSize <= 0) return;
  size_t n = std::min(aText.size(), static_cast<size_t>(aSize - 1));
  std::copy_n(aText.data(), n, aBuffer);
  aBuffer[n] = L'\0';
}

// ListKey holds these back from the window even when the control had no use for them; otherwise
// the window would move its own focus or selection away from the control's state.
bool IsNavigationKey(WPARAM aKey) {
  switch (aKey) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_SPACE: return true;
    default: return false;
  }
}

// The keys of a list whose selection and type-ahead the forms layer keeps
// (aList: the view or the list box): a key it used, or a navigation key,
// goes no further to the control; Tab, Enter and Esc go on to the dialog.
// True when the message is done (r set).
template <class TList>
bool ListKey(TList& aList, UINT m, WPARAM wp, LRESULT& r) {
  // Callers pass only WM_KEYDOWN and WM_CHAR, so the else branch can take the message for a
  // character.
  if (m == WM_KEYDOWN) {
    if (wp == VK_TAB || wp == VK_RETURN || wp == VK_ESCAPE) return false;
    uint16_t key = static_cast<uint16_t>(wp);
    const bool used = aList.KeyDown(key, KeyShift());
    if (!used && !IsNavigationKey(wp)) return false;
  } else {  // WM_CHAR
    const TShiftState shift = KeyShift();
    // Codes below 32 are control characters, such as 8 for Backspace, and are not typed text. They
    // still count as handled, as every WM_CHAR does, so the window's own type-ahead does not
    // start.
    if (wp >= 32 && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) aList.KeyPress(static_cast<char16_t>(wp));
  }
  r = 0;
  return true;
}

// ---- list view -----------------------------------------------------------------------------------

class TListViewPeer : public TPeer {
 public:
  TListViewPeer(TCustomListView& v, HWND parent)
      : TPeer(v, MakeChild(parent, {.Class = WC_LISTVIEWW,
                                    .Style = LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                                    .ExStyle = WS_EX_CLIENTEDGE})),
        View(v) {
    // With the owner-data style the window stores no rows: it is told a count and asks for texts
    // through LVN_GETDISPINFOW, which Notify answers.
    SendMessageW(Window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER);
    Header = reinterpret_cast<HWND>(SendMessageW(Window, LVM_GETHEADER, 0, 0));
  }
  ~TListViewPeer() override {
    // A list view without the shared image list style destroys its image lists along with itself.
    // Taking the list out first leaves a single owner, and the base destructor destroys the window
    // only afterwards.
    if (Window) SendMessageW(Window, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    if (Rows) ImageList_Destroy(Rows);
  }

  void Apply(TChange w) override {
    switch (w) {
      case chItems:
      case chItemCount: {
        TSync s(*this);
        // The count comes first because selection, focus and top row refer to rows that must
        // already exist in the window. The metrics come late, since they measure a real row when
        // there is one.
        SendMessageW(Window, LVM_SETITEMCOUNT, static_cast<WPARAM>(View.ItemCount()), 0);
        ApplyColumns();
        ApplySelection();
        ApplyCurrent();
        ApplyTop();
        UpdateMetrics();
        InvalidateRect(Window, nullptr, TRUE);
        break;
      }
      case chColumns: ApplyColumns(); break;
      case chSelection: ApplySelection(); break;
      case chItemIndex: ApplyCurrent(); break;
      case chTopItem: ApplyTop(); break;
      case chChecked: case chRepaint: case chColor: InvalidateRect(Window, nullptr, TRUE); break;
      case chStyle: {
        // Clears the bits this case controls and then sets them from the view, so the other styles
        // of the window stay as they are.
        LONG_PTR s = GetWindowLongPtrW(Window, GWL_STYLE) & ~static_cast<LONG_PTR>(LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
        if (!View.MultiSelect()) s |= LVS_SINGLESEL;
        if (!View.ShowColumnHeaders()) s |= LVS_NOCOLUMNHEADER;
        auto* wc = dynamic_cast<TWinControl*>(&Control);
        s = (s & ~static_cast<LONG_PTR>(WS_TABSTOP)) | (wc && wc->TabStop() ? WS_TABSTOP : 0);
        SetWindowLongPtrW(Window, GWL_STYLE, s);
        // The mask names only the grid lines, so the extended styles set in the constructor
        // survive.
        SendMessageW(Window, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, View.GridLines() ? LVS_EX_GRIDLINES : 0);
        UpdateMetrics();
        InvalidateRect(Window, nullptr, TRUE);
        break;
      }
      case chFont:
      case chBounds:
        // The base applies the new font or size first; UpdateMetrics then measures the result.
        TPeer::Apply(w);
        UpdateMetrics();
        break;
      default: TPeer::Apply(w);
    }
  }

  void ApplyColumns() {
    TSync s(*this);
    int have = Header ? static_cast<int>(SendMessageW(Header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    int want = std::max(View.ColumnCount(), 1);
    while (have > want) SendMessageW(Window, LVM_DELETECOLUMN, static_cast<WPARAM>(--have), 0);
    for (int i = 0; i < want; ++i) {
      TListColumn* c = i < View.ColumnCount() ? View.Columns(i) : nullptr;
      std::u16string caption = c ? c->Caption() : u"";
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      // The window only reads the text here, despite the non-const field. The caption variable has
      // to live until the message below has been sent.
      col.pszText = const_cast<wchar_t*>(W(caption));
      col.cx = c ? c->Width() : View.ClientWidth();
      TAlignment a = c ? c->Alignment() : taLeftJustify;
      // The first column of a list view is always left-aligned by the system.
      col.fmt = i == 0 || a == taLeftJustify ? LVCFMT_LEFT : a == taRightJustify ? LVCFMT_RIGHT : LVCFMT_CENTER;
      // After the deletions above, have is at most want and splits the work: with 1 present and 3
      // wanted, column 0 is updated and columns 1 and 2 are inserted.
      if (i < have) SendMessageW(Window, LVM_SETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
      else SendMessageW(Window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
    }
  }

  // A row of -1 addresses all rows at once, and only the state bits in aMask change.
  void SetState(int aRow, UINT aState, UINT aMask) {
    LVITEMW it{};
    it.stateMask = aMask;
    it.state = aState;
    SendMessageW(Window, LVM_SETITEMSTATE, static_cast<WPARAM>(aRow), reinterpret_cast<LPARAM>(&it));
  }

  void ApplySelection() {
    TSync s(*this);
    // When everything is selected, one message does the work of one per row. The test for more
    // than zero sends an empty list to the other branch.
    if (View.SelCount() > 0 && View.SelCount() == View.ItemCount()) {
      SetState(-1, LVIS_SELECTED, LVIS_SELECTED);
    } else {
      SetState(-1, 0, LVIS_SELECTED);
      // Starts again just behind each hit: with rows 2 and 5 selected, the calls ask from 0, 3 and
      // 6, and the negative answer to the last one ends the loop.
      for (int32_t i = View.NextSelected(0); i >= 0; i = View.NextSelected(i + 1)) SetState(i, LVIS_SELECTED, LVIS_SELECTED);
    }
    InvalidateRect(Window, nullptr, FALSE);
  }

  void ApplyCurrent() {
    TSync s(*this);
    int32_t f = View.ItemFocused();
    if (f >= 0) {
      SetState(f, LVIS_FOCUSED, LVIS_FOCUSED);
      // The selection mark is the row from which the window extends a range, so it follows the
      // focused row.
      SendMessageW(Window, LVM_SETSELECTIONMARK, 0, f);
    } else {
      SetState(-1, 0, LVIS_FOCUSED);
    }
    InvalidateRect(Window, nullptr, FALSE);
  }

  void ApplyTop() {
    TSync s(*this);
    int top = static_cast<int>(SendMessageW(Window, LVM_GETTOPINDEX, 0, 0));
    int want = View.TopItem();
    if (top != want && View.ItemCount() > 0) {
      RECT r{LVIR_BOUNDS, 0, 0, 0};
      SendMessageW(Window, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
      int rh = r.bottom - r.top > 0 ? r.bottom - r.top : View.RowHeight();
      // In report view the vertical distance is in pixels, so the rows are multiplied by their
      // height: from top row 10 to 4 at 18 pixels is -108, a scroll upwards.
      SendMessageW(Window, LVM_SCROLL, 0, (want - top) * rh);
    }
  }

  // Rows at least as tall as the control's rule (text height + 4, 18 with
  // check boxes): an image list of that height makes the system use it.
  void UpdateMetrics() {
    HDC dc = GetDC(Window);
    // A fresh device context holds the system's default font, so the view's font has to be
    // selected before measuring. The old one goes back before the release, so the cached font is
    // not left selected.
    HGDIOBJ old = SelectObject(dc, FontOf(View.Font()));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(Window, dc);
    // A text height of 13 gives 17, raised to 18 with check boxes; a height of 16 gives 20 either
    // way.
    int rh = tm.tmHeight + 4;
    if (View.Checkboxes()) rh = std::max(rh, 18);
    if (rh != RowsHeight) {
      HIMAGELIST list = ImageList_Create(1, rh, ILC_COLOR32, 0, 1);
      // The window gets the new list before the old one is destroyed, so it does not hold a dead
      // handle in between.
      SendMessageW(Window, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(list));
      if (Rows) ImageList_Destroy(Rows);
      Rows = list;
      RowsHeight = rh;
    }
    if (View.ItemCount() > 0) {
      RECT r{LVIR_BOUNDS, 0, 0, 0};
      // The system may make rows taller than requested, so the view is told the measured height.
      // RowsHeight keeps the requested one; otherwise the comparison above would rebuild the list
      // on each call.
      if (SendMessageW(Window, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)) && r.bottom > r.top) rh = r.bottom - r.top;
    }
    int hh = 0;
    if (Header && (GetWindowLongPtrW(Header, GWL_STYLE) & WS_VISIBLE) && View.ShowColumnHeaders()) {
      RECT h;
      GetWindowRect(Header, &h);
      hh = h.bottom - h.top;
    }
    RECT c;
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    GetClientRect(Window, &c);
    View.SetMetrics(rh, hh, c.right, c.bottom);
  }

  int ScrollX() const { return GetScrollPos(Window, SB_HORZ); }

  // Control coordinates of a client point: relative to the row under it, so
  // that they agree with the rows' rectangles the control computes.
  TPoint ToControl(int x, int y) {
    // Adding the horizontal scroll position turns the window's x into one counted from the left
    // edge of the content.
    int cx = x + ScrollX();
    int top = static_cast<int>(SendMessageW(Window, LVM_GETTOPINDEX, 0, 0));
    int count = View.ItemCount();
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    if (count == 0 || !SendMessageW(Window, LVM_GETITEMRECT, static_cast<WPARAM>(top), reinterpret_cast<LPARAM>(&r)) ||
        r.bottom <= r.top)
      return {cx, y < View.HeaderHeight() ? y : View.ItemRect(count).Top + 1 + y};
    const int rh = r.bottom - r.top;
    // Limited to the last header line of the control, so a point in a window header that is taller
    // than the control's does not land in a row.
    if (y < r.top) return {cx, std::min(y, View.HeaderHeight() - 1)};  // the header
    // With top row 10 at y 24 and rows of 18, y 65 lies 41 below: row 12 with 5 left over, so the
    // result is 5 below the top of row 12 in the control's own layout.
    const int row = top + (y - r.top) / rh;
    // Below the last row, the extra 1 puts the point past the end of the rows, so a click on empty
    // space does not hit the last one.
    if (row >= count) return {cx, View.ItemRect(count).Top + 1 + (y - r.top)};
    return {cx, View.ItemRect(row).Top + (y - r.top) % rh};
  }

  void SyncTop() {
    // Nothing is read back while FSync is above zero, when the window's top row may be only
    // halfway through an update coming from the view.
    if (FSync > 0) return;
    TSync s(*this);
    View.SetTopItem(static_cast<int32_t>(SendMessageW(Window, LVM_GETTOPINDEX, 0, 0)));
  }

  LRESULT CustomDraw(NMLVCUSTOMDRAW* cd) {
    switch (cd->nmcd.dwDrawStage) {
      // Without this answer the window sends no notices for single rows, and the branch below
      // would not run.
      case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
      case CDDS_ITEMPREPAINT: {
        int row = static_cast<int>(cd->nmcd.dwItemSpec);
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(Window, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        FromPainting(&View, [&] {
          TRect ir = View.ItemRect(row);
          // The offset moves the control's layout to where the window has the row: with the row at
          // 180 in the control and at 60 in the window it is -120, so drawing at 185 lands at 65.
          TWinCanvas canvas(cd->nmcd.hdc, POINT{r.left - ir.Left, r.top - ir.Top}, View.Font());
          View.PaintRow(canvas, row);
        });
        // The control has painted the whole row, so the system must not draw its own text and
        // selection over it.
        return CDRF_SKIPDEFAULT;
      }
      default: return CDRF_DODEFAULT;
    }
  }

  bool Notify(NMHDR* h, LRESULT& r) override {
    switch (h->code) {
      case NM_CUSTOMDRAW: r = CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(h)); return true;
      case LVN_GETDISPINFOW: {
        auto* d = reinterpret_cast<NMLVDISPINFOW*>(h);
        if (!(d->item.mask & LVIF_TEXT)) return true;
        std::u16string text;
        FromPainting(&View, [&] {
          if (TListItem* item = View.Item(d->item.iItem)) {
            // Column 0 is the caption and column n is SubItems()[n - 1], so column 2 reads index
            // 1. A row with fewer sub-items, or no item at all, yields an empty text.
            if (d->item.iSubItem == 0) text = item->Caption();
            else if (static_cast<size_t>(d->item.iSubItem - 1) < item->SubItems().size())
              text = item->SubItems()[static_cast<size_t>(d->item.iSubItem - 1)];
          }
        });
        CopyText(text, d->item.pszText, d->item.cchTextMax);
        r = 0;
        return true;
      }
      case LVN_GETINFOTIPW: {
        auto* t = reinterpret_cast<NMLVGETINFOTIPW*>(h);
        CopyText(View.InfoTip(t->iItem), t->pszText, t->cchTextMax);
        r = 0;
        return true;
      }
      case LVN_ODFINDITEMW: r = -1; return true;  // the control's own type-ahead runs instead
      case LVN_COLUMNCLICK: View.ColumnClick(reinterpret_cast<NMLISTVIEW*>(h)->iSubItem); r = 0; return true;
      case LVN_ENDSCROLL: SyncTop(); r = 0; return true;
      default: return false;
    }
  }

  bool Message(UINT m, WPARAM wp, LPARAM l, LRESULT& r) override {
    switch (m) {
      case WM_NOTIFY: {
        // Other senders, such as a tooltip, may pass a smaller structure, so only the common hdr
        // part is read until the sender and code are known.
        auto* h = reinterpret_cast<NMHEADERW*>(l);
        if (h->hdr.hwndFrom != Header) return false;
        if (h->hdr.code == HDN_ENDTRACKW && h->pitem && (h->pitem->mask & HDI_WIDTH)) {
          View.UserResizedColumn(h->iItem, h->pitem->cxy);
          // Left unhandled so that the list view carries out the new width itself.
          return false;
        }
        if (h->hdr.code == HDN_DIVIDERDBLCLICKW) {
          View.DividerDoubleClick(h->iItem);
          r = 0;
          // Marked as handled, which keeps the list view from fitting the column on its own as
          // well.
          return true;
        }
        return false;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        // The window's own handling of the press is skipped, and with it the focus change it would
        // make, so the focus is set here. It comes before MouseDown, which then acts on a focused
        // control.
        if (GetFocus() != Window) ::SetFocus(Window);
        TPoint p = ToControl(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
        TShiftState shift = KeyShift();
        View.MouseDown(m == WM_RBUTTONDOWN ? mbRight : mbLeft, shift, p.X, p.Y);
        // Windows sends this message in place of the second button press, so the view gets a
        // MouseDown first and the double click after it.
        if (m == WM_LBUTTONDBLCLK) View.DblClick();
        r = 0;
        return true;
      }
      case WM_RBUTTONUP: {
        TPoint p = ToControl(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
        View.ContextPopup(p);
        r = 0;
        return true;
      }
      case WM_CONTEXTMENU: r = 0; return true;  // mouse: WM_RBUTTONUP; keys: the forms layer
      // The window did not see the matching press, so the release is kept from it too.
      case WM_LBUTTONUP: r = 0; return true;
      case WM_MOUSEMOVE: {
        TPoint p = ToControl(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
        View.MouseMove(KeyShift(), p.X, p.Y);
        return false;
      }
      case WM_KEYDOWN:
      case WM_CHAR:
        return ListKey(View, m, wp, r);
      case WM_VSCROLL:
      case WM_MOUSEWHEEL:
        // The window scrolls first, because SyncTop reads the top row that results. Returning true
        // stops PeerProc from running the default a second time.
        r = DefSubclassProc(Window, m, wp, l);
        SyncTop();
        return true;
      case WM_SIZE:
        // The window lays itself out for the new size before it is measured.
        r = DefSubclassProc(Window, m, wp, l);
        UpdateMetrics();
        return true;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        InvalidateRect(Window, nullptr, FALSE);
        return TPeer::Message(m, wp, l, r);
      default: return TPeer::Message(m, wp, l, r);
    }
  }

  TCustomListView& View;
  // Belongs to the list view window, so it is not destroyed here.
  HWND Header = nullptr;
  // Owned by this peer, though the window uses it as its small image list.
  HIMAGELIST Rows = nullptr;
  int RowsHeight = 0;
};

// ---- list box ------------------------------------------------------------------------------------

class TListBoxPeer : public TPeer {
 public:
  // LB_SETSEL works only on a multiple-selection list box, so the extended style is needed by
  // ApplySelection.
  TListBoxPeer(TListBox& b, HWND parent)
      : TPeer(b, MakeChild(parent, {.Class = L"LISTBOX",
                                    .Style = LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | WS_VSCROLL,
                                    .ExStyle = WS_EX_CLIENTEDGE})),
        Box(b) {}
  void Apply(TChange w) override {
    switch (w) {
      case chItems: {
        TSync s(*this);
        // Redrawing is off while the strings are replaced, which avoids flicker; it must be turned
        // on again below, and the invalidation then paints what was held back.
        SendMessageW(Window, WM_SETREDRAW, FALSE, 0);
        SendMessageW(Window, LB_RESETCONTENT, 0, 0);
        for (int32_t i = 0; i < Box.Count(); ++i)
          SendMessageW(Window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(Box.Items().Strings(i))));
        // Resetting the content also drops the window's selection and caret, so both are set again
        // from the box.
        ApplySelection();
        ApplyCurrent();
        SendMessageW(Window, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(Window, nullptr, TRUE);
        break;
      }
      case chSelection: ApplySelection(); break;
      case chItemIndex: ApplyCurrent(); break;
      case chTopItem: SendMessageW(Window, LB_SETTOPINDEX, static_cast<WPARAM>(Box.TopIndex()), 0); break;
      case chFont:
        TPeer::Apply(w);
        // The list box works out its item height from the font, so it is read only after the base
        // has set the new one.
        Box.SetItemHeightFromPeer(static_cast<int32_t>(SendMessageW(Window, LB_GETITEMHEIGHT, 0, 0)));
        break;
      default: TPeer::Apply(w);
    }
  }
  void ApplySelection() {
    TSync s(*this);
    // An index of -1 clears every row, so the loop only has to add the selected ones.
    SendMessageW(Window, LB_SETSEL, FALSE, -1);
    for (int32_t i = 0; i < Box.Count(); ++i)
      if (Box.Selected(i)) SendMessageW(Window, LB_SETSEL, TRUE, i);
  }
  void ApplyCurrent() {
    TSync s(*this);
    if (Box.ItemIndex() >= 0) SendMessageW(Window, LB_SETCARETINDEX, static_cast<WPARAM>(Box.ItemIndex()), FALSE);
  }
  int ItemAt(LPARAM l) {
    // The message takes the point packed as in the mouse messages, so l is passed on unchanged. A
    // nonzero high word in the answer means the point lies outside the client area.
    LRESULT hit = SendMessageW(Window, LB_ITEMFROMPOINT, 0, l);
    return HIWORD(hit) ? -1 : LOWORD(hit);
  }
  void SyncTop() {
    if (FSync > 0) return;
    TSync s(*this);
    Box.SetTopIndex(static_cast<int32_t>(SendMessageW(Window, LB_GETTOPINDEX, 0, 0)));
  }
  bool Message(UINT m, WPARAM wp, LPARAM l, LRESULT& r) override {
    switch (m) {
      case WM_LBUTTONDOWN: {
        if (GetFocus() != Window) ::SetFocus(Window);
        int i = ItemAt(l);
        if (i >= 0 && i < Box.Count()) Box.ClickItem(i, KeyShift());
        r = 0;
        return true;
      }
      case WM_RBUTTONDOWN: {
        int i = ItemAt(l);
        // A right click on an unselected row selects it as a plain click without keys would; on a
        // selected row the whole selection stays, so a menu can act on all of it. The message then
        // goes on to the window.
        if (i >= 0 && i < Box.Count() && !Box.Selected(i)) Box.ClickItem(i, {});
        return false;
      }
      case WM_LBUTTONDBLCLK:
        Box.DblClick();
        r = 0;
        return true;
      case WM_MOUSEMOVE:
        if (wp & MK_LBUTTON) return r = 0, true;  // no drag selection of the window's own
        return false;
      case WM_KEYDOWN:
      case WM_CHAR:
        return ListKey(Box, m, wp, r);
      case WM_VSCROLL:
      case WM_MOUSEWHEEL:
        // As in the list view, the window scrolls before its top row is read back.
        r = DefSubclassProc(Window, m, wp, l);
        SyncTop();
        return true;
      default: return TPeer::Message(m, wp, l, r);
    }
  }
  TListBox& Box;
};

}  // namespace

// The caller owns the peer. It keeps a reference to the view, which therefore has to outlive it;
// the same holds for the list box below.
std::unique_ptr<TPeer> MakeListViewPeer(TCustomListView& aView, HWND aParent) {
  return std::make_unique<TListViewPeer>(aView, aParent);
}

std::unique_ptr<TPeer> MakeListBoxPeer(TListBox& aBox, HWND aParent) {
  return std::make_unique<TListBoxPeer>(aBox, aParent);
}

}  // namespace Forms::Win32
