// Segments, unknown words, their keys and the sorted word list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Locale.h"
#include "speller/UNVSpellerClasses.h"
#include "support/Scratch.h"

namespace {

// The id is an opaque pointer that is handed back and never read through, so the address of an
// uninitialised int will do.
TEST(SegmentDataTest, KeepsItsValues) {
  int id;
  TSegmentData s(&id, u"source", u"hedef");
  EXPECT_EQ(s.Id(), &id);
  EXPECT_EQ(s.Source(), u"source");
  EXPECT_EQ(s.Target(), u"hedef");
}

// The compact storage gives every text back exactly, whatever its code
// units: each UTF-8 length, pairs, surrogates without their pair (either
// half, at either end, two highs in a row), an embedded NUL.
TEST(SegmentDataTest, GivesEveryTextBackExactly) {
  const std::u16string texts[] = {
      u"",
      u"a",
      u"\u00E9\u011F\u0131\u0130",  // two bytes each
      u"\u20AC\uFFFF\u0800",         // three bytes each
      u"\U0001F600x\U00010000",       // pairs
      std::u16string(1, char16_t(0xD800)),
      std::u16string(1, char16_t(0xDFFF)) + u"z",
      std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
      std::u16string{u'a', char16_t(0xDC00), char16_t(0xD800)},
      std::u16string{u'x', u'\0', u'y'},
      std::u16string(300, u'\u015F'),
      std::u16string(2000, u'\u20AC') + u"\U0001F600",  // beyond the encoder's stack buffer
  };
  // Starts longer than most of the texts and is then reused throughout, so an Into call that
  // failed to cut off the old content would leave a tail behind.
  std::u16string reused = u"left over from an earlier, longer text";
  TSegmentDataList list;
  for (const std::u16string& source : texts) {
    // Pairs each of the 12 texts with each of the others and with itself, 144 segments in all, so
    // that an empty, long or unpaired text on one side is seen not to disturb the text on the
    // other.
    for (const std::u16string& target : texts) {
      int id;
      TSegmentData own(&id, source, target);
      const std::unique_ptr<TSegmentData> made = TSegmentData::Make(&id, source, target);
      const TSegmentData& listed = list.Add(&id, source, target);
      // The same checks for the three ways of making a segment: as a local object, through Make on
      // the heap, and inside a list that owns it.
      for (const TSegmentData* s : std::initializer_list<const TSegmentData*>{&own, made.get(), &listed}) {
        EXPECT_EQ(s->Id(), &id);
        EXPECT_EQ(s->Source(), source);
        EXPECT_EQ(s->Target(), target);
        s->TargetInto(reused);
        EXPECT_EQ(reused, target);
        s->SourceInto(reused);
        EXPECT_EQ(reused, source);
      }
    }
  }
}

// The run's list keeps its segments where they were made and their texts
// intact while it grows over many text blocks (a text too long for a block
// among them, and empty ones), and hands both over when it is moved.
TEST(SegmentDataListTest, SegmentsStayInPlaceWithTheirTextsWhileTheListLives) {
  // Depends on nothing but its arguments, so the expected texts are worked out again at each check
  // and no second copy is kept. Index 45 as a target gives "hedef ", five dotless i (45 % 40) and
  // the lone surrogate 0xD800 (45 % 3 is 0). Index 1234 does not fall under the empty rule, as
  // 1234 % 97 is 70.
  auto textOf = [](size_t aIndex, bool aTarget) {
    if (aIndex % 97 == 5) return std::u16string();
    if (aIndex == 1234) return std::u16string(aTarget ? 20000 : 7000, u'\u011F');  // past a block's quarter
    std::u16string text = aTarget ? u"hedef " : u"source ";
    text += std::u16string(aIndex % 40, u'\u0131') + std::u16string(1, char16_t(0xD800 + aIndex % 3));
    return text;
  };
  constexpr size_t CCount = 5000;  // some hundred KiB of text: several blocks
  TSegmentDataList list;
  // The addresses as Add returned them. They are compared again after the list has grown and after
  // each move, so any relocation of a segment shows up.
  std::vector<const TSegmentData*> made;
  for (size_t i = 0; i < CCount; ++i) {
    // The ids are numbers dressed as pointers and are never read through. Counting from 1 keeps
    // the first one from being null.
    made.push_back(&list.Add(reinterpret_cast<void*>(i + 1), textOf(i, false), textOf(i, true)));
  }
  // Checks the size, then the address, id and texts of each segment, by iteration and by index.
  // The asserts leave only this lambda, which is enough to keep it from reading past "made" or
  // through a segment that is not the one expected.
  auto expectIntact = [&](const TSegmentDataList& aList) {
    ASSERT_EQ(aList.size(), CCount);
    size_t i = 0;
    for (const TSegmentData& segment : aList) {
      ASSERT_EQ(&segment, made[i]) << i;
      EXPECT_EQ(&aList[i], made[i]);
      EXPECT_EQ(segment.Id(), reinterpret_cast<void*>(i + 1));
      EXPECT_EQ(segment.Source(), textOf(i, false)) << i;
      EXPECT_EQ(segment.Target(), textOf(i, true)) << i;
      ++i;
    }
  };
  expectIntact(list);

  // The segments change owner but not place, so the addresses in "made" stay good for the new
  // list.
  TSegmentDataList moved(std::move(list));
  expectIntact(moved);
  // A promise of this class: for C++ types in general a moved-from object is merely valid, not
  // necessarily empty.
  EXPECT_TRUE(list.empty());
  // The emptied list is usable again and shares nothing with the other.
  EXPECT_EQ(list.Add(nullptr, u"yeni", u"metin").Target(), u"metin");
  TSegmentDataList assigned;
  // Gives the target of the assignment some content of its own. If the assignment added to it
  // instead of replacing it, the size check in expectIntact would fail.
  assigned.Add(nullptr, u"eski", u"metin");
  assigned = std::move(moved);
  expectIntact(assigned);
  assigned.Add(nullptr, u"son", u"metin");
  // Adding to the list that took the storage over must not disturb what it received, and the list
  // emptied earlier still has its own segment.
  EXPECT_EQ(made.back()->Target(), textOf(CCount - 1, true));
  EXPECT_EQ(list[0].Source(), u"yeni");

  // From here on the addresses in "made" are dead and must not be used. The list itself can be
  // filled again, even with two empty texts.
  assigned.clear();
  EXPECT_TRUE(assigned.empty());
  EXPECT_EQ(assigned.Add(nullptr, u"", u"").Target(), u"");
}

// Shaped like the host's segment record.
struct THostSegment {
  // This type exists only in this test, so the class can read it only through templates that go by
  // these member names. Renaming a member here breaks the build, not just the test.
  const char* Source;
  const char* Target;
  const char16_t* WSource;
  const char16_t* WTarget;
  void* SegId;
};

TEST(SegmentDataTest, FromTheHostRecordPrefersWideTextAndDecodesAnsi) {
  TestSupport::TScratch scratch;
  // LC_ALL decides over LANG, and LANG is removed as well, so that the narrow text is decoded the
  // same way on every machine.
  scratch.Set("LC_ALL", std::string("C"));  // ANSI code page 1252
  scratch.Set("LANG", std::nullopt);
  int id;
  // The narrow and wide texts differ, so a wrong choice between them is visible. The wide one wins
  // for source and target alike.
  THostSegment both{"ansi", "\xE9t\xE9", u"wide", u"\u011Fe", &id};
  TSegmentData a(both);
  EXPECT_EQ(a.Id(), &id);
  EXPECT_EQ(a.Source(), u"wide");
  EXPECT_EQ(a.Target(), u"\u011Fe");
  const std::unique_ptr<TSegmentData> made = TSegmentData::FromHost(both);
  EXPECT_EQ(made->Id(), &id);
  EXPECT_EQ(made->Source(), u"wide");
  EXPECT_EQ(made->Target(), u"\u011Fe");

  // The choice falls to the narrow text only because the wide pointer is null. The byte 0xE9
  // becomes U+00E9, and a target with neither pointer becomes an empty text.
  THostSegment ansiOnly{"caf\xE9", nullptr, nullptr, nullptr, nullptr};
  TSegmentData b(ansiOnly);
  EXPECT_EQ(b.Source(), u"caf\u00E9");
  EXPECT_EQ(b.Target(), u"");
  EXPECT_EQ(b.Id(), nullptr);
  const std::unique_ptr<TSegmentData> madeAnsi = TSegmentData::FromHost(ansiOnly);
  EXPECT_EQ(madeAnsi->Source(), u"caf\u00E9");
  EXPECT_EQ(madeAnsi->Target(), u"");

  // The list's own way of taking a host record must decide the same way as the constructor and
  // FromHost.
  TSegmentDataList list;
  const TSegmentData& listedWide = list.AddFromHost(both);
  const TSegmentData& listedAnsi = list.AddFromHost(ansiOnly);
  EXPECT_EQ(listedWide.Id(), &id);
  EXPECT_EQ(listedWide.Source(), u"wide");
  EXPECT_EQ(listedWide.Target(), u"\u011Fe");
  EXPECT_EQ(listedAnsi.Source(), u"caf\u00E9");
  EXPECT_EQ(listedAnsi.Target(), u"");
}

// A word with at least one lower-case letter is keyed in lower case, and one without any keeps its
// spelling. So "Nato" and "nATO" share "nato", while "NATO" and "I-5" are their own keys. That
// keeps an acronym apart from an ordinary word with the same letters.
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
  // Filled before the first case, whose key is empty, so the buffer form has to clear what it
  // finds and not only write over it.
  std::u16string buffer = u"a longer text left in the buffer";
  for (const auto& c : cases) {
    EXPECT_EQ(TUnknownWord::KeyOf(c.Word), c.Key);
    TUnknownWord::KeyOf(c.Word, buffer);  // the buffer form, reused from case to case
    EXPECT_EQ(buffer, c.Key);
  }
}

