// Segments, unknown words, their keys and the sorted word list.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Locale.h"
#include "speller/UNVSpellerClasses.h"
#include "support/Scratch.h"

namespace {

TEST(SegmentDataTest, KeepsItsValues) {
  int id;
  TSegmentData s(&id, u"source", u"hedef");
  EXPECT_EQ(s.Id(), &id);
  EXPECT_EQ(s.Source(), u"source");
  EXPECT_EQ(s.Target(), u"hedef");
}

// Shaped like the host's segment record.
struct THostSegment {
  const char* Source;
  const char* Target;
  const char16_t* WSource;
  const char16_t* WTarget;
  void* SegId;
};

TEST(SegmentDataTest, FromTheHostRecordPrefersWideTextAndDecodesAnsi) {
  TestSupport::TScratch scratch;
  scratch.Set("LC_ALL", std::string("C"));  // ANSI code page 1252
  scratch.Set("LANG", std::nullopt);
  int id;
  THostSegment both{"ansi", "\xE9t\xE9", u"wide", u"\u011Fe", &id};
  TSegmentData a(both);
  EXPECT_EQ(a.Id(), &id);
  EXPECT_EQ(a.Source(), u"wide");
  EXPECT_EQ(a.Target(), u"\u011Fe");

  THostSegment ansiOnly{"caf\xE9", nullptr, nullptr, nullptr, nullptr};
  TSegmentData b(ansiOnly);
  EXPECT_EQ(b.Source(), u"caf\u00E9");
  EXPECT_EQ(b.Target(), u"");
  EXPECT_EQ(b.Id(), nullptr);
}

TEST(UnknownWordTest, KeyOf) {
  struct {
    std::u16string Word, Key;
  } cases[] = {
      {u"", u""},
      {u"123", u"123"},
      {u"NATO", u"NATO"},
      {u"Nato", u"nato"},
      {u"nATO", u"nato"},
      {u"\u0130stanbul", u"istanbul"},       // the dotted capital I maps to U+0069, one for one
      {u"Istanbul", u"istanbul"},             // invariant: I -> i, never the dotless i
      {u"I-5", u"I-5"},
      {u"\u00C7A\u011Fr\u0131", u"\u00E7a\u011Fr\u0131"},  // ÇAğrı -> çağrı
      {u"A\u00AA", u"a\u00AA"},               // U+00AA counts as a lower-case letter
  };
  for (const auto& c : cases) EXPECT_EQ(TUnknownWord::KeyOf(c.Word), c.Key);
}

TEST(UnknownWordTest, KeyIsCachedUntilTextChanges) {
  TUnknownWord w(u"Nato");
  EXPECT_EQ(w.Key(), u"nato");
  w.SetText(u"Nato");  // same text: the key stays
  EXPECT_EQ(w.Key(), u"nato");
  w.SetText(u"OTAN");
  EXPECT_EQ(w.Text(), u"OTAN");
  EXPECT_EQ(w.Key(), u"OTAN");

  // UpdateText shows the key form and keeps the cached key.
  TUnknownWord u(u"Nato");
  u.UpdateText(u"Nato");
  EXPECT_EQ(u.Text(), u"Nato");
  u.UpdateText(u"NATO");
  EXPECT_EQ(u.Text(), u"nato");
  EXPECT_EQ(u.Key(), u"nato");
}

class UnknownWordListTest : public ::testing::Test {
 protected:
  TSegmentData S1{nullptr, u"", u"1"}, S2{nullptr, u"", u"2"}, S3{nullptr, u"", u"3"};
  TUnknownWordList List;
};

TEST_F(UnknownWordListTest, AddMergesByKeyAndRecordsEveryOccurrence) {
  List.Add(u"Ankara", &S1);
  List.Add(u"Ankara", &S2);
  ASSERT_EQ(List.Count(), 1);
  TUnknownWord* ankara = List.GetUnknownWord(0);
  EXPECT_EQ(ankara->Text(), u"Ankara");
  EXPECT_EQ(ankara->Data(), (std::vector<const TSegmentData*>{&S1, &S2}));

  List.Add(u"Nato", &S1);
  TUnknownWord* nato = List.Add(u"nato", &S2);
  EXPECT_EQ(nato->Text(), u"nato");
  EXPECT_EQ(nato->Key(), u"nato");
  EXPECT_EQ(nato->Data(), (std::vector<const TSegmentData*>{&S1, &S2}));
  List.Add(u"Nato", &S3);
  EXPECT_EQ(nato->Text(), u"nato");  // once two spellings met, the key form stays
  TUnknownWord* upper = List.Add(u"NATO", &S3);
  EXPECT_NE(upper, nato);
  EXPECT_EQ(List.Count(), 3);

  TUnknownWord* x = List.Add(u"x", &S1);
  List.Add(u"x", &S1);
  EXPECT_EQ(x->Data(), (std::vector<const TSegmentData*>{&S1, &S1}));
  TUnknownWord* y = List.Add(u"y", nullptr);
  EXPECT_EQ(y->Data(), (std::vector<const TSegmentData*>{nullptr}));
}

TEST_F(UnknownWordListTest, GetTextFindAndDeleteUseTheKey) {
  List.Add(u"Nato", &S1);
  int32_t i = -1;
  ASSERT_TRUE(List.Find(u"nato", i));
  EXPECT_EQ(List.GetText(i), u"nato");
  EXPECT_EQ(List.GetUnknownWord(i)->Text(), u"Nato");
  EXPECT_FALSE(List.Find(u"Nato", i));
  EXPECT_FALSE(List.Delete(u"Nato"));
  EXPECT_EQ(List.Count(), 1);
  EXPECT_TRUE(List.Delete(u"nato"));
  EXPECT_EQ(List.Count(), 0);
}

TEST_F(UnknownWordListTest, StaysSortedByTheUserCollation) {
  struct {
    const char* Locale;
    std::vector<std::u16string> Order;  // the keys as the list must hold them
    int32_t InsertBB;                   // where "bb" would go
  } cases[] = {
      // Code-unit order: capitals first, "ç" (U+00E7) after every ASCII letter.
      {"C", {u"NATO", u"armut", u"b", u"c", u"d", u"\u00E7ay"}, 3},
      // Turkish collation: "ç" between "c" and "d".
      {"tr_TR.UTF-8", {u"armut", u"b", u"c", u"\u00E7ay", u"d", u"NATO"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Locale);
    TestSupport::TScratch scratch;
    scratch.Set("LC_ALL", std::string(c.Locale));
    Platform::ResetUserLocale();
    TUnknownWordList list;
    for (const char16_t* w : {u"d", u"\u00C7ay", u"armut", u"NATO", u"c", u"b"}) list.Add(w, &S1);
    std::vector<std::u16string> keys;
    for (int32_t i = 0; i < list.Count(); ++i) keys.push_back(list.GetText(i));
    EXPECT_EQ(keys, c.Order);
    for (int32_t i = 0; i < list.Count(); ++i) {
      int32_t at = -1;
      EXPECT_TRUE(list.Find(c.Order[i], at));
      EXPECT_EQ(at, i);
    }
    int32_t at = -1;
    EXPECT_FALSE(list.Find(u"bb", at));
    EXPECT_EQ(at, c.InsertBB);
  }
  Platform::ResetUserLocale();
}

TEST_F(UnknownWordListTest, AddOfAWordDoesNotMergeAndRefusesAKnownKey) {
  List.Add(u"kitap", &S1);
  auto same = std::make_unique<TUnknownWord>(u"Kitap");
  EXPECT_FALSE(List.Add(std::move(same)));
  ASSERT_NE(same, nullptr);  // still the caller's
  EXPECT_EQ(List.Count(), 1);
  EXPECT_EQ(List.GetUnknownWord(0)->Data().size(), 1u);

  auto other = std::make_unique<TUnknownWord>(u"Defter");
  TUnknownWord* raw = other.get();
  EXPECT_TRUE(List.Add(std::move(other)));
  int32_t i;
  ASSERT_TRUE(List.Find(u"defter", i));
  EXPECT_EQ(List.GetUnknownWord(i), raw);
}

TEST_F(UnknownWordListTest, ExtractedWordOutlivesTheList) {
  std::unique_ptr<TUnknownWord> kept;
  {
    TUnknownWordList list;
    list.Add(u"Elma", &S1);
    list.Add(u"armut", &S2);
    int32_t i;
    ASSERT_TRUE(list.Find(u"elma", i));
    kept = list.Extract(i);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
  }
  EXPECT_EQ(kept->Text(), u"Elma");
  EXPECT_EQ(kept->Data(), (std::vector<const TSegmentData*>{&S1}));
  // Moving between lists: Extract from one, Add into the other.
  List.Add(std::move(kept));
  EXPECT_EQ(List.GetText(0), u"elma");
}

TEST_F(UnknownWordListTest, IndexOutOfRangeThrows) {
  List.Add(u"a", &S1);
  for (int32_t bad : {-1, 1, 100}) {
    EXPECT_THROW(List.GetText(bad), std::out_of_range);
    EXPECT_THROW(List.GetUnknownWord(bad), std::out_of_range);
    EXPECT_THROW(List.Extract(bad), std::out_of_range);
    EXPECT_THROW(List.Delete(bad), std::out_of_range);
  }
  EXPECT_EQ(List.Count(), 1);
  List.Delete(0);
  EXPECT_EQ(List.Count(), 0);
}

TEST_F(UnknownWordListTest, BulkInsertSortsOnceAtTheEndAndNests) {
  List.BeginBulkInsert();
  List.BeginBulkInsert();
  for (const char16_t* w : {u"c", u"a", u"b"}) List.Add(std::make_unique<TUnknownWord>(w));
  EXPECT_EQ(List.GetText(0), u"c");  // appended in arrival order
  List.EndBulkInsert();
  EXPECT_EQ(List.GetText(0), u"c");  // still inside the outer bulk insert
  List.EndBulkInsert();
  EXPECT_EQ(List.GetText(0), u"a");
  EXPECT_EQ(List.GetText(2), u"c");
  int32_t i;
  EXPECT_TRUE(List.Find(u"b", i));
  EXPECT_EQ(i, 1);

  // An unmatched end drives the counter below 0; the next begin counts from 0.
  List.EndBulkInsert();
  List.EndBulkInsert();
  List.BeginBulkInsert();
  List.Add(std::make_unique<TUnknownWord>(u"0"));
  EXPECT_EQ(List.GetText(3), u"0");  // not sorted in: the bulk insert is open
  List.EndBulkInsert();
  EXPECT_EQ(List.GetText(0), u"0");
}

TEST(NVSpellerOptionsTest, OneByteBitSet) {
  TNVSpellerOptions none;
  EXPECT_TRUE(none.Empty());
  TNVSpellerOptions defaults{CNVsoExcludeWordsWithNumbers, CNVsoExcludeMixedCase,
                             CNVsoExcludeSegmentsWithSimilarSource};
  EXPECT_EQ(defaults.ToByte(), 7);
  EXPECT_TRUE(defaults.Contains(CNVsoExcludeMixedCase));
  EXPECT_FALSE(defaults.Contains(CNVsoExcludeAbbreviations));
  TNVSpellerOptions all = TNVSpellerOptions::FromByte(0xFF);
  EXPECT_EQ(all.ToByte(), 0x3F);  // bits 6 and 7 stay 0
  all.Exclude(CNVsoExcludeUppercaseWords);
  EXPECT_EQ(all.ToByte(), 0x37);
  EXPECT_EQ((defaults | TNVSpellerOptions{CNVsoExcludeAbbreviations}).ToByte(), 0x27);
  EXPECT_EQ((all - defaults).ToByte(), 0x30);
  EXPECT_EQ(TNVSpellerOptions::FromByte(0x20), TNVSpellerOptions{CNVsoExcludeAbbreviations});
}

}  // namespace
