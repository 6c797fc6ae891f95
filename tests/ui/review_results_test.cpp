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

// The cast is to a reference, so a form of another type throws std::bad_cast instead of giving a
// null pointer that each OnModal handler would have to test.
TDialog& AsDialog(Forms::TCustomForm& aForm) { return dynamic_cast<TDialog&>(aForm); }

// Spellings that merge (Ankara/ankara, vb./Vb., kitap twice), keys that
// differ only in case (NATO/nato, KİTAP/kitap), letters whose place depends
// on the collation (ç, ğ, ı, İ, ş).
const std::vector<std::u16string> CTargets = {
    u"Ankara NATO Nato \u0131\u015F\u0131k \u0130stanbul \u00E7ay vb. kitap zeytin d",
    u"ankara nato I\u015F\u0131k istanbul \u00C7AY cay Vb. K\u0130TAP kitap \u011Fa",
    u"Ankara NATO zeytin \u011Fa armut Armut ARMUT",
};

// Data compares segment addresses, not segment texts, so two states with instances are equal just
// when both were built over the same segment objects.
struct TWordState {
  std::u16string Key, Text;
  std::vector<const TSegmentData*> Data;
  bool operator==(const TWordState&) const = default;
};

// Key and text are copied out of the list, so a state stays valid when the list changes; the Data
// pointers still need the segments to be alive.
std::vector<TWordState> StatesOf(const TUnknownWordList& aList) {
  std::vector<TWordState> out;
  for (int32_t i = 0; i < aList.Count(); ++i)
    out.push_back({std::u16string(aList.GetText(i)), aList.GetUnknownWord(i)->Text(), aList.GetUnknownWord(i)->Data()});
  return out;
}

// Sorted by key with the user collation, independently of the lists.
std::vector<TWordState> SortedByKey(std::vector<TWordState> aWords) {
  // The comparison uses the user locale in force at the call, so the expected order must be built
  // while the tested locale is still set. std::sort leaves equal elements in no fixed order, so
  // the keys passed in must differ under that collation.
  std::sort(aWords.begin(), aWords.end(), [](const TWordState& a, const TWordState& b) {
    return Platform::CompareStringUser(a.Key, b.Key) < 0;
  });
  return aWords;
}

// The user locale and the Turkish keying belong to the process, not to a test, which is why SetUp
// and TearDown reset them around each case.
class ReviewResults : public ::testing::Test {
 protected:
  TestSupport::TScratch Scratch;
  TDialogHarness Harness;
  std::shared_ptr<TFakeSpeller> Speller = std::make_shared<TFakeSpeller>();
  // The instances of a word are pointers to elements of this list. It must not be resized or
  // replaced between Execute and the checks that read Data.
  TDialog::TSegmentList Segments = Targets(CTargets);

  void SetLocale(const char* aLocale) {
    // The variable has to be set before the reset, so that the locale taken up afterwards is
    // aLocale and not the one before it.
    Scratch.Set("LC_ALL", std::string(aLocale));
    Platform::ResetUserLocale();
  }
  // The keys these cases expect are those of a run without the Turkish rules;
  // a speller made by an earlier test of the process may have left the
  // process-wide Turkish keying on.
  void SetUp() override { TUnknownWord::SetTurkishCase(false); }
  void TearDown() override { Platform::ResetUserLocale(); }
};

}  // namespace

