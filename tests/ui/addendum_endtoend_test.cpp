// From the manager to the re-check: an addendum made in the manager, a word
// with two spellings added to it from the review dialog through the spelling
// selection with one spelling left out, the addendum file's bytes, the word's
// remaining instances, and a new check with the real speller and the real
// tr_TR dictionary that no longer reports the added spelling.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "speller/USpellerSpanish.h"
#include "support/Scratch.h"
#include "ui/UAddendumWordsSelectDialog.h"
#include "ui/UManageAddendumsDialog.h"
#include "ui/USpellerConfirmDialog.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr char16_t CBaseName[] = u"NorvixQASpellerH_tr_TR.";

std::string ReadBytes(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The words the review dialog shows on the left, by key.
const TUnknownWord* LeftWord(const TSpellerConfirmDialog& aDialog, const std::u16string& aKey) {
  for (int32_t i = 0; i < aDialog.FUnknownWords->Count(); ++i)
    if ((*aDialog.FUnknownWords)[i]->Key() == aKey) return (*aDialog.FUnknownWords)[i];
  return nullptr;
}

std::vector<std::u16string> Targets(const TUnknownWord& aWord) {
  std::vector<std::u16string> targets;
  for (const TSegmentData* segment : aWord.Data()) targets.push_back(segment->Target());
  return targets;
}

class AddendumEndToEnd : public ::testing::Test {
 protected:
  TestSupport::TScratch Scratch;
  std::function<void(Forms::TCustomForm&)> OnModal;
  std::vector<std::u16string> Messages;

  void SetUp() override {
    // Words as the addendum matches them without the Turkish rules, which
    // would also take "Qwertzu" at a sentence start for "qwertzu".
    Scratch.Set(CTurkishRulesVariable, "0");
    const char* plugin = std::getenv("VK_PLUGIN_DIR");
    ASSERT_TRUE(plugin && *plugin) << "VK_PLUGIN_DIR names the built plug-in folder with the dictionary";
    ASSERT_TRUE(Platform::FileExists(std::string(plugin) + "/tr_TR.dic"));
    Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(std::string(plugin) + "/"));
    FPreviousModal = Forms::Application->SetShowModalHandler([this](Forms::TCustomForm& aForm) {
      if (OnModal) OnModal(aForm);
    });
    FPreviousSink = Platform::SetMessageBoxSink([this](const std::u16string& aText, const std::u16string&, uint32_t) {
      Messages.push_back(aText);
      return Platform::IDOK;
    });
  }
  void TearDown() override {
    Forms::Application->OnInputQuery = nullptr;
    Platform::SetMessageBoxSink(FPreviousSink);
    Forms::Application->SetShowModalHandler(FPreviousModal);
    Vesku::Lang::SetPluginModuleFolder(u"");
  }

 private:
  std::function<void(Forms::TCustomForm&)> FPreviousModal;
  Platform::TMessageBoxSink FPreviousSink;
};

}  // namespace

