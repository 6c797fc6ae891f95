#pragma once
// Text segmentation: the token record with its character flags, the
// recognizers of numbers, addresses, versions, URIs, entities, signs,
// enclosures and tags, the special-words list, and the tokenizer that splits
// one translation segment into a gapless, ordered array of classified tokens.
//
// Positions are 0-based counts of UTF-16 code units. A range is given by its
// first position and the position just past its end (first, last). Segment
// texts are read as null-terminated: a std::u16string's own terminator ends
// the text, and so does any U+0000 inside it.
//
// Character classes are those of single code units (platform/Unicode.h):
// letters, lower- and upper-case letters, punctuation, symbols, separators and
// white space by their Unicode general category; digits and hexadecimal digits
// are ASCII only. A surrogate half belongs to none of them.
//
// Nothing here fails: every input yields tokens. Only TVkLSpecialWordList::
// LoadFromFile throws (when its file exists but cannot be read).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vesku::Lang {

namespace Detail {
class TScanContext;
}

class TVkLWordList;
class TVkLSpecialWordList;

// ===========================================================================
// Token record

// One token of a segment: a plain value, copied freely.
struct TVkLWord {
  // The token's class; what FFlags holds depends on it.
  enum TWordClass : uint8_t {
    wcUnknown = 0,      // never produced by the tokenizer
    wcWhiteSpace = 1,   // FFlags: white-space flags (TWhiteSpaceFlag)
    wcWord = 2,         // FFlags: character flags (TCharFlag)
    wcTag = 3,          // FFlags: 0
    wcNumber = 4,       // FFlags: character flags (0 once SetFlags runs on a number again)
    wcSymbol = 5,       // FFlags: symbol kind (TSymbolKind), 0 for an unknown sign
    wcPunctuation = 6,  // FFlags: 0
    wcOther = 7,        // FFlags: recognizer kind or special-word type (TOtherKind)
  };

  // Character flags of wcWord and wcNumber tokens (see ComputeFlags).
  enum TCharFlag : uint16_t {
    cfCapitalized = 0x0001,      // the first code unit is an upper-case letter
    cfUpper = 0x0002,            // an upper-case letter after the first position
    cfLower = 0x0004,            // a lower-case letter
    cfDigit = 0x0008,            // an ASCII digit
    cfXDigit = 0x0010,           // all hexadecimal digits, not all ASCII digits (with cfHexa)
    cfPunctuation = 0x0020,      // punctuation other than U+00B7
    cfSeparator = 0x0040,        // a separator
    cfSymbol = 0x0080,           // a symbol
    cfHexa = 0x0100,             // same condition as cfXDigit
    cfAbbreviation = 0x0200,     // an abbreviation with its full stop (set by the tokenizer)
    cfUpperApostrophed = 0x0400, // an upper-case word after an apostrophe
    cfOther = 0x0800,            // a code unit of none of the classes above
    // With the Turkish rules: the word holds one accelerator marker ("&" or
    // "_", see AcceleratorIndex), and the other flags are those of the word
    // without it.
    cfAccelerator = 0x1000,
  };

  // White-space flags of wcWhiteSpace tokens.
  enum TWhiteSpaceFlag : uint16_t {
    wfSpace = 0x0001,    // U+0020
    wfTab = 0x0002,      // U+0009
    wfNewLine = 0x0004,  // U+000A, U+000D
    wfOther = 0x0008,    // anything else (also the two code units of a cleaned escape)
  };

  // Kinds of wcSymbol tokens.
  enum TSymbolKind : uint16_t {
    skEqual = 1,           // = ==
    skNotEqual = 2,        // <> ≠
    skLess = 3,            // <
    skLessOrEqual = 4,     // <= ≤
    skGreater = 5,         // >
    skGreaterOrEqual = 6,  // >= ≥
    skAlmostEqual = 7,     // ≈
    skIdentical = 8,       // ≡
    skDivision = 9,        // / ∕ ÷
    skMinus = 10,          // - −
    skNot = 11,            // ⌐
    skPlusMinus = 12,      // ±
    skInfinity = 13,       // ∞
    skMultiplication = 14, // *
    skPlus = 15,           // +
    skEllipsis = 16,       // ...
  };

