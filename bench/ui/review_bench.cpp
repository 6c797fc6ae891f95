// Opening and re-checking the review dialog over 50,000 real segments.
//
//   BM_CheckPass        the speller's pass alone: Check over every segment,
//                       the unknown words only counted; a fresh speller per pass.
//   BM_OpenDialog       TSpellerConfirmDialog::Execute until the dialog is shown
//                       (the check pass included), with a fresh speller.
//   BM_Recheck          F5 in the open dialog with a fifth of the words in the
//                       right-hand list (they are saved and put back).
//   BM_OpenOverhead     Execute until shown with a speller that replays the
//                       words of a real pass at no cost: what the dialog adds.
//   BM_PaintVisibleRows painting the word list: the rows the view asks for
//                       (counter rows_asked) against the rows that show.
//
// Goal: BM_OpenDialog costs at most BM_CheckPass + 20 %.
//
// Environment: VK_CORPUS (id TAB source TAB target per line; the first 50,000
// lines are used), VK_PLUGIN_DIR.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "forms/Forms.h"
#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "speller/USpellerSpanish.h"
#include "ui/USpellerConfirmDialog.h"

namespace {

using TDialog = TSpellerConfirmDialog;
using TClock = std::chrono::steady_clock;
// The cap counts segments added to the list, not lines read: a line with fewer than two tabs is
// skipped and takes no place.
constexpr size_t CSegments = 50000;

// A variable that is set but empty counts as unset, so the default applies to it as well.
std::string Env(const char* aName, const char* aDefault) {
  const char* value = std::getenv(aName);
  return value && *value ? value : aDefault;
}

// The environment is read on the first call only; a later change to the variable has no effect in
// this process.
const std::string& PluginDir() {
  static const std::string dir = Env("VK_PLUGIN_DIR", VK_BUILT_PLUGIN_DIR);
  return dir;
}

// Built on the first call and kept until the program ends, so each segment keeps its address.
// TReplaySpeller relies on that, since it files its words under segment addresses. The benchmarks
// call this before their timing loops, which keeps the reading of the file out of the results.
const TDialog::TSegmentList& Corpus() {
  static const TDialog::TSegmentList segments = [] {
    const std::string path = Env("VK_CORPUS", VK_DEFAULT_CORPUS);
    std::ifstream in(path);
    if (!in) {
      std::cerr << "bench_review: no corpus at " << path
                << " (make it with scripts/make-corpus and set VK_CORPUS)\n";
      std::exit(2);
    }
    TDialog::TSegmentList result;
    for (std::string line; result.size() < CSegments && std::getline(in, line);) {
      const size_t a = line.find('\t');
      // b ends up as npos whether the first or the second tab is missing, so the one test below
      // drops both kinds of line.
      const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
      if (b == std::string::npos) continue;
      // For "12", tab, "Hello", tab, "Hei" the tabs are at a = 2 and b = 8: the source is the 5
      // characters from 3, the target everything from 9. The id is not kept, and a third tab would
      // stay in the target text.
      result.Add(nullptr, Platform::FromUtf8(line.substr(a + 1, b - a - 1)), Platform::FromUtf8(line.substr(b + 1)));
    }
    return result;
  }();
  return segments;
}

// Loads the dictionary here, before a caller starts its clock, so opening it is not measured.
// PluginDir is expected without a trailing slash, as one is added. A failed load ends the process,
// so callers need not test the result.
std::shared_ptr<TSpellerSpanish> NewSpeller() {
  Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(PluginDir() + "/"));
  auto speller = std::make_shared<TSpellerSpanish>();
  if (!speller->Dictionary().Load()) {
    std::cerr << "bench_review: cannot open the dictionary in " << PluginDir() << "\n";
    std::exit(2);
  }
  return speller;
}

// The exclusion options of a run: the benchmark's argument (7 = the default
// three, 0 = none, which reports about 10,000 words in the corpus).
TDialog::TOptions OptionsOf(const benchmark::State& aState) {
  TDialog::TOptions options;
  // The argument is cut to its low 8 bits; the other options keep their defaults.
  options.Speller = TNVSpellerOptions::FromByte(static_cast<uint8_t>(aState.range(0)));
  return options;
}

