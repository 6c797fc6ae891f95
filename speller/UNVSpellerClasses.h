#pragma once
// The types the check run, the speller and the review dialog share: a segment
// as the plug-in keeps it, unknown words with the segments they occur in, the
// sorted list of unknown words keyed by a case-folded form, the speller's
// exclusion options and the speller interface.
//
// How words are keyed here decides which spellings count as one word in the
// dialog's lists, in the remembered word list and in the host's results.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// One translation segment. Immutable after construction; the check run's
// segment list owns every instance, everybody else holds plain pointers that
// stay valid while that list lives.
//
// A batch run keeps every segment of the job at once, so the texts are kept
// compact: source and target in one allocation, each UTF-16 code unit
// sequence written as UTF-8 (a surrogate without its pair as the three bytes
// of its own value, so that every text, well-formed or not, comes back
// exactly). Source and Target decode on each call; the speller decodes into
// buffers it reuses. The check run's segments live in a TSegmentDataList,
// which keeps their texts in blocks of its own.
class TSegmentData {
 public:
  TSegmentData(void* aId, std::u16string_view aSource, std::u16string_view aTarget);

  // From the host's segment record (any record with the fields Source,
  // Target (ANSI text), WSource, WTarget (UTF-16 text) and SegId): each text is
  // the wide field when it is not null, otherwise the ANSI field decoded from
  // the system ANSI code page (a null ANSI field gives the empty text).
  // The wide text is read in place, not copied first.
  template <class TSegInfo>
  explicit TSegmentData(const TSegInfo& aSegInfo) : FId(aSegInfo.SegId) {
    std::u16string source, target;  // only for decoded ANSI text
    Assign(HostView(aSegInfo.WSource, aSegInfo.Source, source), HostView(aSegInfo.WTarget, aSegInfo.Target, target));
  }

  // The same segment in one allocation with its texts behind it: the form
  // the check run keeps, a heap block less per segment.
  static std::unique_ptr<TSegmentData> Make(void* aId, std::u16string_view aSource, std::u16string_view aTarget);
  template <class TSegInfo>
  static std::unique_ptr<TSegmentData> FromHost(const TSegInfo& aSegInfo) {
    std::u16string source, target;  // only for decoded ANSI text
    return Make(aSegInfo.SegId, HostView(aSegInfo.WSource, aSegInfo.Source, source),
                HostView(aSegInfo.WTarget, aSegInfo.Target, target));
  }

  ~TSegmentData();
  TSegmentData(const TSegmentData&) = delete;
  TSegmentData& operator=(const TSegmentData&) = delete;

  // Every instance on the heap, whichever way it was made, is freed by a
  // plain delete.
  static void* operator new(std::size_t aSize) { return ::operator new(aSize); }
  static void operator delete(void* aObject) { ::operator delete(aObject); }

  // The host's opaque segment identifier; never dereferenced.
  void* Id() const { return FId; }
  std::u16string Source() const;
  std::u16string Target() const;
  // The same texts written into aText, whose storage is reused: no
  // allocation once aText has grown to the longest text.
  void SourceInto(std::u16string& aText) const;
  void TargetInto(std::u16string& aText) const;

  // The wide text when not null, else the ANSI text decoded from the system
  // ANSI code page, else empty.
  static std::u16string HostText(const char16_t* aWide, const char* aAnsi);

  // Only a TSegmentDataList makes one: the segment whose text block (see
  // FText), marked as the list's, the list keeps.
  class TListText {
    friend class TSegmentDataList;
    TListText() = default;
  };
  TSegmentData(void* aId, TListText, const char* aBlock) : FId(aId), FText(aBlock) {}

 private:
  friend class TSegmentDataList;
  // HostText as a view: of aWide itself, or of the ANSI text decoded into
  // aDecoded.
  static std::u16string_view HostView(const char16_t* aWide, const char* aAnsi, std::u16string& aDecoded);
  void Assign(std::u16string_view aSource, std::u16string_view aTarget);