TEST(UnknownWordTest, KeyIsCachedUntilTextChanges) {
  TUnknownWord w(u"Nato");
  EXPECT_EQ(w.Key(), u"nato");
  w.SetText(u"Nato");  // same text: the key stays
  EXPECT_EQ(w.Key(), u"nato");
  // Another text drops the cached key. The new one has no lower-case letter and so becomes its own
  // key.
  w.SetText(u"OTAN");
  EXPECT_EQ(w.Text(), u"OTAN");
  EXPECT_EQ(w.Key(), u"OTAN");

  // UpdateText shows the key form and keeps the cached key.
  TUnknownWord u(u"Nato");
  // The same text changes nothing. A different one is taken as a second spelling of the same word,
  // and the text becomes the cached key. UpdateText does not compare keys: "NATO" alone would be
  // keyed "NATO", yet the word here stays "nato", so the caller must have matched the keys first.
  u.UpdateText(u"Nato");
  EXPECT_EQ(u.Text(), u"Nato");
  u.UpdateText(u"NATO");
  EXPECT_EQ(u.Text(), u"nato");
  EXPECT_EQ(u.Key(), u"nato");
}

// The occurrences as a plain vector would hold them, through the change from
// the one kept in place to an array and every growth of the array, with
// deletes at the front, in the middle and at the end in between.
TEST(UnknownWordTest, OccurrencesKeepTheirOrderThroughGrowthAndDeletes) {
  TSegmentDataList segments;
  for (int i = 0; i < 40; ++i) segments.Add(nullptr, u"", std::u16string(1, static_cast<char16_t>(u'a' + i)));
  struct {
    const char* Name;
    int Adds;
    std::vector<int> Deletes;  // positions, taken from the front when negative
  } cases[] = {
      {"none", 0, {}},
      {"one, in place", 1, {}},
      {"one deleted", 1, {0}},
      {"two: the first array", 2, {}},
      {"three, the middle one deleted", 3, {1}},
      {"past several growths, deletes everywhere", 33, {0, 15, 30, -1, 5}},
      {"all deleted, then more added", 5, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TUnknownWord word(u"kelime");
    std::vector<const TSegmentData*> model;
    for (int i = 0; i < c.Adds; ++i) {
      const TSegmentData* segment = i % 7 == 3 ? nullptr : &segments[static_cast<size_t>(i)];
      word.Add(segment);
      model.push_back(segment);
    }
    for (int at : c.Deletes) {
      const int index = at < 0 ? static_cast<int>(model.size()) - 1 : at;
      word.DeleteData(index);
      model.erase(model.begin() + index);
    }
    EXPECT_EQ(word.Data(), model);
    // A word emptied keeps taking occurrences.
    word.Add(&segments[39]);
    model.push_back(&segments[39]);
    EXPECT_EQ(word.Data(), model);
    EXPECT_EQ(word.Data().size(), model.size());
    EXPECT_EQ(word.Data().back(), &segments[39]);
    EXPECT_EQ(std::vector<const TSegmentData*>(word.Data()), model);
  }
}

// A different spelling shows the key even when the key was never asked for,
// and the key of a word whose text differs from it has the text's length.
TEST(UnknownWordTest, UpdateTextBeforeAnyKeyAndKeyOfADifferentText) {
  TUnknownWord word(u"Kitap\u00C7\u0131");
  word.UpdateText(u"K\u0130TAP\u00C7I");
  EXPECT_EQ(word.Text(), u"kitap\u00E7\u0131");
  EXPECT_EQ(word.Key(), u"kitap\u00E7\u0131");

  TUnknownWord capital(u"Elma");
  EXPECT_EQ(capital.Key(), u"elma");
  EXPECT_EQ(capital.Key().size(), capital.Text().size());
  capital.UpdateText(u"Elma");  // the same spelling: nothing changes
  EXPECT_EQ(capital.Text(), u"Elma");
}

class UnknownWordListTest : public ::testing::Test {
 protected:
  // The words record plain pointers to these segments and the tests compare the addresses. The
  // segments are declared before the list, so they outlive it.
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

  // The first spelling is kept until a different one with the same key arrives, and then the text
  // becomes the key. "NATO" has a key of its own, which is why it makes a third word and is not
  // merged.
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

  // An occurrence is recorded per call, not per segment: the same segment twice gives two entries,
  // and a null segment gives an entry that is null.
  TUnknownWord* x = List.Add(u"x", &S1);
  List.Add(u"x", &S1);
  EXPECT_EQ(x->Data(), (std::vector<const TSegmentData*>{&S1, &S1}));
  TUnknownWord* y = List.Add(u"y", nullptr);
  EXPECT_EQ(y->Data(), (std::vector<const TSegmentData*>{nullptr}));
}

// The list is searched by key, and the caller must form the key first: Find and Delete do not fold
// "Nato" to "nato". GetText returns the key as well, while the spelling to show is the word's own
// Text.
TEST_F(UnknownWordListTest, GetTextFindAndDeleteUseTheKey) {
  List.Add(u"Nato", &S1);
  int32_t i = -1;
  ASSERT_TRUE(List.Find(u"nato", i));
  EXPECT_EQ(List.GetText(i), u"nato");
  EXPECT_EQ(List.GetUnknownWord(i)->Text(), u"Nato");
  // A failed search may still write the index, as the place for insertion, so "i" is no longer the
  // position of the word after this line.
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
    for (int32_t i = 0; i < list.Count(); ++i) keys.emplace_back(list.GetText(i));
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

// The sort at the end of a bulk insert keys the words in runs and merges
// them: whatever the runs' size, the order is that of one stable sort by the
// collation, equal keys from a bulk insert in the order they were added.
TEST_F(UnknownWordListTest, BulkInsertSortsAlikeInRunsOfAnySize) {
  // Dictionary-like words with Turkish letters and case variants, in an
  // order far from sorted, and keys that occur twice.
  std::vector<std::u16string> words;
  const std::u16string stems[] = {u"kitap", u"\u00E7ay", u"Istanbul", u"\u0131\u015F\u0131k", u"armut",
                                  u"NATO",  u"\u00F6\u011F\u00FCn", u"zeytin", u"cay", u"Kitap"};
  for (int n = 0; n < 300; ++n) words.push_back(stems[(n * 7) % 10] + std::u16string(1, static_cast<char16_t>(u'z' - n % 26)));
  words.push_back(u"KITAPZ");
  // Every word once more, in a segment of its own: the order of a key's two
  // entries shows.
  const size_t first = words.size();
  for (size_t i = 0; i < first; ++i) words.push_back(words[i]);

  auto sorted = [&](std::size_t aRunBytes) {
    const std::size_t before = TUnknownWordList::SetSortRunBytes(aRunBytes);
    TUnknownWordList list;
    list.BeginBulkInsert();
    for (size_t i = 0; i < words.size(); ++i) {
      auto word = std::make_unique<TUnknownWord>(words[i]);
      word->Add(i < first ? &S1 : i % 2 ? &S2 : &S3);
      list.Add(std::move(word));
    }
    list.EndBulkInsert();
    TUnknownWordList::SetSortRunBytes(before);
    std::vector<std::pair<std::u16string, const TSegmentData*>> out;
    for (int32_t i = 0; i < list.Count(); ++i)
      out.emplace_back(list.GetUnknownWord(i)->Text(), list.GetUnknownWord(i)->Data().front());
    return out;
  };
  for (const char* locale : {"C", "tr_TR.UTF-8"}) {
    SCOPED_TRACE(locale);
    TestSupport::TScratch scratch;
    scratch.Set("LC_ALL", std::string(locale));
    Platform::ResetUserLocale();
    const auto once = sorted(std::size_t{1} << 30);
    ASSERT_EQ(once.size(), words.size());
    for (size_t i = 1; i < once.size(); ++i)
      ASSERT_LE(Platform::CompareStringUser(TUnknownWord::KeyOf(once[i - 1].first), TUnknownWord::KeyOf(once[i].first)), 0);
    for (std::size_t runBytes : {std::size_t{1}, std::size_t{40}, std::size_t{1000}, std::size_t{5000}}) {
      SCOPED_TRACE(runBytes);
      EXPECT_EQ(sorted(runBytes), once);
    }
  }
  Platform::ResetUserLocale();
}

// Unlike Add with a text and a segment, this form takes over a finished word. If its key is
// already listed it returns false, adds no occurrence to the listed word, and leaves the pointer
// with the caller in spite of the std::move.
TEST_F(UnknownWordListTest, AddOfAWordDoesNotMergeAndRefusesAKnownKey) {
  List.Add(u"kitap", &S1);
  auto same = std::make_unique<TUnknownWord>(u"Kitap");
  EXPECT_FALSE(List.Add(std::move(same)));
  ASSERT_NE(same, nullptr);  // still the caller's
  EXPECT_EQ(List.Count(), 1);
  EXPECT_EQ(List.GetUnknownWord(0)->Data().size(), 1u);

  auto other = std::make_unique<TUnknownWord>(u"Defter");
  // Taken before the move, to show that the list holds this very object and not a copy.
  TUnknownWord* raw = other.get();
  EXPECT_TRUE(List.Add(std::move(other)));
  int32_t i;
  ASSERT_TRUE(List.Find(u"defter", i));
  EXPECT_EQ(List.GetUnknownWord(i), raw);
}

// Extract hands over ownership, so neither Clear nor the end of the list touches the word. Its
// recorded segments are not owned by the list either, and they must outlive the word as they do
// here in the fixture.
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

// With one word only index 0 is valid, and 1, equal to Count, already counts as out of range. A
// refused call leaves the list as it was, and Delete is tested here in its index form, not the one
// that takes a key.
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

// Begin and end keep a counter, and the list is sorted when the outermost end is reached. Until
// then the indexes follow arrival, so a position read during a bulk insert does not hold after it.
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
  // Two ends without a begin came before this. As the count restarts here, one begin opens the
  // bulk insert and one end closes it; had it gone on from below 0, the word would have been
  // sorted in at once.
  List.BeginBulkInsert();
  List.Add(std::make_unique<TUnknownWord>(u"0"));
  EXPECT_EQ(List.GetText(3), u"0");  // not sorted in: the bulk insert is open
  List.EndBulkInsert();
  EXPECT_EQ(List.GetText(0), u"0");
}

// Distribute against the adds it stands for: every word taken out from the
// last to the first and given to its target through Add(aUnknownWord).
class DistributeTest : public ::testing::Test {
 protected:
  TSegmentData S1{nullptr, u"", u"1"}, S2{nullptr, u"", u"2"}, S3{nullptr, u"", u"3"};

  // Fills a source list and up to two targets; the same for every call.
  using TFill = std::function<void(TUnknownWordList& aSource, TUnknownWordList& aFirst, TUnknownWordList& aSecond)>;
  // 0: freed, 1: the first target, 2: the second.
  using TChoose = std::function<int(const TUnknownWord& aWord)>;

  struct TEntry {
    std::u16string Key, Text;
    std::vector<const TSegmentData*> Data;
    bool operator==(const TEntry&) const = default;
  };
  static std::vector<TEntry> Snapshot(const TUnknownWordList& aList) {
    std::vector<TEntry> out;
    for (int32_t i = 0; i < aList.Count(); ++i)
      out.push_back({std::u16string(aList.GetText(i)), aList.GetUnknownWord(i)->Text(), aList.GetUnknownWord(i)->Data()});
    return out;
  }

  // Builds the same starting lists twice, since both ways of moving the words use up the source.
  // The choice is asked once in each run, so it must depend on nothing but the word.
  void ExpectSameAsAdds(const TFill& aFill, const TChoose& aChoose) {
    TUnknownWordList source, first, second, refSource, refFirst, refSecond;
    aFill(refSource, refFirst, refSecond);
    // Taking words from the end leaves the lower indexes in place. The direction also decides the
    // result: of two words with one key, the one nearer the end reaches the target first.
    for (int32_t i = refSource.Count() - 1; i >= 0; --i) {
      std::unique_ptr<TUnknownWord> word = refSource.Extract(i);
      const int choice = aChoose(*word);
      // If the target already has the key, Add refuses and the word stays in "word", which frees
      // it at the end of this round. Choice 0 ends the same way without any Add.
      if (choice == 1) refFirst.Add(std::move(word));
      if (choice == 2) refSecond.Add(std::move(word));
    }

    aFill(source, first, second);
    // The callback names the target list for each word, and a null pointer means that the word is
    // freed.
    source.Distribute([&](const TUnknownWord& aWord) -> TUnknownWordList* {
      const int choice = aChoose(aWord);
      return choice == 1 ? &first : choice == 2 ? &second : nullptr;
    });
    EXPECT_EQ(source.Count(), 0);
    EXPECT_EQ(Snapshot(first), Snapshot(refFirst));
    EXPECT_EQ(Snapshot(second), Snapshot(refSecond));
  }

  // Spellings that meet under one key, keys that differ only in case, and
  // Turkish letters whose place depends on the collation.
  void AddVariants(TUnknownWordList& aList) {
    // The 20 entries give 15 words: ankara, nato, istanbul, "vb." and kitap each take in a second
    // spelling or occurrence, while NATO, KITAP and ÇAY stay apart because they are all capitals.
    const std::pair<const char16_t*, const TSegmentData*> words[] = {
        {u"Ankara", &S1},  {u"ankara", &S2},   {u"NATO", &S1},      {u"Nato", &S2},     {u"nato", &S3},
        {u"\u0131\u015F\u0131k", &S1},  // ışık
        {u"I\u015F\u0131k", &S2},       // Işık: keyed işık by the invariant mapping
        {u"\u0130stanbul", &S1},        {u"istanbul", &S3}, {u"\u00E7ay", &S1}, {u"\u00C7AY", &S2},
        {u"cay", &S3},     {u"vb.", &S1},      {u"Vb.", &S2},       {u"zeytin", &S1},   {u"d", &S2},
        {u"\u011Fa", &S3}, {u"kitap", &S1},    {u"KITAP", &S2},     {u"kitap", &S3},
    };
    for (const auto& [text, segment] : words) aList.Add(text, segment);
  }
};

TEST_F(DistributeTest, GivesTheSameListsAsAddsFromTheLastWordToTheFirst) {
  // Goes by the first recorded segment: S1 sends a word to the first target, S2 to the second, and
  // S3, a null segment or no segment at all frees it.
  auto bySegment = [this](const TUnknownWord& aWord) {
    const TSegmentData* first = aWord.Data().empty() ? nullptr : aWord.Data().front();
    return first == &S1 ? 1 : first == &S2 ? 2 : 0;
  };
  // Goes by the length of the text: "d" (1) to the first target, "kitap" (5 % 3 is 2) to the
  // second, and "ankara" (6 % 3 is 0) is freed.
  auto everyOther = [](const TUnknownWord& aWord) { return static_cast<int>(aWord.Text().size() % 3); };
  struct {
    const char* Name;
    TFill Fill;
  } cases[] = {
      {"keys once each, empty targets",
       [this](TUnknownWordList& aSource, TUnknownWordList&, TUnknownWordList&) { AddVariants(aSource); }},
      {"targets that hold some keys already",
       [this](TUnknownWordList& aSource, TUnknownWordList& aFirst, TUnknownWordList& aSecond) {
         AddVariants(aSource);
         // The null segment marks the word that was there first. When the source's "kitap" comes
         // to this target it has to be refused, and the entry must still hold nothing but that
         // null.
         aFirst.Add(u"kitap", nullptr);
         aFirst.Add(u"a", nullptr);
         aFirst.Add(u"\u00FCz\u00FCm", nullptr);  // üzüm
         aSecond.Add(u"Nato", nullptr);
         aSecond.Add(u"\u00E7ay", nullptr);
       }},
      {"a source with one key twice (from a bulk insert)",
       [this](TUnknownWordList& aSource, TUnknownWordList&, TUnknownWordList&) {
         // A bulk insert lets several words with one key stand side by side, which the sorted way
         // of adding would refuse. Distribute must then keep the same one of them as the single
         // adds do.
         aSource.BeginBulkInsert();
         for (auto [text, segment] : {std::pair{u"kitap", &S1}, {u"Kitap", &S2}, {u"elma", &S3}, {u"kitap", &S3},
                                      {u"NATO", &S1}, {u"NATO", &S2}, {u"armut", &S2}}) {
           auto word = std::make_unique<TUnknownWord>(text);
           word->Add(segment);
           aSource.Add(std::move(word));
         }
         aSource.EndBulkInsert();
       }},
      {"a target inside a bulk insert",
       [this](TUnknownWordList& aSource, TUnknownWordList& aFirst, TUnknownWordList&) {
         AddVariants(aSource);
         aFirst.Add(u"kitap", nullptr);
         // Left open on purpose: the arriving words are appended and not sorted in, so the
         // comparison covers the order of arrival as well.
         aFirst.BeginBulkInsert();
       }},
      {"a word whose text changed after it was listed",
       [this](TUnknownWordList& aSource, TUnknownWordList&, TUnknownWordList&) {
         AddVariants(aSource);
         int32_t i;
         ASSERT_TRUE(aSource.Find(u"zeytin", i));
         // The word keeps its old place among the others while its key is a new one. Distribute
         // may therefore not trust the order of the source, and must file the word in the target
         // by its present key.
         aSource.GetUnknownWord(i)->SetText(u"Armut");  // now keyed "armut", listed as "zeytin"
       }},
  };
  // Run under both collations, since the order of the source decides which words arrive first and
  // the order of the target where they go.
  for (const char* locale : {"C", "tr_TR.UTF-8"}) {
    TestSupport::TScratch scratch;
    scratch.Set("LC_ALL", std::string(locale));
    Platform::ResetUserLocale();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + c.Name);
      ExpectSameAsAdds(c.Fill, bySegment);
      ExpectSameAsAdds(c.Fill, everyOther);
      // The two extremes: every word to one target, then every word freed with both targets left
      // as they were filled.
      ExpectSameAsAdds(c.Fill, [](const TUnknownWord&) { return 1; });
      ExpectSameAsAdds(c.Fill, [](const TUnknownWord&) { return 0; });
    }
  }
  Platform::ResetUserLocale();
}

