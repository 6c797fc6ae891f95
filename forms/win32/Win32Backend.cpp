// The Win32 backend: window classes, the message loop (modal loops with the
// owner disabled, shortcuts routed before the focused control, the idle-time
// update when the queue runs empty, timers), pop-up menus, text metrics and
// installation.
#include "forms/win32/Win32Common.h"

#include <algorithm>
#include <climits>

#include "forms/win32/Win32Backend.h"

namespace Forms::Win32 {

void FreeGdiCaches();
int WinMessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags);
bool RunInputQuery(const std::u16string& aCaption, const std::u16string& aPrompt, std::u16string& aValue);
bool RunSelectFolder(const std::u16string& aCaption, std::u16string& aDirectory, HWND aOwner);
std::u16string ReadClipboard(HWND aOwner);
void WriteClipboard(HWND aOwner, const std::u16string& aText);

const wchar_t* const PanelClass = L"NorvixFormsPanel";
const wchar_t* const FormClass = L"NorvixFormsWindow";
const wchar_t* const SplitterClass = L"NorvixFormsSplitter";

namespace {

const wchar_t* const SinkClass = L"NorvixFormsSink";
HWND Sink = nullptr;       // message-only window: deferred reports, timers, clipboard
HMODULE RichEdit = nullptr;
bool IsInstalled = false;
bool QuitSeen = false;
Platform::TMessageBoxSink PreviousSink;
constexpr UINT_PTR TimerId = 1;

struct TReport {
  std::exception_ptr Error;
  const TCustomForm* Form;
};

LRESULT CALLBACK SinkProc(HWND aWindow, UINT aMsg, WPARAM aW, LPARAM aL) {
  if (aMsg == WM_VK_REPORT) {
    std::unique_ptr<TReport> report(reinterpret_cast<TReport*>(aL));
    FromLoop(nullptr, [&] { Forms::Application->HandleException(report->Error, report->Form); });
    return 0;
  }
  if (aMsg == WM_TIMER && aW == TimerId) {
    KillTimer(aWindow, TimerId);
    FromLoop(nullptr, [] { Forms::Application->CheckTimers(); });
    if (IBackend* b = Forms::Application->Backend()) b->TimersChanged();
    return 0;
  }
  return DefWindowProcW(aWindow, aMsg, aW, aL);
}

bool IsDialogKey(uint16_t aKey, TShiftState aShift) {
  switch (aKey) {
    case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_APPS: return true;
    case VK_F10: return aShift.Contains(ssShift);
    default:
      return aShift.Contains(ssAlt) && !aShift.Contains(ssCtrl) &&
             ((aKey >= 'A' && aKey <= 'Z') || (aKey >= '0' && aKey <= '9'));
  }
}

// Controls whose windows take the keys they want themselves (typing and
// caret keys, or keys the peer passes on to the control).
bool TakesOwnKeys(const TWinControl* c) {
  return dynamic_cast<const TEdit*>(c) || dynamic_cast<const TRichEdit*>(c) ||
         dynamic_cast<const TCustomListView*>(c) || dynamic_cast<const TListBox*>(c);
}

// Set when a key pressed with Alt held was used by a form (Alt+U moving to
// a list): the release of that Alt is then kept from the system's default
// window procedure, which would take an Alt pressed and released with no key
// it saw in between as the key that arms the menu bar, and give the next key
// (Down, Shift+F10) to the menu bar instead of the control.
bool AltComboUsed = false;

// Keys around an Alt combination that the default window procedure must not
// see (above); true = dropped.
bool DropAltRelease(const MSG& m) {
  if (m.wParam != VK_MENU) return false;
  const bool fresh = (m.lParam & (LPARAM{1} << 30)) == 0;  // not an auto-repeat
  if (m.message == WM_SYSKEYDOWN && fresh) AltComboUsed = false;
  if ((m.message == WM_SYSKEYUP || m.message == WM_KEYUP) && AltComboUsed) {
    AltComboUsed = false;
    return true;
  }
  return false;
}

// A key for a form: its shortcuts run before the focused control sees the
// key; the dialog keys (Enter, Esc, Tab, Alt+letter, the Menu key) go to the
// form unless the focused control's window takes them. True = used.
bool RouteKey(const MSG& m) {
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  TCustomForm* form = FormOfWindow(m.hwnd);
  if (!form) return false;
  auto vk = static_cast<uint16_t>(m.wParam);
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk > 0xFF) return false;
  TShiftState shift = KeyShift();
  const bool used = FromLoop(form, true, [&] {
    if (form->IsShortCut(vk, shift)) return true;
    if (!IsDialogKey(vk, shift)) return false;
    TWinControl* focused = form->ActiveControl();
    if (focused && focused->WantsKey(vk, shift) && TakesOwnKeys(focused)) return false;
    return form->DialogKey(vk, shift);
  });
  if (used && shift.Contains(ssAlt)) AltComboUsed = true;
  return used;
}

