// The window system of the Windows build: none yet. A review that would be
// shown to the user runs as a batch run instead, saying so once on standard
// error; only NORVIX_SPELLER_BATCH chooses batch mode (a Windows session
// always has a desktop).
#include <cstdio>

#include "plugin/UWindowSystem.h"

namespace PluginWindows {

bool DisplayAvailable(std::string& aWhy) {
  aWhy.clear();
  return true;
}

bool Show() {
  Report("this build has no review window; the check runs in batch mode");
  return false;
}

void Release() {}

void Report(const std::string& aWhat) {
  const std::string line = "Vesku Norvix SpellChecker: " + aWhat + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace PluginWindows
