#include "speller/USpellerSpanish.h"

#include <algorithm>

#include "lang/USegment.h"
#include "lang/UTurkish.h"
#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Unicode.h"
#include "speller/UHunSpellLib.h"

using Vesku::Lang::THunSpell;
using Vesku::Lang::TVkLSpecialWordList;
using Vesku::Lang::TVkLWord;
using Vesku::Lang::TVkLWordList;

namespace {

// The token classes that may form a compound run in Check; a token of another class, such as white
// space or punctuation, ends the run.
bool IsJoinable(const TVkLWord& aWord) {
  return aWord.FClass == TVkLWord::wcWord || aWord.FClass == TVkLWord::wcSymbol;
}

// Blank means every code unit up to U+0020, so tabs, line breaks and control characters go too,
// while a no-break space (U+00A0) stays. The result is a view into the caller's text.
std::u16string_view TrimRight(std::u16string_view aText) {
  while (!aText.empty() && aText.back() <= u' ') aText.remove_suffix(1);
  return aText;
}

std::u16string_view TrimLeft(std::u16string_view aText) {
  while (!aText.empty() && aText.front() <= u' ') aText.remove_prefix(1);
  return aText;
}

// Whether token aIndex begins a sentence: nothing but white space, tags and
// opening brackets or quotes before it since the start of the segment or a
// sentence-ending mark.
bool IsSentenceStart(const Vesku::Lang::TVkLWordArray& aWords, int32_t aIndex, const std::u16string& aTarget) {
  // Walks back from the token before aIndex until something decides. In "Geldi. (Zorbex" the
  // bracket and the space are stepped over and the full stop gives true; running out of tokens
  // also gives true.
  for (int32_t k = aIndex - 1; k >= 0; --k) {
    const TVkLWord& w = aWords[static_cast<size_t>(k)];
    if (w.FClass == TVkLWord::wcWhiteSpace || w.FClass == TVkLWord::wcTag) continue;
    if (w.FClass == TVkLWord::wcSymbol) return w.FFlags == TVkLWord::skEllipsis;
    if (w.FClass != TVkLWord::wcPunctuation || w.FLen < 1) return false;
    // The last character of a punctuation token decides, since it stands nearest to the word. An
    // opening bracket or quote lets the walk go on; a comma, for example, ends it with false.
    const char16_t c = aTarget[static_cast<size_t>(w.FPos + w.FLen - 1)];
    if (std::u16string_view(u".!?:\u2026").find(c) != std::u16string_view::npos) return true;
    if (std::u16string_view(u"([\"'\u00AB\u201C\u2018").find(c) == std::u16string_view::npos) return false;
  }
  return true;
}

// Whether token aIndex is an optional suffix in brackets written right after
// a word, dosya(lar), kullanıcı(lar)ın: a valid chain for that word.
bool IsBracketedSuffix(const Vesku::Lang::TVkLWordArray& aWords, int32_t aIndex, const std::u16string& aTarget) {
  const auto at = static_cast<size_t>(aIndex);
  if (at < 2 || at + 1 >= aWords.size()) return false;
  const TVkLWord& open = aWords[at - 1];
  const TVkLWord& stem = aWords[at - 2];
  const TVkLWord& close = aWords[at + 1];
  auto single = [&aTarget](const TVkLWord& t, char16_t c) {
    return t.FClass == TVkLWord::wcPunctuation && t.FLen == 1 && aTarget[static_cast<size_t>(t.FPos)] == c;
  };
  if (stem.FClass != TVkLWord::wcWord || !single(open, u'(') || !single(close, u')') ||
      stem.FPos + stem.FLen != open.FPos || !(stem.FFlags & TVkLWord::cfLower))
    return false;
  const TVkLWord& w = aWords[at];
  return Vesku::Lang::IsTurkishSuffixChain(w.GetText(aTarget), Vesku::Lang::ReadingsOfWord(stem.GetText(aTarget)));
}

// With the Turkish rules: a key letter in brackets (the tokenizer marks the
// letter as code) with letters glued to it on both sides, düz[e]nle, after
// it, (T)amam, or before it, Çı(k), beginning at token aIndex. Gives the word without the
// brackets, the letters on each side, and the last token; false when token
// aIndex begins no such word.
// The cheap first test of JoinedKeyLetter: token aIndex is an opening
// bracket, or a word with one glued to it.
inline bool MayBeginKeyLetterWord(const Vesku::Lang::TVkLWordArray& aWords, int32_t aIndex,
                                  const std::u16string& aTarget) {
  const auto at = static_cast<size_t>(aIndex);
  auto opening = [&](size_t k) {
    if (k >= aWords.size() || aWords[k].FLen != 1 || aWords[k].FClass != TVkLWord::wcPunctuation) return false;
    const char16_t c = aTarget[static_cast<size_t>(aWords[k].FPos)];
    return c == u'(' || c == u'[';
  };
  return opening(at) || (aWords[at].FClass == TVkLWord::wcWord && opening(at + 1));
}

struct TKeyLetterWord {
  std::u16string Joined, Left, Right;
  int32_t End = 0;
};

bool JoinedKeyLetter(const Vesku::Lang::TVkLWordArray& aWords, int32_t aIndex, const std::u16string& aTarget,
                     TKeyLetterWord& aWord) {
  const auto count = aWords.size();
  const auto at = static_cast<size_t>(aIndex);
  auto plainWord = [&](size_t k) {
    return k < count && aWords[k].FClass == TVkLWord::wcWord && !(aWords[k].FExtraFlags & TVkLWord::efCode) &&
           aWords[k].IsNormal();
  };
  auto glued = [&](size_t k) { return k + 1 < count && aWords[k].FPos + aWords[k].FLen == aWords[k + 1].FPos; };
  auto unit = [&](size_t k) { return aTarget[static_cast<size_t>(aWords[k].FPos)]; };
  auto keyAt = [&](size_t k) {  // an opening bracket at k, the key letter, the closing bracket
    return k + 2 < count && aWords[k].FClass == TVkLWord::wcPunctuation && aWords[k].FLen == 1 &&
           (unit(k) == u'(' || unit(k) == u'[') && (aWords[k + 1].FExtraFlags & TVkLWord::efCode) &&
           aWords[k + 1].FLen == 1 && aWords[k + 2].FClass == TVkLWord::wcPunctuation && aWords[k + 2].FLen == 1 &&
           unit(k + 2) == (unit(k) == u'(' ? u')' : u']') && glued(k) && glued(k + 1);
  };
  size_t k = at;
  aWord = {};
  if (plainWord(k) && glued(k) && keyAt(k + 1)) {
    aWord.Left = aWords[k].GetText(aTarget);
    ++k;
  } else if (!keyAt(k)) {
    return false;
  }
  const char16_t key = aTarget[static_cast<size_t>(aWords[k + 1].FPos)];
  k += 2;
  if (glued(k) && plainWord(k + 1)) {
    ++k;
    aWord.Right = aWords[k].GetText(aTarget);
  } else if (aWord.Left.empty()) {
    return false;  // (k) alone: only the letter, which is code
  }
  aWord.Joined = aWord.Left + key + aWord.Right;
  aWord.End = static_cast<int32_t>(k);
  return true;
}

bool HasLowerLetter(std::u16string_view aText) {
  for (char16_t c : aText)
    if (Platform::IsLower(c)) return true;
  return false;
}

// The readings of a stem written as aText: by its trailing number, as an
// acronym when it has no lower-case letter, else as a word.
Vesku::Lang::TTurkishReadings ReadingsOfStem(std::u16string_view aText) {
  if (!aText.empty() && Platform::IsAsciiDigit(aText.back())) {
    // The trailing number with its dots (11.00, 2.0.1).
    size_t k = aText.size();
    while (k > 0 && (Platform::IsAsciiDigit(aText[k - 1]) || aText[k - 1] == u'.')) --k;
    while (k < aText.size() && aText[k] == u'.') ++k;
    return Vesku::Lang::ReadingsOfNumber(aText.substr(k));
  }
  return HasLowerLetter(aText) ? Vesku::Lang::ReadingsOfWord(aText) : Vesku::Lang::ReadingsOfAcronym(aText);
}

bool IsDigits(std::u16string_view aText, size_t aMin, size_t aMax) {
  if (aText.size() < aMin || aText.size() > aMax) return false;
  for (char16_t c : aText)
    if (!Platform::IsAsciiDigit(c)) return false;
  return true;
}

// Whether token aIndex - 1 ends where token aIndex begins.
bool Adjacent(const Vesku::Lang::TVkLWordArray& aWords, int32_t aIndex) {
  if (aIndex < 1) return false;
  const TVkLWord& before = aWords[static_cast<size_t>(aIndex) - 1];
  return before.FPos + before.FLen == aWords[static_cast<size_t>(aIndex)].FPos;
}

// The readings of a stem that is no word: a number (also the minutes of a
// clock time "12:00" and the digits of a percentage "%100"), a recognized
// token, a tag or placeholder.
Vesku::Lang::TTurkishReadings ReadingsOfNonWord(const Vesku::Lang::TVkLWordArray& aWords, int32_t aIndex,
                                                const std::u16string& aTarget, const std::u16string& aStem) {
  const TVkLWord& stem = aWords[static_cast<size_t>(aIndex)];
  switch (stem.FClass) {
    case TVkLWord::wcNumber: {
      if (IsDigits(aStem, 2, 2) && aIndex >= 2 && Adjacent(aWords, aIndex) && Adjacent(aWords, aIndex - 1)) {
        const std::u16string colon = aWords[static_cast<size_t>(aIndex) - 1].GetText(aTarget);
        const std::u16string hours = aWords[static_cast<size_t>(aIndex) - 2].GetText(aTarget);
        if (colon == u":" && IsDigits(hours, 1, 2)) return Vesku::Lang::ReadingsOfTime(hours, aStem);
      }
      // "%100" is the placeholder "%10" and the number "0".
      if (IsDigits(aStem, 1, 8) && Adjacent(aWords, aIndex) &&
          aWords[static_cast<size_t>(aIndex) - 1].FClass == TVkLWord::wcTag) {
        const std::u16string tag = aWords[static_cast<size_t>(aIndex) - 1].GetText(aTarget);
        if (tag.size() > 1 && tag[0] == u'%' && IsDigits(std::u16string_view(tag).substr(1), 1, 8))
          return Vesku::Lang::ReadingsOfNumber(tag.substr(1) + aStem);
      }
      return Vesku::Lang::ReadingsOfNumber(aStem);
    }
    case TVkLWord::wcOther:
      if (stem.FFlags == TVkLWord::okVersion || stem.FFlags == TVkLWord::okIPv4 || stem.FFlags == TVkLWord::okNone ||
          stem.FFlags >= TVkLWord::okCountry)
        return ReadingsOfStem(aStem);
      return Vesku::Lang::AnyReading();  // addresses, paths, entities
    case TVkLWord::wcTag:
      // A percentage (%40'ı) rather than the argument %40 of a format: two
      // or more digits after the sign. "%1" stays an argument.
      if (aStem.size() > 2 && aStem[0] == u'%' && IsDigits(std::u16string_view(aStem).substr(1), 2, 8))
        return Vesku::Lang::ReadingsOfNumber(std::u16string_view(aStem).substr(1));
      return Vesku::Lang::AnyReading();
    default:  // the pronunciation is unknown
      return Vesku::Lang::AnyReading();
  }
}

// How a source word and a target word are compared: in the simple lower
// case, so that a word copied with another capital (Commit for commit, HTTP
// for http) is still a copy. Measured on the corpus, this removes only
// names, acronyms and code words more than the exact comparison.
char16_t SourceFold(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
  return Platform::ToLower(c);
}

// A letter or digit, ASCII without a table look-up.
inline bool IsWordUnit(char16_t c) {
  if (c < 0x80) return (c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z');
  return Platform::IsLetterOrDigit(c);
}

// The bit of a word length in a set of lengths (63 and more share one).
inline uint64_t LengthBit(size_t aLength) { return uint64_t{1} << (aLength < 63 ? aLength : 63); }

// One letter, with or without a full stop after it.
bool IsLoneLetter(std::u16string_view aText) {
  if (!aText.empty() && aText.back() == u'.') aText.remove_suffix(1);
  return aText.size() == 1 && Platform::IsLetter(aText[0]);
}

}  // namespace

// ---------------------------------------------------------------------------
// The switch of the Turkish rules

bool TurkishRulesEnabled() {
  // The environment variable overrides the stored setting, but only with exactly "0" or "1";
  // another value falls through to the setting.
  if (const std::optional<std::string> value = Platform::GetEnv(CTurkishRulesVariable)) {
    if (*value == "0") return false;
    if (*value == "1") return true;
  }
  const std::optional<std::u16string> stored =
      Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CTurkishRulesValue);
  // The rules are on by default: a missing setting, or one other than "0", leaves them on.
  return !(stored && *stored == u"0");
}

