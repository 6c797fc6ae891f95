// DLLs through the system loader.
#include "platform/Library.h"

#include "platform/Win32.h"

namespace Platform {

TLibraryHandle LoadLibrary(const std::string& aPath, std::string* aError) {
  if (aPath.empty()) {
    if (aError) *aError = "cannot load an unnamed library";
    return nullptr;
  }
  const std::wstring path = Win32::WidePath(aPath);
  // A library named by its path finds the DLLs it needs in its own folder
  // first; a bare name is looked up the system's usual way. No error dialog
  // of the system interrupts the host.
  const bool hasFolder = path.find_first_of(L"\\:") != std::wstring::npos;
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, hasFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
  const DWORD error = GetLastError();
  SetErrorMode(previousMode);
  if (!module && aError) *aError = Win32::ErrorText(error);
  return reinterpret_cast<TLibraryHandle>(module);
}

void* GetProcAddress(TLibraryHandle aLibrary, const char* aName) {
  if (!aLibrary || !aName) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(aLibrary), aName));
}

void FreeLibrary(TLibraryHandle aLibrary) {
  if (aLibrary) ::FreeLibrary(static_cast<HMODULE>(aLibrary));
}

}  // namespace Platform