  // Kinds of wcOther tokens: recognizer kinds (1-6) and special-word types
  // (0, 101-107; see TVkLSpecialWord::FType).
  enum TOtherKind : uint16_t {
    okNone = 0,
    okIPv4 = 1,
    okURI = 2,        // also e-mail addresses and bare web host names
    okVersion = 3,
    okFileName = 4,   // a file mask such as "*.txt"
    okExtension = 5,  // ".txt"
    okXMLEntity = 6,
    okPath = 7,       // a file path (with the Turkish rules)
    okCountry = 101,
    okRegion = 102,
    okCity = 103,
    okAcronym = 104,
    okName = 105,
    okOrganisation = 106,
    okProduct = 107,
  };

  // Bits of FExtraFlags.
  enum TExtraFlag : uint16_t {
    efParagraphEnd = 0x0001,  // white space after a full stop, or a final full stop
    // With the Turkish rules: a word of letters after an apostrophe whose
    // stem is the token before the apostrophe (Ankara'da, 3'te, %s'yi).
    efSuffix = 0x0002,
    // With the Turkish rules: a word that is part of code in running text (an
    // option, a list of option letters, an identifier, a METAVAR, text between
    // backticks; see MarkCode in the tokenizer). The speller does not examine
    // it, and accepts it as the stem of an apostrophe suffix.
    efCode = 0x0004,
  };

  TVkLWordList* FWordList = nullptr;  // the owning list (not owned); gives its options
  int32_t FPos = 0;                   // first code unit in the segment
  int32_t FLen = 0;                   // number of code units
  TWordClass FClass = wcUnknown;
  uint16_t FFlags = 0;                // see TWordClass
  uint16_t FExtraFlags = 0;           // TExtraFlag bits

  // A token with FExtraFlags cleared and FFlags 0; FFlags is set afterwards by
  // SetFlags or by the caller.
  static TVkLWord Create(TVkLWordList* aWordList, int32_t aPos, int32_t aLen, TWordClass aClass) {
    TVkLWord word;
    word.FWordList = aWordList;
    word.FPos = aPos;
    word.FLen = aLen;
    word.FClass = aClass;
    return word;
  }

  // Recomputes FFlags from the token's text in aSegment, by class:
  // white space gets its white-space flags; a word its character flags, or,
  // when a recognizer takes the whole word, that recognizer's class and kind
  // (it becomes a number, a sign or a wcOther token); a sign its kind when the
  // whole text is a known sign, else 0; every other class 0. Apostrophe rules
  // follow the options of FWordList. A range outside aSegment is cut to it.
  void SetFlags(const std::u16string& aSegment);

  // The token's text: FLen code units of aSegment from FPos (cut to aSegment).
  std::u16string GetText(std::u16string_view aSegment) const;
  // The part of that text from its 1-based position aPos, at most aLen long.
  std::u16string GetText(std::u16string_view aSegment, int32_t aPos, int32_t aLen) const;

  // Diagnostic texts, e.g. "Word" and "Capitalized+Lower"; nothing depends on them.
  std::u16string ClassAsString() const;
  std::u16string FlagsAsString() const;

  // The character flags of a word that holds something other than letters
  // and digits, and of one that holds something other than letters.
  static constexpr uint16_t cfNotLettersOrDigits = cfPunctuation | cfSeparator | cfSymbol | cfOther;
  static constexpr uint16_t cfNotLetters = cfNotLettersOrDigits | cfDigit;

