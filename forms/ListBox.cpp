// TListBox and its strings.
#include "forms/ListBox.h"

#include <algorithm>
#include <functional>

#include "forms/Application.h"
#include "platform/Locale.h"
#include "platform/Time.h"

namespace Forms {

// ---- TListBoxStrings -----------------------------------------------------------------------------

int32_t TListBoxStrings::AddObject(const std::u16string& aText, void* aObject) {
  size_t pos = FItems.size();
  // A sorted list chooses the place itself. upper_bound gives the first entry that compares
  // greater, so equal texts keep the order in which they were added. The result is the position
  // taken, which need not be the end.
  if (FBox && FBox->Sorted()) {
    auto it = std::upper_bound(FItems.begin(), FItems.end(), aText, [](const std::u16string& t, const TEntry& e) {
      return Platform::CompareTextUser(t, e.Text) < 0;
    });
    pos = static_cast<size_t>(it - FItems.begin());
  }
  FItems.insert(FItems.begin() + static_cast<ptrdiff_t>(pos), TEntry{aText, aObject});
  if (FBox) FBox->EntryInserted(static_cast<int32_t>(pos));
  return static_cast<int32_t>(pos);
}

void TListBoxStrings::Insert(int32_t aIndex, const std::u16string& aText, void* aObject) {
  // In a sorted list aIndex is ignored, since honouring it could break the order that the binary
  // searches rely on.
  if (FBox && FBox->Sorted()) {
    AddObject(aText, aObject);
    return;
  }
  // An index outside the list is moved to the nearest end: with 3 entries, 99 appends and -1
  // inserts at the front.
  aIndex = std::clamp(aIndex, 0, Count());
  FItems.insert(FItems.begin() + aIndex, TEntry{aText, aObject});
  if (FBox) FBox->EntryInserted(aIndex);
}

void TListBoxStrings::Delete(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) return;
  FItems.erase(FItems.begin() + aIndex);
  // The box is told after the erase, so Count() inside EntryDeleted is already the new count.
  if (FBox) FBox->EntryDeleted(aIndex);
}

// Adds a batch with one merge and one call to the box. Example for a sorted list: old entries b, d
// and new ones c, a give order {1, 0} and before {0, 1}, so the result is a, b, c, d and oldIndex
// is {-3, 0, -2, 1}.
void TListBoxStrings::AddObjects(std::vector<TNewEntry> aEntries, bool aSelect) {
  if (aEntries.empty()) return;
  const size_t oldCount = FItems.size();
  // The new entries in the order they take: a sorted list places each after
  // the entries that compare equal to it, those added before it included.
  std::vector<size_t> order(aEntries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const bool sorted = FBox && FBox->Sorted();
  // Sort keys of the lower-cased texts order exactly as CompareTextUser.
  auto keyOf = [](const std::u16string& aText) { return Platform::SortKeyUser(Platform::LowerCaseUser(aText)); };
  std::vector<std::string> newKeys;
  if (sorted) {
    newKeys.reserve(aEntries.size());
    for (const TNewEntry& e : aEntries) newKeys.push_back(keyOf(e.Text));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return newKeys[a] < newKeys[b]; });
  }

  // Where each new entry goes among the old ones: the number of old entries
  // before it. Few new entries in a long list: a binary search each; else
  // one merge walk over the old entries' keys.
  std::vector<size_t> before(order.size(), oldCount);
  if (sorted && oldCount > 0) {
    // log2 approximates the steps of one binary search. With 1000 old entries it is 10, so up to
    // 99 new entries are searched for one by one and from 100 on the merge walk is used.
    size_t log2 = 1;
    while ((size_t{1} << log2) <= oldCount) ++log2;
    if (order.size() * log2 < oldCount) {
      for (size_t k = 0; k < order.size(); ++k) {
        const std::u16string& text = aEntries[order[k]].Text;
        auto it = std::upper_bound(FItems.begin(), FItems.end(), text, [](const std::u16string& t, const TEntry& e) {
          return Platform::CompareTextUser(t, e.Text) < 0;
        });
        before[k] = static_cast<size_t>(it - FItems.begin());
      }
    } else {
      // i never goes back, because the new keys are visited in ascending order. Each old key is
      // therefore built at most once, and an old entry equal to the new one is passed, which puts
      // the new one after it.
      size_t i = 0;
      std::string oldKey = keyOf(FItems[0].Text);
      for (size_t k = 0; k < order.size(); ++k) {
        while (i < oldCount && !(newKeys[order[k]] < oldKey)) {
          if (++i < oldCount) oldKey = keyOf(FItems[i].Text);
        }
        before[k] = i;
      }
    }
  }

  std::vector<TEntry> merged;
  merged.reserve(oldCount + order.size());
  std::vector<int32_t> oldIndex;
  oldIndex.reserve(oldCount + order.size());
  size_t i = 0;
  // before[] never decreases along k, so copying old entries up to before[k] and then the new one
  // yields the final order in one pass. In an unsorted list every before[k] is oldCount, which
  // appends the batch in call order.
  for (size_t k = 0; k < order.size(); ++k) {
    for (; i < before[k]; ++i) {
      merged.push_back(std::move(FItems[i]));
      oldIndex.push_back(static_cast<int32_t>(i));
    }
    TNewEntry& e = aEntries[order[k]];
    merged.push_back(TEntry{std::move(e.Text), e.Object});
    oldIndex.push_back(-static_cast<int32_t>(order[k]) - 2);  // new entry number order[k]
  }
  for (; i < oldCount; ++i) {
    merged.push_back(std::move(FItems[i]));
    oldIndex.push_back(static_cast<int32_t>(i));
  }
  // The strings are replaced before the box is called: EntriesInserted needs the new Count() while
  // its own FSelected still has the old numbering that oldIndex refers to.
  FItems = std::move(merged);
  if (FBox) FBox->EntriesInserted(oldIndex, aSelect);
}

