#pragma once
// Actions: commands with a caption, category, shortcut and enabled/visible
// state, shared by the buttons and menu items linked to them.
//
// Update: Application->Idle() (run when the event loop is about to wait, or
// by a test) updates the actions of every shown form. For each action list
// owned (at any depth) by the form, each action in order is updated: the
// list's OnUpdate(Action, Handled) runs, then the action's own OnUpdate
// unless Handled was set. When a call of the list's OnUpdate sets Handled,
// the rest of that list is not updated in that pass, so a handler that
// updates everything at once runs once per idle pass.
//
// Execute: updates the action as above, then, when it is enabled, runs the
// list's OnExecute (which may set Handled) and otherwise the action's
// OnExecute. Returns whether it ran.
//
// Shortcuts: a form's key handling executes the first action of its action
// lists whose ShortCut matches the key (see TCustomForm::KeyDown). A
// shortcut may be changed at any time (e.g. assigned on entering a control
// and cleared on leaving it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/Component.h"

namespace Forms {

class TActionList;
class TControl;
class TMenuItem;

class TBasicAction : public TComponent {
 public:
  using TComponent::TComponent;
  virtual bool Execute() = 0;
  virtual bool Update() = 0;
  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
};

class TAction : public TBasicAction {
 public:
  explicit TAction(TComponent* aOwner);
  ~TAction() override;

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& v);
  const std::u16string& Category() const { return FCategory; }
  void SetCategory(const std::u16string& v) { FCategory = v; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut v);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);
  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  // Whether linked menu items show a check box also while unchecked: the
  // action is a switch.
  bool Checkable() const { return FCheckable; }
  void SetCheckable(bool v) { FCheckable = v; }
  const std::u16string& Hint() const { return FHint; }
  void SetHint(const std::u16string& v);

  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* aList);

  bool Execute() override;
  bool Update() override;
  // Executes the action when it is enabled after its update, as a shortcut does.
  bool HandleShortCut() { return Execute(); }

  // Linked controls and menu items (kept by SetAction of those).
  void AddClient(TControl* aControl);
  void RemoveClient(TControl* aControl);
  void AddClient(TMenuItem* aItem);
  void RemoveClient(TMenuItem* aItem);

 private:
  void Changed();
  std::u16string FCaption, FCategory, FHint;
  TShortCut FShortCut = 0;
  bool FEnabled = true, FVisible = true, FChecked = false, FCheckable = false;
  TActionList* FActionList = nullptr;
  std::vector<TControl*> FControls;
  std::vector<TMenuItem*> FMenuItems;
  bool FExecuting = false;
};

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent* aOwner);
  ~TActionList() override;

  int32_t ActionCount() const { return static_cast<int32_t>(FActions.size()); }
  TAction* Actions(int32_t aIndex) const { return FActions.at(static_cast<size_t>(aIndex)); }
  // A new action owned by this list and listed in it.
  TAction* NewAction(const std::u16string& aCaption = u"", const std::u16string& aCategory = u"",
                     TShortCut aShortCut = 0);
  // The enabled action with this shortcut, executed; false when none ran.
  bool IsShortCut(TShortCut aShortCut);
  // One update pass over the actions (see the top of this file).
  void UpdateActions();

  bool State() const { return FEnabledState; }
  void SetState(bool aEnabled) { FEnabledState = aEnabled; }

  std::function<void(TBasicAction* Action, bool& Handled)> OnUpdate;
  std::function<void(TBasicAction* Action, bool& Handled)> OnExecute;

  // Internals for TAction.
  void AddAction(TAction* aAction);
  void RemoveAction(TAction* aAction);
  // The list-level update for one action; true when Handled.
  bool UpdateAction(TAction* aAction);
  bool ExecuteAction(TAction* aAction);

 private:
  std::vector<TAction*> FActions;
  bool FEnabledState = true;
  bool FPassHandled = false;
  bool FInPass = false;
};

}  // namespace Forms