// Both sides of the dialog are copied just before OK and sorted here by key; the caller's lists
// must then equal these copies in keys, texts and instances. The expected result thus comes from
// the dialog's own content and not from a second list of literals.
TEST_F(ReviewResults, OkHandsEachListItsWordsInKeyOrder) {
  Speller->AllUnknown = true;
  for (const char* locale : {"C", "tr_TR.UTF-8"})
    for (auto mode : {TDialog::wmDiscard, TDialog::wmAccept}) {
      SCOPED_TRACE(std::string(locale) + (mode == TDialog::wmDiscard ? " discard" : " accept"));
      SetLocale(locale);
      TUnknownWordList confirmed, discarded;
      // The remembered words come in through the list that belongs to the right-hand side: the
      // discarded words in discard mode, the confirmed ones in accept mode.
      TUnknownWordList& remembered = mode == TDialog::wmDiscard ? discarded : confirmed;
      // Remembered from the last review: found again, found with another
      // letter case only, not found.
      for (const char16_t* w : {u"zeytin", u"nato", u"Nato", u"gone", u"\u00C7AY", u"armut"})
        remembered.Add(w, nullptr);

      std::vector<TWordState> left, right;
      Harness.OnModal = [&](Forms::TCustomForm& f) {
        auto& d = AsDialog(f);
        // Six words were remembered, but four entries are expected: nato and Nato share one key
        // and so make one entry, and gone occurs in no segment.
        EXPECT_EQ(d.ExcludedListBox->Count(), 4);  // zeytin, nato, ÇAY, armut
        d.DiscardWord(u"d");
        d.DiscardWord(u"K\u0130TAP");
        d.AcceptWord(u"armut");
        // The copies must be made before the click on CloseButton, while the words still stand in
        // the two lists of the open dialog. On the right each entry's word is reached through the
        // object attached to its list box item.
        for (int32_t i = 0; i < d.FUnknownWords->Count(); ++i) {
          const TUnknownWord* w = (*d.FUnknownWords)[i];
          left.push_back({std::u16string(w->Key()), w->Text(), w->Data()});
        }
        for (int32_t i = 0; i < d.ExcludedListBox->Count(); ++i) {
          const auto* w = d.ExcludedListBox->Items().Object<TUnknownWord>(i);
          right.push_back({std::u16string(w->Key()), w->Text(), w->Data()});
        }
        d.CloseButton->Click();
      };
      TDialog::TOptions options;
      options.WorkingMode = mode;
      ASSERT_EQ(TDialog::Execute(nullptr, options, Segments, &confirmed, &discarded, Speller), 1);

      // In discard mode both sides are handed back, the left as confirmed and the right as
      // discarded. The equality also proves that gone, remembered but not found, has left the
      // caller's list, because it is not among the entries on the right.
      if (mode == TDialog::wmDiscard) {
        EXPECT_EQ(StatesOf(confirmed), SortedByKey(left));
        EXPECT_EQ(StatesOf(discarded), SortedByKey(right));
      } else {
        // In accept mode the right-hand words are the confirmed ones, and the words left over are
        // not reported as discarded.
        EXPECT_EQ(StatesOf(confirmed), SortedByKey(right));
        EXPECT_EQ(discarded.Count(), 0);
      }
      // Four entries on the right plus d and KİTAP, minus armut, make 5; the other 12 keys of
      // CTargets are on the left. A word lost or doubled by a move would change the sum.
      EXPECT_EQ(left.size() + right.size(), 17u);
    }
}

TEST_F(ReviewResults, TheFalseAlarmsOfATurkishReview) {
  // The same review spelled out: the words, their keys and their instances.
  SetLocale("tr_TR.UTF-8");
  Speller->AllUnknown = true;
  TUnknownWordList confirmed, discarded;
  // Both words are already on the right when the dialog opens, so the handler adds just KİTAP and
  // vb. to reach the four expected below.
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
  for (int32_t i = 0; i < discarded.Count(); ++i) keys.emplace_back(discarded.GetText(i));
  // KİTAP has no small letter: it keeps its own key, apart from kitap.
  EXPECT_THAT(keys, ElementsAre(u"K\u0130TAP", u"nato", u"vb.", u"zeytin"));
  EXPECT_THAT(ListTexts(discarded), ElementsAre(u"K\u0130TAP", u"nato", u"vb.", u"zeytin"));
  // Instances are checked by address, so these must point into the very list that was passed to
  // Execute.
  const TSegmentData* s0 = &Segments[0];
  const TSegmentData* s1 = &Segments[1];
  const TSegmentData* s2 = &Segments[2];
  // The second segment holds both KİTAP and kitap; the all-capitals spelling has this one
  // instance, and kitap is found among the confirmed words instead.
  EXPECT_THAT(discarded.GetUnknownWord(0)->Data(), ElementsAre(s1));
  EXPECT_THAT(discarded.GetUnknownWord(1)->Data(), ElementsAre(s0, s1));  // Nato, then nato
  // The first segment writes vb. and the second Vb.; both spellings count as instances of one
  // word, shown with the first spelling.
  EXPECT_THAT(discarded.GetUnknownWord(2)->Data(), ElementsAre(s0, s1));
  EXPECT_THAT(discarded.GetUnknownWord(3)->Data(), ElementsAre(s0, s2));
  EXPECT_THAT(ListTexts(confirmed),
              ElementsAre(u"ankara", u"ARMUT", u"armut", u"cay", u"\u00C7AY", u"\u00E7ay", u"d", u"\u011Fa",
                          u"\u0131\u015F\u0131k", u"istanbul", u"I\u015F\u0131k", u"kitap", u"NATO"));
}

