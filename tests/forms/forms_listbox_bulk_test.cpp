// The list box's bulk adds and deletes against the single calls they stand
// for: the same entries, objects, selection, caret, anchor and top entry.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "forms/ListBox.h"
#include "platform/Locale.h"
#include "support/Scratch.h"

using namespace Forms;
using FormsTest::TFormsTest;

namespace {

// Checks that the bulk calls of a list box leave it exactly as the matching single calls do. Each
// case fills two boxes alike, changes one entry by entry and the other in one bulk call, then
// compares snapshots of everything readable. The anchor has no place in the snapshot, so a
// Shift+click afterwards brings it out through the range it selects. The cases cross sorting,
// multiple selection and locale, because these decide where entries land and which rows stay
// selected.
struct TBoxState {
  std::vector<std::u16string> Texts;
  std::vector<void*> Objects;
  std::vector<bool> Selected;
  int32_t SelCount, ItemIndex, TopIndex;
  // Objects are compared by address, so an entry that kept its text but got another entry's object
  // counts as a difference.
  bool operator==(const TBoxState&) const = default;
};

// Google Test calls this for its failure messages. Each UTF-16 unit is cut to a char, so letters
// outside ASCII print wrongly: U+0131 comes out as 0x31, the digit 1. The comparison itself uses
// the full texts.
void PrintTo(const TBoxState& aState, std::ostream* aOut) {
  for (size_t i = 0; i < aState.Texts.size(); ++i)
    *aOut << (aState.Selected[i] ? "[" : " ") << std::string(aState.Texts[i].begin(), aState.Texts[i].end())
          << (aState.Selected[i] ? "]" : " ") << aState.Objects[i] << " ";
  *aOut << "sel " << aState.SelCount << " caret " << aState.ItemIndex << " top " << aState.TopIndex;
}

TBoxState StateOf(const TListBox& aBox) {
  TBoxState s{aBox.Items().ToVector(), {}, {}, aBox.SelCount(), aBox.ItemIndex(), aBox.TopIndex()};
  for (int32_t i = 0; i < aBox.Count(); ++i) {
    s.Objects.push_back(aBox.Items().Objects(i));
    s.Selected.push_back(aBox.Selected(i));
  }
  return s;
}

// The anchor shows in a Shift+click: the range it selects starts there.
std::vector<bool> RangeFromAnchor(TListBox& aBox, int32_t aTo) {
  // This click changes the selection, so take any StateOf snapshot before it.
  aBox.ClickItem(aTo, {ssShift});
  std::vector<bool> v;
  for (int32_t i = 0; i < aBox.Count(); ++i) v.push_back(aBox.Selected(i));
  return v;
}

// Only the addresses matter, as distinct marks for entries. In the add test, existing entries
// count up from 0 and added ones from 32, so the two groups don't overlap and both boxes get the
// same pointers.
int GObjects[64];

// Case variants, Turkish letters and texts that compare equal ignoring case.
const std::vector<std::u16string> CTexts = {
    u"delta", u"Alfa",  u"\u00E7ay", u"cay",   u"NATO", u"Nato",  u"nato",      u"\u0131\u015F\u0131k",
    u"I\u015F\u0131k", u"istanbul", u"\u0130stanbul", u"zeytin", u"b", u"B", u"\u011Fa", u"vb.",
};

}  // namespace

class ListBoxBulkTest : public TFormsTest {
 protected:
  // Two boxes filled alike: aSetup gives them entries and a selection state.
  void Compare(bool aSorted, bool aMultiSelect, const std::function<void(TListBox&)>& aSetup,
               const std::function<void(TListBox&)>& aSingle, const std::function<void(TListBox&)>& aBulk) {
    TForm form(nullptr);
    auto* single = form.Make<TListBox>(&form);
    auto* bulk = form.Make<TListBox>(&form);
    for (TListBox* box : {single, bulk}) {
      box->SetMultiSelect(aMultiSelect);
      box->SetSorted(aSorted);
      box->SetBounds(0, 0, 100, 60);
      aSetup(*box);
    }
    aSingle(*single);
    aBulk(*bulk);
    EXPECT_EQ(StateOf(*bulk), StateOf(*single));
    // The click needs a row 0, which is gone when a case deletes everything.
    if (single->Count() > 0) {
      EXPECT_EQ(RangeFromAnchor(*bulk, 0), RangeFromAnchor(*single, 0));
    }
  }
};

