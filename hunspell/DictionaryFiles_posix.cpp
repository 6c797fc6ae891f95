/*
 * Proves a dictionary file readable by opening and closing it, and leaves paths unchanged.
 */
#include "hunspell/DictionaryFiles.h"

#include <cstdio>

namespace DictionaryFiles {

bool Readable(const char* aPath) {
  std::FILE* f = std::fopen(aPath, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::string EnginePath(const char* aPath) { return aPath; }

}  // namespace DictionaryFiles