  // A word longer than one code unit with punctuation, a separator, a symbol
  // or another character: the tokenizer tries to split it.
  bool Breakable() const { return FLen > 1 && FClass == wcWord && (FFlags & cfNotLettersOrDigits) != 0; }
  // A non-empty word of letters only (no digit, punctuation, separator, symbol, other).
  bool IsNormal() const { return FLen > 0 && FClass == wcWord && (FFlags & cfNotLetters) == 0; }
  // As IsNormal, but digits are allowed.
  bool IsNormalWithNumbers() const { return FLen > 0 && FClass == wcWord && (FFlags & cfNotLettersOrDigits) == 0; }
  // A word whose first letter is a capital and that has no lower-case letter.
  bool IsUpperCase() const { return FClass == wcWord && (FFlags & cfCapitalized) && !(FFlags & cfLower); }
  // A word with cfUpperApostrophed (D'ARTAGNAN).
  bool IsAposUpperCase() const { return FClass == wcWord && (FFlags & cfUpperApostrophed); }
  // A word with lower-case letters and at least one capital.
  bool IsMixedCase() const {
    return FClass == wcWord && (FFlags & cfLower) && (FFlags & (cfCapitalized | cfUpper));
  }
  // A word that took its full stop as an abbreviation ("etc.").
  bool IsAbbreviation() const { return FClass == wcWord && (FFlags & cfAbbreviation); }
};

using TVkLWordArray = std::vector<TVkLWord>;

// Punctuation or symbol, except U+005F "_" and U+00B7 "·".
bool IsBreakChar(char16_t c);

// The character flags (TVkLWord::TCharFlag) of the range [aFirst, aLast).
// aApostrophesJoined: the owning list keeps words joined across apostrophes;
// then a range longer than two code units whose second code unit is U+0027 or
// U+2019 and that has no lower-case letter from its third code unit on gets
// cfUpperApostrophed.
uint16_t ComputeFlags(const char16_t* aFirst, const char16_t* aLast, bool aApostrophesJoined);

// ===========================================================================
// Recognizers
//
// Each recognizer looks at the range [aFirst, aLast) of a text and returns
// the end of what it recognized at the range's start, or aFirst when it
// recognized nothing; on success it also reports a class and a kind (for
// numbers the kind is the character flags of the recognized text). A
// recognizer reads nothing at or past aLast: its answer depends on the range
// alone. Class and kind are left alone when nothing is recognized.

struct TMapping {
  std::u16string_view Text;
  uint16_t Value;  // TVkLWord::TSymbolKind
};

// The signs, tried in order; the first whose text begins the range wins.
extern const std::array<TMapping, 23> SymbolMappings;
// Enclosing delimiter pairs, paired by index and tried in order.
extern const std::array<std::u16string_view, 9> OpeningDelimiters;
extern const std::array<std::u16string_view, 9> ClosingDelimiters;

// The end of the recognized beginning of the range (or aFirst). Always sets
// aFlags to the range's character flags first; on an accepted match aClass and
// aFlags take the recognizer's class and kind. Tries, in this order: a range
// of digits only (a number); numbers, IPv4 addresses and versions; URIs, mail
// addresses, web host names, file masks, entities and extensions; signs.
// With aTurkishRules, host names without "www." (MatchHostName in UTurkish.h,
// with a port or path after them) are tried after the web host names.
const char16_t* Classify(const char16_t* aFirst, const char16_t* aLast,
                         TVkLWord::TWordClass& aClass, uint16_t& aFlags, bool aApostrophesJoined,
                         bool aTurkishRules = false);

// Four dot-separated groups of digits 0-255 (leading zeros allowed), optionally
// "/" and a network prefix 0-32: wcOther, okIPv4.
const char16_t* MatchIPv4(const char16_t* aFirst, const char16_t* aLast,
                          TVkLWord::TWordClass& aClass, uint16_t& aKind);
