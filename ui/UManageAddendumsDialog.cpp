#include "ui/UManageAddendumsDialog.h"

#include <exception>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "speller/UAddendumFiles.h"
#include "ui/UAddendumsDirDialog.h"

using namespace Forms;

namespace {

constexpr char16_t CDialogsCaption[] = u"Norvix Speller";

// A name goes into one line of the index and into a file name: control
// characters (a pasted line end above all) and the Unicode line and paragraph
// separators have no place in it.
bool HasControlCharacter(const std::u16string& aName) {
  for (char16_t c : aName)
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) return true;
  return false;
}

}  // namespace

TManageAddendumsDialog::TManageAddendumsDialog(TComponent* aOwner) : TForm(aOwner) { CreateDesign(); }

void TManageAddendumsDialog::CreateDesign() {
  SetCaption(u"Manage Addendums");
  SetBorderIcons({});
  SetPosition(poOwnerFormCenter);
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-11);
  SetFont(font);
  SetColor(clBtnFace);
  SetClientWidth(354);
  SetClientHeight(195);

  TopPanel = Make<TPanel>(this);
  TopPanel->SetAlign(alClient);
  TopPanel->SetCaption(u"");

  AddendumsActionList = Make<TActionList>();
  AddAction = AddendumsActionList->NewAction(u"&Add");
  AddAction->OnExecute = [this](TObject* Sender) { AddActionExecute(Sender); };
  EditAction = AddendumsActionList->NewAction(u"&Edit");
  EditAction->OnExecute = [this](TObject* Sender) { EditActionExecute(Sender); };
  DeleteAction = AddendumsActionList->NewAction(u"&Delete");
  DeleteAction->OnExecute = [this](TObject* Sender) { DeleteActionExecute(Sender); };
  AddendumsActionList->OnUpdate = [this](TBasicAction* Action, bool& Handled) {
    AddendumsActionListUpdate(Action, Handled);
  };

  AddendumList = Make<TListView>(TopPanel);
  AddendumList->SetBounds(8, 9, 257, 176);
  AddendumList->SetAnchors({akLeft, akTop, akRight, akBottom});
  AddendumList->SetViewStyle(vsReport);
  AddendumList->SetCheckboxes(true);
  AddendumList->SetRowSelect(true);
  // Edit and Delete act on every selected addendum.
  AddendumList->SetMultiSelect(true);
  AddendumList->AddColumn(u"Addendum")->SetAutoSize(true);

  auto button = [this](int32_t aTop) {
    auto* b = Make<TButton>(TopPanel);
    b->SetBounds(271, aTop, 75, 25);
    b->SetAnchors({akTop, akRight});
    return b;
  };
  CloseButton = button(9);
  CloseButton->SetCaption(u"&Close");
  CloseButton->SetDefault(true);
  CloseButton->SetModalResult(mrOk);
  AddButton = button(49);
  AddButton->SetCaption(u"&Add");
  AddButton->OnClick = [this](TObject* Sender) { AddActionExecute(Sender); };
  EditButton = button(80);
  EditButton->SetAction(EditAction);
  DeleteButton = button(111);
  DeleteButton->SetAction(DeleteAction);

  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

int32_t TManageAddendumsDialog::ShowModal(TVkAddendumFilesList* aAddendumList) {
  FList = aAddendumList;
  FillList();
  return TForm::ShowModal();
}

void TManageAddendumsDialog::FillList() {
  AddendumList->BeginUpdate();
  AddendumList->ClearItems();
  for (int32_t i = 0; FList && i < FList->AddendumCount(); ++i) {
    const TVkAddendumFile* addendum = FList->GetAddendum(i);
    AddendumList->AddItem(addendum->Name())->SetChecked(addendum->IsActive());
  }
  AddendumList->EndUpdate();
}

void TManageAddendumsDialog::AddendumsActionListUpdate(TBasicAction*, bool& Handled) {
  const bool any = AddendumList->SelCount() > 0;
  EditAction->SetEnabled(any);
  DeleteAction->SetEnabled(any);
  Handled = true;
}

