// Window peers of the simple controls: panels, labels, buttons, edits, check
// boxes, group boxes, bevels, splitters, status bars, progress bars, up-downs
// and the rich edit. Behaviour stays in the controls; the windows show their
// state and hand user input back.
#include "forms/win32/Win32Common.h"

#include <richedit.h>

#include <algorithm>

namespace Forms::Win32 {

// Gives each simple control a native window and chooses the peer class for any control in
// MakePeer. Each peer's Apply translates one kind of change into window messages or styles and
// leaves the rest to TPeer. User input returns through Command, Notify or Message, which call the
// control instead of letting the window keep state of its own. Peers whose windows report their
// own changes, such as the edits and the page control, use TSync and FSync to tell those echoes
// from user input.
HBRUSH BrushOf(COLORREF aColor);

namespace {

// Replaces the bits under aMask with aBits and redraws only if the style really changed. aBits has
// to stay within aMask, or a bit once set would never be cleared by a later call.
void SetStyleBits(HWND aWindow, DWORD aMask, DWORD aBits) {
  LONG_PTR s = GetWindowLongPtrW(aWindow, GWL_STYLE);
  LONG_PTR n = (s & ~static_cast<LONG_PTR>(aMask)) | static_cast<LONG_PTR>(aBits);
  if (n != s) {
    SetWindowLongPtrW(aWindow, GWL_STYLE, n);
    InvalidateRect(aWindow, nullptr, TRUE);
  }
}

// Controls that are not a TWinControl cannot take the focus and give no style bit.
DWORD TabStopStyle(const TControl& c) {
  auto* w = dynamic_cast<const TWinControl*>(&c);
  return w && w->TabStop() ? WS_TABSTOP : 0;
}

// ---- containers ----------------------------------------------------------------------------------

// Panels, frames and other plain containers: the window class PanelClass,
// painting the control's colour and its bevels.
class TPanelPeer : public TPeer {
 public:
  TPanelPeer(TControl& c, HWND parent) : TPeer(c, MakeChild(parent, {.Class = PanelClass,
                                                                     .Style = WS_CLIPCHILDREN,
                                                                     .ExStyle = WS_EX_CONTROLPARENT})) {}
  void Apply(TChange w) override {
    if (w == chStyle || w == chText || w == chAlignment) InvalidateRect(Window, nullptr, TRUE);
    else TPeer::Apply(w);
  }
  bool Message(UINT m, WPARAM wp, LPARAM l, LRESULT& r) override {
    if (m == WM_ERASEBKGND) {
      RECT rc;
      GetClientRect(Window, &rc);
      ::FillRect(reinterpret_cast<HDC>(wp), &rc, BrushOf(ToColorRef(Control.Color())));
      r = 1;
      return true;
    }
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Window, &ps);
      RECT rc;
      GetClientRect(Window, &rc);
      if (auto* p = dynamic_cast<TPanel*>(&Control)) {
        auto edge = [](TBevelCut cut) { return cut == bvLowered ? BDR_SUNKENOUTER : cut == bvRaised ? BDR_RAISEDINNER : 0; };
        if (UINT e = edge(p->BevelOuter())) {
          DrawEdge(dc, &rc, e, BF_RECT | BF_ADJUST);
        }
        if (UINT e = edge(p->BevelInner())) DrawEdge(dc, &rc, e, BF_RECT | BF_ADJUST);
        if (!p->Caption().empty()) {
          SetBkMode(dc, TRANSPARENT);
          SelectObject(dc, FontOf(p->Font()));
          SetTextColor(dc, ToColorRef(p->Font().Color()));
          UINT a = p->Alignment() == taCenter ? DT_CENTER : p->Alignment() == taRightJustify ? DT_RIGHT : DT_LEFT;
          DrawTextW(dc, W(p->Caption()), -1, &rc, a | DT_VCENTER | DT_SINGLELINE);
        }
      }
      EndPaint(Window, &ps);
      r = 0;
      return true;
    }
    return TPeer::Message(m, wp, l, r);
  }
};