// Drives the headless modal loop for one benchmark.
class TModalDriver {
 public:
  // The handler stands in for the modal loop, so aOnShown has to close the dialog itself before it
  // returns. Callers capture their locals by reference and declare them before the driver, so
  // those outlive it. A form of another type makes the cast throw std::bad_cast.
  explicit TModalDriver(std::function<void(TDialog&)> aOnShown) {
    FPrevious = Forms::Application->SetShowModalHandler(
        [aOnShown](Forms::TCustomForm& aForm) { aOnShown(dynamic_cast<TDialog&>(aForm)); });
    // Message boxes are answered with OK at once, so a run never waits for a user.
    FPreviousSink = Platform::SetMessageBoxSink([](auto&, auto&, uint32_t) { return Platform::IDOK; });
  }
  // Puts back what was installed before, so drivers must be destroyed in the reverse order of
  // their creation.
  ~TModalDriver() {
    Forms::Application->SetShowModalHandler(FPrevious);
    Platform::SetMessageBoxSink(FPreviousSink);
  }

 private:
  std::function<void(Forms::TCustomForm&)> FPrevious;
  Platform::TMessageBoxSink FPreviousSink;
};

void BM_CheckPass(benchmark::State& aState) {
  const auto& corpus = Corpus();
  const auto options = OptionsOf(aState);
  int64_t occurrences = 0;
  for (auto _ : aState) {
    aState.PauseTiming();
    auto speller = NewSpeller();
    aState.ResumeTiming();
    // The clock is running again here, so reloading the special words counts as part of the pass.
    speller->ReloadSpecialWords();
    int64_t reported = 0;
    const INVSpeller::TWordProc onWord = [&](const std::u16string&) { ++reported; };
    for (const auto& segment : corpus) {
      int32_t total = 0;
      speller->Check(segment, options.Speller, total, onWord);
    }
    // Overwritten, not added up: the counter shows the occurrences of one pass, whatever the
    // number of iterations.
    occurrences = reported;
    aState.PauseTiming();
    // The speller is destroyed while the clock is stopped, or freeing it would be charged to the
    // pass.
    speller.reset();
    aState.ResumeTiming();
  }
  aState.counters["segments"] = static_cast<double>(corpus.size());
  aState.counters["occurrences"] = static_cast<double>(occurrences);
}
BENCHMARK(BM_CheckPass)->Arg(7)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_OpenDialog(benchmark::State& aState) {
  const auto& corpus = Corpus();
  TClock::time_point shown;
  int32_t rows = 0;
  TModalDriver driver([&](TDialog& aDialog) {
    // Taken first, so that reading the row count and closing the dialog stay out of the measured
    // time.
    shown = TClock::now();
    rows = aDialog.WordListView->ItemCount();
    aDialog.CancelButton->Click();
  });
  for (auto _ : aState) {
    auto speller = NewSpeller();
    TUnknownWordList confirmed, discarded;
    auto options = OptionsOf(aState);
    const auto start = TClock::now();
    TDialog::Execute(nullptr, options, corpus, &confirmed, &discarded, speller);
    // Execute returns only after the dialog has closed, so the end point is the time saved by the
    // handler, not the time now.
    aState.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
  aState.counters["rows"] = rows;
}
BENCHMARK(BM_OpenDialog)->Arg(7)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// Replays the unknown words a real pass reported, segment by segment.
class TReplaySpeller : public INVSpeller {
 public:
  // Makes one real pass up front and stores its words and totals for each segment. The options are
  // fixed here: Check ignores those it is given, so the dialog must be run with the same ones.
  explicit TReplaySpeller(TNVSpellerOptions aOptions) {
    auto speller = NewSpeller();
    speller->ReloadSpecialWords();
    for (const auto& segment : Corpus()) {
      // The entry is made even when a segment has no unknown words. The reference stays valid
      // while the callback fills it, as a rehash of an unordered_map does not move its elements.
      auto& words = FWords[&segment];
      int32_t total = 0;
      speller->Check(segment, aOptions, total, [&](const std::u16string& aWord) { words.push_back(aWord); });
      FTotals[&segment] = total;
    }
  }
  bool Enabled() override { return true; }
  int32_t Check(const TSegmentData& aSegment, TNVSpellerOptions, int32_t& aTotalWords,
                const TWordProc& aProc) override {
    // The lookup is by address, so only the segments of Corpus() are found; a copy of one would
    // get an empty list and a total of 0.
    const auto& words = FWords[&aSegment];
    for (const auto& w : words) aProc(w);
    aTotalWords = FTotals[&aSegment];
    return static_cast<int32_t>(words.size());
  }
  int32_t GetSuggestions(const std::u16string&, TStringArray& aSuggestions) override {
    aSuggestions.clear();
    return 0;
  }
  void ReloadSpecialWords() override {}

 private:
  std::unordered_map<const TSegmentData*, std::vector<std::u16string>> FWords;
  std::unordered_map<const TSegmentData*, int32_t> FTotals;
};

void BM_OpenOverhead(benchmark::State& aState) {
  const auto& corpus = Corpus();
  auto options = OptionsOf(aState);
  // Built once, outside the loop: the real pass in its constructor is slow and must not be
  // measured.
  auto speller = std::make_shared<TReplaySpeller>(options.Speller);
  TClock::time_point shown;
  int32_t rows = 0;
  TModalDriver driver([&](TDialog& aDialog) {
    shown = TClock::now();
    rows = aDialog.WordListView->ItemCount();
    aDialog.CancelButton->Click();
  });
  for (auto _ : aState) {
    TUnknownWordList confirmed, discarded;
    // A fresh copy for each run, so that nothing done to one run's options carries over to the
    // next.
    auto runOptions = options;
    const auto start = TClock::now();
    TDialog::Execute(nullptr, runOptions, corpus, &confirmed, &discarded, speller);
    aState.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
  aState.counters["rows"] = rows;
}
BENCHMARK(BM_OpenOverhead)->Arg(7)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_Recheck(benchmark::State& aState) {
  const auto& corpus = Corpus();
  int32_t kept = 0, rows = 0;
  // The benchmark loop runs inside the handler, so all iterations share one open dialog and
  // Execute is called once. Words are moved from the last row down, so a row taken out does not
  // shift those still to come: with 12 words, rows 11, 6 and 1.
  TModalDriver driver([&](TDialog& aDialog) {
    // A fifth of the words are false alarms.
    for (int32_t i = aDialog.FUnknownWords->Count() - 1; i >= 0; i -= 5) aDialog.MoveToExcluded(i);
    for (auto _ : aState) {
      const auto start = TClock::now();
      aDialog.ActionSpellerCheck->Execute();
      aState.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
    }
    kept = aDialog.ExcludedListBox->Count();
    rows = aDialog.WordListView->ItemCount();
    aDialog.CancelButton->Click();
  });
  auto speller = NewSpeller();
  TUnknownWordList confirmed, discarded;
  auto options = OptionsOf(aState);
  TDialog::Execute(nullptr, options, corpus, &confirmed, &discarded, speller);
  aState.counters["rows"] = rows;
  aState.counters["right_hand_words"] = kept;
}
BENCHMARK(BM_Recheck)->Arg(7)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_PaintVisibleRows(benchmark::State& aState) {
  const auto& corpus = Corpus();
  int64_t asked = 0, visible = 0, rows = 0;
  TModalDriver driver([&](TDialog& aDialog) {
    Forms::TListView& view = *aDialog.WordListView;
    // The dialog's own handler is kept and called by the wrapper, so the rows are still filled
    // with real data while the requests are counted.
    auto onData = view.OnData;
    int64_t calls = 0;
    view.OnData = [&](Forms::TObject* aSender, Forms::TListItem* aItem) {
      ++calls;
      onData(aSender, aItem);
    };
    // Starts from the middle of the list, so the rows on show are not the first ones: with 10,001
    // rows the top one is 5,000.
    view.SetTopItem(view.ItemCount() / 2);
    Forms::TRecordingCanvas canvas;
    for (auto _ : aState) {
      // Reset before each paint, so rows_asked is the count for one paint and can be compared with
      // visible_rows. The canvas is emptied before the clock starts, so recordings neither pile up
      // nor cost measured time.
      calls = 0;
      canvas.Clear();
      const auto start = TClock::now();
      view.Paint(canvas);
      aState.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
      asked = calls;
    }
    visible = view.VisibleRowCount();
    rows = view.ItemCount();
    aDialog.CancelButton->Click();
  });
  auto speller = NewSpeller();
  TUnknownWordList confirmed, discarded;
  auto options = OptionsOf(aState);
  TDialog::Execute(nullptr, options, corpus, &confirmed, &discarded, speller);
  aState.counters["rows_asked"] = static_cast<double>(asked);
  aState.counters["visible_rows"] = static_cast<double>(visible);
  aState.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PaintVisibleRows)->Arg(7)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(20)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