TEST_F(DistributeTest, ExpectedListsForAReview) {
  // The words of a review in the Turkish collation (capitals before small
  // letters, "ç" after "c", "ı" before "i"), the false alarms split off.
  TestSupport::TScratch scratch;
  scratch.Set("LC_ALL", std::string("tr_TR.UTF-8"));
  Platform::ResetUserLocale();
  TUnknownWordList pending, confirmed, discarded;
  AddVariants(pending);
  pending.Distribute([&](const TUnknownWord& aWord) -> TUnknownWordList* {
    if (aWord.Text() == u"nato" || aWord.Text() == u"\u00C7AY") return &discarded;
    if (aWord.Text() == u"d") return nullptr;
    return &confirmed;
  });
  auto keys = [](const TUnknownWordList& aList) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < aList.Count(); ++i) out.emplace_back(aList.GetText(i));
    return out;
  };
  EXPECT_EQ(keys(confirmed), (std::vector<std::u16string>{u"ankara", u"cay", u"\u00E7ay", u"\u011Fa", u"\u0131\u015F\u0131k",
                                                          u"istanbul", u"i\u015F\u0131k", u"KITAP", u"kitap", u"NATO",
                                                          u"vb.", u"zeytin"}));
  EXPECT_EQ(keys(discarded), (std::vector<std::u16string>{u"\u00C7AY", u"nato"}));
  int32_t i;
  ASSERT_TRUE(confirmed.Find(u"kitap", i));
  EXPECT_EQ(confirmed.GetUnknownWord(i)->Data(), (std::vector<const TSegmentData*>{&S1, &S3}));
  ASSERT_TRUE(confirmed.Find(u"vb.", i));
  EXPECT_EQ(confirmed.GetUnknownWord(i)->Text(), u"vb.");
  Platform::ResetUserLocale();
}

