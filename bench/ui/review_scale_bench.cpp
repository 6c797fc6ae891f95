// How the review's costs grow with the number of distinct unknown words.
//
// A speller that replays synthetic words at no cost stands in for the real
// one, so that what is measured is the dialog's own work: collecting the
// words, the lists, the moves and the results. The words look like Turkish
// words (letters of the Turkish alphabet, 5 to 9 code units); every tenth is
// written in capitals, every tenth is an abbreviation, every tenth is seen
// both capitalized and in lower case; a word occurs 1 to 3 times, about four
// occurrences to a segment.
//
//   BM_BatchReview/N            a batch run's review: Execute with an
//                               immediate OK (the pass over the replayed words,
//                               the lists, the sort and the results), N words.
//                               Goal: 4x the words costs at most ~5x.
//   BM_BatchReviewRemembered/R  the same for 120,000 words, with R remembered
//                               false alarms seeded as the plug-in seeds them
//                               (Add(word, null) in the remembered file's
//                               order), half of them found again in the run.
//                               Goal: R = 30,000 costs at most 2x R = 0.
//   BM_Ok/N                     from the OK to Execute's return: the results
//                               and the dialog's destruction. Goal: < 1 s at
//                               100,000 words.
//   BM_DiscardAll/N, BM_AcceptAll/N, BM_DiscardUpper/N,
//   BM_DiscardAbbreviations/N, BM_AcceptUpper/N
//                               one bulk move in the open dialog (Accept runs
//                               with every word on the right). Goal: < 1 s at
//                               100,000 words.
//   BM_SwapLists/N              switching the working mode with a fifth of
//                               the N words on the right: every word changes
//                               sides. Goal: < 1 s at 100,000 words.
//   BM_RecheckRemembered/N      F5 with a fifth of the N words on the right:
//                               they are saved and matched again by text.
//
// Nothing here needs the dictionary or a corpus.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "platform/MessageBox.h"
#include "ui/USpellerConfirmDialog.h"

namespace {

using TDialog = TSpellerConfirmDialog;
using TClock = std::chrono::steady_clock;

// Turkish letters, lower case and the matching capitals (I and İ distinct).
constexpr char16_t CLower[] = u"abcçdefgğhıijklmnoöprsştuüvyz";
constexpr char16_t CUpper[] = u"ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ";
constexpr uint32_t CLetters = 29;

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Word i: one to five letters, then i in base 29 in four letters, so no two
// words share a text.
std::u16string WordOf(uint32_t aIndex, bool aCapitals) {
  const char16_t* alphabet = aCapitals ? CUpper : CLower;
  std::u16string word;
  const uint32_t h = Mix(aIndex);
  for (uint32_t k = 0, n = 1 + h % 5; k < n; ++k) word += alphabet[Mix(h + k) % CLetters];
  for (uint32_t k = 0, v = aIndex; k < 4; ++k, v /= CLetters) word += alphabet[v % CLetters];
  return word;
}

// The texts a run reports for each segment, and the segments.
struct TRun {
  TDialog::TSegmentList Segments;
  std::vector<std::vector<std::u16string>> Reported;  // by segment index
  std::vector<std::u16string> Texts;                   // one per distinct word, as displayed
};

std::unique_ptr<TRun> MakeRun(uint32_t aWords) {
  auto run = std::make_unique<TRun>();
  const uint32_t segments = std::max<uint32_t>(1, aWords / 2);
  run->Reported.resize(segments);
  for (uint32_t i = 0; i < aWords; ++i) {
    const uint32_t kind = i % 10;
    std::u16string text = WordOf(i, kind == 0);
    if (kind == 1) text += u'.';
    const uint32_t occurrences = 1 + i % 3;
    for (uint32_t k = 0; k < occurrences; ++k) {
      std::u16string spelling = text;
      // Capitalized first, lower case afterwards: the word shows its key.
      if (kind == 2 && k == 0) spelling[0] = CUpper[std::u16string_view(CLower).find(spelling[0])];
      run->Reported[Mix(i * 4 + k) % segments].push_back(spelling);
    }
    run->Texts.push_back(kind == 2 && occurrences == 1
                             ? std::u16string(1, CUpper[std::u16string_view(CLower).find(text[0])]) + text.substr(1)
                             : text);
  }
  for (uint32_t s = 0; s < segments; ++s) {
    std::u16string target;
    for (const auto& w : run->Reported[s]) target += w + u' ';
    run->Segments.Add(reinterpret_cast<void*>(static_cast<uintptr_t>(s)), target, target);
  }
  return run;
}

const TRun& RunOf(uint32_t aWords) {
  static std::vector<std::pair<uint32_t, std::unique_ptr<TRun>>> runs;
  for (const auto& [words, run] : runs)
    if (words == aWords) return *run;
  runs.emplace_back(aWords, MakeRun(aWords));
  return *runs.back().second;
}

class TReplaySpeller : public INVSpeller {
 public:
  explicit TReplaySpeller(const TRun& aRun) : FRun(aRun) {}
  bool Enabled() override { return true; }
  int32_t Check(const TSegmentData& aSegment, TNVSpellerOptions, int32_t& aTotalWords,
                const TWordProc& aProc) override {
    const auto& words = FRun.Reported[reinterpret_cast<uintptr_t>(aSegment.Id())];
    for (const auto& w : words) aProc(w);
    aTotalWords = static_cast<int32_t>(words.size()) * 3;
    return static_cast<int32_t>(words.size());
  }
  int32_t GetSuggestions(const std::u16string&, TStringArray& aSuggestions) override {
    aSuggestions.clear();
    return 0;
  }
  void ReloadSpecialWords() override {}

