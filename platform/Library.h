#pragma once
// Dynamic library loading.
#include <string>

namespace Platform {

using TLibraryHandle = void*;

// Loads a shared library by path; nullptr on failure, with the system's error
// text in aError when given.
TLibraryHandle LoadLibrary(const std::string& aPath, std::string* aError = nullptr);
// The address of an exported symbol, or nullptr.
void* GetProcAddress(TLibraryHandle aLibrary, const char* aName);
void FreeLibrary(TLibraryHandle aLibrary);

}  // namespace Platform
