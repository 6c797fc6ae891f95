/*
 * Checks words and offers suggestions through a Hunspell library loaded at run time. Loading is
 * lazy: the first Check or GetSuggestions calls LoadDictionary, which loads the library, resolves
 * its entry points, opens the .aff and .dic pair and derives a code page from the declared
 * encoding. ToDictionary then brings each word into that code page, and suggestions are decoded
 * back to UTF-16. The library handle and entry points are global, while FSpell and FStatus
 * describe one object's dictionary. A dictionary has to be closed before the library is freed.
 */
#include "lang/UHunSpell.h"

#include <array>
#include <filesystem>
#include <utility>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Library.h"
#include "platform/MessageBox.h"

namespace Vesku::Lang {

void* HunspellLibHandle = nullptr;
THunspellEntryPoints HunspellEntryPoints;

namespace {

std::u16string FromPath(const std::string& aPath) { return Platform::FromUtf8(aPath); }
std::string ToPath(const std::u16string& aPath) { return Platform::ToUtf8(aPath); }

void ShowError(const std::u16string& aText) {
  Platform::MessageBox(aText, CSpellCheckerCaption, Platform::MB_OK | Platform::MB_ICONERROR);
}

std::u16string& ModuleFolderOverride() {
  static std::u16string folder;
  return folder;
}

// An address inside this module, to ask the system which file holds it.
void ModuleAnchor() {}

// Looks the name up in HunspellLibHandle, which must therefore be set first; a missing name leaves
// aEntry null and answers false.
template <class T>
bool Resolve(const char* aName, T& aEntry) {
  aEntry = reinterpret_cast<T>(Platform::GetProcAddress(HunspellLibHandle, aName));
  return aEntry != nullptr;
}

}  // namespace

bool LoadHunspellLibrary(const std::u16string& aLibPath) {
  std::string error;
  const std::u16string path = aLibPath.empty() ? std::u16string(CHunspellLibraryName) : aLibPath;
  Platform::TLibraryHandle handle = Platform::LoadLibrary(ToPath(path), &error);
  if (!handle) {
    ShowError(u"LoadLibrary: " + Platform::FromUtf8(error));
    return false;
  }
  HunspellLibHandle = handle;
  THunspellEntryPoints& e = HunspellEntryPoints;
  // The chain stops at the first missing name and answers false, but the handle stays set, so
  // FreeHunspellLibrary can still release the library.
  return Resolve("hunspell_initialize", e.hunspell_initialize) &&
         Resolve("hunspell_uninitialize", e.hunspell_uninitialize) &&
         Resolve("hunspell_spell", e.hunspell_spell) &&
         Resolve("hunspell_suggest", e.hunspell_suggest) &&
         Resolve("hunspell_suggest_free", e.hunspell_suggest_free) &&
         Resolve("hunspell_get_dic_encoding", e.hunspell_get_dic_encoding) &&
         Resolve("hunspell_add", e.hunspell_add);
}

void FreeHunspellLibrary() {
  if (!HunspellLibHandle) return;
  Platform::FreeLibrary(HunspellLibHandle);
  HunspellLibHandle = nullptr;
  HunspellEntryPoints = THunspellEntryPoints();
}

// A folder set by SetPluginModuleFolder wins; otherwise the address of ModuleAnchor leads to the
// file this code lives in, which need not be the host program's.
std::u16string PluginModuleFolder() {
  if (!ModuleFolderOverride().empty()) return ModuleFolderOverride();
  return FromPath(Platform::ExtractFilePath(Platform::ModuleFileName(reinterpret_cast<const void*>(&ModuleAnchor))));
}

// The trailing delimiter is added here because the THunSpell constructor appends the library name
// directly; an empty folder removes the override.
void SetPluginModuleFolder(const std::u16string& aFolder) {
  ModuleFolderOverride() = aFolder.empty() ? aFolder : FromPath(Platform::IncludeTrailingPathDelimiter(ToPath(aFolder)));
}

// ---------------------------------------------------------------------------
// THunSpell

THunSpell::THunSpell(const std::u16string& aLang, const std::u16string& aDictPath, const std::u16string& aLibPath)
    : FLibPath(aLibPath == u"." ? PluginModuleFolder() + CHunspellLibraryName : aLibPath),
      FDictPath(aDictPath),
      FLang(aLang) {}

THunSpell::~THunSpell() {
  if (FSpell) {
    if (HunspellEntryPoints.hunspell_uninitialize) HunspellEntryPoints.hunspell_uninitialize(FSpell);
    FSpell = nullptr;
  }
}

bool THunSpell::Load() {
  if (!FSpell) LoadDictionary();
  return FSpell != nullptr;
}

// The dictionary is closed first because hunspell_uninitialize lives in the library that may be
// freed next. When only the dictionary goes, the status returns to stLoaded, so the next use opens
// one without loading the library again.
void THunSpell::Unload(bool aUnloadDLL) {
  if (FSpell) {
    if (HunspellEntryPoints.hunspell_uninitialize) HunspellEntryPoints.hunspell_uninitialize(FSpell);
    FSpell = nullptr;
    FStatus = stLoaded;
  }
  if (aUnloadDLL) {
    FreeHunspellLibrary();
    FStatus = stUnloaded;
  }
}

void THunSpell::SetLibPath(const std::u16string& aValue) {
  if (aValue == FLibPath) return;
  FLibPath = aValue;
  Unload(true);
}

void THunSpell::SetDictPath(const std::u16string& aValue) {
  if (aValue == FDictPath) return;
  FDictPath = aValue;
  Unload(false);
}

void THunSpell::SetLang(const std::u16string& aValue) {
  if (aValue == FLang) return;
  FLang = aValue;
  Unload(false);
}

// Gives an absolute, normalised folder ending in a delimiter: on a POSIX system with /home/a as
// the current folder, "x/../dict" becomes "/home/a/dict/". Without a set folder the plug-in's own
// is used, and an empty text ends as "./".
std::u16string THunSpell::ActualDictPath() const {
  const std::u16string folder = FDictPath.empty() ? PluginModuleFolder() : FDictPath;
  // The path goes to the file system as UTF-16, which every system's path
  // type converts to its own form (narrow text would be the ANSI code page
  // on Windows).
  std::u16string text = folder;
  try {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(folder), ec);
    if (!ec) text = full.lexically_normal().u16string();
  } catch (const std::exception&) {
    // Not convertible (a lone surrogate): the folder as given.
  }
  return FromPath(Platform::IncludeTrailingPathDelimiter(text.empty() ? std::string("./") : ToPath(text)));
}

