// Well-known folders of Windows, through the W functions.
#include "platform/Folders.h"

#include "platform/Files.h"
#include "platform/Win32.h"

#include <shlobj.h>

namespace Platform {

namespace {

// Calls aGet(buffer, size) with a growing buffer until the text fits; aGet
// returns the length written (without terminator), or a value of at least
// size when the buffer was too small, or 0 on failure.
template <typename TGet>
std::string GrowingText(TGet aGet) {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (int attempt = 0; attempt < 8; ++attempt) {
    const DWORD n = aGet(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return Win32::Utf8(buffer);
    }
    buffer.assign(std::max<size_t>(n + 1, buffer.size() * 2), L'\0');
  }
  return {};
}

std::string ModuleFile(HMODULE aModule) {
  return GrowingText([aModule](wchar_t* aBuffer, DWORD aSize) {
    const DWORD n = GetModuleFileNameW(aModule, aBuffer, aSize);
    // A full buffer means the name was cut.
    return n == aSize ? aSize : n;
  });
}

}  // namespace

std::optional<std::string> TempFolder() {
  const std::string folder = GrowingText([](wchar_t* aBuffer, DWORD aSize) { return GetTempPathW(aSize, aBuffer); });
  if (folder.empty()) return std::nullopt;
  if (!DirectoryExists(folder) && !ForceDirectories(folder)) return std::nullopt;
  return IncludeTrailingPathDelimiter(folder);
}

// The user's temporary folder of Windows lies in the user's own profile,
// which the system keeps private: the ownership rules of other systems are
// kept here for the callers that weigh them.
bool IsPrivateFolder(const TFolderFacts& aFacts, uint32_t aUser) {
  if (!aFacts.IsDirectory || aFacts.Owner != aUser || (aFacts.Mode & 022) != 0) return false;
  return !aFacts.IsLink || aFacts.LinkOwner == aUser || aFacts.LinkOwner == 0;
}

std::optional<std::string> RoamingAppDataFolder(TFolderLookup* aLookup) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const HRESULT result = SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer);
  TFolderLookup lookup = TFolderLookup::flFound;
  if (result != S_OK) lookup = result == S_FALSE || result == E_FAIL ? TFolderLookup::flNotFound : TFolderLookup::flBadKind;
  if (aLookup) *aLookup = lookup;
  if (lookup != TFolderLookup::flFound || !buffer[0]) {
    if (aLookup && lookup == TFolderLookup::flFound) *aLookup = TFolderLookup::flNotFound;
    return std::nullopt;
  }
  return IncludeTrailingPathDelimiter(Win32::Utf8(buffer));
}

std::string SystemFolder() {
  const std::string folder =
      GrowingText([](wchar_t* aBuffer, DWORD aSize) { return GetSystemDirectoryW(aBuffer, aSize); });
  return folder.empty() ? folder : IncludeTrailingPathDelimiter(folder);
}

std::string ModuleFileName(const void* aAddress) {
  HMODULE module = nullptr;
  if (!aAddress || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                       static_cast<LPCWSTR>(aAddress), &module))
    return {};
  return ModuleFile(module);
}

std::string HostExecutableFileName() { return ModuleFile(nullptr); }

}  // namespace Platform
