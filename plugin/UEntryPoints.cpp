#include "plugin/UEntryPoints.h"

#include <exception>
#include <set>
#include <string>
#include <utility>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "speller/UHunSpellLib.h"

namespace PluginEntry {
namespace {

// Returned instead of a name, a declaration name or a declaration record when
// there is nothing to point to; constant-initialised, so valid at any time.
constexpr char CEmptyAnsi[] = "";
constexpr char16_t CEmptyWide[] = u"";
TQAPluginDeclareInfo gEmptyDeclareInfo{};

std::unique_ptr<TDeclareInfo>& OwnedDeclaration() {
  static std::unique_ptr<TDeclareInfo> declaration;
  return declaration;
}

// Failures already shown since the last ProcessBegin, as (entry point, text):
// a callback that fails for every segment of a run is reported once, not once
// per segment.
std::set<std::pair<std::string, std::u16string>>& ReportedFailures() {
  static std::set<std::pair<std::string, std::u16string>> reported;
  return reported;
}

void ReportFailure(const char* aEntryPoint, const std::u16string& aReason) noexcept {
  try {
    if (!ReportedFailures().emplace(aEntryPoint, aReason).second) return;
    std::u16string text = u"An unexpected error occurred in " + Platform::FromUtf8(aEntryPoint);
    text += aReason.empty() ? u"." : u": " + aReason;
    Platform::MessageBox(text, CFailureCaption, Platform::MB_OK | Platform::MB_ICONERROR);
  } catch (...) {
    // Nothing is left to tell the user through; the entry point still returns.
  }
}

// Runs aBody; any exception is reported and aNeutral returned instead.
template <typename TResult, typename TBody>
TResult Guarded(const char* aEntryPoint, TResult aNeutral, TBody&& aBody) noexcept {
  try {
    return aBody();
  } catch (const std::exception& e) {
    std::u16string reason;
    try {
      reason = Platform::FromUtf8(e.what());
    } catch (...) {
    }
    ReportFailure(aEntryPoint, reason);
  } catch (...) {
    ReportFailure(aEntryPoint, u"");
  }
  return aNeutral;
}

template <typename TBody>
void GuardedVoid(const char* aEntryPoint, TBody&& aBody) noexcept {
  Guarded(aEntryPoint, 0, [&] {
    aBody();
    return 0;
  });
}

// The function entry aFunc of the declaration, or null.
TQAPluginFunctionInfo* FunctionOf(int32_t aFunc) {
  return PluginDeclare ? PluginDeclare->Function(aFunc) : nullptr;
}

}  // namespace

const char* GetFunctionName(int32_t aFunc) noexcept {
  return Guarded("GetFunctionName", CEmptyAnsi, [&]() -> const char* {
    const TQAPluginFunctionInfo* function = FunctionOf(aFunc);
    return function ? function->FName.c_str() : CEmptyAnsi;
  });
}

TQAPluginResult* GetNextResult(int32_t aFunc) noexcept {
  return Guarded("GetNextResult", static_cast<TQAPluginResult*>(nullptr), [&]() -> TQAPluginResult* {
    const TQAPluginFunctionInfo* function = FunctionOf(aFunc);
    return function && function->FGetNextResult ? function->FGetNextResult() : nullptr;
  });
}

TQAPluginResult* GetFirstResult(int32_t aFunc) noexcept {
  return Guarded("GetFirstResult", static_cast<TQAPluginResult*>(nullptr), [&]() -> TQAPluginResult* {
    const TQAPluginFunctionInfo* function = FunctionOf(aFunc);
    return function && function->FGetFirstResult ? function->FGetFirstResult() : nullptr;
  });
}

void* ProcessSegment(int32_t aFunc, TQASegmentInfo aSegInfo) noexcept {
  return Guarded("ProcessSegment", static_cast<void*>(nullptr), [&]() -> void* {
    const TQAPluginFunctionInfo* function = FunctionOf(aFunc);
    return function && function->FProcessSegment ? function->FProcessSegment(aSegInfo) : nullptr;
  });
}

void ProcessEnd(int32_t aFunc) noexcept {
  GuardedVoid("ProcessEnd", [&] {
    const TQAPluginFunctionInfo* function = FunctionOf(aFunc);
    if (function && function->FProcessEnd) function->FProcessEnd();
  });
}

void ProcessBegin(int32_t aFunc, void* aParams) noexcept {
  GuardedVoid("ProcessBegin", [&] {
    const TQAPluginFunctionInfo* function = FunctionOf(aFunc);
    if (!function) return;
    ReportedFailures().clear();
    if (function->FProcessBegin) function->FProcessBegin(aParams);
  });
}

void SetConfigFile(const char* aFileName) noexcept {
  GuardedVoid("SetConfigFile", [&] {
    if (!PluginDeclare) return;
    PluginDeclare->SetConfigFile(
        aFileName ? Platform::DecodeCodePage(Platform::AnsiCodePage(), aFileName) : std::u16string());
  });
}

TQAPluginDeclareInfo* GetDeclareInfo() noexcept {
  return PluginDeclare ? PluginDeclare->Info() : &gEmptyDeclareInfo;
}

int32_t GetNextFunction() noexcept { return PluginDeclare ? PluginDeclare->NextFunction() : 0; }

int32_t GetFirstFunction() noexcept { return PluginDeclare ? PluginDeclare->FirstFunction() : 0; }

const char16_t* GetDeclareName() noexcept {
  return PluginDeclare ? PluginDeclare->Name().c_str() : CEmptyWide;
}

void Load(const TDeclarationFactory& aCreate) noexcept {
  GuardedVoid("the initialisation of the library", [&] {
    if (!aCreate) return;
    // Taken before the declaration exists, so that the process-exit release of
    // the library comes after the declaration's spellers are gone.
    HoldHunspellLibrary();
    OwnedDeclaration() = aCreate();
  });
}

void Unload() noexcept {
  // The declaration owns the spellers, which must release their dictionaries
  // before the Hunspell library goes.
  GuardedVoid("the finalisation of the library", [&] {
    OwnedDeclaration().reset();
    FreeHunspellLibrary();
  });
}

}  // namespace PluginEntry
