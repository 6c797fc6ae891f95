// libhunspell.so: exactly the seven entry points, and each of them over the
// real tr_TR dictionary copied beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/Library.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef LoadLibrary  // the W macro, not Platform's
#endif

namespace {

const std::string CLibrary = VK_HUNSPELL_LIBRARY;
// Built from CLibrary, so it must stay below it: within one source file such constants are
// initialised in order of definition.
const std::filesystem::path CFolder = std::filesystem::path(CLibrary).parent_path();

// Returns what the command prints to standard output. If it can't be started the result is empty,
// and the exit status is not looked at; the caller notices a failure because the expected names
// are missing.
std::string RunCommand(const std::string& aCommand) {
  std::string out;
  FILE* p = popen(aCommand.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  pclose(p);
  return out;
}

TEST(HunspellLibraryTest, ExportsExactlyTheSevenEntryPoints) {
  // -D lists the dynamic symbols, those a program can look up, and --defined-only leaves out what
  // the library itself imports. The path is quoted because popen runs the line through a shell.
  const std::string listing = RunCommand(std::string(VK_NM) + " -D --defined-only '" + CLibrary + "'");
  std::set<std::string> names;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // "address type name"; absolute symbols (type A) name version nodes only.
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name && type != "A") names.insert(name);
  }
  const std::set<std::string> expected = {
      "hunspell_initialize", "hunspell_uninitialize", "hunspell_spell",       "hunspell_suggest",
      "hunspell_suggest_free", "hunspell_get_dic_encoding", "hunspell_add"};
  // Comparing whole sets fails on a missing entry point as well as on an additional export.
  EXPECT_EQ(names, expected) << listing;
}

// Loads the library anew for each test and looks up its entry points by name. The pointers and the
// handles made through them are valid only until TearDown unloads it.
class HunspellEntryPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lib = Platform::LoadLibrary(CLibrary);
    // A fatal failure here makes GoogleTest skip the test body, so no test calls through null
    // pointers when the library can't be loaded.
    ASSERT_NE(Lib, nullptr);
    Initialize = Get<void* (*)(const char*, const char*)>("hunspell_initialize");
    Uninitialize = Get<void (*)(void*)>("hunspell_uninitialize");
    Spell = Get<int (*)(void*, const char*)>("hunspell_spell");
    Suggest = Get<int (*)(void*, const char*, char***)>("hunspell_suggest");
    SuggestFree = Get<void (*)(void*, char**, int)>("hunspell_suggest_free");
    Encoding = Get<const char* (*)(void*)>("hunspell_get_dic_encoding");
    Add = Get<int (*)(void*, const char*)>("hunspell_add");
  }
  void TearDown() override { Platform::FreeLibrary(Lib); }

  // The cast is unchecked, so T must match the exported function's real signature. The check is
  // EXPECT because ASSERT can't be used in a function that returns a value.
  template <class T>
  T Get(const char* aName) {
    T f = reinterpret_cast<T>(Platform::GetProcAddress(Lib, aName));
    EXPECT_NE(f, nullptr) << aName;
    return f;
  }
  std::string Path(const char* aName) const { return (CFolder / aName).string(); }

  Platform::TLibraryHandle Lib = nullptr;
  void* (*Initialize)(const char*, const char*) = nullptr;
  void (*Uninitialize)(void*) = nullptr;
  int (*Spell)(void*, const char*) = nullptr;
  int (*Suggest)(void*, const char*, char***) = nullptr;
  void (*SuggestFree)(void*, char**, int) = nullptr;
  const char* (*Encoding)(void*) = nullptr;
  int (*Add)(void*, const char*) = nullptr;
};