// ---- the bulk moves against the single moves they stand for --------------------------------------

namespace {

// The moves as the single-word operations make them, one word at a time
// (MoveToExcluded / MoveFromExcluded / DiscardWord): what the bulk moves must
// equal in every list, selection, caret, focus and scroll position.
struct TSingleMoves {
  // The vector is taken by value, so sorting it leaves the caller's order alone. An empty one
  // gives a null pointer, which the caller has to rule out before it reads the text.
  static const TUnknownWord* FirstByText(std::vector<const TUnknownWord*> aWords) {
    std::sort(aWords.begin(), aWords.end(), [](const TUnknownWord* a, const TUnknownWord* b) {
      return Platform::CompareStringUser(a->Text(), b->Text()) < 0;
    });
    return aWords.empty() ? nullptr : aWords.front();
  }

  static void DiscardSelection(TDialog& d) {
    // With nothing selected the command must leave the right-hand selection as it is, so this
    // return has to come before the ClearSelection below.
    if (d.WordListView->SelCount() == 0) return;
    d.WordListView->BeginUpdate();
    d.ExcludedListBox->BeginUpdate();
    d.ExcludedListBox->ClearSelection();
    const int32_t focused = d.WordListView->ItemFocused();
    int32_t f = -1;
    // Rows are visited from the bottom up, so taking one out does not shift those still to come. f
    // follows the focused row: with rows 1, 4 and 7 selected and the focus on 7, f becomes 7 after
    // that row has moved, then 6 and 5. Row 5 now holds the word that stood in row 8, the next one
    // that stays.
    for (int32_t i = d.WordListView->ItemCount() - 1; i >= 0; --i) {
      if (d.WordListView->Selected(i)) {
        d.MoveToExcluded(i);
        if (f >= 0) --f;
      }
      if (i == focused) f = i;
    }
    d.ExcludedListBox->EndUpdate();
    d.WordListView->EndUpdate();
    // f is still -1 just when no row had the focus; then the selection is not touched. Otherwise
    // it is cut to the last row, for the case that the focused word was at the end, and becomes -1
    // when the list is empty.
    if (f >= 0) {
      d.WordListView->ClearSelection();
      f = std::min(f, d.WordListView->ItemCount() - 1);
      if (f >= 0) {
        d.WordListView->SetSelected(f, true);
        d.WordListView->SetItemFocused(f);
        d.WordListView->MakeVisible(f);
      }
    }
  }