class TGroupBoxPeer : public TPeer {
 public:
  TGroupBoxPeer(TControl& c, HWND parent)
      : TPeer(c, MakeChild(parent, {.Class = L"BUTTON",
                                    .Style = BS_GROUPBOX | WS_CLIPCHILDREN,
                                    .ExStyle = WS_EX_CONTROLPARENT})) {}
  void Apply(TChange w) override {
    if (w == chText) SetWindowTextW(Window, W(Control.Caption()));
    else TPeer::Apply(w);
  }
  bool Message(UINT m, WPARAM wp, LPARAM l, LRESULT& r) override {
    if (m == WM_ERASEBKGND) {
      RECT rc;
      GetClientRect(Window, &rc);
      ::FillRect(reinterpret_cast<HDC>(wp), &rc, BrushOf(ToColorRef(Control.Color())));
      r = 1;
      return true;
    }
    return TPeer::Message(m, wp, l, r);
  }
};

// ---- static kinds --------------------------------------------------------------------------------

class TLabelPeer : public TPeer {
 public:
  TLabelPeer(TLabel& c, HWND parent) : TPeer(c, MakeChild(parent, {.Class = L"STATIC",
                                                                   .Style = SS_LEFT,
                                                                   .ClipSiblings = false})), Label(c) {}
  void Apply(TChange w) override {
    switch (w) {
      case chText:
        SetStyleBits(Window, SS_NOPREFIX, Label.ShowAccelChar() ? 0 : SS_NOPREFIX);
        SetWindowTextW(Window, W(Label.Caption()));
        break;
      case chAlignment:
      case chStyle: {
        DWORD a = Label.Alignment() == taRightJustify ? SS_RIGHT
                  : Label.Alignment() == taCenter     ? SS_CENTER
                  : Label.WordWrap()                  ? SS_LEFT
                                                      : SS_LEFTNOWORDWRAP;
        if (Label.Layout() == tlCenter && !Label.WordWrap()) a |= SS_CENTERIMAGE;
        SetStyleBits(Window, SS_TYPEMASK | SS_CENTERIMAGE, a);
        break;
      }
      default: TPeer::Apply(w);
    }
  }
  TLabel& Label;
};

// A frame or line only: the window is transparent (what lies below shows
// through, clicks go through) and paints its edges alone.
class TBevelPeer : public TPeer {
 public:
  TBevelPeer(TBevel& c, HWND parent) : TPeer(c, MakeChild(parent, {.Class = PanelClass,
                                                                   .ExStyle = WS_EX_TRANSPARENT})), Bevel(c) {}
  void Apply(TChange w) override {
    if (w == chStyle) InvalidateRect(Window, nullptr, TRUE);
    else TPeer::Apply(w);
  }
  bool Message(UINT m, WPARAM wp, LPARAM l, LRESULT& r) override {
    switch (m) {
      case WM_NCHITTEST: r = HTTRANSPARENT; return true;
      case WM_ERASEBKGND: r = 1; return true;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Window, &ps);
        RECT rc;
        GetClientRect(Window, &rc);
        UINT edge = Bevel.Style() == bsLowered ? EDGE_ETCHED : EDGE_BUMP;
        UINT flags = BF_RECT;
        switch (Bevel.Shape()) {
          case bsTopLine: flags = BF_TOP; break;
          case bsBottomLine: flags = BF_BOTTOM; break;
          case bsLeftLine: flags = BF_LEFT; break;
          case bsRightLine: flags = BF_RIGHT; break;
          case bsSpacer: flags = 0; break;
          case bsBox: edge = Bevel.Style() == bsLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER; break;
          default: break;
        }
        if (flags) DrawEdge(dc, &rc, edge, flags);
        EndPaint(Window, &ps);
        r = 0;
        return true;
      }
      default: return TPeer::Message(m, wp, l, r);
    }
  }
  TBevel& Bevel;
};

// ---- buttons and edits ---------------------------------------------------------------------------

