#pragma once
// Drives a QA check plug-in through its C entry points, in the order the host
// program calls them: declaration, function enumeration, then one check run
// (ProcessBegin, ProcessSegment for every segment, GetFirstResult and
// GetNextResult until null, ProcessEnd).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/HostInput.h"
#include "plugin/UPluginCommon.h"

namespace QAHost {

struct TPluginFunction {
  int32_t Number = 0;
  std::string Name;  // UTF-8
};

// What the plug-in declares about itself; texts in UTF-8.
struct TPluginDeclaration {
  std::string Name, Description, Keywords;
  uint16_t Version = 0, SourceLang = 0, TargetLang = 0;
  bool AllowsUnicode = false, AllowsAnsi = false;
  std::vector<TPluginFunction> Functions;
};

// One result of a check run: a word and the index of its segment.
struct TFinding {
  std::string Word;  // UTF-8
  std::size_t Segment = 0;
};

class TPluginHost {
 public:
  TPluginHost() = default;
  ~TPluginHost();
  TPluginHost(const TPluginHost&) = delete;
  TPluginHost& operator=(const TPluginHost&) = delete;

  // Loads the plug-in file and reads its declaration and functions. False,
  // with the reason in aError, when the file cannot be loaded or lacks one of
  // the eleven entry points.
  bool Load(const std::string& aPath, std::string& aError);
  const TPluginDeclaration& Declaration() const { return FDeclaration; }

  // Reports progress while segments are handed over.
  using TProgress = std::function<void(std::size_t aDone, std::size_t aTotal)>;

  // One check run of function aFunc over aSegments. Every segment is handed
  // over with its texts both as UTF-16 and in the ANSI code page, and its
  // index as the segment identifier. Results that name no segment of this
  // run, or no word, are left out with a warning.
  std::vector<TFinding> Run(int32_t aFunc, const std::vector<TSegment>& aSegments,
                            std::vector<std::string>& aWarnings, const TProgress& aProgress = nullptr);

 private:
  void* FHandle = nullptr;
  TPluginDeclaration FDeclaration;
  TQAGetFunctionNameProc FGetFunctionName = nullptr;
  TQAGetNextResultProc FGetNextResult = nullptr;
  TQAGetFirstResultProc FGetFirstResult = nullptr;
  TQAProcessSegmentProc FProcessSegment = nullptr;
  TQAProcessEndProc FProcessEnd = nullptr;
  TQAProcessBeginProc FProcessBegin = nullptr;
  TQASetConfigFileProc FSetConfigFile = nullptr;
  TQAGetDeclareInfoProc FGetDeclareInfo = nullptr;
  TQAGetNextFunctionProc FGetNextFunction = nullptr;
  TQAGetFirstFunctionProc FGetFirstFunction = nullptr;
  TQAGetDeclareNameProc FGetDeclareName = nullptr;
};

}  // namespace QAHost
