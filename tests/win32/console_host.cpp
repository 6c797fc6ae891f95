// A small Win32 console host: loads the plug-in DLL by its path, finds every
// entry point by name and by ordinal, checks the declaration, the function
// enumeration and the answers to invalid function numbers, then runs one
// check of the segments of a TSV file (id, source, target; UTF-8) in the
// host's order of calls and prints each finding as "word<TAB>id" (UTF-8).
// Exit status: 0 the run went through, 2 a check failed (said on stderr).
// With --unload-time it also says on stderr how long the plug-in's unloading
// took ("unload: N ms"; FreeLibrary, which gives back the dictionary).
//
//   console_host PLUGIN.dll SEGMENTS.tsv [--unload-time]
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/UPluginCommon.h"

namespace {

int GFailures = 0;

void Check(bool aCondition, const char* aWhat) {
  if (aCondition) return;
  std::fprintf(stderr, "console_host: %s\n", aWhat);
  ++GFailures;
}

std::wstring Wide(const std::string& aUtf8, UINT aCodePage = CP_UTF8) {
  if (aUtf8.empty()) return {};
  const int n = MultiByteToWideChar(aCodePage, 0, aUtf8.data(), static_cast<int>(aUtf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(aCodePage, 0, aUtf8.data(), static_cast<int>(aUtf8.size()), out.data(), n);
  return out;
}

std::string Narrow(const std::wstring& aText, UINT aCodePage) {
  if (aText.empty()) return {};
  const int n = WideCharToMultiByte(aCodePage, 0, aText.data(), static_cast<int>(aText.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(aCodePage, 0, aText.data(), static_cast<int>(aText.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Text16(const char16_t* aText) {
  std::wstring out;
  for (; aText && *aText; ++aText) out += static_cast<wchar_t>(*aText);
  return out;
}

// The C++ side of TQASegmentInfo's accessors lives inside the plug-in; the
// host fills the record's plain fields only.
struct TSegment {
  std::string Id, Source, Target;  // ANSI texts
  std::u16string WSource, WTarget;
};

std::u16string U16(const std::wstring& aText) { return std::u16string(aText.begin(), aText.end()); }

// The entry points, each looked up by name and by its ordinal.
template <typename TProc>
TProc Lookup(HMODULE aModule, const char* aName, int aOrdinal) {
  const FARPROC byName = GetProcAddress(aModule, aName);
  const FARPROC byOrdinal = GetProcAddress(aModule, MAKEINTRESOURCEA(aOrdinal));
  if (!byName || byName != byOrdinal) {
    std::fprintf(stderr, "console_host: %s is not export %d by name and ordinal\n", aName, aOrdinal);
    ++GFailures;
  }
  return reinterpret_cast<TProc>(reinterpret_cast<void*>(byName));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool unloadTime = argc == 4 && std::wcscmp(argv[3], L"--unload-time") == 0;
  if (argc != 3 && !unloadTime) {
    std::fputs("usage: console_host PLUGIN.dll SEGMENTS.tsv [--unload-time]\n", stderr);
    return 2;
  }
  const HMODULE plugin = LoadLibraryW(argv[1]);
  if (!plugin) {
    std::fprintf(stderr, "console_host: cannot load the plug-in (error %lu)\n", GetLastError());
    return 2;
  }
  const auto getFunctionName = Lookup<TQAGetFunctionNameProc>(plugin, "GetFunctionName", 1);
  const auto getNextResult = Lookup<TQAGetNextResultProc>(plugin, "GetNextResult", 2);
  const auto getFirstResult = Lookup<TQAGetFirstResultProc>(plugin, "GetFirstResult", 3);
  const auto processSegment = Lookup<TQAProcessSegmentProc>(plugin, "ProcessSegment", 4);
  const auto processEnd = Lookup<TQAProcessEndProc>(plugin, "ProcessEnd", 5);
  const auto processBegin = Lookup<TQAProcessBeginProc>(plugin, "ProcessBegin", 6);
  const auto setConfigFile = Lookup<TQASetConfigFileProc>(plugin, "SetConfigFile", 7);
  const auto getDeclareInfo = Lookup<TQAGetDeclareInfoProc>(plugin, "GetDeclareInfo", 8);
  const auto getNextFunction = Lookup<TQAGetNextFunctionProc>(plugin, "GetNextFunction", 9);
  const auto getFirstFunction = Lookup<TQAGetFirstFunctionProc>(plugin, "GetFirstFunction", 10);
  const auto getDeclareName = Lookup<TQAGetDeclareNameProc>(plugin, "GetDeclareName", 11);
  Check(GetProcAddress(plugin, MAKEINTRESOURCEA(12)) == nullptr, "an export beyond ordinal 11");
  if (GFailures) return 2;

  // After loading: the declaration, the configuration file, the enumeration.
  Check(Text16(getDeclareName()) == L"Spellcheck", "GetDeclareName is not \"Spellcheck\"");
  const TQAPluginDeclareInfo* info = getDeclareInfo();
  Check(info && Text16(info->Description) == L"Spell checker" && info->AllowsAnsi == VK_QA_TRUE &&
            info->AllowsUnicode == VK_QA_FALSE,
        "GetDeclareInfo does not declare the spell checker");
  setConfigFile("console_host.xml");
  Check(getNextFunction() == 0, "GetNextFunction before GetFirstFunction is not 0");
  std::vector<int32_t> functions;
  for (int32_t f = getFirstFunction(); f != 0 && functions.size() < 10; f = getNextFunction()) functions.push_back(f);
  Check(functions == std::vector<int32_t>{1}, "the functions are not exactly 1");
  Check(std::strcmp(getFunctionName(1), "Turkish") == 0, "function 1 is not \"Turkish\"");
  for (const int32_t invalid : {0, 2, -1}) {
    const char* name = getFunctionName(invalid);
    Check(name && *name == '\0', "GetFunctionName of an invalid number is not \"\"");
    Check(getFirstResult(invalid) == nullptr && getNextResult(invalid) == nullptr,
          "results of an invalid function number");
    Check(processSegment(invalid, TQASegmentInfo{}) == nullptr, "ProcessSegment of an invalid function number");
    processBegin(invalid, nullptr);
    processEnd(invalid);
  }

  // The segments: UTF-8 id, source and target separated by tabs.
  std::ifstream input(argv[2], std::ios::binary);
  if (!input) {
    std::fputs("console_host: cannot read the segments\n", stderr);
    return 2;
  }
  std::vector<TSegment> segments;
  std::string line;
  while (std::getline(input, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find('\t'), second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    TSegment s;
    s.Id = line.substr(0, first);
    const std::wstring source = Wide(line.substr(first + 1, second - first - 1)), target = Wide(line.substr(second + 1));
    s.WSource = U16(source);
    s.WTarget = U16(target);
    s.Source = Narrow(source, CP_ACP);
    s.Target = Narrow(target, CP_ACP);
    segments.push_back(std::move(s));
  }

  // One check run in the host's order; SegId is the index of the segment.
  processBegin(1, nullptr);
  for (size_t i = 0; i < segments.size(); ++i)
    processSegment(1, TQASegmentInfo{segments[i].Source.c_str(), segments[i].Target.c_str(), segments[i].WSource.c_str(),
                                     segments[i].WTarget.c_str(), reinterpret_cast<void*>(i + 1)});
  std::ostringstream findings;
  for (const TQAPluginResult* r = getFirstResult(1); r; r = getNextResult(1)) {
    const size_t index = reinterpret_cast<size_t>(r->SegId);
    if (index == 0 || index > segments.size()) {
      Check(false, "a result with a segment id that was never given");
      continue;
    }
    findings << Narrow(Text16(r->Text), CP_UTF8) << '\t' << segments[index - 1].Id << '\n';
  }
  processEnd(1);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  FreeLibrary(plugin);
  QueryPerformanceCounter(&end);
  if (unloadTime)
    std::fprintf(stderr, "unload: %.3f ms\n",
                 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));

  _setmode(_fileno(stdout), _O_BINARY);  // LF line ends, as on the other systems
  const std::string text = findings.str();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return GFailures ? 2 : 0;
}