class TButtonPeer : public TPeer {
 public:
  TButtonPeer(TButton& c, HWND parent) : TPeer(c, MakeChild(parent, {.Class = L"BUTTON",
                                                                     .Style = BS_PUSHBUTTON})), Button(c) {}
  void Apply(TChange w) override {
    if (w == chText) SetWindowTextW(Window, W(Button.Caption()));
    else if (w == chStyle) SendMessageW(Window, BM_SETSTYLE, Button.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    else if (w == chTabStop) SetStyleBits(Window, WS_TABSTOP, TabStopStyle(Button));
    else TPeer::Apply(w);
  }
  bool Command(WORD code) override {
    if (code != BN_CLICKED) return false;
    Button.Click();
    return true;
  }
  TButton& Button;
};

class TCheckBoxPeer : public TPeer {
 public:
  TCheckBoxPeer(TCheckBox& c, HWND parent) : TPeer(c, MakeChild(parent, {.Class = L"BUTTON",
                                                                         .Style = BS_CHECKBOX})), Box(c) {}
  void Apply(TChange w) override {
    if (w == chText) SetWindowTextW(Window, W(Box.Caption()));
    else if (w == chChecked) {
      SetStyleBits(Window, BS_TYPEMASK, Box.AllowGrayed() ? BS_3STATE : BS_CHECKBOX);
      SendMessageW(Window, BM_SETCHECK,
                   Box.State() == cbChecked ? BST_CHECKED : Box.State() == cbGrayed ? BST_INDETERMINATE : BST_UNCHECKED, 0);
    } else if (w == chTabStop) SetStyleBits(Window, WS_TABSTOP, TabStopStyle(Box));
    else TPeer::Apply(w);
  }
  // The button does not toggle itself (BS_CHECKBOX): the control's click
  // does, and the new state comes back through Changed.
  bool Command(WORD code) override {
    if (code != BN_CLICKED) return false;
    Box.Click();
    return true;
  }
  TCheckBox& Box;
};

class TEditPeer : public TPeer {
 public:
  // The alignment is a style of the window's creation: a single-line edit
  // does not take it later (the progress window's counters stood left).
  TEditPeer(TEdit& c, HWND parent)
      : TPeer(c, MakeChild(parent, {.Class = L"EDIT",
                                    .Style = ES_AUTOHSCROLL | AlignStyle(c),
                                    .ExStyle = WS_EX_CLIENTEDGE})), Edit(c) {}
  static DWORD AlignStyle(const TEdit& c) {
    return c.Alignment() == taRightJustify ? ES_RIGHT : c.Alignment() == taCenter ? ES_CENTER : ES_LEFT;
  }
  void Apply(TChange w) override {
    TSync s(*this);  // the window's own EN_CHANGE is not user input
    switch (w) {
      case chText:
        if (WindowText(Window) != Edit.Text()) SetWindowTextW(Window, W(Edit.Text()));
        break;
      case chReadOnly: SendMessageW(Window, EM_SETREADONLY, Edit.ReadOnly(), 0); break;
      case chAlignment:
        SetStyleBits(Window, ES_LEFT | ES_CENTER | ES_RIGHT, AlignStyle(Edit));
        break;
      case chSelection: SendMessageW(Window, EM_SETSEL, Edit.SelStart(), Edit.SelStart() + Edit.SelLength()); break;
      case chStyle: SendMessageW(Window, EM_LIMITTEXT, Edit.MaxLength() > 0 ? Edit.MaxLength() : 0, 0); break;
      case chTabStop: SetStyleBits(Window, WS_TABSTOP, TabStopStyle(Edit)); break;
      default: TPeer::Apply(w);
    }
  }
  bool Command(WORD code) override {
    if (code != EN_CHANGE || FSync > 0) return false;
    std::u16string typed = WindowText(Window);
    {
      TSync s(*this);
      Edit.SetText(typed);
    }
    // The control may have corrected what was typed (an attached up-down
    // keeps its number in range): the edit shows the control's text.
    if (Window && Edit.Text() != typed) Apply(chText);
    return true;
  }
  bool Message(UINT m, WPARAM wp, LPARAM l, LRESULT& r) override {
    // Up and Down step an attached up-down (the control's rule).
    if (m == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN) && Edit.WantsKey(VK_UP, {})) {
      uint16_t key = static_cast<uint16_t>(wp);
      Edit.KeyDown(key, KeyShift());
      r = 0;
      return true;
    }
    return TPeer::Message(m, wp, l, r);
  }
  TEdit& Edit;
};

// ---- bars ----------------------------------------------------------------------------------------

