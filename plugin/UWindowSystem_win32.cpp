// The window system of the Windows build: none yet. A review that would be
// shown to the user runs as a batch run instead, saying so once on standard
// error; only NORVIX_SPELLER_BATCH chooses batch mode (a Windows session
// always has a desktop).
#include <cstdio>

#include "plugin/UWindowSystem.h"

namespace PluginWindows {

bool DisplayAvailable() { return true; }

bool Show() {
  std::fputs("Vesku Norvix SpellChecker: this build has no review window; the check runs in batch mode\n", stderr);
  std::fflush(stderr);
  return false;
}

void KeepQtLoaded() {}

void Release() {}

}  // namespace PluginWindows
