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
#include <memory>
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
// Closes every open dictionary (see TOpenDictionary), then frees the library
// when loaded and forgets the handle and the entry points, so that nothing
// calls into a freed library.
void FreeHunspellLibrary();

// ---------------------------------------------------------------------------
// Open dictionaries, shared by the process.
//
// Opening the tr_TR dictionary costs a good part of a second, so a dictionary
// stays open after its last THunSpell is gone, and the next THunSpell on the
// same two files takes it over (a check run creates a new speller, and with it
// a new THunSpell, every time). Hunspell's dictionary is not changed by
// checking or suggesting (hunspell_add is never called), so sharing it is
// invisible to its users. A dictionary is reused only while both files keep
// the size and modification stamp they had when it was opened; at most one
// dictionary that nobody uses is kept, and FreeHunspellLibrary closes them all.

// One open dictionary of the loaded library. Handle is null once closed.
struct TOpenDictionary {
  TOpenDictionary() = default;
  TOpenDictionary(const TOpenDictionary&) = delete;
  TOpenDictionary& operator=(const TOpenDictionary&) = delete;
  ~TOpenDictionary() { Close(); }
  // Calls hunspell_uninitialize once; the handle is dead afterwards.
  void Close();

  void* Handle = nullptr;
  THunspellEntryPoints::TUninitialize Uninitialize = nullptr;
  void* Library = nullptr;  // the HunspellLibHandle it was opened with
  std::string AffPath, DicPath;
  int64_t AffSize = -1, DicSize = -1;
  int32_t AffAge = -1, DicAge = -1;
};
using TOpenDictionaryPtr = std::shared_ptr<TOpenDictionary>;

// The open dictionary of the two files (paths as the file system spells them)
// in the loaded library: the one already open when both files are unchanged,
// otherwise a newly opened one (and the unused ones are closed). Null when the
// library is not loaded or hunspell_initialize fails.
TOpenDictionaryPtr AcquireDictionary(const std::string& aAffPath, const std::string& aDicPath);
// Closes every dictionary that no THunSpell holds.
void CloseUnusedDictionaries();
// How many dictionaries are open (tests, benchmarks).
size_t OpenDictionaryCount();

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
  // Lets go of the dictionary, which stays open for the next object on the
  // same files (see TOpenDictionary); the library stays loaded.
  ~THunSpell();
  THunSpell(const THunSpell&) = delete;
  THunSpell& operator=(const THunSpell&) = delete;

  // Opens the dictionary unless open; true when it is open.
  bool Load();
  // Lets go of the dictionary (state stLoaded); with aUnloadDLL also frees the
  // library, closing every dictionary (state stUnloaded).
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
  // The file name of the library this object loads ("libhunspell.so" here,
  // "libhunspell.dll" on Windows, or whatever LibPath names).
  std::u16string LibraryFileName() const;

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
  // The handle of the open dictionary, or null.
  void* Handle() const { return FDictionary ? FDictionary->Handle : nullptr; }

  std::u16string FLibPath;
  std::u16string FDictPath;
  std::u16string FLang;
  TStatus FStatus = stUnloaded;
  TOpenDictionaryPtr FDictionary;  // the open dictionary (Hunspell's handle), shared
  uint32_t FCodePage = 0;
  std::string FEncoding;
  std::string FBuffer;  // scratch for the converted word, reused between calls
};

}  // namespace Vesku::Lang