class TSplitterPeer : public TPeer {
 public:
  TSplitterPeer(TSplitter& c, HWND parent) : TPeer(c, MakeChild(parent, {.Class = SplitterClass})), Splitter(c) {}
  bool Vertical() const { return Splitter.Align() == alTop || Splitter.Align() == alBottom; }
  bool Message(UINT m, WPARAM wp, LPARAM l, LRESULT& r) override {
    switch (m) {
      case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, Vertical() ? IDC_SIZENS : IDC_SIZEWE));
        r = TRUE;
        return true;
      case WM_LBUTTONDOWN:
        SetCapture(Window);
        GetCursorPos(&Last);
        r = 0;
        return true;
      case WM_MOUSEMOVE:
        if (GetCapture() == Window) {
          POINT p;
          GetCursorPos(&p);
          int delta = Vertical() ? p.y - Last.y : p.x - Last.x;
          if (delta != 0) {
            Last = p;
            Splitter.DragBy(delta);
          }
        }
        r = 0;
        return true;
      case WM_LBUTTONUP:
        if (GetCapture() == Window) ReleaseCapture();
        r = 0;
        return true;
      case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(Window, &rc);
        ::FillRect(reinterpret_cast<HDC>(wp), &rc, GetSysColorBrush(COLOR_BTNFACE));
        r = 1;
        return true;
      }
      default: return TPeer::Message(m, wp, l, r);
    }
  }
  TSplitter& Splitter;
  POINT Last{};
};

