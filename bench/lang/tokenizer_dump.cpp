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
  const TokenizerCorpus::TOptionSets options("bench_tokenizer_dump");
  std::string line;
  for (const TokenizerCorpus::TOptionSets::TSet& set : options.Sets) {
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
