// Forms and frames: showing, the modal loop, activation, focus and keys.
#include "forms/Form.h"

#include <algorithm>

#include "forms/Actions.h"
#include "forms/Application.h"
#include "forms/ListBox.h"
#include "forms/ListView.h"
#include "forms/Menus.h"

namespace Forms {

namespace {

// Walks by ownership, so it also reaches non-visual components such as action lists. aFn must not
// free the component it is given, because the walk goes on into that component's own list.
template <class F>
void ForEachOwned(TComponent* aRoot, const F& aFn) {
  for (int32_t i = 0; i < aRoot->ComponentCount(); ++i) {
    TComponent* c = aRoot->Components(i);
    aFn(c);
    ForEachOwned(c, aFn);
  }
}

// Walks by parent, each control before its children and siblings in FControls order. Hidden and
// disabled controls are visited too, so callers filter for themselves, and a caller that keeps the
// first match gets the outermost, earliest one.
template <class F>
void ForEachControl(TWinControl* aRoot, const F& aFn) {
  for (int32_t i = 0; i < aRoot->ControlCount(); ++i) {
    TControl* c = aRoot->Controls(i);
    aFn(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) ForEachControl(w, aFn);
  }
}

// Windowed controls in tab order (depth-first, siblings by TabOrder).
void TabList(TWinControl* aRoot, std::vector<TWinControl*>& aOut) {
  std::vector<TWinControl*> kids;
  for (int32_t i = 0; i < aRoot->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(aRoot->Controls(i))) kids.push_back(w);
  // The sort must be stable: siblings with equal TabOrder then keep their FControls order.
  std::stable_sort(kids.begin(), kids.end(),
                   [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TWinControl* w : kids) {
    aOut.push_back(w);
    TabList(w, aOut);
  }
}

}  // namespace

TCustomForm::TCustomForm(TComponent* aOwner) : TWinControl(aOwner) {
  // TControl starts out visible. Without this the first SetVisible(true) would see no change and
  // return before creating peers or raising OnShow.
  FVisible = false;
  SetBounds(0, 0, 320, 240);
  Application->AddForm(this);
}

// MarkDestroying comes first so that what follows raises no events and sends no peer
// notifications. The menu is detached before DestroyComponents, which may free it if the form owns
// it. FActiveControl is cleared again afterwards in case the teardown set it.
TCustomForm::~TCustomForm() {
  MarkDestroying();
  FActiveControl = nullptr;
  if (FMenu) FMenu->SetMenuPeer(nullptr);
  FMenu = nullptr;
  Application->RemoveForm(this);
  DestroyComponents();
  FActiveControl = nullptr;
  FPeer.reset();  // while the form is whole: its peer reads it on the way out
}

void TCustomForm::SetMenu(TMainMenu* aMenu) {
  FMenu = aMenu;
  Notify(chMenu);
}

bool TCustomForm::Active() const { return Application->ActiveForm() == this; }

// ---- focus ---------------------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* aControl) {
  if (aControl == FActiveControl) {
    // The form's record is already right, but the window focus may be elsewhere, so the peer is
    // asked again.
    if (aControl && Active() && aControl->Peer()) aControl->Peer()->SetFocus();
    return;
  }
  if (aControl && aControl->ParentForm() != this) return;
  // While the form is inactive or hidden the choice is only remembered, with no OnExit or OnEnter.
  // Activate later enters the remembered control.
  if (!Active() || !Visible()) {
    FActiveControl = aControl;
    return;
  }
  MoveFocus(aControl);
  // An OnEnter handler may have moved the focus on, so the peer is told only if aControl is still
  // the active one.
  if (aControl && aControl == FActiveControl && aControl->Peer()) aControl->Peer()->SetFocus();
}

// Moving from an edit on panel A to one on panel B, both directly on the form, exits edit and A,
// then enters B and the new edit. Between two edits on one panel the panel gets neither event.
// With no old or no new control there is no common parent, and the walk stops below the form.
void TCustomForm::MoveFocus(TWinControl* aNew) {
  TWinControl* old = FActiveControl;
  // The nearest common parent of the two.
  TWinControl* common = nullptr;
  if (old && aNew)
    for (TWinControl* p = old; p; p = p->Parent())
      if (p->ContainsControl(aNew)) {
        common = p;
        break;
      }
  for (TWinControl* p = old; p && p != common && p != this; p = p->Parent()) p->DoExit();
  // Set between the two passes: OnExit handlers still see the old control as active, OnEnter
  // handlers the new one.
  FActiveControl = aNew;
  std::vector<TWinControl*> chain;
  for (TWinControl* p = aNew; p && p != common && p != this; p = p->Parent()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (FActiveControl != aNew) break;  // an OnEnter moved the focus elsewhere
    (*it)->DoEnter();
  }
}

void TCustomForm::ControlFocused(TWinControl* aControl) {
  Application->Dispatch(aControl, [&] { SetActiveControl(aControl); });
}

void TCustomForm::ControlRemoved(TControl* aControl) {
  // Searching upwards from the active control also catches the removal of a panel that contains
  // it, so the parent links must still be intact here. No OnExit is raised.
  for (TControl* p = FActiveControl; p; p = p->Parent())
    if (p == aControl) {
      FActiveControl = nullptr;
      return;
    }
}

// Wraps at both ends: with A, B, C eligible, forward from C gives A and backward from A gives C.
// If aFrom is null or not eligible itself, the search starts at the first or last control. Frames
// are skipped as targets, but their children remain in the list.
void TCustomForm::SelectNext(TWinControl* aFrom, bool aForward, bool aCheckTabStop) {
  std::vector<TWinControl*> list;
  TabList(this, list);
  std::vector<TWinControl*> ok;
  for (TWinControl* w : list)
    if (w->CanFocus() && (!aCheckTabStop || w->TabStop()) && !dynamic_cast<TFrame*>(w)) ok.push_back(w);
  if (ok.empty()) return;
  auto it = std::find(ok.begin(), ok.end(), aFrom);
  TWinControl* next;
  if (it == ok.end()) next = aForward ? ok.front() : ok.back();
  else if (aForward) next = (it + 1 == ok.end()) ? ok.front() : *(it + 1);
  else next = (it == ok.begin()) ? ok.back() : *(it - 1);
  next->SetFocus();
}

// ---- showing -------------------------------------------------------------------------------------

void TCustomForm::PlaceOnShow() {
  TRect d = Screen->DesktopRect();
  TRect around = d;
  if (FPosition == poOwnerFormCenter)
    if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) around = owner->BoundsRect();
  // Other positions keep the bounds set by code. A form larger than the area overhangs it equally
  // on both sides: an owner at 500, 200 wide, puts a 320 wide form at 500 + (200 - 320) / 2 = 440.
  if (FPosition == poScreenCenter || FPosition == poDesktopCenter || FPosition == poOwnerFormCenter ||
      FPosition == poMainFormCenter)
    SetBounds(around.Left + (around.Width() - FWidth) / 2, around.Top + (around.Height() - FHeight) / 2, FWidth,
              FHeight);
}

