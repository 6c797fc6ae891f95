/*
 * Remembers yes-or-no answers by text in an open-addressing hash table whose slots point into one
 * shared text buffer. Looking up and adding use the same probing routine, so both end at the same
 * slot for a text. Adding first works out what growth would cost, forgets everything if that
 * passes the budget, grows the buffers, and only then takes a slot.
 */
#include "speller/UAnswerCache.h"

#include <algorithm>
#include <functional>

namespace {
constexpr size_t CFirstSlots = 1024;
constexpr size_t CFirstText = 8192;  // code units
}  // namespace

uint32_t TAnswerCache::HashOf(std::u16string_view aText) {
  const auto h = static_cast<uint64_t>(std::hash<std::u16string_view>()(aText));
  const auto folded = static_cast<uint32_t>(h ^ (h >> 32));
  return folded == 0 ? 1 : folded;
}

// The walk ends because a free slot exists, so the table must be neither empty nor full. The mask
// needs a power-of-two length.
size_t TAnswerCache::Probe(std::u16string_view aText, uint32_t aHash) const {
  const size_t mask = FSlots.size() - 1;
  for (size_t i = aHash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = FSlots[i];
    if (!slot.Used) return i;
    if (slot.Hash == aHash && slot.Length == aText.size() &&
        std::equal(aText.begin(), aText.end(), FText.begin() + slot.Offset))
      return i;
  }
}

std::optional<bool> TAnswerCache::Find(std::u16string_view aText) const {
  if (FSlots.empty()) return std::nullopt;
  const TSlot& slot = FSlots[Probe(aText, HashOf(aText))];
  if (!slot.Used) return std::nullopt;
  return slot.Answer;
}

void TAnswerCache::Rehash(size_t aSlots) {
  std::vector<TSlot> old = std::move(FSlots);
  FSlots.assign(aSlots, TSlot{0, 0, 0, false, false});
  const size_t mask = aSlots - 1;
  // The texts stay where they are and the stored hashes are reused. The entries are distinct, so
  // the first free slot will do.
  for (const TSlot& slot : old) {
    if (!slot.Used) continue;
    size_t i = slot.Hash & mask;
    while (FSlots[i].Used) i = (i + 1) & mask;
    FSlots[i] = slot;
  }
}

void TAnswerCache::Add(std::u16string_view aText, bool aAnswer) {
  if (aText.size() > UINT16_MAX) return;
  // What the buffers would hold with this word; past the budget, start over.
  auto projected = [this, &aText]() {
    // Must follow the growth rules applied below: with 1024 slots the 768th word still fits (3072
    // > 3072 is false), the 769th doubles the table.
    size_t text = FText.capacity();
    if (FText.size() + aText.size() > text) text = std::max({text * 2, FText.size() + aText.size(), CFirstText});
    size_t slots = std::max(FSlots.size(), CFirstSlots);
    if ((FCount + 1) * 4 > slots * 3) slots *= 2;
    return text * sizeof(char16_t) + slots * sizeof(TSlot);
  };
  if (projected() > FBudget) {
    Clear();
    if (projected() > FBudget) return;
  }
  if (FText.size() + aText.size() > FText.capacity())
    FText.reserve(std::max({FText.capacity() * 2, FText.size() + aText.size(), CFirstText}));
  if (FSlots.empty()) Rehash(CFirstSlots);
  else if ((FCount + 1) * 4 > FSlots.size() * 3) Rehash(FSlots.size() * 2);
  if (FText.size() > UINT32_MAX - aText.size()) return;

  const uint32_t hash = HashOf(aText);
  TSlot& slot = FSlots[Probe(aText, hash)];
  if (slot.Used) return;  // already remembered
  slot = TSlot{hash, static_cast<uint32_t>(FText.size()), static_cast<uint16_t>(aText.size()), true, aAnswer};
  FText.insert(FText.end(), aText.begin(), aText.end());
  ++FCount;
}

void TAnswerCache::Clear() {
  std::vector<char16_t>().swap(FText);
  std::vector<TSlot>().swap(FSlots);
  FCount = 0;
}
