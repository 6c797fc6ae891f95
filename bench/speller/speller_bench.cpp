// The speller over a real English-Turkish corpus.
//
//   BM_SpellerCheck        TSpellerSpanish::Check over every segment, with the
//                          default options, special words loaded; a fresh
//                          speller per pass (answers remembered within a pass).
//   BM_TokenizeOnly        the tokenizer alone over the same targets (the
//                          part of Check that is not the dictionary), with the
//                          shipped special words; bytes/s counts the targets'
//                          UTF-8 bytes, the size of the input file's text.
//   BM_RawHunspellFloor    Hunspell_spell of Debian's library, called directly
//                          once per distinct word form the speller examines
//                          (as the speller remembers its answers, it asks the
//                          dictionary about each form once too).
//   BM_HunspellCommand     "hunspell -l" over the same target texts, one line
//                          per segment (includes loading the dictionary).
//   BM_AnswerCache/N       the speller's remembered answers: N distinct words of
//                          nine letters added, then each looked up once; the
//                          counters give the words kept, the memory the cache
//                          holds and its bytes per word (a node-based map took
//                          ~123 bytes a word, 123 MB for 2^20 words). Needs no
//                          corpus.
//
// The cases run interleaved (bench/InterleavedMain.h).
// Environment: VK_CORPUS (id TAB source TAB target per line), VK_PLUGIN_DIR.
#include <benchmark/benchmark.h>
#include <hunspell.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/InterleavedMain.h"

#include "lang/USegment.h"
#include "platform/CodePage.h"
#include "speller/UAnswerCache.h"
#include "speller/USpellerSpanish.h"

namespace {

struct TSegment {
  std::u16string Source, Target;
};

std::string Env(const char* aName, const char* aDefault) {
  const char* value = std::getenv(aName);
  return value && *value ? value : aDefault;
}

const std::string& PluginDir() {
  static const std::string dir = Env("VK_PLUGIN_DIR", VK_BUILT_PLUGIN_DIR);
  return dir;
}

const std::vector<TSegment>& Corpus() {
  static const std::vector<TSegment> segments = [] {
    const std::string path = Env("VK_CORPUS", VK_DEFAULT_CORPUS);
    std::ifstream in(path);
    if (!in) {
      std::cerr << "bench_speller: no corpus at " << path
                << " (make it with /work/shared/corpus/make-tr-corpus OUT.tsv and set VK_CORPUS)\n";
      std::exit(2);
    }
    std::vector<TSegment> result;
    for (std::string line; std::getline(in, line);) {
      const size_t a = line.find('\t');
      const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
      if (b == std::string::npos) continue;
      result.push_back({Platform::FromUtf8(line.substr(a + 1, b - a - 1)), Platform::FromUtf8(line.substr(b + 1))});
    }
    return result;
  }();
  return segments;
}

constexpr TNVSpellerOptions COptions{CNVsoExcludeWordsWithNumbers, CNVsoExcludeMixedCase,
                                     CNVsoExcludeSegmentsWithSimilarSource};

std::unique_ptr<TSpellerSpanish> NewSpeller() {
  Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(PluginDir()));
  auto speller = std::make_unique<TSpellerSpanish>();
  speller->ReloadSpecialWords();
  if (!speller->Dictionary().Load()) {
    std::cerr << "bench_speller: cannot open the dictionary in " << PluginDir() << "\n";
    std::exit(2);
  }
  return speller;
}

// The distinct forms of the word tokens Check examines under COptions, as
// UTF-8, in first-seen order.
const std::vector<std::string>& ExaminedWords() {
  static const std::vector<std::string> words = [] {
    using Vesku::Lang::TVkLWordList;
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    Vesku::Lang::TVkLSpecialWordList specials(Platform::FromUtf8(PluginDir() + "/tr_TR.nvsw"));
    for (const TSegment& s : Corpus()) {
      if (IsSimilarText(s.Source, s.Target)) continue;
      TVkLWordList list(s.Target, {TVkLWordList::opCleanAllRTFEscapedChars}, &specials);
      for (const auto& w : list.Words())
        if (w.IsAbbreviation() || w.IsNormal()) {
          std::string form = Platform::ToUtf8(w.GetText(s.Target));
          if (seen.insert(form).second) result.push_back(std::move(form));
        }
    }
    return result;
  }();
  return words;
}