void TListBoxStrings::DeleteMany(std::vector<int32_t> aIndexes) {
  // Descending order without duplicates is what EntriesDeleted depends on. With 6 entries, {2, 5,
  // 2, -1, 9} becomes {5, 2}.
  std::sort(aIndexes.begin(), aIndexes.end(), std::greater<int32_t>());
  aIndexes.erase(std::unique(aIndexes.begin(), aIndexes.end()), aIndexes.end());
  std::erase_if(aIndexes, [this](int32_t i) { return i < 0 || i >= Count(); });
  if (aIndexes.empty()) return;
  if (FBox) FBox->EntriesDeleted(aIndexes);  // reads the entries' state before they go
  std::vector<bool> gone(FItems.size(), false);
  for (const int32_t i : aIndexes) gone[static_cast<size_t>(i)] = true;
  // Closes the gaps in one pass and keeps the order of the survivors. The test kept != i avoids
  // moving an entry onto itself.
  size_t kept = 0;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (gone[i]) continue;
    if (kept != i) FItems[kept] = std::move(FItems[i]);
    ++kept;
  }
  FItems.resize(kept);
}

void TListBoxStrings::Clear() {
  FItems.clear();
  if (FBox) FBox->EntriesCleared();
}

int32_t TListBoxStrings::IndexOf(const std::u16string& aText) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Platform::CompareTextUser(FItems[static_cast<size_t>(i)].Text, aText) == 0) return i;
  return -1;
}

// Compares pointers only and returns the first match, so null finds the first entry stored without
// an object.
int32_t TListBoxStrings::IndexOfObject(const void* aObject) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Object == aObject) return i;
  return -1;
}

void TListBoxStrings::BeginUpdate() { if (FBox) FBox->BeginUpdate(); }
void TListBoxStrings::EndUpdate() { if (FBox) FBox->EndUpdate(); }

std::vector<std::u16string> TListBoxStrings::ToVector() const {
  std::vector<std::u16string> v;
  for (const auto& e : FItems) v.push_back(e.Text);
  return v;
}

// ---- TListBox ------------------------------------------------------------------------------------

TListBox::TListBox(TComponent* aOwner) : TWinControl(aOwner) {
  // The strings report each change through this pointer. It has to be set before entries are
  // added, or FSelected would not grow along with FItems.
  FStrings.FBox = this;
  SetBounds(0, 0, 121, 97);
  FTabStop = true;
  FColor = clWindow;
}

TListBox::~TListBox() {
  MarkDestroying();
  // Released in the destructor body, while the members of the list still exist.
  FPeer.reset();
}

