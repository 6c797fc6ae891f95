// Turkish case mapping, pronunciation of stems, the apostrophe-suffix grammar
// and the recognizers of placeholders, paths, bracketed addresses, host names,
// accelerator markers and code in running text.
#include "lang/UTurkish.h"

#include <algorithm>

#include "platform/Unicode.h"

namespace Vesku::Lang {

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiAlnum(char16_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }
bool IsIdentStart(char16_t c) { return IsAsciiLetter(c) || c == u'_'; }
bool IsIdentChar(char16_t c) { return IsAsciiAlnum(c) || c == u'_'; }
bool In(char16_t c, std::u16string_view aSet) { return c != 0 && aSet.find(c) != std::u16string_view::npos; }

// Longest placeholder looked at; anything longer is text.
constexpr int32_t kMaxPlaceholder = 64;

bool IsVowel(char16_t c) { return In(c, u"aeıioöuü"); }
bool IsBackVowel(char16_t c) { return In(c, u"aıou"); }
bool IsVoiceless(char16_t c) { return In(c, u"çfhkpsşt"); }

// Letters with a circumflex count as their plain vowel.
char16_t PlainVowel(char16_t c) {
  switch (c) {
    case u'â': return u'a';
    case u'î': return u'i';
    case u'û': return u'u';
    default: return c;
  }
}

TTurkishSound SoundOf(std::u16string_view aSpoken) {
  TTurkishSound sound;
  for (char16_t raw : aSpoken) {
    const char16_t c = PlainVowel(TurkishLower(raw));
    if (IsVowel(c)) {
      sound.LastVowel = c;
      sound.EndsInVowel = true;
      sound.Voiceless = false;
    } else if (Platform::IsLetter(c)) {
      sound.EndsInVowel = false;
      sound.Voiceless = IsVoiceless(c);
    }
  }
  return sound;
}

}  // namespace

// ---------------------------------------------------------------------------
// Case

char16_t TurkishLower(char16_t c) {
  if (c == u'I') return u'ı';
  if (c == u'\u0130') return u'i';
  return Platform::ToLower(c);
}

char16_t TurkishUpper(char16_t c) {
  if (c == u'i') return u'\u0130';
  if (c == u'ı') return u'I';
  return Platform::ToUpper(c);
}

std::u16string TurkishLowerCase(std::u16string_view aText) {
  std::u16string text(aText);
  for (char16_t& c : text) c = TurkishLower(c);
  return text;
}

std::u16string TurkishUpperCase(std::u16string_view aText) {
  std::u16string text(aText);
  for (char16_t& c : text) c = TurkishUpper(c);
  return text;
}

std::u16string TurkishCapitalized(std::u16string_view aText) {
  std::u16string text = TurkishLowerCase(aText);
  if (!text.empty()) text[0] = TurkishUpper(aText[0]);
  return text;
}

// ---------------------------------------------------------------------------
// Pronunciation

void TTurkishReadings::Add(TTurkishSound aSound) {
  if (aSound.LastVowel == 0) return;  // nothing to harmonise with
  for (int32_t i = 0; i < Count; ++i) {
    const TTurkishSound& s = Items[static_cast<size_t>(i)];
    if (s.LastVowel == aSound.LastVowel && s.EndsInVowel == aSound.EndsInVowel && s.Voiceless == aSound.Voiceless)
      return;
  }
  if (Count < static_cast<int32_t>(Items.size())) Items[static_cast<size_t>(Count++)] = aSound;
}

TTurkishReadings AnyReading() {
  TTurkishReadings readings;
  readings.Any = true;
  return readings;
}

TTurkishReadings ReadingsOfWord(std::u16string_view aWord) {
  TTurkishReadings readings;
  TTurkishSound sound = SoundOf(aWord);
  // Loan words with a long or palatal final syllable (sembol'e, Kemal'i,
  // kabul'ü): the front twin of the last vowel.
  if (!aWord.empty() && TurkishLower(aWord.back()) == u'l' && IsBackVowel(sound.LastVowel) &&
      TakesFrontSuffixesAfterL(aWord)) {
    sound.LastVowel = sound.LastVowel == u'a' ? u'e' : sound.LastVowel == u'o' ? u'ö' : sound.LastVowel == u'u' ? u'ü' : u'i';
  }
  readings.Add(sound);
  return readings;
}

TTurkishReadings ReadingsOfUnit(std::u16string_view aUnit) {
  TTurkishReadings readings;
  const std::u16string_view spoken = SpokenUnit(aUnit);
  if (spoken.empty()) return readings;
  readings.Add(SoundOf(spoken));
  // A single letter may also be the letter itself (g'ye, not only g'a).
  if (aUnit.size() == 1) {
    const TTurkishReadings letter = ReadingsOfAcronym(aUnit);
    for (int32_t i = 0; i < letter.Count; ++i) readings.Add(letter.Items[static_cast<size_t>(i)]);
  }
  readings.Derivational = true;  // 5 kg'lık
  return readings;
}

