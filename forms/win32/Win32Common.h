#pragma once
// Shared pieces of the Win32 backend: conversions, fonts, the canvas over a
// device context and the base of every window peer.
//
// The forms headers come first: <windows.h> defines VK_RETURN, RGB, MB_OK,
// TextOut, MessageBox, ... as macros, which must not meet the forms layer's
// own declarations of those names. Each file of this folder includes this
// header before anything else.
#include <memory>
#include <string>
#include <vector>

#include "forms/Backend.h"
#include "forms/Forms.h"
#include "platform/MessageBox.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#undef TextOut
#undef MessageBox
#undef DrawText

namespace Forms::Win32 {

// Texts: char16_t and the W functions' wchar_t are both UTF-16 here.
inline const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
inline std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }
inline std::u16string FromW(const wchar_t* s, size_t n) {
  return std::u16string(reinterpret_cast<const char16_t*>(s), n);
}
inline std::u16string FromW(const wchar_t* s) { return s ? FromW(s, wcslen(s)) : std::u16string(); }
std::u16string WindowText(HWND aWindow);

COLORREF ToColorRef(TColor aColor);
TColor SystemColorOf(uint8_t aIndex);
// A font of the cache (never freed while the backend is installed): the
// size in points scaled to the screen's pixels per inch.
HFONT FontOf(const TFont& aFont);
// The screen's pixels per inch (vertical).
int ScreenDpi();
TShiftState KeyShift();
// The module this backend is part of (the plug-in DLL), for resources and classes.
HINSTANCE ModuleHandle();

// The backend's ReportLater: an error raised while painting, shown by the
// forms layer's error report once the message loop is back (a posted message).
void ReportLater(const std::exception_ptr& aError, const TObject* aSender);

// A canvas over a device context. Control coordinates become device
// coordinates by adding the offset.
class TWinCanvas : public TCanvas {
 public:
  TWinCanvas(HDC aDC, POINT aOffset, const TFont& aFont);
  ~TWinCanvas() override;
  void FillRect(const TRect& aRect) override;
  void TextOut(int32_t aX, int32_t aY, const std::u16string& aText) override;
  void TextRect(TRect& aRect, std::u16string& aText, TTextFormat aFormat) override;
  int32_t TextWidth(const std::u16string& aText) const override;
  int32_t TextHeight(const std::u16string& aText) const override;
  void FrameRect(const TRect& aRect) override;
  void DrawCheck(const TRect& aRect, bool aChecked) override;

 private:
  RECT Map(const TRect& r) const;
  void UseFont() const;
  HDC FDC;
  POINT FOffset;
  int FSaved;
};

// The base of every Win32 peer: one window for one control (TControlPeer).
class TPeer : public TControlPeer {
 public:
  TPeer(TControl& aControl, HWND aWindow);
  ~TPeer() override;
  void SetFocus() override;

  void Apply(TChange aWhat) override;
  bool HasWidget() const override { return Window != nullptr; }
  // Where child controls' windows go.
  virtual HWND Container() { return Window; }
  // A message of the window (subclassed); true = handled, with aResult.
  virtual bool Message(UINT aMsg, WPARAM aW, LPARAM aL, LRESULT& aResult);
  // WM_COMMAND / WM_NOTIFY that this control's window sent to its parent.
  virtual bool Command(WORD aCode) { (void)aCode; return false; }
  virtual bool Notify(NMHDR* aHeader, LRESULT& aResult) { (void)aHeader; (void)aResult; return false; }
  // WM_CTLCOLOR* from this control's window: the brush to paint with, or nullptr.
  virtual HBRUSH CtlColor(HDC aDC);
  // The parent window's background for a control without its own.
  HBRUSH BackgroundBrush(HDC aDC);
  // Subclasses another window (a part of this control) into Message.
  void Hook(HWND aWindow);

  HWND Window;

 protected:
  HBRUSH FBrush = nullptr;  // of the control's own colour
  TColor FBrushColor = clNone;
  std::vector<HWND> FHooked;
};

TPeer* PeerOf(const TControl& aControl);
TPeer* PeerOfWindow(HWND aWindow);
TCustomForm* FormOfWindow(HWND aWindow);
// Creates the peer (and window) of one control under a parent window.
std::unique_ptr<TPeer> MakePeer(TControl& aControl, HWND aParent);
std::unique_ptr<TPeer> MakeListViewPeer(TCustomListView& aView, HWND aParent);
std::unique_ptr<TPeer> MakeListBoxPeer(TListBox& aBox, HWND aParent);
// A child window of a control's peer, hidden until ApplyAll shows it: its
// window class, its styles besides WS_CHILD, and whether it clips its
// siblings. A window that siblings may overlay without hiding it (a label
// under a bevel) does not clip them.
struct TChildWindow {
  const wchar_t* Class;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  bool ClipSiblings = true;
};
HWND MakeChild(HWND aParent, const TChildWindow& aWindow);

// The window class of panels and other plain containers, and of forms.
extern const wchar_t* const PanelClass;
extern const wchar_t* const FormClass;
extern const wchar_t* const SplitterClass;
void RegisterClasses();
void UnregisterClasses();

// The modal loop slot of a form's peer: the loop runs while it is set.
bool* ModalFlagOf(TCustomForm& aForm);
// The top-level window of a form (nullptr without a peer).
HWND WindowOfForm(const TCustomForm* aForm);
// The window that owns new top-level windows and message boxes: the active
// form's, else the process's active window.
HWND OwnerWindow(const TCustomForm* aPreferred = nullptr);

// Menus: a Win32 menu from the items under aItems; each command id maps to
// an item through aIds (index + 1).
void FillMenu(HMENU aMenu, TMenuItem* aItems, std::vector<TMenuItem*>& aIds);
// The item of command aId while it is still in the tree under aRoot.
TMenuItem* MenuItemOf(UINT aId, const std::vector<TMenuItem*>& aIds, const TMenuItem* aRoot);

// Posted to a form's window to rebuild its main menu once, and to the
// message-only window for a deferred error report.
constexpr UINT WM_VK_REBUILDMENU = WM_APP + 1;
constexpr UINT WM_VK_REPORT = WM_APP + 2;

// The activation context of the common-controls 6 manifest (a resource of
// this module); Activate is a no-op when it could not be made.
class TActCtxScope {
 public:
  TActCtxScope();
  ~TActCtxScope();
  TActCtxScope(const TActCtxScope&) = delete;
  TActCtxScope& operator=(const TActCtxScope&) = delete;

 private:
  ULONG_PTR FCookie = 0;
  bool FActive = false;
};

}  // namespace Forms::Win32
