#pragma once
// The plug-in's speller for Turkish ("tr_TR") and the user's addendum files.
//
// TSpellerSpanish splits a segment's target text into classified tokens,
// asks the dictionary about each plain word, gives a rejected word further
// chances (its lower-case form, an abbreviation without its full stop, a match
// in the source text, the user's exclusion rules, the compound with its
// neighbours) and reports every word that survives them. Special words and the
// words of active addendum files never reach the dictionary: the tokenizer
// turns them into tokens that are not examined.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lang/UHunSpell.h"
#include "speller/UAnswerCache.h"
#include "speller/UAddendumFiles.h"
#include "speller/UNVSpellerClasses.h"

namespace Vesku::Lang {
class TVkLSpecialWordList;
struct TVkLWord;
}

// The switch of the Turkish rules (apostrophe suffixes, Turkish capitals,
// placeholders, accelerator markers, paths and addresses): a value of the
// plug-in's settings key (CAddendumsSettingsKey), "1" or "0"; on when nothing
// is stored. The environment variable overrides the stored value for a run.
inline constexpr char16_t CTurkishRulesValue[] = u"TurkishRules";
inline constexpr char CTurkishRulesVariable[] = "NORVIX_SPELLER_TURKISH_RULES";

// The switch in force: the environment variable when it is "0" or "1", else
// the stored value, else on.
bool TurkishRulesEnabled();
// Stores the switch (the environment variable still wins for this run).
void SetTurkishRulesStored(bool aValue);

class TSpellerSpanish : public INVSpeller {
 public:
  // aAddendumFilesList: the caller's addendum list, only read, may be null.
  // Library and dictionary are taken from the plug-in's folder, the special
  // words from tr_TR.nvsw beside it. Nothing is loaded here: the dictionary
  // opens on first use, the special words at the first ReloadSpecialWords.
  explicit TSpellerSpanish(TVkAddendumFilesList* aAddendumFilesList = nullptr);
  ~TSpellerSpanish() override;
  TSpellerSpanish(const TSpellerSpanish&) = delete;
  TSpellerSpanish& operator=(const TSpellerSpanish&) = delete;

  // True for the whole life of the speller, whether or not the dictionary
  // can be opened (then every examined word that no rule accepts is reported).
  bool Enabled() override;
  int32_t Check(const TSegmentData& aSegment, TNVSpellerOptions aOptions, int32_t& aTotalWords,
                const TWordProc& aProc) override;
  // Checks aTarget (with aSource for the rules that look at the source text).
  int32_t Check(const std::u16string& aSource, const std::u16string& aTarget, TNVSpellerOptions aOptions,
                int32_t& aTotalWords, const TWordProc& aProc);
  int32_t GetSuggestions(const std::u16string& aWord, TStringArray& aSuggestions) override;
  // Rebuilds the special words from the special-words file and the files of
  // the active addendums that exist on disk (what is saved, not what is only
  // in memory). Throws std::runtime_error when one of those files exists but
  // cannot be read. When the words loaded or the dictionary's settings
  // (language, folder, library) differ from the last reload, the remembered
  // answers are forgotten.
  void ReloadSpecialWords() override;

  // The dictionary's answers remembered so far, and forgetting them (for a
  // change of the dictionary between two reloads).
  const TAnswerCache& Answers() const { return FAnswers; }
  void ForgetAnswers() override { FAnswers.Clear(); }

  bool NoDictionary() const { return FNoDictionary; }
  // Whether Check applies the Turkish rules: the switch in force when the
  // speller was made, refreshed by every ReloadSpecialWords.
  bool TurkishRules() const { return FTurkishRules; }
  Vesku::Lang::THunSpell& Dictionary() { return *FDict; }
  const std::u16string& SpecialWordsFile() const { return FSpecialWordsFile; }

 private:
  // Whether the dictionary accepts aText (U+2019 read as U+0027). The answers
  // are remembered, within the cache's memory budget, until the dictionary
  // or the special words change (see ReloadSpecialWords).
  bool Accepts(std::u16string_view aText);
  // What the remembered answers were given for: the dictionary's settings
  // and the special words of the last reload.
  uint64_t AnswersFingerprint() const;

  // The chances a rejected word gets on its own (case, abbreviation, source
  // text, upper case, and with the Turkish rules the Turkish capitals and
  // first-capital special words): whether one accepts aText, the text of the
  // token aIndex of aWords (aLower: aText in lower case).
  bool AcceptedAlone(const std::vector<Vesku::Lang::TVkLWord>& aWords, int32_t aIndex, std::u16string& aText,
                     std::u16string& aLower, const std::u16string& aTarget, const std::u16string& aSource,
                     TNVSpellerOptions aOptions);
  // With the Turkish rules: the stem aIndex, its apostrophe and suffix as one
  // word; whether it is accepted. aExamined: whether it counts as a word.
  bool AcceptedSuffixed(const std::vector<Vesku::Lang::TVkLWord>& aWords, int32_t aIndex, const std::u16string& aTarget,
                        const std::u16string& aSource, TNVSpellerOptions aOptions, bool& aExamined);

  std::unique_ptr<Vesku::Lang::THunSpell> FDict;
  std::unique_ptr<Vesku::Lang::TVkLSpecialWordList> FSpecialWords;
  std::u16string FSpecialWordsFile;
  // The texts of the segment being checked, decoded into storage reused from
  // segment to segment.
  std::u16string FSourceText;
  std::u16string FTargetText;
  // With the Turkish rules: the words of the source of the segment being
  // checked (see CollectSourceWords), sorted, viewing FSourceWordText; made
  // at most once per segment, when a word first asks, in storage reused from
  // segment to segment.
  std::u16string_view FSourceToCollect;
  bool FSourceCollected = false;
  std::u16string FSourceWordText;
  std::vector<std::u16string_view> FSourceWords;
  uint64_t FSourceWordLengths = 0;         // the lengths of the source's words, one bit each
  std::u16string FSourceWordKey;          // the word looked up, compared as the source's
  void CollectSourceWords(std::u16string_view aSource);
  // Whether aWord is one of the source's words.
  bool InSource(std::u16string_view aWord);
  TVkAddendumFilesList* FAddendumFiles;
  bool FNoDictionary = false;
  bool FTurkishRules = true;
  TAnswerCache FAnswers;
  uint64_t FAnswersFingerprint = 0;
  bool FAnswersFingerprinted = false;
};

// Whether the target merely repeats the source: equal after removing the
// characters up to U+0020 from their ends, or of equal length after that with
// differences only where neither code unit is a letter or a digit.
bool IsSimilarText(std::u16string_view aSource, std::u16string_view aTarget);

// Finds aWord in aText case-sensitively as a whole word: an occurrence counts
// when no letter (of any script) touches it on either side. aPos receives the
// 1-based position of the first one that counts (0 when none).
bool FindWholeWord(std::u16string_view aWord, std::u16string_view aText, int32_t& aPos);