namespace {

// The spoken end of a whole number written with ASCII digits (leading zeros
// ignored): the name of its last non-zero place.
TTurkishSound SoundOfInteger(std::u16string_view aDigits) {
  static constexpr std::u16string_view kUnits[] = {u"sıfır", u"bir", u"iki",   u"üç",    u"dört",
                                                   u"beş",   u"altı", u"yedi", u"sekiz", u"dokuz"};
  static constexpr std::u16string_view kTens[] = {u"",      u"on",     u"yirmi",  u"otuz",   u"kırk",
                                                  u"elli",  u"altmış", u"yetmiş", u"seksen", u"doksan"};
  static constexpr std::u16string_view kScales[] = {u"",         u"bin",        u"milyon",   u"milyar",
                                                    u"trilyon", u"katrilyon", u"kentilyon"};
  size_t first = 0;
  while (first < aDigits.size() && aDigits[first] == u'0') ++first;
  if (first == aDigits.size()) return SoundOf(kUnits[0]);
  size_t zeros = 0;
  while (aDigits[aDigits.size() - 1 - zeros] == u'0') ++zeros;
  const int digit = aDigits[aDigits.size() - 1 - zeros] - u'0';
  if (zeros == 0) return SoundOf(kUnits[digit]);
  if (zeros == 1) return SoundOf(kTens[digit]);
  if (zeros == 2) return SoundOf(u"yüz");
  const size_t scale = zeros / 3;
  if (scale < std::size(kScales)) return SoundOf(kScales[scale]);
  return {};
}

}  // namespace

TTurkishReadings ReadingsOfTime(std::u16string_view aHours, std::u16string_view aMinutes) {
  TTurkishReadings readings;
  const bool onTheHour = std::all_of(aMinutes.begin(), aMinutes.end(), [](char16_t c) { return c == u'0'; });
  readings.Add(SoundOfInteger(onTheHour ? aHours : aMinutes));
  if (readings.Count == 0) return AnyReading();
  readings.Derivational = true;  // 11.00'lik tren
  return readings;
}

namespace {

TTurkishReadings ReadingsOfDigits(std::u16string_view aNumber) {
  // Digit groups and the separators between them.
  std::u16string digits, last;
  bool comma = false, dot = false, groupsOfThree = true;
  size_t groups = 0, dots = 0;
  for (size_t i = 0; i <= aNumber.size(); ++i) {
    const char16_t c = i < aNumber.size() ? aNumber[i] : u'.';
    if (IsAsciiDigit(c)) {
      last.push_back(c);
      digits.push_back(c);
      continue;
    }
    if (c != u'.' && c != u',') return AnyReading();  // hexadecimal, exponent, sign: unknown
    if (i < aNumber.size()) {
      (c == u'.' ? dot : comma) = true;
      if (c == u'.') ++dots;
    }
    if (groups > 0 && last.size() != 3) groupsOfThree = false;
    if (!last.empty()) ++groups;
    if (i < aNumber.size()) last.clear();
  }
  TTurkishReadings readings;
  if (digits.empty()) return AnyReading();
  if (!comma && !dot) {
    readings.Add(SoundOfInteger(digits));
    return readings;
  }
  // Dots before groups of three digits group thousands, as Turkish writes
  // them ("1.000" bin, "2.500.000" milyon); a single dot before two digits
  // separates hours and minutes, or the hundredths of a decimal, read by the
  // whole part when they are zero ("11.00" on bir).
  const size_t lead = aNumber.find(u'.');
  if (dot && !comma && groupsOfThree && lead > 0 && lead <= 3 && last.size() == 3) {
    readings.Add(SoundOfInteger(digits));
    return readings;
  }
  if (dots == 1 && !comma && last.size() == 2 && lead > 0 && lead + 3 == aNumber.size())
    return ReadingsOfTime(aNumber.substr(0, lead), last);
  // The part after the last separator read as a decimal fraction, or the
  // separators read as grouping of thousands.
  readings.Add(SoundOfInteger(last.empty() ? std::u16string_view(digits) : std::u16string_view(last)));  // "3." is 3
  if (groupsOfThree) readings.Add(SoundOfInteger(digits));
  if (readings.Count == 0) return AnyReading();
  return readings;
}

}  // namespace

TTurkishReadings ReadingsOfNumber(std::u16string_view aNumber) {
  TTurkishReadings readings = ReadingsOfDigits(aNumber);
  if (!readings.Any) readings.Derivational = readings.Ordinal = true;
  return readings;
}

namespace {

// Whether an acronym can be spoken as a word.
bool IsSpokenAsWord(std::u16string_view aAcronym) {
  // No two consonants at its start or end, never three in a row (not ABD,
  // HTML, URL, DNS).
  int32_t run = 0, longest = 0;
  bool startsWithTwo = false;
  for (size_t i = 0; i < aAcronym.size(); ++i) {
    const bool consonant = !IsVowel(PlainVowel(TurkishLower(aAcronym[i])));
    run = consonant ? run + 1 : 0;
    longest = std::max(longest, run);
    if (i == 1 && run == 2) startsWithTwo = true;
  }
  return longest < 3 && run < 2 && !startsWithTwo;
}

}  // namespace

