// The tokenizer: escape cleaning, the three-state scanner, special words,
// splitting of word runs and the rules run on the finished list.
//
// Linear time. Splitting a word run cuts pieces off its end and tries each
// piece again; done naively this revisits a run once per piece and reads it
// again in every recognizer, which is quadratic (cubic for runs like "((((").
// Here a piece that has been split completely is never visited again (a
// finished piece is a fixed point of every split step, so revisiting it could
// not change it), pieces wait on an explicit stack instead of in recursion,
// the "recognized part after leading break characters" step remembers which
// starts it has already tried against the same end, and long ranges are read
// through a scanning context (USegmentInternal.h). The rules after scanning
// join tokens with one pass from the end instead of deleting from the middle
// of the array.
//
// The literal tokenizer of the tests (tests/lang/segment_reference.cpp) is
// this file's oracle: the tests, the tokenizer fuzzer and
// bench_tokenizer_oracle (the whole corpus) compare with it, with the
// Turkish rules on and off. A change here keeps them agreeing.
#include <algorithm>
#include <bit>
#include <atomic>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lang/USegment.h"
#include "lang/USegmentInternal.h"
#include "lang/UTurkish.h"

namespace Vesku::Lang {

using namespace Detail;

namespace {

// Positions are 32-bit; texts are cut to this length (more than 2 G code units).
constexpr int32_t kMaxLength = std::numeric_limits<int32_t>::max() - 16;

inline bool StartsWithAt(const char16_t* aText, int32_t aPos, std::u16string_view aPrefix) {
  // Stops at the first difference, so never reads past the text's terminator.
  for (size_t k = 0; k < aPrefix.size(); ++k)
    if (aText[aPos + static_cast<int32_t>(k)] != aPrefix[k]) return false;
  return true;
}

// With the Turkish rules: the end of a file path that starts a white-space
// delimited run at aPos (possibly after one opening bracket or quote), or
// aPos. Only run starts are tried, so each run is read once.
int32_t PathAt(const char16_t* aText, int32_t aPos, int32_t aLength, int32_t& aStart) {
  aStart = aPos;
  // Most runs start with a letter that is no drive: rejected before any call.
  auto mayStart = [aText](int32_t i) {
    const char16_t c = aText[i];
    return c == u'/' || c == u'\\' || c == u'~' || c == u'.' ||
           (((c | 0x20) >= u'a' && (c | 0x20) <= u'z') && aText[i + 1] == u':');
  };
  const char16_t first = aText[aPos];
  if (first == u'(' || first == u'[' || first == u'"' || first == u'\'' || first == u'\u00AB' ||
      first == u'\u201C' || first == u'\u2018') {
    if (!mayStart(aPos + 1)) return aPos;
    ++aStart;
  } else if (!mayStart(aPos)) {
    return aPos;
  }
  if (aPos > 0 && !HasBit(CharTable(), aText[aPos - 1], cbWhite)) return aPos;
  const auto end = static_cast<int32_t>(MatchPath(aText + aStart) - aText);
  return end > aStart ? std::min(end, aLength) : aPos;
}

// The index of the first aUnit in aText[aFrom, aSize), or aSize. Reads
// eight code units at a time with SSE2, else four, while none of them can be aUnit.
size_t FindUnit(const char16_t* aText, size_t aFrom, size_t aSize, char16_t aUnit) {
  size_t i = aFrom;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(aUnit));
  for (; i + 8 <= aSize; i += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aText + i));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted)));
    if (mask) return i + static_cast<size_t>(std::countr_zero(mask) / 2);
  }
#else
  constexpr uint64_t kOnes = 0x0001000100010001ull, kHighs = 0x8000800080008000ull;
  const uint64_t pattern = kOnes * aUnit;
  for (; i + 4 <= aSize; i += 4) {
    uint64_t block;
    std::memcpy(&block, aText + i, sizeof block);
    block ^= pattern;  // a lane that held aUnit is now zero
    if ((block - kOnes) & ~block & kHighs) break;
  }
#endif
  while (i < aSize && aText[i] != aUnit) ++i;
  return i;
}

// The length of aText up to its first U+0000 (or aSize), and whether a
// backslash comes before it: one pass for what FindUnit would need two.
size_t MeasureText(const char16_t* aText, size_t aSize, bool& aBackslash) {
  size_t i = 0;
  bool backslash = false;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i slash = _mm_set1_epi16(static_cast<short>(u'\\'));
  for (; i + 8 <= aSize; i += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aText + i));
    const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, zero)));
    const auto slashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, slash)));
    if (ends) {
      const unsigned before = (ends & (0u - ends)) - 1;  // the lanes before the first U+0000
      aBackslash = backslash || (slashes & before) != 0;
      return i + static_cast<size_t>(std::countr_zero(ends) / 2);
    }
    backslash = backslash || slashes != 0;
  }
  if (i < aSize && aSize >= 8) {
    // The last eight code units, of which the first i - (aSize - 8) were read.
    const size_t from = aSize - 8;
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aText + from));
    const unsigned unread = ~((1u << (2 * (i - from))) - 1) & 0xFFFFu;
    const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, zero))) & unread;
    auto slashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, slash))) & unread;
    if (ends) slashes &= (ends & (0u - ends)) - 1;
    aBackslash = backslash || slashes != 0;
    return ends ? from + static_cast<size_t>(std::countr_zero(ends) / 2) : aSize;
  }
#endif
  for (; i < aSize && aText[i] != 0; ++i) backslash |= aText[i] == u'\\';
  aBackslash = backslash;
  return i;
}

// A host name's first label that WebHostIn takes with its "." ("www.").
bool IsHostPrefix(std::u16string_view aPart) {
  return aPart == u"www" || aPart == u"ftp" || aPart == u"smtp" || aPart == u"mail" || aPart == u"webmail";
}

inline bool IsSingle(const TVkLWord& aWord, const char16_t* aSegment, std::u16string_view aChars) {
  return aWord.FLen == 1 && aChars.find(aSegment[aWord.FPos]) != std::u16string_view::npos;
}