// Digits in groups of three after aGroup, an optional aDecimal with digits and
// an optional exponent: wcNumber.
const char16_t* MatchGroupedNumber(const char16_t* aFirst, const char16_t* aLast, char16_t aDecimal,
                                   char16_t aGroup, TVkLWord::TWordClass& aClass, uint16_t& aKind);
// "0x" with hexadecimal digits, or digits, an optional aDecimal with digits and
// an optional exponent: wcNumber.
const char16_t* MatchNumber(const char16_t* aFirst, const char16_t* aLast, char16_t aDecimal,
                            TVkLWord::TWordClass& aClass, uint16_t& aKind);
// Digits "." digits, further "." digits groups and an optional "(" build ")":
// wcOther, okVersion.
const char16_t* MatchVersion(const char16_t* aFirst, const char16_t* aLast,
                             TVkLWord::TWordClass& aClass, uint16_t& aKind);
// A URI after RFC 3986 (with or without "scheme:"), with user information,
// host (also an IPv6 literal), port, path, query and fragment; "%" with two
// hexadecimal digits counts wherever a character of the set counts: wcOther, okURI.
const char16_t* MatchURI(const char16_t* aFirst, const char16_t* aLast, bool aWithScheme,
                         TVkLWord::TWordClass& aClass, uint16_t& aKind);
// A mail address (something "@" host with a dot), read as a URI without scheme.
const char16_t* MatchEmail(const char16_t* aFirst, const char16_t* aLast,
                           TVkLWord::TWordClass& aClass, uint16_t& aKind);
// A host name beginning "www.", "ftp.", "smtp.", "mail." or "webmail.", read as
// a URI without scheme.
const char16_t* MatchWebHost(const char16_t* aFirst, const char16_t* aLast,
                             TVkLWord::TWordClass& aClass, uint16_t& aKind);
// "*." and letters or digits: wcOther, okFileName.
const char16_t* MatchFileMask(const char16_t* aFirst, const char16_t* aLast,
                              TVkLWord::TWordClass& aClass, uint16_t& aKind);
// "." and letters or digits: wcOther, okExtension.
const char16_t* MatchExtension(const char16_t* aFirst, const char16_t* aLast,
                               TVkLWord::TWordClass& aClass, uint16_t& aKind);
// "&#" digits ";", "&#x" hexadecimal digits ";" or "&" letters or digits ";":
// wcOther, okXMLEntity.
const char16_t* MatchEntity(const char16_t* aFirst, const char16_t* aLast,
                            TVkLWord::TWordClass& aClass, uint16_t& aKind);
// The first SymbolMappings text that begins the range: wcSymbol, its kind.
const char16_t* MatchSymbol(const char16_t* aFirst, const char16_t* aLast,
                            TVkLWord::TWordClass& aClass, uint16_t& aKind);
// True when the range begins with an opening delimiter and ends with its
// closing one, with something in between (ranges of four code units or fewer
// never are); aLen is the delimiter's length.
bool MatchEnclosure(const char16_t* aFirst, const char16_t* aLast, int32_t& aLen);
// At a "<": the position after a complete XML start, end or empty-element tag,
// or aPos. Reads up to the text's terminator at most.
const char16_t* MatchTag(const char16_t* aPos);

// ===========================================================================
// Special words

// One listed term.
class TVkLSpecialWord {
 public:
  TVkLSpecialWord(std::u16string aText, uint16_t aType, char16_t aGender, char16_t aNumber);

  // The longest beginning of FText made of letters or digits (may be empty).
  std::u16string_view LeadingWord() const;

  std::u16string FText;  // the term, possibly several words; never empty in a loaded list
  uint16_t FType;        // TVkLWord::TOtherKind: 0 or 101-107
  char16_t FGender;      // u'F', u'M', u'N' or 0
  char16_t FNumber;      // u'N', u'P', u'S' or 0
};