// During an update each kind of change is only marked as a bit, so a hundred insertions end in a
// single chItems. This needs TChange values below 32.
void TListBox::NotifyBox(TChange aWhat) {
  if (FUpdateCount > 0) FPendingChanges |= 1u << aWhat;
  else Notify(aWhat);
}

void TListBox::BeginUpdate() { ++FUpdateCount; }

void TListBox::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, and in nested updates only the
  // outermost one sends the changes.
  if (FUpdateCount <= 0 || --FUpdateCount > 0) return;
  uint32_t pending = FPendingChanges;
  // Cleared before notifying, so an update begun by a notified party starts with an empty set. The
  // changes go out in order of their TChange value, not in the order they happened.
  FPendingChanges = 0;
  for (unsigned w = 0; w < 32; ++w)
    if (pending & (1u << w)) Notify(static_cast<TChange>(w));
}

void TListBox::SetSorted(bool v) {
  if (v == FSorted) return;
  FSorted = v;
  // Turning sorting off leaves the entries in their present order.
  if (!v) return;
  // Re-sort keeping each entry's selection.
  std::vector<std::pair<TListBoxStrings::TEntry, bool>> all;
  for (int32_t i = 0; i < Count(); ++i) all.push_back({FStrings.FItems[static_cast<size_t>(i)], Selected(i)});
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return Platform::CompareTextUser(a.first.Text, b.first.Text) < 0;
  });
  // The flags are only rearranged together with their entries, so FSelCount stays right without a
  // recount.
  for (size_t i = 0; i < all.size(); ++i) {
    FStrings.FItems[i] = all[i].first;
    FSelected[i] = all[i].second;
  }
  NotifyBox(chItems);
  NotifyBox(chSelection);
}

void TListBox::SetMultiSelect(bool v) {
  FMultiSelect = v;
  // Leaving multiple selection keeps at most one row selected, the caret row. With no caret (-1)
  // nothing stays selected.
  if (!v) {
    for (int32_t i = 0; i < Count(); ++i)
      if (i != FItemIndex) SetSelectedRaw(i, false);
    if (FItemIndex >= 0) SetSelectedRaw(FItemIndex, true);
    NotifyBox(chSelection);
  }
  Notify(chStyle);
}

void TListBox::EntryInserted(int32_t aIndex) {
  FSelected.insert(FSelected.begin() + aIndex, false);
  // The caret and the anchor stay on their entries: with the caret at 2, an insertion at 2 moves
  // it to 3. A value of -1 is below any insertion index and stays as it is.
  if (FItemIndex >= aIndex) ++FItemIndex;
  if (FAnchor >= aIndex) ++FAnchor;
  NotifyBox(chItems);
}

void TListBox::EntryDeleted(int32_t aIndex) {
  if (FSelected[static_cast<size_t>(aIndex)]) --FSelCount;
  FSelected.erase(FSelected.begin() + aIndex);
  int32_t n = Count();
  if (FItemIndex > aIndex) --FItemIndex;
  else if (FItemIndex == aIndex) {
    // When the caret's own entry goes, a single-selection list has no caret any more. With
    // MultiSelect the caret stays at the same number, now the following entry, or moves to the new
    // last one; an emptied list gives min(0, -1) = -1.
    if (!FMultiSelect) FItemIndex = -1;
    else FItemIndex = std::min(FItemIndex, n - 1);
  }
  if (FAnchor >= n) FAnchor = n - 1;
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, n - 1));
  NotifyBox(chItems);
  NotifyBox(chSelection);
  NotifyBox(chItemIndex);
}