TTurkishReadings ReadingsOfAcronym(std::u16string_view aAcronym) {
  struct TUnit {
    std::u16string_view Text, Spoken;
  };
  // Units in capitals, also read by their names (25 MB'tan); the lower-case
  // ones are in the table of ReadingsOfUnit.
  static constexpr TUnit kUnits[] = {{u"KB", u"kilobayt"}, {u"MB", u"megabayt"}, {u"GB", u"gigabayt"},
                                     {u"TB", u"terabayt"}, {u"TL", u"lira"}};
  TTurkishReadings readings;
  if (aAcronym.empty()) return readings;
  readings.Derivational = true;  // ABD'li, KDV'siz
  for (const TUnit& unit : kUnits)
    if (unit.Text == aAcronym) readings.Add(SoundOf(unit.Spoken));
  // The name of the last letter; some letters have two names.
  switch (TurkishLower(aAcronym.back())) {
    case u'a': readings.Add(SoundOf(u"a")); break;
    case u'e': readings.Add(SoundOf(u"e")); break;
    case u'ı': readings.Add(SoundOf(u"ı")); break;
    case u'i': readings.Add(SoundOf(u"i")); break;
    case u'o': readings.Add(SoundOf(u"o")); break;
    case u'ö': readings.Add(SoundOf(u"ö")); break;
    case u'u': readings.Add(SoundOf(u"u")); break;
    case u'ü': readings.Add(SoundOf(u"ü")); break;
    case u'h':
      readings.Add(SoundOf(u"he"));
      readings.Add(SoundOf(u"ha"));
      break;
    case u'k': readings.Add(SoundOf(u"ke")); break;  // TDK'ye, not TDK'ya
    case u'n':
      // ne, and en as a variable is read in mathematics (n'inci, N'e kadar)
      readings.Add(SoundOf(u"ne"));
      readings.Add(SoundOf(u"en"));
      break;
    case u's':
      // se, and es as computing acronyms are commonly read (DNS'e, SMS'e)
      readings.Add(SoundOf(u"se"));
      readings.Add(SoundOf(u"es"));
      break;
    case u'q': readings.Add(SoundOf(u"kü")); break;
    case u'w':
      readings.Add(SoundOf(u"dabılyu"));
      readings.Add(SoundOf(u"ve"));
      break;
    case u'x': readings.Add(SoundOf(u"iks")); break;
    default:
      if (Platform::IsLetter(aAcronym.back())) {
        // b be, c ce, ç çe, d de, f fe, g ge, ğ ğe, j je, l le, m me, n ne,
        // p pe, r re, s se, ş şe, t te, v ve, y ye, z ze
        readings.Add(TTurkishSound{u'e', true, false});
      } else if (IsAsciiDigit(aAcronym.back())) {
        size_t k = aAcronym.size();
        while (k > 0 && IsAsciiDigit(aAcronym[k - 1])) --k;
        readings.Add(SoundOfInteger(aAcronym.substr(k)));
      }
      break;
  }
  // Read as a word (NATO, ASELSAN, TÜBİTAK) when it can be spoken as one.
  // A short acronym of ASCII letters is often an English one whose "I" is
  // the dotted i when read as a word (URI'si, PIN'i, API'si, ABI'ye): that
  // reading too. Longer ones are Turkish words in capitals (KULLANICI'ya).
  if (IsSpokenAsWord(aAcronym)) {
    const auto addWord = [&readings](std::u16string_view aWord) {
      const TTurkishReadings word = ReadingsOfWord(aWord);
      for (int32_t i = 0; i < word.Count; ++i) readings.Add(word.Items[static_cast<size_t>(i)]);
    };
    addWord(aAcronym);
    const bool shortAscii = aAcronym.size() <= 5 && std::all_of(aAcronym.begin(), aAcronym.end(), [](char16_t c) {
      return c >= u'A' && c <= u'Z';
    });
    if (shortAscii && aAcronym.find(u'I') != std::u16string_view::npos) {
      std::u16string dotted(aAcronym);
      std::replace(dotted.begin(), dotted.end(), u'I', u'\u0130');
      addWord(dotted);
    }
  }
  return readings;
}

// ---------------------------------------------------------------------------
// Suffix chains
//
// A small state machine over morphemes written with archiphonemes: A (a/e),
// I (ı/i/u/ü), D (d/t). A morpheme's buffer letter (the y of -(y)A, the n of
// -(n)In, the s of -(s)I) is spoken only after a vowel; the linking vowel of
// -(I)m is spoken only after a consonant. The search tries every morpheme
// that fits the text at each step, so ambiguous chains (-in: genitive or
// possessive) are handled by backtracking over a few short branches.

