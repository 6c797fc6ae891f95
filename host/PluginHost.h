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

// One result of a check run: a word (an index into TFindings.Words) and the
// index of its segment among all segments of the run.
struct TFinding {
  uint32_t Word = 0;
  uint32_t Segment = 0;  // below 2^32: each segment holds three bytes or more of a store in memory
};

// The results of a run. A plug-in returns each word's results one after the
// other, so each word is kept once.
struct TFindings {
  std::vector<std::string> Words;  // UTF-8
  std::vector<TFinding> List;
  bool Empty() const { return List.empty(); }
  const std::string& Word(const TFinding& aFinding) const { return Words[aFinding.Word]; }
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
  // over with its texts (the source and the target as passed) both as UTF-16
  // and in the ANSI code page, and its index + 1 as the segment identifier.
  // The record's texts are built for the call only: a plug-in copies what it
  // keeps of them (only the identifier is handed back). Results that name no
  // segment of this run, or no word, are left out with a warning. Once all
  // are passed, the texts that only the plug-in needed are dropped
  // (TSegmentList::DropPassedTexts) before the plug-in checks them.
  TFindings Run(int32_t aFunc, TSegmentList& aSegments, std::vector<std::string>& aWarnings,
                const TProgress& aProgress = nullptr);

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
