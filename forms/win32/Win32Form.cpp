// The window peer of forms: a top-level window whose client area is the
// form (Left/Top are the screen position of the client area, Width/Height
// its size), with the main menu as the window's menu bar.
#include "forms/win32/Win32Common.h"

namespace Forms::Win32 {

// Keeps a top-level window in step with its form, in both directions. Changes in the form reach
// the window through Apply, and window messages come back through Message, which updates the form
// or calls its methods. Setting the bounds or the menu bar runs inside a TSync scope, and
// ReadBounds returns while FSync is above zero, so the peer does not read back its own changes.
// Menu changes are posted and later rebuilt as one whole bar. The free functions at the end hand
// out a form's window, its modal flag and an owner for new windows.
HBRUSH BrushOf(COLORREF aColor);

namespace {

DWORD StyleOf(const TCustomForm& f) {
  DWORD s = WS_CLIPCHILDREN | WS_CAPTION;
  TBorderIcons icons = f.BorderIcons();
  switch (f.BorderStyle()) {
    case bsNone: s = WS_POPUP | WS_CLIPCHILDREN; break;
    case bsSizeable: case bsSizeToolWin: s |= WS_THICKFRAME; break;
    case bsDialog: s |= DS_MODALFRAME; break;
    default: break;
  }
  if (f.BorderStyle() != bsNone) {
    if (icons.Contains(biSystemMenu)) s |= WS_SYSMENU;
    if (icons.Contains(biMinimize) && f.BorderStyle() != bsDialog) s |= WS_MINIMIZEBOX;
    // Only bsSizeable gets the maximize box: a bsSizeToolWin form can be resized by its frame but
    // not maximized.
    if (icons.Contains(biMaximize) && f.BorderStyle() == bsSizeable) s |= WS_MAXIMIZEBOX;
  }
  return s;
}

DWORD ExStyleOf(const TCustomForm& f) {
  DWORD s = WS_EX_CONTROLPARENT;
  if (f.BorderStyle() == bsDialog) s |= WS_EX_DLGMODALFRAME;  // no icon in the caption
  if (f.BorderStyle() == bsToolWindow || f.BorderStyle() == bsSizeToolWin) s |= WS_EX_TOOLWINDOW;
  return s;
}

// The icon is loaded without LR_SHARED, so the caller owns the handle and must destroy it. A file
// that fails to load falls through to the module's icon, and the result is null when that is
// absent too.
HICON AppIcon(bool aSmall) {
  const std::u16string& path = Forms::Application->Icon();
  int size = GetSystemMetrics(aSmall ? SM_CXSMICON : SM_CXICON);
  if (!path.empty()) {
    std::u16string ext = path.size() > 4 ? path.substr(path.size() - 4) : u"";
    for (char16_t& c : ext) c = static_cast<char16_t>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    if (ext == u".ico")
      if (HANDLE h = LoadImageW(nullptr, W(path), IMAGE_ICON, size, size, LR_LOADFROMFILE))
        return static_cast<HICON>(h);
  }
  // The module's own icon (resource 1), when it has one.
  return static_cast<HICON>(LoadImageW(ModuleHandle(), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
}

class TFormPeer : public TPeer, public IMenuPeer {
 public:
  explicit TFormPeer(TCustomForm& f) : TPeer(f, Create(f)), Form(f) {}
  // Static because it runs while the base class is being constructed, before Form is bound. The
  // 100 by 100 size and the empty title only last until the form's state is applied.
  static HWND Create(TCustomForm& f) {
    TActCtxScope context;
    return CreateWindowExW(ExStyleOf(f), FormClass, L"", StyleOf(f), CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                           OwnerWindow(nullptr), nullptr, ModuleHandle(), nullptr);
  }
  ~TFormPeer() override {
    // The menu may have been given to another peer meanwhile; only a link that still points here
    // is cut.
    if (FLastMenu && FLastMenu->MenuPeer() == this) FLastMenu->SetMenuPeer(nullptr);
    if (Window) {
      if (HMENU m = GetMenu(Window)) {
        // Windows destroys a menu that is still attached along with its window, so the bar is
        // detached first and then destroyed exactly once.
        SetMenu(Window, nullptr);
        DestroyMenu(m);
      }
      for (HICON i : Icons)
        if (i) DestroyIcon(i);
    }
  }
  void ApplyAll() override {
    Apply(chStyle);
    TPeer::ApplyAll();
    Icons[0] = AppIcon(false);
    Icons[1] = AppIcon(true);
    if (Icons[0]) SendMessageW(Window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icons[0]));
    if (Icons[1]) SendMessageW(Window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icons[1]));
  }

  // Turns a client rectangle into the outer window rectangle for the current frame and menu. With
  // 8-pixel edges and 31 pixels above the client area, a 300 by 200 client at 100,100 gives {92,
  // 69, 408, 308}, a window of 316 by 239.
  RECT WindowRectOf(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) const {
    RECT r{aLeft, aTop, aLeft + aWidth, aTop + aHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_STYLE)), GetMenu(Window) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_EXSTYLE)));
    return r;
  }

  void Apply(TChange w) override {
    switch (w) {
      case chText: SetWindowTextW(Window, W(Form.Caption())); break;
      case chBounds: {
        // SetWindowPos sends WM_MOVE and WM_SIZE before it returns; the scope keeps ReadBounds
        // from writing them into the form.
        TSync s(*this);
        RECT r = WindowRectOf(Form.Left(), Form.Top(), Form.Width(), Form.Height());
        SetWindowPos(Window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      }
      case chVisible:
        if (Form.Visible()) {
          // A modal form belongs to the window it is shown over.
          if (Form.Modal())
            if (HWND owner = GetActiveWindow(); owner && owner != Window && !IsChild(Window, owner))
              SetWindowLongPtrW(Window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
          ShowWindow(Window, SW_SHOW);
          SetForegroundWindow(Window);
          // Must follow ShowWindow: a child of a hidden form does not count as visible, and
          // FocusActiveControl would skip it.
          FocusActiveControl();
        } else {
          // The owner takes the activation back before the window goes.
          if (HWND owner = GetWindow(Window, GW_OWNER); owner && GetActiveWindow() == Window) {
            // A disabled window cannot take the activation, and hiding the active window first
            // would let Windows pick some other window.
            EnableWindow(owner, TRUE);
            SetActiveWindow(owner);
          }
          ShowWindow(Window, SW_HIDE);
        }
        break;
      case chMenu:
        if (TMainMenu* m = Form.Menu()) m->SetMenuPeer(this);
        if (FLastMenu && FLastMenu != Form.Menu() && FLastMenu->MenuPeer() == this) FLastMenu->SetMenuPeer(nullptr);
        FLastMenu = Form.Menu();
        MenuChanged();
        break;
      case chStyle:
        if (IsWindowVisible(Window)) break;  // the frame only before the first show
        // This overwrites the whole style, and StyleOf never includes WS_VISIBLE, so it would
        // clear that bit on a window already shown.
        SetWindowLongPtrW(Window, GWL_STYLE, StyleOf(Form));
        SetWindowLongPtrW(Window, GWL_EXSTYLE, ExStyleOf(Form));
        SetWindowPos(Window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        Apply(chBounds);
        break;
      default: TPeer::Apply(w);
    }
  }

  void FocusActiveControl() {
    if (TWinControl* c = Form.ActiveControl())
      if (TPeer* p = PeerOf(*c); p && p->Window && IsWindowVisible(p->Window)) {
        ::SetFocus(p->Window);
        return;
      }
  }

  void MenuChanged() override {
    if (MenuPending || !Window) return;
    // Several item changes in a row share one posted message. Posting also lets a menu handler
    // return before its bar is destroyed.
    MenuPending = true;
    PostMessageW(Window, WM_VK_REBUILDMENU, 0, 0);
  }

  void RebuildMenu() {
    // Cleared first, so that a change made during the rebuild can post again.
    MenuPending = false;
    HMENU old = GetMenu(Window);
    HMENU bar = nullptr;
    MenuIds.clear();
    if (TMainMenu* m = Form.Menu()) {
      bar = CreateMenu();
      FillMenu(bar, m->Items(), MenuIds);
    }
    // The client area keeps its size: the window grows by the bar.
    {
      // Adding a 20-pixel bar cuts a 200-pixel client area to 180. The scope keeps that 180 out of
      // the form, and Apply(chBounds) below then grows the window by 20.
      TSync s(*this);
      SetMenu(Window, bar);
    }
    if (old) DestroyMenu(old);
    Apply(chBounds);
  }

  // The client area as the form's bounds (screen position, size).
  void ReadBounds() {
    // A minimized window has no useful client size or position, so the form keeps its last bounds.
    if (FSync > 0 || IsIconic(Window)) return;
    RECT rc;
    GetClientRect(Window, &rc);
    POINT origin{0, 0};
    ClientToScreen(Window, &origin);
    TSync s(*this);
    Form.SetBounds(origin.x, origin.y, rc.right, rc.bottom);
  }

  bool Message(UINT m, WPARAM wp, LPARAM l, LRESULT& r) override {
    switch (m) {
      case WM_CLOSE:
        // Handled here because the default action for WM_CLOSE would destroy the window.
        Form.Close();
        r = 0;
        return true;
      case WM_SIZE:
      case WM_MOVE:
        ReadBounds();
        return false;
      case WM_GETMINMAXINFO: {
        const TSizeConstraints& c = Form.Constraints();
        auto* mm = reinterpret_cast<MINMAXINFO*>(l);
        RECT min = WindowRectOf(0, 0, c.MinWidth, c.MinHeight);
        RECT max = WindowRectOf(0, 0, c.MaxWidth, c.MaxHeight);
        // Constraints are client sizes, while Windows wants outer sizes. Zero means no limit and
        // leaves the system's value in place.
        if (c.MinWidth > 0) mm->ptMinTrackSize.x = min.right - min.left;
        if (c.MinHeight > 0) mm->ptMinTrackSize.y = min.bottom - min.top;
        if (c.MaxWidth > 0) mm->ptMaxTrackSize.x = max.right - max.left;
        if (c.MaxHeight > 0) mm->ptMaxTrackSize.y = max.bottom - max.top;
        r = 0;
        return true;
      }
      case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(Window, &rc);
        ::FillRect(reinterpret_cast<HDC>(wp), &rc, BrushOf(ToColorRef(Form.Color())));
        r = 1;
        return true;
      }
      case WM_ACTIVATE:
        // Back from a message box or a dialog: the focus goes to the form's control.
        if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) {
          if (Form.ActiveControl()) {
            FocusActiveControl();
            r = 0;
            return true;
          }
        }
        return false;
      case WM_COMMAND:
        // Menu commands have no window in l and zero in the high word; control notifications carry
        // their window handle.
        if (l == 0 && HIWORD(wp) == 0) {
          TMainMenu* menu = Form.Menu();
          if (TMenuItem* item = menu ? MenuItemOf(LOWORD(wp), MenuIds, menu->Items()) : nullptr) item->Click();
          r = 0;
          return true;
        }
        return false;
      // The bar is not replaced while one of its menus is open.
      case WM_ENTERMENULOOP:
        InMenuLoop = true;
        return false;
      case WM_EXITMENULOOP:
        InMenuLoop = false;
        if (RebuildDeferred) {
          RebuildDeferred = false;
          // The postponed message left MenuPending set, and MenuChanged would return at once
          // without this reset.
          MenuPending = false;
          MenuChanged();
        }
        return false;
      case WM_VK_REBUILDMENU:
        if (InMenuLoop) RebuildDeferred = true;
        else RebuildMenu();
        r = 0;
        return true;
      default: return TPeer::Message(m, wp, l, r);
    }
  }

  TCustomForm& Form;
  bool ModalRunning = false;
  bool MenuPending = false;
  bool InMenuLoop = false, RebuildDeferred = false;
  TMainMenu* FLastMenu = nullptr;
  // Maps command ids back to items for WM_COMMAND. The pointers are not owned, and RebuildMenu
  // refills the list with each bar.
  std::vector<TMenuItem*> MenuIds;
  HICON Icons[2] = {nullptr, nullptr};
};

}  // namespace

std::unique_ptr<TPeer> MakeFormPeer(TCustomForm& aForm) { return std::make_unique<TFormPeer>(aForm); }

// The pointer leads into the peer, so it must not be used after the peer is gone.
bool* ModalFlagOf(TCustomForm& aForm) {
  auto* p = dynamic_cast<TFormPeer*>(aForm.Peer());
  return p && p->Window ? &p->ModalRunning : nullptr;
}

HWND WindowOfForm(const TCustomForm* aForm) {
  TPeer* p = aForm ? PeerOf(*aForm) : nullptr;
  return p ? p->Window : nullptr;
}

// Tries the preferred form even if hidden, then the active form if visible, then the thread's
// active window. The result can be null.
HWND OwnerWindow(const TCustomForm* aPreferred) {
  if (HWND w = WindowOfForm(aPreferred)) return w;
  if (HWND w = WindowOfForm(Forms::Application->ActiveForm()); w && IsWindowVisible(w)) return w;
  HWND active = GetActiveWindow();
  return active;
}

}  // namespace Forms::Win32
