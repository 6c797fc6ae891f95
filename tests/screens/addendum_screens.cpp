// The openers of the three addendum dialogs: the manager with a few
// addendums, the folder dialog proposing its default folder, and the choice
// of spellings.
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

// The owner the addendum dialogs have in the review dialog.
struct TOwner : Forms::TForm {
  TOwner() : TForm(nullptr) { SetCaption(u"Vesku Norvix Spell Checker"); }
};

}  // namespace

TTake AddendumManager() {
  return [](const TShot& aShot) {
    TOwner owner;
    // The screens program runs in a scratch home (scripts/screenshots): the
    // folder and the remembered setting go there, a fresh folder for each
    // picture so that every set shows the same addendums.
    const std::optional<std::string> temp = Platform::TempFolder();
    if (!temp) {
      Fail("no temporary folder");
      return;
    }
    static int taken = 0;
    const std::string folder = *temp + "addendums-" + std::to_string(++taken) + "/";
    Platform::ForceDirectories(folder);
    TVkAddendumFilesList list(u"NorvixQASpellerH_tr_TR.");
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
    list.GetAddendum(3)->SetIsActive(false);
    list.SaveToDisk();

    WhileModal([&] { ShowManageAddendumsDialog(&owner, list); },
               [&](Forms::TCustomForm& aForm) {
                 if (auto* dialog = Shown<TManageAddendumsDialog>(aForm)) {
                   Focus(*dialog->AddendumList);
                   dialog->AddendumList->ClickRow(1);
                   Save(*dialog, aShot.Name);
                 }
               },
               Forms::mrCancel);
  };
}

TTake AddendumFolder() {
  return [](const TShot& aShot) {
    TOwner owner;
    TAddendumsDirDialog dialog(&owner);
    WhileModal([&] { dialog.ShowModal(); },
               [&](Forms::TCustomForm& aForm) {
                 if (Shown<TAddendumsDirDialog>(aForm)) Save(aForm, aShot.Name);
               },
               Forms::mrCancel);
  };
}

TTake AddendumSpellings() {
  return [](const TShot& aShot) {
    TOwner owner;
    TAddendumWordsSelectDialog::TTaggedStrings spellings = {{u"Norvix", 1}, {u"NORVIX", 1}, {u"norvix", 1}};
    WhileModal([&] { ShowAddendumWordsSelectDialog(&owner, spellings); },
               [&](Forms::TCustomForm& aForm) {
                 if (auto* dialog = Shown<TAddendumWordsSelectDialog>(aForm)) {
                   Focus(*dialog->ListView);
                   dialog->ListView->ClickRow(2);
                   dialog->ListView->SetChecked(2, false);
                   Save(*dialog, aShot.Name);
                 }
               },
               Forms::mrCancel);
  };
}

}  // namespace Screens