// Rebuilds the per-row state after a batch insertion. aOldIndex has one element for each row of
// the new list, in row order.
void TListBox::EntriesInserted(const std::vector<int32_t>& aOldIndex, bool aSelectNew) {
  // oldIndex values below -1 name new entries: -2 - (their number in the call).
  std::vector<bool> selected(aOldIndex.size(), false);
  int32_t itemIndex = -1, anchor = -1, lastNew = -1, lastNewNumber = -1;
  for (size_t p = 0; p < aOldIndex.size(); ++p) {
    const int32_t old = aOldIndex[p];
    const int32_t at = static_cast<int32_t>(p);
    if (old >= 0) {
      selected[p] = FSelected[static_cast<size_t>(old)];
      if (old == FItemIndex) itemIndex = at;  // the caret and the anchor follow their entries
      if (old == FAnchor) anchor = at;
    } else {
      selected[p] = aSelectNew && FMultiSelect;
      // The last one added is the one with the highest number in the call, not the lowest row,
      // because sorting may have placed it anywhere.
      if (-2 - old > lastNewNumber) {
        lastNewNumber = -2 - old;
        lastNew = at;
      }
    }
  }
  FSelected = std::move(selected);
  FItemIndex = itemIndex;
  FAnchor = anchor;
  FSelCount = static_cast<int32_t>(std::count(FSelected.begin(), FSelected.end(), true));
  NotifyBox(chItems);
  if (aSelectNew) {
    // Without MultiSelect each selected addition became the one selection and
    // the caret: the last one added wins.
    if (!FMultiSelect && lastNew >= 0) SetItemIndex(lastNew);
    NotifyBox(chSelection);
  }
}

void TListBox::EntriesDeleted(const std::vector<int32_t>& aDeleted) {
  // DeleteMany calls this before it removes the strings, so n starts at the old count and is
  // lowered by hand.
  int32_t n = Count();
  // Going from the highest index down keeps the remaining indexes valid while the caret shifts. A
  // caret at 5 with {7, 3, 1} deleted stays at 5, then becomes 4, then 3.
  for (const int32_t d : aDeleted) {
    if (FSelected[static_cast<size_t>(d)]) --FSelCount;
    --n;
    if (FItemIndex > d) --FItemIndex;
    else if (FItemIndex == d) {
      if (!FMultiSelect) FItemIndex = -1;
      else FItemIndex = std::min(FItemIndex, n - 1);
    }
    if (FAnchor >= n) FAnchor = n - 1;
    FTopIndex = std::clamp(FTopIndex, 0, std::max(0, n - 1));
  }
  std::vector<bool> gone(FSelected.size(), false);
  for (const int32_t d : aDeleted) gone[static_cast<size_t>(d)] = true;
  std::vector<bool> kept;
  kept.reserve(FSelected.size() - aDeleted.size());
  for (size_t i = 0; i < FSelected.size(); ++i)
    if (!gone[i]) kept.push_back(FSelected[i]);
  FSelected = std::move(kept);
  NotifyBox(chItems);
  NotifyBox(chSelection);
  NotifyBox(chItemIndex);
}

void TListBox::EntriesCleared() {
  FSelected.clear();
  FSelCount = 0;
  FItemIndex = -1;
  FAnchor = -1;
  FTopIndex = 0;
  NotifyBox(chItems);
  NotifyBox(chSelection);
  NotifyBox(chItemIndex);
}

void TListBox::SetItemIndex(int32_t aIndex) {
  if (aIndex < -1 || aIndex >= Count()) aIndex = -1;
  // In single selection the selected row is the caret row, so the flags are set even when the
  // index is unchanged. With MultiSelect only the caret and the anchor move and the selection is
  // left alone.
  if (!FMultiSelect) {
    for (int32_t i = 0; i < Count(); ++i)
      if (i != aIndex) SetSelectedRaw(i, false);
    if (aIndex >= 0) SetSelectedRaw(aIndex, true);
    NotifyBox(chSelection);
  }
  if (aIndex >= 0) FAnchor = aIndex;
  if (aIndex == FItemIndex) return;
  FItemIndex = aIndex;
  NotifyBox(chItemIndex);
}

bool TListBox::Selected(int32_t aIndex) const {
  return aIndex >= 0 && aIndex < static_cast<int32_t>(FSelected.size()) && FSelected[static_cast<size_t>(aIndex)];
}

// Changes one flag and adjusts FSelCount only if the flag really changes. It does not notify, so
// that callers can loop over many rows and notify once.
void TListBox::SetSelectedRaw(int32_t aIndex, bool aValue) {
  if (aIndex < 0 || aIndex >= static_cast<int32_t>(FSelected.size())) return;
  if (FSelected[static_cast<size_t>(aIndex)] == aValue) return;
  FSelected[static_cast<size_t>(aIndex)] = aValue;
  FSelCount += aValue ? 1 : -1;
}