// Two locales, four cases and three on/off flags make 64 comparisons.
TEST_F(ListBoxBulkTest, AddObjectsEqualsAddObjectOneByOne) {
  for (const char* locale : {"C", "tr_TR.UTF-8"}) {
    TestSupport::TScratch scratch;
    scratch.Set("LC_ALL", std::string(locale));
    // The locale is reset after LC_ALL is set, so that the sort order follows the new value.
    Platform::ResetUserLocale();
    struct {
      const char* Name;
      std::vector<size_t> Existing, Added;  // indexes into CTexts
      // These are rows of the filled box, not indexes into CTexts; in a sorted box the two differ.
      // -1 skips the call for Selected and Caret.
      int32_t Selected, Caret, Top;
    } cases[] = {
        {"into an empty box", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, -1, -1, 0},
        {"between entries equal ignoring case", {6, 13, 3, 9}, {5, 4, 12, 2, 10, 0}, 1, 2, 1},
        {"texts already there", {0, 1, 4, 12}, {0, 4, 4, 12, 1}, 0, 3, 2},
        {"one entry into a long box", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {5}, 4, 6, 3},
    };
    for (const auto& c : cases) {
      for (bool sorted : {true, false})
        for (bool multi : {true, false})
          for (bool select : {true, false}) {
            SCOPED_TRACE(std::string(locale) + ": " + c.Name + (sorted ? " sorted" : "") + (multi ? " multi" : "") +
                         (select ? " select" : ""));
            auto setup = [&](TListBox& aBox) {
              int n = 0;
              for (size_t t : c.Existing) aBox.Items().AddObject(CTexts[t], &GObjects[n++]);
              if (c.Selected >= 0) aBox.SetSelected(c.Selected, true);
              if (c.Caret >= 0) aBox.SetItemIndex(c.Caret);
              aBox.SetTopIndex(c.Top);
            };
            auto single = [&](TListBox& aBox) {
              int n = 32;
              for (size_t t : c.Added) {
                // In a sorted box the new entry can land anywhere, so the returned row is used. It
                // is selected at once, because the next insertion may shift it.
                const int32_t at = aBox.Items().AddObject(CTexts[t], &GObjects[n++]);
                if (select) aBox.SetSelected(at, true);
              }
            };
            auto bulk = [&](TListBox& aBox) {
              std::vector<TListBoxStrings::TNewEntry> entries;
              int n = 32;
              for (size_t t : c.Added) entries.push_back({CTexts[t], &GObjects[n++]});
              aBox.Items().AddObjects(std::move(entries), select);
            };
            Compare(sorted, multi, setup, single, bulk);
          }
    }
  }
  // Drops the locale picked up inside the loop, so that later tests don't inherit it.
  Platform::ResetUserLocale();
}

TEST_F(ListBoxBulkTest, DeleteManyEqualsDeleteFromTheLastToTheFirst) {
  struct {
    const char* Name;
    std::vector<int32_t> Deleted;
    std::vector<int32_t> Selected;
    int32_t Caret, Top;
  } cases[] = {
      {"scattered, the caret among them", {1, 4, 5, 9, 12}, {0, 4, 6}, 5, 3},
      {"the tail, caret at the end", {13, 14, 15}, {14}, 15, 12},
      {"everything", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {2, 3}, 3, 5},
      {"out of range and twice", {-1, 3, 3, 16, 40, 0}, {0, 1}, 1, 0},
      {"the caret and the anchor after the deleted", {2, 3}, {}, 9, 7},
  };
  for (const auto& c : cases)
    for (bool multi : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (multi ? " multi" : ""));
      auto setup = [&](TListBox& aBox) {
        int n = 0;
        for (const auto& text : CTexts) aBox.Items().AddObject(text, &GObjects[n++]);
        for (int32_t i : c.Selected) aBox.SetSelected(i, true);
        aBox.SetItemIndex(c.Caret);
        aBox.SetTopIndex(c.Top);
      };
      auto single = [&](TListBox& aBox) {
        std::vector<int32_t> order = c.Deleted;
        // Going from the highest row down keeps the remaining indexes valid, since a delete moves
        // only the rows after it.
        std::sort(order.begin(), order.end(), std::greater<int32_t>());
        // unique drops only neighbouring duplicates, so it relies on the sort. {-1, 3, 3, 16, 40,
        // 0} becomes 40, 16, 3, 0, -1; a second Delete(3) would hit the former row 4. The bulk
        // call gets the list raw, with its duplicates and out-of-range rows.
        order.erase(std::unique(order.begin(), order.end()), order.end());
        for (int32_t i : order) aBox.Items().Delete(i);
      };
      auto bulk = [&](TListBox& aBox) { aBox.Items().DeleteMany(c.Deleted); };
      Compare(true, multi, setup, single, bulk);
    }
}