// Ordinal order of FText: code unit by code unit as unsigned numbers, a proper
// prefix before any longer text; no case folding, no locale.
struct TVkLSpecialWordComparer {
  static int Compare(const TVkLSpecialWord& aLeft, const TVkLSpecialWord& aRight);
};

// Owning list of special words, sorted by TVkLSpecialWordComparer after every
// load (entries of equal text keep the order in which they were added, so the
// special-words file wins over an addendum loaded after it). Duplicates stay.
//
// File format (special-words file and addendum files): the encoding is given
// by a byte-order mark (UTF-8, UTF-16 LE or BE), a file without one is read in
// the system's ANSI code page; one entry per line, lines end with CR LF or LF;
// each line is trimmed of code units up to U+0020; empty lines and lines
// beginning with "#" are comments; the rest is split at TAB into at most four
// fields: text, type ("Country", "Region", "City", "Acronym", "Name",
// "Organisation", "Product", any ASCII letter case; anything else is 0),
// gender ("F", "M" or "N") and number ("N", "P" or "S").
class TVkLSpecialWordList {
 public:
  // An empty list; with a file name, loads it as a special-words file.
  explicit TVkLSpecialWordList(const std::string& aFileName = {});   // UTF-8 path
  explicit TVkLSpecialWordList(const std::u16string& aFileName);
  TVkLSpecialWordList(const TVkLSpecialWordList&) = delete;
  TVkLSpecialWordList& operator=(const TVkLSpecialWordList&) = delete;
  TVkLSpecialWordList(TVkLSpecialWordList&&) = default;
  TVkLSpecialWordList& operator=(TVkLSpecialWordList&&) = default;

  // Adds the entries of a file. A missing file or an empty name changes
  // nothing. Unless aIsAddendum, the list is emptied first and every entry
  // whose upper-case form (simple one-to-one mapping) differs gets an
  // upper-case twin. Throws std::runtime_error when the file exists but cannot
  // be read; a failure after that ends reading quietly and keeps what was read.
  // The list is sorted afterwards.
  void LoadFromFile(const std::string& aFileName, bool aIsAddendum);   // UTF-8 path
  void LoadFromFile(const std::u16string& aFileName, bool aIsAddendum);

  // An entry whose text begins the null-terminated text aText: the exact text
  // if listed, else the longest listed beginning among the entries that share
  // a first word with it; aPos is its index. No word boundary is checked ("New"
  // is found in "Newton").
  bool Find(const char16_t* aText, int32_t& aPos) const;
  // Exact look-up: true when an entry's text equals aText; aPos is the lowest
  // such index (or, when false, where aText would be inserted).
  bool BinarySearch(std::u16string_view aText, int32_t& aPos) const;

  // With the Turkish case (set before loading), the upper-case twins of a
  // special-words file use the Turkish mapping: "İzmir" gets "İZMİR", not "İZMIR".
  void SetTurkishCase(bool aValue) { FTurkishCase = aValue; }
  bool TurkishCase() const { return FTurkishCase; }

