// The built plug-in, loaded with dlopen and driven through its exported entry
// points in the host's order, in batch mode, with one Turkish segment per run.
//
//   BM_FirstRunOfALoad   load the plug-in, one run, unload: what a host pays
//                        for the first check of a session (the dictionary
//                        opens on the first word and closes at unload).
//   BM_FurtherRunOfALoad one more run of a plug-in that stays loaded and has
//                        run before: the speller is new, the dictionary is
//                        the one already open. Goal: at most 10 % of the first.
//   BM_Unload            dlclose alone, after one run (the dictionary and
//                        everything else the plug-in holds is freed here).
//
// The cases run interleaved (bench/InterleavedMain.h).
// Environment: VK_PLUGIN_FILE overrides the plug-in file. The runs read and
// write nothing of the user's: HOME and TMPDIR point at a fresh scratch folder.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/InterleavedMain.h"
#include "plugin/UPluginCommon.h"

namespace {

std::string PluginFile() {
  const char* value = std::getenv("VK_PLUGIN_FILE");
  return value && *value ? value : VK_PLUGIN_FILE;
}

// A private home and temporary folder, and batch mode, for the whole program.
void UseScratchEnvironment() {
  static const bool done = [] {
    char pattern[] = "/tmp/bench_plugin.XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root) {
      std::cerr << "bench_plugin: cannot make a scratch folder\n";
      std::exit(2);
    }
    setenv("HOME", root, 1);
    setenv("TMPDIR", root, 1);
    setenv("NORVIX_SPELLER_BATCH", "1", 1);
    return true;
  }();
  static_cast<void>(done);
}

// The plug-in's entry points in one loaded copy.
class TLoadedPlugin {
 public:
  TLoadedPlugin() {
    UseScratchEnvironment();
    FHandle = dlopen(PluginFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
      std::cerr << "bench_plugin: " << dlerror() << "\n";
      std::exit(2);
    }
    FBegin = Proc<TQAProcessBeginProc>("ProcessBegin");
    FSegment = Proc<TQAProcessSegmentProc>("ProcessSegment");
    FFirst = Proc<TQAGetFirstResultProc>("GetFirstResult");
    FNext = Proc<TQAGetNextResultProc>("GetNextResult");
    FEnd = Proc<TQAProcessEndProc>("ProcessEnd");
    FFunction = Proc<TQAGetFirstFunctionProc>("GetFirstFunction")();
  }
  ~TLoadedPlugin() { Unload(); }
  TLoadedPlugin(const TLoadedPlugin&) = delete;
  TLoadedPlugin& operator=(const TLoadedPlugin&) = delete;

  // One run over one segment; returns the number of findings.
  int64_t Run() {
    static const char16_t CTarget[] = u"Dosya kaydedilemedi: diskte yetrli alan yok.";
    static const char16_t CSource[] = u"The file could not be saved: there is not enough space on the disk.";
    FBegin(FFunction, nullptr);
    FSegment(FFunction, TQASegmentInfo{nullptr, nullptr, CSource, CTarget, reinterpret_cast<void*>(uintptr_t{1})});
    int64_t findings = 0;
    for (TQAPluginResult* r = FFirst(FFunction); r; r = FNext(FFunction)) ++findings;
    FEnd(FFunction);
    return findings;
  }

  void Unload() {
    if (!FHandle) return;
    const std::string file = PluginFile();
    dlclose(FHandle);
    FHandle = nullptr;
    // A library that stays mapped would keep its dictionary: say so.
    if (void* still = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      dlclose(still);
      FStillLoaded = true;
    }
  }
  bool StillLoaded() const { return FStillLoaded; }

 private:
  template <typename T>
  T Proc(const char* aName) {
    void* address = dlsym(FHandle, aName);
    if (!address) {
      std::cerr << "bench_plugin: no entry point " << aName << "\n";
      std::exit(2);
    }
    return reinterpret_cast<T>(address);
  }

  void* FHandle = nullptr;
  bool FStillLoaded = false;
  int32_t FFunction = 0;
  TQAProcessBeginProc FBegin = nullptr;
  TQAProcessSegmentProc FSegment = nullptr;
  TQAGetFirstResultProc FFirst = nullptr;
  TQAGetNextResultProc FNext = nullptr;
  TQAProcessEndProc FEnd = nullptr;
};

void BM_FirstRunOfALoad(benchmark::State& aState) {
  int64_t findings = 0;
  bool stillLoaded = false;
  for (auto _ : aState) {
    TLoadedPlugin plugin;
    findings = plugin.Run();
    plugin.Unload();
    stillLoaded = stillLoaded || plugin.StillLoaded();
  }
  aState.counters["findings"] = static_cast<double>(findings);
  if (stillLoaded) aState.SetLabel("the plug-in stayed mapped after dlclose");
}
BENCHMARK(BM_FirstRunOfALoad)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();

void BM_FurtherRunOfALoad(benchmark::State& aState) {
  TLoadedPlugin plugin;
  int64_t findings = plugin.Run();
  for (auto _ : aState) findings = plugin.Run();
  aState.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_FurtherRunOfALoad)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();

void BM_Unload(benchmark::State& aState) {
  for (auto _ : aState) {
    aState.PauseTiming();
    TLoadedPlugin plugin;
    plugin.Run();
    aState.ResumeTiming();
    plugin.Unload();
  }
}
// A fixed count: the loading between the timed parts is not counted, so a
// minimum time could take thousands of loads to reach.
BENCHMARK(BM_Unload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

VK_INTERLEAVED_BENCHMARK_MAIN()
