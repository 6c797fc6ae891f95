// The tokenizer over real segments.
//
//   BM_Tokenize/plain     every target text of the corpus, the speller's
//                         options, no special words
//   BM_Tokenize/special   the same with a special-words list of about 4,700
//                         entries (every 200th word of the tr_TR dictionary
//                         with its upper-case twin, and 500 word pairs of the
//                         corpus as terms of two words)
//   BM_Tokenize/rules     as plain, with the Turkish rules (placeholders,
//                         paths, addresses, accelerators, suffix marks)
//   BM_HostileRun/<text>  one segment made of a repeated short text, from 16 K
//                         to 512 K code units; the fitted complexity shows the
//                         growth (linear: "N")
//
// MB/s counts the segments' UTF-16 bytes; "tokens" is tokens per second.
// Environment: VK_CORPUS (id TAB source TAB target per line).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "lang/USegment.h"
#include "platform/CodePage.h"
#include "platform/Unicode.h"

namespace {

using namespace Vesku::Lang;

std::string Env(const char* aName, const char* aDefault) {
  const char* value = std::getenv(aName);
  return value && *value ? value : aDefault;
}

std::vector<std::u16string> LoadTargets() {
  const std::string path = Env("VK_CORPUS", VK_DEFAULT_CORPUS);
  std::ifstream in(path);
  if (!in) {
    std::cerr << "bench_tokenizer: no corpus at " << path
              << " (make it with /work/shared/corpus/make-tr-corpus OUT.tsv and set VK_CORPUS)\n";
    std::exit(2);
  }
  std::vector<std::u16string> targets;
  for (std::string line; std::getline(in, line);) {
    const size_t a = line.find('\t');
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b != std::string::npos) targets.push_back(Platform::FromUtf8(line.substr(b + 1)));
  }
  if (targets.empty()) {
    std::cerr << "bench_tokenizer: the corpus at " << path << " has no segments\n";
    std::exit(2);
  }
  return targets;
}

const std::vector<std::u16string>& Targets() {
  static const std::vector<std::u16string> targets = LoadTargets();
  return targets;
}

const TVkLSpecialWordList& SpecialWords() {
  static const TVkLSpecialWordList list = [] {
    TVkLSpecialWordList l;
    auto add = [&](const std::u16string& aText, uint16_t aType) {
      l.Add(std::make_unique<TVkLSpecialWord>(aText, aType, 0, 0));
      const std::u16string upper = Platform::UpperCase(aText);
      if (upper != aText) l.Add(std::make_unique<TVkLSpecialWord>(upper, aType, 0, 0));
    };
    std::ifstream dic(VK_TR_DICTIONARY);
    std::string line;
    std::getline(dic, line);  // the word count
    for (int n = 0; std::getline(dic, line); ++n) {
      if (n % 200 != 0) continue;
      const std::u16string word = Platform::FromUtf8(line.substr(0, line.find('/')));
      if (word.size() > 1) add(word, TVkLWord::okName);
    }
    // Frequent pairs of capitalized words of the corpus as terms of two words.
    std::map<std::u16string, int> pairs;
    for (const std::u16string& target : Targets()) {
      TVkLWordList words(target, {}, nullptr);
      const TVkLWordArray& w = words.Words();
      for (size_t i = 0; i + 2 < w.size(); ++i)
        if (w[i].IsNormal() && (w[i].FFlags & TVkLWord::cfCapitalized) && w[i + 1].FClass == TVkLWord::wcWhiteSpace &&
            w[i + 2].IsNormal())
          ++pairs[w[i].GetText(target) + u" " + w[i + 2].GetText(target)];
    }
    std::multimap<int, std::u16string, std::greater<>> byCount;
    for (const auto& [text, count] : pairs) byCount.emplace(count, text);
    int taken = 0;
    for (auto it = byCount.begin(); it != byCount.end() && taken < 500; ++it, ++taken) add(it->second, TVkLWord::okProduct);
    l.Sort();
    return l;
  }();
  return list;
}

