// tokenizer_dump: every token of every target text of the corpus, under the
// option sets the speller and the benchmark use, one line per segment and
// option set. Two builds' dumps compared byte for byte show whether a change
// of the tokenizer changed its output:
//
//   bench_tokenizer_dump > before.txt   (old build)
//   bench_tokenizer_dump > after.txt    (new build); cmp before.txt after.txt
//
// A line: set TAB segment index TAB tokens, each "pos,len,class,flags,extra;".
#include <cstdio>
#include <string>

#include "tokenizer_corpus.h"

using namespace Vesku::Lang;

int main() {
  const TokenizerCorpus::TTargets targets = TokenizerCorpus::LoadTargets("bench_tokenizer_dump");
  TVkLSpecialWordList shipped, shippedTurkish;
  TokenizerCorpus::LoadShipped(shipped, false, "bench_tokenizer_dump");
  TokenizerCorpus::LoadShipped(shippedTurkish, true, "bench_tokenizer_dump");
  using O = TVkLWordList;
  struct TSet {
    const char* Name;
    O::TOptions Options;
    const TVkLSpecialWordList* Special;
  };
  const TSet sets[] = {
      {"plain", {O::opCleanAllRTFEscapedChars}, nullptr},
      {"shipped", {O::opCleanAllRTFEscapedChars}, &shipped},
      {"rules", {O::opCleanAllRTFEscapedChars, O::opTurkishRules}, nullptr},
      {"rules-shipped", {O::opCleanAllRTFEscapedChars, O::opTurkishRules}, &shippedTurkish},
      {"detected-apostrophes", {O::opCleanDetectedRTFEscapedChars, O::opNonBreakableApostrophes}, &shipped},
      {"all-options", {O::opCleanDetectedRTFEscapedChars, O::opNonBreakableApostrophes, O::opTurkishRules},
       &shippedTurkish},
  };
  std::string line;
  for (const TSet& set : sets) {
    for (size_t i = 0; i < targets.Texts.size(); ++i) {
      const TVkLWordList list(targets.Texts[i], set.Options, set.Special);
      line.assign(set.Name);
      line += '\t';
      line += std::to_string(i);
      line += '\t';
      for (const TVkLWord& w : list.Words()) {
        char token[64];
        std::snprintf(token, sizeof token, "%d,%d,%d,%d,%d;", w.FPos, w.FLen, static_cast<int>(w.FClass),
                      static_cast<int>(w.FFlags), static_cast<int>(w.FExtraFlags));
        line += token;
      }
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), stdout);
    }
  }
  return 0;
}
