#include "host/PluginHost.h"

#include <dlfcn.h>

#include <cstdint>
#include <set>
#include <type_traits>

#include "platform/CodePage.h"

namespace QAHost {

namespace {

// Bounds on what a faulty plug-in can make the host do.
constexpr int32_t CMaxFunctions = 1000;
constexpr std::size_t CMaxTextLength = 1 << 20;
constexpr std::size_t CMaxResults = 50'000'000;

std::string WideText(const char16_t* aText, std::size_t aLimit = CMaxTextLength) {
  if (!aText) return "";
  std::size_t length = 0;
  while (length < aLimit && aText[length]) ++length;
  return Platform::ToUtf8(std::u16string_view(aText, length));
}

std::string AnsiText(const char* aText) {
  if (!aText) return "";
  return Platform::ToUtf8(Platform::DecodeCodePage(Platform::AnsiCodePage(), aText));
}

// The texts handed to the plug-in for one segment; they stay alive for the
// whole run, since a plug-in may keep pointers until ProcessEnd.
struct TSegmentTexts {
  std::u16string WSource, WTarget;
  std::string Source, Target;
};

}  // namespace

TPluginHost::~TPluginHost() {
  if (FHandle) dlclose(FHandle);
}

bool TPluginHost::Load(const std::string& aPath, std::string& aError) {
  FHandle = dlopen(aPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    const char* reason = dlerror();
    aError = "cannot load the plug-in: " + std::string(reason ? reason : aPath);
    return false;
  }
  const auto resolve = [&](auto& aProc, const char* aName) {
    aProc = reinterpret_cast<std::remove_reference_t<decltype(aProc)>>(dlsym(FHandle, aName));
    if (!aProc && aError.empty()) aError = aPath + " is not a QA plug-in: it has no entry point " + aName;
  };
  aError.clear();
  resolve(FGetFunctionName, "GetFunctionName");
  resolve(FGetNextResult, "GetNextResult");
  resolve(FGetFirstResult, "GetFirstResult");
  resolve(FProcessSegment, "ProcessSegment");
  resolve(FProcessEnd, "ProcessEnd");
  resolve(FProcessBegin, "ProcessBegin");
  resolve(FSetConfigFile, "SetConfigFile");
  resolve(FGetDeclareInfo, "GetDeclareInfo");
  resolve(FGetNextFunction, "GetNextFunction");
  resolve(FGetFirstFunction, "GetFirstFunction");
  resolve(FGetDeclareName, "GetDeclareName");
  if (!aError.empty()) return false;

  FDeclaration.Name = WideText(FGetDeclareName());
  if (const TQAPluginDeclareInfo* info = FGetDeclareInfo()) {
    FDeclaration.Description = WideText(info->Description, VK_QA_DESCRIPTION_LENGTH);
    FDeclaration.Keywords = WideText(info->Keywords, VK_QA_DESCRIPTION_LENGTH);
    FDeclaration.Version = info->Version;
    FDeclaration.SourceLang = info->SourceLang;
    FDeclaration.TargetLang = info->TargetLang;
    FDeclaration.AllowsUnicode = info->AllowsUnicode != 0;
    FDeclaration.AllowsAnsi = info->AllowsAnsi != 0;
  }
  std::set<int32_t> seen;
  for (int32_t n = FGetFirstFunction(); n != 0 && static_cast<int32_t>(seen.size()) < CMaxFunctions;
       n = FGetNextFunction()) {
    if (!seen.insert(n).second) break;  // an enumeration that does not end
    FDeclaration.Functions.push_back({n, AnsiText(FGetFunctionName(n))});
  }
  return true;
}

std::vector<TFinding> TPluginHost::Run(int32_t aFunc, const std::vector<TSegment>& aSegments,
                                       std::vector<std::string>& aWarnings, const TProgress& aProgress) {
  std::vector<TFinding> findings;
  const uint32_t ansiCodePage = Platform::AnsiCodePage();
  std::vector<TSegmentTexts> texts(aSegments.size());
  for (std::size_t i = 0; i < aSegments.size(); ++i) {
    texts[i].WSource = Platform::FromUtf8(aSegments[i].Source);
    texts[i].WTarget = Platform::FromUtf8(aSegments[i].Target);
    texts[i].Source = Platform::EncodeCodePage(ansiCodePage, texts[i].WSource);
    texts[i].Target = Platform::EncodeCodePage(ansiCodePage, texts[i].WTarget);
  }

  FProcessBegin(aFunc, nullptr);
  for (std::size_t i = 0; i < aSegments.size(); ++i) {
    // The identifier is the segment's index + 1, so that none is null.
    void* segId = reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1));
    FProcessSegment(aFunc, TQASegmentInfo{texts[i].Source.c_str(), texts[i].Target.c_str(),
                                          texts[i].WSource.c_str(), texts[i].WTarget.c_str(), segId});
    if (aProgress) aProgress(i + 1, aSegments.size());
  }

  std::size_t unknownSegments = 0, withoutText = 0;
  for (TQAPluginResult* result = FGetFirstResult(aFunc); result; result = FGetNextResult(aFunc)) {
    if (findings.size() + unknownSegments + withoutText >= CMaxResults) {
      aWarnings.push_back("the plug-in returned more than " + std::to_string(CMaxResults) +
                          " results; the rest is ignored");
      break;
    }
    const uintptr_t id = reinterpret_cast<uintptr_t>(result->SegId);
    if (id == 0 || id > aSegments.size()) {
      ++unknownSegments;
      continue;
    }
    if (!result->Text) {
      ++withoutText;
      continue;
    }
    findings.push_back({WideText(result->Text), static_cast<std::size_t>(id - 1)});
  }
  FProcessEnd(aFunc);

  if (unknownSegments)
    aWarnings.push_back(std::to_string(unknownSegments) + " result(s) named a segment that was not passed in");
  if (withoutText) aWarnings.push_back(std::to_string(withoutText) + " result(s) had no word");
  return findings;
}

}  // namespace QAHost
