// Menu items, main menus and pop-up menus.
#include "forms/Menus.h"

#include <algorithm>

#include "forms/Actions.h"
#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Form.h"

namespace Forms {

TMenuItem::TMenuItem(TComponent* aOwner) : TComponent(aOwner) {}

// Marking the item as being destroyed comes first, so that Changed does nothing from here on. The
// action holds a client entry for this item, and removing it keeps the action from calling an item
// that is gone.
TMenuItem::~TMenuItem() {
  MarkDestroying();
  if (FAction) FAction->RemoveClient(this);
  FAction = nullptr;
  FItems.clear();
}

TMenu* TMenuItem::Menu() const {
  // Only the root item, the one embedded in a TMenu, has FMenu set. An item in a tree not attached
  // to a menu therefore gets nullptr, and its changes are reported to nobody.
  const TMenuItem* i = this;
  while (i->FParent) i = i->FParent;
  return i->FMenu;
}

void TMenuItem::Changed() {
  if (Destroying()) return;
  if (TMenu* m = Menu()) m->ItemChanged();
}

void TMenuItem::SetCaption(const std::u16string& v) {
  if (v == FCaption) return;
  FCaption = v;
  Changed();
}

void TMenuItem::SetVisible(bool v) {
  if (v == FVisible) return;
  FVisible = v;
  Changed();
}

void TMenuItem::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  Changed();
}

void TMenuItem::SetChecked(bool v) {
  if (v == FChecked) return;
  FChecked = v;
  Changed();
}

void TMenuItem::SetShortCut(TShortCut v) {
  if (v == FShortCut) return;
  FShortCut = v;
  Changed();
}

void TMenuItem::SetAction(TAction* aAction) {
  if (aAction == FAction) return;
  // The old action must drop this item before the new one takes it on. Setting nullptr only
  // unlinks: the caption, state and shortcut copied earlier stay as they are.
  if (FAction) FAction->RemoveClient(this);
  FAction = aAction;
  if (FAction) {
    FAction->AddClient(this);
    ActionChanged();
  }
}

bool TMenuItem::Checkable() const { return FCheckable || (FAction && FAction->Checkable()); }

void TMenuItem::ActionChanged() {
  if (!FAction) return;
  // Each setter returns early on an equal value, so the menu hears once per property that really
  // differs: a new caption and a new enabled state give two notifications. SetHint gives none.
  SetCaption(FAction->Caption());
  SetEnabled(FAction->Enabled());
  SetVisible(FAction->Visible());
  SetChecked(FAction->Checked());
  SetShortCut(FAction->ShortCut());
  SetHint(FAction->Hint());
}

int32_t TMenuItem::IndexOf(const TMenuItem* aItem) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == aItem) return static_cast<int32_t>(i);
  return -1;
}

TMenuItem* TMenuItem::Insert(int32_t aIndex, std::unique_ptr<TMenuItem> aItem) {
  if (!aItem) return nullptr;
  // Out-of-range positions are pulled in, not rejected: with 3 items, 9 appends at 3 and -2
  // inserts at 0.
  aIndex = std::clamp(aIndex, 0, Count());
  TMenuItem* raw = aItem.get();
  raw->FParent = this;
  FItems.insert(FItems.begin() + aIndex, std::move(aItem));
  Changed();
  return raw;
}

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> aItem) { return Insert(Count(), std::move(aItem)); }

TMenuItem* TMenuItem::Add(const std::u16string& aCaption) {
  auto item = std::make_unique<TMenuItem>();
  // The field is written directly because the item has no parent yet; Insert then sends the one
  // notification needed.
  item->FCaption = aCaption;
  return Add(std::move(item));
}

TMenuItem* TMenuItem::Add(TAction* aAction) {
  TMenuItem* item = Add(std::make_unique<TMenuItem>());
  item->SetAction(aAction);
  return item;
}

void TMenuItem::Delete(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) return;
  // The item leaves the list before it is destroyed, so its destructor runs while the list no
  // longer contains it, and the menu is told only afterwards.
  std::unique_ptr<TMenuItem> victim = std::move(FItems[static_cast<size_t>(aIndex)]);
  FItems.erase(FItems.begin() + aIndex);
  victim.reset();
  Changed();
}

