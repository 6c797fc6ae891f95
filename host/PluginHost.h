#pragma once
// Drives a QA check plug-in through its C entry points, in the order the host
// program calls them: declaration, function enumeration, then one check run
// (ProcessBegin, ProcessSegment for every segment, GetFirstResult and
// GetNextResult until null, ProcessEnd).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

// One result of a check run: a word (its number in TFindings) and the index
// of its segment among all segments of the run.
struct TFinding {
  uint32_t Word = 0;
  uint32_t Segment = 0;  // below 2^32: each segment holds three bytes or more of a store in memory
};

// The results of a run. A plug-in returns each word's results one after the
// other, so each word is kept once. A run may find hundreds of thousands of
// distinct words: they lie one after the other in one store, each found by
// its start (a string object per word took three times the words' size).
class TFindings {
 public:
  std::vector<TFinding> List;
  bool Empty() const { return List.empty(); }
  std::size_t WordCount() const { return FStarts.size(); }
  std::string_view Word(const TFinding& aFinding) const { return WordAt(aFinding.Word); }
  std::string_view WordAt(std::size_t aNumber) const {
    const std::size_t end = aNumber + 1 < FStarts.size() ? FStarts[aNumber + 1] : FText.size();
    return std::string_view(FText).substr(FStarts[aNumber], end - FStarts[aNumber]);
  }
  // Adds a result of aWord (UTF-8) in segment aSegment; the word is kept
  // once when it is the same as the last result's. False, with nothing
  // added, when the store would outgrow its 32-bit offsets.
  bool Add(std::string_view aWord, uint32_t aSegment);
  // Gives back the room the stores grew beyond their contents.
  void Trim();

 private:
  std::string FText;             // the words, UTF-8, one after the other
  std::vector<uint32_t> FStarts;  // where each word starts in FText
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