void TCustomForm::SetVisible(bool aVisible) {
  if (aVisible == FVisible) return;
  if (aVisible) {
    if (IBackend* b = Application->Backend()) b->CreatePeers(*this);
    PlaceOnShow();
    // Set before OnShow, so a nested SetVisible(true) in the handler does nothing. The handler may
    // also hide the form again, hence the second FVisible test before Activate.
    FVisible = true;
    Notify(chVisible);
    if (OnShow && !Quiet()) Application->Dispatch(this, [this] { OnShow(this); });
    if (FVisible) Activate();
  } else {
    if (OnHide && !Quiet()) Application->Dispatch(this, [this] { OnHide(this); });
    FVisible = false;
    if (Active()) Deactivate();
    Notify(chVisible);
  }
}

// The previous form is deactivated first, so its OnDeactivate runs while no form is active. The
// remembered control gets the focus back if it can still take it, otherwise the first tab stop
// does.
void TCustomForm::Activate() {
  if (Quiet()) return;
  TCustomForm* prev = Application->ActiveForm();
  if (prev == this) return;
  if (prev) prev->Deactivate();
  Application->SetActiveForm(this);
  TWinControl* target = FActiveControl;
  if (target && !target->CanFocus()) target = nullptr;
  // Cleared so that MoveFocus sees no old control and raises OnEnter for the target and all its
  // parents below the form.
  FActiveControl = nullptr;
  if (target) MoveFocus(target);
  else SelectNext(nullptr, true, true);
  if (FActiveControl && FActiveControl->Peer()) FActiveControl->Peer()->SetFocus();
  // An OnEnter handler may have activated another form, so Active() is tested again. FInActivate
  // keeps a handler that reactivates this form from raising OnActivate inside itself.
  if (OnActivate && Active() && !FInActivate) {
    FInActivate = true;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{FInActivate};
    Application->Dispatch(this, [this] { OnActivate(this); });
  }
}

