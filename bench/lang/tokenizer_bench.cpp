// The tokenizer over real segments.
//
//   BM_Tokenize/plain          every target text of the corpus, the speller's
//                              options, no special words
//   BM_Tokenize/shipped        the same with the shipped special-words file
//   BM_Tokenize/special        the same with a special-words list of about 4,700
//                              entries (every 200th word of the tr_TR dictionary
//                              with its upper-case twin, and 500 word pairs of the
//                              corpus as terms of two words)
//   BM_Tokenize/rules          as plain, with the Turkish rules (placeholders,
//                              paths, addresses, accelerators, suffix marks)
//   BM_Tokenize/rules-shipped  the Turkish rules and the shipped file, loaded
//                              with the Turkish case as the speller loads it
//   BM_HostileRun/<text>       one segment made of a repeated short text, from 16 K
//                              to 512 K code units; the fitted complexity shows the
//                              growth (linear: "N")
//
// bytes_per_second counts the input as UTF-8 bytes (the corpus file's size of
// the texts); "tokens" is tokens per second. The cases run interleaved (their
// repetitions in random order, --benchmark_enable_random_interleaving on unless
// given), so that drift of the machine's speed spreads over all of them:
// compare medians of --benchmark_repetitions=10. With --passes=N only the
// corpus cases run, N passes each (BM_Passes/<case>, which a filter may
// choose): a fixed amount of work for timing the whole process (two builds
// in interleaved pairs).
// Environment: VK_CORPUS (id TAB source TAB target per line), VK_SPECIAL_WORDS.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lang/USegment.h"
#include "platform/CodePage.h"
#include "platform/Unicode.h"
#include "tokenizer_corpus.h"

namespace {

using namespace Vesku::Lang;

const TokenizerCorpus::TTargets& Corpus() {
  static const TokenizerCorpus::TTargets targets = TokenizerCorpus::LoadTargets("bench_tokenizer");
  return targets;
}

const std::vector<std::u16string>& Targets() { return Corpus().Texts; }

TVkLSpecialWordList LoadShipped(bool aTurkishCase) {
  TVkLSpecialWordList list;
  TokenizerCorpus::LoadShipped(list, aTurkishCase, "bench_tokenizer");
  return list;
}

// Loaded on first use, so that a run of other cases needs no file.
const TVkLSpecialWordList& Shipped(bool aTurkishCase) {
  if (aTurkishCase) {
    static const TVkLSpecialWordList turkish = LoadShipped(true);
    return turkish;
  }
  static const TVkLSpecialWordList plain = LoadShipped(false);
  return plain;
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
  aState.SetBytesProcessed(aState.iterations() * Corpus().Utf8Bytes);
  aState.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
  aState.counters["segments"] = static_cast<double>(targets.size());
  if (aSpecial) aState.counters["entries"] = aSpecial->Count();
}

void BM_Tokenize_plain(benchmark::State& aState) { Tokenize(aState, nullptr); }
void BM_Tokenize_special(benchmark::State& aState) { Tokenize(aState, &SpecialWords()); }
void BM_Tokenize_shipped(benchmark::State& aState) { Tokenize(aState, &Shipped(false)); }
void BM_Tokenize_rules(benchmark::State& aState) { Tokenize(aState, nullptr, true); }
void BM_Tokenize_rules_shipped(benchmark::State& aState) { Tokenize(aState, &Shipped(true), true); }
BENCHMARK(BM_Tokenize_plain)->Name("BM_Tokenize/plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_shipped)->Name("BM_Tokenize/shipped")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_special)->Name("BM_Tokenize/special")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_rules)->Name("BM_Tokenize/rules")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tokenize_rules_shipped)->Name("BM_Tokenize/rules-shipped")->Unit(benchmark::kMillisecond);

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
  aState.SetBytesProcessed(aState.iterations() * static_cast<int64_t>(Platform::ToUtf8(text).size()));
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

int main(int argc, char** argv) {
  // --passes=N: only the corpus cases, N passes over the corpus each (a fixed
  // amount of work, for timing the whole process from outside).
  std::vector<char*> args(argv, argv + argc);
  for (auto it = args.begin() + 1; it != args.end(); ++it) {
    if (std::strncmp(*it, "--passes=", 9) != 0) continue;
    const int passes = std::atoi(*it + 9);
    args.erase(it);
    static char filter[] = "--benchmark_filter=BM_Passes/";  // a later filter of the caller's wins
    args.insert(args.begin() + 1, filter);
    const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {
        {"BM_Passes/plain", BM_Tokenize_plain},         {"BM_Passes/shipped", BM_Tokenize_shipped},
        {"BM_Passes/special", BM_Tokenize_special},     {"BM_Passes/rules", BM_Tokenize_rules},
        {"BM_Passes/rules-shipped", BM_Tokenize_rules_shipped}};
    for (const auto& [name, run] : cases)
      benchmark::RegisterBenchmark(name, run)->Iterations(passes)->Unit(benchmark::kMillisecond);
    break;
  }
  // Interleaved unless the caller decides.
  bool given = false;
  for (char* arg : args) given = given || std::strstr(arg, "random_interleaving") != nullptr;
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!given) args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
