#pragma once
// The process-wide Hunspell library as the speller layer and the plug-in see
// it. The binding itself (handle, entry points, loading) lives with THunSpell
// in lang/UHunSpell.h, the only code that calls into the library; this module
// owns the loaded library for the process and frees it when the plug-in is
// unloaded.
#include "lang/UHunSpell.h"

using Vesku::Lang::FreeHunspellLibrary;
using Vesku::Lang::HunspellEntryPoints;
using Vesku::Lang::HunspellLibHandle;
using Vesku::Lang::LoadHunspellLibrary;

// Arranges, once per process, for FreeHunspellLibrary to run when this module
// is unloaded (or the process ends). Every code path that may load the library
// calls it first; further calls do nothing.
void HoldHunspellLibrary();