// A living speller picks up the new value at its next ReloadSpecialWords, and the environment
// variable still takes precedence over it.
void SetTurkishRulesStored(bool aValue) {
  Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CTurkishRulesValue,
                               aValue ? u"1" : u"0");
}

// ---------------------------------------------------------------------------
// Helpers

bool IsSimilarText(std::u16string_view aSource, std::u16string_view aTarget) {
  std::u16string_view a = TrimRight(aSource);
  std::u16string_view b = TrimRight(aTarget);
  // Two texts that are empty or all blank are equal here and so count as similar.
  if (a == b) return true;
  a = TrimLeft(a);
  b = TrimLeft(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // A differing pair is tolerated only when neither side is a letter or digit: "Click: OK"
    // matches "Click; OK", but "v1" does not match "v2", nor "OK" "Ok".
    if (a[i] != b[i] && (Platform::IsLetterOrDigit(a[i]) || Platform::IsLetterOrDigit(b[i]))) return false;
  }
  return true;
}

// aPos is 1-based, with 0 for not found. For "cat" in "concat cat" the hit at index 3 is refused
// because a letter precedes it, and the hit at index 7 gives aPos 8.
bool FindWholeWord(std::u16string_view aWord, std::u16string_view aText, int32_t& aPos) {
  aPos = 0;
  if (aWord.empty() || aText.empty()) return false;
  for (size_t at = aText.find(aWord); at != std::u16string_view::npos; at = aText.find(aWord, at + 1)) {
    const size_t end = at + aWord.size();
    // Only letters extend a word, so a digit counts as a boundary: "ABC" is found in "ABC1".
    const bool startsWord = at == 0 || !Platform::IsLetter(aText[at - 1]);
    const bool endsWord = end == aText.size() || !Platform::IsLetter(aText[end]);
    if (startsWord && endsWord) {
      aPos = static_cast<int32_t>(at + 1);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// TSpellerSpanish

TSpellerSpanish::TSpellerSpanish(TVkAddendumFilesList* aAddendumFilesList)
    : FDict(std::make_unique<THunSpell>(u"tr_TR", u"", u".")),
      FSpecialWordsFile(Vesku::Lang::PluginModuleFolder() + FDict->Lang() + u".nvsw"),
      FAddendumFiles(aAddendumFilesList),
      FTurkishRules(TurkishRulesEnabled()) {
  HoldHunspellLibrary();
  TUnknownWord::SetTurkishCase(FTurkishRules);
}

TSpellerSpanish::~TSpellerSpanish() = default;

bool TSpellerSpanish::Enabled() { return !FNoDictionary; }

// Refusals are remembered as well as acceptances, under the exact spelling, so "Ev" and "ev" are
// separate entries.
bool TSpellerSpanish::Accepts(std::u16string_view aText) {
  if (const std::optional<bool> known = FAnswers.Find(aText)) return *known;
  const bool accepted = FDict->Check(aText);
  FAnswers.Add(aText, accepted);
  return accepted;
}

// Covers the dictionary's language and paths and the texts of the special words in list order.
// std::hash promises equal results only within one run of the program, so the value must not be
// stored for a later one.
uint64_t TSpellerSpanish::AnswersFingerprint() const {
  uint64_t h = 0;
  auto mix = [&h](std::u16string_view aText) {
    h ^= static_cast<uint64_t>(std::hash<std::u16string_view>()(aText)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  };
  mix(FDict->Lang());
  mix(FDict->DictPath());
  mix(FDict->LibPath());
  if (FSpecialWords)
    for (int32_t i = 0; i < FSpecialWords->Count(); ++i) mix((*FSpecialWords)[i].FText);
  return h;
}

int32_t TSpellerSpanish::Check(const TSegmentData& aSegment, TNVSpellerOptions aOptions, int32_t& aTotalWords,
                               const TWordProc& aProc) {
  // The decoded texts live in members and are passed on by reference, so aProc must not start
  // another segment check on this speller: that would overwrite the text being walked.
  aSegment.SourceInto(FSourceText);
  aSegment.TargetInto(FTargetText);
  return Check(FSourceText, FTargetText, aOptions, aTotalWords, aProc);
}

int32_t TSpellerSpanish::Check(const std::u16string& aSource, const std::u16string& aTarget,
                               TNVSpellerOptions aOptions, int32_t& aTotalWords, const TWordProc& aProc) {
  aTotalWords = 0;
  int32_t result = 0;
  if (aOptions.Contains(CNVsoExcludeSegmentsWithSimilarSource) && IsSimilarText(aSource, aTarget)) return 0;

  TVkLWordList::TOptions tokenOptions{TVkLWordList::opCleanAllRTFEscapedChars};
  if (FTurkishRules) {
    tokenOptions.Include(TVkLWordList::opTurkishRules);
    // The source's words are collected when a word first asks for them.
    FSourceToCollect = aSource;
    FSourceCollected = false;
  }
  // With the Turkish rules a word with a "_" between letters is a label's
  // accelerator only where the source has a "_" too (_Save, Ka_ydet);
  // elsewhere it is an identifier (pg_dump, user_name).
  auto sourceMarkers = [&aSource] { return aSource.find(u'_') != std::u16string::npos; };
  const TVkLWordList list(aTarget, tokenOptions, FSpecialWords.get());
  const auto& words = list.Words();
  const int32_t last = static_cast<int32_t>(words.size()) - 1;
  for (int32_t i = 0; i <= last; ++i) {
    const TVkLWord& w = words[i];

    // Apostrophe suffixes (Turkish rules): stem, apostrophe and suffix are one
    // word, reported whole.
    // A "suffix" inside code (-n'rn') is code.
    if (FTurkishRules && i + 2 <= last && (words[i + 2].FExtraFlags & TVkLWord::efSuffix) &&
        !(words[i + 2].FExtraFlags & TVkLWord::efCode)) {
      bool examined = false;
      const bool accepted = AcceptedSuffixed(words, i, aTarget, aSource, aOptions, examined);
      if (examined) {
        ++aTotalWords;
        if (!accepted) {
          const TVkLWord& suffix = words[i + 2];
          if (aProc) aProc(aTarget.substr(static_cast<size_t>(w.FPos), static_cast<size_t>(suffix.FPos + suffix.FLen - w.FPos)));
          ++result;
        }
      }
      i += 2;
      continue;
    }

    // A word with a key letter in brackets (Turkish rules): düz[e]nle is
    // checked as düzenle, (T)amam as Tamam; reported as written. The letter
    // may also stand apart from the word: [n]hayır.
    if (TKeyLetterWord keyed; FTurkishRules && MayBeginKeyLetterWord(words, i, aTarget) &&
                              JoinedKeyLetter(words, i, aTarget, keyed)) {
      ++aTotalWords;
      auto accepted = [this](const std::u16string& aText) {
        if (aText.empty() || InSource(aText) || Accepts(aText)) return true;
        const std::u16string lower = Vesku::Lang::TurkishLowerCase(aText);
        return lower != aText && Accepts(lower);
      };
      if (!accepted(keyed.Joined) && !(accepted(keyed.Left) && accepted(keyed.Right))) {
        const TVkLWord& e = words[static_cast<size_t>(keyed.End)];
        if (aProc) aProc(aTarget.substr(static_cast<size_t>(w.FPos), static_cast<size_t>(e.FPos + e.FLen - w.FPos)));
        ++result;
      }
      i = keyed.End;
      continue;
    }

    // Selection.
    bool examined;
    if (w.IsAbbreviation()) {
      examined = true;
    } else if (aOptions.Contains(CNVsoExcludeWordsWithNumbers)) {
      examined = w.IsNormal();
    } else {
      examined = w.IsNormalWithNumbers();
    }
    if (!examined) continue;
    // Code in running text (Turkish rules) is no word.
    if (FTurkishRules && (w.FExtraFlags & TVkLWord::efCode)) continue;

    std::u16string s = w.GetText(aTarget);
    // An accelerator marker (Turkish rules) is checked without, reported with.
    const bool accelerated = FTurkishRules && (w.FFlags & TVkLWord::cfAccelerator);
    if (accelerated) {
      const int32_t marker = Vesku::Lang::AcceleratorIndex(s);
      if (marker > 0 && s[static_cast<size_t>(marker)] == u'_' && !sourceMarkers()) continue;
      if (marker >= 0) s.erase(static_cast<size_t>(marker), 1);
    }
    ++aTotalWords;
    std::u16string lower = FTurkishRules ? Vesku::Lang::TurkishLowerCase(s) : Platform::LowerCase(s);

    bool ok = AcceptedAlone(words, i, s, lower, aTarget, aSource, aOptions);

    // Compound: the whole run of word and sign tokens around w, as written,
    // tried only when w is not the last of its run.
    if (!ok) {
      int32_t j = i;
      while (j > 0 && IsJoinable(words[j - 1])) --j;
      std::u16string joined = words[j].GetText(aTarget);
      while (j < last && IsJoinable(words[j + 1])) {
        ++j;
        joined += words[j].GetText(aTarget);
      }
      if (j != i) {
        ok = Accepts(joined);
        if (ok) i = j;
      }
    }

    // Report.
    if (!ok) {
      if (accelerated) s = w.GetText(aTarget);
      if (w.IsAbbreviation() && (s.empty() || s.back() != u'.')) s += u'.';
      if (aProc) aProc(s);
      ++result;
    }
  }
  return result;
}

bool TSpellerSpanish::AcceptedAlone(const Vesku::Lang::TVkLWordArray& aWords, int32_t aIndex, std::u16string& aText,
                                    std::u16string& aLower, const std::u16string& aTarget,
                                    const std::u16string& aSource, TNVSpellerOptions aOptions) {
  const TVkLWord& w = aWords[static_cast<size_t>(aIndex)];
  std::u16string& s = aText;
  std::u16string& lower = aLower;

  // Turkish rules: code, and words copied from the source, are not the
  // translator's spelling (a stem's suffix is still checked by the caller).
  // A word whose acceptance the dictionary gave before needs neither: the
  // source's words are looked at only for the others, never after the
  // dictionary was asked about the word.
  if (FTurkishRules) {
    if (w.FExtraFlags & TVkLWord::efCode) return true;
    // Accepted before, as written or in lower case: what the case step below
    // would answer.
    const std::optional<bool> written = FAnswers.Find(s);
    if (written && *written) return true;
    if (s != lower) {
      const std::optional<bool> lowered = FAnswers.Find(lower);
      if (lowered && *lowered) return true;
    }
    if (InSource(s) || ((w.FFlags & TVkLWord::cfAccelerator) && InSource(w.GetText(aTarget))) ||
        IsBracketedSuffix(aWords, aIndex, aTarget))
      return true;
  }

  // Case: as written, then in lower case (an all-lower-case word costs one look-up).
  bool ok = false;
  if (s != lower) ok = Accepts(s);
  if (!ok) ok = Accepts(lower);

  if (FTurkishRules && !ok) {
    // Turkish capitals: a word in capitals also with only its first capital
    // (İZMİR as İzmir).
    if (w.IsUpperCase() && s.size() > 1) ok = Accepts(Vesku::Lang::TurkishCapitalized(s));
    // A lone letter, also with a full stop, is a key (k = çık), a variable or
    // an ordinal (N. alan), a letter's name or half of G/Ç: no spelling.
    if (!ok && IsLoneLetter(s)) ok = true;
    // A standard abbreviation before a full stop that the tokenizer took for
    // a sentence's end (Örn. `os` veya ...).
    const size_t end = static_cast<size_t>(w.FPos + w.FLen);
    if (!ok && end < aTarget.size() && aTarget[end] == u'.' && Vesku::Lang::IsStandardAbbreviation(s)) ok = true;
    // A special or addendum word with its first letter capitalised at the
    // start of a sentence (Zorbex for zorbex).
    if (!ok && FSpecialWords && (w.FFlags & TVkLWord::cfCapitalized) && !(w.FFlags & TVkLWord::cfUpper) &&
        s.size() > 1 && IsSentenceStart(aWords, aIndex, aTarget)) {
      std::u16string uncapitalized = s;
      uncapitalized[0] = Vesku::Lang::TurkishLower(s[0]);
      int32_t index = 0;
      ok = uncapitalized != s && FSpecialWords->BinarySearch(uncapitalized, index);
    }
  }

  // Abbreviation: without its full stop.
  if (!ok && w.IsAbbreviation() && !s.empty()) {
    s.pop_back();
    lower.pop_back();
    ok = aOptions.Contains(CNVsoExcludeAbbreviations) || Accepts(lower) ||
         (FTurkishRules && Vesku::Lang::IsStandardAbbreviation(s));
  }

  // Mixed case: spelled so in the source too, unless the only capital is
  // explained by both texts beginning with the word.
  if (!ok && w.IsMixedCase() && aOptions.Contains(CNVsoExcludeMixedCase)) {
    int32_t p = 0;
    ok = FindWholeWord(s, aSource, p);
    if (ok && !(w.FFlags & TVkLWord::cfUpper) && w.FPos == 0 && p == 1) ok = false;
  }

  // Upper case.
  if (!ok && (w.IsUpperCase() || w.IsAposUpperCase())) {
    if (aOptions.Contains(CNVsoExcludeUppercaseWords)) {
      ok = true;
    } else if (aOptions.Contains(CNVsoExcludeUppercaseWordsInSource)) {
      int32_t p = 0;
      ok = FindWholeWord(s, aSource, p);
    }
  }
  return ok;
}

bool TSpellerSpanish::AcceptedSuffixed(const Vesku::Lang::TVkLWordArray& aWords, int32_t aIndex,
                                       const std::u16string& aTarget, const std::u16string& aSource,
                                       TNVSpellerOptions aOptions, bool& aExamined) {
  const TVkLWord& stem = aWords[static_cast<size_t>(aIndex)];
  const TVkLWord& suffix = aWords[static_cast<size_t>(aIndex) + 2];
  // The words-with-numbers option keeps a word such as abc123 away, with its
  // suffix; a number is no word, and its suffix is checked below.
  aExamined = !(stem.FClass == TVkLWord::wcWord && aOptions.Contains(CNVsoExcludeWordsWithNumbers) && !stem.IsNormal());
  if (!aExamined) return true;

  // The suffix is judged by how the stem is pronounced, never by a look-up
  // of the whole form: the dictionary holds wrong forms (Tokat'da).
  const std::u16string suffixText = suffix.GetText(aTarget);
  std::u16string stemText = stem.GetText(aTarget);
  if (stem.FClass != TVkLWord::wcWord)
    return Vesku::Lang::IsTurkishSuffixChain(suffixText, ReadingsOfNonWord(aWords, aIndex, aTarget, stemText));

  // An accelerator marker is no letter of the stem (Kay&det'e as Kaydet'e).
  if (stem.FFlags & TVkLWord::cfAccelerator) {
    const int32_t marker = Vesku::Lang::AcceleratorIndex(stemText);
    if (marker >= 0) stemText.erase(static_cast<size_t>(marker), 1);
  }
  // A unit of measure (kg'dan, Hz'de) by its spoken name.
  if (const Vesku::Lang::TTurkishReadings unit = Vesku::Lang::ReadingsOfUnit(stemText); unit.Count > 0)
    return Vesku::Lang::IsTurkishSuffixChain(suffixText, unit);

  const std::u16string written = stemText;
  std::u16string lower = Vesku::Lang::TurkishLowerCase(stemText);
  const bool capitalized = (stem.FFlags & TVkLWord::cfCapitalized) && !(stem.FFlags & TVkLWord::cfUpper);
  const bool lowerCase = !(stem.FFlags & (TVkLWord::cfCapitalized | TVkLWord::cfUpper));
  Vesku::Lang::TTurkishReadings readings;
  if (!HasLowerLetter(written)) {
    // In capitals: an acronym, or a word of the dictionary (SEMBOL'e,
    // İZMİR'DE) also read as that word.
    readings = Vesku::Lang::ReadingsOfAcronym(written);
    if (written.size() > 1 && (Accepts(lower) || Accepts(Vesku::Lang::TurkishCapitalized(written)))) {
      const Vesku::Lang::TTurkishReadings word = Vesku::Lang::ReadingsOfWord(written);
      for (int32_t k = 0; k < word.Count; ++k) readings.Add(word.Items[static_cast<size_t>(k)]);
    }
  } else {
    readings = ReadingsOfStem(written);
    // A Turkish common noun takes its suffixes without an apostrophe
    // (dosyayı, not dosya'yı), unless the source has the word too (then it
    // is a name or code copied from there: git'in), or it is quoted
    // ('şimdi'yi) or the end of a hyphenated term (seç-al'ın).
    int32_t at = 0;
    const bool quotedOrJoined =
        stem.FPos > 0 && Adjacent(aWords, aIndex) &&
        std::u16string_view(u"'\u2019\u2018\"-").find(aTarget[static_cast<size_t>(stem.FPos) - 1]) !=
            std::u16string_view::npos;
    // A standard abbreviation takes one (no'su, örn.'si).
    if (lowerCase && !quotedOrJoined && Accepts(lower) && !FindWholeWord(written, aSource, at) &&
        !Vesku::Lang::IsStandardAbbreviation(lower))
      return false;
    // Nor does a name of the dictionary take the plural with one (Ayşeler).
    if (capitalized && (Accepts(written) || Accepts(lower))) readings.Plural = false;
  }
  if (!Vesku::Lang::IsTurkishSuffixChain(suffixText, readings)) return false;

  // The stem on its own, or the whole form as the dictionary knows it
  // (Türkiye'nin).
  if (AcceptedAlone(aWords, aIndex, stemText, lower, aTarget, aSource, aOptions)) return true;
  const std::u16string whole =
      aTarget.substr(static_cast<size_t>(stem.FPos), static_cast<size_t>(suffix.FPos + suffix.FLen - stem.FPos));
  if (Accepts(whole)) return true;
  const std::u16string lowerWhole = Vesku::Lang::TurkishLowerCase(whole);
  if (lowerWhole != whole && Accepts(lowerWhole)) return true;
  return stem.IsUpperCase() && Accepts(Vesku::Lang::TurkishCapitalized(whole));
}

// The source's words: the runs of letters, digits and "_" (without a "_" at
// either end), each with any "&" inside it left out (a label's accelerator
// marker: &Save, Sa&ve). A rich-text escape (\n, \r, \t) separates words,
// as the target's tokenizer blanks it.
void TSpellerSpanish::CollectSourceWords(std::u16string_view aSource) {
  FSourceWordText.clear();
  FSourceWords.clear();
  FSourceWordLengths = 0;
  const size_t n = aSource.size();
  // Never longer than the source: the views below stay valid.
  FSourceWordText.reserve(n);
  auto escape = [&](size_t k) {
    return aSource[k] == u'\\' && k + 1 < n && (aSource[k + 1] == u'n' || aSource[k + 1] == u'r' || aSource[k + 1] == u't');
  };
  size_t i = 0;
  while (i < n) {
    while (i < n && !IsWordUnit(aSource[i])) i += escape(i) ? 2 : 1;
    if (i >= n) break;
    const size_t start = FSourceWordText.size();
    while (i < n) {
      const char16_t c = aSource[i];
      if (IsWordUnit(c) || c == u'_') {
        FSourceWordText.push_back(SourceFold(c));
      } else if (!(c == u'&' && i + 1 < n && Platform::IsLetter(aSource[i + 1]))) {
        break;  // a backslash of an escape too
      }
      ++i;
    }
    size_t end = FSourceWordText.size();
    while (end > start && FSourceWordText[end - 1] == u'_') --end;
    FSourceWordText.resize(end);
    if (end > start) {
      FSourceWords.emplace_back(FSourceWordText.data() + start, end - start);
      FSourceWordLengths |= LengthBit(end - start);
    }
  }
  std::sort(FSourceWords.begin(), FSourceWords.end());
}

bool TSpellerSpanish::InSource(std::u16string_view aWord) {
  if (!FSourceCollected) {
    CollectSourceWords(FSourceToCollect);
    FSourceCollected = true;
  }
  if (aWord.empty() || !(FSourceWordLengths & LengthBit(aWord.size()))) return false;
  FSourceWordKey.assign(aWord);
  for (char16_t& c : FSourceWordKey) c = SourceFold(c);
  return std::binary_search(FSourceWords.begin(), FSourceWords.end(), std::u16string_view(FSourceWordKey));
}

int32_t TSpellerSpanish::GetSuggestions(const std::u16string& aWord, TStringArray& aSuggestions) {
  // Must outlive the call below, which gets only a view of these bytes.
  const std::string utf8 = Platform::ToUtf8(aWord);
  return FDict->GetSuggestions(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()),
                               aSuggestions);
}

void TSpellerSpanish::ReloadSpecialWords() {
  FTurkishRules = TurkishRulesEnabled();
  TUnknownWord::SetTurkishCase(FTurkishRules);
  // The answers are forgotten whenever what they were given for changed,
  // also when loading fails half-way.
  struct TRefingerprint {
    TSpellerSpanish& Speller;
    ~TRefingerprint() {
      const uint64_t fingerprint = Speller.AnswersFingerprint();
      if (!Speller.FAnswersFingerprinted || fingerprint != Speller.FAnswersFingerprint) Speller.FAnswers.Clear();
      Speller.FAnswersFingerprint = fingerprint;
      Speller.FAnswersFingerprinted = true;
    }
  } refingerprint{*this};

  FSpecialWords.reset();
  FSpecialWords = std::make_unique<TVkLSpecialWordList>();
  FSpecialWords->SetTurkishCase(FTurkishRules);
  FSpecialWords->LoadFromFile(FSpecialWordsFile, false);
  if (!FAddendumFiles) return;
  for (int32_t i = 0; i < FAddendumFiles->AddendumCount(); ++i) {
    TVkAddendumFile* addendum = FAddendumFiles->GetAddendum(i);
    if (!addendum->IsActive()) continue;
    // The name as the file system has it (also one in a legacy 8-bit encoding).
    const std::string fileName = Platform::FileNameFromText(addendum->FileName());
    if (Platform::FileExists(fileName)) FSpecialWords->LoadFromFile(fileName, true);
  }
}