 private:
  const TRun& FRun;
};

// Runs the headless modal loop with aOnShown for the benchmark's lifetime;
// message boxes answer OK.
class TModalDriver {
 public:
  explicit TModalDriver(std::function<void(TDialog&)> aOnShown) {
    FPrevious = Forms::Application->SetShowModalHandler(
        [aOnShown](Forms::TCustomForm& aForm) { aOnShown(dynamic_cast<TDialog&>(aForm)); });
    FPreviousSink = Platform::SetMessageBoxSink([](auto&, auto&, uint32_t) { return Platform::IDOK; });
  }
  ~TModalDriver() {
    Forms::Application->SetShowModalHandler(FPrevious);
    Platform::SetMessageBoxSink(FPreviousSink);
  }

 private:
  std::function<void(Forms::TCustomForm&)> FPrevious;
  Platform::TMessageBoxSink FPreviousSink;
};

double Seconds(TClock::duration aDuration) { return std::chrono::duration<double>(aDuration).count(); }

// The remembered false alarms: aCount texts in the order the plug-in wrote
// them (the sorted order of its list), every other one a word of the run.
std::vector<std::u16string> Remembered(const TRun& aRun, uint32_t aCount) {
  TUnknownWordList sorted;
  for (uint32_t i = 0; i < aCount; ++i)
    sorted.Add(i % 2 == 0 && i / 2 * 7 < aRun.Texts.size() ? aRun.Texts[i / 2 * 7] : WordOf(5000000 + i, false),
               nullptr);
  std::vector<std::u16string> texts;
  for (int32_t i = 0; i < sorted.Count(); ++i) texts.push_back(sorted.GetUnknownWord(i)->Text());
  return texts;
}

void RunBatch(benchmark::State& aState, uint32_t aWords, uint32_t aRemembered) {
  const TRun& run = RunOf(aWords);
  const std::vector<std::u16string> remembered = Remembered(run, aRemembered);
  auto speller = std::make_shared<TReplaySpeller>(run);
  TModalDriver driver([](TDialog& aDialog) { aDialog.SetModalResult(Forms::mrOk); });
  int32_t confirmedCount = 0, discardedCount = 0;
  for (auto _ : aState) {
    TUnknownWordList confirmed, discarded;
    TDialog::TOptions options;
    options.WorkingMode = TDialog::wmDiscard;
    options.Speller = TNVSpellerOptions::FromByte(7);
    const auto start = TClock::now();
    for (const auto& text : remembered) discarded.Add(text, nullptr);
    TDialog::Execute(nullptr, options, run.Segments, &confirmed, &discarded, speller);
    aState.SetIterationTime(Seconds(TClock::now() - start));
    confirmedCount = confirmed.Count();
    discardedCount = discarded.Count();
  }
  aState.counters["words"] = aWords;
  aState.counters["confirmed"] = confirmedCount;
  aState.counters["discarded"] = discardedCount;
}

void BM_BatchReview(benchmark::State& aState) { RunBatch(aState, static_cast<uint32_t>(aState.range(0)), 0); }
BENCHMARK(BM_BatchReview)->Arg(45000)->Arg(180000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_BatchReviewRemembered(benchmark::State& aState) {
  RunBatch(aState, 120000, static_cast<uint32_t>(aState.range(0)));
}
BENCHMARK(BM_BatchReviewRemembered)->Arg(0)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_Ok(benchmark::State& aState) {
  const TRun& run = RunOf(static_cast<uint32_t>(aState.range(0)));
  auto speller = std::make_shared<TReplaySpeller>(run);
  TClock::time_point ok;
  TModalDriver driver([&](TDialog& aDialog) {
    // A fifth of the words on the right, so both result lists are filled.
    for (int32_t i = aDialog.FUnknownWords->Count() - 1; i >= 0; i -= 5) aDialog.MoveToExcluded(i);
    aDialog.SetModalResult(Forms::mrOk);
    ok = TClock::now();
  });
  for (auto _ : aState) {
    TUnknownWordList confirmed, discarded;
    TDialog::TOptions options;
    options.Speller = TNVSpellerOptions::FromByte(7);
    TDialog::Execute(nullptr, options, run.Segments, &confirmed, &discarded, speller);
    aState.SetIterationTime(Seconds(TClock::now() - ok));
  }
  aState.counters["words"] = static_cast<double>(aState.range(0));
}
BENCHMARK(BM_Ok)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// One bulk move in an open dialog: aPrepare runs untimed, aMove is timed.
void RunMove(benchmark::State& aState, const std::function<void(TDialog&)>& aPrepare,
             const std::function<void(TDialog&)>& aMove) {
  const TRun& run = RunOf(static_cast<uint32_t>(aState.range(0)));
  auto speller = std::make_shared<TReplaySpeller>(run);
  double seconds = 0;
  int32_t left = 0, right = 0;
  TModalDriver driver([&](TDialog& aDialog) {
    aDialog.FormActivate(&aDialog);
    if (aPrepare) aPrepare(aDialog);
    const auto start = TClock::now();
    aMove(aDialog);
    seconds = Seconds(TClock::now() - start);
    left = aDialog.FUnknownWords->Count();
    right = aDialog.ExcludedListBox->Count();
    aDialog.CancelButton->Click();
  });
  for (auto _ : aState) {
    TUnknownWordList confirmed, discarded;
    TDialog::TOptions options;
    options.Speller = TNVSpellerOptions::FromByte(7);
    TDialog::Execute(nullptr, options, run.Segments, &confirmed, &discarded, speller);
    aState.SetIterationTime(seconds);
  }
  aState.counters["left"] = left;
  aState.counters["right"] = right;
}

#define VK_MOVE_BENCH(name) \
  BENCHMARK(name)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime()

void BM_DiscardAll(benchmark::State& aState) {
  RunMove(aState, nullptr, [](TDialog& aDialog) { aDialog.ActionDiscardAllExecute(nullptr); });
}
VK_MOVE_BENCH(BM_DiscardAll);

void BM_DiscardUpper(benchmark::State& aState) {
  RunMove(aState, nullptr, [](TDialog& aDialog) { aDialog.ActionDiscardUpperExecute(nullptr); });
}
VK_MOVE_BENCH(BM_DiscardUpper);

void BM_DiscardAbbreviations(benchmark::State& aState) {
  RunMove(aState, nullptr, [](TDialog& aDialog) { aDialog.ActionDiscardAbbreviationsExecute(nullptr); });
}
VK_MOVE_BENCH(BM_DiscardAbbreviations);

void BM_AcceptAll(benchmark::State& aState) {
  RunMove(
      aState, [](TDialog& aDialog) { aDialog.ActionDiscardAllExecute(nullptr); },
      [](TDialog& aDialog) { aDialog.ActionAcceptAllExecute(nullptr); });
}
VK_MOVE_BENCH(BM_AcceptAll);

void BM_AcceptUpper(benchmark::State& aState) {
  RunMove(
      aState, [](TDialog& aDialog) { aDialog.ActionDiscardAllExecute(nullptr); },
      [](TDialog& aDialog) { aDialog.ActionAcceptUpperExecute(nullptr); });
}
VK_MOVE_BENCH(BM_AcceptUpper);

void BM_RecheckRemembered(benchmark::State& aState) {
  RunMove(
      aState,
      [](TDialog& aDialog) {
        for (int32_t i = aDialog.FUnknownWords->Count() - 1; i >= 0; i -= 5) aDialog.MoveToExcluded(i);
      },
      [](TDialog& aDialog) { aDialog.ActionSpellerCheckExecute(nullptr); });
}
VK_MOVE_BENCH(BM_RecheckRemembered);

void BM_SwapLists(benchmark::State& aState) {
  RunMove(
      aState,
      [](TDialog& aDialog) {
        std::vector<int32_t> rows;
        for (int32_t i = aDialog.FUnknownWords->Count() - 1; i >= 0; i -= 5) rows.push_back(i);
        aDialog.MoveWordsToExcluded(rows);
      },
      [](TDialog& aDialog) { aDialog.SetWorkingMode(TDialog::wmAccept); });
}
VK_MOVE_BENCH(BM_SwapLists);

}  // namespace

BENCHMARK_MAIN();