void Tokenize(benchmark::State& aState, const TVkLSpecialWordList* aSpecial, bool aRules = false) {
  const std::vector<std::u16string>& targets = Targets();
  int64_t units = 0;
  for (const std::u16string& t : targets) units += static_cast<int64_t>(t.size());
  int64_t tokens = 0;
  TVkLWordList::TOptions options{TVkLWordList::opCleanAllRTFEscapedChars};
  if (aRules) options.Include(TVkLWordList::opTurkishRules);
  for (auto _ : aState) {
    for (const std::u16string& t : targets) {
      TVkLWordList list(t, options, aSpecial);
      tokens += static_cast<int64_t>(list.Words().size());
      benchmark::DoNotOptimize(list.Words().data());
    }
  }
  aState.SetBytesProcessed(aState.iterations() * units * 2);
  aState.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
  aState.counters["segments"] = static_cast<double>(targets.size());
  if (aSpecial) aState.counters["entries"] = aSpecial->Count();
}

void BM_Tokenize_plain(benchmark::State& aState) { Tokenize(aState, nullptr); }
void BM_Tokenize_special(benchmark::State& aState) { Tokenize(aState, &SpecialWords()); }
BENCHMARK(BM_Tokenize_plain)->Name("BM_Tokenize/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_special)->Name("BM_Tokenize/special")->Unit(benchmark::kMillisecond);
void BM_Tokenize_rules(benchmark::State& aState) { Tokenize(aState, nullptr, true); }
BENCHMARK(BM_Tokenize_rules)->Name("BM_Tokenize/rules")->Unit(benchmark::kMillisecond);

void HostileRun(benchmark::State& aState, std::u16string_view aUnit, bool aRules = false) {
  std::u16string text;
  while (text.size() < static_cast<size_t>(aState.range(0))) text += aUnit;
  TVkLWordList::TOptions options = {TVkLWordList::opCleanAllRTFEscapedChars,
                                    TVkLWordList::opNonBreakableApostrophes};
  if (aRules) options.Include(TVkLWordList::opTurkishRules);
  for (auto _ : aState) {
    TVkLWordList list(text, options, &SpecialWords());
    benchmark::DoNotOptimize(list.Words().data());
  }
  aState.SetBytesProcessed(aState.iterations() * static_cast<int64_t>(text.size()) * 2);
  aState.SetComplexityN(static_cast<int64_t>(text.size()));
}

#define VK_HOSTILE(name, unit)                                                                   \
  void BM_HostileRun_##name(benchmark::State& aState) { HostileRun(aState, unit); }              \
  BENCHMARK(BM_HostileRun_##name)                                                                \
      ->Name("BM_HostileRun/" #name)                                                             \
      ->RangeMultiplier(4)                                                                       \
      ->Range(16 << 10, 512 << 10)                                                               \
      ->Unit(benchmark::kMillisecond)                                                            \
      ->Complexity()

VK_HOSTILE(angles, u"<");
VK_HOSTILE(parentheses, u"(");
VK_HOSTILE(stops, u".");
VK_HOSTILE(ampersands, u"&");
VK_HOSTILE(apostrophes, u"a'");
VK_HOSTILE(hyphens, u"a-");
VK_HOSTILE(mailparts, u"a@b.c/d");
VK_HOSTILE(prose, u"Hello <b>New York</b>, see http://example.com/a. 1,234.5 etc. and l'homme ");

// The same with the Turkish rules, on what their recognizers look at.
#define VK_HOSTILE_RULES(name, unit)                                                             \
  void BM_HostileRules_##name(benchmark::State& aState) { HostileRun(aState, unit, true); }      \
  BENCHMARK(BM_HostileRules_##name)                                                              \
      ->Name("BM_HostileRules/" #name)                                                           \
      ->RangeMultiplier(4)                                                                       \
      ->Range(16 << 10, 512 << 10)                                                               \
      ->Unit(benchmark::kMillisecond)                                                            \
      ->Complexity()

VK_HOSTILE_RULES(percents, u"%");
VK_HOSTILE_RULES(braces, u"{a");
VK_HOSTILE_RULES(dollars, u"${a");
VK_HOSTILE_RULES(slashes, u"/a");
VK_HOSTILE_RULES(backslashes, u"\\n");
VK_HOSTILE_RULES(accelerators, u"a&");
VK_HOSTILE_RULES(hosts, u"a.com.");
VK_HOSTILE_RULES(suffixes, u"a'b");
VK_HOSTILE_RULES(prose, u"%1$s Ankara'nın {count} C:\\new\\x.txt Kay&det <a@b.co> ornek.com.tr ");

}  // namespace

BENCHMARK_MAIN();