// The choices for all the words have to be known before the first one is moved. "zeytin" comes
// late in the order, so a Distribute that moved words as it went would already have filled the
// target when the exception came.
TEST_F(DistributeTest, AChoiceThatFailsMovesNothing) {
  TUnknownWordList source, target;
  AddVariants(source);
  const int32_t count = source.Count();
  EXPECT_THROW(source.Distribute([&](const TUnknownWord& aWord) -> TUnknownWordList* {
    if (aWord.Text() == u"zeytin") throw std::runtime_error("no");
    return &target;
  }),
               std::runtime_error);
  // Naming the source itself as a target is refused with an exception, and it too must leave the
  // source whole.
  EXPECT_THROW(source.Distribute([&](const TUnknownWord&) { return &source; }), std::invalid_argument);
  EXPECT_EQ(source.Count(), count);
  EXPECT_EQ(target.Count(), 0);
  // The count alone would not show a word that had been moved out of its slot, leaving a null
  // behind.
  for (int32_t i = 0; i < source.Count(); ++i) EXPECT_NE(source.GetUnknownWord(i), nullptr);
}

// The byte values fix the bit of each option, so reordering the enumeration changes what a stored
// byte means. The three defaults hold bits 0 to 2 (7), upper-case words bit 3 (0x3F becomes 0x37
// without it) and abbreviations bit 5 (0x20).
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
  // "all" has already lost bit 3 here, so taking the defaults away from 0x37 leaves 0x30.
  EXPECT_EQ((all - defaults).ToByte(), 0x30);
  EXPECT_EQ(TNVSpellerOptions::FromByte(0x20), TNVSpellerOptions{CNVsoExcludeAbbreviations});
}

}  // namespace
