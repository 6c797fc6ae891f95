#pragma once
// The addendum folder dialog: edits the base folder of the addendums, with a
// folder browser. When no folder is set it proposes one inside the user data
// folder: Vesku::Common::UserDataFolder() + "Addendums/".
//
// Closing with OK takes the edit box's text exactly as typed and creates that
// folder with every missing parent. Whether a non-empty folder could be
// created is not looked at: the addendum list copes with a missing folder. An
// empty text names no folder: the error is reported and the dialog stays open.
// Closing otherwise leaves AddendumsDir empty.
#include <cstdint>
#include <string>

#include "forms/Forms.h"

class TVkAddendumFilesList;

class TAddendumsDirDialog : public Forms::TForm {
 public:
  explicit TAddendumsDirDialog(Forms::TComponent* aOwner);

  // The folder shown on opening and, after closing, the folder chosen (empty
  // unless the dialog closed with OK).
  std::u16string AddendumsDir;

  // Proposes the default folder when AddendumsDir is empty, shows it in the
  // edit box and shows the dialog modally. Raises Vesku::Common::EVesku, before
  // anything is shown, when the user data folder cannot be found or made.
  int32_t ShowModal() override;

  // Handlers.
  void BrowseButtonClick(Forms::TObject* Sender);
  void FormCloseQuery(Forms::TObject* Sender, bool& CanClose);

  // ---- controls (owned by the form) ----------------------------------------------------------
  Forms::TPanel* TopPanel = nullptr;
  Forms::TLabel* Label1 = nullptr;
  Forms::TEdit* AddendumDirEdit = nullptr;
  Forms::TButton* BrowseButton = nullptr;
  Forms::TButton* OKButton = nullptr;
  Forms::TButton* CancelButton = nullptr;

 private:
  void CreateDesign();
};

// The folder proposed when none is set: the user data folder + "Addendums/".
// Raises Vesku::Common::EVesku like UserDataFolder().
std::u16string DefaultAddendumsDir();

// Opens the folder dialog, owned by aOwner, on aAddendumList's base folder; after
// OK the chosen folder becomes the list's BaseDir (remembered, list reloaded
// from it). True after OK. A user data folder that cannot be found is reported
// to the user as an error (the dialog does not open, false is returned).
bool ShowAddendumsDirDialog(Forms::TComponent* aOwner, TVkAddendumFilesList& aAddendumList);

// Shows an error the way an unhandled failure of a dialog command is shown:
// the text with the application's title and the error icon.
void ShowAddendumErrorMessage(const std::u16string& aText);
