// Actions, their links to controls and menu items, and action lists.
#include "forms/Actions.h"

#include <algorithm>

#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Menus.h"

namespace Forms {

// Pushes each change of a command's state to the controls and menu items linked to it, and runs
// the command's update and execute handlers. Execute calls Update first, and both ask the action's
// list before the action's own handler, so a list can answer for its actions. Actions, lists and
// clients refer to each other by plain pointers, so the destructors and SetActionList must undo
// both sides of a link.
TAction::TAction(TComponent* aOwner) : TBasicAction(aOwner) {}

TAction::~TAction() {
  MarkDestroying();
  if (FActionList) FActionList->RemoveAction(this);
  // Walks a copy, because SetAction(nullptr) is expected to come back through RemoveClient and
  // erase from the vector being read.
  for (TControl* c : std::vector<TControl*>(FControls)) c->SetAction(nullptr);
  for (TMenuItem* m : std::vector<TMenuItem*>(FMenuItems)) m->SetAction(nullptr);
}

// A client follows a property of its action while its own value equals the
// action's (so a caption set on the client itself stays).
void TAction::SetCaption(const std::u16string& v) {
  if (v == FCaption) return;
  // The old text is kept because clients are compared with it after the change. Going from "Open"
  // to "Load", a button still reading "Open" follows, while one reading "Open now" stays.
  std::u16string old = FCaption;
  FCaption = v;
  for (TControl* c : FControls)
    if (c->Caption() == old) c->SetCaption(v);
  for (TMenuItem* m : FMenuItems)
    if (m->Caption() == old) m->SetCaption(v);
}

void TAction::SetShortCut(TShortCut v) {
  if (v == FShortCut) return;
  TShortCut old = FShortCut;
  FShortCut = v;
  for (TMenuItem* m : FMenuItems)
    if (m->ShortCut() == old) m->SetShortCut(v);
}

void TAction::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  // With only two states, !v is the action's old value, so every client ends at v. A control
  // disabled on its own is therefore enabled again once the action goes off and back on.
  for (TControl* c : FControls)
    if (c->Enabled() == !v) c->SetEnabled(v);
  for (TMenuItem* m : FMenuItems)
    if (m->Enabled() == !v) m->SetEnabled(v);
}

void TAction::SetVisible(bool v) {
  if (v == FVisible) return;
  FVisible = v;
  for (TControl* c : FControls)
    if (c->Visible() == !v) c->SetVisible(v);
  for (TMenuItem* m : FMenuItems)
    if (m->Visible() == !v) m->SetVisible(v);
}

void TAction::SetChecked(bool v) {
  if (v == FChecked) return;
  FChecked = v;
  for (TMenuItem* m : FMenuItems)
    if (m->Checked() == !v) m->SetChecked(v);
}

void TAction::SetHint(const std::u16string& v) {
  if (v == FHint) return;
  std::u16string old = FHint;
  FHint = v;
  for (TControl* c : FControls)
    if (c->Hint() == old) c->SetHint(v);
}

void TAction::SetActionList(TActionList* aList) {
  if (aList == FActionList) return;
  // Leaves the old list before joining the new one, so an action is never listed in two.
  // RemoveAction and AddAction touch only the vector and do not call back here; null just
  // detaches.
  if (FActionList) FActionList->RemoveAction(this);
  FActionList = aList;
  if (FActionList) FActionList->AddAction(this);
}

bool TAction::Update() {
  if (Destroying()) return false;
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return false;
}

bool TAction::Execute() {
  return Application->DispatchResult(this, true, [&]() -> bool {
    // FExecuting stops a handler that triggers its own action again from recursing; the inner call
    // returns false.
    if (Destroying() || FExecuting) return false;
    // Must precede the FEnabled test, since an update handler may have just switched the action on
    // or off.
    Update();
    if (!FEnabled) return false;
    FExecuting = true;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{FExecuting};  // also when the handler raises: the action stays usable
    bool ran = false;
    // When the list's handler sets Handled, the action's own OnExecute is skipped. If neither
    // answers, the result is false.
    if (FActionList && FActionList->ExecuteAction(this)) ran = true;
    else if (OnExecute) {
      OnExecute(this);
      ran = true;
    }
    return ran;
  });
}

void TAction::AddClient(TControl* aControl) { FControls.push_back(aControl); }
void TAction::RemoveClient(TControl* aControl) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), aControl), FControls.end());
}
void TAction::AddClient(TMenuItem* aItem) { FMenuItems.push_back(aItem); }
void TAction::RemoveClient(TMenuItem* aItem) {
  FMenuItems.erase(std::remove(FMenuItems.begin(), FMenuItems.end(), aItem), FMenuItems.end());
}

// ---- TActionList ---------------------------------------------------------------------------------

TActionList::TActionList(TComponent* aOwner) : TComponent(aOwner) {}

TActionList::~TActionList() {
  MarkDestroying();
  DestroyComponents();
  for (TAction* a : std::vector<TAction*>(FActions)) a->SetActionList(nullptr);
}

TAction* TActionList::NewAction(const std::u16string& aCaption, const std::u16string& aCategory,
                                TShortCut aShortCut) {
  TAction* a = Make<TAction>();
  a->SetCaption(aCaption);
  a->SetCategory(aCategory);
  a->SetShortCut(aShortCut);
  a->SetActionList(this);
  return a;
}

void TActionList::AddAction(TAction* aAction) { FActions.push_back(aAction); }

void TActionList::RemoveAction(TAction* aAction) {
  FActions.erase(std::remove(FActions.begin(), FActions.end(), aAction), FActions.end());
}

bool TActionList::UpdateAction(TAction* aAction) {
  if (!OnUpdate || Destroying()) return false;
  // Once handled in a pass, later actions get true without a call, which also keeps
  // TAction::Update from running their own OnUpdate. Outside a pass, as from Execute, the list's
  // handler is asked each time.
  if (FInPass && FPassHandled) return true;
  bool handled = false;
  OnUpdate(aAction, handled);
  if (FInPass && handled) FPassHandled = true;
  return handled;
}

bool TActionList::ExecuteAction(TAction* aAction) {
  if (!OnExecute || Destroying()) return false;
  bool handled = false;
  OnExecute(aAction, handled);
  return handled;
}

void TActionList::UpdateActions() {
  if (!FEnabledState || Destroying() || FInPass) return;
  FInPass = true;
  FPassHandled = false;
  struct TEndPass {
    TActionList& List;
    ~TEndPass() { List.FInPass = List.FPassHandled = false; }  // also when an update raised
  } endPass{*this};
  for (TAction* a : std::vector<TAction*>(FActions)) {
    // A handler may have removed or freed this action, so its pointer is looked up before it is
    // used. Actions added during the pass wait for the next one.
    if (std::find(FActions.begin(), FActions.end(), a) == FActions.end()) continue;
    a->Update();
  }
}

bool TActionList::IsShortCut(TShortCut aShortCut) {
  // Zero means no shortcut; without this test it would match every action that has none.
  if (aShortCut == 0 || !FEnabledState) return false;
  // A match that does not run, for instance a disabled one, does not end the search, so a later
  // action with the same shortcut gets its turn.
  for (TAction* a : std::vector<TAction*>(FActions))
    if (a->ShortCut() == aShortCut && a->HandleShortCut()) return true;
  return false;
}

}  // namespace Forms
