#pragma once
// Shared internals of the USegment implementation files: the character table
// and the scanning context that keeps recognizers linear on long runs.
// Not part of the module's interface; tests use it only to force the
// accelerated paths on short texts.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "lang/USegment.h"

namespace Vesku::Lang::Detail {

// ---------------------------------------------------------------------------
// Character table: one entry per UTF-16 code unit.

enum TCharBit : uint16_t {
  cbLetter = 1u << 0,
  cbLower = 1u << 1,
  cbUpper = 1u << 2,
  cbDigit = 1u << 3,        // ASCII digit
  cbHex = 1u << 4,          // ASCII hexadecimal digit
  cbPunct = 1u << 5,
  cbSymbol = 1u << 6,
  cbSeparator = 1u << 7,
  cbWhite = 1u << 8,
  cbLetterOrDigit = 1u << 9,
  cbBreak = 1u << 10,
  cbAsciiLetter = 1u << 11,
  // Where the scanner's run of ordinary characters ends: white space, "<"
  // and U+0000; with the Turkish rules also "%", "{" and "$".
  cbRunStop = 1u << 12,
  cbRunStopTurkish = 1u << 13,
  // A break character that begins, ends or takes part in no recognized token
  // and no delimiter of more than one code unit: every break character but
  // ".", ":", "@", "&", "*", "<", ">" and "=" (see SplitPlainRun).
  cbPlainBreak = 1u << 14,
};

struct TCharInfo {
  uint16_t Bits;  // TCharBit
  uint16_t Flag;  // what the code unit adds to ComputeFlags: one TCharFlag, or 0
                  // (cfCapitalized stands for an upper-case letter at any position)
};

// The table, built from platform/Unicode.h on first use. Inline: it is
// asked for at every token, and the call would cost more than the look-up.
const TCharInfo* BuildCharTableOnce();
inline const TCharInfo* CharTable() {
  static const TCharInfo* const table = BuildCharTableOnce();
  return table;
}

inline bool HasBit(const TCharInfo* aTable, char16_t c, uint16_t aBit) { return (aTable[c].Bits & aBit) != 0; }
// Both fields of a code unit's entry in one load: Bits in the low half, Flag
// in the high half (for loops that gather both over a run).
inline uint32_t PackedInfo(const TCharInfo* aTable, char16_t c) {
  static_assert(sizeof(TCharInfo) == sizeof(uint32_t));
  uint32_t packed;
  std::memcpy(&packed, aTable + c, sizeof packed);
  if constexpr (std::endian::native == std::endian::big) packed = (packed >> 16) | (packed << 16);
  return packed;
}

// ---------------------------------------------------------------------------
// Scanning context
//
// Recognizers read runs of characters of some class ("digits", "host
// characters", ...). Over one text, the run that starts at a position ends at
// the same place whichever range is asked about, so the context remembers the
// unbounded end of each run it has computed, and answers range-bounded
// questions from it. Character flags of any range come from rank tables in
// constant time. Together this makes every recognizer call cost O(1) amortized
// on a text, however many overlapping ranges of one long run are examined.

enum TRunClass : uint8_t {
  rcDigit,
  rcZero,             // "0"
  rcHex,
  rcScheme,           // ASCII letters, digits, "+", "-", "."
  rcLetterOrDigit,
  rcHexOrColon,
  rcNotAt,            // anything but "@"
  rcNotAtOrDot,       // anything but "@" and "."
  rcNoDoubleSlash,    // positions where "//" does not begin
  rcCount
};

enum TUnitClass : uint8_t {
  ucHost,             // unreserved and sub-delimiters, and "%" escapes
  ucHostOrColon,      // ... and ":"
  ucPathOrSlash,      // path characters (":" and "@" added) and "/"
  ucQuery,            // path characters, "/" and "?"
  ucCount
};

class TScanContext {
 public:
  TScanContext();
  ~TScanContext();
  TScanContext(const TScanContext&) = delete;
  TScanContext& operator=(const TScanContext&) = delete;

  // aText[aLength] is the text's first U+0000. Forgets everything remembered.
  void Reset(const char16_t* aText, int32_t aLength);
  bool Covers(const char16_t* aFirst, const char16_t* aLast) const {
    return FText && aFirst >= FText && aLast <= FText + FLength;
  }
  // Unbounded end of the run of aClass that starts at aPos.
  const char16_t* RunEnd(TRunClass aClass, const char16_t* aPos);
  // Unbounded end of the sequence of units of aClass that starts at aPos.
  const char16_t* UnitsEnd(TUnitClass aClass, const char16_t* aPos);
  // ComputeFlags of a covered range.
  uint16_t Flags(const char16_t* aFirst, const char16_t* aLast, bool aApostrophesJoined);

