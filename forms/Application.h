#pragma once
// The application object, the screen, the clipboard, timers and the common
// dialogs (message box, one-line input box, folder browser).
//
// Forms::Application is the one application object. Without a backend it is
// headless: nothing is drawn, ShowModal calls OnShowModal, pop-up menus call
// OnPopupMenu, InputQuery calls OnInputQuery, SelectDirectory calls
// OnSelectDirectory (each declines when not set), the clipboard is a string
// in memory, and text is measured with the headless metrics (Canvas.h).
// SetBackend installs a window system (forms/qt: Forms::Qt::Install()).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "forms/Component.h"
#include "forms/Peers.h"

namespace Forms {

class TCustomForm;
class TMenuItem;
class TPopupMenu;
class TTimer;
class TWinControl;

class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // ---- backend ------------------------------------------------------------------------------------
  IBackend* Backend() const { return FBackend.get(); }
  // Installs (or, with nullptr, removes) the backend; returns the previous one.
  std::unique_ptr<IBackend> SetBackend(std::unique_ptr<IBackend> aBackend);
  bool Headless() const { return FBackend == nullptr; }

  const std::u16string& Title() const { return FTitle; }
  void SetTitle(const std::u16string& v) { FTitle = v; }
  // Path of the application's icon image; empty when it has none.
  const std::u16string& Icon() const { return FIcon; }
  void SetIcon(const std::u16string& v) { FIcon = v; }

  // ---- the message loop ---------------------------------------------------------------------------
  // Handles waiting events (backend), then fires the timers that are due.
  void ProcessMessages();
  // The idle-time work: fires due timers, then updates the actions of every
  // shown form (Actions.h). A backend calls it when its event loop is about
  // to wait; tests call it directly. Re-entrant calls do nothing.
  void Idle();
  // Fires every enabled timer whose interval has passed (Platform::GetTickCount).
  void CheckTimers();
  // Milliseconds until the next enabled timer is due (0 = due now), or
  // UINT32_MAX when no timer is enabled.
  uint32_t NextTimerDue() const;

  // ---- the default error report -------------------------------------------------------------------
  // Every event and action handler that the forms layer dispatches runs under Dispatch: user input
  // reaching a control, a menu item or an action (Click, keys, mouse, list input, shortcuts,
  // focus), the events of showing, activating and closing a form, the idle-time update and
  // timers; a backend runs every call that its window system makes into the forms layer through
  // DispatchFromLoop. An error a handler raises ends the whole dispatch (the rest of that input is
  // not processed, as when code raises past its caller) and is shown by HandleException; the
  // form stays open with its state. A dispatch inside another one (a handler that clicks a
  // button) lets the error go on to the outer one. A modal loop starts afresh (TLoopScope), so an
  // error inside a dialog shown from a handler is reported in that dialog, which stays open.
  // An event that a setter raises when code changes a control (OnChange of SetText) is part of
  // that code: the error goes to its caller. Returns false when the handler raised.
  template <class F>
  bool Dispatch(const TObject* aSender, F&& aHandler) {
    if (FDispatchDepth > 0) {
      aHandler();
      return true;
    }
    return RunDispatch(aSender, &Call<std::remove_reference_t<F>>, AsPointer(aHandler));
  }
  // Dispatch for a handler with a result: aFailed when it raised.
  template <class R, class F>
  R DispatchResult(const TObject* aSender, R aFailed, F&& aHandler) {
    R result = aFailed;
    Dispatch(aSender, [&] { result = aHandler(); });
    return result;
  }
  // Dispatch as the outermost one, for a backend's event callbacks: nothing ever escapes, not even
  // an error of the report itself.
  template <class F>
  bool DispatchFromLoop(const TObject* aSender, F&& aHandler) noexcept {
    TLoopScope scope;
    try {
      return Dispatch(aSender, aHandler);
    } catch (...) {
      return false;
    }
  }
  // Shows the error being handled (call it from a catch block): one message box titled with the
  // caption of aSender's form (the active form's, or the application title, when it has none),
  // with an error icon and the error's message. An error raised while such a box is up (a
  // handler that fails on every repaint behind it) is not shown again.
  void HandleException(const TObject* aSender);
  // The same for an error caught earlier, where no modal loop could run (a
  // backend's paint callback); aForm as found by FormOf when it was caught.
  void HandleException(const std::exception_ptr& aError, const TCustomForm* aForm);
  // The form a handler's sender belongs to (its caption titles the report).
  static const TCustomForm* FormOf(const TObject* aSender);
  // Dispatch nesting of the current message loop (0 = no handler is running).
  int32_t DispatchDepth() const { return FDispatchDepth; }
  // A new message loop: handlers dispatched while it lives start a new outermost dispatch.
  // With aCallerCatches, they run as inside one: every error goes on to the code that made
  // the scope (a backend's paint callback, which reports it once the paint is over).
  class TLoopScope {
   public:
    explicit TLoopScope(bool aCallerCatches = false);
    ~TLoopScope();
    TLoopScope(const TLoopScope&) = delete;
    TLoopScope& operator=(const TLoopScope&) = delete;

   private:
    int32_t FSaved;
  };