  // Quick tests that answer "no" without a search: false only when no entry
  // begins the null-terminated text aText (so Find fails), resp. when no
  // entry equals aText (so BinarySearch fails). True says nothing.
  bool MayBegin(const char16_t* aText) const;
  bool MayEqual(std::u16string_view aText) const {
    if (!FFiltered) return true;
    const uint32_t bit = LeadHash(aText);
    return (FEqualBits[bit >> 6] >> (bit & 63)) & 1u;
  }
  // False only when no entry's LeadingWord is aLeadingWord. An entry that
  // begins a text and is not followed there by a letter or digit has the
  // text's leading word as its own, so a text whose leading word fails here
  // begins no entry at a word boundary.
  bool MayLead(std::u16string_view aLeadingWord) const {
    if (!FFiltered) return true;
    const uint32_t bit = LeadHash(aLeadingWord);
    return (FLeadBits[bit >> 6] >> (bit & 63)) & 1u;
  }
  // The bit of a text in FLeadBits and FEqualBits: by its length, its first
  // two and its last code unit, which tell most words apart in constant time.
  static uint32_t LeadHash(std::u16string_view aWord) {
    if (aWord.empty()) return 0;
    const uint64_t key = static_cast<uint64_t>(aWord.size()) << 48 | static_cast<uint64_t>(aWord[0]) << 32 |
                         static_cast<uint64_t>(aWord[aWord.size() > 1 ? 1 : 0]) << 16 | aWord.back();
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 48);
  }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const TVkLSpecialWord& operator[](int32_t aIndex) const { return *FItems[static_cast<size_t>(aIndex)]; }

  // Adds an entry without sorting (an entry with an empty text is dropped);
  // call Sort before the next look-up.
  void Add(std::unique_ptr<TVkLSpecialWord> aWord);
  void Sort();
  void Clear();

 private:
  // The first index whose text is not less than the key (the text aKey, or,
  // with aKeyLength < 0, the null-terminated text at aKey).
  int32_t LowerBound(const char16_t* aKey, ptrdiff_t aKeyLength) const;

  std::vector<std::unique_ptr<TVkLSpecialWord>> FItems;
  // The first four code units of every text packed into one number, in list
  // order: an ordered index that narrows each search to the entries that
  // share the key's first four code units. Valid after Sort, until Add.
  std::vector<uint64_t> FPrefixes;
  // One bit per hash of the first one to four code units of every text (as
  // many as it has, at most four), and one per first code unit, set by Sort
  // and valid while FFiltered: a text whose beginnings hit no set bit begins
  // no entry.
  std::vector<uint64_t> FStartBits;
  std::vector<uint64_t> FFirstUnits;
  // One bit per LeadHash of every entry's LeadingWord, and of every entry's
  // text (1 << 16 bits each); valid while FFiltered.
  std::vector<uint64_t> FLeadBits;
  std::vector<uint64_t> FEqualBits;
  bool FFiltered = false;
  bool FTurkishCase = false;
};

// ===========================================================================
// Tokenizer

// Splits one segment into tokens: white space, words, tags (XML tags and
// "<ut>"..."</ut>" regions), numbers, signs, punctuation and wcOther tokens
// (URIs, mail addresses, IP addresses, versions, special words). The tokens
// are in text order, do not overlap and cover the segment up to its end or
// its first U+0000; their positions refer to the caller's segment.
//
// Not copyable: every token refers back to its list.
class TVkLWordList {
 public:
  enum TOption : uint8_t {
    // Blank out rich-text escapes (backslash and n, r or t) when the segment
    // shows that it uses them: some escape is followed by a backslash or a capital.
    opCleanDetectedRTFEscapedChars = 0,
    // Blank out every such escape (wins over the option above).
    opCleanAllRTFEscapedChars = 1,
    // Keep words joined across an apostrophe (l'homme) and compute cfUpperApostrophed.
    opNonBreakableApostrophes = 2,
    // The Turkish rules: placeholders become tags; paths, mail addresses in
    // angle brackets and host names without "www." become wcOther tokens (and
    // escape cleaning leaves paths alone); accelerator markers stay inside
    // their word (cfAccelerator); a word after an apostrophe is marked as the
    // suffix of the token before it (efSuffix); words of code in running
    // text are marked as code (efCode).
    opTurkishRules = 3,
  };

  // A set of TOption in one byte.
  struct TOptions {
    uint8_t FBits;
    constexpr TOptions() : FBits(0) {}
    constexpr TOptions(std::initializer_list<TOption> aOptions) : FBits(0) {
      for (TOption o : aOptions) FBits = static_cast<uint8_t>(FBits | (1u << o));
    }
    constexpr bool Contains(TOption aOption) const { return (FBits >> aOption) & 1u; }
    constexpr void Include(TOption aOption) { FBits = static_cast<uint8_t>(FBits | (1u << aOption)); }
    constexpr void Exclude(TOption aOption) { FBits = static_cast<uint8_t>(FBits & ~(1u << aOption)); }
    friend constexpr bool operator==(TOptions a, TOptions b) { return a.FBits == b.FBits; }
  };