// With the Turkish rules: marks the words of code in running text (efCode).
// Each run of tokens between white space is tried at its start, after at
// most two opening brackets or quotes: text between backticks, a list of
// option letters, an option, an identifier (UTurkish.h). A word in capitals
// that is a METAVAR is code after an option or another METAVAR on the same
// line (komut [SEÇENEK]... KAYNAK HEDEF), in brackets, before "...", or in
// the first column of a help listing (a line's start, then two spaces),
// and then anywhere else in the segment (the first eight such words). A
// unit letter written right after a placeholder (%sB) is code too, and so is
// the key letter in brackets inside or beside a word (düz[e]nle, Çı(k)),
// which the speller reads back into the word.
// Every recognizer reads forward a bounded stretch, so the pass is linear.
//
// MarkCodeRuns tries each run and says whether any word became code;
// MarkMetavarsAgain and MarkKeyLettersAndUnits do the rest.
bool MarkCodeRuns(TVkLWordArray& aWords, const char16_t* aSegment) {
  const size_t count = aWords.size();
  const char16_t* textEnd = aSegment + aWords.back().FPos + aWords.back().FLen;
  auto isOpener = [](char16_t c) {
    return c == u'(' || c == u'[' || c == u'{' || c == u'<' || c == u'"' || c == u'\'' || c == u'\u00AB' ||
           c == u'\u201C' || c == u'\u2018';
  };
  // Whether the run before was an option or a METAVAR, on the same line.
  bool afterCode = false;
  bool anyCode = false;
  size_t i = 0;
  while (i < count) {
    if (aWords[i].FClass == TVkLWord::wcWhiteSpace) {
      if (aWords[i].FFlags & (TVkLWord::wfNewLine | TVkLWord::wfOther)) afterCode = false;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < count && aWords[j].FClass != TVkLWord::wcWhiteSpace) ++j;
    // A run that is one word of letters without an inner capital, a digit,
    // a marker or an "_" is no code of any kind, nor a METAVAR (most runs of
    // running text).
    if (j == i + 1 && aWords[i].FClass == TVkLWord::wcWord &&
        !(aWords[i].FFlags & (TVkLWord::cfUpper | TVkLWord::cfAccelerator | TVkLWord::cfDigit | TVkLWord::cfPunctuation)) &&
        !(afterCode && (aWords[i].FFlags & TVkLWord::cfCapitalized))) {
      afterCode = false;
      i = j;
      continue;
    }
    const char16_t* runFirst = aSegment + aWords[i].FPos;
    const char16_t* runLast = aSegment + aWords[j - 1].FPos + aWords[j - 1].FLen;
    const char16_t* from = runFirst;
    const char16_t* to = runFirst;
    bool option = false, metavar = false;
    for (int k = 0; k < 3 && from < runLast; ++k) {
      const char16_t c = *from;
      if (c == u'`') to = MatchBackticked(from, textEnd);
      else if (c == u'[' || c == u'(') to = MatchOptionList(from, textEnd);
      if (to == from && c == u'-') {
        to = MatchOption(from, runLast);
        option = to > from;
      }
      if (to == from) to = MatchIdentifier(from, runLast);
      if (to > from || !isOpener(c)) break;
      to = ++from;
    }
    if (to == from) {
      // A METAVAR: the run's one word, in capitals, after an option or
      // another METAVAR, in brackets or before "...".
      size_t word = count;
      for (size_t k = i; k < j; ++k) {
        if (aWords[k].FClass != TVkLWord::wcWord) continue;
        if (word != count) {
          word = count;
          break;
        }
        word = k;
      }
      if (word != count) {
        const TVkLWord& w = aWords[word];
        const char16_t* first = aSegment + w.FPos;
        const char16_t* last = first + w.FLen;
        const bool bracketed = first > runFirst && (first[-1] == u'[' || first[-1] == u'<' || first[-1] == u'{');
        const bool repeated = last + 2 < textEnd && last[0] == u'.' && last[1] == u'.' && last[2] == u'.';
        // The first column of a help listing: at the start of a line, and
        // two spaces or a tab before its description.
        auto lineStart = [&] {
          if (i == 0) return true;
          const TVkLWord& space = aWords[i - 1];
          return space.FClass == TVkLWord::wcWhiteSpace &&
                 (i == 1 || (space.FFlags & (TVkLWord::wfNewLine | TVkLWord::wfOther)));
        };
        auto column = [&] {
          if (j >= count || aWords[j].FClass != TVkLWord::wcWhiteSpace || aWords[j].FLen < 2) return false;
          const char16_t* space = aSegment + aWords[j].FPos;
          return (aWords[j].FFlags & TVkLWord::wfTab) || (space[0] == u' ' && space[1] == u' ') ||
                 (space[0] == u'\\' && space[1] == u't');
        };
        if ((afterCode || bracketed || repeated || (j == i + 1 && lineStart() && column())) &&
            IsMetavar(std::u16string_view(first, static_cast<size_t>(w.FLen)))) {
          from = first;
          to = last;
          metavar = true;
        }
      }
    }
    afterCode = (option && to == runLast) || metavar;
    if (to > from) {
      // Every word inside [from, to); the code may reach beyond the run.
      size_t k = i;
      for (; k < count && aSegment + aWords[k].FPos < to; ++k) {
        TVkLWord& w = aWords[k];
        if (w.FClass == TVkLWord::wcWord && aSegment + w.FPos >= from && aSegment + w.FPos + w.FLen <= to) {
          w.FExtraFlags |= TVkLWord::efCode;
          anyCode = true;
        }
      }
      j = std::max(j, k);
    }
    i = j;
  }
  return anyCode;
}

// A METAVAR that is code somewhere in the segment (--suffix=SONEK) is code
// wherever it stands in it (SONEK'i ŞABLON'a ekle).
void MarkMetavarsAgain(TVkLWordArray& aWords, const char16_t* aSegment) {
  const size_t count = aWords.size();
  std::u16string_view metavars[8];
  size_t metavarCount = 0;
  for (size_t k = 0; k < count && metavarCount < std::size(metavars); ++k) {
    const TVkLWord& w = aWords[k];
    if (!(w.FExtraFlags & TVkLWord::efCode) || !(w.FFlags & TVkLWord::cfUpper)) continue;
    const std::u16string_view text(aSegment + w.FPos, static_cast<size_t>(w.FLen));
    if (IsMetavar(text) && std::find(metavars, metavars + metavarCount, text) == metavars + metavarCount)
      metavars[metavarCount++] = text;
  }
  for (size_t k = 0; metavarCount > 0 && k < count; ++k) {
    TVkLWord& w = aWords[k];
    if (w.FClass != TVkLWord::wcWord || !(w.FFlags & TVkLWord::cfUpper) ||
        (w.FExtraFlags & (TVkLWord::efCode | TVkLWord::efSuffix)))
      continue;
    const std::u16string_view text(aSegment + w.FPos, static_cast<size_t>(w.FLen));
    if (std::find(metavars, metavars + metavarCount, text) != metavars + metavarCount)
      w.FExtraFlags |= TVkLWord::efCode;
  }
}

// The key letters in brackets and the units after placeholders.
void MarkKeyLettersAndUnits(TVkLWordArray& aWords, const char16_t* aSegment) {
  const size_t count = aWords.size();
  for (size_t k = 1; k < count; ++k) {
    TVkLWord& w = aWords[k];
    if (w.FClass != TVkLWord::wcWord || w.FLen > 2) continue;
    const TVkLWord& before = aWords[k - 1];
    // The key letter of an answer or a command in brackets, written inside a
    // word or beside it: düz[e]nle, (T)amam, Çı(k), kur(I).
    if (w.FLen == 1 && k + 1 < count && before.FClass == TVkLWord::wcPunctuation && before.FLen == 1 &&
        aWords[k + 1].FClass == TVkLWord::wcPunctuation && aWords[k + 1].FLen == 1) {
      const TVkLWord& close = aWords[k + 1];
      const char16_t o = aSegment[before.FPos], c = aSegment[close.FPos];
      if ((o == u'(' && c == u')') || (o == u'[' && c == u']')) {
        const bool gluedBefore = k >= 2 && aWords[k - 2].FClass == TVkLWord::wcWord &&
                                 aWords[k - 2].FPos + aWords[k - 2].FLen == before.FPos;
        const bool gluedAfter = k + 2 < count && aWords[k + 2].FClass == TVkLWord::wcWord &&
                                close.FPos + close.FLen == aWords[k + 2].FPos;
        if (gluedBefore || gluedAfter) w.FExtraFlags |= TVkLWord::efCode;
      }
      continue;
    }
    // A unit or a letter written right after a placeholder (%sB, %dx%d, %dm):
    // one letter, or two with a capital, of ASCII.
    if (before.FClass != TVkLWord::wcTag || before.FPos + before.FLen != w.FPos) continue;
    const char16_t lead = aSegment[before.FPos];
    if (lead != u'%' && lead != u'{' && lead != u'$') continue;
    const char16_t* first = aSegment + w.FPos;
    bool ascii = true, capital = false;
    for (const char16_t* p = first; p < first + w.FLen; ++p) {
      ascii = ascii && (((*p | 0x20) >= u'a' && (*p | 0x20) <= u'z'));
      capital = capital || (*p >= u'A' && *p <= u'Z');
    }
    if (ascii && (w.FLen == 1 || capital)) w.FExtraFlags |= TVkLWord::efCode;
  }
}