  struct TTrailing {};
  static void* operator new(std::size_t aSize, TTrailing, std::size_t aText) { return ::operator new(aSize + aText); }
  static void operator delete(void* aObject, TTrailing, std::size_t) { ::operator delete(aObject); }
  explicit TSegmentData(void* aId, TTrailing) : FId(aId), FText(Trailing()) {}
  const char* Trailing() const { return reinterpret_cast<const char*>(this + 1); }

  void* FId;
  // The text block: a header, then the source's bytes, then the target's.
  // The header holds the source's size times two, plus 1 when the block is a
  // TSegmentDataList's, then the target's size, each in bytes of 7 bits (the
  // lowest first, the high bit set on all but the last). The block sits
  // behind the object (Make), in a list's blocks, or in an array of its own,
  // freed with it (any other construction; null when both texts are empty).
  // The sizes live in the block, so that a segment is 16 bytes: a batch run
  // keeps every segment of the job.
  const char* FText = nullptr;
};

// ---------------------------------------------------------------------------
// The check run's segments, in the order they were added. The list owns them
// and their texts; a segment never moves, so the plain pointers others hold
// stay valid until the list is cleared or destroyed (a move hands them over
// to the new list). The texts of many segments share one block, and the
// segments themselves sit in arrays, not one heap block each: a batch run
// keeps every segment of the job at once.
class TSegmentDataList {
 public:
  TSegmentDataList() = default;
  TSegmentDataList(TSegmentDataList&& aOther) noexcept { *this = std::move(aOther); }
  TSegmentDataList& operator=(TSegmentDataList&& aOther) noexcept;
  TSegmentDataList(const TSegmentDataList&) = delete;
  TSegmentDataList& operator=(const TSegmentDataList&) = delete;

  // Appends the segment and returns it.
  const TSegmentData& Add(void* aId, std::u16string_view aSource, std::u16string_view aTarget);
  // The segment of the host's record, its texts taken as TSegmentData's
  // constructor from a record takes them.
  template <class TSegInfo>
  const TSegmentData& AddFromHost(const TSegInfo& aSegInfo) {
    std::u16string source, target;  // only for decoded ANSI text
    return Add(aSegInfo.SegId, TSegmentData::HostView(aSegInfo.WSource, aSegInfo.Source, source),
               TSegmentData::HostView(aSegInfo.WTarget, aSegInfo.Target, target));
  }

  std::size_t size() const { return FSegments.size(); }
  bool empty() const { return FSegments.empty(); }
  const TSegmentData& operator[](std::size_t aIndex) const { return FSegments[aIndex]; }
  auto begin() const { return FSegments.cbegin(); }
  auto end() const { return FSegments.cend(); }
  // Frees every segment and every text block.
  void clear();

 private:
  // A text of at most this many bytes goes into the current block; a longer
  // one gets a block of its own.
  static constexpr std::size_t CBlockSize = std::size_t{64} << 10;
  static constexpr std::size_t COwnBlock = CBlockSize / 4;
  // Room for aSize bytes (at least 1) in the blocks.
  char* Place(std::size_t aSize);

  // The blocks first: a segment reads its block when it is destroyed, so the
  // segments go before the blocks.
  std::vector<std::unique_ptr<char[]>> FBlocks;
  std::deque<TSegmentData> FSegments;
  char* FFree = nullptr;  // the unused rest of the current block
  std::size_t FFreeSize = 0;
};

// ---------------------------------------------------------------------------
// The segments of a word's occurrences, as TUnknownWord::Data gives them: a
// read-only view of the word's own array, valid until the next Add to the
// word or its destruction (a DeleteData moves only the entries behind the
// one removed, so a caller that deletes from the last entry to the first
// may keep reading the view below that entry). It
// reads like the vector it stands for (size, index, iteration, comparison),
// and converts to one where a copy is wanted.
class TSegmentRefs {
 public:
  using value_type = const TSegmentData*;
  using const_iterator = const value_type*;
  using iterator = const_iterator;
  using size_type = std::size_t;

  TSegmentRefs(const_iterator aBegin, std::size_t aSize) : FBegin(aBegin), FSize(aSize) {}

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  const_iterator begin() const { return FBegin; }
  const_iterator end() const { return FBegin + FSize; }
  value_type operator[](std::size_t aIndex) const { return FBegin[aIndex]; }
  value_type front() const { return FBegin[0]; }
  value_type back() const { return FBegin[FSize - 1]; }
  operator std::vector<value_type>() const { return std::vector<value_type>(begin(), end()); }