void TListBox::SetSelected(int32_t aIndex, bool aValue) {
  if (aIndex < 0 || aIndex >= Count()) return;
  if (!FMultiSelect) {
    // Deselecting the caret row clears the caret; deselecting another row passes the current caret
    // again and so changes nothing.
    SetItemIndex(aValue ? aIndex : (FItemIndex == aIndex ? -1 : FItemIndex));
    return;
  }
  SetSelectedRaw(aIndex, aValue);
  NotifyBox(chSelection);
}

void TListBox::ClearSelection() {
  if (!FMultiSelect) {
    SetItemIndex(-1);
    return;
  }
  if (FSelCount == 0) return;
  for (int32_t i = 0; i < Count(); ++i) SetSelectedRaw(i, false);
  NotifyBox(chSelection);
}

void TListBox::SelectAll() {
  if (!FMultiSelect) return;
  for (int32_t i = 0; i < Count(); ++i) SetSelectedRaw(i, true);
  NotifyBox(chSelection);
}

void TListBox::SetTopIndex(int32_t v) {
  // The inner max keeps the upper bound at 0 for an empty list, because std::clamp requires it not
  // to be below the lower one.
  v = std::clamp(v, 0, std::max(0, Count() - 1));
  if (v == FTopIndex) return;
  FTopIndex = v;
  NotifyBox(chTopItem);
}

int32_t TListBox::ItemHeight() const { return FPeerItemHeight > 0 ? FPeerItemHeight : TextHeightOf(FFont) + 1; }

int32_t TListBox::VisibleCount() const { return std::max(0, (FHeight - 4) / std::max(ItemHeight(), 1)); }

int32_t TListBox::ItemAt(int32_t, int32_t aY) const {
  // With top row 10 and rows 16 high, y = 40 gives 10 + 38 / 16 = 12. The check for aY >= 2 below
  // is needed because the division truncates toward zero and would place y = 0 on the top row.
  int32_t i = FTopIndex + (aY - 2) / std::max(ItemHeight(), 1);
  return aY >= 2 && i < Count() ? i : -1;
}

// Shared by keys, clicks and type-ahead. The index is clamped, so callers may pass values past
// either end, then the modifiers decide what happens to the selection, and finally the row is
// scrolled into view.
void TListBox::MoveCaret(int32_t aIndex, TShiftState aShift) {
  int32_t n = Count();
  if (n == 0) return;
  aIndex = std::clamp(aIndex, 0, n - 1);
  if (!FMultiSelect) {
    SetItemIndex(aIndex);
  } else if (aShift.Contains(ssShift) && FExtendedSelect) {
    int32_t anchor = FAnchor >= 0 ? FAnchor : aIndex;
    // Shift replaces the selection by the range from the anchor to the caret; with Ctrl as well
    // the range is added to what is selected.
    if (!aShift.Contains(ssCtrl))
      for (int32_t i = 0; i < n; ++i) SetSelectedRaw(i, false);
    for (int32_t i = std::min(anchor, aIndex); i <= std::max(anchor, aIndex); ++i) SetSelectedRaw(i, true);
    NotifyBox(chSelection);
    if (FItemIndex != aIndex) {
      // Assigned directly because SetItemIndex would move the anchor. A fixed anchor lets the next
      // Shift step grow or shrink the same range.
      FItemIndex = aIndex;
      NotifyBox(chItemIndex);
    }
    FAnchor = anchor;
  } else if (aShift.Contains(ssCtrl) || !FExtendedSelect) {
    // Ctrl, or a list without ExtendedSelect, moves only the caret and leaves selection and anchor
    // alone.
    if (FItemIndex != aIndex) {
      FItemIndex = aIndex;
      NotifyBox(chItemIndex);
    }
  } else {
    for (int32_t i = 0; i < n; ++i) SetSelectedRaw(i, i == aIndex);
    NotifyBox(chSelection);
    SetItemIndex(aIndex);
  }
  // Scrolls no further than needed: with top row 0 and 5 visible rows, going to row 7 sets the top
  // to 3, which shows rows 3 to 7.
  int32_t visible = std::max(VisibleCount(), 1);
  if (aIndex < FTopIndex) SetTopIndex(aIndex);
  else if (aIndex >= FTopIndex + visible) SetTopIndex(aIndex - visible + 1);
}