  // Selected words that do not pass the filter stay selected after the move. Row numbers change on
  // the way, so the selection is kept as word pointers and the focus as a text, and both are
  // looked up again at the end.
  static void ToExcluded(TDialog& d, TDialog::TMoveFilter aFilter) {
    std::vector<const TUnknownWord*> remembered;
    for (int32_t i = d.WordListView->NextSelected(0); i >= 0; i = d.WordListView->NextSelected(i + 1))
      remembered.push_back((*d.FUnknownWords)[i]);
    const int32_t focused = d.WordListView->ItemFocused();
    const std::u16string focusedText = focused >= 0 ? (*d.FUnknownWords)[focused]->Text() : u"";
    d.WordListView->BeginUpdate();
    d.ExcludedListBox->BeginUpdate();
    d.ExcludedListBox->ClearSelection();
    for (int32_t i = d.FUnknownWords->Count() - 1; i >= 0; --i) {
      const TUnknownWord* word = (*d.FUnknownWords)[i];
      if (TDialog::PassesFilter(aFilter, word->Text(), word, d.WordListView->Selected(i))) {
        // The word is fetched before the move, since row i holds another word afterwards. The
        // erase compares pointers and takes the moved word out of those to be selected again.
        d.MoveToExcluded(i);
        std::erase(remembered, word);
      }
    }
    d.ExcludedListBox->EndUpdate();
    d.WordListView->EndUpdate();
    d.WordListView->ClearSelection();
    if (d.FUnknownWords->Count() == 0) return;
    // The sort decides the anchor: the selected word that comes first by text, not the one in the
    // topmost row.
    std::sort(remembered.begin(), remembered.end(), [](const TUnknownWord* a, const TUnknownWord* b) {
      return Platform::CompareStringUser(a->Text(), b->Text()) < 0;
    });
    int32_t anchor = -1;
    for (const TUnknownWord* word : remembered) {
      const int32_t row = d.FUnknownWords->IndexOfText(word->Text());
      d.WordListView->SetSelected(row, true);
      if (anchor < 0) anchor = row;
    }
    // This must be noted before anchor gets its fallback of row 0, or the last line could not tell
    // a real selection from none. The focus goes to the old focused word if it is still on the
    // left, else to the first selected word, else to row 0; in the last two cases of no selection
    // that row is selected as well.
    const bool anySelected = anchor >= 0;
    if (anchor < 0) anchor = 0;
    if (!focusedText.empty() && d.FUnknownWords->IndexOfText(focusedText) >= 0)
      anchor = d.FUnknownWords->IndexOfText(focusedText);
    d.WordListView->SetItemFocused(anchor);
    d.WordListView->MakeVisible(anchor);
    if (!anySelected) d.WordListView->SetSelected(anchor, true);
  }

  static void FromExcluded(TDialog& d, TDialog::TMoveFilter aFilter) {
    std::vector<const TUnknownWord*> moved;
    d.WordListView->BeginUpdate();
    d.ExcludedListBox->BeginUpdate();
    int32_t last = -1;
    // Going backwards keeps the lower indexes valid and leaves the lowest moved index in last.
    // With entries 1, 2, 6 and 9 of ten moved, last is 1, where the former entry 3 now stands; it
    // gets the caret and the selection.
    for (int32_t i = d.ExcludedListBox->Count() - 1; i >= 0; --i) {
      const auto* word = d.ExcludedListBox->Items().Object<TUnknownWord>(i);
      if (TDialog::PassesFilter(aFilter, d.ExcludedListBox->Items()[i], word, d.ExcludedListBox->Selected(i))) {
        moved.push_back(word);
        d.MoveFromExcluded(i);
        last = i;
      }
    }
    if (last >= 0) {
      // Cutting to Count() - 1 covers a move that took the end of the list, and gives -1 when the
      // right side is now empty.
      last = std::min(last, d.ExcludedListBox->Count() - 1);
      if (last >= 0) {
        d.ExcludedListBox->SetItemIndex(last);
        d.ExcludedListBox->SetSelected(last, true);
      }
    }
    d.ExcludedListBox->EndUpdate();
    // The rows of the returned words are final after this sort, so selection and focus must be set
    // after it.
    d.SortUnknownWords();
    d.WordListView->ClearSelection();
    for (int32_t i = 0; i < d.FUnknownWords->Count(); ++i)
      if (std::count(moved.begin(), moved.end(), (*d.FUnknownWords)[i])) d.WordListView->SetSelected(i, true);
    // The focus goes to the first moved word by text. When nothing moved it falls back to row 0,
    // with the selection already cleared, which is why Accept Selection calls this just when
    // something is selected.
    int32_t focus = moved.empty() ? -1 : d.FUnknownWords->IndexOfText(FirstByText(moved)->Text());
    if (focus < 0 && d.FUnknownWords->Count() > 0) focus = 0;
    if (focus >= 0) {
      d.WordListView->SetItemFocused(focus);
      d.WordListView->MakeVisible(focus);
    }
    d.WordListView->EndUpdate();
  }