class TStatusBarPeer : public TPeer {
 public:
  // The forms layer places the bar (alBottom): no parent alignment of its own.
  TStatusBarPeer(TStatusBar& c, HWND parent)
      : TPeer(c, MakeChild(parent, {.Class = STATUSCLASSNAMEW,
                                    .Style = CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER})), Bar(c) {}
  void Apply(TChange w) override {
    if (w != chItems && w != chBounds) return TPeer::Apply(w);
    if (w == chBounds) TPeer::Apply(w);
    if (Bar.SimplePanel() || Bar.PanelCount() == 0) {
      SendMessageW(Window, SB_SIMPLE, TRUE, 0);
      SendMessageW(Window, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(W(Bar.SimpleText())));
      return;
    }
    SendMessageW(Window, SB_SIMPLE, FALSE, 0);
    std::vector<int> edges;
    int x = 0;
    for (int32_t i = 0; i < Bar.PanelCount(); ++i) {
      x += Bar.Panels(i)->Width();
      edges.push_back(i == Bar.PanelCount() - 1 ? -1 : x);
    }
    SendMessageW(Window, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (int32_t i = 0; i < Bar.PanelCount(); ++i)
      SendMessageW(Window, SB_SETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(W(Bar.Panels(i)->Text())));
  }
  TStatusBar& Bar;
};

class TProgressBarPeer : public TPeer {
 public:
  TProgressBarPeer(TProgressBar& c, HWND parent) : TPeer(c, MakeChild(parent, {.Class = PROGRESS_CLASSW})), Bar(c) {}
  void Apply(TChange w) override {
    if (w == chRange) SendMessageW(Window, PBM_SETRANGE32, static_cast<WPARAM>(Bar.Min()), Bar.Max());
    else if (w == chPosition) SendMessageW(Window, PBM_SETPOS, static_cast<WPARAM>(Bar.Position()), 0);
    else TPeer::Apply(w);
  }
  TProgressBar& Bar;
};

// The arrows only: the control steps its position and writes it into the
// edit itself, so the window neither sets its buddy's text nor moves.
class TUpDownPeer : public TPeer {
 public:
  TUpDownPeer(TUpDown& c, HWND parent) : TPeer(c, MakeChild(parent, {.Class = UPDOWN_CLASSW})), UpDown(c) {}
  void Apply(TChange w) override {
    if (w == chRange) SendMessageW(Window, UDM_SETRANGE32, static_cast<WPARAM>(UpDown.Min()), UpDown.Max());
    else if (w == chPosition) SendMessageW(Window, UDM_SETPOS32, 0, UpDown.Position());
    else TPeer::Apply(w);
  }
  void Link() override {
    if (UpDown.Associate())
      if (TPeer* p = PeerOf(*UpDown.Associate()))
        SendMessageW(Window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(p->Window), 0);
  }
  bool Notify(NMHDR* h, LRESULT& r) override {
    if (h->code != UDN_DELTAPOS) return false;
    auto* d = reinterpret_cast<NMUPDOWN*>(h);
    UpDown.ClickButton(d->iDelta > 0 ? btNext : btPrev);
    r = 1;  // the control has moved; the window takes its position from it
    return true;
  }
  TUpDown& UpDown;
};

// ---- rich edit -----------------------------------------------------------------------------------

// The rich edit keeps a line break as one "\r": the control's offsets (where
// "\r\n" is two code units) are mapped to the window's and back.
class TRichEditPeer : public TPeer {
 public:
  TRichEditPeer(TRichEdit& c, HWND parent)
      : TPeer(c, MakeChild(parent, {.Class = RichClass(),
                                    .Style = ES_MULTILINE | ES_AUTOVSCROLL,
                                    .ExStyle = WS_EX_CLIENTEDGE})),
        Edit(c) {
    SendMessageW(Window, EM_SETEVENTMASK, 0, ENM_SELCHANGE | ENM_CHANGE);
  }
  static const wchar_t* RichClass() {
    return GetModuleHandleW(L"msftedit.dll") ? MSFTEDIT_CLASS : RICHEDIT_CLASSW;
  }
  void BuildMap() {
    const std::u16string& t = Edit.Text();
    Native.assign(t.size() + 1, 0);
    Plain.clear();
    int32_t n = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      Native[i] = n;
      if (t[i] == u'\n' && i > 0 && t[i - 1] == u'\r') continue;
      Plain.push_back(t[i] == u'\n' ? u'\r' : t[i]);
      ++n;
    }
    Native[t.size()] = n;
  }
  int32_t ToNative(int32_t aPos) const {
    if (Native.empty()) return aPos;
    return Native[static_cast<size_t>(std::clamp<int32_t>(aPos, 0, static_cast<int32_t>(Native.size()) - 1))];
  }
  int32_t FromNative(int32_t aPos) const {
    auto it = std::lower_bound(Native.begin(), Native.end(), aPos);
    return static_cast<int32_t>(it - Native.begin());
  }
  void Format(int32_t aStart, int32_t aEnd, const TCharFormat& f) {
    CHARRANGE cr{aStart, aEnd};
    SendMessageW(Window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR;
    cf.dwEffects = (f.Style.Contains(fsBold) ? CFE_BOLD : 0) | (f.Style.Contains(fsItalic) ? CFE_ITALIC : 0) |
                   (f.Style.Contains(fsUnderline) ? CFE_UNDERLINE : 0);
    cf.crTextColor = ToColorRef(f.Color);
    SendMessageW(Window, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  }
  void ApplyText() {
    TSync s(*this);
    BuildMap();
    SendMessageW(Window, WM_SETREDRAW, FALSE, 0);
    SetWindowTextW(Window, W(Plain));
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    cf.yHeight = std::abs(Edit.Font().Size()) * 20;
    std::u16string face = Edit.Font().Name().substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), cf.szFaceName);
    SendMessageW(Window, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    for (const auto& run : Edit.Runs()) Format(ToNative(run.Start), ToNative(run.Start + run.Length), run.Format);
    ApplySelection();
    SendMessageW(Window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Window, nullptr, TRUE);
  }
  void ApplySelection() {
    TSync s(*this);
    CHARRANGE cr{ToNative(Edit.SelStart()), ToNative(Edit.SelStart() + Edit.SelLength())};
    SendMessageW(Window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    SendMessageW(Window, EM_SCROLLCARET, 0, 0);
  }
  void Apply(TChange w) override {
    switch (w) {
      case chText: case chFormat: case chFont: ApplyText(); break;
      case chSelection: ApplySelection(); break;
      case chReadOnly: SendMessageW(Window, EM_SETREADONLY, Edit.ReadOnly(), 0); break;
      case chStyle: {
        bool v = Edit.ScrollBars() == ssVertical || Edit.ScrollBars() == ssBoth;
        bool h = Edit.ScrollBars() == ssHorizontal || Edit.ScrollBars() == ssBoth;
        SetStyleBits(Window, WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL,
                     (v ? WS_VSCROLL : 0) | (h ? WS_HSCROLL | ES_AUTOHSCROLL : 0));
        SendMessageW(Window, EM_SHOWSCROLLBAR, SB_VERT, v);
        SendMessageW(Window, EM_SETTARGETDEVICE, 0, Edit.WordWrap() ? 0 : 1);
        break;
      }
      case chTabStop: SetStyleBits(Window, WS_TABSTOP, TabStopStyle(Edit)); break;
      default: TPeer::Apply(w);
    }
  }
  bool Notify(NMHDR* h, LRESULT& r) override {
    if (h->code != EN_SELCHANGE || FSync > 0) return false;
    auto* sc = reinterpret_cast<SELCHANGE*>(h);
    TSync s(*this);
    int32_t start = FromNative(sc->chrg.cpMin);
    Edit.SetSel(start, FromNative(sc->chrg.cpMax) - start);
    r = 0;
    return true;
  }
  bool Command(WORD code) override {
    if (code != EN_CHANGE || FSync > 0 || Edit.ReadOnly()) return false;
    std::u16string typed = WindowText(Window), text;
    for (char16_t ch : typed) {
      if (ch == u'\r') text += u"\r\n";
      else text += ch;
    }
    TSync s(*this);
    Edit.SetText(text);
    BuildMap();
    return true;
  }
  TRichEdit& Edit;
  std::vector<int32_t> Native;  // window offset of each control offset
  std::u16string Plain;
};

// ---- pages and pictures --------------------------------------------------------------------------

// A plain container with the system's tab control over its whole area; the
// sheets lie on the tab control's page area (the control places them).
class TPageControlPeer : public TPeer {
 public:
  TPageControlPeer(TPageControl& c, HWND parent)
      : TPeer(c, MakeChild(parent, {.Class = PanelClass,
                                    .Style = WS_CLIPCHILDREN,
                                    .ExStyle = WS_EX_CONTROLPARENT})), Pages(c) {
    Tabs = MakeChild(Window, {.Class = WC_TABCONTROLW, .Style = WS_VISIBLE | WS_CLIPSIBLINGS});
    Hook(Tabs);
  }
  void Apply(TChange w) override {
    if (w == chFont) SendMessageW(Tabs, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(Pages.Font())), TRUE);
    if (w == chBounds || w == chFont) {
      TPeer::Apply(w);
      SetWindowPos(Tabs, HWND_BOTTOM, 0, 0, Pages.Width(), Pages.Height(), SWP_NOACTIVATE);
    }
    if (w != chItems && w != chActivePage && w != chBounds && w != chFont) return TPeer::Apply(w);
    TSync s(*this);
    SendMessageW(Tabs, TCM_DELETEALLITEMS, 0, 0);
    Shown.clear();
    for (int32_t i = 0; i < Pages.PageCount(); ++i) {
      TTabSheet* sheet = Pages.Pages(i);
      if (!sheet->TabVisible()) continue;
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      std::u16string caption = sheet->Caption();
      item.pszText = const_cast<wchar_t*>(W(caption));
      SendMessageW(Tabs, TCM_INSERTITEMW, Shown.size(), reinterpret_cast<LPARAM>(&item));
      if (sheet == Pages.ActivePage()) SendMessageW(Tabs, TCM_SETCURSEL, Shown.size(), 0);
      Shown.push_back(sheet);
    }
  }
  bool Message(UINT m, WPARAM wp, LPARAM l, LRESULT& r) override {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->hwndFrom == Tabs &&
        reinterpret_cast<NMHDR*>(l)->code == static_cast<UINT>(TCN_SELCHANGE)) {
      auto index = static_cast<size_t>(SendMessageW(Tabs, TCM_GETCURSEL, 0, 0));
      if (FSync == 0 && index < Shown.size() && Shown[index] != Pages.ActivePage()) {
        Pages.SetActivePage(Shown[index]);
        if (Pages.OnChange) Pages.OnChange(&Pages);
      }
      r = 0;
      return true;
    }
    return TPeer::Message(m, wp, l, r);
  }
  TPageControl& Pages;
  HWND Tabs;
  std::vector<TTabSheet*> Shown;
};