  friend bool operator==(const TSegmentRefs& a, const TSegmentRefs& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const TSegmentRefs& a, const std::vector<value_type>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  const_iterator FBegin;
  std::size_t FSize;
};

// ---------------------------------------------------------------------------
// An unknown word with one segment reference per reported occurrence.
//
// A check of a large job holds hundreds of thousands of words at once, most
// of them met once: a word is one small heap block (its text, one occurrence
// held in place, the key only where it differs from the text), and the lists
// that own words hold nothing else per word.
class TUnknownWord {
 public:
  explicit TUnknownWord(std::u16string aText);
  ~TUnknownWord();
  TUnknownWord(const TUnknownWord&) = delete;
  TUnknownWord& operator=(const TUnknownWord&) = delete;

  // The key that groups spellings: a word that contains a lower-case letter
  // (general category Ll) is keyed by its locale-independent lower-case form
  // (same length; "I" becomes "i", never the dotless i), any other word by
  // itself, returned without building a new string.
  // With the Turkish case (SetTurkishCase, set by the speller under the
  // Turkish rules) the lower-case form is the Turkish one: "Iyi" is keyed
  // "ıyi", never the correct word "iyi"; a word whose stem before an
  // apostrophe has no lower-case letter is keyed as written ("KALIP'e").
  static std::u16string KeyOf(std::u16string aWord);
  static void SetTurkishCase(bool aValue);
  static bool TurkishCase();
  // The same key written into aKey, whose storage is reused: no allocation
  // once aKey has grown to the longest word.
  static void KeyOf(std::u16string_view aWord, std::u16string& aKey);

  // The displayed text, also written to the remembered word list. Setting a
  // different text forgets the cached key; a list that holds the word lists
  // it under its new key from then on, though not in its sorted place (the
  // next Distribute treats it as out of order).
  const std::u16string& Text() const { return FText; }
  void SetText(const std::u16string& aValue);

  // KeyOf(Text), computed on first use and cached; valid until the text
  // changes.
  std::u16string_view Key() const;

  // The segments of the reported occurrences in the order of the Add calls;
  // the same segment once per occurrence; an entry may be null.
  TSegmentRefs Data() const;
  void Add(const TSegmentData* aSegData);
  // Removes occurrence aIndex from Data (the segment itself is not touched);
  // never moves the array (see TSegmentRefs).
  void DeleteData(int32_t aIndex);

  // When aWord differs from Text (exact comparison), the word is shown in its
  // key form from now on; the cached key stays.
  void UpdateText(const std::u16string& aWord);

 private:
  friend class TUnknownWordList;
  // A word whose key, aKey, is known already.
  TUnknownWord(std::u16string aText, std::u16string_view aKey);
  bool InPlace() const { return FCapacityLog == 0; }
  void StoreKey(std::u16string_view aKey) const;

  std::u16string FText;
  // The occurrences: one held in place (FCapacityLog 0), or an array of
  // 2^FCapacityLog entries.
  union {
    const TSegmentData* FOne;
    const TSegmentData** FMany;
  };
  uint32_t FCount = 0;
  uint8_t FCapacityLog = 0;
  mutable bool FKeyIsText = false;  // the key is FText itself
  // Set when SetText changed the key; cleared when a list takes the word.
  bool FRekeyed = false;
  // The cached key's code units when computed and not FText: as many as
  // FText's (a key has its text's length).
  mutable std::unique_ptr<char16_t[]> FKey;
};

// ---------------------------------------------------------------------------
// The unknown words of a check, owned, sorted by the user locale's collation
// of their keys (case-sensitive, Platform::CompareStringUser). Adding a key
// that is already present leaves the list unchanged. An index out of range
// throws std::out_of_range.
class TUnknownWordList {
 public:
  TUnknownWordList() = default;
  TUnknownWordList(const TUnknownWordList&) = delete;
  TUnknownWordList& operator=(const TUnknownWordList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FList.size()); }