 private:
  struct TMemo;  // made on first use: most texts never need it
  TMemo& Memo();

  const char16_t* FText = nullptr;
  int32_t FLength = 0;
  std::unique_ptr<TMemo> FMemo;
};

// Ranges longer than this use the context (when one is given); shorter ones
// are scanned directly, which is faster for the ordinary short words.
extern int32_t GAccelerationThreshold;
inline int32_t AccelerationThreshold() { return GAccelerationThreshold; }
// For tests: 0 makes every range use the context.
void SetAccelerationThreshold(int32_t aThreshold);

// Whether words of letters and plain break characters are split directly
// (TVkLWordList::SplitPlainRun) rather than by the general split. For tests,
// which compare the two; on by default.
bool PlainRunSplitting();
void SetPlainRunSplitting(bool aOn);

// The white-space flag (TVkLWord::TWhiteSpaceFlag) of one code unit, and
// the flags of the range [aFirst, aLast).
inline uint16_t WhiteSpaceFlag(char16_t c) {
  switch (c) {
    case u'\t': return TVkLWord::wfTab;
    case u'\n':
    case u'\r': return TVkLWord::wfNewLine;
    case u' ': return TVkLWord::wfSpace;
    default: return TVkLWord::wfOther;
  }
}
inline uint16_t WhiteSpaceFlags(const char16_t* aFirst, const char16_t* aLast) {
  uint16_t flags = 0;
  constexpr uint16_t kAll = TVkLWord::wfSpace | TVkLWord::wfTab | TVkLWord::wfNewLine | TVkLWord::wfOther;
  for (const char16_t* p = aFirst; p < aLast && flags != kAll; ++p) flags |= WhiteSpaceFlag(*p);
  return flags;
}

// ComputeFlags of a range from one pass over it: the flag of its first code
// unit, the OR of the flags of the others (where a capital counts as
// cfUpper) and the AND of the class bits of all. Without the apostrophe rule.
inline uint16_t ComposeFlags(uint16_t aHeadFlag, uint16_t aRestFlags, uint16_t aAllBits) {
  auto flags = static_cast<uint16_t>(aHeadFlag | (aRestFlags & ~TVkLWord::cfCapitalized));
  if (aRestFlags & TVkLWord::cfCapitalized) flags |= TVkLWord::cfUpper;
  // Hexadecimal: every code unit a hexadecimal digit, not every one a digit.
  if ((aAllBits & cbHex) && !(aAllBits & cbDigit)) flags |= TVkLWord::cfHexa | TVkLWord::cfXDigit;
  return flags;
}

// The apostrophe rule of ComputeFlags with joined apostrophes: cfUpperApostrophed
// for a range of more than two code units whose second is an apostrophe and
// that has no lower-case letter after it (D'ARTAGNAN), else 0.
inline uint16_t ApostropheFlags(const char16_t* aFirst, const char16_t* aLast) {
  if (aLast - aFirst <= 2 || (aFirst[1] != u'\'' && aFirst[1] != u'\u2019')) return 0;
  const TCharInfo* table = CharTable();
  for (const char16_t* p = aFirst + 2; p < aLast; ++p)
    if (table[*p].Bits & cbLower) return 0;
  return TVkLWord::cfUpperApostrophed;
}

// The recognizers and the flag computations, with an optional context (null:
// scan directly). Same contracts as the public functions.
uint16_t ComputeFlagsIn(const char16_t* aFirst, const char16_t* aLast, bool aApostrophesJoined,
                        TScanContext* aContext);
const char16_t* ClassifyIn(const char16_t* aFirst, const char16_t* aLast, TVkLWord::TWordClass& aClass,
                           uint16_t& aFlags, bool aApostrophesJoined, TScanContext* aContext,
                           uint16_t* aCharFlags = nullptr, bool aTurkishRules = false);
// TVkLWord::SetFlags over a segment of at least the token's extent; for words,
// aClassified (when given) receives the end that Classify reported.
void SetFlagsIn(TVkLWord& aWord, const char16_t* aSegment, TScanContext* aContext,
                const char16_t** aClassified = nullptr);
// SetFlagsIn for a word of the one break character aUnit that is neither "&"
// nor "_" (what SplitPlainRun cuts off): its class and flags without a
// classification of the whole.
void SetBreakFlags(TVkLWord& aWord, char16_t aUnit);

}  // namespace Vesku::Lang::Detail