  static void AcceptAll(TDialog& d) {
    // FromExcluded leaves all returned words selected; the bulk command ends with the first row
    // alone, so the selection is narrowed afterwards.
    FromExcluded(d, TDialog::mfAll);
    d.WordListView->ClearSelection();
    if (d.WordListView->ItemCount() > 0) {
      d.WordListView->SetSelected(0, true);
      d.WordListView->SetItemFocused(0);
      d.WordListView->MakeVisible(0);
    }
  }

  // A re-check: the right-hand words saved (added in the list box's order),
  // the pass, then DiscardWord of each.
  static void Recheck(TDialog& d) {
    d.FConfirmed->Clear();
    d.FDiscarded->Clear();
    TUnknownWordList* saved = d.WorkingMode() == TDialog::wmDiscard ? d.FDiscarded : d.FConfirmed;
    // The texts are saved without a segment before the pass runs, and each is discarded again
    // after it, when the words are back on the left. For the two modes used here, saved and source
    // are the same list.
    for (int32_t i = 0; i < d.ExcludedListBox->Count(); ++i) saved->Add(d.ExcludedListBox->Items()[i], nullptr);
    d.DoSpellCheck();
    const TUnknownWordList* source = d.WorkingMode() == TDialog::wmAccept ? d.FConfirmed : d.FDiscarded;
    for (int32_t i = 0; i < source->Count(); ++i) d.DiscardWord(source->GetUnknownWord(i)->Text());
  }
};

// Everything a move can change that the user or the next command sees.
struct TDialogState {
  // Words are compared by text, since the two dialogs own separate word objects. RightSelected
  // runs parallel to Right, one flag per entry, while LeftSelected holds row numbers.
  std::vector<std::u16string> Left, Right;
  std::vector<int32_t> LeftSelected;
  std::vector<bool> RightSelected;
  int32_t Focused, TopItem, RightCaret, RightTop, Rows;
  bool operator==(const TDialogState&) const = default;
};

// GoogleTest finds this function by its argument type and uses it when a comparison fails. Code
// units from 128 up are printed as a question mark, so ÇAY and a word differing just in that
// letter look alike in the message.
void PrintTo(const TDialogState& s, std::ostream* aOut) {
  auto text = [](const std::u16string& t) {
    std::string out;
    for (char16_t c : t) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
  };
  *aOut << "left:";
  for (const auto& t : s.Left) *aOut << " " << text(t);
  *aOut << " | selected:";
  for (int32_t r : s.LeftSelected) *aOut << " " << r;
  *aOut << " focused " << s.Focused << " top " << s.TopItem << " rows " << s.Rows << " | right:";
  for (size_t i = 0; i < s.Right.size(); ++i) *aOut << (s.RightSelected[i] ? " [" : " ") << text(s.Right[i]) << (s.RightSelected[i] ? "]" : "");
  *aOut << " caret " << s.RightCaret << " top " << s.RightTop;
}

TDialogState StateOf(TDialog& d) {
  // The values follow the order in which the fields are declared. The empty braces stand for
  // RightSelected, filled by the loop below; a new field must be added at the same place here.
  TDialogState s{LeftWords(d), RightWords(d), SelectedRows(*d.WordListView), {}, d.WordListView->ItemFocused(),
                 d.WordListView->TopItem(), d.ExcludedListBox->ItemIndex(), d.ExcludedListBox->TopIndex(),
                 d.WordListView->ItemCount()};
  for (int32_t i = 0; i < d.ExcludedListBox->Count(); ++i) s.RightSelected.push_back(d.ExcludedListBox->Selected(i));
  return s;
}

// Upper-case words (in some sources and not in others), abbreviations, and
// the words of CTargets.
std::vector<std::pair<std::u16string, std::u16string>> MoveFixture() {
  // The pairs are source and target. XYZ is upper case in targets but in no source, while KDV and
  // NATO are in both, so the plain upper-case filter and the one that looks at the source have
  // different words to move.
  std::vector<std::pair<std::u16string, std::u16string>> segments = {
      {u"ABC KDV NATO", u"ABC. KDV NATO \u0130\u015E A4 vs. Dr. dr. \u00DC\u00C7 XYZ"},
      {u"KDV \u0130\u015E", u"KDV \u0130\u015E XYZ NATO vs. Dr."},
  };
  for (const auto& t : CTargets) segments.push_back({u"NATO", t});
  return segments;
}

class ReviewBulkMoves : public ::testing::Test {
 protected:
  TDialogHarness Harness;
  TOpenDialog Bulk, Single;