// One message, or (aWait) the idle-time update and a wait for the next one
// when there is none. False once WM_QUIT was seen (it is posted again for
// the loop outside).
bool Pump(bool aWait) {
  MSG m;
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (!aWait) return true;
    FromLoop(nullptr, [] { Forms::Application->Idle(); });
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE))
      MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return true;
  }
  if (m.message == WM_QUIT) {
    QuitSeen = true;
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  if (DropAltRelease(m) || RouteKey(m)) return true;
  TranslateMessage(&m);
  DispatchMessageW(&m);
  return true;
}

class TWinBackend : public TBackend {
 public:
  TWinBackend() {
    FMeasure = CreateCompatibleDC(nullptr);
  }
  ~TWinBackend() override {
    if (FMeasure) DeleteDC(FMeasure);
  }

  void RunModal(TCustomForm& aForm) override {
    bool* flag = ModalFlagOf(aForm);
    if (!flag || *flag || aForm.ModalResult() != mrNone || !aForm.Visible()) return;
    HWND window = WindowOfForm(&aForm);
    // The window it was shown over is disabled while the dialog runs.
    HWND owner = GetWindow(window, GW_OWNER);
    const bool reenable = owner && !EnableWindow(owner, FALSE);
    *flag = true;
    {
      TActCtxScope context;
      QuitSeen = false;
      while ((flag = ModalFlagOf(aForm)) && aForm.ModalResult() == mrNone && aForm.Visible())
        if (!Pump(true)) break;
    }
    if ((flag = ModalFlagOf(aForm))) *flag = false;
    if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
  }

  void ProcessMessages() override {
    for (int i = 0; i < 1000; ++i) {
      MSG m;
      if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) break;
      if (!Pump(false)) break;
    }
  }

  TMenuItem* Popup(TPopupMenu& aMenu, TPoint aPoint) override {
    std::vector<TMenuItem*> ids;
    HMENU menu = CreatePopupMenu();
    FillMenu(menu, aMenu.Items(), ids);
    HWND owner = OwnerWindow(nullptr);
    if (!owner) owner = Sink;
    UINT chosen;
    {
      TActCtxScope context;
      chosen = static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, aPoint.X,
                                                  aPoint.Y, owner, nullptr));
    }
    DestroyMenu(menu);
    return MenuItemOf(chosen, ids, aMenu.Items());
  }

  int32_t TextWidth(const TFont& aFont, std::u16string_view aText) override {
    SelectObject(FMeasure, FontOf(aFont));
    SIZE sz{};
    GetTextExtentPoint32W(FMeasure, reinterpret_cast<const wchar_t*>(aText.data()), static_cast<int>(aText.size()), &sz);
    return sz.cx;
  }
  int32_t TextHeight(const TFont& aFont) override {
    SelectObject(FMeasure, FontOf(aFont));
    TEXTMETRICW tm{};
    GetTextMetricsW(FMeasure, &tm);
    return tm.tmHeight;
  }
  TColor SystemColor(uint8_t aIndex) override { return SystemColorOf(aIndex); }

  std::u16string ClipboardText() override { return ReadClipboard(Sink); }
  void SetClipboardText(const std::u16string& aText) override { WriteClipboard(Sink, aText); }

  bool InputQuery(const std::u16string& aCaption, const std::u16string& aPrompt, std::u16string& aValue) override {
    return RunInputQuery(aCaption, aPrompt, aValue);
  }
  bool SelectDirectory(const std::u16string& aCaption, std::u16string& aDirectory, TCustomForm* aParent) override {
    return RunSelectFolder(aCaption, aDirectory, OwnerWindow(aParent));
  }

  TRect DesktopRect() override {
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (w <= 0 || h <= 0) return Rect(0, 0, 1280, 1024);
    return Bounds(x, y, w, h);
  }
  int32_t BitsPerPixel() override {
    HDC dc = GetDC(nullptr);
    int bits = dc ? GetDeviceCaps(dc, BITSPIXEL) : 32;
    if (dc) ReleaseDC(nullptr, dc);
    return bits;
  }

  // A system timer on the sink window, so that the forms timers also fire
  // inside the system's own loops (message boxes, menus, moving a window).
  void TimersChanged() override {
    if (!Sink) return;
    uint32_t next = Forms::Application->NextTimerDue();
    if (next == UINT32_MAX) KillTimer(Sink, TimerId);
    else SetTimer(Sink, TimerId, std::max<uint32_t>(next, USER_TIMER_MINIMUM), nullptr);
  }

  void ReportLater(const std::exception_ptr& aError, const TObject* aSender) override {
    Win32::ReportLater(aError, aSender);
  }

 protected:
  std::unique_ptr<TControlPeer> MakePeer(TControl& aControl, TControlPeer* aParent) override {
    return Win32::MakePeer(aControl, aParent ? static_cast<TPeer*>(aParent)->Container() : nullptr);
  }
  // The system puts a new child window below its siblings; in the forms layer
  // the control made (or brought to the front) last is on top.
  void ChildrenMade(TWinControl& aParent) override {
    if (TPeer* first = PeerOf(*aParent.Controls(0))) first->Apply(chZOrder);
  }

 private:

  HDC FMeasure = nullptr;
};