// FActiveControl is kept and no OnExit is raised, which lets Activate restore the focus later.
void TCustomForm::Deactivate() {
  if (Application->ActiveForm() != this) return;
  Application->SetActiveForm(nullptr);
  if (OnDeactivate && !Quiet()) Application->Dispatch(this, [this] { OnDeactivate(this); });
}

// Only records the result and tells the peer. ShowModal reads it once the modal run returns, and
// DoClose may still refuse it.
void TCustomForm::SetModalResult(TModalResult aResult) {
  FModalResult = aResult;
  Notify(chModalResult);
}

// A close whose handler failed is refused: the form stays open with its state.
bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery && !Quiet() && !Application->Dispatch(this, [&] { OnCloseQuery(this, canClose); }))
    return false;
  return canClose;
}

// Only decides; hiding is left to the caller. OnClose is not asked when CloseQuery refuses, and
// without an OnClose handler the close is allowed.
bool TCustomForm::DoClose() {
  if (!CloseQuery()) return false;
  TCloseAction action = caHide;
  if (OnClose && !Quiet() && !Application->Dispatch(this, [&] { OnClose(this, action); })) return false;
  return action != caNone;
}

int32_t TCustomForm::ShowModal() {
  // The dialog's own loop: an error in its handlers is reported in it.
  TApplication::TLoopScope loop;
  // Read before the dialog is shown, because showing it replaces the active form.
  TCustomForm* prev = Application->ActiveForm();
  FModal = true;
  FModalResult = mrNone;
  Application->EnterModal(this);
  if (FVisible) Activate();
  else SetVisible(true);
  IBackend* backend = Application->Backend();
  for (int tries = 0;; ++tries) {
    if (backend) {
      backend->RunModal(*this);
      if (FModalResult == mrNone) FModalResult = mrCancel;  // hidden without a result
    } else {
      if (Application->OnShowModal) Application->OnShowModal(*this);
      if (FModalResult == mrNone) FModalResult = mrCancel;
    }
    if (DoClose()) break;
    // With no backend, OnShowModal stands in for the user. If closing is refused on all 100 passes
    // (tries 0 to 99) the dialog is cancelled, as the loop would otherwise never end.
    if (!backend && tries >= 99) {
      FModalResult = mrCancel;
      break;
    }
    FModalResult = mrNone;
  }
  // Copied before hiding, since an OnHide handler could still change FModalResult.
  TModalResult result = FModalResult;
  SetVisible(false);
  Application->LeaveModal(this);
  FModal = false;
  // prev may have been destroyed while the dialog ran, so HasForm must check the pointer before it
  // is used.
  if (prev && prev != this && Application->HasForm(prev) && prev->Visible()) prev->Activate();
  return result;
}

// For a modal form this only ends the modal run, keeping a result already set; ShowModal then does
// the asking and hiding. Otherwise FClosing makes a Close called from OnCloseQuery or OnClose do
// nothing.
void TCustomForm::Close() {
  if (FModal) {
    if (FModalResult == mrNone) SetModalResult(mrCancel);
    return;
  }
  if (FClosing) return;
  FClosing = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FClosing};
  if (DoClose()) SetVisible(false);
}

