#pragma once
// List box: strings with an object pointer each, optionally sorted, with
// single or multiple selection.
//
// Sorted lists order by the user locale's case-insensitive collation
// (Platform::CompareTextUser); a new entry goes after the entries that
// compare equal to it. IndexOf finds the first entry equal ignoring case the
// same way.
//
// ItemIndex is the current entry (the caret, -1 = none). Without MultiSelect
// it is also the selection; with MultiSelect, setting it moves only the
// caret and leaves the selection alone. Inserting or deleting entries keeps
// the caret and the selection on the same entries (a deleted caret stays at
// its index, clamped to the list).
//
// Selection rules for clicks and keys: as TCustomListView (ListView.h), with
// ExtendedSelect; without ExtendedSelect a click toggles the entry.
#include <cstdint>
#include <string>
#include <vector>

#include "forms/Controls.h"

namespace Forms {

class TListBox;

class TListBoxStrings {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const std::u16string& Strings(int32_t aIndex) const { return FItems.at(static_cast<size_t>(aIndex)).Text; }
  const std::u16string& operator[](int32_t aIndex) const { return Strings(aIndex); }
  void* Objects(int32_t aIndex) const { return FItems.at(static_cast<size_t>(aIndex)).Object; }
  template <class T>
  T* Object(int32_t aIndex) const { return static_cast<T*>(Objects(aIndex)); }
  void SetObject(int32_t aIndex, void* aObject) { FItems.at(static_cast<size_t>(aIndex)).Object = aObject; }
  // Index of the new entry.
  int32_t Add(const std::u16string& aText) { return AddObject(aText, nullptr); }
  int32_t AddObject(const std::u16string& aText, void* aObject);
  // Unsorted lists only (a sorted list adds in order instead).
  void Insert(int32_t aIndex, const std::u16string& aText, void* aObject = nullptr);
  void Delete(int32_t aIndex);
  // Bulk forms of AddObject and Delete for many entries at once, in time
  // linear in the list's size (plus sorting the new entries); the list, its
  // selection, caret, anchor and top entry end up exactly as after the
  // single calls.
  //   AddObjects: AddObject of each entry in the given order, each new entry
  //   selected when aSelect is set (SetSelected(entry, true) after its add).
  //   DeleteMany: Delete of each index, from the highest to the lowest;
  //   indexes out of range or given twice count once or not at all.
  struct TNewEntry { std::u16string Text; void* Object; };
  void AddObjects(std::vector<TNewEntry> aEntries, bool aSelect);
  void DeleteMany(std::vector<int32_t> aIndexes);
  void Clear();
  int32_t IndexOf(const std::u16string& aText) const;
  int32_t IndexOfObject(const void* aObject) const;
  void BeginUpdate();
  void EndUpdate();
  std::vector<std::u16string> ToVector() const;

 private:
  friend class TListBox;
  struct TEntry { std::u16string Text; void* Object; };
  TListBox* FBox = nullptr;
  std::vector<TEntry> FItems;
};

class TListBox : public TWinControl {
 public:
  TControlKind Kind() const override { return TControlKind::ckListBox; }
  explicit TListBox(TComponent* aOwner);
  ~TListBox() override;
  TListBoxStrings& Items() { return FStrings; }
  const TListBoxStrings& Items() const { return FStrings; }
  int32_t Count() const { return FStrings.Count(); }

  bool Sorted() const { return FSorted; }
  void SetSorted(bool v);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool v) { FExtendedSelect = v; }

  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t aIndex);
  bool Selected(int32_t aIndex) const;
  void SetSelected(int32_t aIndex, bool aValue);
  int32_t SelCount() const { return FSelCount; }
  void ClearSelection();
  void SelectAll();
  int32_t TopIndex() const { return FTopIndex; }
  void SetTopIndex(int32_t v);
  int32_t ItemHeight() const;
  void SetItemHeightFromPeer(int32_t v) { FPeerItemHeight = v; }
  int32_t VisibleCount() const;
  int32_t ItemAt(int32_t aX, int32_t aY) const;

  // Painting and the backend are held back between BeginUpdate and EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // ---- input --------------------------------------------------------------------------------------
  // A click on entry aIndex by the user (selection rules above), then OnClick.
  void ClickItem(int32_t aIndex, TShiftState aShift = {});
  bool KeyDown(uint16_t& aKey, TShiftState aShift) override;
  bool KeyPress(char16_t aChar) override;
  bool WantsKey(uint16_t aKey, TShiftState aShift) const override;
  void MouseDown(TMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) override;

  // Internals for TListBoxStrings.
  void EntryInserted(int32_t aIndex);
  void EntryDeleted(int32_t aIndex);
  // aOldIndex[i]: where the entry now at i stood before (-1: a new entry,
  // selected when aSelectNew); aDeleted: the old indexes removed, highest
  // first. Only one of the two kinds of change at a time.
  void EntriesInserted(const std::vector<int32_t>& aOldIndex, bool aSelectNew);
  void EntriesDeleted(const std::vector<int32_t>& aDeleted);
  void EntriesCleared();
  void NotifyBox(TChange aWhat);

 private:
  void MoveCaret(int32_t aIndex, TShiftState aShift);
  void SetSelectedRaw(int32_t aIndex, bool aValue);
  TListBoxStrings FStrings;
  std::vector<bool> FSelected;
  int32_t FSelCount = 0;
  int32_t FItemIndex = -1;
  int32_t FAnchor = -1;
  int32_t FTopIndex = 0;
  int32_t FPeerItemHeight = -1;
  bool FSorted = false, FMultiSelect = false, FExtendedSelect = true;
  int32_t FUpdateCount = 0;
  uint32_t FPendingChanges = 0;
  std::u16string FSearch;
  uint32_t FSearchTick = 0;
};

}  // namespace Forms
