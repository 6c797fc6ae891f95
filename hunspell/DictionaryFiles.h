#pragma once
// How the entry points hand dictionary paths to Hunspell on each system.
// Hunspell opens a dictionary with missing files as an empty one; the handle
// promises an open dictionary, so both files must be readable first.
#include <string>

namespace DictionaryFiles {

// True when the file can be opened for reading.
bool Readable(const char* aPath);

// The path in the form Hunspell's file reader opens: unchanged on POSIX
// systems; on Windows the "\\?\" form of the full path in UTF-8, which
// Hunspell opens through the wide file functions, so that any folder name
// (Turkish letters too) works whatever the ANSI code page.
std::string EnginePath(const char* aPath);

}  // namespace DictionaryFiles