void TListBox::ClickItem(int32_t aIndex, TShiftState aShift) {
  Application->Dispatch(this, [&] {
    if (Quiet()) return;
    if (aIndex < 0 || aIndex >= Count()) return;
    if (FMultiSelect && (aShift.Contains(ssCtrl) || !FExtendedSelect) && !aShift.Contains(ssShift)) {
      SetSelectedRaw(aIndex, !Selected(aIndex));
      NotifyBox(chSelection);
      SetItemIndex(aIndex);
    } else {
      // Ctrl is taken out here, so a click with Shift and Ctrl selects the plain range instead of
      // adding to the selection.
      MoveCaret(aIndex, aShift - ssCtrl);
    }
    if (OnClick && !Quiet()) OnClick(this);
  });
}

void TListBox::MouseDown(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) {
  Application->Dispatch(this, [&] {
    TControl::MouseDown(aButton, aShift, aX, aY);
    // ItemAt returns -1 for a point off the rows, which ClickItem ignores without raising OnClick.
    if (aButton == mbLeft) ClickItem(ItemAt(aX, aY), aShift);
  });
}

bool TListBox::KeyDown(uint16_t& aKey, TShiftState aShift) {
  return Application->DispatchResult(this, true, [&]() -> bool {
    if (TWinControl::KeyDown(aKey, aShift)) return true;
    int32_t n = Count(), c = FItemIndex;
    // A page is one row less than is visible, so one row stays in sight as a point of reference.
    int32_t page = std::max(VisibleCount() - 1, 1);
    auto go = [&](int32_t i) {
      if (n == 0) return;
      MoveCaret(i, aShift);
      if (OnClick && !Quiet()) OnClick(this);
    };
    switch (aKey) {
      // Without a caret the arrow and page keys start at the first row. Up on row 0 asks for -1,
      // which MoveCaret clamps back to 0.
      case VK_UP: go(c < 0 ? 0 : c - 1); return true;
      case VK_DOWN: go(c < 0 ? 0 : c + 1); return true;
      case VK_HOME: go(0); return true;
      case VK_END: go(n - 1); return true;
      case VK_PRIOR: go(c < 0 ? 0 : c - page); return true;
      case VK_NEXT: go(c < 0 ? 0 : c + page); return true;
      case VK_LEFT: case VK_RIGHT: return true;
      case VK_SPACE:
        if (c >= 0 && FMultiSelect) {
          // Space toggles with Ctrl or without ExtendedSelect, and otherwise only selects.
          SetSelectedRaw(c, aShift.Contains(ssCtrl) || !FExtendedSelect ? !Selected(c) : true);
          NotifyBox(chSelection);
          if (OnClick && !Quiet()) OnClick(this);
        }
        return true;
      default: return false;
    }
  });
}

bool TListBox::KeyPress(char16_t aChar) {
  return Application->DispatchResult(this, true, [&]() -> bool {
    if (TWinControl::KeyPress(aChar)) return true;
    // Space is left out of the search because KeyDown uses it for selecting.
    if (aChar < 0x20 || aChar == u' ') return false;
    uint32_t now = Platform::GetTickCount();
    // Characters typed within 1000 ticks of each other extend one prefix; a longer pause starts a
    // new one. The unsigned difference stays right when the counter wraps.
    if (FSearch.empty() || now - FSearchTick > 1000) FSearch.clear();
    FSearch += aChar;
    FSearchTick = now;
    int32_t n = Count();
    for (int32_t k = 0; k < n; ++k) {
      // The search begins at the caret row itself, so a longer prefix can stay on the row already
      // found, and it wraps around: with 5 rows and the caret at 3 the order is 3, 4, 0, 1, 2.
      int32_t i = (std::max(FItemIndex, 0) + k) % n;
      const std::u16string& t = FStrings.Strings(i);
      if (t.size() >= FSearch.size() && Platform::CompareTextUser(t.substr(0, FSearch.size()), FSearch) == 0) {
        MoveCaret(i, {});
        if (OnClick && !Quiet()) OnClick(this);
        break;
      }
    }
    // The character counts as used even when no row matches, and it stays in the prefix.
    return true;
  });
}

// Tells the form's key dispatch which keys to leave to the list. The set has to agree with the
// cases in KeyDown.
bool TListBox::WantsKey(uint16_t aKey, TShiftState) const {
  switch (aKey) {
    case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_SPACE: return true;
    default: return false;
  }
}

}  // namespace Forms
