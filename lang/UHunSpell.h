#pragma once
// The binding to the Hunspell library and THunSpell, one dictionary opened
// through it.
//
// The library is not linked: it is loaded at run time (LoadHunspellLibrary)
// from a file that exports seven C entry points, and stays loaded for the
// process until FreeHunspellLibrary. The handle and the entry points are
// process-wide and unlocked; everything runs on the host's UI thread.
//
// THunSpell locates the dictionary files, opens the dictionary on first use,
// converts words into the dictionary's encoding and suggestions back, and shows
// every failure once in a message box; afterwards it answers false / 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Library.h"

namespace Vesku::Lang {

// ---------------------------------------------------------------------------
// Library binding

// This platform's file name of the library ("libhunspell.dll" on Windows).
inline constexpr char16_t CHunspellLibraryName[] = u"libhunspell" VK_LIBRARY_SUFFIX;

// The entry points, C calling convention. A handle is the opaque pointer
// hunspell_initialize returns; byte texts are zero-terminated.
struct THunspellEntryPoints {
  // Affix file path, dictionary file path -> handle of the open dictionary, or null.
  using TInitialize = void* (*)(const char* aAffPath, const char* aDicPath);
  using TUninitialize = void (*)(void* aHandle);
  // Lowest byte of the result non-zero: the word (dictionary encoding) is correct.
  using TSpell = int32_t (*)(void* aHandle, const char* aWord);
  // Stores an array of count suggestions in *aList; returns count. Valid until freed.
  using TSuggest = int32_t (*)(void* aHandle, const char* aWord, char*** aList);
  using TSuggestFree = void (*)(void* aHandle, char** aList, int32_t aCount);
  // The encoding the affix file declares, owned by the library; may be null.
  using TGetDicEncoding = const char* (*)(void* aHandle);
  // Never called; a library without it is not accepted.
  using TAdd = int32_t (*)(void* aHandle, const char* aWord);

  TInitialize hunspell_initialize = nullptr;
  TUninitialize hunspell_uninitialize = nullptr;
  TSpell hunspell_spell = nullptr;
  TSuggest hunspell_suggest = nullptr;
  TSuggestFree hunspell_suggest_free = nullptr;
  TGetDicEncoding hunspell_get_dic_encoding = nullptr;
  TAdd hunspell_add = nullptr;
};

// The loaded library, or null.
extern void* HunspellLibHandle;
// Its entry points, each null until resolved.
extern THunspellEntryPoints HunspellEntryPoints;

// Loads the library file (an empty path: CHunspellLibraryName through the
// system's search order) and resolves the seven entry points in order. True
// only when it loaded and all seven were found. A file that cannot be loaded
// shows "LoadLibrary: " + the system's reason; a missing name shows nothing
// and leaves the library loaded. Every call loads again (the system counts).
bool LoadHunspellLibrary(const std::u16string& aLibPath);
// Frees the library when loaded and forgets the handle and the entry points,
// so that nothing calls into a freed library.
void FreeHunspellLibrary();

// The folder of the module this code is linked into (the plug-in), with a
// trailing delimiter; where the library, the dictionary and the special-words
// file are found. SetPluginModuleFolder replaces it (tests, a relocated
// plug-in); an empty value restores the module's own folder.
std::u16string PluginModuleFolder();
void SetPluginModuleFolder(const std::u16string& aFolder);

// The caption of every message box of the spelling engine.
inline constexpr char16_t CSpellCheckerCaption[] = u"Vesku Norvix SpellChecker";

// ---------------------------------------------------------------------------
// One dictionary. Cache-free: one conversion and one library call per Check.
class THunSpell {
 public:
  enum TStatus : uint8_t {
    stUnloaded,  // the library was not loaded by this object, or freed by it
    stError,     // a load failed; no further attempt is made
    stLoaded,    // the library is loaded; the dictionary is open when the handle is set
  };
  using TStringArray = std::vector<std::u16string>;

  // aLang: base name of the two dictionary files; aDictPath: their folder
  // (empty: the plug-in's folder); aLibPath: the library file ("." : the
  // library in the plug-in's folder). Nothing is loaded here.
  THunSpell(const std::u16string& aLang, const std::u16string& aDictPath, const std::u16string& aLibPath);
  // Closes the dictionary; the library stays loaded for other objects.
  ~THunSpell();
  THunSpell(const THunSpell&) = delete;
  THunSpell& operator=(const THunSpell&) = delete;

  // Opens the dictionary unless open; true when it is open.
  bool Load();
  // Closes the dictionary (state stLoaded); with aUnloadDLL also frees the
  // library (state stUnloaded).
  void Unload(bool aUnloadDLL);

  TStatus Status() const { return FStatus; }
  const std::u16string& LibPath() const { return FLibPath; }
  const std::u16string& DictPath() const { return FDictPath; }
  const std::u16string& Lang() const { return FLang; }
  // A new library path frees the library (and ends stError); a new folder or
  // language closes the dictionary (stError stays).
  void SetLibPath(const std::u16string& aValue);
  void SetDictPath(const std::u16string& aValue);
  void SetLang(const std::u16string& aValue);

  // The encoding name the library reported, and its Windows code page (0:
  // unknown; words then travel in the system ANSI code page).
  const std::string& Encoding() const { return FEncoding; }
  uint32_t CodePage() const { return FCodePage; }

  // The dictionary folder as a full path with a trailing delimiter, and the
  // two files in it (empty when the language is empty).
  std::u16string ActualDictPath() const;
  std::u16string ActualDicFileName() const;
  std::u16string ActualAffFileName() const;

  // Whether the dictionary accepts the word: ANSI bytes (system ANSI code
  // page), UTF-8, or UTF-16 (where U+2019 is first replaced by U+0027). False
  // when the dictionary cannot be opened.
  bool Check(std::string_view aWord);
  bool Check(std::u8string_view aWord);
  bool Check(std::u16string_view aWord);

  // Replaces aSuggestions with the dictionary's suggestions for the word, in
  // its order; returns their number (0 when the dictionary cannot be opened).
  // The ANSI form passes its bytes on as UTF-8 unchanged; the UTF-16 form
  // converts to UTF-8 without replacing apostrophes. Slow: call on request.
  int32_t GetSuggestions(std::u8string_view aWord, TStringArray& aSuggestions);
  int32_t GetSuggestions(std::string_view aWord, TStringArray& aSuggestions);
  int32_t GetSuggestions(std::u16string_view aWord, TStringArray& aSuggestions);

  // The Windows code page of an encoding name an affix file declares (names
  // compared without regard to case), or 0 when not known.
  static uint32_t CodePageOfEncoding(std::string_view aEncoding);

 private:
  void LoadDictionary();
  // aWord (UTF-8 or, with aAnsi, in the system ANSI code page) converted into
  // the dictionary's code page, zero-terminated in FBuffer.
  const char* ToDictionary(std::string_view aWord, bool aAnsi);
  bool Spell(std::string_view aWord, bool aAnsi);

  std::u16string FLibPath;
  std::u16string FDictPath;
  std::u16string FLang;
  TStatus FStatus = stUnloaded;
  void* FSpell = nullptr;
  uint32_t FCodePage = 0;
  std::string FEncoding;
  std::string FBuffer;  // scratch for the converted word, reused between calls
};

}  // namespace Vesku::Lang