void MarkCode(TVkLWordArray& aWords, const char16_t* aSegment) {
  if (aWords.empty()) return;
  if (MarkCodeRuns(aWords, aSegment)) MarkMetavarsAgain(aWords, aSegment);
  MarkKeyLettersAndUnits(aWords, aSegment);
}

std::atomic<bool> GPlainRunSplitting{true};

}  // namespace

bool Detail::PlainRunSplitting() { return GPlainRunSplitting.load(std::memory_order_relaxed); }
void Detail::SetPlainRunSplitting(bool aOn) { GPlainRunSplitting = aOn; }

// Everything a list reuses between segments: the scanning context and the
// caches of one segment, the notes the rules after scanning read, and the
// buffers of the working copy, the split and the tokens themselves, so that
// tokenizing an ordinary segment allocates nothing but what grows.
//
// A list holds one for its life. The one of the last list released waits in
// a process-wide slot for the next list (a second, concurrent list makes one
// of its own); nothing thread-local, since the library may be unloaded while
// its threads live on. The slot is emptied at exit; a list released after
// that frees its own.
struct TVkLWordList::TWorkspace {
  TScanContext Context;
  const char16_t* Segment = nullptr;  // the segment Context describes, while tokenizing
  // Starts already tried in the leading-break-character step, all recognizing
  // nothing: [TriedFrom, TriedTo] against the end TriedEnd.
  int32_t TriedEnd = -1, TriedFrom = 0, TriedTo = -1;
  // What the rules after scanning need to know of the tokens made: whether
  // the general split made any (its pieces may still be words of one kind of
  // sign, or listed words), else where the full stops are and which words
  // may be listed ones (the others were shown not to be as they were made).
  bool Split = false;
  std::vector<int32_t> Stops;
  std::vector<int32_t> Listed;
  std::vector<int32_t> Joins;  // rule 3's, while the rules run
  const TVkLSpecialWordList* Special = nullptr;  // the list, when it has entries
  std::u16string Clean;                              // the working copy, when one is needed
  std::vector<std::pair<int32_t, int32_t>> Pending;  // pieces still to split, last one first
  TVkLWordArray Pieces;                              // the pieces of one split word
  TVkLWordArray SpareWords;                          // token storage for the next list

  // Storage beyond this is freed on release rather than kept for the next list.
  static constexpr size_t kKeep = size_t{1} << 16;

  // Before a segment: nothing remembered of the last one.
  void Start(const char16_t* aSegment, int32_t aLength, const TVkLSpecialWordList* aSpecialWordList) {
    Segment = aSegment;
    Context.Reset(aSegment, aLength);
    TriedEnd = -1;
    Split = false;
    Stops.clear();
    Listed.clear();
    Special = aSpecialWordList && aSpecialWordList->Count() > 0 ? aSpecialWordList : nullptr;
  }

  // Notes the word just appended when it may be a listed one.
  void NoteWord(const TVkLWordArray& aWords, const char16_t* aSegment) {
    const TVkLWord& w = aWords.back();
    if (Special && w.FLen >= 2 &&
        Special->MayEqual(std::u16string_view(aSegment + w.FPos, static_cast<size_t>(w.FLen))))
      Listed.push_back(static_cast<int32_t>(aWords.size()) - 1);
  }

  TScanContext* For(const std::u16string& aSegment) {
    return Segment && aSegment.c_str() == Segment ? &Context : nullptr;
  }

  // As new, but with the storage of ordinary segments.
  void Forget() {
    Context.Reset(nullptr, 0);
    Segment = nullptr;
    TriedEnd = -1;
    TriedFrom = 0;
    TriedTo = -1;
    Special = nullptr;
    auto trim = [](auto& aBuffer) {
      if (aBuffer.capacity() > kKeep) std::remove_reference_t<decltype(aBuffer)>().swap(aBuffer);
    };
    trim(Clean);
    trim(Pending);
    trim(Pieces);
    trim(Stops);
    trim(Listed);
    trim(Joins);
  }

  // The slot for the next list.
  struct TSlot {
    std::atomic<TWorkspace*> Spare{nullptr};
    std::atomic<bool> Closed{false};
    ~TSlot() {
      Closed = true;
      delete Spare.exchange(nullptr);
    }
  };
  static TSlot Slot;
};

TVkLWordList::TWorkspace::TSlot TVkLWordList::TWorkspace::Slot;

TVkLWordList::TWorkspace* TVkLWordList::AcquireWorkspace() {
  TWorkspace* spare = TWorkspace::Slot.Spare.exchange(nullptr);
  return spare ? spare : new TWorkspace;
}

void TVkLWordList::TWorkspaceRelease::operator()(TWorkspace* aWorkspace) const {
  aWorkspace->Forget();
  TWorkspace* expected = nullptr;
  if (TWorkspace::Slot.Closed || !TWorkspace::Slot.Spare.compare_exchange_strong(expected, aWorkspace))
    delete aWorkspace;
}

TVkLWordList::TVkLWordList(TOptions aOptions) : FOptions(aOptions), FWorkspace(AcquireWorkspace()) {}

TVkLWordList::TVkLWordList(const std::u16string& aSegment, TOptions aOptions,
                           const TVkLSpecialWordList* aSpecialWordList)
    : TVkLWordList(aOptions) {
  if (!aSegment.empty()) FromSegment(aSegment, aOptions, aSpecialWordList);
}

TVkLWordList::~TVkLWordList() {
  // The token storage goes to the next list with the workspace, when it is
  // that of an ordinary segment and more than the workspace holds already.
  const size_t capacity = FWords.capacity();
  if (FWorkspace && capacity <= TWorkspace::kKeep && capacity > FWorkspace->SpareWords.capacity()) {
    FWords.clear();
    FWorkspace->SpareWords.swap(FWords);
  }
}

// ---------------------------------------------------------------------------
// Escape cleaning