  // Stores aOptions and, for a non-empty segment, tokenizes it. The special
  // words list is optional and not owned; it must outlive the call.
  TVkLWordList(const std::u16string& aSegment, TOptions aOptions,
               const TVkLSpecialWordList* aSpecialWordList = nullptr);
  explicit TVkLWordList(TOptions aOptions = {});
  virtual ~TVkLWordList();
  TVkLWordList(const TVkLWordList&) = delete;
  TVkLWordList& operator=(const TVkLWordList&) = delete;

  // Discards the tokens and tokenizes aSegment. Escape cleaning follows
  // aOptions; the apostrophe rules follow the options given at construction.
  void FromSegment(const std::u16string& aSegment, TOptions aOptions,
                   const TVkLSpecialWordList* aSpecialWordList);

  const TVkLWordArray& Words() const { return FWords; }
  TOptions Options() const { return FOptions; }

  // The rules run on the finished token list (when it is not empty): a final
  // punctuation mark split off the last token, single signs reclassified,
  // abbreviations joined with their full stop, paragraph ends marked, words
  // joined across apostrophes (with opNonBreakableApostrophes) and listed words
  // turned into wcOther tokens of their type.
  virtual void PostProcess(const std::u16string& aSegment, const TVkLSpecialWordList* aSpecialWordList);

 private:
  enum class TScanState : uint8_t { ssWhiteSpace, ssWordRun, ssTagRegion };
  // The working storage of a list (USegmentTokenizer.cpp): lists come and go
  // one per segment, so the storage of a released list is kept for the next.
  struct TWorkspace;
  struct TWorkspaceRelease {
    void operator()(TWorkspace* aWorkspace) const;
  };
  static TWorkspace* AcquireWorkspace();
  // The scanner of one segment, one function per state, and the rules after
  // scanning, one function per rule.
  struct TScanner;
  struct TRules;

  // Inserts aWord (flags computed) at aIndex, or appends it for a negative
  // index, and splits it into its pieces; returns its index.
  int32_t AddWord(const std::u16string& aSegment, TVkLWord aWord, int32_t aIndex);
  void DeleteWord(int32_t aIndex);
  // The working text's escape pairs blanked into aClean; false when the
  // segment itself is to be scanned.
  static bool CleanRTFEscapedChars(const char16_t* aSegment, int32_t aLength, TOptions aOptions,
                                   std::u16string& aClean);
  void Scan(const std::u16string& aSegment, const char16_t* aText, const TVkLSpecialWordList* aSpecialWordList);
  bool MatchSpecialRun(const std::u16string& aSegment, const char16_t* aText,
                       const TVkLSpecialWordList* aSpecialWordList, int32_t& aBegin, int32_t& aEnd,
                       TScanState& aState);
  static int32_t MatchSpecialWord(const char16_t* aText, int32_t aPos, const TVkLSpecialWordList& aSpecialWordList,
                                  uint16_t& aType);
  void SplitWord(const char16_t* aSegment, TVkLWord aWord, const char16_t* aClassified, TVkLWordArray& aPieces);
  // Appends the pieces of the word [aFrom, aTo) when it is made of letters and
  // break characters that take part in no recognized token; false (and
  // nothing appended) for any other word.
  bool SplitPlainRun(const char16_t* aSegment, int32_t aFrom, int32_t aTo);

  TOptions FOptions;
  TVkLWordArray FWords;
  // Per-segment caches that keep tokenizing linear on long runs without
  // white space (valid during FromSegment only) and the reused buffers.
  std::unique_ptr<TWorkspace, TWorkspaceRelease> FWorkspace;
};

}  // namespace Vesku::Lang