std::u16string THunSpell::ActualDicFileName() const {
  return FLang.empty() ? std::u16string() : ActualDictPath() + FLang + u".dic";
}

std::u16string THunSpell::ActualAffFileName() const {
  return FLang.empty() ? std::u16string() : ActualDictPath() + FLang + u".aff";
}

// Only aEncoding is folded to upper case, so the table's names must stay in upper case:
// "iso8859-9" gives 28599. An unlisted name gives 0, which ToDictionary and GetSuggestions take as
// the ANSI code page.
uint32_t THunSpell::CodePageOfEncoding(std::string_view aEncoding) {
  static constexpr std::array<std::pair<std::string_view, uint32_t>, 28> CTable{{
      {"ISO-8859-1", 28591},  {"ISO8859-1", 28591},  {"ISO-8859-2", 28592},  {"ISO8859-2", 28592},
      {"ISO-8859-3", 28593},  {"ISO8859-3", 28593},  {"ISO-8859-4", 28594},  {"ISO8859-4", 28594},
      {"ISO-8859-5", 28595},  {"ISO8859-5", 28595},  {"ISO-8859-6", 28596},  {"ISO8859-6", 28596},
      {"ISO-8859-7", 28597},  {"ISO8859-7", 28597},  {"ISO-8859-8", 28598},  {"ISO8859-8", 28598},
      {"ISO-8859-9", 28599},  {"ISO8859-9", 28599},  {"ISO-8859-13", 28603}, {"ISO8859-13", 28603},
      {"ISO-8859-15", 28605}, {"ISO8859-15", 28605}, {"UTF-7", 65000},       {"UTF7", 65000},
      {"UTF-8", 65001},       {"UTF8", 65001},       {"KOI8-R", 20866},      {"KOI8-U", 21866},
  }};
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (const auto& [name, codePage] : CTable) {
    // Equal lengths keep aEncoding[i] in range below.
    if (name.size() != aEncoding.size()) continue;
    bool same = true;
    for (size_t i = 0; same && i < name.size(); ++i) same = upper(aEncoding[i]) == name[i];
    if (same) return codePage;
  }
  return 0;
}

void THunSpell::LoadDictionary() {
  // A failed load is not tried again for each later word, which also keeps its message boxes from
  // coming back every time.
  if (FStatus == stError || FSpell) return;
  if (FStatus == stUnloaded) {
    FEncoding.clear();
    FCodePage = 0;
    if (!LoadHunspellLibrary(FLibPath)) {
      FStatus = stError;
      ShowError(u"Cannot load library: " + FLibPath);
      return;
    }
  }
  // Without a language there is no file name to build; this ends in stError with no message.
  if (FLang.empty()) {
    FStatus = stError;
    return;
  }
  FStatus = stLoaded;
  const std::u16string dic = ActualDicFileName();
  const std::u16string aff = ActualAffFileName();
  if (!Platform::FileExists(ToPath(dic))) {
    ShowError(u"File does not exist: " + dic);
    FStatus = stError;
    return;
  }
  if (!Platform::FileExists(ToPath(aff))) {
    ShowError(u"File does not exist: " + aff);
    FStatus = stError;
    return;
  }
  // Paths travel in the file system's own encoding, the one Platform::Files
  // uses, so that folders with non-ASCII names open under every locale.
  if (HunspellEntryPoints.hunspell_initialize)
    FSpell = HunspellEntryPoints.hunspell_initialize(ToPath(aff).c_str(), ToPath(dic).c_str());
  if (!FSpell) {
    ShowError(u"Cannot Initialize libhunspell.dll");
    FStatus = stError;
    return;
  }
  const char* encoding =
      HunspellEntryPoints.hunspell_get_dic_encoding ? HunspellEntryPoints.hunspell_get_dic_encoding(FSpell) : nullptr;
  FEncoding = encoding ? encoding : "";
  if (uint32_t codePage = CodePageOfEncoding(FEncoding)) FCodePage = codePage;
}