  // ---- dialogs ------------------------------------------------------------------------------------
  // Platform::MessageBox (a backend installs itself as its sink).
  int32_t MessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags);

  // ---- headless hooks (used only without a backend) ----------------------------------------------
  // Drives a form "shown" modally; see Form.h. Default: nothing (mrCancel).
  std::function<void(TCustomForm& Form)> OnShowModal;
  // Chooses the item of a pop-up menu that opens at a screen point. Default: none.
  std::function<TMenuItem*(TPopupMenu& Menu, TPoint ScreenPoint)> OnPopupMenu;
  // Answers InputQuery; default: cancelled.
  std::function<bool(const std::u16string& Caption, const std::u16string& Prompt, std::u16string& Value)>
      OnInputQuery;
  // Answers SelectDirectory; default: cancelled.
  std::function<bool(const std::u16string& Caption, std::u16string& Directory)> OnSelectDirectory;

  // Installs a handler for OnShowModal and returns the previous one.
  std::function<void(TCustomForm&)> SetShowModalHandler(std::function<void(TCustomForm&)> aHandler);

  // ---- bookkeeping --------------------------------------------------------------------------------
  int32_t FormCount() const { return static_cast<int32_t>(FForms.size()); }
  TCustomForm* Form(int32_t aIndex) const { return FForms.at(static_cast<size_t>(aIndex)); }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  int32_t ModalLevel() const { return FModalLevel; }
  bool HasForm(const TCustomForm* aForm) const;
  void AddForm(TCustomForm* aForm);
  void RemoveForm(TCustomForm* aForm);
  void SetActiveForm(TCustomForm* aForm);
  void EnterModal(TCustomForm* aForm);
  void LeaveModal(TCustomForm* aForm);
  TCustomForm* TopModalForm() const { return FModalStack.empty() ? nullptr : FModalStack.back(); }
  void AddTimer(TTimer* aTimer);
  void RemoveTimer(TTimer* aTimer);
  void TimersChanged();

 private:
  template <class F>
  static void Call(void* aHandler) {
    (*static_cast<F*>(aHandler))();
  }
  template <class F>
  static void* AsPointer(F& aHandler) {
    return const_cast<void*>(static_cast<const void*>(&aHandler));
  }
  bool RunDispatch(const TObject* aSender, void (*aCall)(void*), void* aHandler);
  void ShowException(const TCustomForm* aForm);
  std::unique_ptr<IBackend> FBackend;
  std::u16string FTitle, FIcon;
  std::vector<TCustomForm*> FForms;
  std::vector<TCustomForm*> FModalStack;
  std::vector<TTimer*> FTimers;
  TCustomForm* FActiveForm = nullptr;
  int32_t FModalLevel = 0;
  bool FInIdle = false;
  int32_t FDispatchDepth = 0;
  bool FShowingError = false;
};

// The application object of the process. A backend module that carries its
// own copy of this layer (forms/qt/QtModule.h) points its copy at the host
// library's object before it touches any form; nothing else assigns it.
extern TApplication* Application;

// Facts about the screen. Without a backend: a 1280x1024 desktop at 32 bits
// per pixel, which tests may change with SetHeadless.
class TScreen : public TObject {
 public:
  TRect DesktopRect() const;
  int32_t DesktopLeft() const { return DesktopRect().Left; }
  int32_t DesktopTop() const { return DesktopRect().Top; }
  int32_t DesktopWidth() const { return DesktopRect().Width(); }
  int32_t DesktopHeight() const { return DesktopRect().Height(); }
  int32_t Width() const { return DesktopWidth(); }
  int32_t Height() const { return DesktopHeight(); }
  int32_t PixelsPerInch() const { return 96; }
  int32_t BitsPerPixel() const;
  TCustomForm* ActiveForm() const { return Application->ActiveForm(); }
  TWinControl* ActiveControl() const;
  void SetHeadless(const TRect& aDesktop, int32_t aBitsPerPixel) { FDesktop = aDesktop; FBits = aBitsPerPixel; }

 private:
  TRect FDesktop = Rect(0, 0, 1280, 1024);
  int32_t FBits = 32;
};

extern TScreen* const Screen;

// Plain-text clipboard.
class TClipboard : public TObject {
 public:
  std::u16string AsText() const;
  void SetAsText(const std::u16string& aText);
  void Clear() { SetAsText(u""); }

 private:
  std::u16string FText;  // headless
};

TClipboard* Clipboard();

// A repeating timer. It fires OnTimer every Interval milliseconds while
// Enabled, counted from when it was enabled or last fired, by
// Platform::GetTickCount: headless through Application->ProcessMessages /
// Idle / CheckTimers (tests replace the tick source and advance it
// explicitly), with a backend from its event loop as well.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* aOwner);
  ~TTimer() override;
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t v);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);
  TNotifyEvent OnTimer;

  // Fires when due at aNow; returns whether it fired.
  bool CheckDue(uint32_t aNow);
  // Milliseconds until due at aNow (0 when due).
  uint32_t Remaining(uint32_t aNow) const;

 private:
  void Restart();
  uint32_t FInterval = 1000;
  bool FEnabled = true;
  uint32_t FStart = 0;
  bool FFiring = false;
};

// ---- common dialogs ---------------------------------------------------------------------------------

// Shows aText with the application title as caption and an OK button.
void ShowMessage(const std::u16string& aText);
// Asks for one line of text; true when the user confirmed (aValue holds it).
bool InputQuery(const std::u16string& aCaption, const std::u16string& aPrompt, std::u16string& aValue);
// The text entered, or aDefault when cancelled.
std::u16string InputBox(const std::u16string& aCaption, const std::u16string& aPrompt,
                        const std::u16string& aDefault);

enum TSelectDirExtOpt : uint8_t { sdNewFolder, sdShowEdit, sdShowShares, sdNewUI, sdShowFiles, sdValidateDir };
using TSelectDirExtOpts = TSet<TSelectDirExtOpt>;
// Lets the user choose a folder, starting at aDirectory; true when confirmed
// (aDirectory holds the choice). aRoot empty = the whole name space.
bool SelectDirectory(const std::u16string& aCaption, const std::u16string& aRoot, std::u16string& aDirectory,
                     TSelectDirExtOpts aOptions = {sdNewUI}, TWinControl* aParent = nullptr);

}  // namespace Forms
