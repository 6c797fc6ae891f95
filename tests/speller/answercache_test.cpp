// The speller's remembered dictionary answers: kept within a memory budget,
// never a wrong answer, and forgotten when what they were given for changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SpellerTestSupport.h"
#include "platform/Settings.h"
#include "speller/UAnswerCache.h"
#include "speller/USpellerSpanish.h"

using namespace SpellerTest;

namespace {

// Word i: nine letters, distinct for every i below 26^6.
std::u16string WordOf(uint32_t aIndex) {
  std::u16string word = u"kel";
  for (int k = 0; k < 6; ++k, aIndex /= 26) word += static_cast<char16_t>(u'a' + aIndex % 26);
  return word;
}
bool AnswerOf(uint32_t aIndex) { return (aIndex * 2654435761u) >> 31; }

TEST(AnswerCacheTest, RemembersAndForgets) {
  TAnswerCache cache;
  EXPECT_FALSE(cache.Find(u"kitap").has_value());
  cache.Add(u"kitap", true);
  cache.Add(u"qzxw", false);
  cache.Add(u"", false);
  EXPECT_EQ(cache.Find(u"kitap"), std::optional<bool>(true));
  EXPECT_EQ(cache.Find(u"qzxw"), std::optional<bool>(false));
  EXPECT_EQ(cache.Find(u""), std::optional<bool>(false));
  EXPECT_FALSE(cache.Find(u"Kitap").has_value());  // exact text
  EXPECT_FALSE(cache.Find(u"kita").has_value());
  cache.Add(u"kitap", false);  // already remembered: the first answer stays
  EXPECT_EQ(cache.Find(u"kitap"), std::optional<bool>(true));
  EXPECT_EQ(cache.Count(), 3u);

  cache.Add(std::u16string(70000, u'a'), true);  // too long to keep
  EXPECT_FALSE(cache.Find(std::u16string(70000, u'a')).has_value());

  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.MemoryUsed(), 0u);
  EXPECT_FALSE(cache.Find(u"kitap").has_value());
}

TEST(AnswerCacheTest, StaysWithinItsBudgetAndNeverAnswersWrong) {
  for (size_t budget : {size_t{64} << 10, size_t{1} << 20, TAnswerCache::CDefaultBudget}) {
    SCOPED_TRACE(budget);
    TAnswerCache cache(budget);
    constexpr uint32_t CWords = 300000;
    size_t starts = 0, last = 0;
    for (uint32_t i = 0; i < CWords; ++i) {
      cache.Add(WordOf(i), AnswerOf(i));
      ASSERT_LE(cache.MemoryUsed(), budget);
      ASSERT_EQ(cache.Find(WordOf(i)), std::optional<bool>(AnswerOf(i)));  // the newest is always kept
      if (cache.Count() < last) ++starts;
      last = cache.Count();
    }
    for (uint32_t i = 0; i < CWords; i += 7) {
      const std::optional<bool> answer = cache.Find(WordOf(i));
      if (answer) {
        ASSERT_EQ(*answer, AnswerOf(i)) << i;
      }
    }
    if (budget == TAnswerCache::CDefaultBudget) {
      // 300,000 words of nine letters fit the default budget, all of them.
      EXPECT_EQ(starts, 0u);
      EXPECT_EQ(cache.Count(), CWords);
    } else {
      EXPECT_GT(starts, 0u);
    }
  }
}

// A speller over the stand-in library, which counts its look-ups.
class SpellerAnswersTest : public ::testing::Test {
 protected:
  TestSupport::TScratch Scratch;
  TPluginFolder Plugin{Scratch, Fixture("utf8")};
  TFake Fake{Fixture("utf8")};
  std::unique_ptr<TVkAddendumFilesList> List;
  std::unique_ptr<TSpellerSpanish> Speller;

  SpellerAnswersTest() {
    std::filesystem::create_directories(Scratch.Root() / "addendums");
    Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue,
                                 U(Scratch.Path("addendums")));
    List = std::make_unique<TVkAddendumFilesList>(u"NorvixQASpellerH_tr_TR.");
    Speller = std::make_unique<TSpellerSpanish>(List.get());
  }
  int LookUps(const std::u16string& aTarget) {
    const int before = Fake.Counter("spell");
    int32_t total = 0;
    Speller->Check(u"", aTarget, {}, total, [](const std::u16string&) {});
    return Fake.Counter("spell") - before;
  }
};

TEST_F(SpellerAnswersTest, ForgottenWhenTheAddendumWordsChange) {
  TVkAddendumFile* addendum = List->AddAddendum(u"Terimler");
  addendum->Add(u"Zorbex");
  addendum->SaveToDisk();
  Speller->ReloadSpecialWords();
  EXPECT_EQ(LookUps(u"qzxw plomix"), 2);
  EXPECT_EQ(LookUps(u"qzxw plomix"), 0);  // remembered
  EXPECT_EQ(Speller->Answers().Count(), 2u);

  Speller->ReloadSpecialWords();  // nothing changed: the answers stay
  EXPECT_EQ(LookUps(u"qzxw plomix"), 0);

  addendum->Add(u"Trelox");
  addendum->SaveToDisk();
  Speller->ReloadSpecialWords();  // a word added: they are forgotten
  EXPECT_EQ(Speller->Answers().Count(), 0u);
  EXPECT_EQ(LookUps(u"qzxw plomix"), 2);

  addendum->SetIsActive(false);  // fewer words count as a change too
  Speller->ReloadSpecialWords();
  EXPECT_EQ(LookUps(u"qzxw"), 1);

  Speller->ForgetAnswers();
  EXPECT_EQ(LookUps(u"qzxw"), 1);
}

TEST_F(SpellerAnswersTest, ForgottenWhenTheDictionarySettingsChange) {
  Speller->ReloadSpecialWords();
  EXPECT_EQ(LookUps(u"qzxw"), 1);
  Speller->Dictionary().SetLang(u"tr_TR");  // the same: nothing changes
  Speller->ReloadSpecialWords();
  EXPECT_EQ(LookUps(u"qzxw"), 0);
  Speller->Dictionary().SetDictPath(U(Plugin.Dir().string()));  // another folder (the same files)
  Speller->ReloadSpecialWords();
  EXPECT_EQ(Speller->Answers().Count(), 0u);
  EXPECT_EQ(LookUps(u"qzxw"), 1);
}

}  // namespace