  // Both dialogs get the same segments, remembered words, size and preparation, so that the move
  // is the one thing that can set them apart.
  void Open(TDialog::TWorkingMode aMode, const std::function<void(TDialog&)>& aPrepare) {
    for (TOpenDialog* open : {&Bulk, &Single}) {
      open->SegmentList = Segments(MoveFixture());
      open->Speller->AllUnknown = true;
      open->Options.WorkingMode = aMode;
      for (const char16_t* w : {u"zeytin", u"nato", u"Nato", u"gone", u"\u00C7AY", u"XYZ", u"vs."})
        (aMode == TDialog::wmDiscard ? open->Discarded : open->Confirmed).Add(w, nullptr);
      open->Open();
      // Room for five rows: the moves must scroll alike too.
      TDialog& d = open->D();
      d.WordListView->SetBounds(d.WordListView->Left(), d.WordListView->Top(), d.WordListView->Width(),
                                d.WordListView->HeaderHeight() + 5 * d.WordListView->RowHeight() + 4);
      d.ExcludedListBox->SetBounds(d.ExcludedListBox->Left(), d.ExcludedListBox->Top(), d.ExcludedListBox->Width(),
                                   4 * d.ExcludedListBox->ItemHeight() + 4);
      // The preparation comes after the resize, because what MakeVisible and SetTopIndex do
      // depends on the height of the lists.
      if (aPrepare) aPrepare(d);
    }
  }
};

}  // namespace

