#pragma once
// The addendum manager: a small modal dialog that lists the user's addendums
// with a check box each for the active flag, and creates, opens for editing
// and deletes addendums.
//
// The list view is filled when the dialog is shown, and again when a new base
// folder was chosen from it (the list then holds that folder's addendums).
// Add and Delete act on the addendum list at once; the check marks become the
// addendums' active flags only when the dialog closes with Close (OK). Nothing
// is saved on closing: the flags reach the index file with the list's next
// save.
//
// While the list has no usable base folder, each activation of the dialog says
// so and offers the folder dialog (TAddendumsDirDialog), except the one that
// follows that folder dialog itself.
#include <cstdint>
#include <string>

#include "forms/Forms.h"

class TVkAddendumFilesList;

class TManageAddendumsDialog : public Forms::TForm {
 public:
  explicit TManageAddendumsDialog(Forms::TComponent* aOwner);

  // Fills the list view from aAddendumList (one ticked or unticked item per
  // addendum, in list order), shows the dialog modally over it and returns the
  // modal result. The list is not owned and must outlive the showing.
  int32_t ShowModal(TVkAddendumFilesList* aAddendumList);
  using Forms::TForm::ShowModal;

  TVkAddendumFilesList* List() const { return FList; }

  // Handlers (public so that they can be driven like the controls that raise them).
  void AddendumsActionListUpdate(Forms::TBasicAction* Action, bool& Handled);
  void AddActionExecute(Forms::TObject* Sender);
  void EditActionExecute(Forms::TObject* Sender);
  void DeleteActionExecute(Forms::TObject* Sender);
  void FormActivate(Forms::TObject* Sender);
  void FormClose(Forms::TObject* Sender, Forms::TCloseAction& Action);

  // ---- controls (owned by the form) ----------------------------------------------------------
  Forms::TPanel* TopPanel = nullptr;
  Forms::TListView* AddendumList = nullptr;
  Forms::TButton* CloseButton = nullptr;
  Forms::TButton* AddButton = nullptr;
  Forms::TButton* EditButton = nullptr;
  Forms::TButton* DeleteButton = nullptr;
  Forms::TActionList* AddendumsActionList = nullptr;
  Forms::TAction* AddAction = nullptr;
  Forms::TAction* EditAction = nullptr;
  Forms::TAction* DeleteAction = nullptr;

 private:
  void CreateDesign();
  // One item per addendum of FList, in list order, ticked when active.
  void FillList();

  TVkAddendumFilesList* FList = nullptr;
  // Set while FormActivate runs: the folder dialog it opens re-activates this
  // dialog when it closes, and asking again right then would trap the user in
  // a loop of message and folder dialog until a valid folder is chosen.
  bool FInActivate = false;
};

// Opens the addendum manager over aAddendumList, owned by aOwner, and refreshes
// the list afterwards (the user may have edited files). Returns the modal
// result. No check run follows; the caller's user starts one when ready.
int32_t ShowManageAddendumsDialog(Forms::TComponent* aOwner, TVkAddendumFilesList& aAddendumList);