void TManageAddendumsDialog::AddActionExecute(TObject*) {
  if (!FList) return;
  std::u16string name;
  if (!InputQuery(CDialogsCaption, u"Enter a Name for the new Addendum", name) || name.empty()) return;
  if (HasControlCharacter(name)) return;  // refused silently, as an empty name is
  // The addendum may exist under the typed name or under the name it would
  // get as a file name (reserved characters replaced); either way it is not
  // made twice.
  if (FList->FindAddendum(name) || FList->FindAddendum(TVkAddendumFile::SafeName(name))) return;
  TVkAddendumFile* added = FList->AddAddendum(name);
  // The item shows the addendum's own name, so that Edit, Delete and the
  // check mark find it.
  AddendumList->AddItem(added->Name())->SetChecked(true);
  try {
    FList->SaveToDisk();
  } catch (const std::exception& e) {
    // An addendum left dirty by an earlier failed save still cannot be
    // written; the new addendum is in the list all the same. Told here, the
    // saves at the end of the review do not tell it again.
    FList->ShowOnce(e.what());
    ShowAddendumErrorMessage(Platform::FromUtf8(e.what()));
  }
}

void TManageAddendumsDialog::EditActionExecute(TObject*) {
  if (!FList || AddendumList->SelCount() == 0) return;
  for (int32_t i = AddendumList->NextSelected(0); i >= 0; i = AddendumList->NextSelected(i + 1)) {
    TVkAddendumFile* addendum = FList->FindAddendum(AddendumList->Item(i)->Caption());
    if (!addendum) continue;
    std::string path = Platform::FileNameFromText(addendum->FileName());
    // A relative folder could make the path read as an option or an address.
    if (!path.empty() && !Platform::IsAbsolutePath(path)) path = "./" + path;
    Platform::ShellOpen(path);  // a file not written yet cannot open; nothing to report
  }
}

void TManageAddendumsDialog::DeleteActionExecute(TObject*) {
  if (!FList || AddendumList->SelCount() == 0) return;
  if (Application->MessageBox(u"Do you really want to delete the selected Addendums?", CDialogsCaption,
                              Platform::MB_YESNO | Platform::MB_ICONQUESTION) != Platform::IDYES)
    return;
  AddendumList->BeginUpdate();
  for (int32_t i = AddendumList->ItemCount() - 1; i >= 0; --i) {
    if (!AddendumList->Selected(i)) continue;
    FList->DeleteAddendum(AddendumList->Item(i)->Caption());
    AddendumList->DeleteItem(i);
  }
  AddendumList->EndUpdate();
}

void TManageAddendumsDialog::FormActivate(TObject*) {
  if (!FList || FInActivate) return;
  const std::u16string& dir = FList->BaseDir();
  if (!dir.empty() && Platform::DirectoryExists(Platform::ToUtf8(dir))) return;
  FInActivate = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FInActivate};
  Application->MessageBox(
      u"No valid Root folder for Addendums is defined.\nPlease define a folder in order to manage Addendum files.",
      u"Vesku Norvix SpellChecker", Platform::MB_OK | Platform::MB_ICONINFORMATION);
  // The list now holds the addendums of the new folder; show those.
  if (ShowAddendumsDirDialog(this, *FList)) FillList();
}

void TManageAddendumsDialog::FormClose(TObject*, TCloseAction&) {
  if (!FList || ModalResult() != mrOk) return;
  for (int32_t i = 0; i < AddendumList->ItemCount(); ++i)
    if (TVkAddendumFile* addendum = FList->FindAddendum(AddendumList->Item(i)->Caption()))
      addendum->SetIsActive(AddendumList->Checked(i));
}

int32_t ShowManageAddendumsDialog(TComponent* aOwner, TVkAddendumFilesList& aAddendumList) {
  auto dialog = CreateForm<TManageAddendumsDialog>(aOwner);
  const int32_t result = dialog->ShowModal(&aAddendumList);
  aAddendumList.Refresh();
  return result;
}