TEST_F(ReviewBulkMoves, EqualTheSingleMovesWordForWord) {
  using TMove = std::function<void(TDialog&)>;
  // Each row pairs the dialog's own command with its word-by-word counterpart. A new bulk command
  // is covered by adding a row, and then runs from every start, in both modes and both locales: 10
  // moves, 3 starts, 2 modes and 2 locales make 120 runs.
  const struct {
    const char* Name;
    TMove Bulk, Single;
  } moves[] = {
      {"Discard All", [](TDialog& d) { d.ActionDiscardAllExecute(nullptr); },
       [](TDialog& d) { TSingleMoves::ToExcluded(d, TDialog::mfAll); }},
      {"Discard UPPERCASE", [](TDialog& d) { d.ActionDiscardUpperExecute(nullptr); },
       [](TDialog& d) { TSingleMoves::ToExcluded(d, TDialog::mfUpperCase); }},
      {"Discard UPPERCASE in Source", [](TDialog& d) { d.ActionDiscardUpperInSourceExecute(nullptr); },
       [](TDialog& d) { TSingleMoves::ToExcluded(d, TDialog::mfUpperCaseInSource); }},
      {"Discard Abbreviations", [](TDialog& d) { d.ActionDiscardAbbreviationsExecute(nullptr); },
       [](TDialog& d) { TSingleMoves::ToExcluded(d, TDialog::mfAbbreviations); }},
      {"Discard Selection", [](TDialog& d) { d.ActionDiscardSelectionExecute(nullptr); },
       [](TDialog& d) { TSingleMoves::DiscardSelection(d); }},
      {"Accept All", [](TDialog& d) { d.ActionAcceptAllExecute(nullptr); },
       [](TDialog& d) { TSingleMoves::AcceptAll(d); }},
      {"Accept UPPERCASE", [](TDialog& d) { d.ActionAcceptUpperExecute(nullptr); },
       [](TDialog& d) { TSingleMoves::FromExcluded(d, TDialog::mfUpperCase); }},
      {"Accept Abbreviations", [](TDialog& d) { d.ActionAcceptAbbreviationsExecute(nullptr); },
       [](TDialog& d) { TSingleMoves::FromExcluded(d, TDialog::mfAbbreviations); }},
      {"Accept Selection", [](TDialog& d) { d.ActionAcceptSelectionExecute(nullptr); },
       [](TDialog& d) { if (d.ExcludedListBox->SelCount() > 0) TSingleMoves::FromExcluded(d, TDialog::mfSelected); }},
      {"Re-check", [](TDialog& d) { d.SaveExcludedWords(); d.DoSpellCheck(); d.RestoreExcludedWords(); },
       [](TDialog& d) { TSingleMoves::Recheck(d); }},
  };
  const struct {
    const char* Name;
    std::function<void(TDialog&)> Prepare;
  } starts[] = {
      {"as opened", nullptr},
      {"rows selected, the focus among them",
       [](TDialog& d) {
         d.WordListView->ClearSelection();
         for (int32_t r : {1, 4, 7, 12, 20}) d.WordListView->SetSelected(r, true);
         d.WordListView->SetItemFocused(7);
         // Five rows fit, so showing row 20 scrolls the focused row 7 out of view; a move must
         // then bring the new focus back into sight alike in both dialogs.
         d.WordListView->MakeVisible(20);
       }},
      {"the focus elsewhere, half of the words on the right, entries selected",
       [](TDialog& d) {
         // Every second word is moved, starting with the last row; going down keeps the remaining
         // indexes right.
         for (int32_t i = d.FUnknownWords->Count() - 1; i >= 0; i -= 2) d.MoveToExcluded(i);
         d.WordListView->ClearSelection();
         for (int32_t r : {0, 3, 5}) d.WordListView->SetSelected(r, true);
         d.WordListView->SetItemFocused(8);
         d.ExcludedListBox->ClearSelection();
         for (int32_t e : {1, 2, 6, 9}) d.ExcludedListBox->SetSelected(e, true);
         d.ExcludedListBox->SetItemIndex(6);
         // Four entries fit, so 3 to 6 are in view: the caret is on the last of them, and the
         // selected entries 1, 2 and 9 lie outside.
         d.ExcludedListBox->SetTopIndex(3);
       }},
  };
  for (const char* locale : {"C", "tr_TR.UTF-8"})
    for (auto mode : {TDialog::wmDiscard, TDialog::wmAccept})
      for (const auto& start : starts)
        for (const auto& move : moves) {
          SCOPED_TRACE(std::string(locale) + (mode == TDialog::wmDiscard ? " discard, " : " accept, ") + start.Name +
                       ", " + move.Name);
          TestSupport::TScratch scratch;
          scratch.Set("LC_ALL", std::string(locale));
          Platform::ResetUserLocale();
          Open(mode, start.Prepare);
          // A difference already present before the move would make the comparison after it
          // worthless, so the test stops here in that case.
          ASSERT_EQ(StateOf(Bulk.D()), StateOf(Single.D()));
          move.Bulk(Bulk.D());
          move.Single(Single.D());
          EXPECT_EQ(StateOf(Bulk.D()), StateOf(Single.D()));
          // What a re-check saved from the right-hand list.
          EXPECT_EQ(StatesOf(Bulk.Discarded), StatesOf(Single.Discarded));
          // The two dialogs have segment lists of their own, so these states can match just
          // because the saved words carry no segment addresses.
          EXPECT_EQ(StatesOf(Bulk.Confirmed), StatesOf(Single.Confirmed));
          // The dialogs go before the next Open replaces SegmentList, because their words point
          // into the segments of this run.
          Bulk.Dialog.reset();
          Single.Dialog.reset();
        }
  // By now the last scratch of the loop is gone; the reset keeps its locale from reaching later
  // tests in the process.
  Platform::ResetUserLocale();
}