void Remeasure(TControl& aControl) {
  aControl.MetricsChanged();
  if (auto* w = dynamic_cast<TWinControl*>(&aControl))
    for (int32_t i = 0; i < w->ControlCount(); ++i) Remeasure(*w->Controls(i));
}

void DropPeers(TControl& aControl) {
  if (auto* w = dynamic_cast<TWinControl*>(&aControl))
    for (int32_t i = 0; i < w->ControlCount(); ++i) DropPeers(*w->Controls(i));
  aControl.SetPeer(nullptr);
}

void RemeasureAll() {
  for (int32_t i = 0; i < Forms::Application->FormCount(); ++i) Remeasure(*Forms::Application->Form(i));
}

}  // namespace

void ReportLater(const std::exception_ptr& aError, const TObject* aSender) {
  try {
    auto report = std::make_unique<TReport>(TReport{aError, TApplication::FormOf(aSender)});
    if (Sink && PostMessageW(Sink, WM_VK_REPORT, 0, reinterpret_cast<LPARAM>(report.get()))) report.release();
  } catch (...) {
  }
}

void RegisterClasses() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = ModuleHandle();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpfnWndProc = &DefWindowProcW;
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = FormClass;
  RegisterClassExW(&wc);
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpszClassName = PanelClass;
  RegisterClassExW(&wc);
  wc.lpszClassName = SplitterClass;
  RegisterClassExW(&wc);
  wc.style = 0;
  wc.lpfnWndProc = &SinkProc;
  wc.lpszClassName = SinkClass;
  RegisterClassExW(&wc);
}

void UnregisterClasses() {
  for (const wchar_t* c : {FormClass, PanelClass, SplitterClass, SinkClass}) UnregisterClassW(c, ModuleHandle());
}

bool Install(void*) {
  if (IsInstalled) return true;
  {
    TActCtxScope context;
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
  }
  // The rich edit class exists once its library is loaded.
  RichEdit = LoadLibraryW(L"msftedit.dll");
  if (!RichEdit) RichEdit = LoadLibraryW(L"riched20.dll");
  RegisterClasses();
  Sink = CreateWindowExW(0, SinkClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleHandle(), nullptr);
  // A desktop without a display (Wine started without one) makes message
  // windows but no top-level window: no backend then.
  HWND probe = CreateWindowExW(0, FormClass, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, ModuleHandle(), nullptr);
  if (probe) DestroyWindow(probe);
  if (!Sink || !probe) {
    if (Sink) DestroyWindow(Sink);
    Sink = nullptr;
    if (RichEdit) FreeLibrary(RichEdit);
    RichEdit = nullptr;
    UnregisterClasses();
    return false;
  }
  Forms::Application->SetBackend(std::make_unique<TWinBackend>());
  PreviousSink = Platform::SetMessageBoxSink(&WinMessageBox);
  IsInstalled = true;
  RemeasureAll();
  return true;
}

void Uninstall() {
  if (!IsInstalled) return;
  for (int32_t i = 0; i < Forms::Application->FormCount(); ++i) DropPeers(*Forms::Application->Form(i));
  Platform::SetMessageBoxSink(PreviousSink);
  PreviousSink = nullptr;
  Forms::Application->SetBackend(nullptr);
  // Reports still posted to the sink are dropped with it.
  MSG m;
  while (PeekMessageW(&m, Sink, WM_VK_REPORT, WM_VK_REPORT, PM_REMOVE))
    delete reinterpret_cast<TReport*>(m.lParam);
  DestroyWindow(Sink);
  Sink = nullptr;
  UnregisterClasses();
  FreeGdiCaches();
  if (RichEdit) FreeLibrary(RichEdit);
  RichEdit = nullptr;
  IsInstalled = false;
  RemeasureAll();
}

bool Installed() { return IsInstalled; }

void* WindowOf(const TControl& aControl) {
  TPeer* p = PeerOf(aControl);
  return p ? p->Window : nullptr;
}

}  // namespace Forms::Win32
