#include "speller/UHunSpellLib.h"

namespace {

// Frees the library at unload, after every speller is gone.
struct THunspellLibraryOwner {
  ~THunspellLibraryOwner() { FreeHunspellLibrary(); }
};

}  // namespace

void HoldHunspellLibrary() { static THunspellLibraryOwner owner; }
