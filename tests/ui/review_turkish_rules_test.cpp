// The review dialog's "Turkish Rules" item: checked when the switch is on
// (on by default), stored when the user turns it, and the check runs again
// with it, as after the options frame's Apply.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ReviewDialogSupport.h"
#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "platform/Settings.h"
#include "speller/UAddendumFiles.h"
#include "speller/USpellerSpanish.h"

using namespace ReviewTest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using TDialog = TSpellerConfirmDialog;

namespace {

// The item of aAction under the menu item captioned "Settings" of aRoot, or null.
Forms::TMenuItem* SettingsItem(Forms::TMenuItem* aRoot, const Forms::TAction* aAction) {
  for (int32_t i = 0; i < aRoot->Count(); ++i) {
    Forms::TMenuItem* settings = aRoot->Items(i);
    if (settings->Caption() != u"Settings") continue;
    for (int32_t k = 0; k < settings->Count(); ++k)
      if (settings->Items(k)->Action() == aAction) return settings->Items(k);
  }
  return nullptr;
}

TEST(ReviewTurkishRules, TheItemStoresTheSwitchAndChecksAgain) {
  TDialogHarness harness;
  TOpenDialog open;
  open.Scratch.Set(CTurkishRulesVariable, std::nullopt);
  Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(PluginDir() + "/"));
  auto speller = std::make_shared<TSpellerSpanish>(nullptr);
  open.SegmentList = Segments({{u"Ankara", u"Ankara'nin %s dosyası qzxw"}});
  open.Dialog = Forms::CreateForm<TDialog>(nullptr);
  TDialog& d = open.D();
  d.Setup(open.Options, open.SegmentList, &open.Confirmed, &open.Discarded, speller);
  ASSERT_TRUE(d.RunSpellCheck(false));

  Forms::TAction* action = d.ActionSpellerTurkishRules;
  EXPECT_EQ(action->Caption(), u"Turkish Rules");
  EXPECT_TRUE(action->Checked()) << "on when nothing is stored";
  for (Forms::TMenuItem* root : {d.MainMenu->Items(), d.WordListPopup->Items(), d.ExcludedPopup->Items()})
    EXPECT_NE(SettingsItem(root, action), nullptr);
  EXPECT_THAT(LeftWords(d), UnorderedElementsAre(u"Ankara'nin", u"qzxw"));

  d.DiscardWord(u"qzxw");
  action->Execute();
  EXPECT_FALSE(action->Checked());
  EXPECT_TRUE(SettingsItem(d.MainMenu->Items(), action)->Checkable()) << "a switch shows its box also when off";
  EXPECT_EQ(Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey,
                                        CTurkishRulesValue),
            u"0");
  EXPECT_FALSE(speller->TurkishRules());
  EXPECT_THAT(LeftWords(d), UnorderedElementsAre(u"nin", u"s"));
  EXPECT_THAT(RightWords(d), ElementsAre(u"qzxw")) << "the false alarm stays on the right";
  EXPECT_EQ(d.ActiveControl(), d.WordListView);

  action->Execute();
  EXPECT_TRUE(action->Checked());
  EXPECT_EQ(Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey,
                                        CTurkishRulesValue),
            u"1");
  EXPECT_THAT(LeftWords(d), ElementsAre(u"Ankara'nin"));
  EXPECT_THAT(RightWords(d), ElementsAre(u"qzxw"));

  // The environment variable of a run wins: the item shows what is in force.
  open.Scratch.Set(CTurkishRulesVariable, "1");
  action->Execute();
  EXPECT_TRUE(action->Checked());
  Vesku::Lang::SetPluginModuleFolder(u"");
}

}  // namespace
