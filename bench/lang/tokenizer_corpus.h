#pragma once
// What the tokenizer benchmark and the token dump share: the corpus's target
// texts and the special-words lists they run with.
//
// Environment: VK_CORPUS (id TAB source TAB target per line, default
// build/corpus/tr-corpus.tsv), VK_SPECIAL_WORDS (the shipped special-words
// file, default build/plugin/tr_TR.nvsw).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "lang/USegment.h"
#include "platform/CodePage.h"

namespace TokenizerCorpus {

inline std::string Env(const char* aName, const char* aDefault) {
  const char* value = std::getenv(aName);
  return value && *value ? value : aDefault;
}

struct TTargets {
  std::vector<std::u16string> Texts;
  int64_t Utf8Bytes = 0;  // the texts' size as read, in UTF-8
};

inline TTargets LoadTargets(const char* aProgram) {
  const std::string path = Env("VK_CORPUS", VK_DEFAULT_CORPUS);
  std::ifstream in(path);
  if (!in) {
    std::cerr << aProgram << ": no corpus at " << path << " (make it with scripts/make-corpus and set VK_CORPUS)\n";
    std::exit(2);
  }
  TTargets targets;
  for (std::string line; std::getline(in, line);) {
    const size_t a = line.find('\t');
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    const std::string target = line.substr(b + 1);
    targets.Utf8Bytes += static_cast<int64_t>(target.size());
    targets.Texts.push_back(Platform::FromUtf8(target));
  }
  if (targets.Texts.empty()) {
    std::cerr << aProgram << ": the corpus at " << path << " has no segments\n";
    std::exit(2);
  }
  return targets;
}

// The special-words file the plug-in ships, loaded as the speller loads it:
// with the Turkish case exactly when the Turkish rules are on.
inline void LoadShipped(Vesku::Lang::TVkLSpecialWordList& aList, bool aTurkishCase, const char* aProgram) {
  const std::string path = Env("VK_SPECIAL_WORDS", VK_SHIPPED_SPECIAL_WORDS);
  aList.SetTurkishCase(aTurkishCase);
  aList.LoadFromFile(path, false);
  if (aList.Count() == 0) {
    std::cerr << aProgram << ": no special words in " << path << " (build the plug-in's data first)\n";
    std::exit(2);
  }
}

// The six option sets the token dump and the oracle both run over the corpus,
// with the shipped special words they use (loaded once per case form).
class TOptionSets {
 public:
  struct TSet {
    const char* Name;
    Vesku::Lang::TVkLWordList::TOptions Options;
    const Vesku::Lang::TVkLSpecialWordList* Special;
  };

  explicit TOptionSets(const char* aProgram) {
    using O = Vesku::Lang::TVkLWordList;
    LoadShipped(FShipped, false, aProgram);
    LoadShipped(FShippedTurkish, true, aProgram);
    Sets = {
        {"plain", {O::opCleanAllRTFEscapedChars}, nullptr},
        {"shipped", {O::opCleanAllRTFEscapedChars}, &FShipped},
        {"rules", {O::opCleanAllRTFEscapedChars, O::opTurkishRules}, nullptr},
        {"rules-shipped", {O::opCleanAllRTFEscapedChars, O::opTurkishRules}, &FShippedTurkish},
        {"detected-apostrophes", {O::opCleanDetectedRTFEscapedChars, O::opNonBreakableApostrophes}, &FShipped},
        {"all-options", {O::opCleanDetectedRTFEscapedChars, O::opNonBreakableApostrophes, O::opTurkishRules},
         &FShippedTurkish},
    };
  }
  TOptionSets(const TOptionSets&) = delete;  // the sets point at the lists
  TOptionSets& operator=(const TOptionSets&) = delete;

  std::vector<TSet> Sets;

 private:
  Vesku::Lang::TVkLSpecialWordList FShipped, FShippedTurkish;
};

}  // namespace TokenizerCorpus
