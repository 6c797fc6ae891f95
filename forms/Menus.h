#pragma once
// Menus: a tree of items under a main menu (the form's menu bar) or a pop-up
// menu. An item owns its sub-items; a caption of "-" makes a separator.
//
// Run-time changes (Add, Insert, Delete, Remove, and every setter) reach the
// backend at once. A pop-up menu raises OnPopup before it opens, so a
// handler may rebuild it; the item the user picks is then clicked (its
// action executed, or OnClick raised). Without a backend,
// Application->OnPopupMenu chooses the item (none by default).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/Component.h"
#include "forms/Peers.h"

namespace Forms {

class TAction;
class TMenu;
class TControl;

enum TMenuAutoFlag : uint8_t { maAutomatic, maManual, maParent };

class TMenuItem : public TComponent {
  friend class TMenu;

 public:
  explicit TMenuItem(TComponent* aOwner = nullptr);
  ~TMenuItem() override;

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& v);
  bool IsLine() const { return FCaption == u"-"; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  // Whether the item shows a check box also while unchecked (a switch);
  // a linked action's Checkable counts.
  bool Checkable() const;
  void SetCheckable(bool v) { FCheckable = v; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut v);
  const std::u16string& Hint() const { return FHint; }
  void SetHint(const std::u16string& v) { FHint = v; }
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag v) { FAutoHotkeys = v; }
  // A linked action supplies Caption, Enabled, Visible, Checked and ShortCut;
  // a click executes it.
  TAction* Action() const { return FAction; }
  void SetAction(TAction* aAction);
  void ActionChanged();

  // ---- the tree ------------------------------------------------------------------------------------
  TMenuItem* Parent() const { return FParent; }
  TMenu* Menu() const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TMenuItem* Items(int32_t aIndex) const { return FItems.at(static_cast<size_t>(aIndex)).get(); }
  int32_t IndexOf(const TMenuItem* aItem) const;
  int32_t MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  TMenuItem* Add(std::unique_ptr<TMenuItem> aItem);
  TMenuItem* Insert(int32_t aIndex, std::unique_ptr<TMenuItem> aItem);
  // Convenience: a new item with a caption (or linked to an action).
  TMenuItem* Add(const std::u16string& aCaption);
  TMenuItem* Add(TAction* aAction);
  TMenuItem* AddSeparator() { return Add(u"-"); }
  // Destroys item aIndex.
  void Delete(int32_t aIndex);
  // Takes aItem out of this item (not destroyed).
  std::unique_ptr<TMenuItem> Remove(TMenuItem* aItem);
  void Clear();
  // The first item (at any depth) with this name, or nullptr.
  TMenuItem* Find(std::u16string_view aName) const;

  // The item is chosen: executes the action or raises OnClick.
  virtual void Click();
  TNotifyEvent OnClick;

 private:
  void Changed();
  std::u16string FCaption;
  bool FVisible = true, FEnabled = true, FChecked = false, FCheckable = false;
  TShortCut FShortCut = 0;
  std::u16string FHint;
  TMenuAutoFlag FAutoHotkeys = maParent;
  TAction* FAction = nullptr;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item only
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

// Told when anything in a menu changes (the form's peer for a main menu).
class IMenuPeer {
 public:
  virtual ~IMenuPeer() = default;
  virtual void MenuChanged() = 0;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* aOwner);
  ~TMenu() override;
  TMenuItem* Items() { return &FItems; }
  const TMenuItem* Items() const { return &FItems; }
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag v) { FAutoHotkeys = v; }
  // The item whose ShortCut (own or its action's) is aShortCut, visible and
  // enabled, or nullptr.
  TMenuItem* FindShortCut(TShortCut aShortCut) const;

  void SetMenuPeer(IMenuPeer* aPeer) { FMenuPeer = aPeer; }
  IMenuPeer* MenuPeer() const { return FMenuPeer; }
  void ItemChanged();

 private:
  TMenuItem FItems;
  TMenuAutoFlag FAutoHotkeys = maAutomatic;
  IMenuPeer* FMenuPeer = nullptr;
};

class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* aOwner);
  // Raises OnPopup, shows the menu at a screen point and clicks the item
  // chosen. Returns that item (nullptr when none was chosen).
  TMenuItem* Popup(int32_t aX, int32_t aY);
  // The control whose context menu this is, while it is open.
  TControl* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TControl* c) { FPopupComponent = c; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool v) { FAutoPopup = v; }
  TNotifyEvent OnPopup;

 private:
  TControl* FPopupComponent = nullptr;
  bool FAutoPopup = true;
};

}  // namespace Forms
