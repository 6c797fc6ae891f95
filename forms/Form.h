#pragma once
// Forms (top-level windows) and frames (reusable panels of controls).
//
// Showing: Show() makes a form visible and active (non-modal); ShowModal()
// shows it, makes it active, runs the modal loop and returns the modal
// result. The loop ends when ModalResult becomes non-zero (a button with a
// ModalResult, or code) or the form is closed (Close(): mrCancel); then
// OnCloseQuery may refuse (ModalResult goes back to 0 and the loop goes on),
// else OnClose runs and the form is hidden. Without a backend there is no
// loop: Application->OnShowModal(form) is called instead, and may drive the
// form (press buttons, set ModalResult, nest other dialogs). When it returns
// with no result the result is mrCancel. When OnCloseQuery refuses, the
// handler is called again (at most 100 times, then the form closes with
// mrCancel regardless).
//
// Activation: a form becomes active when shown, and again when a modal form
// shown over it closes; OnActivate runs each time (and OnDeactivate on the
// form that loses it), but never inside itself: an activation while the
// form's own OnActivate runs (a modal dialog opened from OnActivate closes)
// does not run it again, so a handler that opens a dialog cannot recurse.
// On activation the focus goes to ActiveControl, or to the first focusable
// control in tab order when there is none.
//
// Keys (KeyDown, from tests or a backend's fallback):
// 1. a shortcut of the form's actions (see Actions.h) or of its main menu
//    items runs and the key is used;
// 2. with KeyPreview, the form's OnKeyDown sees the key (clear it to stop);
// 3. the focused control gets the key (TWinControl::KeyDown);
// 4. otherwise, unless the focused control wants it (WantsKey): the Menu key
//    and Shift+F10 open the focused control's context menu (below its
//    focused row in a list); Enter clicks
//    the default button (visible and enabled), Esc the cancel button, Tab /
//    Shift+Tab move the focus in tab order; Alt+letter runs the accelerator:
//    a label focuses its FocusControl, a button is clicked, a check box is
//    focused and toggled, other windowed controls are focused.
// Position: poScreenCenter / poDesktopCenter centre the form on the desktop
// when it is shown; poOwnerFormCenter centres it on its owner form (on the
// desktop when it has none).
#include <cstdint>
#include <functional>
#include <string>

#include "forms/Controls.h"

namespace Forms {

class TMainMenu;

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition : uint8_t { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

class TCustomForm : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckForm; }
  explicit TCustomForm(TComponent* aOwner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle v) { FBorderStyle = v; Notify(chStyle); }
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons v) { FBorderIcons = v; Notify(chStyle); }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition v) { FPosition = v; }
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* aMenu);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool v) { FKeyPreview = v; }
  int32_t PixelsPerInch() const { return 96; }

  // ---- focus --------------------------------------------------------------------------------------
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* aControl);
  // Moves the focus to the next (or previous) focusable control in tab order.
  void SelectNext(TWinControl* aFrom, bool aForward, bool aCheckTabStop);
  void FocusControl(TWinControl* aControl) { if (aControl) aControl->SetFocus(); }
  // Active = the application's active form.
  bool Active() const;

  // ---- showing ------------------------------------------------------------------------------------
  void SetVisible(bool aVisible) override;
  virtual int32_t ShowModal();
  bool Modal() const { return FModal; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult aResult);
  // Asks OnCloseQuery; true when the form may close.
  virtual bool CloseQuery();
  // Closes the form: a modal form ends its loop with mrCancel (when the
  // result is still 0); a non-modal one runs OnCloseQuery / OnClose and hides.
  void Close();
  // Makes the form the active one (runs OnActivate) and focuses its control.
  void Activate();
  void Deactivate();

  // The key dispatch described at the top of this file; true when used.
  bool KeyDown(uint16_t& aKey, TShiftState aShift) override;
  // Step 1 only.
  bool IsShortCut(uint16_t aKey, TShiftState aShift);
  // Step 4 only (a key the focused widget of a backend did not use):
  // handled by the focused control when it wants the key, else Enter, Esc,
  // Tab and Alt+letter as above.
  bool DialogKey(uint16_t aKey, TShiftState aShift);
  // A character for the focused control.
  bool KeyPress(char16_t aChar) override;

  // Creation hook: CreateForm<T>() raises OnCreate after the constructor.
  void AfterConstruction();

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;
  std::function<void(TObject* Sender, TCloseAction& Action)> OnClose;

  // Internals used by controls and the application.
  void ControlFocused(TWinControl* aControl);   // a control took the focus
  void ControlRemoved(TControl* aControl);      // a control is leaving the form
  TButton* DefaultButton() const;
  TButton* CancelButton() const;
  // True between the start and the end of ShowModal.
  bool InModalLoop() const { return FModal; }

 private:
  bool RunShortCut(uint16_t aKey, TShiftState aShift);
  bool DispatchKey(uint16_t& aKey, TShiftState aShift);
  bool RunDialogKey(uint16_t aKey, TShiftState aShift);
  void MoveFocus(TWinControl* aNew);
  void PlaceOnShow();
  bool DoClose();  // CloseQuery + OnClose + hide; false when refused
  bool RunAccelerator(char16_t aKey);
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TMainMenu* FMenu = nullptr;
  bool FKeyPreview = false;
  TWinControl* FActiveControl = nullptr;
  bool FModal = false;
  TModalResult FModalResult = mrNone;
  bool FClosing = false;
  bool FInActivate = false;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// A reusable group of controls placed on a form like a panel.
class TFrame : public TWinControl {
 public:
  explicit TFrame(TComponent* aOwner);
};

// Makes a form and raises its OnCreate after its constructor has run:
// `auto dlg = Forms::CreateForm<TMyDialog>(owner);`
template <class T, class... A>
std::unique_ptr<T> CreateForm(A&&... aArgs) {
  auto form = std::make_unique<T>(std::forward<A>(aArgs)...);
  form->AfterConstruction();
  return form;
}

}  // namespace Forms