  // Removes and frees every word.
  void Clear();

  // Between these calls the list is not kept sorted and Add(aUnknownWord)
  // appends; the closing call sorts once. Calls nest; an unmatched
  // EndBulkInsert drives the counter below 0 and the next BeginBulkInsert
  // starts counting from 0 again.
  void BeginBulkInsert();
  void EndBulkInsert();
  // Room for aCount more words, so that adding a known number of them grows
  // the list once instead of doubling it on the way.
  void Reserve(std::size_t aCount) { FList.reserve(FList.size() + aCount); }

  // Records one occurrence of aWord in aSegmentData (which may be null): finds
  // or creates the word under KeyOf(aWord). When aWord is spelled differently
  // from the word's Text, the word is shown in its key form from then on.
  // Returns the word.
  TUnknownWord* Add(const std::u16string& aWord, const TSegmentData* aSegmentData);

  // Inserts the word under its Key without merging. When the key is already
  // present (sorted list) nothing is inserted, the list does not take the word
  // and aUnknownWord still owns it; returns whether the list took it.
  bool Add(std::unique_ptr<TUnknownWord>&& aUnknownWord);

  // Removes entry aIndex and frees its word.
  void Delete(int32_t aIndex);
  // Removes and frees the entry whose key is aWord exactly as passed (a key,
  // not a spelling); returns whether one was found.
  bool Delete(std::u16string_view aWord);

  // Detaches the word of entry aIndex and removes the entry; the caller owns
  // the word.
  std::unique_ptr<TUnknownWord> Extract(int32_t aIndex);

  // Empties this list into others in one pass: aTarget names the list each
  // word goes to (nullptr: the word is freed). Every target ends up exactly
  // as if this list's words had been taken out from the last to the first
  // and given to it through Add(aUnknownWord): of the words with one key the
  // last in this list's order is kept (unless the target holds the key
  // already), and a word a target does not take is freed. This list being
  // sorted, each target receives its words in order: one that is empty
  // takes them without a single comparison, one that is not merges them in
  // one walk. aTarget must not name this list.
  void Distribute(const std::function<TUnknownWordList*(const TUnknownWord& aWord)>& aTarget);

  // The sort at the end of a bulk insert keys the words in runs of about
  // this many bytes of collation keys and merges the runs (see Sort); the
  // order is the same for any size. Returns the size before.
  static std::size_t SetSortRunBytes(std::size_t aBytes);

  // Binary search for the key aWord exactly as passed: true with its index, or
  // false with the index at which it would be inserted.
  bool Find(std::u16string_view aWord, int32_t& aIndex) const;

  // The key of entry aIndex (not the word's Text); valid while the word's
  // text stays, and followed by a zero code unit (a C string).
  std::u16string_view GetText(int32_t aIndex) const;
  TUnknownWord* GetUnknownWord(int32_t aIndex) const;

 private:
  // A word is listed under its own cached Key: an entry holds nothing else.
  struct TEntry {
    std::unique_ptr<TUnknownWord> Word;
    std::u16string_view Key() const { return Word->Key(); }
  };
  bool Sorted() const { return FBulkInsertCount <= 0; }
  void CheckIndex(int32_t aIndex) const;
  void Sort();
  // Find, first trying the place after the last entry: a key that sorts
  // there (words added in the list's order) costs one comparison.
  bool FindForInsert(std::u16string_view aKey, int32_t& aIndex) const;
  // Takes aEntries, sorted by key with each key once, none of them yet in
  // this sorted list, by one merge walk; on a key present in both, the
  // entry already here stays and the new one is freed.
  void MergeSorted(std::vector<TEntry>&& aEntries);

  int32_t FBulkInsertCount = 0;
  std::vector<TEntry> FList;
};

