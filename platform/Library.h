#pragma once
// Dynamic library loading.
#include <string>

// The file-name ending of a shared library on this system, a UTF-16 literal
// to join with others: u"libhunspell" VK_LIBRARY_SUFFIX.
#if defined(_WIN32)
#define VK_LIBRARY_SUFFIX u".dll"
#else
#define VK_LIBRARY_SUFFIX u".so"
#endif

namespace Platform {

using TLibraryHandle = void*;

// Loads a shared library by path; nullptr on failure, with the system's error
// text in aError when given.
TLibraryHandle LoadLibrary(const std::string& aPath, std::string* aError = nullptr);
// The address of an exported symbol, or nullptr.
void* GetProcAddress(TLibraryHandle aLibrary, const char* aName);
void FreeLibrary(TLibraryHandle aLibrary);

}  // namespace Platform