TEST_F(HunspellEntryPointsTest, RealTurkishDictionary) {
  void* h = Initialize(Path("tr_TR.aff").c_str(), Path("tr_TR.dic").c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(Encoding(h), "UTF-8");
  EXPECT_NE(Spell(h, "kitap"), 0);
  EXPECT_NE(Spell(h, "g\xC3\xBCzel"), 0);  // güzel
  EXPECT_EQ(Spell(h, "qxqxq"), 0);

  char** list = nullptr;
  // On success the library hands over an array of n strings. They are compared before SuggestFree,
  // which needs the same count.
  const int n = Suggest(h, "kitp", &list);
  ASSERT_GT(n, 0);
  bool found = false;
  for (int i = 0; i < n; ++i) found = found || std::string(list[i]) == "kitap";
  EXPECT_TRUE(found);
  SuggestFree(h, list, n);

  EXPECT_EQ(Spell(h, "qxqxq"), 0);
  // Add answers 0 for success, the reverse of Spell, where 0 means an unknown word.
  EXPECT_EQ(Add(h, "qxqxq"), 0);  // for the life of the handle only
  EXPECT_NE(Spell(h, "qxqxq"), 0);
  Uninitialize(h);

  // A fresh handle over the same files must not know the added word, which shows that Add changed
  // neither the dictionary file nor state shared between handles.
  void* again = Initialize(Path("tr_TR.aff").c_str(), Path("tr_TR.dic").c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Spell(again, "qxqxq"), 0);
  Uninitialize(again);
}

TEST_F(HunspellEntryPointsTest, FailuresAnswerNeutrally) {
  EXPECT_EQ(Initialize(Path("missing.aff").c_str(), Path("tr_TR.dic").c_str()), nullptr);
  EXPECT_EQ(Initialize(Path("tr_TR.aff").c_str(), Path("missing.dic").c_str()), nullptr);
  EXPECT_EQ(Initialize(nullptr, Path("tr_TR.dic").c_str()), nullptr);
  EXPECT_EQ(Spell(nullptr, "kitap"), 0);
  char** list = reinterpret_cast<char**>(this);
  EXPECT_EQ(Suggest(nullptr, "kitap", &list), 0);
  EXPECT_EQ(list, nullptr);
  SuggestFree(nullptr, nullptr, 0);
  EXPECT_EQ(Encoding(nullptr), nullptr);
  EXPECT_NE(Add(nullptr, "x"), 0);
  Uninitialize(nullptr);
}

#if defined(_WIN32)
// Bytes of this process's committed private memory (no image, no mapped
// file): where the private heap of the library keeps its blocks, beside the
// C library's heaps.
size_t AnonymousBytes() {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION info{};
  for (uintptr_t at = 0; VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) == sizeof info;) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
    const uintptr_t next = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
    if (next <= at) break;  // the top of the address space
    at = next;
  }
  return total;
}
#else
// Bytes of this process's anonymous mappings (no file, no [heap] or [stack]):
// where the private heap of the library keeps its blocks.
size_t AnonymousBytes() {
  std::ifstream maps("/proc/self/maps");
  size_t total = 0;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode, name;
    fields >> range >> perms >> offset >> device >> inode >> name;
    if (!name.empty()) continue;
    const size_t dash = range.find('-');
    total += std::stoull(range.substr(dash + 1), nullptr, 16) - std::stoull(range.substr(0, dash), nullptr, 16);
  }
  return total;
}
#endif

// The library with Hunspell compiled in keeps its memory apart: a closed
// dictionary's memory serves the next one, and unloading the library gives
// every dictionary's memory back, also one that was never closed.
TEST(HunspellLibraryMemory, UnloadingGivesEveryDictionaryBack) {
  if (!VK_HUNSPELL_PRIVATE_HEAP) GTEST_SKIP() << "this build's library is Debian's, over the C library's heap";
  const std::string aff = (CFolder / "tr_TR.aff").string(), dic = (CFolder / "tr_TR.dic").string();
  // Taken before loading, so that the differences below count what the library adds and not what
  // the process already had.
  const size_t before = AnonymousBytes();
  Platform::TLibraryHandle lib = Platform::LoadLibrary(CLibrary);
  ASSERT_NE(lib, nullptr);
  auto initialize = reinterpret_cast<void* (*)(const char*, const char*)>(
      Platform::GetProcAddress(lib, "hunspell_initialize"));
  auto uninitialize = reinterpret_cast<void (*)(void*)>(Platform::GetProcAddress(lib, "hunspell_uninitialize"));
  auto spell = reinterpret_cast<int (*)(void*, const char*)>(Platform::GetProcAddress(lib, "hunspell_spell"));

  void* first = initialize(aff.c_str(), dic.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_NE(spell(first, "kitap"), 0);
  const size_t one = AnonymousBytes() - before;
  // At least 16 MiB must appear in anonymous mappings; otherwise the later limits would prove
  // nothing.
  EXPECT_GT(one, size_t{16} << 20) << "the dictionary lives in the library's own mappings";
  uninitialize(first);
  void* second = initialize(aff.c_str(), dic.c_str());  // reuses the first one's memory
  ASSERT_NE(second, nullptr);
  EXPECT_NE(spell(second, "kitap"), 0);
  // Without reuse, two dictionaries would take about twice the first one's size; the limit is one
  // and a half times.
  EXPECT_LT(AnonymousBytes() - before, one + one / 2);

  Platform::FreeLibrary(lib);  // second is still open
  // Allows 1 MiB of unrelated growth, far less than the more than 16 MiB an unreleased dictionary
  // would leave. After the unload, second and the function pointers must not be used.
  EXPECT_LT(AnonymousBytes(), before + (size_t{1} << 20));
}

}  // namespace
