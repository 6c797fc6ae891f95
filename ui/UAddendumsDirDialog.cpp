/*
 * Lets the user type or browse for a folder, creates it on OK and hands it to the addendum list.
 * AddendumsDir carries the value both ways: ShowAddendumsDirDialog fills it from the list's base
 * folder, ShowModal copies it into the edit box, and FormCloseQuery reads the box back or clears
 * it. The base folder is set only after mrOk, so a cancelled or failed showing does not set it.
 */
#include "ui/UAddendumsDirDialog.h"

#include "common/UShared.h"
#include "common/UUtils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "speller/UAddendumFiles.h"

using namespace Forms;

namespace {

// aText without the blanks and control characters at its ends.
std::u16string Trimmed(const std::u16string& aText) {
  // The two indexes bound the half-open range to keep. For " ab " they end at 1 and 3, so
  // substr(1, 2) gives "ab"; in a text of blanks only they meet, which gives an empty string.
  size_t first = 0, last = aText.size();
  while (first < last && aText[first] <= u' ') ++first;
  while (last > first && aText[last - 1] <= u' ') --last;
  return aText.substr(first, last - first);
}

}  // namespace

void ShowAddendumErrorMessage(const std::u16string& aText) {
  const std::u16string& title = Application->Title();
  Application->MessageBox(aText, title.empty() ? u"Vesku Norvix SpellChecker" : title,
                          Platform::MB_OK | Platform::MB_ICONERROR);
}

std::u16string DefaultAddendumsDir() {
  // The system's delimiter, as the user data folder is spelled with it.
  std::string folder = Platform::ToUtf8(Vesku::Common::UserDataFolder());
  // The delimiter has to stand before "Addendums" is appended: "/home/u" would otherwise become
  // "/home/uAddendums".
  folder = folder.empty() ? "/" : Platform::IncludeTrailingPathDelimiter(folder);
  return Platform::FromUtf8(Platform::IncludeTrailingPathDelimiter(folder + "Addendums"));
}

TAddendumsDirDialog::TAddendumsDirDialog(TComponent* aOwner) : TForm(aOwner) { CreateDesign(); }

void TAddendumsDirDialog::CreateDesign() {
  SetCaption(u"Set Addendum Folder");
  SetBorderIcons({});
  SetPosition(poOwnerFormCenter);
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-11);
  SetFont(font);
  SetColor(clBtnFace);
  SetClientWidth(486);
  SetClientHeight(100);

  TopPanel = Make<TPanel>(this);
  TopPanel->SetAlign(alClient);
  TopPanel->SetCaption(u"");

  Label1 = Make<TLabel>(TopPanel);
  Label1->SetLeft(8);
  Label1->SetTop(8);
  Label1->SetCaption(u"Addendum &Folder");

  AddendumDirEdit = Make<TEdit>(TopPanel);
  AddendumDirEdit->SetBounds(8, 27, 433, 21);
  AddendumDirEdit->SetTabStop(false);
  AddendumDirEdit->SetAnchors({akLeft, akTop, akRight});
  // The edit box is no tab stop, so the label's accelerator gives the keyboard a way to it.
  Label1->SetFocusControl(AddendumDirEdit);

  BrowseButton = Make<TButton>(TopPanel);
  BrowseButton->SetBounds(447, 27, 28, 21);
  BrowseButton->SetCaption(u"...");
  BrowseButton->SetAnchors({akTop, akRight});
  BrowseButton->OnClick = [this](TObject* Sender) { BrowseButtonClick(Sender); };

  OKButton = Make<TButton>(TopPanel);
  OKButton->SetBounds(319, 67, 75, 25);
  OKButton->SetCaption(u"&OK");
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);
  OKButton->SetAnchors({akRight, akBottom});

  CancelButton = Make<TButton>(TopPanel);
  CancelButton->SetBounds(400, 67, 75, 25);
  CancelButton->SetCaption(u"&Cancel");
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetAnchors({akRight, akBottom});

  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

int32_t TAddendumsDirDialog::ShowModal() {
  if (AddendumsDir.empty()) AddendumsDir = DefaultAddendumsDir();
  AddendumDirEdit->SetText(AddendumsDir);
  return TForm::ShowModal();
}

void TAddendumsDirDialog::BrowseButtonClick(TObject*) {
  // This variable is both the starting folder and the result; the edit box changes only when the
  // browser reports a choice.
  std::u16string folder = Trimmed(AddendumDirEdit->Text());
  if (SelectDirectory(u"Select Directory for Addendums", u"", folder,
                      {sdNewFolder, sdShowEdit, sdShowShares, sdNewUI}, this))
    AddendumDirEdit->SetText(Trimmed(folder));
}

void TAddendumsDirDialog::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk) {
    AddendumsDir.clear();
    return;
  }
  AddendumsDir = AddendumDirEdit->Text();
  if (AddendumsDir.empty()) {
    // No folder can be made of an empty name: the user is told and stays in
    // the dialog, so the base folder is not changed.
    ShowAddendumErrorMessage(u"Unable to create directory");
    CanClose = false;
    return;
  }
  // Runs inside the close query, before ShowModal returns, so the attempt to create the folder
  // precedes SetBaseDir.
  Platform::ForceDirectories(Platform::ToUtf8(AddendumsDir));
}

bool ShowAddendumsDirDialog(TComponent* aOwner, TVkAddendumFilesList& aAddendumList) {
  auto dialog = CreateForm<TAddendumsDirDialog>(aOwner);
  dialog->AddendumsDir = aAddendumList.BaseDir();
  int32_t result = mrCancel;
  try {
    result = dialog->ShowModal();
  } catch (const Vesku::Common::EVesku& e) {
    // Only EVesku is turned into a message here; other exceptions pass on to the caller.
    ShowAddendumErrorMessage(e.Message());
    return false;
  }
  if (result != mrOk) return false;
  // The form outlives its modal loop, held by the local variable, so its field can still be read.
  aAddendumList.SetBaseDir(dialog->AddendumsDir);
  return true;
}