void TCustomForm::AfterConstruction() {
  if (OnCreate) OnCreate(this);
}

// ---- keys ----------------------------------------------------------------------------------------

// A key whose handler failed counts as used.
bool TCustomForm::IsShortCut(uint16_t aKey, TShiftState aShift) {
  return Application->DispatchResult(this, true, [&] { return RunShortCut(aKey, aShift); });
}

bool TCustomForm::RunShortCut(uint16_t aKey, TShiftState aShift) {
  TShortCut sc = ShortCut(aKey, aShift);
  // The low byte holds the key; zero there means the combination is no shortcut.
  if ((sc & 0xFF) == 0) return false;
  if (FMenu)
    if (TMenuItem* item = FMenu->FindShortCut(sc)) {
      item->Click();
      return true;
    }
  // The lists are gathered before being tried, so no action runs in the middle of the walk. The
  // menu has already had its turn and wins over them.
  std::vector<TActionList*> lists;
  ForEachOwned(this, [&](TComponent* c) {
    if (auto* l = dynamic_cast<TActionList*>(c)) lists.push_back(l);
  });
  for (TActionList* l : lists)
    if (l->IsShortCut(sc)) return true;
  return false;
}

TButton* TCustomForm::DefaultButton() const {
  TButton* found = nullptr;
  ForEachControl(const_cast<TCustomForm*>(this), [&](TControl* c) {
    if (auto* b = dynamic_cast<TButton*>(c); b && !found && b->Default() && b->Showing() && b->EffectiveEnabled())
      found = b;
  });
  return found;
}

TButton* TCustomForm::CancelButton() const {
  TButton* found = nullptr;
  ForEachControl(const_cast<TCustomForm*>(this), [&](TControl* c) {
    if (auto* b = dynamic_cast<TButton*>(c); b && !found && b->Cancel() && b->Showing() && b->EffectiveEnabled())
      found = b;
  });
  return found;
}

bool TCustomForm::RunAccelerator(char16_t aKey) {
  // Folds ASCII letters to upper case for the comparison with GetHotkey: 'a' is 97, 97 - 32 = 65,
  // 'A'.
  if (aKey >= u'a' && aKey <= u'z') aKey = char16_t(aKey - 32);
  TControl* hit = nullptr;
  ForEachControl(this, [&](TControl* c) {
    if (hit || !c->Showing() || !c->EffectiveEnabled()) return;
    auto* label = dynamic_cast<TLabel*>(c);
    // With ShowAccelChar off the mark is plain text, not an accelerator.
    if (label && !label->ShowAccelChar()) return;
    if (GetHotkey(c->Caption()) == aKey) hit = c;
  });
  if (!hit) return false;
  // Check box and button are tested before TWinControl, which they also are. A label passes the
  // focus to its FocusControl; without one the key still counts as used.
  if (auto* label = dynamic_cast<TLabel*>(hit)) {
    if (label->FocusControl()) label->FocusControl()->SetFocus();
  } else if (auto* check = dynamic_cast<TCheckBox*>(hit)) {
    check->SetFocus();
    check->Click();
  } else if (auto* button = dynamic_cast<TButton*>(hit)) {
    button->Click();
  } else if (auto* w = dynamic_cast<TWinControl*>(hit)) {
    w->SetFocus();
  }
  return true;
}

bool TCustomForm::KeyDown(uint16_t& aKey, TShiftState aShift) {
  return Application->DispatchResult(this, true, [&] { return DispatchKey(aKey, aShift); });
}

// Order matters: shortcuts, then the form's own OnKeyDown with FKeyPreview, then the focused
// control, then dialog keys. A handler that sets aKey to 0 ends the chain.
bool TCustomForm::DispatchKey(uint16_t& aKey, TShiftState aShift) {
  if (aKey == 0) return true;
  if (IsShortCut(aKey, aShift)) return true;
  if (FKeyPreview && OnKeyDown) {
    OnKeyDown(this, aKey, aShift);
    if (aKey == 0) return true;
  }
  TWinControl* focused = FActiveControl;
  // The form can be its own active control; passing the key to it would call this method again
  // without end.
  if (focused && focused != this) {
    if (focused->KeyDown(aKey, aShift)) return true;
    // The control did not use the key but claims it, so Enter or Tab must not act on the dialog.
    if (focused->WantsKey(aKey, aShift)) return true;
  }
  return DialogKey(aKey, aShift);
}

