#include "speller/UAddendumFiles.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_set>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

namespace {

// A name read from a legacy index may carry bytes of an 8-bit encoding (see
// Platform::TextFromFileName): they name the file as they stand.
std::string ToPath(const std::u16string& aPath) { return Platform::FileNameFromText(aPath); }
std::u16string FromPath(const std::string& aPath) { return Platform::TextFromFileName(aPath); }

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Ignores case for ASCII letters only: "Abc" equals "aBC", but letters outside ASCII have to match
// exactly.
bool SameTextAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// The system's delimiter ('\\' on Windows, where a trailing '/' counts too),
// so that a folder is not shown with mixed separators.
std::u16string WithDelimiter(const std::u16string& aFolder) {
  if (aFolder.empty()) return u"/";
  return FromPath(Platform::IncludeTrailingPathDelimiter(ToPath(aFolder)));
}

// UTF-16 code units from bytes in the given byte order; a trailing odd byte
// is ignored.
std::u16string DecodeUtf16(std::string_view aBytes, bool aBigEndian) {
  std::u16string text;
  text.reserve(aBytes.size() / 2);
  for (size_t i = 0; i + 1 < aBytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(aBytes[i]);
    const auto b1 = static_cast<unsigned char>(aBytes[i + 1]);
    // For example, the bytes 5F 01 give 0x015F in little-endian order and 0x5F01 in big-endian
    // order.
    text.push_back(static_cast<char16_t>(aBigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  return text;
}

std::string EncodeUtf16Le(std::u16string_view aText) {
  std::string bytes;
  bytes.reserve(aText.size() * 2);
  for (char16_t c : aText) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// Whether aBytes is well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(std::string_view aBytes) {
  size_t i = 0;
  while (i < aBytes.size()) {
    const auto b = static_cast<unsigned char>(aBytes[i]);
    size_t length;
    uint32_t c;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      // The lead bytes C0 and C1 are left out of this range because they could only start overlong
      // forms of ASCII characters.
      length = 2;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      c = b & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused, which also keeps the index i + k below
    // in range.
    if (i + length > aBytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto t = static_cast<unsigned char>(aBytes[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = c << 6 | (t & 0x3F);
    }
    // The lead byte alone does not rule out these forms: E0 80 80 decodes to 0, which is below
    // 0x800, and ED A0 80 to the surrogate 0xD800.
    if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

// The folder's lock for a save, or EFCreateError when another instance kept it
// for the whole wait: a hung instance holds it with the file read, and would
// write its copy over whatever is saved past it.
void RequireLock(const Platform::TFileLock& aLock, const std::string& aWhat) {
  if (!aLock.Busy()) return;  // locked, or a lock file that cannot be used: the stamp check guards
  throw EFCreateError("Cannot save \"" + aWhat +
                      "\". Another instance of the spell checker is saving in this folder and does not finish; "
                      "the words are kept and saved at the next save.");
}

// How many times a save reads, merges and tries again when another writer
// replaced the file meanwhile.
constexpr int CSaveAttempts = 8;

std::optional<std::u16string> ReadAddendumsDir() {
  return Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue);
}

}  // namespace

// ---------------------------------------------------------------------------
// TVkAddendumFile

TVkAddendumFile::TVkAddendumFile(TVkAddendumFilesList* aParent, const std::u16string& aName)
    : FName(aName), FParent(aParent) {
  // The path is built from the parent's folder and base name, so both have to be set before an
  // addendum is made.
  Refresh();
}

// Line ends and NUL are replaced along with the characters reserved in file names, since a name is
// also one line of the index. Different names can become the same: "a/b" and "a:b" both give
// "a_b".
std::u16string TVkAddendumFile::SafeName(std::u16string aName) {
  for (char16_t& c : aName) {
    switch (c) {
      case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\': case u'|':
      case u'\0': case u'\r': case u'\n':
        c = u'_';
        break;
      default:
        break;
    }
  }
  return aName;
}

// The safe form is stored back in FName, not just used for the path. The constructor gets here
// through Refresh, so the name is already safe when the list first compares it. With folder "/d/",
// base "tr" and name "x?" the result is "/d/trx_.txt".
std::u16string TVkAddendumFile::GetFileName() {
  FName = SafeName(std::move(FName));
  const std::u16string folder = FParent ? FParent->BaseDir() : std::u16string();
  const std::u16string base = FParent ? FParent->BaseName() : std::u16string();
  return WithDelimiter(folder) + base + FName + u".txt";
}

// The byte order mark selects the encoding; text without one is taken as the ANSI code page, even
// if it happens to be UTF-8.
std::vector<std::u16string> TVkAddendumFile::DecodeLines(std::string_view aBytes) {
  std::u16string text;
  if (aBytes.size() >= 3 && aBytes.substr(0, 3) == "\xEF\xBB\xBF") {
    text = Platform::FromUtf8(aBytes.substr(3));
  } else if (aBytes.size() >= 2 && aBytes.substr(0, 2) == "\xFF\xFE") {
    text = DecodeUtf16(aBytes.substr(2), false);
  } else if (aBytes.size() >= 2 && aBytes.substr(0, 2) == "\xFE\xFF") {
    text = DecodeUtf16(aBytes.substr(2), true);
  } else {
    text = Platform::DecodeCodePage(Platform::AnsiCodePage(), aBytes);
  }
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text, start, i - start);
    // CR LF ends one line, not two; a lone CR or LF ends a line as well, and blank lines are kept
    // as empty entries.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Text after the last line end still counts as a line, but a final line end adds no empty one:
  // "a\r\nb" and "a\r\nb\r\n" both give two lines.
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

// The mark at the front is needed: without it DecodeLines would read the UTF-8 bytes back in the
// ANSI code page.
std::string TVkAddendumFile::EncodeLines(const std::vector<std::u16string>& aLines) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const std::u16string& line : aLines) {
    bytes += Platform::ToUtf8(line);
    bytes += "\r\n";
  }
  return bytes;
}

void TVkAddendumFile::Refresh() {
  const std::string path = ToPath(GetFileName());
  const int32_t age = Platform::FileAge(path);
  if (FRead && age == FTimeStamp) return;  // unchanged since it was last read
  FEntries.clear();
  FAdded.clear();
  if (age != -1 || Platform::FileExists(path)) {
    if (std::optional<std::string> bytes = Platform::ReadFile(path, CMaxFileSize)) FEntries = DecodeLines(*bytes);
  }
  if (FEntries.empty()) {
    FEntries.emplace_back(CHeaderLine1);
    FEntries.emplace_back(CHeaderLine2);
  }
  FTimeStamp = age;
  FRead = true;
}

// The comparison is exact, case included. FAdded holds just the words that are new here, because
// SaveLocked merges those, not the whole of FEntries, into the file.
void TVkAddendumFile::Add(const std::u16string& aWord) {
  if (std::find(FEntries.begin(), FEntries.end(), aWord) != FEntries.end()) return;
  FEntries.push_back(aWord);
  FAdded.push_back(aWord);
  FIsDirty = true;
}

void TVkAddendumFile::SaveToDisk() {
  if (!FIsDirty) return;
  if (!FParent || FParent->BaseDir().empty()) {
    SaveLocked();  // raises: there is no folder to lock or write in
    return;
  }
  const Platform::TFileLock lock(ToPath(FParent->LockFileName()), FParent->LockTimeoutMs());
  RequireLock(lock, ToPath(GetFileName()));
  SaveLocked();
}

void TVkAddendumFile::SaveLocked() {
  if (!FIsDirty) return;
  const std::u16string fileName = GetFileName();
  const std::string path = ToPath(fileName);
  if (!FParent || FParent->BaseDir().empty())
    throw EFCreateError("Cannot create file \"" + path + "\". No addendum folder is set.");

  // What is on disk now: another instance may have saved words since this one
  // read the file, and the user may have edited it. The replace goes through
  // only while the file is still the one read here.
  std::vector<std::u16string> lines;
  for (int attempt = 1;; ++attempt) {
    lines.clear();
    Platform::TFileStamp read;
    const bool exists = Platform::FileExists(path);
    if (exists) {
      const std::optional<std::string> bytes = Platform::ReadFile(path, CMaxFileSize, &read);
      if (!bytes) throw EFCreateError("Cannot open file \"" + path + "\". " + Platform::LastErrorText());
      lines = DecodeLines(*bytes);
    }
    if (lines.empty()) lines = {CHeaderLine1, CHeaderLine2};
    const size_t before = lines.size();
    std::unordered_set<std::u16string> present(lines.begin(), lines.end());
    for (const std::u16string& word : FAdded)
      if (present.insert(word).second) lines.push_back(word);
    if (exists && lines.size() == before) break;  // nothing to add

    std::string error;
    const Platform::TReplaceResult result = Platform::ReplaceFileIfUnchanged(path, EncodeLines(lines), read, &error);
    if (result == Platform::TReplaceResult::Replaced) break;
    if (result == Platform::TReplaceResult::Failed || attempt == CSaveAttempts)
      throw EFCreateError("Cannot create file \"" + path + "\". " + error);
  }
  FEntries = std::move(lines);
  FAdded.clear();
  FIsDirty = false;
  FTimeStamp = Platform::FileAge(path);
  FRead = true;
}

// ---------------------------------------------------------------------------
// TVkAddendumFilesList

TVkAddendumFilesList::TVkAddendumFilesList(const std::u16string& aBaseName) : FBaseName(aBaseName) {
  // With no stored folder, or one that does not exist, FBaseDir stays empty; loading then gives an
  // empty list and the list's SaveToDisk does nothing. The index is not read here: that takes a
  // call to LoadFromDisk.
  const std::u16string folder = ReadAddendumsDir().value_or(std::u16string());
  if (!folder.empty() && Platform::DirectoryExists(ToPath(folder)))
    FBaseDir = FromPath(Platform::IncludeTrailingPathDelimiter(ToPath(folder)));
}

TVkAddendumFilesList::~TVkAddendumFilesList() = default;

// The list keeps ownership; the pointer is valid until the addendum is deleted or the list is
// cleared, which SetAsBuffer and SetBaseDir also do.
TVkAddendumFile* TVkAddendumFilesList::GetAddendum(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= AddendumCount()) return nullptr;
  return FList[aIndex].get();
}

TVkAddendumFile* TVkAddendumFilesList::FindAddendum(const std::u16string& aName) const {
  for (const auto& addendum : FList)
    if (SameTextAscii(addendum->Name(), aName)) return addendum.get();
  return nullptr;
}

TVkAddendumFile* TVkAddendumFilesList::AddAddendum(const std::u16string& aName) {
  // Two addendums whose names differ only in reserved characters would share
  // one file, and saving one would overwrite the other's words.
  if (TVkAddendumFile* found = FindAddendum(TVkAddendumFile::SafeName(aName))) return found;
  FList.push_back(std::make_unique<TVkAddendumFile>(this, aName));
  return FList.back().get();
}

// The word file goes at once, but the index keeps its line until SaveToDisk, where MergeIndex sees
// that the name is gone from this list. The path has to be taken before the entry is erased.
void TVkAddendumFilesList::DeleteAddendum(const std::u16string& aName) {
  for (auto it = FList.begin(); it != FList.end(); ++it) {
    if (!SameTextAscii((*it)->Name(), aName)) continue;
    Platform::DeleteFile(ToPath((*it)->GetFileName()));
    FList.erase(it);
    return;
  }
}

void TVkAddendumFilesList::Clear() { FList.clear(); }

void TVkAddendumFilesList::Refresh() {
  for (const auto& addendum : FList) addendum->Refresh();
}

std::u16string TVkAddendumFilesList::IndexFileName() const {
  return WithDelimiter(FBaseDir) + FBaseName + u"addendums.cfg";
}

void TVkAddendumFilesList::LoadFromDisk() {
  std::u16string text;
  if (!FBaseDir.empty()) {
    const std::string path = ToPath(IndexFileName());
    if (Platform::FileExists(path)) {
      if (std::optional<std::string> bytes = Platform::ReadFile(path, CMaxIndexSize)) text = DecodeIndexFile(*bytes);
    }
  }
  SetAsBuffer(text);
  FSavedIndex = Index();
  FShownFailures.clear();
}

bool TVkAddendumFilesList::ShowOnce(const std::string& aText) {
  if (std::find(FShownFailures.begin(), FShownFailures.end(), aText) != FShownFailures.end()) return false;
  FShownFailures.push_back(aText);
  return true;
}

void TVkAddendumFilesList::SaveToDisk() {
  if (FBaseDir.empty()) return;
  // A run that changed nothing leaves the folder exactly as it is.
  const bool anyDirty =
      std::any_of(FList.begin(), FList.end(), [](const auto& aAddendum) { return aAddendum->IsDirty(); });
  if (!anyDirty && Index() == FSavedIndex) return;
  const Platform::TFileLock lock(ToPath(LockFileName()), FLockTimeoutMs);
  RequireLock(lock, ToPath(IndexFileName()));
  SaveIndexLocked();
  std::exception_ptr firstFailure;
  for (const auto& addendum : FList) {
    if (!addendum->IsDirty()) continue;
    try {
      addendum->SaveLocked();
    } catch (const EFCreateError&) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

void TVkAddendumFilesList::SaveIndexLocked() {
  const TIndex ours = Index();
  if (ours == FSavedIndex) return;  // nothing changed here: whatever is on disk stays
  const std::string path = ToPath(IndexFileName());
  for (int attempt = 1; attempt <= CSaveAttempts; ++attempt) {
    std::optional<std::string> old;
    Platform::TFileStamp read;
    TIndex theirs = FSavedIndex;  // a missing index: as this list last saw it
    if (Platform::FileExists(path)) {
      old = Platform::ReadFile(path, CMaxIndexSize, &read);
      if (!old) return;  // cannot be read, so cannot be merged: never written over
      theirs = ParseIndex(DecodeIndexFile(*old));
    }
    const TIndex merged = MergeIndex(FSavedIndex, ours, theirs);
    if (old ? merged == theirs : merged.empty()) {
      FSavedIndex = ours;
      return;
    }
    std::u16string text;
    for (const TIndexEntry& entry : merged) text += (entry.IsActive ? u"1" : u"0") + entry.Name + u"\r\n";
    // The previous index is kept beside it; without that copy it is not replaced.
    if (old && !Platform::ReplaceFileAtomically(path + ".bak", *old)) return;
    switch (Platform::ReplaceFileIfUnchanged(path, EncodeUtf16Le(text), read)) {
      case Platform::TReplaceResult::Replaced:
        FSavedIndex = ours;
        return;
      case Platform::TReplaceResult::Failed:
        return;
      case Platform::TReplaceResult::Changed:
        break;  // written meanwhile: merge with that
    }
  }
}

std::u16string TVkAddendumFilesList::DecodeIndexFile(std::string_view aBytes) {
  if (aBytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(aBytes.substr(2), false);
  if (aBytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(aBytes.substr(2), true);
  if (aBytes.substr(0, 3) == "\xEF\xBB\xBF") return Platform::FromUtf8(aBytes.substr(3));
  // Every line of an index starts with an ASCII flag and ends with CR or LF,
  // so UTF-16 text holds NUL bytes, at odd offsets in little-endian order; text
  // in an 8-bit encoding holds none.
  size_t evenNuls = 0;
  size_t oddNuls = 0;
  for (size_t i = 0; i + 1 < aBytes.size(); i += 2) {
    evenNuls += aBytes[i] == '\0';
    oddNuls += aBytes[i + 1] == '\0';
  }
  if (evenNuls + oddNuls > 0)
    return DecodeUtf16(aBytes, evenNuls > oddNuls);
  if (IsUtf8(aBytes)) return Platform::FromUtf8(aBytes);
  // Names in an 8-bit encoding that the user's code page cannot decode (a
  // UTF-8 locale): their bytes are kept, so each still names its file and a
  // later save writes them back unchanged instead of U+FFFD.
  if (Platform::AnsiCodePage() == Platform::CP_UTF8) return Platform::TextFromFileName(aBytes);
  return Platform::DecodeCodePage(Platform::AnsiCodePage(), aBytes);
}

TVkAddendumFilesList::TIndex TVkAddendumFilesList::ParseIndex(std::u16string_view aText) {
  TIndex index;
  size_t start = 0;
  for (;;) {
    const size_t end = aText.find_first_of(u"\r\n", start);
    // A last line without a line end is ignored.
    if (end == std::u16string_view::npos) break;
    // The flag is the line's first code unit (the line end itself for an
    // empty line, which names a nameless, inactive addendum).
    const bool active = aText[start] == u'1';
    // For "1abc" and CR LF at the start of the text, end is 4 and the name is the 3 code units
    // from offset 1.
    std::u16string name = TVkAddendumFile::SafeName(
        std::u16string(end > start ? aText.substr(start + 1, end - start - 1) : std::u16string_view()));
    start = end + (aText[end] == u'\r' && end + 1 < aText.size() && aText[end + 1] == u'\n' ? 2 : 1);
    // A repeated name keeps its first place and spelling but takes the later flag: "1Foo" followed
    // by "0foo" gives one inactive "Foo".
    auto same = std::find_if(index.begin(), index.end(),
                             [&](const TIndexEntry& aEntry) { return SameTextAscii(aEntry.Name, name); });
    if (same != index.end()) same->IsActive = active;
    else index.push_back({std::move(name), active});
  }
  return index;
}

// Applies to aTheirs what changed between aBase and aOurs, keeping the order of aTheirs. With base
// A on, B off; ours A off, C on; theirs A on, B off, D on: B goes because it was removed here, A
// is switched off, C is appended, and D stays, giving A off, D on, C on.
TVkAddendumFilesList::TIndex TVkAddendumFilesList::MergeIndex(const TIndex& aBase, const TIndex& aOurs,
                                                              const TIndex& aTheirs) {
  auto find = [](auto& aIndex, const std::u16string& aName) {
    return std::find_if(aIndex.begin(), aIndex.end(),
                        [&](const TIndexEntry& aEntry) { return SameTextAscii(aEntry.Name, aName); });
  };
  TIndex merged = aTheirs;
  for (const TIndexEntry& entry : aBase) {
    if (find(aOurs, entry.Name) != aOurs.end()) continue;
    if (auto gone = find(merged, entry.Name); gone != merged.end()) merged.erase(gone);
  }
  for (const TIndexEntry& entry : aOurs) {
    const auto base = find(aBase, entry.Name);
    const auto there = find(merged, entry.Name);
    if (base == aBase.end()) {
      if (there != merged.end()) there->IsActive = entry.IsActive;
      else merged.push_back(entry);
    } else if (base->IsActive != entry.IsActive && there != merged.end()) {
      // Only a flag changed here is carried over, so another instance's switch survives otherwise;
      // an entry removed on disk is not brought back by it.
      there->IsActive = entry.IsActive;
    }
  }
  return merged;
}

TVkAddendumFilesList::TIndex TVkAddendumFilesList::Index() const {
  TIndex index;
  index.reserve(FList.size());
  for (const auto& addendum : FList) index.push_back({addendum->Name(), addendum->IsActive()});
  return index;
}

// Writes the form ParseIndex reads: the flag, the name and CR LF, the last line included, since an
// unended line would be dropped.
std::u16string TVkAddendumFilesList::GetAsBuffer() const {
  std::u16string text;
  for (const auto& addendum : FList) {
    text += addendum->IsActive() ? u'1' : u'0';
    text += addendum->Name();
    text += u"\r\n";
  }
  return text;
}

// Each addendum made here reads its word file, so FBaseDir has to be right before the call.
void TVkAddendumFilesList::SetAsBuffer(const std::u16string& aValue) {
  Clear();
  for (const TIndexEntry& entry : ParseIndex(aValue)) AddAddendum(entry.Name)->SetIsActive(entry.IsActive);
}

// Words not yet saved in the old folder are dropped by Clear, so a caller that wants them saves
// first. The new folder is set before loading because the index path is built from it.
void TVkAddendumFilesList::SetBaseDir(const std::u16string& aValue) {
  if (aValue == FBaseDir) return;
  FBaseDir = aValue;
  Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue, aValue);
  Clear();
  LoadFromDisk();
}
