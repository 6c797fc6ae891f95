#pragma once
// The speller's remembered dictionary answers: word -> accepted, bounded by
// the memory it takes, not by a number of words.
//
// Every word's text is kept once, in one growing buffer of code units, and
// found through an open-addressing table of 12-byte slots; about 30 bytes a
// word of nine letters where a node-based map needs over a hundred (2^20 words
// took ~123 MB). When remembering one more word would take the memory past
// the budget, everything is forgotten and remembering starts over: old
// answers are as likely to be asked again as new ones, and this keeps the cost
// of a look-up flat.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class TAnswerCache {
 public:
  // 16 MiB holds ~400,000 words of ordinary length: far more distinct forms
  // than a long run meets, little enough for a 32-bit host.
  static constexpr size_t CDefaultBudget = size_t{16} << 20;

  explicit TAnswerCache(size_t aBudgetBytes = CDefaultBudget) : FBudget(aBudgetBytes) {}

  // The answer remembered for aText, if any.
  std::optional<bool> Find(std::u16string_view aText) const;
  // Remembers aAnswer for aText (not yet remembered). A text longer than
  // 65,535 code units, or one that alone would not fit the budget, is not kept.
  void Add(std::u16string_view aText, bool aAnswer);
  // Forgets every answer and gives the memory back.
  void Clear();

  size_t Count() const { return FCount; }
  // The bytes the buffers hold (their capacity), never above the budget.
  size_t MemoryUsed() const { return FText.capacity() * sizeof(char16_t) + FSlots.capacity() * sizeof(TSlot); }
  size_t Budget() const { return FBudget; }

 private:
  struct TSlot {
    uint32_t Hash;    // of the text; 0 only in an empty slot
    uint32_t Offset;  // of the text in FText
    uint16_t Length;
    bool Used;
    bool Answer;
  };
  static uint32_t HashOf(std::u16string_view aText);
  size_t Probe(std::u16string_view aText, uint32_t aHash) const;  // the slot holding it, or the free one to take
  void Rehash(size_t aSlots);

  size_t FBudget;
  size_t FCount = 0;
  std::vector<char16_t> FText;
  std::vector<TSlot> FSlots;  // a power of two long, at most three quarters used
};