bool TVkLWordList::CleanRTFEscapedChars(const char16_t* aSegment, int32_t aLength, TOptions aOptions,
                                        std::u16string& aClean) {
  auto isPair = [&](int32_t i) {
    return aSegment[i] == u'\\' && i + 1 < aLength &&
           (aSegment[i + 1] == u'n' || aSegment[i + 1] == u'r' || aSegment[i + 1] == u't');
  };
  bool clean = aOptions.Contains(opCleanAllRTFEscapedChars);
  if (!clean && aOptions.Contains(opCleanDetectedRTFEscapedChars)) {
    const TCharInfo* table = CharTable();
    for (int32_t i = 0; i < aLength && !clean; ++i) {
      if (!isPair(i)) continue;
      const char16_t next = aSegment[i + 2];  // the terminator at worst
      clean = next == u'\\' || HasBit(table, next, cbUpper);
    }
  }
  if (!clean) return false;
  // Without an escape pair the copy would equal the segment.
  bool pairs = false;
  const auto length = static_cast<size_t>(aLength);
  for (size_t i = FindUnit(aSegment, 0, length, u'\\'); i < length && !pairs;
       i = FindUnit(aSegment, i + 1, length, u'\\'))
    pairs = isPair(static_cast<int32_t>(i));
  if (!pairs) return false;
  aClean.assign(aSegment, static_cast<size_t>(aLength));
  if (!aOptions.Contains(opTurkishRules)) {
    for (size_t i = FindUnit(aSegment, 0, length, u'\\'); i < length; i = FindUnit(aSegment, i + 1, length, u'\\')) {
      if (isPair(static_cast<int32_t>(i)) && (i == 0 || aSegment[i - 1] != u'\\')) {
        aClean[i] = u' ';
        aClean[i + 1] = u' ';
      }
    }
    return true;
  }
  const TCharInfo* chars = CharTable();
  int32_t runStart = 0;       // where the run of non-white code units at i starts
  int32_t pathEnd = -1;       // the end of the path that starts runStart, once asked
  for (int32_t i = 0; i < aLength; ++i) {
    if (HasBit(chars, aSegment[i], cbWhite)) {
      runStart = i + 1;
      pathEnd = -1;
      continue;
    }
    if (!isPair(i) || (i > 0 && aSegment[i - 1] == u'\\')) continue;
    // A Windows path keeps its backslashes: C:\new\temp is no escape. Read
    // in the copy cleaned so far: a blanked escape before the run starts it,
    // as the scanner will see it.
    if (pathEnd < 0) {
      int32_t start = runStart;
      pathEnd = PathAt(aClean.c_str(), runStart, aLength, start);
    }
    if (i < pathEnd) continue;
    aClean[static_cast<size_t>(i)] = u' ';
    aClean[static_cast<size_t>(i) + 1] = u' ';
    runStart = i + 2;
    pathEnd = -1;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Scanning

void TVkLWordList::FromSegment(const std::u16string& aSegment, TOptions aOptions,
                               const TVkLSpecialWordList* aSpecialWordList) {
  FWords.clear();
  TWorkspace& ws = *FWorkspace;
  const char16_t* segment = aSegment.c_str();
  bool backslashes = false;
  const size_t length = MeasureText(segment, aSegment.size(), backslashes);
  const bool cut = length > static_cast<size_t>(kMaxLength);
  const auto n = static_cast<int32_t>(std::min(length, static_cast<size_t>(kMaxLength)));

  struct TGuard {
    TWorkspace& W;
    ~TGuard() { W.Segment = nullptr; }
  } guard{ws};
  ws.Start(segment, n, aSpecialWordList);

  // A working copy only for a segment with escapes to blank or too long to keep whole.
  const char16_t* text = segment;
  if (backslashes && CleanRTFEscapedChars(segment, n, aOptions, ws.Clean)) {
    text = ws.Clean.c_str();
  } else if (cut) {
    ws.Clean.assign(segment, static_cast<size_t>(n));
    text = ws.Clean.c_str();
  }
  if (n > 0) {
    // About one token per three and a half code units in ordinary text:
    // room for most segments without growing (growth takes over on huge ones).
    const size_t room = std::min<size_t>(static_cast<size_t>(n) / 2, TWorkspace::kKeep) + 4;
    if (FWords.capacity() < room && ws.SpareWords.capacity() >= room) FWords.swap(ws.SpareWords);
    FWords.reserve(room);
    Scan(aSegment, text, aSpecialWordList);
    if (!FWords.empty()) PostProcess(aSegment, aSpecialWordList);
  }
}

// The scanner: white space, word runs and "<ut>" regions, one function per
// state, each reading from P and moving on or changing the state. A word run
// [Begin, P) ends in one place (EndRun), where a special word that begins in
// it is looked for; the end of the text ends what was being read (Finish).
struct TVkLWordList::TScanner {
  TScanner(TVkLWordList& aList, const std::u16string& aSegment, const char16_t* aText,
           const TVkLSpecialWordList* aSpecialWordList)
      : List(aList),
        SegmentText(aSegment),
        Segment(aSegment.c_str()),
        Text(aText),
        Special(aSpecialWordList),
        Table(CharTable()),
        Context(aList.FWorkspace->For(aSegment)),
        Apostrophes(aList.FOptions.Contains(opNonBreakableApostrophes)),
        Turkish(aList.FOptions.Contains(opTurkishRules)),
        PlainRuns(PlainRunSplitting()),
        RunStop(Turkish ? cbRunStopTurkish : cbRunStop) {}

  void Run() {
    State = White(0)                          ? TScanState::ssWhiteSpace
            : StartsWithAt(Text, 0, u"<ut>") ? TScanState::ssTagRegion
                                              : TScanState::ssWordRun;
    while (Text[P] != 0) {
      switch (State) {
        case TScanState::ssWhiteSpace: WhiteSpace(); break;
        case TScanState::ssWordRun: WordRun(); break;
        case TScanState::ssTagRegion: TagRegion(); break;
      }
    }
    Finish();
  }

 private:
  bool White(int32_t i) const { return HasBit(Table, Text[i], cbWhite); }

  void WhiteSpace() {
    // The flags of the segment's own code units: a blanked escape is white
    // space to the scanner and "other" white space in the token.
    uint16_t flags = 0;
    for (; White(P); ++P) flags |= WhiteSpaceFlag(Segment[P]);
    if (Text[P] == 0) return;
    if (P > Begin) {
      TVkLWord word = TVkLWord::Create(&List, Begin, P - Begin, TVkLWord::wcWhiteSpace);
      word.FFlags = flags;
      List.FWords.push_back(word);
      Begin = P;
    }
    State = TScanState::ssWordRun;
  }

  void WordRun() {
    if (Turkish && P == Begin && PathAtStart()) return;
    ReadOrdinary();
    if (PlainWordEnds()) return;
    const char16_t c = Text[P];
    if (c == 0) return;
    if (c == u'<') {
      AngleBracket();
    } else if (!HasBit(Table, c, cbWhite)) {
      Placeholder();  // the Turkish rules' other run stops: "%", "{", "$"
    } else if (!EndRun()) {
      State = TScanState::ssWhiteSpace;
    }
  }

  void TagRegion() {
    if (StartsWithAt(Text, P, u"</ut>")) {
      P += 5;
      Emit(Begin, P, TVkLWord::wcTag);
      Begin = P;
      State = TScanState::ssWordRun;
    } else {
      ++P;
    }
  }

  void Finish() {
    if (State == TScanState::ssWordRun) EndRun();
    else if (P > Begin) Emit(Begin, P, State == TScanState::ssWhiteSpace ? TVkLWord::wcWhiteSpace : TVkLWord::wcTag);
  }

  // With the Turkish rules: a path that starts the run is one token, never
  // split (an opening bracket or quote before it is a word of its own).
  bool PathAtStart() {
    int32_t start = P;
    const int32_t end = PathAt(Text, P, std::numeric_limits<int32_t>::max(), start);
    if (end == P) return false;
    if (start > P) Emit(P, start, TVkLWord::wcWord);
    PushOther(start, end, TVkLWord::okPath);
    Begin = P = end;
    return true;
  }

  // Moves P past ordinary code units (up to a run stop). A run read from its
  // start also gathers the flags of what it read, for Emit.
  void ReadOrdinary() {
    if (P != Begin || (Table[Text[P]].Bits & RunStop)) {
      while (!(Table[Text[P]].Bits & RunStop)) ++P;
      return;
    }
    const TCharInfo head = Table[Text[P]];
    uint32_t any = 0, every = ~0u;
    const char16_t* at = Text + P + 1;
    for (uint32_t info = PackedInfo(Table, *at); !(info & RunStop); info = PackedInfo(Table, *++at)) {
      any |= info;
      every &= info;
    }
    P = static_cast<int32_t>(at - Text);
    uint16_t flags = ComposeFlags(head.Flag, static_cast<uint16_t>(any >> 16), static_cast<uint16_t>(head.Bits & every));
    if (Apostrophes) flags |= ApostropheFlags(Text + Begin, Text + P);
    Known = {Begin, P, flags, (head.Bits & cbLetter) && (head.Bits & every & cbLetterOrDigit)};
  }

  // The fast path of most runs: a word of letters read from its start that
  // ends at white space or at the end and begins no special word is made
  // here, as EndRun and Emit would make it.
  bool PlainWordEnds() {
    if (Known.From != Begin || Known.To != P || (Text[P] != 0 && !White(P)) || !Known.Letters ||
        (Known.Flags & TVkLWord::cfNotLetters) ||
        (Special && Special->Count() > 0 &&
         Special->MayLead(std::u16string_view(Text + Begin, static_cast<size_t>(P - Begin)))))
      return false;
    TVkLWord word = TVkLWord::Create(&List, Begin, P - Begin, TVkLWord::wcWord);
    word.FFlags = Known.Flags;
    List.FWords.push_back(word);
    Begin = P;
    State = TScanState::ssWhiteSpace;
    return true;
  }

  // A "<": a "<ut>" region, a tag or (with the Turkish rules) a mail address
  // in angle brackets ends the run; any other is an ordinary code unit.
  void AngleBracket() {
    const bool region = StartsWithAt(Text, P, u"<ut>");
    int32_t end = region ? P : static_cast<int32_t>(MatchTag(Text + P) - Text);
    const bool mail = Turkish && !region && end == P &&
                      (end = static_cast<int32_t>(MatchBracketedEmail(Text + P) - Text)) > P;
    if (!region && end == P) {
      ++P;
      return;
    }
    if (EndRun()) return;
    if (region) {
      P += 4;
      State = TScanState::ssTagRegion;
      return;
    }
    if (mail) PushOther(P, end, TVkLWord::okURI);
    else Emit(P, end, TVkLWord::wcTag);
    Begin = P = end;
  }

  // With the Turkish rules: a placeholder is a tag, never examined, and it
  // ends the run; a "%", "{" or "$" that begins none is ordinary.
  void Placeholder() {
    const auto end = static_cast<int32_t>(MatchPlaceholder(Text + P) - Text);
    if (end == P) {
      ++P;
      return;
    }
    if (EndRun()) return;
    Emit(P, end, TVkLWord::wcTag);
    Begin = P = end;
  }

  // Ends the word run [Begin, P): a special word that begins in it, else the
  // run as a word. True when the special word reaches past P: scanning goes
  // on from its end, in the state after it.
  bool EndRun() {
    if (P == Begin) return false;
    int32_t end = P;
    TScanState next = State;
    if (List.MatchSpecialRun(SegmentText, Text, Special, Begin, end, next)) {
      State = next;
      if (end == P) return false;
      P = end;
      return true;
    }
    Emit(Begin, P, TVkLWord::wcWord);
    Begin = P;
    return false;
  }

  void Emit(int32_t aFrom, int32_t aTo, TVkLWord::TWordClass aClass) {
    TVkLWord word = TVkLWord::Create(&List, aFrom, aTo - aFrom, aClass);
    // The common tokens directly, as AddWord would make them: white space,
    // tags, and words of letters only (nothing to recognize or split).
    if (aClass == TVkLWord::wcWhiteSpace || aClass == TVkLWord::wcTag) {
      word.FFlags = aClass == TVkLWord::wcTag ? 0 : WhiteSpaceFlags(Segment + aFrom, Segment + aTo);
      List.FWords.push_back(word);
      return;
    }
    if (aClass == TVkLWord::wcWord && aTo > aFrom) {
      const uint16_t flags = aFrom == Known.From && aTo == Known.To
                                 ? Known.Flags
                                 : ComputeFlagsIn(Segment + aFrom, Segment + aTo, Apostrophes, Context);
      if (!(flags & TVkLWord::cfNotLetters)) {
        word.FFlags = flags;
        List.FWords.push_back(word);
        List.FWorkspace->NoteWord(List.FWords, Segment);
        return;
      }
      if (PlainRuns && List.SplitPlainRun(Segment, aFrom, aTo)) return;
    }
    List.AddWord(SegmentText, word, -1);
  }

  // A recognized token of its own kind, never split.
  void PushOther(int32_t aFrom, int32_t aTo, uint16_t aKind) {
    TVkLWord word = TVkLWord::Create(&List, aFrom, aTo - aFrom, TVkLWord::wcOther);
    word.FFlags = aKind;
    List.FWords.push_back(word);
  }

  TVkLWordList& List;
  const std::u16string& SegmentText;
  const char16_t* const Segment;  // the caller's text, which token flags are read from
  const char16_t* const Text;     // what is scanned: the segment or its cleaned copy
  const TVkLSpecialWordList* const Special;
  const TCharInfo* const Table;
  TScanContext* const Context;
  const bool Apostrophes, Turkish, PlainRuns;
  const uint16_t RunStop;  // cbRunStop, or cbRunStopTurkish with the Turkish rules
  TScanState State = TScanState::ssWordRun;
  int32_t P = 0, Begin = 0;
  // The flags of the run ReadOrdinary read last from its start.
  struct {
    int32_t From = -1, To = -1;
    uint16_t Flags = 0;
    bool Letters = false;  // it begins with a letter and holds only letters and digits
  } Known;
};

void TVkLWordList::Scan(const std::u16string& aSegment, const char16_t* aText,
                        const TVkLSpecialWordList* aSpecialWordList) {
  TScanner(*this, aSegment, aText, aSpecialWordList).Run();
}

bool TVkLWordList::MatchSpecialRun(const std::u16string& aSegment, const char16_t* aText,
                                   const TVkLSpecialWordList* aSpecialWordList, int32_t& aBegin, int32_t& aEnd,
                                   TScanState& aState) {
  if (!aSpecialWordList || aSpecialWordList->Count() == 0) return false;
  const TCharInfo* table = CharTable();
  int32_t q = aBegin;
  while (q < aEnd && !HasBit(table, aText[q], cbLetter)) ++q;
  if (q >= aEnd) return false;
  while (q > aBegin && HasBit(table, aText[q - 1], cbDigit)) --q;
  uint16_t type = 0;
  const int32_t r = MatchSpecialWord(aText, q, *aSpecialWordList, type);
  if (r < 0) return false;
  if (q > aBegin) AddWord(aSegment, TVkLWord::Create(this, aBegin, q - aBegin, TVkLWord::wcWord), -1);
  // The special token keeps the word's type and is never split.
  TVkLWord special = TVkLWord::Create(this, q, r - q, TVkLWord::wcOther);
  special.FFlags = type;
  FWords.push_back(special);
  aBegin = r;
  if (r >= aEnd) {
    aEnd = r;
    aState = HasBit(table, aText[r], cbWhite) ? TScanState::ssWhiteSpace : TScanState::ssWordRun;
    return true;
  }
  return false;
}

int32_t TVkLWordList::MatchSpecialWord(const char16_t* aText, int32_t aPos,
                                       const TVkLSpecialWordList& aSpecialWordList, uint16_t& aType) {
  const TCharInfo* table = CharTable();
  int32_t lead = aPos;
  while (HasBit(table, aText[lead], cbLetterOrDigit)) ++lead;
  if (!aSpecialWordList.MayLead(std::u16string_view(aText + aPos, static_cast<size_t>(lead - aPos)))) return -1;
  int32_t index = 0;
  if (!aSpecialWordList.Find(aText + aPos, index)) return -1;
  // A listed word never cuts into a host name.
  for (std::u16string_view host : {u"www.", u"ftp.", u"smtp.", u"mail.", u"webmail."})
    if (StartsWithAt(aText, aPos, host)) return -1;
  const TVkLSpecialWord& word = aSpecialWordList[index];
  const int32_t r = aPos + static_cast<int32_t>(word.FText.size());
  if (r == aPos) return -1;
  // The match must end at a word boundary, and not inside an address.
  const char16_t next = aText[r];
  if (HasBit(table, next, cbLetterOrDigit) || next == u'@' || StartsWithAt(aText, r, u"://")) return -1;
  aType = word.FType;
  return r;
}

// ---------------------------------------------------------------------------
// Adding and splitting

// Most words that are not plain letters are letters with break characters
// about them or between them: "kelime," "(dosya)" "-a" "e-posta" "%s" "a/b".
// When every break character of a word is one that begins, ends or takes
// part in no recognized token (cbPlainBreak), no step of SplitWord recognizes
// anything in it, and neither does an enclosure of one-unit delimiters cut
// otherwise than the break characters do: the split cuts every break
// character off on its own and leaves each letter part whole. That result is
// made here in one pass, without classifying each piece again.
//
// A "<", ">" or "=" (no tag: the scanner has tried) is plain too where no
// "<", ">" or "=" stands beside it: alone it is a one-unit sign or
// delimiter, and the signs "<>", "<=", ">=" and "==" need the neighbour.
//
// The last code unit may also be one of the other break characters but "@"
// and "&": every range that holds it ends with it, and no recognizer ends a
// token on a lone ":", "*", "<", ">", "=" or "." (the text after a scheme's
// ":", a mask's "*." or an extension's "." would be missing, and the signs
// and delimiters of several code units need two of them). The one exception
// is a host name such as "www." (WebHostIn): a final "." after such a part
// is left to SplitWord.
bool TVkLWordList::SplitPlainRun(const char16_t* aSegment, int32_t aFrom, int32_t aTo) {
  const TCharInfo* table = CharTable();
  TWorkspace& ws = *FWorkspace;
  const size_t kept = FWords.size(), keptStops = ws.Stops.size(), keptListed = ws.Listed.size();
  auto fail = [&] {
    FWords.resize(kept);
    ws.Stops.resize(keptStops);
    ws.Listed.resize(keptListed);
    return false;
  };
  // The letter part being read: where it begins, and its flags so far (as
  // ComputeFlags gathers them; a part holds no apostrophe, a break character).
  int32_t part = aFrom;
  uint16_t headFlag = 0, rest = 0, all = 0;
  auto pushPart = [&](int32_t aEnd) {
    TVkLWord word = TVkLWord::Create(this, part, aEnd - part, TVkLWord::wcWord);
    word.FFlags = ComposeFlags(headFlag, rest, all);
    FWords.push_back(word);
    ws.NoteWord(FWords, aSegment);
  };
  // "<", ">" and "=" beside each other make signs of two code units.
  auto pairs = [&](int32_t k) {
    return k >= aFrom && k < aTo && (aSegment[k] == u'<' || aSegment[k] == u'>' || aSegment[k] == u'=');
  };
  for (int32_t i = aFrom; i < aTo; ++i) {
    const char16_t c = aSegment[i];
    const TCharInfo info = table[c];
    if (!(info.Bits & cbBreak)) {
      if (info.Flag & TVkLWord::cfNotLetters) return fail();
      if (i == part) {
        headFlag = info.Flag;
        rest = 0;
        all = info.Bits;
      } else {
        rest |= info.Flag;
        all &= info.Bits;
      }
      continue;
    }
    bool plain = true;
    if (c == u'<' || c == u'>' || c == u'=') {
      plain = !pairs(i - 1) && !pairs(i + 1);
    } else if (!(info.Bits & cbPlainBreak)) {
      plain = i + 1 == aTo && c != u'@' && c != u'&' &&
              !(c == u'.' && IsHostPrefix(std::u16string_view(aSegment + part, static_cast<size_t>(i - part))));
    }
    if (!plain) return fail();
    if (i > part) pushPart(i);
    // The mark as the rules after scanning leave a word of one kind of sign
    // (rule 2: punctuation, or a sign with the kind 0 of no sign it is).
    TVkLWord mark = TVkLWord::Create(this, i, 1, TVkLWord::wcWord);
    SetBreakFlags(mark, c);
    const bool sign = mark.FFlags == TVkLWord::cfSymbol;
    if (mark.FClass == TVkLWord::wcWord && (sign || mark.FFlags == TVkLWord::cfPunctuation)) {
      mark.FClass = sign ? TVkLWord::wcSymbol : TVkLWord::wcPunctuation;
      mark.FFlags = 0;
      if (c == u'.') ws.Stops.push_back(static_cast<int32_t>(FWords.size()));
    }
    FWords.push_back(mark);
    part = i + 1;
  }
  if (aTo > part) pushPart(aTo);
  return true;
}

int32_t TVkLWordList::AddWord(const std::u16string& aSegment, TVkLWord aWord, int32_t aIndex) {
  FWorkspace->Split = true;
  const char16_t* segment = aSegment.c_str();
  TScanContext* ctx = FWorkspace->For(aSegment);
  const char16_t* classified = nullptr;
  SetFlagsIn(aWord, segment, ctx, &classified);
  const auto count = static_cast<int32_t>(FWords.size());
  const int32_t pos = aIndex < 0 || aIndex > count ? count : aIndex;
  if (!aWord.Breakable()) {
    if (pos == count) FWords.push_back(aWord);
    else FWords.insert(FWords.begin() + pos, aWord);
    return pos;
  }
  TVkLWordArray& pieces = FWorkspace->Pieces;
  pieces.clear();
  SplitWord(segment, aWord, classified, pieces);
  FWords.insert(FWords.begin() + pos, pieces.begin(), pieces.end());
  return pos;
}

void TVkLWordList::DeleteWord(int32_t aIndex) {
  if (aIndex >= 0 && aIndex < static_cast<int32_t>(FWords.size())) FWords.erase(FWords.begin() + aIndex);
}

// Splits a word whose flags are set into its final pieces, in text order. A
// cut keeps the beginning in the token and puts the rest on the pending
// stack; the token goes on with the next steps, and every piece taken from
// the stack goes through all steps from the start:
//   A  a recognized beginning is cut off;
//   B  an enclosure becomes opening delimiter, inner part, closing delimiter;
//   C  after leading break characters, the first start where something is
//      recognized is cut off;
//   D  a leading break character is cut off;
//   E  the token is cut at its first inner break character.
void TVkLWordList::SplitWord(const char16_t* aSegment, TVkLWord aWord, const char16_t* aClassified,
                             TVkLWordArray& aPieces) {
  TWorkspace& ws = *FWorkspace;
  TScanContext* ctx = ws.Segment == aSegment ? &ws.Context : nullptr;
  const bool apostrophes = FOptions.Contains(opNonBreakableApostrophes);
  const bool turkish = FOptions.Contains(opTurkishRules);
  const TCharInfo* table = CharTable();
  auto isBreak = [table](char16_t c) { return HasBit(table, c, cbBreak); };
  // With the Turkish rules, an "&" that leads a word or stands between two
  // letters, and is the only marker of its word, is an accelerator: the word
  // is not cut there.
  auto isAccelerator = [&](int32_t aAt, int32_t aFrom, int32_t aTo) {
    if (!turkish || aSegment[aAt] != u'&' || aAt + 1 >= aTo || !HasBit(table, aSegment[aAt + 1], cbLetter)) return false;
    if (aAt > aFrom && !HasBit(table, aSegment[aAt - 1], cbLetter)) return false;
    int32_t k = aAt + 1;
    while (k < aTo && k - aAt < 64 && HasBit(table, aSegment[k], cbLetter)) ++k;
    return k >= aTo || (aSegment[k] != u'&' && aSegment[k] != u'_');
  };
  auto& pending = ws.Pending;
  pending.clear();
  TVkLWord t = aWord;
  const char16_t* classified = aClassified;

  auto cut = [&](int32_t aAt) {
    pending.emplace_back(aAt, t.FPos + t.FLen);
    t.FLen = aAt - t.FPos;
    SetFlagsIn(t, aSegment, ctx, &classified);
  };

  for (;;) {
    const int32_t s = t.FPos;
    // A: recognized beginning.
    if (t.Breakable() && classified > aSegment + s && classified < aSegment + s + t.FLen)
      cut(static_cast<int32_t>(classified - aSegment));
    // B: enclosure.
    if (t.Breakable() && t.FLen > 2) {
      int32_t n = 0;
      const int32_t e = s + t.FLen;
      if (MatchEnclosure(aSegment + s, aSegment + e, n)) {
        pending.emplace_back(e - n, e);
        pending.emplace_back(s + n, e - n);
        t.FLen = n;
        SetFlagsIn(t, aSegment, ctx, &classified);
      }
    }
    // C: recognized part after leading break characters.
    if (t.Breakable()) {
      const int32_t e = s + t.FLen;
      int32_t b = s;
      bool found = false;
      while (b < e - 1 && isBreak(aSegment[b])) {
        ++b;
        if (ws.TriedEnd == e && b >= ws.TriedFrom && b <= ws.TriedTo) {
          b = ws.TriedTo;  // every start up to here was tried against this end
          continue;
        }
        TVkLWord::TWordClass cls = TVkLWord::wcWord;
        uint16_t flags = 0;
        if (ClassifyIn(aSegment + b, aSegment + e, cls, flags, apostrophes, ctx, nullptr, turkish) != aSegment + b) {
          found = true;
          break;
        }
        if (ws.TriedEnd == e && b == ws.TriedTo + 1) {
          ws.TriedTo = b;
        } else if (ws.TriedEnd == e && b + 1 == ws.TriedFrom) {
          ws.TriedFrom = b;
        } else {
          ws.TriedEnd = e;
          ws.TriedFrom = ws.TriedTo = b;
        }
      }
      if (found) cut(b);
    }
    // D: leading break character.
    if (t.Breakable() && isBreak(aSegment[s]) && !isAccelerator(s, s, s + t.FLen)) cut(s + 1);
    // E: first inner break character.
    if (t.Breakable()) {
      const int32_t e = s + t.FLen;
      int32_t c = s + 1;
      while (c < e && (!isBreak(aSegment[c]) || isAccelerator(c, s, e))) ++c;
      if (c < e) cut(c);
    }
    aPieces.push_back(t);
    if (pending.empty()) break;
    const auto [from, to] = pending.back();
    pending.pop_back();
    t = TVkLWord::Create(this, from, to - from, TVkLWord::wcWord);
    SetFlagsIn(t, aSegment, ctx, &classified);
  }
}

// ---------------------------------------------------------------------------
// Rules after scanning

// The rules run on the finished token list, one function per rule, in the
// order PostProcess calls them.
struct TVkLWordList::TRules {
  TRules(TVkLWordList& aList, const std::u16string& aSegment)
      : List(aList),
        Words(aList.FWords),
        Ws(*aList.FWorkspace),
        SegmentText(aSegment),
        Segment(aSegment.c_str()),
        Context(aList.FWorkspace->For(aSegment)),
        Table(CharTable()) {}

  // 1. A final punctuation mark is split off the last token that is not white
  //    space (never off the first token: a segment "3." stays a number).
  void SplitFinalMark() {
    auto last = static_cast<int32_t>(Words.size()) - 1;
    while (last >= 1 && Words[static_cast<size_t>(last)].FClass == TVkLWord::wcWhiteSpace) --last;
    if (last < 1) return;
    TVkLWord& w = Words[static_cast<size_t>(last)];
    if (w.FClass != TVkLWord::wcSymbol && w.FClass != TVkLWord::wcOther && w.FLen >= 2 &&
        HasBit(Table, Segment[w.FPos + w.FLen - 1], cbPunct)) {
      w.FLen -= 1;
      SetFlagsIn(w, Segment, Context);
      List.AddWord(SegmentText, TVkLWord::Create(&List, w.FPos + w.FLen, 1, TVkLWord::wcWord), last + 1);
    }
  }

  // 2. Words that are a single kind of sign become punctuation or signs.
  //    The same pass notes the full stops (tokens of one "." that are
  //    punctuation), for rules 3 and 4. Only the general split leaves such
  //    words (SplitPlainRun makes its marks final and notes its full stops);
  //    without it the full stops are known already.
  void ClassifySigns() {
    if (!Ws.Split) return;
    Ws.Stops.clear();
    for (size_t j = 0; j < Words.size(); ++j) {
      TVkLWord& w = Words[j];
      if (w.FClass == TVkLWord::wcWord) {
        if (w.FFlags == TVkLWord::cfPunctuation) {
          w.FClass = TVkLWord::wcPunctuation;
          w.FFlags = 0;  // what SetFlagsIn gives punctuation
        } else if (w.FFlags == TVkLWord::cfSymbol) {
          w.FClass = TVkLWord::wcSymbol;
          SetFlagsIn(w, Segment, Context);
        }
      }
      if (w.FClass == TVkLWord::wcPunctuation && IsSingle(w, Segment, u".")) Ws.Stops.push_back(static_cast<int32_t>(j));
    }
  }

  // 3. Short lower-case words take their full stop as an abbreviation when
  //    what follows shows that the sentence goes on. A decision reads the
  //    tokens after the full stop as the joins to its right have made them
  //    (a word joined with its full stop may have become a host name,
  //    "mail."), so the full stops are taken from the last, and a join
  //    replaces its word at once; the full stops it takes in (Ws.Joins, in
  //    text order) are removed after rule 4, which does not count them.
  void JoinAbbreviations() {
    Ws.Joins.clear();
    for (auto at = Ws.Stops.rbegin(); at != Ws.Stops.rend(); ++at) {
      const int32_t stop = *at;
      if (stop < 1 || static_cast<size_t>(stop) + 1 >= Words.size()) continue;
      TVkLWord& t = Words[static_cast<size_t>(stop) - 1];
      if (t.FClass != TVkLWord::wcWord || t.FLen > 5 ||
          (t.FFlags & (TVkLWord::cfDigit | TVkLWord::cfPunctuation | TVkLWord::cfSymbol | TVkLWord::cfUpper)) ||
          !(t.FFlags & (TVkLWord::cfLower | TVkLWord::cfCapitalized)) || !SentenceGoesOn(stop))
        continue;
      t.FLen += 1;
      SetFlagsIn(t, Segment, Context);
      t.FFlags |= TVkLWord::cfAbbreviation;
      Ws.Joins.push_back(stop);
    }
    std::reverse(Ws.Joins.begin(), Ws.Joins.end());
  }

  // Rule 3's test of what follows the full stop at aStop: after tags, white
  // space and then a word without a capital, or an opening bracket before a
  // word in capitals with no capital first; a closing bracket with anything
  // after it; or one of ",.:;".
  bool SentenceGoesOn(int32_t aStop) const {
    auto at = [&](int32_t k) -> const TVkLWord* {
      return static_cast<size_t>(k) < Words.size() ? &Words[static_cast<size_t>(k)] : nullptr;
    };
    auto skippable = [&](int32_t k) {
      const TVkLWord* w = at(k);
      return w && (w->FClass == TVkLWord::wcWhiteSpace || w->FClass == TVkLWord::wcTag);
    };
    int32_t j = aStop + 1;
    while (at(j) && at(j)->FClass == TVkLWord::wcTag) ++j;
    const TVkLWord* x = at(j);
    if (!x) return false;
    if (x->FClass == TVkLWord::wcWhiteSpace) {
      while (skippable(j)) ++j;
      const TVkLWord* y = at(j);
      if (!y) return false;
      if (y->FClass == TVkLWord::wcWord) return !(y->FFlags & TVkLWord::cfCapitalized);
      if (y->FClass != TVkLWord::wcPunctuation || !IsSingle(*y, Segment, u"([{")) return false;
      const TVkLWord* z = at(j + 1);
      return z && z->FClass == TVkLWord::wcWord && (z->FFlags & TVkLWord::cfUpper) &&
             !(z->FFlags & TVkLWord::cfCapitalized);
    }
    if (x->FClass != TVkLWord::wcPunctuation) return false;
    if (IsSingle(*x, Segment, u")]}")) {
      int32_t k = j + 1;
      while (skippable(k)) ++k;
      return at(k) != nullptr;
    }
    return IsSingle(*x, Segment, u",.:;");
  }

  // 4. The white space after a full stop (its last token) marks a paragraph
  //    end; a full stop at the very end marks itself. A full stop that joins
  //    its word is no full stop.
  void MarkParagraphEnds() {
    const auto count = static_cast<int32_t>(Words.size());
    for (size_t s = 0, n = 0; s < Ws.Stops.size(); ++s) {
      const int32_t stop = Ws.Stops[s];
      if (n < Ws.Joins.size() && Ws.Joins[n] == stop) {
        ++n;
        continue;
      }
      int32_t k = stop + 1;
      while (k < count && Words[static_cast<size_t>(k)].FClass == TVkLWord::wcWhiteSpace) ++k;
      if (k > stop + 1) Words[static_cast<size_t>(k) - 1].FExtraFlags |= TVkLWord::efParagraphEnd;
      else if (stop == count - 1) Words[static_cast<size_t>(stop)].FExtraFlags |= TVkLWord::efParagraphEnd;
    }
  }

  // The full stops taken in by rule 3 go, in one pass.
  void RemoveJoinedStops() {
    if (Ws.Joins.empty()) return;
    size_t to = static_cast<size_t>(Ws.Joins.front());
    for (size_t from = to, n = 0; from < Words.size(); ++from) {
      if (n < Ws.Joins.size() && from == static_cast<size_t>(Ws.Joins[n])) {
        ++n;
        continue;
      }
      Words[to++] = Words[from];
    }
    Words.resize(to);
  }

  // 5. Words joined across apostrophes, from the end, so that chains join.
  //    True when any joined. The join works in place: the tokens after token
  //    i, already final, are Words[done, size), so Words[done] is token i+1;
  //    joining drops it (++done) and the joined token is written just before
  //    them (--done, never below i). The first `done` tokens, all read by
  //    then, are removed at the end.
  bool JoinApostrophes() {
    bool apostrophes = false;
    for (size_t i = 1; i + 1 < Words.size() && !apostrophes; ++i)
      apostrophes = Words[i].FClass == TVkLWord::wcPunctuation && IsSingle(Words[i], Segment, u"'\u2019");
    if (!apostrophes) return false;
    const size_t size = Words.size();
    size_t done = size - std::min<size_t>(size, 2);
    auto after = [&](size_t k) -> const TVkLWord* {  // token i+k
      const size_t index = done + k - 1;
      return index < size ? &Words[index] : nullptr;
    };
    bool joined = false;
    for (auto i = static_cast<int32_t>(size) - 3; i >= 0; --i) {
      TVkLWord t = Words[static_cast<size_t>(i)];
      const TVkLWord* apostrophe = after(1);
      const TVkLWord* next = after(2);
      if (t.FClass == TVkLWord::wcWord && apostrophe && next && apostrophe->FClass == TVkLWord::wcPunctuation &&
          IsSingle(*apostrophe, Segment, u"'\u2019") && next->FClass == TVkLWord::wcWord) {
        const bool upper = (next->FFlags & TVkLWord::cfCapitalized) && !(next->FFlags & TVkLWord::cfLower);
        t.FLen = next->FPos + next->FLen - t.FPos;
        SetFlagsIn(t, Segment, Context);
        if (upper) t.FFlags |= TVkLWord::cfUpperApostrophed;
        done += 2;
        joined = true;
      }
      Words[--done] = t;
    }
    Words.erase(Words.begin(), Words.begin() + static_cast<std::ptrdiff_t>(done));
    return joined;
  }

  // 6. Listed words become wcOther tokens of their type. Words made by the
  //    general split or by a join are looked up here; the others were looked
  //    at as they were made, and only those noted then can be listed.
  void ListSpecialWords(const TVkLSpecialWordList& aList, bool aJoined) {
    auto lookUp = [&](TVkLWord& w) {
      if (w.FClass != TVkLWord::wcWord || w.FLen < 2) return;
      int32_t index = 0;
      const std::u16string_view text(Segment + w.FPos, static_cast<size_t>(w.FLen));
      if (aList.MayEqual(text) && aList.BinarySearch(text, index)) {
        w.FClass = TVkLWord::wcOther;
        w.FFlags = aList[index].FType;
      }
    };
    if (Ws.Split || aJoined) {
      for (TVkLWord& w : Words) lookUp(w);
    } else {
      for (const int32_t j : Ws.Listed) lookUp(Words[static_cast<size_t>(j)]);
    }
  }

  // 7. With the Turkish rules: a word of letters directly after an apostrophe
  //    is the suffix of the token before the apostrophe (a word, a number, a
  //    tag or placeholder, or a recognized token), which the speller checks
  //    together with it. A suffix is no stem of a further suffix.
  void MarkSuffixes() {
    for (size_t i = 0; i + 2 < Words.size(); ++i) {
      const TVkLWord& stem = Words[i];
      const TVkLWord& apostrophe = Words[i + 1];
      TVkLWord& suffix = Words[i + 2];
      const bool stemKind =
          (stem.FClass == TVkLWord::wcWord && stem.IsNormalWithNumbers() && !(stem.FExtraFlags & TVkLWord::efSuffix)) ||
          stem.FClass == TVkLWord::wcNumber || stem.FClass == TVkLWord::wcTag || stem.FClass == TVkLWord::wcOther;
      if (stemKind && apostrophe.FClass == TVkLWord::wcPunctuation && IsSingle(apostrophe, Segment, u"'\u2019") &&
          suffix.IsNormal() && (suffix.FFlags & (TVkLWord::cfLower | TVkLWord::cfCapitalized)) &&
          !(suffix.FFlags & TVkLWord::cfAccelerator))
        suffix.FExtraFlags |= TVkLWord::efSuffix;
    }
  }

  TVkLWordList& List;
  TVkLWordArray& Words;
  TWorkspace& Ws;
  const std::u16string& SegmentText;
  const char16_t* const Segment;
  TScanContext* const Context;
  const TCharInfo* const Table;
};

void TVkLWordList::PostProcess(const std::u16string& aSegment, const TVkLSpecialWordList* aSpecialWordList) {
  if (FWords.empty()) return;
  const TVkLWord& lastWord = FWords.back();
  if (lastWord.FPos < 0 || static_cast<size_t>(lastWord.FPos) + static_cast<size_t>(lastWord.FLen) > aSegment.size())
    return;  // the tokens are not of this text
  TRules rules(*this, aSegment);
  rules.SplitFinalMark();
  rules.ClassifySigns();
  rules.JoinAbbreviations();
  rules.MarkParagraphEnds();
  rules.RemoveJoinedStops();
  bool joined = !FWorkspace->Joins.empty();
  if (FOptions.Contains(opNonBreakableApostrophes)) joined = rules.JoinApostrophes() || joined;
  if (aSpecialWordList && aSpecialWordList->Count() > 0) rules.ListSpecialWords(*aSpecialWordList, joined);
  if (FOptions.Contains(opTurkishRules)) {
    rules.MarkSuffixes();
    MarkCode(FWords, aSegment.c_str());  // 8. Words of code in running text.
  }
}

}  // namespace Vesku::Lang
