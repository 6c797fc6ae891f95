#include "speller/USpellerSpanish.h"

#include "lang/USegment.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "speller/UHunSpellLib.h"

using Vesku::Lang::THunSpell;
using Vesku::Lang::TVkLSpecialWordList;
using Vesku::Lang::TVkLWord;
using Vesku::Lang::TVkLWordList;

namespace {

bool IsJoinable(const TVkLWord& aWord) {
  return aWord.FClass == TVkLWord::wcWord || aWord.FClass == TVkLWord::wcSymbol;
}

std::u16string_view TrimRight(std::u16string_view aText) {
  while (!aText.empty() && aText.back() <= u' ') aText.remove_suffix(1);
  return aText;
}

std::u16string_view TrimLeft(std::u16string_view aText) {
  while (!aText.empty() && aText.front() <= u' ') aText.remove_prefix(1);
  return aText;
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

bool IsSimilarText(std::u16string_view aSource, std::u16string_view aTarget) {
  std::u16string_view a = TrimRight(aSource);
  std::u16string_view b = TrimRight(aTarget);
  if (a == b) return true;
  a = TrimLeft(a);
  b = TrimLeft(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && (Platform::IsLetterOrDigit(a[i]) || Platform::IsLetterOrDigit(b[i]))) return false;
  }
  return true;
}

bool FindWholeWord(std::u16string_view aWord, std::u16string_view aText, int32_t& aPos) {
  aPos = 0;
  if (aWord.empty() || aText.empty()) return false;
  for (size_t at = aText.find(aWord); at != std::u16string_view::npos; at = aText.find(aWord, at + 1)) {
    const size_t end = at + aWord.size();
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
      FAddendumFiles(aAddendumFilesList) {
  HoldHunspellLibrary();
}

TSpellerSpanish::~TSpellerSpanish() = default;

bool TSpellerSpanish::Enabled() { return !FNoDictionary; }

bool TSpellerSpanish::Accepts(std::u16string_view aText) {
  if (const std::optional<bool> known = FAnswers.Find(aText)) return *known;
  const bool accepted = FDict->Check(aText);
  FAnswers.Add(aText, accepted);
  return accepted;
}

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
  return Check(aSegment.Source(), aSegment.Target(), aOptions, aTotalWords, aProc);
}

int32_t TSpellerSpanish::Check(const std::u16string& aSource, const std::u16string& aTarget,
                               TNVSpellerOptions aOptions, int32_t& aTotalWords, const TWordProc& aProc) {
  aTotalWords = 0;
  int32_t result = 0;
  if (aOptions.Contains(CNVsoExcludeSegmentsWithSimilarSource) && IsSimilarText(aSource, aTarget)) return 0;

  const TVkLWordList list(aTarget, {TVkLWordList::opCleanAllRTFEscapedChars}, FSpecialWords.get());
  const auto& words = list.Words();
  const int32_t last = static_cast<int32_t>(words.size()) - 1;
  for (int32_t i = 0; i <= last; ++i) {
    const TVkLWord& w = words[i];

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
    ++aTotalWords;

    std::u16string s = w.GetText(aTarget);
    std::u16string lower = Platform::LowerCase(s);

    // Case: as written, then in lower case (an all-lower-case word costs one look-up).
    bool ok = false;
    if (s != lower) ok = Accepts(s);
    if (!ok) ok = Accepts(lower);

    // Abbreviation: without its full stop.
    if (!ok && w.IsAbbreviation() && !s.empty()) {
      s.pop_back();
      lower.pop_back();
      ok = aOptions.Contains(CNVsoExcludeAbbreviations) || Accepts(lower);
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
      if (w.IsAbbreviation() && (s.empty() || s.back() != u'.')) s += u'.';
      if (aProc) aProc(s);
      ++result;
    }
  }
  return result;
}

int32_t TSpellerSpanish::GetSuggestions(const std::u16string& aWord, TStringArray& aSuggestions) {
  const std::string utf8 = Platform::ToUtf8(aWord);
  return FDict->GetSuggestions(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()),
                               aSuggestions);
}

void TSpellerSpanish::ReloadSpecialWords() {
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
  FSpecialWords = std::make_unique<TVkLSpecialWordList>(FSpecialWordsFile);
  if (!FAddendumFiles) return;
  for (int32_t i = 0; i < FAddendumFiles->AddendumCount(); ++i) {
    TVkAddendumFile* addendum = FAddendumFiles->GetAddendum(i);
    if (!addendum->IsActive()) continue;
    const std::u16string fileName = addendum->FileName();
    if (Platform::FileExists(Platform::ToUtf8(fileName))) FSpecialWords->LoadFromFile(fileName, true);
  }
}
