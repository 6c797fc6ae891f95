// The plug-in library: its eleven exported entry points, its version
// resource, and the declaration that lives from loading to unloading.
//
// Only the definitions below are exported (default visibility here, hidden
// everywhere else, and the linker version script exports.map as a second
// fence). Each forwards to PluginEntry, which keeps exceptions inside.
#include <memory>
#include <type_traits>

#include "common/UVersionResource.h"
#include "plugin/UDeclare.h"
#include "plugin/UEntryPoints.h"
#include "plugin/UNVSpeller.h"
#include "plugin/UPluginCommon.h"

extern "C" {

VK_PLUGIN_EXPORT const char* VK_PLUGIN_CALL GetFunctionName(int32_t aFunc) {
  return PluginEntry::GetFunctionName(aFunc);
}

VK_PLUGIN_EXPORT TQAPluginResult* VK_PLUGIN_CALL GetNextResult(int32_t aFunc) {
  return PluginEntry::GetNextResult(aFunc);
}

VK_PLUGIN_EXPORT TQAPluginResult* VK_PLUGIN_CALL GetFirstResult(int32_t aFunc) {
  return PluginEntry::GetFirstResult(aFunc);
}

VK_PLUGIN_EXPORT void* VK_PLUGIN_CALL ProcessSegment(int32_t aFunc, TQASegmentInfo aSegInfo) {
  return PluginEntry::ProcessSegment(aFunc, aSegInfo);
}

VK_PLUGIN_EXPORT void VK_PLUGIN_CALL ProcessEnd(int32_t aFunc) { PluginEntry::ProcessEnd(aFunc); }

VK_PLUGIN_EXPORT void VK_PLUGIN_CALL ProcessBegin(int32_t aFunc, void* aParams) {
  PluginEntry::ProcessBegin(aFunc, aParams);
}

VK_PLUGIN_EXPORT void VK_PLUGIN_CALL SetConfigFile(const char* aFileName) {
  PluginEntry::SetConfigFile(aFileName);
}

VK_PLUGIN_EXPORT TQAPluginDeclareInfo* VK_PLUGIN_CALL GetDeclareInfo(void) {
  return PluginEntry::GetDeclareInfo();
}

VK_PLUGIN_EXPORT int32_t VK_PLUGIN_CALL GetNextFunction(void) { return PluginEntry::GetNextFunction(); }

VK_PLUGIN_EXPORT int32_t VK_PLUGIN_CALL GetFirstFunction(void) { return PluginEntry::GetFirstFunction(); }

VK_PLUGIN_EXPORT const char16_t* VK_PLUGIN_CALL GetDeclareName(void) {
  return PluginEntry::GetDeclareName();
}

}  // extern "C"

// The exports have exactly the signatures a host looks them up with.
static_assert(std::is_same_v<decltype(&GetFunctionName), TQAGetFunctionNameProc>);
static_assert(std::is_same_v<decltype(&GetNextResult), TQAGetNextResultProc>);
static_assert(std::is_same_v<decltype(&GetFirstResult), TQAGetFirstResultProc>);
static_assert(std::is_same_v<decltype(&ProcessSegment), TQAProcessSegmentProc>);
static_assert(std::is_same_v<decltype(&ProcessEnd), TQAProcessEndProc>);
static_assert(std::is_same_v<decltype(&ProcessBegin), TQAProcessBeginProc>);
static_assert(std::is_same_v<decltype(&SetConfigFile), TQASetConfigFileProc>);
static_assert(std::is_same_v<decltype(&GetDeclareInfo), TQAGetDeclareInfoProc>);
static_assert(std::is_same_v<decltype(&GetNextFunction), TQAGetNextFunctionProc>);
static_assert(std::is_same_v<decltype(&GetFirstFunction), TQAGetFirstFunctionProc>);
static_assert(std::is_same_v<decltype(&GetDeclareName), TQAGetDeclareNameProc>);

VK_VERSION_RESOURCE(.FileVersion = {1, 0, 0, 0}, .ProductVersion = {1, 0, 0, 0},
                    .Texts = {{{"CompanyName", "Vesku"},
                               {"FileDescription", "Vesku Norvix Spell Checker (Turkish)"},
                               {"FileVersion", "1.0.0.0"},
                               {"InternalName", "NorvixQASpellerH_tr_TR"},
                               {"OriginalFilename", "NorvixQASpellerH_tr_TR.so"},
                               {"ProductName", "Vesku Norvix Spell Checker"},
                               {"ProductVersion", "1.0.0.0"}}})

namespace {

std::unique_ptr<TDeclareInfo> CreateDeclaration() { return std::make_unique<TDeclareSpeller>(); }

// Constructed when the library is loaded, destroyed when it is unloaded. The
// library is linked so that this object file's initialisation runs after that
// of every layer library inside it (see CMakeLists.txt), and therefore its
// destruction before theirs.
struct TLibraryLifetime {
  TLibraryLifetime() { PluginEntry::Load(CreateDeclaration); }
  ~TLibraryLifetime() { PluginEntry::Unload(); }
  TLibraryLifetime(const TLibraryLifetime&) = delete;
  TLibraryLifetime& operator=(const TLibraryLifetime&) = delete;
};

const TLibraryLifetime gLibraryLifetime;

}  // namespace