// ---------------------------------------------------------------------------
// The speller's exclusion rules; the ordinal is the bit number in a set.
enum TNVSpellerOption : uint8_t {
  CNVsoExcludeWordsWithNumbers = 0,           // words that contain digits
  CNVsoExcludeMixedCase = 1,                  // mixed-case words also in the source text
  CNVsoExcludeSegmentsWithSimilarSource = 2,  // segments whose target matches the source
  CNVsoExcludeUppercaseWords = 3,             // words written all in upper case
  CNVsoExcludeUppercaseWordsInSource = 4,     // upper-case words also in the source text
  CNVsoExcludeAbbreviations = 5,              // abbreviations
};
constexpr int CNVsoCount = 6;

// A set of TNVSpellerOption in one byte: bit n for the option of ordinal n;
// bits 6 and 7 are always 0.
class TNVSpellerOptions {
 public:
  constexpr TNVSpellerOptions() = default;
  constexpr TNVSpellerOptions(std::initializer_list<TNVSpellerOption> aOptions) {
    for (TNVSpellerOption o : aOptions) Include(o);
  }
  // The set whose members are the bits 0 to 5 of aBits.
  static constexpr TNVSpellerOptions FromByte(uint8_t aBits) {
    TNVSpellerOptions s;
    s.FBits = static_cast<uint8_t>(aBits & CMask);
    return s;
  }
  constexpr uint8_t ToByte() const { return FBits; }

  constexpr bool Contains(TNVSpellerOption aOption) const { return (FBits >> aOption) & 1u; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TNVSpellerOptions& Include(TNVSpellerOption aOption) {
    FBits = static_cast<uint8_t>((FBits | (1u << aOption)) & CMask);
    return *this;
  }
  constexpr TNVSpellerOptions& Exclude(TNVSpellerOption aOption) {
    FBits = static_cast<uint8_t>(FBits & ~(1u << aOption));
    return *this;
  }

  friend constexpr bool operator==(TNVSpellerOptions a, TNVSpellerOptions b) = default;
  friend constexpr TNVSpellerOptions operator|(TNVSpellerOptions a, TNVSpellerOptions b) {
    return FromByte(static_cast<uint8_t>(a.FBits | b.FBits));
  }
  friend constexpr TNVSpellerOptions operator&(TNVSpellerOptions a, TNVSpellerOptions b) {
    return FromByte(static_cast<uint8_t>(a.FBits & b.FBits));
  }
  friend constexpr TNVSpellerOptions operator-(TNVSpellerOptions a, TNVSpellerOptions b) {
    return FromByte(static_cast<uint8_t>(a.FBits & ~b.FBits));
  }

 private:
  static constexpr uint8_t CMask = (1u << CNVsoCount) - 1;
  uint8_t FBits = 0;
};
static_assert(sizeof(TNVSpellerOptions) == 1);

// ---------------------------------------------------------------------------
// A dynamic array of UTF-16 strings (suggestions).
using TStringArray = std::vector<std::u16string>;

// The speller as the check run and the review dialog see it. Shared by
// reference counting: hold it in a std::shared_ptr (INVSpellerPtr).
class INVSpeller {
 public:
  // Receives the text of one unknown word occurrence.
  using TWordProc = std::function<void(const std::u16string& aWord)>;

  virtual ~INVSpeller() = default;

  // True when the speller is ready to check; a caller that gets false does
  // not check at all.
  virtual bool Enabled() = 0;
  // Checks the segment's target under aOptions: calls aProc once for every
  // unknown word occurrence, sets aTotalWords to the number of words examined
  // and returns the number of occurrences reported (> 0: the segment has
  // errors).
  virtual int32_t Check(const TSegmentData& aSegment, TNVSpellerOptions aOptions, int32_t& aTotalWords,
                        const TWordProc& aProc) = 0;
  // Replaces aSuggestions with the suggestions for aWord; returns their number.
  // Costly (a good part of a second per word): call only when the user asks.
  virtual int32_t GetSuggestions(const std::u16string& aWord, TStringArray& aSuggestions) = 0;
  // Reloads the special words and the active addendum files; call before
  // each pass over the segments.
  virtual void ReloadSpecialWords() = 0;
  // Gives back the memory of whatever the speller remembers to speed up later
  // checks; the answers stay the same, later checks only cost more. For a
  // caller that checks no more for a while.
  virtual void ForgetAnswers() {}
};
using INVSpellerPtr = std::shared_ptr<INVSpeller>;