// The result points into FBuffer and holds only until the next call. Text already in the target
// code page is copied as it is; other text goes through UTF-16. With ANSI code page 1254 and a
// dictionary in 28599, an ANSI word is decoded from 1254 and encoded to 28599.
const char* THunSpell::ToDictionary(std::string_view aWord, bool aAnsi) {
  if (!aAnsi && FCodePage == Platform::CP_UTF8) {  // the common case: no conversion
    FBuffer.assign(aWord);
    return FBuffer.c_str();
  }
  const uint32_t ansi = Platform::AnsiCodePage();
  const uint32_t from = aAnsi ? ansi : Platform::CP_UTF8;
  const uint32_t to = FCodePage ? FCodePage : ansi;
  if (from == to) {
    FBuffer.assign(aWord);
  } else {
    const std::u16string text = aAnsi ? Platform::DecodeCodePage(from, aWord) : Platform::FromUtf8(aWord);
    FBuffer = to == Platform::CP_UTF8 ? Platform::ToUtf8(text) : Platform::EncodeCodePage(to, text);
  }
  return FBuffer.c_str();
}

// False also stands for a dictionary that could not be opened, not just for a misspelt word.
bool THunSpell::Spell(std::string_view aWord, bool aAnsi) {
  if (!FSpell) LoadDictionary();
  if (!FSpell) return false;
  const char* word = ToDictionary(aWord, aAnsi);
  if (!HunspellEntryPoints.hunspell_spell) return false;
  // Only the low byte of the answer counts: 1 means correct, while 256 would give false.
  return (HunspellEntryPoints.hunspell_spell(FSpell, word) & 0xFF) != 0;
}

bool THunSpell::Check(std::string_view aWord) { return Spell(aWord, true); }

bool THunSpell::Check(std::u8string_view aWord) {
  return Spell(std::string_view(reinterpret_cast<const char*>(aWord.data()), aWord.size()), false);
}

// The typographic apostrophe U+2019 becomes a plain one, so both spellings of a word are looked up
// alike; a copy is changed because the view is read-only.
bool THunSpell::Check(std::u16string_view aWord) {
  std::u16string word(aWord);
  for (char16_t& c : word)
    if (c == u'\u2019') c = u'\'';
  const std::string utf8 = Platform::ToUtf8(word);
  return Spell(utf8, false);
}

// The list is emptied before anything can fail, so a failed load returns 0 and leaves no words of
// an earlier call behind.
int32_t THunSpell::GetSuggestions(std::u8string_view aWord, TStringArray& aSuggestions) {
  aSuggestions.clear();
  if (!FSpell) LoadDictionary();
  if (!FSpell) return 0;
  const char* word = ToDictionary(std::string_view(reinterpret_cast<const char*>(aWord.data()), aWord.size()), false);
  char** list = nullptr;
  int32_t count = HunspellEntryPoints.hunspell_suggest ? HunspellEntryPoints.hunspell_suggest(FSpell, word, &list) : 0;
  // A negative count would become a huge size in the resize below.
  if (count < 0) count = 0;
  // The list is released whatever happens while decoding it.
  struct TRelease {
    void* Handle;
    char** List;
    int32_t Count;
    ~TRelease() {
      if (HunspellEntryPoints.hunspell_suggest_free) HunspellEntryPoints.hunspell_suggest_free(Handle, List, Count);
    }
  } release{FSpell, list, count};
  const uint32_t codePage = FCodePage ? FCodePage : Platform::AnsiCodePage();
  aSuggestions.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const char* entry = list ? list[i] : nullptr;
    // A null entry keeps its place as an empty string, so the list's size still equals count.
    if (!entry) continue;
    const std::string_view bytes(entry);
    aSuggestions[i] = codePage == Platform::CP_UTF8 ? Platform::FromUtf8(bytes) : Platform::DecodeCodePage(codePage, bytes);
  }
  return static_cast<int32_t>(aSuggestions.size());
}

// These bytes are read as UTF-8, while Check with the same parameter type reads them as ANSI text.
int32_t THunSpell::GetSuggestions(std::string_view aWord, TStringArray& aSuggestions) {
  return GetSuggestions(std::u8string_view(reinterpret_cast<const char8_t*>(aWord.data()), aWord.size()), aSuggestions);
}

int32_t THunSpell::GetSuggestions(std::u16string_view aWord, TStringArray& aSuggestions) {
  const std::string utf8 = Platform::ToUtf8(aWord);
  return GetSuggestions(std::string_view(utf8), aSuggestions);
}

}  // namespace Vesku::Lang
