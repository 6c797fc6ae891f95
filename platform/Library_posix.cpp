// Shared libraries through the dynamic loader.
#include "platform/Library.h"

#include <dlfcn.h>

namespace Platform {

TLibraryHandle LoadLibrary(const std::string& aPath, std::string* aError) {
  dlerror();  // forget an older error
  // RTLD_LOCAL: the library's symbols must not satisfy other libraries' lookups.
  void* handle = aPath.empty() ? nullptr : dlopen(aPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && aError) {
    const char* reason = dlerror();
    *aError = reason ? reason : "cannot load an unnamed library";
  }
  return handle;
}

void* GetProcAddress(TLibraryHandle aLibrary, const char* aName) {
  if (!aLibrary || !aName) return nullptr;
  return dlsym(aLibrary, aName);
}

void FreeLibrary(TLibraryHandle aLibrary) {
  if (aLibrary) dlclose(aLibrary);
}

}  // namespace Platform
