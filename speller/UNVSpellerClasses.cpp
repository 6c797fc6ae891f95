#include "speller/UNVSpellerClasses.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <stdexcept>
#include <utility>

#include "lang/UTurkish.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

// ---------------------------------------------------------------------------
// TSegmentData

namespace {

// The segment encoding: UTF-8, with a lone surrogate encoded like any other
// value of three bytes, so at most three bytes per code unit.
char* Encode(std::u16string_view aText, char* aOut) {
  auto put = [&aOut](uint32_t aByte) { *aOut++ = static_cast<char>(aByte); };
  for (size_t i = 0; i < aText.size(); ++i) {
    const uint32_t c = aText[i];
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | c >> 6);
      put(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < aText.size() && aText[i + 1] >= 0xDC00 &&
               aText[i + 1] <= 0xDFFF) {
      // The increment skips the low surrogate, which is used up here. Example: D83D DE00 gives
      // 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
      const uint32_t cp = 0x10000 + ((c - 0xD800) << 10) + (aText[++i] - 0xDC00);
      put(0xF0 | cp >> 18);
      put(0x80 | (cp >> 12 & 0x3F));
      put(0x80 | (cp >> 6 & 0x3F));
      put(0x80 | (cp & 0x3F));
    } else {
      put(0xE0 | c >> 12);
      put(0x80 | (c >> 6 & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
  return aOut;
}

// The inverse of Encode; aBytes is always Encode's own output.
void Decode(const char* aBytes, size_t aSize, std::u16string& aText) {
  aText.resize(aSize);  // never more units than bytes
  const auto* in = reinterpret_cast<const unsigned char*>(aBytes);
  const unsigned char* const end = in + aSize;
  char16_t* out = aText.data();
  // For an empty text the two pointers are equal, both null when the segment has no block, so
  // nothing is read and the result is empty.
  while (in < end) {
    const uint32_t b = *in;
    if (b < 0x80) {
      *out++ = static_cast<char16_t>(b);
      in += 1;
    } else if (b < 0xE0) {
      *out++ = static_cast<char16_t>((b & 0x1F) << 6 | (in[1] & 0x3F));
      in += 2;
    } else if (b < 0xF0) {
      *out++ = static_cast<char16_t>((b & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
      in += 3;
    } else {
      // Taking off 0x10000 leaves 20 bits: the upper ten go into the high surrogate, the lower ten
      // into the low one.
      const uint32_t cp = ((b & 0x07) << 18 | (in[1] & 0x3F) << 12 | (in[2] & 0x3F) << 6 | (in[3] & 0x3F)) - 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      in += 4;
    }
  }
  aText.resize(static_cast<size_t>(out - aText.data()));
}

// Both texts in the segment encoding, in one pass into a scratch buffer (on
// the stack for the usual segment).
class TEncodedTexts {
 public:
  TEncodedTexts(std::u16string_view aSource, std::u16string_view aTarget) {
    // Below 2^31 bytes in all, so that the source's size doubled fits 32 bits.
    const size_t units = aSource.size() + aTarget.size();
    if (units > INT32_MAX / 3) throw std::length_error("TSegmentData: text too long");
    // The stack buffer serves up to 1024 code units of both texts together; from 1025 on the heap
    // is used.
    if (3 * units > sizeof FStack) {
      FHeap.reset(new char[3 * units]);
      FData = FHeap.get();
    }
    char* const sourceEnd = Encode(aSource, FData);
    char* const end = Encode(aTarget, sourceEnd);
    SourceSize = static_cast<uint32_t>(sourceEnd - FData);
    TargetSize = static_cast<uint32_t>(end - sourceEnd);
  }
  // A copy's data pointer would still point into the stack buffer of the object it was copied
  // from.
  TEncodedTexts(const TEncodedTexts&) = delete;
  TEncodedTexts& operator=(const TEncodedTexts&) = delete;
  const char* Data() const { return FData; }
  size_t Size() const { return size_t{SourceSize} + TargetSize; }
  uint32_t SourceSize = 0, TargetSize = 0;

 private:
  char FStack[3 * 1024];
  std::unique_ptr<char[]> FHeap;
  char* FData = FStack;
};

}  // namespace

TSegmentData::TSegmentData(void* aId, std::u16string_view aSource, std::u16string_view aTarget) : FId(aId) {
  Assign(aSource, aTarget);
}

namespace {

// Must count the same bytes as PutNumber writes, since blocks are allocated by this size: 127
// takes one byte, 128 takes two.
size_t NumberSize(uint32_t aValue) {
  size_t n = 1;
  for (; aValue >= 0x80; aValue >>= 7) ++n;
  return n;
}

// Seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes AC 02: the
// cast drops the bits above the eighth.
char* PutNumber(char* aOut, uint32_t aValue) {
  for (; aValue >= 0x80; aValue >>= 7) *aOut++ = static_cast<char>(aValue | 0x80);
  *aOut++ = static_cast<char>(aValue);
  return aOut;
}

// Returns the position after the number. No end is passed in, so the input must be a whole number
// written by PutNumber.
const char* GetNumber(const char* aIn, uint32_t& aValue) {
  aValue = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*aIn++);
    aValue |= static_cast<uint32_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return aIn;
  }
}

// The bytes of the text block of aTexts (TSegmentData::FText).
size_t BlockSize(const TEncodedTexts& aTexts) {
  // The flag bit is counted as set, but its value cannot change the length, because 0x80 is even.
  // Sizes 4 and 5 give 1 + 1 + 9 = 11 bytes; a source of 64 bytes already needs two bytes for its
  // size, as 64 doubled is 128.
  return NumberSize(aTexts.SourceSize << 1 | 1) + NumberSize(aTexts.TargetSize) + aTexts.Size();
}

// aOut must have room for BlockSize bytes. The source size is shifted left by one to make room for
// the flag that says who frees the block.
void WriteBlock(char* aOut, const TEncodedTexts& aTexts, bool aListBlock) {
  aOut = PutNumber(aOut, aTexts.SourceSize << 1 | (aListBlock ? 1 : 0));
  aOut = PutNumber(aOut, aTexts.TargetSize);
  if (aTexts.Size() != 0) std::memcpy(aOut, aTexts.Data(), aTexts.Size());
}

// The texts of a block: the source's bytes at the result, then the target's.
const char* ReadBlock(const char* aBlock, uint32_t& aSourceSize, uint32_t& aTargetSize) {
  // No block stands for two empty texts.
  if (!aBlock) {
    aSourceSize = aTargetSize = 0;
    return nullptr;
  }
  aBlock = GetNumber(aBlock, aSourceSize);
  aSourceSize >>= 1;
  return GetNumber(aBlock, aTargetSize);
}

// Numbers start with their lowest bits, so the flag is bit 0 of the first byte whatever the
// source's size. The block must not be null.
bool IsListBlock(const char* aBlock) { return static_cast<unsigned char>(*aBlock) & 1; }

static_assert(sizeof(TSegmentData) == 2 * sizeof(void*), "a segment is its id and its text block");

}  // namespace

TSegmentData::~TSegmentData() {
  // Only an array from Assign is freed here. The null test has to come before the flag is read,
  // and a trailing block needs its own test because it is written with the flag clear, just like
  // one from Assign.
  if (FText && FText != Trailing() && !IsListBlock(FText)) delete[] FText;
}

std::unique_ptr<TSegmentData> TSegmentData::Make(void* aId, std::u16string_view aSource,
                                                 std::u16string_view aTarget) {
  const TEncodedTexts texts(aSource, aTarget);
  // The block's size is passed to the allocation so that the text has room behind the object. Two
  // empty texts still take a block here, of two zero bytes.
  std::unique_ptr<TSegmentData> segment(new (TTrailing{}, BlockSize(texts)) TSegmentData(aId, TTrailing{}));
  WriteBlock(const_cast<char*>(segment->Trailing()), texts, false);
  return segment;
}

void TSegmentData::Assign(std::u16string_view aSource, std::u16string_view aTarget) {
  const TEncodedTexts texts(aSource, aTarget);
  // A pair of empty texts costs no allocation; ReadBlock reads a null block as that pair.
  if (texts.Size() == 0) return;
  char* block = new char[BlockSize(texts)];
  WriteBlock(block, texts, false);
  FText = block;
}

std::u16string TSegmentData::Source() const {
  std::u16string text;
  SourceInto(text);
  return text;
}

std::u16string TSegmentData::Target() const {
  std::u16string text;
  TargetInto(text);
  return text;
}

// Decodes into the caller's string, so a loop over many segments can reuse one buffer. Source()
// starts with a new string each time.
void TSegmentData::SourceInto(std::u16string& aText) const {
  uint32_t sourceSize, targetSize;
  const char* texts = ReadBlock(FText, sourceSize, targetSize);
  Decode(texts, sourceSize, aText);
}

void TSegmentData::TargetInto(std::u16string& aText) const {
  uint32_t sourceSize, targetSize;
  const char* texts = ReadBlock(FText, sourceSize, targetSize);
  // The target's bytes follow the source's directly. Without a block there is no position to
  // offset, and the size is 0.
  Decode(texts ? texts + sourceSize : nullptr, targetSize, aText);
}

std::u16string TSegmentData::HostText(const char16_t* aWide, const char* aAnsi) {
  std::u16string decoded;
  // The copy is made while the decoded buffer that the view may point into is still alive.
  return std::u16string(HostView(aWide, aAnsi, decoded));
}

// The result points into aWide or aDecoded, so it holds only as long as that text stays alive and
// unchanged. A wide text wins even when it is empty; the ANSI text is read only when aWide is
// null.
std::u16string_view TSegmentData::HostView(const char16_t* aWide, const char* aAnsi, std::u16string& aDecoded) {
  if (aWide) return std::u16string_view(aWide);
  if (!aAnsi) return {};
  aDecoded = Platform::DecodeCodePage(Platform::AnsiCodePage(), std::string_view(aAnsi, std::strlen(aAnsi)));
  return aDecoded;
}

// ---------------------------------------------------------------------------
// TSegmentDataList

TSegmentDataList& TSegmentDataList::operator=(TSegmentDataList&& aOther) noexcept {
  // Without this test a self-move would clear the very segments it is meant to keep.
  if (this == &aOther) return *this;
  clear();
  // Moving the block list hands over the arrays without relocating them, so the text pointers
  // inside the segments stay valid.
  FSegments = std::move(aOther.FSegments);
  FBlocks = std::move(aOther.FBlocks);
  FFree = std::exchange(aOther.FFree, nullptr);
  FFreeSize = std::exchange(aOther.FFreeSize, 0);
  // Leaves the source empty and ready to take new segments.
  aOther.clear();
  return *this;
}

const TSegmentData& TSegmentDataList::Add(void* aId, std::u16string_view aSource, std::u16string_view aTarget) {
  const TEncodedTexts texts(aSource, aTarget);
  char* block = Place(BlockSize(texts));
  // The list flag keeps the segment's destructor from freeing memory that FBlocks owns.
  WriteBlock(block, texts, true);
  return FSegments.emplace_back(aId, TSegmentData::TListText{}, block);
}

char* TSegmentDataList::Place(std::size_t aSize) {
  char* at;
  // A large text gets an array of its own, and the rest of the current shared block stays in use
  // for later texts. COwnBlock must not exceed CBlockSize, or a text could be placed in a fresh
  // block that is too small for it.
  if (aSize > COwnBlock) {
    FBlocks.push_back(std::make_unique_for_overwrite<char[]>(aSize));
    at = FBlocks.back().get();
  } else {
    // What is left of the old block is given up: with 100 bytes free, a shared text of 200 starts
    // a new block. Earlier blocks are kept, as segments point into them.
    if (aSize > FFreeSize) {
      FBlocks.push_back(std::make_unique_for_overwrite<char[]>(CBlockSize));
      FFree = FBlocks.back().get();
      FFreeSize = CBlockSize;
    }
    at = FFree;
    FFree += aSize;
    FFreeSize -= aSize;
  }
  return at;
}

void TSegmentDataList::clear() {
  // The segments go first, because their destructors read the flag in the blocks.
  FSegments.clear();
  FBlocks.clear();
  // Makes the next Place start a new block instead of writing into freed memory.
  FFree = nullptr;
  FFreeSize = 0;
}

// ---------------------------------------------------------------------------
// TUnknownWord

static_assert(sizeof(TUnknownWord) <= sizeof(std::u16string) + 2 * sizeof(void*) + 8,
              "a word is its text, one occurrence in place, counts and the key's pointer");

TUnknownWord::TUnknownWord(std::u16string aText) : FText(std::move(aText)), FOne(nullptr) {}

TUnknownWord::TUnknownWord(std::u16string aText, std::u16string_view aKey) : FText(std::move(aText)), FOne(nullptr) {
  if (aKey == FText) {
    FKeyIsText = true;
  } else {
    StoreKey(aKey);
  }
}

TUnknownWord::~TUnknownWord() {
  if (!InPlace()) delete[] FMany;
}

namespace {
bool GTurkishKeys = false;
}

void TUnknownWord::SetTurkishCase(bool aValue) { GTurkishKeys = aValue; }
bool TUnknownWord::TurkishCase() { return GTurkishKeys; }

namespace {

// With the Turkish case: a stem without lower-case letters before an
// apostrophe keeps the whole word as written (API'sini, KALIP'e): its lower
// case would be a form nobody wrote (apı'sini, kalıp'e).
bool KeptAsWritten(std::u16string_view aWord) {
  if (!GTurkishKeys) return false;
  const size_t apostrophe = aWord.find_first_of(u"'\u2019");
  if (apostrophe == std::u16string_view::npos || apostrophe == 0) return false;
  return std::none_of(aWord.begin(), aWord.begin() + static_cast<std::ptrdiff_t>(apostrophe),
                      [](char16_t c) { return Platform::IsLower(c); });
}

}  // namespace

std::u16string TUnknownWord::KeyOf(std::u16string aWord) {
  auto firstLower = std::find_if(aWord.begin(), aWord.end(), [](char16_t c) { return Platform::IsLower(c); });
  if (firstLower == aWord.end() || KeptAsWritten(aWord)) return aWord;
  if (GTurkishKeys) {
    for (char16_t& c : aWord) c = Vesku::Lang::TurkishLower(c);
  } else {
    for (char16_t& c : aWord) c = Platform::ToLower(c);
  }
  return aWord;
}

void TUnknownWord::KeyOf(std::u16string_view aWord, std::u16string& aKey) {
  aKey.assign(aWord);
  if (std::find_if(aKey.begin(), aKey.end(), [](char16_t c) { return Platform::IsLower(c); }) == aKey.end()) return;
  if (KeptAsWritten(aKey)) return;
  if (GTurkishKeys) {
    for (char16_t& c : aKey) c = Vesku::Lang::TurkishLower(c);
  } else {
    for (char16_t& c : aKey) c = Platform::ToLower(c);
  }
}

void TUnknownWord::SetText(const std::u16string& aValue) {
  if (aValue == FText) return;
  const std::u16string before(Key());
  FText = aValue;
  FKey.reset();
  FKeyIsText = false;
  if (Key() != before) FRekeyed = true;
}

std::u16string_view TUnknownWord::Key() const {
  if (FKeyIsText) return FText;
  if (!FKey) {
    // Most words are their own key: they keep no second copy of it.
    std::u16string key = KeyOf(FText);
    if (key == FText) {
      FKeyIsText = true;
      return FText;
    }
    StoreKey(key);
  }
  return std::u16string_view(FKey.get(), FText.size());
}

// The key's code units with a terminating zero: the plug-in hands a key to the
// host as a C string that stays valid as long as the word (the host may keep
// the pointer of every result until the run ends).
void TUnknownWord::StoreKey(std::u16string_view aKey) const {
  FKey = std::make_unique_for_overwrite<char16_t[]>(aKey.size() + 1);
  std::copy(aKey.begin(), aKey.end(), FKey.get());
  FKey[aKey.size()] = u'\0';
}

TSegmentRefs TUnknownWord::Data() const { return TSegmentRefs(InPlace() ? &FOne : FMany, FCount); }

void TUnknownWord::Add(const TSegmentData* aSegData) {
  if (FCount == 0 && InPlace()) {
    FOne = aSegData;
    FCount = 1;
    return;
  }
  const size_t capacity = size_t{1} << FCapacityLog;
  if (FCount == capacity) {
    if (FCount == UINT32_MAX / 2 + 1) throw std::length_error("TUnknownWord: too many occurrences");
    auto* grown = new const TSegmentData*[capacity * 2];
    const TSegmentData* const* from = InPlace() ? &FOne : FMany;
    std::copy(from, from + FCount, grown);
    if (!InPlace()) delete[] FMany;
    FMany = grown;
    ++FCapacityLog;
  }
  FMany[FCount++] = aSegData;
}

void TUnknownWord::DeleteData(int32_t aIndex) {
  const TSegmentData** data = InPlace() ? &FOne : FMany;
  std::copy(data + aIndex + 1, data + FCount, data + aIndex);
  --FCount;
}

void TUnknownWord::UpdateText(const std::u16string& aWord) {
  if (aWord == FText) return;
  const std::u16string_view key = Key();
  if (FKeyIsText) return;
  // The text becomes the key, which it then stands for.
  FText.assign(key);
  FKey.reset();
  FKeyIsText = true;
}

// ---------------------------------------------------------------------------
// TUnknownWordList

void TUnknownWordList::Clear() { FList.clear(); }

void TUnknownWordList::BeginBulkInsert() {
  // Brings a count left negative by an unmatched EndBulkInsert back to zero, so that this call
  // counts as the outermost.
  if (FBulkInsertCount <= 0) FBulkInsertCount = 0;
  ++FBulkInsertCount;
}

void TUnknownWordList::EndBulkInsert() {
  --FBulkInsertCount;
  // Inner pairs merely count down; the sort runs once, when the outermost ends.
  if (FBulkInsertCount == 0) Sort();
}

namespace {
// 4 MiB: a few tens of thousands of words a run, a corpus's words in one.
size_t GSortRunBytes = size_t{4} << 20;
}  // namespace

size_t TUnknownWordList::SetSortRunBytes(size_t aBytes) { return std::exchange(GSortRunBytes, aBytes); }

// The order of a stable sort by CompareStringUser: each key's sort key is made
// once and the sort compares those bytes, a fraction of the cost of collating
// every pair. Entries with equal keys (identical texts) keep their order.
// This runs at the end of a check, when a run holds the most, and the sort
// keys of hundreds of thousands of words (a Turkish locale's keys are several
// times the word's size) would be the largest thing it holds: the entries are
// sorted in runs whose keys fit GSortRunBytes, each run's keys freed before the
// next is keyed, and the runs are merged by the keys of their heads alone (a
// key made a second time). A list whose keys fit one run is sorted in one
// go. The entries are put in order in place, not into a second array.
void TUnknownWordList::Sort() {
  const size_t count = FList.size();
  if (count < 2) return;
  if (count > UINT32_MAX) throw std::length_error("TUnknownWordList: too many words to sort");
  constexpr size_t CBlockSize = size_t{64} << 10;
  struct TSortItem {
    const char* Key;
    uint32_t Size;
    uint32_t Index;
  };
  std::vector<std::unique_ptr<char[]>> blocks;
  char* rest = nullptr;
  size_t freeSize = 0, keyBytes = 0;
  auto place = [&](const std::string& aKey) -> const char* {
    keyBytes += aKey.size();
    if (aKey.size() > CBlockSize / 4) {
      blocks.push_back(std::make_unique_for_overwrite<char[]>(aKey.size()));
      return static_cast<const char*>(std::memcpy(blocks.back().get(), aKey.data(), aKey.size()));
    }
    if (aKey.size() > freeSize) {
      blocks.push_back(std::make_unique_for_overwrite<char[]>(CBlockSize));
      rest = blocks.back().get();
      freeSize = CBlockSize;
    }
    char* at = rest;
    if (!aKey.empty()) std::memcpy(at, aKey.data(), aKey.size());
    rest += aKey.size();
    freeSize -= aKey.size();
    return at;
  };
  auto keyOf = [this](uint32_t aIndex) {
    const std::string key = Platform::SortKeyUser(FList[aIndex].Key());
    if (key.size() > UINT32_MAX) throw std::length_error("TUnknownWordList: sort key too long");
    return key;
  };

  // order[p]: the entry that goes to position p; within each run first.
  std::vector<uint32_t> order(count);
  std::vector<size_t> runEnds;
  std::vector<TSortItem> items;
  for (size_t start = 0; start < count;) {
    size_t end = start;
    for (; end < count && (end == start || keyBytes < GSortRunBytes); ++end) {
      const std::string key = keyOf(static_cast<uint32_t>(end));
      items.push_back(TSortItem{place(key), static_cast<uint32_t>(key.size()), static_cast<uint32_t>(end)});
    }
    std::sort(items.begin(), items.end(), [](const TSortItem& a, const TSortItem& b) {
      const std::string_view x(a.Key, a.Size), y(b.Key, b.Size);
      if (const int order = x.compare(y); order != 0) return order < 0;
      return a.Index < b.Index;
    });
    for (size_t i = 0; i < items.size(); ++i) order[start + i] = items[i].Index;
    runEnds.push_back(end);
    if (end < count && items.capacity() > 2 * items.size()) items.shrink_to_fit();
    items.clear();
    blocks.clear();
    rest = nullptr;
    freeSize = keyBytes = 0;
    start = end;
  }
  std::vector<TSortItem>().swap(items);

  if (runEnds.size() > 1) {
    // Each run holds entries of lower index than the next, so on equal keys
    // (identical texts) the earlier run's head goes first.
    struct THead {
      std::string Key;
      size_t Next, End;  // in order: the head is order[Next - 1]
      uint32_t Run;
    };
    auto after = [](const THead& a, const THead& b) {
      if (const int c = a.Key.compare(b.Key); c != 0) return c > 0;
      return a.Run > b.Run;
    };
    std::vector<THead> heads;
    for (size_t r = 0, start = 0; r < runEnds.size(); start = runEnds[r++])
      heads.push_back(THead{keyOf(order[start]), start + 1, runEnds[r], static_cast<uint32_t>(r)});
    std::make_heap(heads.begin(), heads.end(), after);
    std::vector<uint32_t> merged;
    merged.reserve(count);
    while (!heads.empty()) {
      std::pop_heap(heads.begin(), heads.end(), after);
      THead& head = heads.back();
      merged.push_back(order[head.Next - 1]);
      if (head.Next < head.End) {
        head.Key = keyOf(order[head.Next++]);
        std::push_heap(heads.begin(), heads.end(), after);
      } else {
        heads.pop_back();
      }
    }
    order = std::move(merged);
  }

  // Position p takes the entry at order[p]: each cycle of that permutation
  // is walked once; a position done is marked with its own index.
  for (size_t start = 0; start < count; ++start) {
    if (order[start] == start) continue;
    TEntry held = std::move(FList[start]);
    size_t at = start;
    for (;;) {
      const size_t from = order[at];
      order[at] = static_cast<uint32_t>(at);
      if (from == start) break;
      FList[at] = std::move(FList[from]);
      at = from;
    }
    FList[at] = std::move(held);
  }
}

bool TUnknownWordList::Find(std::u16string_view aWord, int32_t& aIndex) const {
  int32_t low = 0, high = Count() - 1;
  while (low <= high) {
    int32_t mid = low + (high - low) / 2;
    int c = Platform::CompareStringUser(FList[mid].Key(), aWord);
    if (c < 0) {
      low = mid + 1;
    } else if (c > 0) {
      high = mid - 1;
    } else {
      aIndex = mid;
      return true;
    }
  }
  aIndex = low;
  return false;
}

bool TUnknownWordList::FindForInsert(std::u16string_view aKey, int32_t& aIndex) const {
  if (!FList.empty() && Platform::CompareStringUser(FList.back().Key(), aKey) < 0) {
    aIndex = Count();
    return false;
  }
  return Find(aKey, aIndex);
}

TUnknownWord* TUnknownWordList::Add(const std::u16string& aWord, const TSegmentData* aSegmentData) {
  std::u16string key = TUnknownWord::KeyOf(aWord);
  int32_t index = 0;
  TUnknownWord* word;
  if (FindForInsert(key, index)) {
    word = FList[index].Word.get();
  } else {
    std::unique_ptr<TUnknownWord> created(new TUnknownWord(aWord, key));
    word = created.get();
    if (Sorted()) {
      FList.insert(FList.begin() + index, TEntry{std::move(created)});
    } else {
      FList.push_back(TEntry{std::move(created)});
    }
  }
  if (aWord != word->Text()) word->UpdateText(aWord);
  word->Add(aSegmentData);
  return word;
}

bool TUnknownWordList::Add(std::unique_ptr<TUnknownWord>&& aUnknownWord) {
  if (!aUnknownWord) return false;
  if (Sorted()) {
    int32_t index = 0;
    if (FindForInsert(aUnknownWord->Key(), index)) return false;
    aUnknownWord->FRekeyed = false;
    FList.insert(FList.begin() + index, TEntry{std::move(aUnknownWord)});
  } else {
    aUnknownWord->FRekeyed = false;
    FList.push_back(TEntry{std::move(aUnknownWord)});
  }
  return true;
}

void TUnknownWordList::Distribute(const std::function<TUnknownWordList*(const TUnknownWord& aWord)>& aTarget) {
  // The words of one target, in this list's order. While this list is
  // sorted and each word's key is the key it is listed under, they are
  // sorted as well, and words with one key stand together: the later one
  // replaces the earlier, as the earlier would have been refused.
  struct TBatch {
    TUnknownWordList* List;
    std::vector<TEntry> Entries;
    size_t Size;
    bool InOrder;
  };
  std::vector<TBatch> batches;

  // Every target is chosen before anything moves, so that a choice that
  // throws leaves all lists as they were. choice[i]: entry i's batch + 1,
  // or 0 when the word is freed.
  std::vector<uint32_t> choice;
  choice.reserve(FList.size());
  for (const TEntry& entry : FList) {
    TUnknownWordList* target = aTarget ? aTarget(*entry.Word) : nullptr;
    if (target == this) throw std::invalid_argument("TUnknownWordList::Distribute: a list cannot take its own words");
    if (!target) {
      choice.push_back(0);
      continue;
    }
    auto batch = std::find_if(batches.begin(), batches.end(), [target](const TBatch& b) { return b.List == target; });
    if (batch == batches.end()) batch = batches.insert(batches.end(), TBatch{target, {}, 0, Sorted()});
    ++batch->Size;
    choice.push_back(static_cast<uint32_t>(batch - batches.begin()) + 1);
  }

  // A batch takes entry aEntry, or has it replace its last one of the same
  // key; aLast is the batch's last entry (null when it has none).
  auto take = [](TBatch& aBatch, TEntry* aLast, TEntry& aEntry) {
    // A word whose key changed since it was listed is out of this list's
    // order.
    if (aEntry.Word->FRekeyed) aBatch.InOrder = false;
    if (aBatch.List->Sorted() && aLast && aLast->Key() == aEntry.Key()) {
      aLast->Word = std::move(aEntry.Word);
      return false;
    }
    return true;
  };
  if (batches.size() == 1) {
    // One target (a review's usual case): the batch is this list's own
    // array, closed up in place, with no second array of the job's words.
    TBatch& batch = batches.front();
    size_t kept = 0;
    for (size_t i = 0; i < FList.size(); ++i) {
      if (choice[i] == 0) {
        FList[i].Word.reset();
      } else if (take(batch, kept ? &FList[kept - 1] : nullptr, FList[i])) {
        if (kept != i) FList[kept] = std::move(FList[i]);
        ++kept;
      }
    }
    FList.resize(kept);
    batch.Entries = std::move(FList);
  } else {
    for (TBatch& batch : batches) batch.Entries.reserve(batch.Size);
    for (size_t i = 0; i < FList.size(); ++i) {
      if (choice[i] == 0) continue;
      TBatch& batch = batches[choice[i] - 1];
      if (take(batch, batch.Entries.empty() ? nullptr : &batch.Entries.back(), FList[i]))
        batch.Entries.push_back(std::move(FList[i]));
    }
  }
  FList.clear();  // frees the words no list takes
  std::vector<uint32_t>().swap(choice);

  for (TBatch& batch : batches) {
    TUnknownWordList& list = *batch.List;
    if (batch.InOrder && list.Sorted()) {
      if (list.FList.empty())
        list.FList = std::move(batch.Entries);
      else
        list.MergeSorted(std::move(batch.Entries));
    } else {
      // Out of the common shape: the plain adds, from the last word to the
      // first; a word refused is freed with the batch.
      for (auto it = batch.Entries.rbegin(); it != batch.Entries.rend(); ++it) list.Add(std::move(it->Word));
    }
  }
}

void TUnknownWordList::MergeSorted(std::vector<TEntry>&& aEntries) {
  std::vector<TEntry> merged;
  merged.reserve(FList.size() + aEntries.size());
  size_t i = 0, j = 0;
  while (i < FList.size() && j < aEntries.size()) {
    const int order = Platform::CompareStringUser(FList[i].Key(), aEntries[j].Key());
    if (order <= 0) {
      if (order == 0) ++j;  // the key is here already: the new word is refused
      merged.push_back(std::move(FList[i++]));
    } else {
      merged.push_back(std::move(aEntries[j++]));
    }
  }
  for (; i < FList.size(); ++i) merged.push_back(std::move(FList[i]));
  for (; j < aEntries.size(); ++j) merged.push_back(std::move(aEntries[j]));
  FList = std::move(merged);
}

void TUnknownWordList::CheckIndex(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(aIndex) + ")");
}

void TUnknownWordList::Delete(int32_t aIndex) {
  CheckIndex(aIndex);
  FList.erase(FList.begin() + aIndex);
}

bool TUnknownWordList::Delete(std::u16string_view aWord) {
  int32_t index = 0;
  if (!Find(aWord, index)) return false;
  FList.erase(FList.begin() + index);
  return true;
}

// Ownership passes to the caller. The emptied entry is erased at once, since other methods use
// Word without a null test.
std::unique_ptr<TUnknownWord> TUnknownWordList::Extract(int32_t aIndex) {
  CheckIndex(aIndex);
  std::unique_ptr<TUnknownWord> word = std::move(FList[aIndex].Word);
  FList.erase(FList.begin() + aIndex);
  return word;
}

std::u16string_view TUnknownWordList::GetText(int32_t aIndex) const {
  CheckIndex(aIndex);
  return FList[aIndex].Key();
}

// The list keeps ownership. Sorting and inserting move the entries but not the word itself, so the
// pointer holds until the word is deleted or replaced.
TUnknownWord* TUnknownWordList::GetUnknownWord(int32_t aIndex) const {
  CheckIndex(aIndex);
  return FList[aIndex].Word.get();
}