// Looks among direct children only and gives nullptr for anything else. Ownership passes to the
// caller, so dropping the result destroys the item.
std::unique_ptr<TMenuItem> TMenuItem::Remove(TMenuItem* aItem) {
  int32_t i = IndexOf(aItem);
  if (i < 0) return nullptr;
  std::unique_ptr<TMenuItem> item = std::move(FItems[static_cast<size_t>(i)]);
  FItems.erase(FItems.begin() + i);
  // Cutting the parent link stops later changes to the item from reaching this menu.
  item->FParent = nullptr;
  Changed();
  return item;
}

void TMenuItem::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

TMenuItem* TMenuItem::Find(std::u16string_view aName) const {
  // Depth first: an item's whole subtree is searched before its next sibling. The item Find is
  // called on is not tested itself.
  for (const auto& i : FItems) {
    if (i->Name() == aName) return i.get();
    if (TMenuItem* f = i->Find(aName)) return f;
  }
  return nullptr;
}

void TMenuItem::Click() {
  Application->Dispatch(this, [&] {
    if (Destroying()) return;
    // With an action linked, OnClick is not raised. Enabled and Visible are not tested here; Popup
    // does that before it calls.
    if (FAction) FAction->Execute();
    else if (OnClick) OnClick(this);
  });
}

// ---- TMenu ---------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* aOwner) : TComponent(aOwner) { FItems.FMenu = this; }

namespace {
// Controls that show aMenu as their context menu forget it.
void ForgetPopup(TControl& aControl, const TMenu* aMenu) {
  if (aControl.PopupMenu() == aMenu) aControl.SetPopupMenu(nullptr);
  if (auto* w = dynamic_cast<TWinControl*>(&aControl))
    for (int32_t i = 0; i < w->ControlCount(); ++i) ForgetPopup(*w->Controls(i), aMenu);
}
}  // namespace

TMenu::~TMenu() {
  MarkDestroying();
  // Dropping the peer first keeps the clean-up below from reporting changes to it.
  FMenuPeer = nullptr;
  // No form or control keeps a reference to a menu that is gone.
  for (int32_t i = 0; i < Application->FormCount(); ++i) {
    TCustomForm* f = Application->Form(i);
    if (f->Menu() == this) f->SetMenu(nullptr);
    ForgetPopup(*f, this);
  }
  FItems.Clear();
}

void TMenu::ItemChanged() {
  if (FMenuPeer && !Destroying()) FMenuPeer->MenuChanged();
}

namespace {
TMenuItem* FindShortCutIn(const TMenuItem* aItem, TShortCut aShortCut) {
  for (int32_t i = 0; i < aItem->Count(); ++i) {
    TMenuItem* it = aItem->Items(i);
    // A hidden item hides its whole subtree from the search.
    if (!it->Visible()) continue;
    // An item with sub-items never matches itself, but the search still goes down into it.
    if (it->ShortCut() == aShortCut && it->Enabled() && it->Count() == 0) return it;
    if (TMenuItem* f = FindShortCutIn(it, aShortCut)) return f;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindShortCut(TShortCut aShortCut) const {
  // 0 is the value of an item without a shortcut, so searching for it would match the first such
  // item that is visible, enabled and has no sub-items.
  if (aShortCut == 0) return nullptr;
  return FindShortCutIn(&FItems, aShortCut);
}

// ---- TPopupMenu ----------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* aOwner) : TMenu(aOwner) {}

TMenuItem* TPopupMenu::Popup(int32_t aX, int32_t aY) {
  return Application->DispatchResult(this, static_cast<TMenuItem*>(nullptr), [&]() -> TMenuItem* {
    if (OnPopup) OnPopup(this);
    TMenuItem* chosen = nullptr;
    if (IBackend* b = Application->Backend()) chosen = b->Popup(*this, {aX, aY});
    else if (Application->OnPopupMenu) chosen = Application->OnPopupMenu(*this, {aX, aY});
    // The choice comes from outside, so it is checked again: a disabled or hidden item, a
    // separator or a submenu's parent counts as no choice.
    if (chosen && chosen->Enabled() && chosen->Visible() && !chosen->IsLine() && chosen->Count() == 0) {
      chosen->Click();
      return chosen;
    }
    return nullptr;
  });
}

}  // namespace Forms