namespace {

enum TState : uint8_t {
  stStart,      // the stem
  stDerived,    // a derivational, ordinal suffix: a new stem, complete
  stPlural,     // -lAr
  stPossessed,  // a possessive other than the third person
  stThird,      // -(s)I, -lArI: cases take an n
  stCase,       // a case other than locative and genitive
  stLocGen,     // locative or genitive: -ki may follow
  stKi,         // -ki: cases take an n
  stKiPlural,   // -ki -lAr
  stCopulaPast, // -(y)DI, -(y)sA: person endings may follow
  stEvidential, // -(y)mIş
  stFinal,      // nothing more
};

enum TBuffer : uint8_t {
  bfNone,
  bfAfterVowel,      // the first letter only after a vowel: (y)A, (n)In, (s)I
  bfAfterConsonant,  // the first letter only after a consonant: (I)m
};

struct TMorpheme {
  std::u16string_view Text;
  TBuffer Buffer;
  TState To;
};

// Morpheme groups by the states they leave.
const TMorpheme kPlural{u"lAr", bfNone, stPlural};
const TMorpheme kPossessive[] = {{u"Im", bfAfterConsonant, stPossessed},   {u"In", bfAfterConsonant, stPossessed},
                                 {u"ImIz", bfAfterConsonant, stPossessed}, {u"InIz", bfAfterConsonant, stPossessed},
                                 {u"sI", bfAfterVowel, stThird},            {u"lArI", bfNone, stThird}};
const TMorpheme kCases[] = {{u"yI", bfAfterVowel, stCase},  {u"yA", bfAfterVowel, stCase},
                            {u"DA", bfNone, stLocGen},      {u"DAn", bfNone, stCase},
                            {u"nIn", bfAfterVowel, stLocGen}, {u"ylA", bfAfterVowel, stCase}};
const TMorpheme kCasesWithN[] = {{u"nI", bfNone, stCase},    {u"nA", bfNone, stCase},
                                 {u"ndA", bfNone, stLocGen}, {u"ndAn", bfNone, stCase},
                                 {u"nIn", bfNone, stLocGen}, {u"ylA", bfAfterVowel, stCase}};
const TMorpheme kCopula[] = {{u"DIr", bfNone, stFinal},         {u"yDI", bfAfterVowel, stCopulaPast},
                             {u"ymIş", bfAfterVowel, stEvidential}, {u"ysA", bfAfterVowel, stCopulaPast},
                             {u"yken", bfAfterVowel, stFinal},  {u"yIm", bfAfterVowel, stFinal},
                             {u"sIn", bfNone, stFinal},         {u"yIz", bfAfterVowel, stFinal},
                             {u"sInIz", bfNone, stFinal}};
const TMorpheme kPastPerson[] = {{u"m", bfNone, stFinal}, {u"n", bfNone, stFinal}, {u"k", bfNone, stFinal},
                                 {u"nIz", bfNone, stFinal}, {u"lAr", bfNone, stFinal}};
const TMorpheme kEvidentialPerson[] = {{u"Im", bfNone, stFinal},    {u"sIn", bfNone, stFinal},
                                       {u"Iz", bfNone, stFinal},    {u"sInIz", bfNone, stFinal},
                                       {u"lAr", bfNone, stFinal},   {u"DIr", bfNone, stFinal}};
const TMorpheme kKi{u"ki", bfNone, stKi};
const TMorpheme kThirdAfterPlural{u"I", bfNone, stThird};
// Derivational suffixes kept apart by the apostrophe after numbers,
// abbreviations and units (1990'lı, ABD'li, KDV'siz, 16'lık); the ordinal and
// the distributive after numbers (1'inci, 2'nci, 6'ncı, 3'er, 6'şar).
const TMorpheme kDerivational[] = {{u"lI", bfNone, stDerived}, {u"lIk", bfNone, stDerived},
                                   {u"sIz", bfNone, stDerived}};
const TMorpheme kOrdinal[] = {{u"IncI", bfAfterConsonant, stDerived}, {u"şAr", bfAfterVowel, stCase}};

// Realizes aMorpheme after aSound and matches it against aText at aPos; on a
// match returns the position after it and updates aSound, else -1.
int32_t MatchMorpheme(const TMorpheme& aMorpheme, std::u16string_view aText, size_t aPos, TTurkishSound& aSound) {
  TTurkishSound sound = aSound;
  size_t pos = aPos;
  for (size_t k = 0; k < aMorpheme.Text.size(); ++k) {
    char16_t c = aMorpheme.Text[k];
    if (k == 0 && aMorpheme.Buffer == bfAfterVowel && !sound.EndsInVowel) continue;
    if (k == 0 && aMorpheme.Buffer == bfAfterConsonant && sound.EndsInVowel) continue;
    const char16_t v = sound.LastVowel;
    switch (c) {
      case u'A': c = IsBackVowel(v) ? u'a' : u'e'; break;
      case u'I': c = (v == u'a' || v == u'ı') ? u'ı' : (v == u'o' || v == u'u') ? u'u' : (v == u'ö' || v == u'ü') ? u'ü' : u'i'; break;
      case u'D': c = sound.Voiceless ? u't' : u'd'; break;
      default: break;
    }
    if (pos >= aText.size() || aText[pos] != c) return -1;
    ++pos;
    if (IsVowel(c)) {
      sound.LastVowel = c;
      sound.EndsInVowel = true;
      sound.Voiceless = false;
    } else {
      sound.EndsInVowel = false;
      sound.Voiceless = IsVoiceless(c);
    }
  }
  aSound = sound;
  return static_cast<int32_t>(pos);
}

bool Accepts(TState aState, std::u16string_view aText, size_t aPos, TTurkishSound aSound);

template <class TList>
bool TryAll(const TList& aList, std::u16string_view aText, size_t aPos, TTurkishSound aSound) {
  for (const TMorpheme& m : aList) {
    TTurkishSound sound = aSound;
    const int32_t next = MatchMorpheme(m, aText, aPos, sound);
    if (next > static_cast<int32_t>(aPos) && Accepts(m.To, aText, static_cast<size_t>(next), sound)) return true;
  }
  return false;
}

bool TryOne(const TMorpheme& aMorpheme, std::u16string_view aText, size_t aPos, TTurkishSound aSound) {
  const TMorpheme list[] = {aMorpheme};
  return TryAll(list, aText, aPos, aSound);
}

// Whether the rest of aText from aPos is a valid continuation from aState.
bool Accepts(TState aState, std::u16string_view aText, size_t aPos, TTurkishSound aSound) {
  if (aPos == aText.size()) return aState != stStart;
  switch (aState) {
    case stStart:
    case stDerived:
      return TryOne(kPlural, aText, aPos, aSound) || TryAll(kPossessive, aText, aPos, aSound) ||
             TryAll(kCases, aText, aPos, aSound) || TryAll(kCopula, aText, aPos, aSound);
    case stPlural: {
      const TMorpheme possessive[] = {kPossessive[0], kPossessive[1], kPossessive[2], kPossessive[3],
                                      kThirdAfterPlural};
      return TryAll(possessive, aText, aPos, aSound) || TryAll(kCases, aText, aPos, aSound) ||
             TryAll(kCopula, aText, aPos, aSound);
    }
    case stPossessed:
      return TryAll(kCases, aText, aPos, aSound) || TryAll(kCopula, aText, aPos, aSound);
    case stThird:
      return TryAll(kCasesWithN, aText, aPos, aSound) || TryAll(kCopula, aText, aPos, aSound);
    case stCase:
      return TryAll(kCopula, aText, aPos, aSound);
    case stLocGen:
      return TryOne(kKi, aText, aPos, aSound) || TryAll(kCopula, aText, aPos, aSound);
    case stKi:
      return TryOne(kPlural, aText, aPos, aSound) || TryAll(kCasesWithN, aText, aPos, aSound) ||
             TryAll(kCopula, aText, aPos, aSound);
    case stKiPlural:
      return TryAll(kCases, aText, aPos, aSound) || TryAll(kCopula, aText, aPos, aSound);
    case stCopulaPast:
      return TryAll(kPastPerson, aText, aPos, aSound);
    case stEvidential:
      return TryAll(kEvidentialPerson, aText, aPos, aSound);
    case stFinal:
      return false;
  }
  return false;
}

// The chain from the stem, with the first suffixes the readings allow.
bool AcceptsAfterStem(std::u16string_view aText, TTurkishSound aSound, const TTurkishReadings& aReadings) {
  if (aReadings.Derivational && TryAll(kDerivational, aText, 0, aSound)) return true;
  if (aReadings.Ordinal && TryAll(kOrdinal, aText, 0, aSound)) return true;
  if (aReadings.Plural && TryOne(kPlural, aText, 0, aSound)) return true;
  return TryAll(kPossessive, aText, 0, aSound) || TryAll(kCases, aText, 0, aSound) ||
         TryAll(kCopula, aText, 0, aSound);
}

}  // namespace