TEST_F(AddendumEndToEnd, AnAddedSpellingLeavesTheReviewAndTheNextCheck) {
  // The addendum folder and one addendum, made in the manager.
  const std::string folder = Scratch.Path("addendums") + "/";
  ASSERT_TRUE(Platform::ForceDirectories(folder));
  TVkAddendumFilesList addendums(CBaseName);
  addendums.SetBaseDir(Platform::FromUtf8(folder));
  Forms::Application->OnInputQuery = [](const std::u16string&, const std::u16string&, std::u16string& aValue) {
    aValue = u"Tıp";
    return true;
  };
  OnModal = [](Forms::TCustomForm& aForm) {
    auto& manager = dynamic_cast<TManageAddendumsDialog&>(aForm);
    manager.AddButton->Click();
    manager.CloseButton->Click();
  };
  ASSERT_EQ(ShowManageAddendumsDialog(nullptr, addendums), Forms::mrOk);
  ASSERT_EQ(addendums.AddendumCount(), 1);
  TVkAddendumFile* tip = addendums.GetAddendum(0);

  // A review over segments in which one unknown word stands in two spellings.
  TSpellerConfirmDialog::TSegmentList segments;
  for (const std::u16string target :
       {u"Bugün Qwertzu geldi.", u"Yarın qwertzu gidecek.", u"Qwertzu ve qwertzu burada."})
    segments.Add(nullptr, u"", target);
  TSpellerConfirmDialog::TOptions options;
  options.Addendums = &addendums;
  TUnknownWordList confirmed, discarded;
  auto speller = std::make_shared<TSpellerSpanish>(&addendums);
  auto dialog = Forms::CreateForm<TSpellerConfirmDialog>(nullptr);
  TSpellerConfirmDialog& d = *dialog;
  d.Setup(options, segments, &confirmed, &discarded, speller);
  ASSERT_TRUE(d.RunSpellCheck(false));
  ASSERT_EQ(d.FUnknownWords->Count(), 1) << "only the made-up word is unknown to the dictionary";
  const TUnknownWord* word = LeftWord(d, u"qwertzu");
  ASSERT_NE(word, nullptr);
  ASSERT_EQ(word->Data().size(), 4u);

  // Add it to "Tıp" from the word list's context menu, leaving "Qwertzu" out.
  d.OnSelectAddendumSpellings = [&d](TAddendumWordsSelectDialog::TTaggedStrings& aSpellings) {
    return ShowAddendumWordsSelectDialog(&d, aSpellings);
  };
  std::vector<std::u16string> offered;
  OnModal = [&](Forms::TCustomForm& aForm) {
    auto& select = dynamic_cast<TAddendumWordsSelectDialog&>(aForm);
    for (int32_t i = 0; i < select.ListView->ItemCount(); ++i) {
      offered.push_back(select.ListView->Item(i)->Caption());
      EXPECT_TRUE(select.ListView->Checked(i));
      if (select.ListView->Item(i)->Caption() == u"Qwertzu") select.ListView->SetChecked(i, false);
    }
    select.OKButton->Click();
  };
  d.WordListPopup->OnPopup(d.WordListPopup);
  Forms::TMenuItem* item = d.WordListPopup->Items()->Items(d.miWordListManageAddendums->MenuIndex() - 1);
  ASSERT_EQ(item->Caption(), u"Add to addendum: Tıp");
  d.WordListView->ClearSelection();
  d.WordListView->SetSelected(0, true);
  d.WordListView->SetItemFocused(0);
  d.miWordAddToAddendumClick(item);

  EXPECT_THAT(offered, ElementsAre(u"Qwertzu", u"qwertzu"));
  // Saved at once: the header lines and the chosen spelling, UTF-8 with a mark, CR LF.
  EXPECT_EQ(ReadBytes(Platform::ToUtf8(tip->FileName())),
            "\xEF\xBB\xBF# Addendum file for Vesku Norvix Spell Checker\r\n#\r\nqwertzu\r\n");
  EXPECT_EQ(Platform::ToUtf8(tip->FileName()), folder + "NorvixQASpellerH_tr_TR.Tıp.txt");
  // The word keeps the instances whose target still holds the spelling left out.
  word = LeftWord(d, u"qwertzu");
  ASSERT_NE(word, nullptr);
  EXPECT_THAT(Targets(*word), ElementsAre(u"Bugün Qwertzu geldi.", u"Qwertzu ve qwertzu burada.",
                                          u"Qwertzu ve qwertzu burada."));

  // The user re-checks (F5): the added spelling is no longer reported.
  d.ActionSpellerCheckExecute(nullptr);
  ASSERT_EQ(d.FUnknownWords->Count(), 1);
  word = LeftWord(d, u"qwertzu");
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->Text(), u"Qwertzu");
  EXPECT_THAT(Targets(*word), ElementsAre(u"Bugün Qwertzu geldi.", u"Qwertzu ve qwertzu burada."));
  EXPECT_THAT(Messages, IsEmpty());
}