bool TCustomForm::DialogKey(uint16_t aKey, TShiftState aShift) {
  return Application->DispatchResult(this, true, [&] { return RunDialogKey(aKey, aShift); });
}

namespace {

// Where a context menu opened from the keyboard appears: below the focused
// row of a list, else at the control's top left.
TPoint KeyboardPopupPoint(const TWinControl& aControl) {
  if (const auto* view = dynamic_cast<const TCustomListView*>(&aControl)) {
    const int32_t row = view->ItemFocused();
    if (row >= 0 && row >= view->TopItem() && row < view->TopItem() + view->VisibleRowCount()) {
      const TRect r = view->ItemRect(row);
      return {r.Left + 8, r.Bottom};
    }
  }
  if (const auto* box = dynamic_cast<const TListBox*>(&aControl)) {
    const int32_t i = box->ItemIndex();
    // Bottom edge of the selected row: with TopIndex 2, ItemIndex 4 and ItemHeight 16 it is (4 - 2
    // + 1) * 16 = 48. A row cut off by the lower edge fails the next test and gets the default
    // point.
    const int32_t bottom = (i - box->TopIndex() + 1) * box->ItemHeight();
    if (i >= 0 && i >= box->TopIndex() && bottom <= box->ClientHeight()) return {8, bottom};
  }
  return {4, 4};
}

}  // namespace

bool TCustomForm::RunDialogKey(uint16_t aKey, TShiftState aShift) {
  TWinControl* focused = FActiveControl;
  // The Menu key and Shift+F10 open the focused control's context menu.
  if ((aKey == VK_APPS && aShift.Empty()) || (aKey == VK_F10 && aShift == TShiftState{ssShift}))
    if (focused && focused != this && focused->PopupMenu()) return focused->ContextPopup(KeyboardPopupPoint(*focused));
  // DispatchKey has already dealt with wanted keys, so this serves calls that come straight to
  // DialogKey. KeyDown needs a reference, hence the local copy.
  if (focused && focused != this && focused->WantsKey(aKey, aShift)) {
    uint16_t key = aKey;
    return focused->KeyDown(key, aShift);
  }
  if (aKey == VK_RETURN && aShift.Empty()) {
    if (TButton* b = DefaultButton()) {
      b->Click();
      return true;
    }
    return false;
  }
  if (aKey == VK_ESCAPE && aShift.Empty()) {
    if (TButton* b = CancelButton()) {
      b->Click();
      return true;
    }
    return false;
  }
  if (aKey == VK_TAB && !aShift.Contains(ssCtrl) && !aShift.Contains(ssAlt)) {
    // Shift reverses the direction. The key counts as used even when no control can take the
    // focus.
    SelectNext(FActiveControl, !aShift.Contains(ssShift), true);
    return true;
  }
  // Ctrl is excluded because AltGr arrives as Ctrl+Alt on Windows. Key codes of letters and digits
  // equal their ASCII characters, which makes the cast valid.
  if (aShift.Contains(ssAlt) && !aShift.Contains(ssCtrl) &&
      ((aKey >= 'A' && aKey <= 'Z') || (aKey >= '0' && aKey <= '9')))
    return RunAccelerator(static_cast<char16_t>(aKey));
  return false;
}

bool TCustomForm::KeyPress(char16_t aChar) {
  return Application->DispatchResult(this, true, [&] {
    return FActiveControl && FActiveControl != this && FActiveControl->KeyPress(aChar);
  });
}

// ---- TFrame --------------------------------------------------------------------------------------

TFrame::TFrame(TComponent* aOwner) : TWinControl(aOwner) { SetBounds(0, 0, 320, 240); }

}  // namespace Forms
