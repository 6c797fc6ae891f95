// Conversions, fonts, the device-context canvas, the activation context and
// the base window peer of the Win32 backend.
#include "forms/win32/Win32Common.h"

#include <map>
#include <tuple>
#include <unordered_map>

namespace Forms::Win32 {

// ---- conversions ---------------------------------------------------------------------------------

std::u16string WindowText(HWND aWindow) {
  // The first call only gives an upper bound for the length, so the text is cut to the count the
  // second call really copied. The extra element holds the terminator, and a failed or empty read
  // gives an empty string.
  int n = GetWindowTextLengthW(aWindow);
  std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(aWindow, buf.data(), n + 1);
  return FromW(buf.data(), static_cast<size_t>(n < 0 ? 0 : n));
}

TColor SystemColorOf(uint8_t aIndex) {
  COLORREF c = GetSysColor(aIndex);
  return static_cast<TColor>(c & 0xFFFFFF);  // COLORREF is 0x00BBGGRR like TColor
}

COLORREF ToColorRef(TColor aColor) { return static_cast<COLORREF>(ColorToRGB(aColor) & 0xFFFFFF); }

int ScreenDpi() {
  // Measured on the first call and kept, so every cached font is scaled by the same value. Without
  // a screen DC, or with a reading of zero or less, 96 is used.
  static int dpi = [] {
    HDC dc = GetDC(nullptr);
    int d = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return d > 0 ? d : 96;
  }();
  return dpi;
}

namespace {
using TFontKey = std::tuple<std::u16string, int32_t, int32_t, uint16_t>;
// The key leaves out the colour: UseFont sets that on the device context, so fonts differing only
// in colour share one handle.
std::map<TFontKey, HFONT>& Fonts() {
  static std::map<TFontKey, HFONT> fonts;
  return fonts;
}
std::map<COLORREF, HBRUSH>& Brushes() {
  static std::map<COLORREF, HBRUSH> brushes;
  return brushes;
}
}  // namespace

// Turns a size or height into a CreateFontW height. A negative height means character height
// without internal leading: size 9 gives -12 at 96 dpi and -18 at 144. With size 0 the Height is
// scaled and keeps its sign, so -16 becomes -24 at 144 dpi.
HFONT FontOf(const TFont& aFont) {
  TFontKey key{aFont.Name(), aFont.Size(), aFont.Height(), aFont.Style().Bits()};
  auto& fonts = Fonts();
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  // Points at the screen's resolution, as the forms layer's sizes are meant.
  int height = aFont.Size() != 0 ? -MulDiv(std::abs(aFont.Size()), ScreenDpi(), 72)
                                 : MulDiv(aFont.Height(), ScreenDpi(), 96);
  TFontStyles s = aFont.Style();
  HFONT f = CreateFontW(height, 0, 0, 0, s.Contains(fsBold) ? FW_BOLD : FW_NORMAL, s.Contains(fsItalic),
                        s.Contains(fsUnderline), s.Contains(fsStrikeOut), DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, W(aFont.Name()));
  // The stock font stands in for a font that could not be made and is cached like one, so the same
  // request is not tried again.
  if (!f) f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts[key] = f;
  return f;
}

// The handle belongs to the cache and callers must not delete it. It has to outlive the call,
// because CtlColor hands it to the system, which paints with it afterwards.
HBRUSH BrushOf(COLORREF aColor) {
  auto& brushes = Brushes();
  if (auto it = brushes.find(aColor); it != brushes.end()) return it->second;
  HBRUSH b = CreateSolidBrush(aColor);
  brushes[aColor] = b;
  return b;
}

// No window or device context may still use these handles. Stock objects are not ours to delete,
// hence the test on the fonts; the maps are emptied so that a later FontOf or BrushOf creates new
// handles instead of finding dead ones.
void FreeGdiCaches() {
  for (auto& [key, font] : Fonts())
    if (font != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(font);
  Fonts().clear();
  for (auto& [key, brush] : Brushes()) DeleteObject(brush);
  Brushes().clear();
}

TShiftState KeyShift() {
  TShiftState s;
  // GetKeyState sets the high bit of its short result while a key is down, which makes it
  // negative.
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

HINSTANCE ModuleHandle() {
  static HINSTANCE module = [] {
    HMODULE m = nullptr;
    // The address of a function in this module finds the module even when it is a DLL inside a
    // foreign host. The reference count stays unchanged, so the lookup does not keep the DLL
    // loaded.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&SystemColorOf), &m);
    return m ? m : GetModuleHandleW(nullptr);
  }();
  return module;
}

// ---- the canvas ----------------------------------------------------------------------------------

TWinCanvas::TWinCanvas(HDC aDC, POINT aOffset, const TFont& aFont) : FDC(aDC), FOffset(aOffset) {
  // The destructor restores this state, so the font, colours and background mode set here do not
  // leak into the caller's drawing, and no cached font stays selected.
  FSaved = SaveDC(aDC);
  SetBkMode(aDC, TRANSPARENT);
  FFont.Assign(aFont);
}

TWinCanvas::~TWinCanvas() { RestoreDC(FDC, FSaved); }

RECT TWinCanvas::Map(const TRect& r) const {
  return RECT{r.Left + FOffset.x, r.Top + FOffset.y, r.Right + FOffset.x, r.Bottom + FOffset.y};
}

// Runs before each text call because the painter may have changed FFont since the last one, and
// FrameRect leaves the text colour black.
void TWinCanvas::UseFont() const {
  SelectObject(FDC, FontOf(FFont));
  SetTextColor(FDC, ToColorRef(FFont.Color()));
}

void TWinCanvas::FillRect(const TRect& aRect) {
  if (FBrush.Style() == bsClear) return;
  RECT r = Map(aRect);
  ::FillRect(FDC, &r, BrushOf(ToColorRef(FBrush.Color())));
}

void TWinCanvas::TextOut(int32_t aX, int32_t aY, const std::u16string& aText) {
  UseFont();
  // The background mode is transparent, so a solid brush has to be painted by hand, and before the
  // text. The rectangle stays in control coordinates because FillRect adds the offset itself.
  if (FBrush.Style() == bsSolid) {
    SIZE sz{};
    GetTextExtentPoint32W(FDC, W(aText), static_cast<int>(aText.size()), &sz);
    FillRect(Bounds(aX, aY, sz.cx, sz.cy));
  }
  TextOutW(FDC, aX + FOffset.x, aY + FOffset.y, W(aText), static_cast<int>(aText.size()));
}

// Neither reference is written back: DrawTextW works on a mapped copy of the rectangle, and the
// ellipsis only shows on screen. Right alignment wins over centring when both are set. Windows
// honours the vertical centring only together with the single-line flag.
void TWinCanvas::TextRect(TRect& aRect, std::u16string& aText, TTextFormat aFormat) {
  UseFont();
  RECT r = Map(aRect);
  UINT flags = aFormat.Contains(tfRight) ? DT_RIGHT : aFormat.Contains(tfCenter) ? DT_CENTER : DT_LEFT;
  if (aFormat.Contains(tfVerticalCenter)) flags |= DT_VCENTER;
  if (aFormat.Contains(tfSingleLine)) flags |= DT_SINGLELINE;
  if (aFormat.Contains(tfWordBreak)) flags |= DT_WORDBREAK;
  if (aFormat.Contains(tfNoPrefix)) flags |= DT_NOPREFIX;
  if (aFormat.Contains(tfEndEllipsis)) flags |= DT_END_ELLIPSIS;
  DrawTextW(FDC, W(aText), static_cast<int>(aText.size()), &r, flags);
}

int32_t TWinCanvas::TextWidth(const std::u16string& aText) const {
  UseFont();
  SIZE sz{};
  GetTextExtentPoint32W(FDC, W(aText), static_cast<int>(aText.size()), &sz);
  return sz.cx;
}

// The height of one line of the font, whatever the text holds: an empty string gets a full line,
// and line breaks add nothing.
int32_t TWinCanvas::TextHeight(const std::u16string&) const {
  UseFont();
  TEXTMETRICW tm{};
  GetTextMetricsW(FDC, &tm);
  return tm.tmHeight;
}

void TWinCanvas::FrameRect(const TRect& aRect) {
  RECT r = Map(aRect);
  SetTextColor(FDC, RGB(0, 0, 0));
  // DrawFocusRect draws by XOR, so a second call with the same rectangle takes the frame away
  // again.
  DrawFocusRect(FDC, &r);
}

void TWinCanvas::DrawCheck(const TRect& aRect, bool aChecked) {
  RECT r = Map(aRect);
  DrawFrameControl(FDC, &r, DFC_BUTTON, DFCS_BUTTONCHECK | (aChecked ? DFCS_CHECKED : 0));
}

// ---- activation context --------------------------------------------------------------------------

namespace {
HANDLE ActCtx() {
  // Made once, and a failure is remembered too: the handle is then INVALID_HANDLE_VALUE, which
  // TActCtxScope tests for.
  static HANDLE context = [] {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(ModuleHandle(), path, MAX_PATH);
    ACTCTXW a{};
    a.cbSize = sizeof a;
    a.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    a.hModule = ModuleHandle();
    a.lpSource = path;
    a.lpResourceName = MAKEINTRESOURCEW(2);  // ISOLATIONAWARE_MANIFEST_RESOURCE_ID
    HANDLE h = CreateActCtxW(&a);
    return h;
  }();
  return context;
}
}  // namespace

TActCtxScope::TActCtxScope() {
  HANDLE h = ActCtx();
  if (h != INVALID_HANDLE_VALUE && h) FActive = ActivateActCtx(h, &FCookie) != FALSE;
}

TActCtxScope::~TActCtxScope() {
  // Only a context this scope activated is taken off again. Activation is a stack per thread, so
  // scopes must end on the thread that opened them and in reverse order.
  if (FActive) DeactivateActCtx(0, FCookie);
}

// ---- the base peer -------------------------------------------------------------------------------

namespace {

// Several windows may lead to one peer, since Hook also takes parts of a control. The map does not
// own the peers.
std::unordered_map<HWND, TPeer*>& PeerMap() {
  static std::unordered_map<HWND, TPeer*> map;
  return map;
}

LRESULT CALLBACK PeerProc(HWND aWindow, UINT aMsg, WPARAM aW, LPARAM aL, UINT_PTR, DWORD_PTR aData) {
  auto* peer = reinterpret_cast<TPeer*>(aData);
  LRESULT result = 0;
  // This is the last message a window gets. Dropping the map entry keeps a reused handle from
  // leading to this peer, and clearing Window stops the destructor from destroying the window
  // twice. A hooked part leaves Window as it is.
  if (aMsg == WM_NCDESTROY) {
    RemoveWindowSubclass(aWindow, &PeerProc, 1);
    PeerMap().erase(aWindow);
    if (peer->Window == aWindow) peer->Window = nullptr;
    return DefSubclassProc(aWindow, aMsg, aW, aL);
  }
  // Notifications of child controls go to their own peers (the parent of a
  // control is a form, a panel or a group box: they all pass them on).
  if (aMsg == WM_COMMAND && aL != 0) {
    // Menu and accelerator commands have aL zero and skip this branch, so they reach this peer's
    // own Message below. So does a command the child does not handle.
    if (TPeer* child = PeerOfWindow(reinterpret_cast<HWND>(aL)); child && child != peer)
      if (FromLoop(&child->Control, true, [&] { return child->Command(HIWORD(aW)); })) return 0;
  } else if (aMsg == WM_NOTIFY) {
    // A sender that is not hooked, such as the header inside a list view, has no peer here; its
    // notice goes on to the Message of the window that received it.
    auto* hdr = reinterpret_cast<NMHDR*>(aL);
    if (TPeer* child = PeerOfWindow(hdr->hwndFrom); child && child != peer)
      if (FromLoop(&child->Control, false, [&] { return child->Notify(hdr, result); })) return result;
  } else if (aMsg >= WM_CTLCOLORMSGBOX && aMsg <= WM_CTLCOLORSTATIC) {
    // Here aL is the control's window and aW the device context it will paint with. A null brush
    // falls through to the normal handling.
    if (TPeer* child = PeerOfWindow(reinterpret_cast<HWND>(aL)))
      if (HBRUSH b = FromLoop(&child->Control, static_cast<HBRUSH>(nullptr),
                             [&] { return child->CtlColor(reinterpret_cast<HDC>(aW)); }))
        return reinterpret_cast<LRESULT>(b);
  }
  if (FromLoop(&peer->Control, false, [&] { return peer->Message(aMsg, aW, aL, result); })) return result;
  return DefSubclassProc(aWindow, aMsg, aW, aL);
}

}  // namespace

HBRUSH BrushOf(COLORREF aColor);

TPeer* PeerOfWindow(HWND aWindow) {
  auto it = PeerMap().find(aWindow);
  return it == PeerMap().end() ? nullptr : it->second;
}

// Gives nullptr both for a control without a peer and for a peer of another kind.
TPeer* PeerOf(const TControl& aControl) { return dynamic_cast<TPeer*>(aControl.Peer()); }

TCustomForm* FormOfWindow(HWND aWindow) {
  // The search starts with the window itself. For a popup window GetParent returns the owner, so
  // the walk can go on into the form that owns it.
  for (HWND w = aWindow; w; w = GetParent(w))
    if (TPeer* p = PeerOfWindow(w))
      if (auto* f = dynamic_cast<TCustomForm*>(&p->Control)) return f;
  return nullptr;
}

// The peer takes over the window and destroys it in its destructor. A null window is accepted:
// Hook ignores it and HasWidget reports false.
TPeer::TPeer(TControl& aControl, HWND aWindow) : TControlPeer(aControl), Window(aWindow) { Hook(aWindow); }

void TPeer::Hook(HWND aWindow) {
  if (!aWindow) return;
  PeerMap()[aWindow] = this;
  SetWindowSubclass(aWindow, &PeerProc, 1, reinterpret_cast<DWORD_PTR>(this));
  FHooked.push_back(aWindow);
}

TPeer::~TPeer() {
  // Unhooked before DestroyWindow, so that the messages of destruction no longer reach an object
  // that is half gone. Child windows die with this one; their own PeerProc clears Window in their
  // peers. The owner test leaves alone a handle that now belongs to another peer.
  for (HWND h : FHooked)
    if (IsWindow(h) && PeerOfWindow(h) == this) {
      RemoveWindowSubclass(h, &PeerProc, 1);
      PeerMap().erase(h);
    }
  if (Window && IsWindow(Window)) DestroyWindow(Window);
}

void TPeer::SetFocus() {
  // A change of focus sends WM_SETFOCUS, which Message reports to the form, so a window that
  // already has the focus is left alone.
  if (Window && GetFocus() != Window) ::SetFocus(Window);
}

void TPeer::Apply(TChange aWhat) {
  switch (aWhat) {
    case chBounds:
      SetWindowPos(Window, nullptr, Control.Left(), Control.Top(), Control.Width(), Control.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case chVisible: ShowWindow(Window, Control.Visible() ? SW_SHOWNA : SW_HIDE); break;
    case chEnabled: EnableWindow(Window, Control.Enabled()); break;
    // The window only borrows the font, which stays owned by the cache.
    case chFont: SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(Control.Font())), TRUE); break;
    case chZOrder:
      // Controls without a window of their own (labels, bevels) lie on their
      // parent, below every windowed control; within each kind the control
      // made or brought to the front last is on top.
      if (TWinControl* parent = Control.Parent()) {
        std::vector<HWND> order;  // bottom first
        for (bool graphic : {true, false})
          for (int32_t i = 0; i < parent->ControlCount(); ++i)
            if (TControl* c = parent->Controls(i); (dynamic_cast<TGraphicControl*>(c) != nullptr) == graphic)
              if (TPeer* p = PeerOf(*c); p && p->Window) order.push_back(p->Window);
        // Each window goes to the very bottom, below those handled before it, so the list is
        // walked from its end. A label L and buttons A and B give the order L, A, B; B, A, L are
        // pushed down in turn, leaving B on top and L lowest.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
          SetWindowPos(*it, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      break;
    case chColor:
    case chRepaint: InvalidateRect(Window, nullptr, TRUE); break;
    default: break;
  }
}

bool TPeer::Message(UINT aMsg, WPARAM, LPARAM aL, LRESULT& aResult) {
  switch (aMsg) {
    case WM_SETFOCUS:
      if (auto* w = dynamic_cast<TWinControl*>(&Control))
        if (TCustomForm* f = w->ParentForm(); f && f != w) f->ControlFocused(w);
      // Not marked as handled, so the control's own procedure still sets up its caret and focus
      // look.
      return false;
    case WM_CONTEXTMENU: {
      // The forms layer opens the menu for the Menu key and Shift+F10 itself
      // (TCustomForm::DialogKey); the system's keyboard menu message is dropped.
      if (aL == -1) return aResult = 0, true;
      // Without a menu of its own the message stays unhandled, and the default procedure passes it
      // to the parent window, which may have one.
      if (!Control.PopupMenu()) return false;
      // Screen coordinates are signed: left of the primary monitor a low word of 0xFFF6 means -10,
      // which would read as 65526 without the cast.
      POINT p{static_cast<short>(LOWORD(aL)), static_cast<short>(HIWORD(aL))};
      ScreenToClient(Window, &p);
      aResult = 0;
      return Control.ContextPopup({p.x, p.y});
    }
    default: return false;
  }
}

HBRUSH TPeer::BackgroundBrush(HDC aDC) {
  // The nearest colour of this control or a parent (labels draw on their parent).
  const TControl* c = &Control;
  auto* label = dynamic_cast<const TLabel*>(c);
  // Goes up a single level, and only for a transparent label; other controls use their own colour.
  if (label && label->Transparent() && c->Parent()) c = c->Parent();
  COLORREF bg = ToColorRef(c->Color());
  SetBkColor(aDC, bg);
  return BrushOf(bg);
}

HBRUSH TPeer::CtlColor(HDC aDC) {
  SetTextColor(aDC, ToColorRef(Control.Font().Color()));
  SetBkMode(aDC, TRANSPARENT);
  return BackgroundBrush(aDC);
}

HWND MakeChild(HWND aParent, const TChildWindow& aWindow) {
  // Has to be active while the window is created, since that is when the class name is matched to
  // common-controls 6. The window starts with zero size, and a failure returns a null handle.
  TActCtxScope context;
  const DWORD style = WS_CHILD | (aWindow.ClipSiblings ? WS_CLIPSIBLINGS : 0) | aWindow.Style;
  return CreateWindowExW(aWindow.ExStyle, aWindow.Class, L"", style, 0, 0, 0, 0, aParent, nullptr, ModuleHandle(),
                         nullptr);
}

// ---- menus ---------------------------------------------------------------------------------------

namespace {
// Compares addresses only and does not read through aItem, so it can be asked about an item that
// was deleted meanwhile. The root itself does not count as found.
bool InTree(const TMenuItem* aRoot, const TMenuItem* aItem) {
  for (int32_t i = 0; i < aRoot->Count(); ++i)
    if (aRoot->Items(i) == aItem || InTree(aRoot->Items(i), aItem)) return true;
  return false;
}
std::u16string MenuText(const TMenuItem* aItem) {
  std::u16string t = aItem->Caption();
  // Windows puts the text after a tab into a column of its own in the menu.
  if (aItem->ShortCut() != 0) t += u'\t' + ShortCutToText(aItem->ShortCut());
  return t;
}
}  // namespace

// Ids are handed out depth first to the items that can be chosen. With File holding Open and
// Close, followed by Help, Open is 1, Close 2 and Help 3; File gets none. The list is not cleared
// here, because the recursion adds to it.
void FillMenu(HMENU aMenu, TMenuItem* aItems, std::vector<TMenuItem*>& aIds) {
  for (int32_t i = 0; i < aItems->Count(); ++i) {
    TMenuItem* item = aItems->Items(i);
    // A hidden item takes its whole submenu with it, and none of them gets an id.
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      AppendMenuW(aMenu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (item->Enabled() ? 0 : MF_GRAYED) | (item->Checked() ? MF_CHECKED : 0);
    std::u16string text = MenuText(item);
    if (item->Count() > 0) {
      HMENU sub = CreatePopupMenu();
      FillMenu(sub, item, aIds);
      // Once attached, the submenu belongs to aMenu and is destroyed along with it.
      AppendMenuW(aMenu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), W(text));
    } else {
      aIds.push_back(item);
      // The item was pushed first, so the size is its index plus one and ids start at 1, leaving 0
      // free to mean no command.
      AppendMenuW(aMenu, flags, aIds.size(), W(text));
    }
  }
}

TMenuItem* MenuItemOf(UINT aId, const std::vector<TMenuItem*>& aIds, const TMenuItem* aRoot) {
  // The reverse of FillMenu: id 2 reads aIds[1]. The range test must come before the access, and
  // the tree test before the caller uses the item.
  if (aId == 0 || aId > aIds.size() || !aRoot) return nullptr;
  TMenuItem* item = aIds[aId - 1];
  return InTree(aRoot, item) ? item : nullptr;
}

}  // namespace Forms::Win32