bool IsTurkishSuffixChain(std::u16string_view aSuffix, const TTurkishReadings& aReadings) {
  // Longer than any chain of the grammar: not a suffix.
  if (aSuffix.empty() || aSuffix.size() > 24) return false;
  const std::u16string text = TurkishLowerCase(aSuffix);
  if (aReadings.Any) {
    for (char16_t v : std::u16string_view(u"aeıioöuü"))
      for (int ending = 0; ending < 3; ++ending)
        if (AcceptsAfterStem(text, TTurkishSound{v, ending == 0, ending == 2}, aReadings)) return true;
    return false;
  }
  for (int32_t i = 0; i < aReadings.Count; ++i)
    if (AcceptsAfterStem(text, aReadings.Items[static_cast<size_t>(i)], aReadings)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Placeholders

namespace {

// printf after the "%" (and Python's "(name)"): flags, width, precision,
// length and a conversion; the end or null.
const char16_t* PrintfConversion(const char16_t* p) {
  const char16_t* start = p;
  auto tooLong = [&]() { return p - start > kMaxPlaceholder; };
  // An argument number "1$".
  const char16_t* q = p;
  while (IsAsciiDigit(*q)) ++q;
  if (q > p && *q == u'$') p = q + 1;
  while (In(*p, u"-+ #0'") && !tooLong()) ++p;
  if (*p == u'*') {
    ++p;
    q = p;
    while (IsAsciiDigit(*q)) ++q;
    if (q > p && *q == u'$') p = q + 1;
  } else {
    while (IsAsciiDigit(*p) && !tooLong()) ++p;
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') ++p;
    else
      while (IsAsciiDigit(*p) && !tooLong()) ++p;
  }
  if (tooLong()) return nullptr;
  if ((p[0] == u'h' && p[1] == u'h') || (p[0] == u'l' && p[1] == u'l')) p += 2;
  else if (In(*p, u"hlLqjzt")) ++p;
  if (In(*p, u"diouxXeEfFgGaAcspnCS@")) return p + 1;
  return nullptr;
}

const char16_t* PercentPlaceholder(const char16_t* aPos) {
  const char16_t* p = aPos + 1;
  if (*p == u'%') return p + 1;
  if (*p == u'(') {
    const char16_t* q = p + 1;
    if (!IsIdentStart(*q)) return aPos;
    while (IsIdentChar(*q) && q - aPos < kMaxPlaceholder) ++q;
    if (*q != u')') return aPos;
    const char16_t* end = PrintfConversion(q + 1);
    return end ? end : aPos;
  }
  if (const char16_t* end = PrintfConversion(p)) return end;
  // Qt: %1 to %99, also with "L" for a localized number.
  if (*p == u'L') ++p;
  const char16_t* q = p;
  while (IsAsciiDigit(*q) && q - p < 2) ++q;
  if (q > p && !(q - p == 1 && *p == u'0')) return q;
  return aPos;
}

const char16_t* BracePlaceholder(const char16_t* aPos) {
  const char16_t* p = aPos + 1;
  auto limit = [&](const char16_t* q) { return q - aPos > kMaxPlaceholder; };
  if (*p == u'{') {
    // A template variable: {{ name }}, {{ name|filter }}.
    const char16_t* q = p + 1;
    while (*q == u' ') ++q;
    const char16_t* content = q;
    while (*q != 0 && !In(*q, u"{}\n\r") && !limit(q)) ++q;
    if (q == content || q[0] != u'}' || q[1] != u'}' || limit(q)) return aPos;
    return q + 2;
  }
  // {}, {0}, {name}, {obj.attr}, then an optional conversion, format spec
  // ({0:>10}) or ICU/.NET argument type and style ({0,number}, {0,-10}).
  const char16_t* q = p;
  if (IsAsciiDigit(*q)) {
    while (IsAsciiDigit(*q)) ++q;
  } else if (IsIdentStart(*q)) {
    while ((IsIdentChar(*q) || *q == u'.') && !limit(q)) ++q;
  }
  if (*q == u'!' && In(q[1], u"rsa")) q += 2;
  if (*q == u':' || (*q == u',' && q > p)) {
    const bool icu = *q == u',';
    ++q;
    while (*q != 0 && !In(*q, u"{}\n\r") && (icu || *q != u' ') && !limit(q)) ++q;
  }
  if (*q != u'}' || limit(q)) return aPos;
  return q + 1;
}

const char16_t* DollarPlaceholder(const char16_t* aPos) {
  const char16_t* p = aPos + 1;
  if (*p == u'{') {
    const char16_t* q = p + 1;
    if (!IsIdentStart(*q)) return aPos;
    while (*q != 0 && *q != u'}' && !Platform::IsWhiteSpace(*q) && q - aPos < kMaxPlaceholder) ++q;
    return *q == u'}' ? q + 1 : aPos;
  }
  if (!IsIdentStart(*p)) return aPos;
  while (IsIdentChar(*p) && p - aPos < kMaxPlaceholder) ++p;
  return p;
}

}  // namespace

const char16_t* MatchPlaceholder(const char16_t* aPos) {
  switch (*aPos) {
    case u'%': return PercentPlaceholder(aPos);
    case u'{': return BracePlaceholder(aPos);
    case u'$': return DollarPlaceholder(aPos);
    default: return aPos;
  }
}

// ---------------------------------------------------------------------------
// Paths, addresses, host names

namespace {

bool IsPathChar(char16_t c) {
  return c != 0 && (Platform::IsLetterOrDigit(c) || In(c, u"._-~+@#$%=!&()[]{},"));
}

// A run of path characters from p; its end.
const char16_t* SkipSegment(const char16_t* p) {
  while (IsPathChar(*p)) ++p;
  return p;
}

// Reads segments after separators; returns the end and counts the segments.
const char16_t* ReadSegments(const char16_t* p, char16_t aSeparator, int& aSegments) {
  for (;;) {
    const char16_t* end = SkipSegment(p);
    if (end == p) return p;  // an empty segment ends the path (a final separator stays)
    ++aSegments;
    p = end;
    if (*p != aSeparator) return p;
    ++p;
  }
}

// Sentence punctuation after a path is not part of it.
const char16_t* TrimPathEnd(const char16_t* aStart, const char16_t* aEnd) {
  bool open = false;
  for (const char16_t* p = aStart; p < aEnd; ++p) open = open || *p == u'(';
  while (aEnd > aStart && (In(aEnd[-1], u".,;:!]}") || (aEnd[-1] == u')' && !open))) --aEnd;
  return aEnd;
}

}  // namespace

const char16_t* MatchPath(const char16_t* aPos) {
  const char16_t* p = aPos;
  int segments = 0;
  const char16_t* end = aPos;
  if (IsAsciiLetter(p[0]) && p[1] == u':' && p[2] == u'\\') {
    end = ReadSegments(p + 3, u'\\', segments);
    if (segments < 1) return aPos;
  } else if (p[0] == u'\\' && p[1] == u'\\') {
    end = ReadSegments(p + 2, u'\\', segments);
    if (segments < 2) return aPos;
  } else if (p[0] == u'/' || (p[0] == u'~' && p[1] == u'/')) {
    end = ReadSegments(p + (p[0] == u'~' ? 2 : 1), u'/', segments);
    if (segments < (p[0] == u'~' ? 1 : 2)) return aPos;
  } else if (p[0] == u'.' && (p[1] == u'/' || (p[1] == u'.' && p[2] == u'/'))) {
    end = ReadSegments(p + (p[1] == u'/' ? 2 : 3), u'/', segments);
    if (segments < 1) return aPos;
  } else {
    return aPos;
  }
  end = TrimPathEnd(aPos, end);
  return end > aPos + 2 ? end : aPos;
}

const char16_t* MatchBracketedEmail(const char16_t* aPos) {
  if (*aPos != u'<') return aPos;
  const char16_t* p = aPos + 1;
  const char16_t* local = p;
  while ((IsAsciiAlnum(*p) || In(*p, u"._%+-")) && p - aPos < 256) ++p;
  if (p == local || *p != u'@') return aPos;
  ++p;
  const char16_t* domain = p;
  bool dot = false;
  while ((IsAsciiAlnum(*p) || *p == u'-' || *p == u'.') && p - aPos < 512) {
    dot = dot || (*p == u'.' && p > domain);
    ++p;
  }
  if (!dot || *p != u'>' || p[-1] == u'.') return aPos;
  return p + 1;
}

const char16_t* MatchHostName(const char16_t* aFirst, const char16_t* aLast) {
  // Common top-level domains; two-letter ones that are also Turkish words
  // (de, ve, ne, ki, ...) are left out so that a missing space is still found.
  static constexpr std::u16string_view kDomains[] = {
      u"com", u"net", u"org", u"edu", u"gov", u"mil", u"int", u"info", u"biz", u"io", u"tr",  u"uk",
      u"us",  u"eu",  u"fr",  u"nl",  u"ru",  u"jp",  u"cn",  u"ch",   u"au",  u"ca", u"es",  u"se",
      u"pl",  u"cz",  u"gr",  u"br",  u"dk",  u"fi",  u"co",  u"tv",   u"app", u"dev", u"gov", u"xyz"};
  if (aFirst >= aLast || !IsAsciiAlnum(*aFirst)) return aFirst;
  const char16_t* p = aFirst;
  int labels = 0;
  const char16_t* end = aFirst;
  std::u16string_view lastLabel;
  while (p < aLast && p - aFirst <= 253) {
    const char16_t* q = p;
    while (q < aLast && (IsAsciiAlnum(*q) || *q == u'-')) ++q;
    if (q == p) break;
    ++labels;
    lastLabel = std::u16string_view(p, static_cast<size_t>(q - p));
    end = q;
    if (q < aLast && *q == u'.' && q + 1 < aLast && IsAsciiAlnum(q[1])) {
      p = q + 1;
    } else {
      break;
    }
  }
  if (labels < 2 || end - aFirst > 253) return aFirst;
  for (std::u16string_view domain : kDomains) {
    if (domain.size() != lastLabel.size()) continue;
    bool same = true;
    for (size_t i = 0; i < domain.size() && same; ++i) same = (lastLabel[i] | 0x20) == domain[i];
    if (same) return end;
  }
  return aFirst;
}

// ---------------------------------------------------------------------------
// Code in running text

namespace {

bool IsAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsAsciiLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsOptionChar(char16_t c) { return IsAsciiAlnum(c) || c == u'-' || c == u'_'; }

// File name extensions that make a name of two parts a file name (config.h);
// a Turkish word after a missing space (bitti.sonra) is none of them.
bool IsKnownExtension(std::u16string_view aPart) {
  static constexpr std::u16string_view kExtensions[] = {
      u"a",    u"am",   u"bat",  u"bin",  u"bz2", u"c",    u"cc",   u"cfg",  u"conf", u"cpp",  u"css", u"csv",
      u"d",    u"deb",  u"desktop", u"dll", u"doc", u"el",  u"exe",  u"gif",  u"go",   u"gz",   u"h",   u"hpp",
      u"htm",  u"html", u"in",   u"ini",  u"iso", u"jar",  u"java", u"jpeg", u"jpg",  u"js",   u"json", u"la",
      u"lock", u"log",  u"md",   u"mo",   u"o",   u"odt",  u"ogg",  u"pc",   u"pdf",  u"php",  u"pl",  u"png",
      u"po",   u"pot",  u"ps",   u"py",   u"rb",  u"rc",   u"rpm",  u"rs",   u"s",    u"sh",   u"so",  u"sql",
      u"svg",  u"tar",  u"tex",  u"tgz",  u"toml", u"ts",  u"txt",  u"wav",  u"xml",  u"xz",   u"yaml", u"yml",
      u"zip"};
  for (std::u16string_view e : kExtensions)
    if (e == aPart) return true;
  return false;
}

}  // namespace

const char16_t* MatchOption(const char16_t* aPos, const char16_t* aLast) {
  const char16_t* p = aPos;
  if (p >= aLast || *p != u'-') return aPos;
  ++p;
  const bool longOption = p < aLast && *p == u'-';
  if (longOption) ++p;
  if (p >= aLast || !(longOption ? IsAsciiLetter(*p) : IsAsciiAlnum(*p))) return aPos;
  while (p < aLast && IsOptionChar(*p)) {
    if (p - aPos > kMaxCode) return aPos;
    ++p;
  }
  // A quoted value: -d'\:', -n'rn' (without its closing quote it is a
  // suffix: --force'u).
  if (p < aLast && (*p == u'\'' || *p == u'"')) {
    const char16_t quote = *p;
    const char16_t* q = p + 1;
    while (q < aLast && *q != quote && *q != 0 && !Platform::IsWhiteSpace(*q) && q - aPos <= kMaxCode) ++q;
    return q < aLast && *q == quote && q > p + 1 ? q + 1 : p;
  }
  // A value: --opt=VALUE, --color[=WHEN], -i[SUFFIX].
  const bool bracket = p < aLast && p[0] == u'[';
  if (p < aLast && (*p == u'=' || bracket)) {
    const char16_t* q = p + (bracket && p + 1 < aLast && p[1] == u'=' ? 2 : 1);
    if (!bracket && q < aLast && (*q == u'\'' || *q == u'"')) {
      // A quoted value: --format='%h %s', up to its closing quote.
      const char16_t quote = *q++;
      while (q < aLast && *q != quote && *q != 0 && *q != u'\n' && q - aPos <= kMaxCode) ++q;
      return q < aLast && *q == quote ? q + 1 : p;
    }
    // An apostrophe ends the value: its suffix follows (--block-size=1'e).
    while (q < aLast && *q != 0 && !Platform::IsWhiteSpace(*q) && !In(*q, u"])|'\u2019")) {
      if (q - aPos > kMaxCode) return aPos;
      ++q;
    }
    if (bracket) {
      if (q < aLast && *q == u']') p = q + 1;
    } else {
      // Sentence punctuation after the value is not part of it.
      while (q > p + 1 && In(q[-1], u".,;:!?)")) --q;
      p = q;
    }
  }
  return p;
}

const char16_t* MatchOptionList(const char16_t* aPos, const char16_t* aLast) {
  if (aPos >= aLast || (*aPos != u'[' && *aPos != u'(')) return aPos;
  const char16_t close = *aPos == u'[' ? u']' : u')';
  const char16_t* p = aPos + 1;
  bool several = false;
  for (;;) {
    if (p - aPos > kMaxCode) return aPos;
    const char16_t* end = MatchOption(p, aLast);
    // One item alone must be an option: "(a)" and "(ve)" are text.
    if (end > p) several = true;
    if (end == p) {
      while (end < aLast && IsAsciiAlnum(*end) && end - p < 3) ++end;
      if (end == p || end - p > 2) return aPos;
    }
    p = end;
    const char16_t* q = p;
    while (q < aLast && *q == u' ') ++q;
    if (q < aLast && *q == close) return several ? q + 1 : aPos;
    if (q >= aLast || !In(*q, u",/|")) return aPos;
    several = true;
    const bool bar = *q == u'|';
    if (!bar && q != p) return aPos;  // spaces only around "|"
    ++q;
    while (bar && q < aLast && *q == u' ') ++q;
    p = q;
  }
}

const char16_t* MatchIdentifier(const char16_t* aPos, const char16_t* aLast) {
  const char16_t* p = aPos;
  if (p >= aLast || !(IsAsciiLetter(*p) || *p == u'_' || (*p > 0x7F && Platform::IsLetter(*p)))) return aPos;
  int32_t underscores = 0, parts = 0;
  bool ascii = true, digit = false, camel = false, lower = false, scoped = false;
  std::u16string_view lastPart;
  for (;;) {
    const char16_t* part = p;
    while (p < aLast && (IsAsciiAlnum(*p) || *p == u'_' || (*p > 0x7F && Platform::IsLetterOrDigit(*p)))) {
      if (p - aPos > kMaxCode) return aPos;
      const char16_t c = *p;
      if (c > 0x7F) ascii = false;
      if (IsAsciiDigit(c)) digit = true;
      if (c == u'_') {
        ++underscores;
      } else if (c < 0x80 ? IsAsciiLower(c) : Platform::IsLower(c)) {
        lower = true;
      } else if (c < 0x80 ? IsAsciiUpper(c) : Platform::IsUpper(c)) {
        if (p > part && IsAsciiLower(p[-1]) && IsAsciiUpper(c)) camel = true;
      }
      ++p;
    }
    if (p == part) return aPos;
    ++parts;
    lastPart = std::u16string_view(part, static_cast<size_t>(p - part));
    // A separator followed by the next part: "." or "::" or "->".
    if (p + 1 < aLast && *p == u'.' && (IsAsciiLetter(p[1]) || p[1] == u'_')) {
      ++p;
    } else if (p + 2 < aLast && ((p[0] == u':' && p[1] == u':') || (p[0] == u'-' && p[1] == u'>')) &&
               IsIdentStart(p[2])) {
      p += 2;
      scoped = true;
    } else {
      break;
    }
  }
  // A call: name() or a manual page: name(3).
  bool call = false;
  if (p < aLast && *p == u'(' && ascii) {
    const char16_t* q = p + 1;
    while (q < aLast && IsAsciiDigit(*q) && q - p < 3) ++q;
    if (q < aLast && *q == u')') {
      p = q + 1;
      call = true;
    }
  }
  bool code = call;
  if (underscores >= 2) code = true;
  if (underscores == 1 && (!lower || digit)) code = true;
  if (ascii && scoped) code = true;
  if (ascii && camel) code = true;
  if (ascii && parts >= 3) code = true;
  // Two parts: a file name (config.h, README.md); two plain words
  // (bitti.sonra, user.email) may be a missing space, left to the source
  // words and the dictionary.
  if (parts == 2 && IsKnownExtension(lastPart) && (ascii || IsMetavar(std::u16string_view(aPos, lastPart.data() - 1 - aPos))))
    code = true;  // also DOSYAADI.po
  return code ? p : aPos;
}

const char16_t* MatchBackticked(const char16_t* aPos, const char16_t* aLast) {
  if (aPos >= aLast || *aPos != u'`') return aPos;
  const char16_t* p = aPos + 1;
  while (p < aLast && *p != 0 && *p != u'`' && *p != u'\'' && *p != u'\n' && *p != u'\r') {
    if (p - aPos > kMaxCode) return aPos;
    ++p;
  }
  if (p >= aLast || p == aPos + 1 || (*p != u'`' && *p != u'\'')) return aPos;
  return p + 1;
}

bool IsMetavar(std::u16string_view aWord) {
  if (aWord.size() < 2 || aWord.size() > static_cast<size_t>(kMaxCode)) return false;
  int32_t letters = 0;
  for (size_t i = 0; i < aWord.size(); ++i) {
    const char16_t c = aWord[i];
    if (Platform::IsLetter(c)) {
      if (Platform::IsLower(c)) return false;
      ++letters;
    } else if (!(IsAsciiDigit(c) || ((c == u'_' || c == u'-') && i > 0 && i + 1 < aWord.size()))) {
      return false;
    }
  }
  return letters >= 2;
}

// ---------------------------------------------------------------------------
// Accelerators

bool IsStandardAbbreviation(std::u16string_view aStem) {
  // Written with a full stop in Turkish text; the dictionary has few of them.
  static constexpr std::u16string_view kAbbreviations[] = {
      u"age", u"agm", u"alb", u"apt", u"av", u"bkz", u"cad", u"doç", u"dk", u"dr", u"gör",
      u"krş", u"mah", u"no", u"öğr", u"örn", u"prof", u"s", u"sa", u"sf", u"sn", u"sok",
      u"tel", u"vb", u"vd", u"vs", u"yrd", u"yy"};
  if (aStem.empty() || aStem.size() > 4) return false;
  std::u16string lower(aStem);
  for (char16_t& c : lower) c = TurkishLower(c);
  return std::find(std::begin(kAbbreviations), std::end(kAbbreviations), lower) != std::end(kAbbreviations);
}

int32_t AcceleratorIndex(std::u16string_view aWord) {
  if (aWord.size() < 2 || aWord.size() > 64) return -1;
  int32_t marker = -1;
  for (size_t i = 0; i < aWord.size(); ++i) {
    const char16_t c = aWord[i];
    if (c == u'&' || c == u'_') {
      if (marker >= 0) return -1;
      marker = static_cast<int32_t>(i);
    } else if (!Platform::IsLetter(c)) {
      return -1;
    }
  }
  if (marker < 0 || static_cast<size_t>(marker) + 1 == aWord.size()) return -1;
  return marker;  // at the start, or between two letters (all others are letters)
}

}  // namespace Vesku::Lang