class TTabSheetPeer : public TPanelPeer {
 public:
  TTabSheetPeer(TTabSheet& c, HWND parent) : TPanelPeer(c, parent), Sheet(c) {}
  // The caption and visibility of a tab are drawn by the page control, so its tabs are rebuilt
  // when the sheet's text or style changes.
  void Apply(TChange w) override {
    if ((w == chText || w == chStyle) && Sheet.PageControl())
      if (TPeer* p = PeerOf(*Sheet.PageControl())) p->Apply(chItems);
    TPanelPeer::Apply(w);
  }
  TTabSheet& Sheet;
};

// A picture: an icon file, else the module's own icon (resource 1). Other
// image formats are not drawn (the dialogs show the application's icon).
class TImagePeer : public TPeer {
 public:
  TImagePeer(TImage& c, HWND parent) : TPeer(c, MakeChild(parent, {.Class = L"STATIC",
                                                                   .Style = SS_ICON | SS_CENTERIMAGE})), Image(c) {}
  ~TImagePeer() override {
    if (Icon) DestroyIcon(Icon);
  }
  void Apply(TChange w) override {
    if (w != chRepaint && w != chStyle) return TPeer::Apply(w);
    HICON icon = nullptr;
    const std::u16string& file = Image.PictureFile();
    if (file.size() > 4 && (file.substr(file.size() - 4) == u".ico" || file.substr(file.size() - 4) == u".ICO"))
      icon = static_cast<HICON>(LoadImageW(nullptr, W(file), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    if (!icon && !file.empty()) icon = static_cast<HICON>(LoadImageW(ModuleHandle(), MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
    SendMessageW(Window, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    if (Icon) DestroyIcon(Icon);
    Icon = icon;
  }
  TImage& Image;
  HICON Icon = nullptr;
};

}  // namespace

// ---- the factory ---------------------------------------------------------------------------------

std::unique_ptr<TPeer> MakeFormPeer(TCustomForm& aForm);

std::unique_ptr<TPeer> MakePeer(TControl& c, HWND parent) {
  switch (c.Kind()) {
    case TControlKind::ckForm: return MakeFormPeer(static_cast<TCustomForm&>(c));
    case TControlKind::ckListView: return MakeListViewPeer(static_cast<TCustomListView&>(c), parent);
    case TControlKind::ckListBox: return MakeListBoxPeer(static_cast<TListBox&>(c), parent);
    case TControlKind::ckLabel: return std::make_unique<TLabelPeer>(static_cast<TLabel&>(c), parent);
    case TControlKind::ckButton: return std::make_unique<TButtonPeer>(static_cast<TButton&>(c), parent);
    case TControlKind::ckEdit: return std::make_unique<TEditPeer>(static_cast<TEdit&>(c), parent);
    case TControlKind::ckCheckBox: return std::make_unique<TCheckBoxPeer>(static_cast<TCheckBox&>(c), parent);
    case TControlKind::ckGroupBox: return std::make_unique<TGroupBoxPeer>(c, parent);
    case TControlKind::ckBevel: return std::make_unique<TBevelPeer>(static_cast<TBevel&>(c), parent);
    case TControlKind::ckImage: return std::make_unique<TImagePeer>(static_cast<TImage&>(c), parent);
    case TControlKind::ckSplitter: return std::make_unique<TSplitterPeer>(static_cast<TSplitter&>(c), parent);
    case TControlKind::ckStatusBar: return std::make_unique<TStatusBarPeer>(static_cast<TStatusBar&>(c), parent);
    case TControlKind::ckProgressBar:
      return std::make_unique<TProgressBarPeer>(static_cast<TProgressBar&>(c), parent);
    case TControlKind::ckUpDown: return std::make_unique<TUpDownPeer>(static_cast<TUpDown&>(c), parent);
    case TControlKind::ckRichEdit: return std::make_unique<TRichEditPeer>(static_cast<TRichEdit&>(c), parent);
    case TControlKind::ckPageControl:
      return std::make_unique<TPageControlPeer>(static_cast<TPageControl&>(c), parent);
    case TControlKind::ckTabSheet: return std::make_unique<TTabSheetPeer>(static_cast<TTabSheet&>(c), parent);
    case TControlKind::ckPanel:  // panels, frames and other plain containers: one container window
    case TControlKind::ckOther: return std::make_unique<TPanelPeer>(c, parent);
  }
  return std::make_unique<TPanelPeer>(c, parent);  // not reached: every kind has its case
}

}  // namespace Forms::Win32
