// What the review hands back after OK, and the moves that decide it, on
// words that meet under one key, keys that differ only in case, Turkish
// letters and remembered words: the lists must come out in exactly the order
// and with exactly the words the single moves and adds would give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ReviewDialogSupport.h"
#include "platform/Locale.h"

using namespace ReviewTest;
using ::testing::ElementsAre;
using TDialog = TSpellerConfirmDialog;

namespace {

TDialog& AsDialog(Forms::TCustomForm& aForm) { return dynamic_cast<TDialog&>(aForm); }

// Spellings that merge (Ankara/ankara, vb./Vb., kitap twice), keys that
// differ only in case (NATO/nato, KİTAP/kitap), letters whose place depends
// on the collation (ç, ğ, ı, İ, ş).
const std::vector<std::u16string> CTargets = {
    u"Ankara NATO Nato \u0131\u015F\u0131k \u0130stanbul \u00E7ay vb. kitap zeytin d",
    u"ankara nato I\u015F\u0131k istanbul \u00C7AY cay Vb. K\u0130TAP kitap \u011Fa",
    u"Ankara NATO zeytin \u011Fa armut Armut ARMUT",
};

struct TWordState {
  std::u16string Key, Text;
  std::vector<const TSegmentData*> Data;
  bool operator==(const TWordState&) const = default;
};

std::vector<TWordState> StatesOf(const TUnknownWordList& aList) {
  std::vector<TWordState> out;
  for (int32_t i = 0; i < aList.Count(); ++i)
    out.push_back({aList.GetText(i), aList.GetUnknownWord(i)->Text(), aList.GetUnknownWord(i)->Data()});
  return out;
}

// Sorted by key with the user collation, independently of the lists.
std::vector<TWordState> SortedByKey(std::vector<TWordState> aWords) {
  std::sort(aWords.begin(), aWords.end(), [](const TWordState& a, const TWordState& b) {
    return Platform::CompareStringUser(a.Key, b.Key) < 0;
  });
  return aWords;
}

class ReviewResults : public ::testing::Test {
 protected:
  TestSupport::TScratch Scratch;
  TDialogHarness Harness;
  std::shared_ptr<TFakeSpeller> Speller = std::make_shared<TFakeSpeller>();
  TDialog::TSegmentList Segments = Targets(CTargets);

  void SetLocale(const char* aLocale) {
    Scratch.Set("LC_ALL", std::string(aLocale));
    Platform::ResetUserLocale();
  }
  void TearDown() override { Platform::ResetUserLocale(); }
};

}  // namespace

TEST_F(ReviewResults, OkHandsEachListItsWordsInKeyOrder) {
  Speller->AllUnknown = true;
  for (const char* locale : {"C", "tr_TR.UTF-8"})
    for (auto mode : {TDialog::wmDiscard, TDialog::wmAccept}) {
      SCOPED_TRACE(std::string(locale) + (mode == TDialog::wmDiscard ? " discard" : " accept"));
      SetLocale(locale);
      TUnknownWordList confirmed, discarded;
      TUnknownWordList& remembered = mode == TDialog::wmDiscard ? discarded : confirmed;
      // Remembered from the last review: found again, found with another
      // letter case only, not found.
      for (const char16_t* w : {u"zeytin", u"nato", u"Nato", u"gone", u"\u00C7AY", u"armut"})
        remembered.Add(w, nullptr);

      std::vector<TWordState> left, right;
      Harness.OnModal = [&](Forms::TCustomForm& f) {
        auto& d = AsDialog(f);
        EXPECT_EQ(d.ExcludedListBox->Count(), 4);  // zeytin, nato, ÇAY, armut
        d.DiscardWord(u"d");
        d.DiscardWord(u"K\u0130TAP");
        d.AcceptWord(u"armut");
        for (int32_t i = 0; i < d.FUnknownWords->Count(); ++i) {
          const TUnknownWord* w = (*d.FUnknownWords)[i];
          left.push_back({w->Key(), w->Text(), w->Data()});
        }
        for (int32_t i = 0; i < d.ExcludedListBox->Count(); ++i) {
          const auto* w = d.ExcludedListBox->Items().Object<TUnknownWord>(i);
          right.push_back({w->Key(), w->Text(), w->Data()});
        }
        d.CloseButton->Click();
      };
      TDialog::TOptions options;
      options.WorkingMode = mode;
      ASSERT_EQ(TDialog::Execute(nullptr, options, Segments, &confirmed, &discarded, Speller), 1);

      if (mode == TDialog::wmDiscard) {
        EXPECT_EQ(StatesOf(confirmed), SortedByKey(left));
        EXPECT_EQ(StatesOf(discarded), SortedByKey(right));
      } else {
        EXPECT_EQ(StatesOf(confirmed), SortedByKey(right));
        EXPECT_EQ(discarded.Count(), 0);
      }
      EXPECT_EQ(left.size() + right.size(), 17u);
    }
}

TEST_F(ReviewResults, TheFalseAlarmsOfATurkishReview) {
  // The same review spelled out: the words, their keys and their instances.
  SetLocale("tr_TR.UTF-8");
  Speller->AllUnknown = true;
  TUnknownWordList confirmed, discarded;
  discarded.Add(u"zeytin", nullptr);
  discarded.Add(u"nato", nullptr);
  Harness.OnModal = [](Forms::TCustomForm& f) {
    auto& d = AsDialog(f);
    d.DiscardWord(u"K\u0130TAP");
    d.DiscardWord(u"vb.");
    d.CloseButton->Click();
  };
  TDialog::TOptions options;
  ASSERT_EQ(TDialog::Execute(nullptr, options, Segments, &confirmed, &discarded, Speller), 1);
  std::vector<std::u16string> keys;
  for (int32_t i = 0; i < discarded.Count(); ++i) keys.push_back(discarded.GetText(i));
  // KİTAP has no small letter: it keeps its own key, apart from kitap.
  EXPECT_THAT(keys, ElementsAre(u"K\u0130TAP", u"nato", u"vb.", u"zeytin"));
  EXPECT_THAT(ListTexts(discarded), ElementsAre(u"K\u0130TAP", u"nato", u"vb.", u"zeytin"));
  const TSegmentData* s0 = Segments[0].get();
  const TSegmentData* s1 = Segments[1].get();
  const TSegmentData* s2 = Segments[2].get();
  EXPECT_THAT(discarded.GetUnknownWord(0)->Data(), ElementsAre(s1));
  EXPECT_THAT(discarded.GetUnknownWord(1)->Data(), ElementsAre(s0, s1));  // Nato, then nato
  EXPECT_THAT(discarded.GetUnknownWord(2)->Data(), ElementsAre(s0, s1));
  EXPECT_THAT(discarded.GetUnknownWord(3)->Data(), ElementsAre(s0, s2));
  EXPECT_THAT(ListTexts(confirmed),
              ElementsAre(u"ankara", u"ARMUT", u"armut", u"cay", u"\u00C7AY", u"\u00E7ay", u"d", u"\u011Fa",
                          u"\u0131\u015F\u0131k", u"istanbul", u"I\u015F\u0131k", u"kitap", u"NATO"));
}
