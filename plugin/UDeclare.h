#pragma once
// The plug-in's declaration: the name, description and capability flags the
// host reads after loading, and the table of check functions, each served by
// five callbacks. The first declaration constructed becomes the process-wide
// PluginDeclare on which every entry point acts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin/UPluginCommon.h"

// Callbacks of one check function, bound to the object that serves it.
using TProcessBegin = std::function<void(void* aParams)>;
using TProcessEnd = std::function<void()>;
using TProcessSegment = std::function<void*(TQASegmentInfo aSegInfo)>;
using TGetFirstResult = std::function<TQAPluginResult*()>;
using TGetNextResult = std::function<TQAPluginResult*()>;

// One entry of the function table.
struct TQAPluginFunctionInfo {
  std::string FName;  // ANSI
  TProcessBegin FProcessBegin;
  TProcessEnd FProcessEnd;
  TProcessSegment FProcessSegment;
  TGetFirstResult FGetFirstResult;
  TGetNextResult FGetNextResult;
};

class TDeclareInfo {
 public:
  // Stores this object in PluginDeclare when that is empty. The description
  // and keywords are cut to the record's 255 code units.
  TDeclareInfo(const std::u16string& aName, const std::u16string& aDescription,
               const std::u16string& aKeywords);
  // Clears PluginDeclare when it refers to this object, so that it never
  // refers to a destroyed declaration.
  virtual ~TDeclareInfo();
  TDeclareInfo(const TDeclareInfo&) = delete;
  TDeclareInfo& operator=(const TDeclareInfo&) = delete;

  // Hooks for declarations that keep a configuration; nothing calls them.
  virtual void LoadConfig() {}
  virtual void SaveConfig() {}

  // Appends a function; its number is the new number of functions. Pointers
  // returned by FunctionName stay valid until the next AddFunction.
  void AddFunction(const std::string& aName, TProcessBegin aProcessBegin, TProcessEnd aProcessEnd,
                   TProcessSegment aProcessSegment, TGetFirstResult aGetFirstResult,
                   TGetNextResult aGetNextResult);

  const std::u16string& Name() const { return FName; }
  std::u16string Description() const;
  uint16_t Version() const { return FInfo.Version; }
  uint16_t SourceLang() const { return FInfo.SourceLang; }
  uint16_t TargetLang() const { return FInfo.TargetLang; }
  bool AllowsUnicode() const { return FInfo.AllowsUnicode != VK_QA_FALSE; }
  void SetAllowsUnicode(bool aValue) { FInfo.AllowsUnicode = aValue ? VK_QA_TRUE : VK_QA_FALSE; }
  bool AllowsAnsi() const { return FInfo.AllowsAnsi != VK_QA_FALSE; }
  void SetAllowsAnsi(bool aValue) { FInfo.AllowsAnsi = aValue ? VK_QA_TRUE : VK_QA_FALSE; }
  int32_t CurrentFunc() const { return FCurrentFunc; }
  void SetCurrentFunc(int32_t aValue) { FCurrentFunc = aValue; }
  const std::u16string& ConfigFile() const { return FConfigFile; }
  void SetConfigFile(const std::u16string& aFileName) { FConfigFile = aFileName; }

  // The declaration record handed to the host; lives as long as this object.
  TQAPluginDeclareInfo* Info() { return &FInfo; }

  int32_t FunctionCount() const { return static_cast<int32_t>(FFunctions.size()); }
  // A function number is valid when 1 <= aFunc <= FunctionCount.
  bool IsValidFunction(int32_t aFunc) const { return aFunc >= 1 && aFunc <= FunctionCount(); }
  // The entry of function aFunc, or null when the number is not valid.
  TQAPluginFunctionInfo* Function(int32_t aFunc);

  // Enumeration: FirstFunction restarts at function 1; NextFunction returns
  // the current number and advances, or 0 (cursor unchanged) when the cursor
  // is not on a valid function.
  int32_t FirstFunction();
  int32_t NextFunction();

 private:
  std::u16string FName;
  TQAPluginDeclareInfo FInfo{};
  std::vector<TQAPluginFunctionInfo> FFunctions;
  int32_t FCurrentFunc = 0;
  std::u16string FConfigFile;
};

// The process-wide declaration (not owned here).
extern TDeclareInfo* PluginDeclare;
