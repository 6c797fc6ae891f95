// The seven entry points the plug-in resolves by name from libhunspell.so,
// mapped onto Hunspell's own C interface. C linkage and the C calling
// convention; no exception ever leaves an entry point (a failure answers with
// the neutral result: null, 0, nothing).
#include <hunspell.h>

#include <vector>

#include "hunspell/DictionaryFiles.h"

#if defined(_WIN32)
#define VK_EXPORT extern "C"  // the exports are those of exports.def
#else
#define VK_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#ifdef VK_HUNSPELL_PRIVATE_HEAP
// PrivateHeap.cpp: from the first call on, the library's blocks come from its
// private heap (on Linux they do from the start).
void StartPrivateHeap();
#endif

namespace {

#ifdef VK_HUNSPELL_PRIVATE_HEAP
// Dictionaries closed while the library stays loaded. Their memory is freed at
// the next opening, when a new dictionary is about to need it, or given back
// with the library's private heap at unloading (PrivateHeap.cpp) without the
// block-by-block teardown; either way the handle is dead at once.
std::vector<Hunhandle*>& ClosedDictionaries() {
  static std::vector<Hunhandle*> closed;
  return closed;
}

void FreeClosedDictionaries() {
  std::vector<Hunhandle*>& closed = ClosedDictionaries();
  while (!closed.empty()) {
    Hunhandle* handle = closed.back();
    closed.pop_back();
    Hunspell_destroy(handle);
  }
}
#endif

}  // namespace

// Opens the dictionary from the affix file and the dictionary file (paths as
// the file system spells them; on Windows UTF-8, or ANSI text where it is not
// UTF-8). Returns the handle of the open dictionary, or null when either file
// cannot be read.
VK_EXPORT Hunhandle* hunspell_initialize(const char* aAffPath, const char* aDicPath) {
  if (!aAffPath || !aDicPath || !DictionaryFiles::Readable(aAffPath) || !DictionaryFiles::Readable(aDicPath))
    return nullptr;
  try {
#ifdef VK_HUNSPELL_PRIVATE_HEAP
    StartPrivateHeap();
    FreeClosedDictionaries();
#endif
    return Hunspell_create(DictionaryFiles::EnginePath(aAffPath).c_str(), DictionaryFiles::EnginePath(aDicPath).c_str());
  } catch (...) {
    return nullptr;
  }
}

// Closes the dictionary; the handle is dead afterwards. A null handle is ignored.
VK_EXPORT void hunspell_uninitialize(Hunhandle* aHandle) {
  if (!aHandle) return;
  try {
#ifdef VK_HUNSPELL_PRIVATE_HEAP
    ClosedDictionaries().push_back(aHandle);
#else
    Hunspell_destroy(aHandle);
#endif
  } catch (...) {
  }
}

// Non-zero when the word (in the dictionary's encoding) is correct.
VK_EXPORT int hunspell_spell(Hunhandle* aHandle, const char* aWord) {
  if (!aHandle || !aWord) return 0;
  try {
    return Hunspell_spell(aHandle, aWord) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Stores in *aList an array of the count suggestions (in the dictionary's
// encoding, best first) and returns the count. Release the array with
// hunspell_suggest_free, also when the count is 0.
VK_EXPORT int hunspell_suggest(Hunhandle* aHandle, const char* aWord, char*** aList) {
  if (!aList) return 0;
  *aList = nullptr;
  if (!aHandle || !aWord) return 0;
  try {
    int count = Hunspell_suggest(aHandle, aList, aWord);
    if (count < 0) count = 0;
    return count;
  } catch (...) {
    *aList = nullptr;
    return 0;
  }
}

// Releases an array received from hunspell_suggest with the count it returned.
VK_EXPORT void hunspell_suggest_free(Hunhandle* aHandle, char** aList, int aCount) {
  if (!aHandle || !aList) return;
  try {
    Hunspell_free_list(aHandle, &aList, aCount);
  } catch (...) {
  }
}

// The encoding the affix file declares (for example "UTF-8" or "ISO8859-9");
// owned by the dictionary, valid while the handle lives. Null for a null handle.
VK_EXPORT const char* hunspell_get_dic_encoding(Hunhandle* aHandle) {
  if (!aHandle) return nullptr;
  try {
    return Hunspell_get_dic_encoding(aHandle);
  } catch (...) {
    return nullptr;
  }
}

// Adds a word (in the dictionary's encoding) to the open dictionary for the
// life of the handle; 0 on success.
VK_EXPORT int hunspell_add(Hunhandle* aHandle, const char* aWord) {
  if (!aHandle || !aWord) return 1;
  try {
    return Hunspell_add(aHandle, aWord);
  } catch (...) {
    return 1;
  }
}