void BM_SpellerCheck(benchmark::State& aState) {
  const auto& corpus = Corpus();
  int64_t words = 0, reported = 0;
  for (auto _ : aState) {
    aState.PauseTiming();
    auto speller = NewSpeller();
    aState.ResumeTiming();
    for (const TSegment& s : corpus) {
      int32_t total = 0;
      reported += speller->Check(s.Source, s.Target, COptions, total, [](const std::u16string&) {});
      words += total;
    }
    aState.PauseTiming();
    speller.reset();
    aState.ResumeTiming();
  }
  aState.counters["segments/s"] =
      benchmark::Counter(static_cast<double>(corpus.size()) * aState.iterations(), benchmark::Counter::kIsRate);
  aState.counters["words/s"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
  aState.counters["words/pass"] = static_cast<double>(words) / aState.iterations();
  aState.counters["reported/pass"] = static_cast<double>(reported) / aState.iterations();
}
BENCHMARK(BM_SpellerCheck)->Unit(benchmark::kMillisecond)->MinTime(1);

// The tokenizer's share of Check: the target texts tokenized with the special words.
void BM_TokenizeOnly(benchmark::State& aState) {
  using Vesku::Lang::TVkLWordList;
  Vesku::Lang::TVkLSpecialWordList specials(Platform::FromUtf8(PluginDir() + "/tr_TR.nvsw"));
  int64_t tokens = 0;
  int64_t utf8Bytes = 0;
  for (const TSegment& s : Corpus()) utf8Bytes += static_cast<int64_t>(Platform::ToUtf8(s.Target).size());
  for (auto _ : aState)
    for (const TSegment& s : Corpus()) {
      TVkLWordList list(s.Target, {TVkLWordList::opCleanAllRTFEscapedChars}, &specials);
      tokens += static_cast<int64_t>(list.Words().size());
    }
  aState.counters["segments/s"] =
      benchmark::Counter(static_cast<double>(Corpus().size()) * aState.iterations(), benchmark::Counter::kIsRate);
  aState.counters["tokens/pass"] = static_cast<double>(tokens) / aState.iterations();
  aState.SetBytesProcessed(utf8Bytes * aState.iterations());
}
BENCHMARK(BM_TokenizeOnly)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_RawHunspellFloor(benchmark::State& aState) {
  const auto& words = ExaminedWords();
  Hunhandle* h = Hunspell_create((PluginDir() + "/tr_TR.aff").c_str(), (PluginDir() + "/tr_TR.dic").c_str());
  int64_t accepted = 0;
  for (auto _ : aState)
    for (const std::string& w : words) accepted += Hunspell_spell(h, w.c_str()) ? 1 : 0;
  benchmark::DoNotOptimize(accepted);
  Hunspell_destroy(h);
  aState.counters["forms/s"] =
      benchmark::Counter(static_cast<double>(words.size()) * aState.iterations(), benchmark::Counter::kIsRate);
  aState.counters["forms/pass"] = static_cast<double>(words.size());
}
BENCHMARK(BM_RawHunspellFloor)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_HunspellCommand(benchmark::State& aState) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_speller_targets.txt";
  {
    std::ofstream out(file);
    for (const TSegment& s : Corpus()) out << Platform::ToUtf8(s.Target) << '\n';
  }
  const std::string command =
      "hunspell -d '" + PluginDir() + "/tr_TR' -l < '" + file.string() + "' > /dev/null";
  for (auto _ : aState)
    if (std::system(command.c_str()) != 0) aState.SkipWithError("hunspell failed");
  std::filesystem::remove(file);
  aState.counters["segments/s"] =
      benchmark::Counter(static_cast<double>(Corpus().size()) * aState.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HunspellCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_AnswerCache(benchmark::State& aState) {
  const auto words = static_cast<uint32_t>(aState.range(0));
  std::vector<std::u16string> texts;
  texts.reserve(words);
  for (uint32_t i = 0; i < words; ++i) {
    std::u16string word = u"kel";
    for (uint32_t k = 0, v = i; k < 6; ++k, v /= 26) word += static_cast<char16_t>(u'a' + v % 26);
    texts.push_back(std::move(word));
  }
  size_t kept = 0, memory = 0;
  int64_t found = 0;
  for (auto _ : aState) {
    TAnswerCache cache;
    for (uint32_t i = 0; i < words; ++i) cache.Add(texts[i], (i & 1) != 0);
    for (const auto& text : texts) found += cache.Find(text).has_value();
    kept = cache.Count();
    memory = cache.MemoryUsed();
  }
  benchmark::DoNotOptimize(found);
  aState.counters["kept"] = static_cast<double>(kept);
  aState.counters["MiB"] = static_cast<double>(memory) / (1 << 20);
  aState.counters["bytes/word"] = kept ? static_cast<double>(memory) / static_cast<double>(kept) : 0;
}
BENCHMARK(BM_AnswerCache)->Arg(100000)->Arg(300000)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

VK_INTERLEAVED_BENCHMARK_MAIN()
