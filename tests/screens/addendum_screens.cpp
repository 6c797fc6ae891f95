// The three addendum dialogs: the manager with a few addendums, the folder
// dialog proposing its default folder, and the choice of spellings.
#include <string>
#include <vector>

#include "ScreenSupport.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "speller/UAddendumFiles.h"
#include "ui/UAddendumWordsSelectDialog.h"
#include "ui/UAddendumsDirDialog.h"
#include "ui/UManageAddendumsDialog.h"

namespace Screens {

namespace {

// Builds a list on disk, then lets WhileModal run the dialog over it. The second lambda runs
// inside the first one's modal loop, so the list must outlive the whole WhileModal call.
void ManagerScreens(Forms::TForm& aOwner) {
  // The screens program runs in a scratch home (scripts/screenshots): the
  // folder and the remembered setting go there.
  const std::optional<std::string> temp = Platform::TempFolder();
  // Without a folder only this picture is given up: Fail counts it, so the program ends with 1,
  // and the other two dialogs are still shown.
  if (!temp) {
    Fail("no temporary folder");
    return;
  }
  const std::string folder = *temp + "addendums/";
  Platform::ForceDirectories(folder);
  TVkAddendumFilesList list(u"NorvixQASpellerH_tr_TR.");
  // Must come before the addendums are added, since a changed folder reloads the list and drops
  // what it held.
  list.SetBaseDir(Platform::FromUtf8(folder));
  const std::vector<std::pair<std::u16string, std::vector<std::u16string>>> addendums = {
      {u"Ürün adları", {u"Norvix", u"Vesku"}},
      {u"Kişi adları", {u"Zeynep", u"Ayşe", u"Mehmet"}},
      {u"Dosya biçimleri", {u"PDF", u"DOCX", u"ODT"}},
      {u"Eski proje terimleri", {u"senkronizasyon"}},
  };
  for (const auto& [name, words] : addendums) {
    TVkAddendumFile* addendum = list.AddAddendum(name);
    for (const std::u16string& word : words) addendum->Add(word);
  }
  // Index 3 is the last addendum added to an empty list, so the picture shows an inactive entry
  // beside active ones.
  list.GetAddendum(3)->SetIsActive(false);
  list.SaveToDisk();

  WhileModal([&] { ShowManageAddendumsDialog(&aOwner, list); },
             [&](Forms::TCustomForm& aForm) {
               if (auto* dialog = Shown<TManageAddendumsDialog>(aForm)) {
                 Focus(*dialog->AddendumList);
                 dialog->AddendumList->ClickRow(1);
                 // Saved while the form is still up; WhileModal closes it with mrCancel only after
                 // this lambda returns.
                 Save(*dialog, "addendum_manager");
               }
             },
             Forms::mrCancel);
}

void FolderScreens(Forms::TForm& aOwner) {
  TAddendumsDirDialog dialog(&aOwner);
  WhileModal([&] { dialog.ShowModal(); },
             [&](Forms::TCustomForm& aForm) {
               // Shown serves as a type check here: if another form came up, it notes a failure
               // and no picture is saved under this name.
               if (Shown<TAddendumsDirDialog>(aForm)) Save(aForm, "addendum_folder");
             },
             Forms::mrCancel);
}

void SpellingScreens(Forms::TForm& aOwner) {
  // Three spellings that differ only in case, all with the tag 1.
  TAddendumWordsSelectDialog::TTaggedStrings spellings = {{u"Norvix", 1}, {u"NORVIX", 1}, {u"norvix", 1}};
  WhileModal([&] { ShowAddendumWordsSelectDialog(&aOwner, spellings); },
             [&](Forms::TCustomForm& aForm) {
               if (auto* dialog = Shown<TAddendumWordsSelectDialog>(aForm)) {
                 Focus(*dialog->ListView);
                 dialog->ListView->ClickRow(2);
                 // Unticks the same row that was just selected, so one picture shows the selection
                 // and both check states.
                 dialog->ListView->SetChecked(2, false);
                 Save(*dialog, "addendum_spellings");
               }
             },
             Forms::mrCancel);
}

}  // namespace

void AddendumDialogScreens() {
  // This form is never shown; it only serves as the owner of the three dialogs.
  Forms::TForm owner(nullptr);
  owner.SetCaption(u"Vesku Norvix Spell Checker");
  ManagerScreens(owner);
  FolderScreens(owner);
  SpellingScreens(owner);
}

}  // namespace Screens
