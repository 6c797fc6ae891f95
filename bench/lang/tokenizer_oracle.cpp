// tokenizer_oracle: every target text of the corpus tokenized by the
// tokenizer and by the literal reference tokenizer of the tests, under the
// option sets of tokenizer_dump (the Turkish rules on and off), with the
// ordinary reading of long ranges and with every range read through the
// scanning context. Prints each disagreement (set, segment index, the first
// differing token, the text) and a summary; exits 1 when there was any.
//
//   bench_tokenizer_oracle [MAX_LENGTH]   segments longer than MAX_LENGTH
//                                         code units are skipped (default: none;
//                                         the reference is slow on long runs)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lang/USegmentInternal.h"
#include "segment_reference.h"
#include "tokenizer_corpus.h"

using namespace Vesku::Lang;

int main(int argc, char** argv) {
  const size_t maxLength = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : SIZE_MAX;
  const TokenizerCorpus::TTargets targets = TokenizerCorpus::LoadTargets("bench_tokenizer_oracle");
  const TokenizerCorpus::TOptionSets options("bench_tokenizer_oracle");
  size_t compared = 0, skipped = 0, differing = 0;
  for (const int32_t threshold : {64, 0}) {
    Detail::SetAccelerationThreshold(threshold);
    for (const TokenizerCorpus::TOptionSets::TSet& set : options.Sets) {
      for (size_t i = 0; i < targets.Texts.size(); ++i) {
        const std::u16string& text = targets.Texts[i];
        if (text.size() > maxLength) {
          ++skipped;
          continue;
        }
        ++compared;
        const TVkLWordList list(text, set.Options, set.Special);
        TVkLWordList owner(set.Options);
        std::string why;
        if (SegmentReference::SameTokens(list.Words(), SegmentReference::Tokenize(text, set.Options, set.Special, owner),
                                         why))
          continue;
        ++differing;
        std::printf("%s threshold %d segment %zu: %s\n  %s\n", set.Name, threshold, i, why.c_str(),
                    Platform::ToUtf8(text).c_str());
      }
    }
  }
  std::printf("compared %zu, skipped %zu (too long), differing %zu\n", compared, skipped, differing);
  return differing == 0 ? 0 : 1;
}
