#pragma once
// The main function of the benchmark programs whose cases are compared with
// one another. Unless the command line chooses its own repetitions or order,
// every case runs five times and the repetitions of all cases are shuffled
// together (A B B A ...), so that a drift in the machine's speed during the
// program touches every case alike; the report gives mean, median and spread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

inline int VkInterleavedBenchmarkMain(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool ownChoice = false;
  for (int i = 1; i < argc; ++i)
    ownChoice = ownChoice || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0 ||
                std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (!ownChoice) args.insert(args.begin() + 1, {repetitions, interleaving, aggregates});
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#define VK_INTERLEAVED_BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return VkInterleavedBenchmarkMain(argc, argv); }
