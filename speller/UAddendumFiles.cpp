#include "speller/UAddendumFiles.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

namespace {

std::string ToPath(const std::u16string& aPath) { return Platform::ToUtf8(aPath); }
std::u16string FromPath(const std::string& aPath) { return Platform::FromUtf8(aPath); }

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameTextAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

std::u16string WithDelimiter(const std::u16string& aFolder) {
  if (!aFolder.empty() && aFolder.back() == u'/') return aFolder;
  return aFolder + u'/';
}

// UTF-16 code units from bytes in the given byte order; a trailing odd byte
// is ignored.
std::u16string DecodeUtf16(std::string_view aBytes, bool aBigEndian) {
  std::u16string text;
  text.reserve(aBytes.size() / 2);
  for (size_t i = 0; i + 1 < aBytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(aBytes[i]);
    const auto b1 = static_cast<unsigned char>(aBytes[i + 1]);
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

std::optional<std::u16string> ReadAddendumsDir() {
  return Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue);
}

}  // namespace

// ---------------------------------------------------------------------------
// TVkAddendumFile

TVkAddendumFile::TVkAddendumFile(TVkAddendumFilesList* aParent, const std::u16string& aName)
    : FName(aName), FParent(aParent) {
  Refresh();
}

std::u16string TVkAddendumFile::SafeName(std::u16string aName) {
  for (char16_t& c : aName) {
    switch (c) {
      case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\': case u'|':
      case u'\0':
        c = u'_';
        break;
      default:
        break;
    }
  }
  return aName;
}

std::u16string TVkAddendumFile::GetFileName() {
  FName = SafeName(std::move(FName));
  const std::u16string folder = FParent ? FParent->BaseDir() : std::u16string();
  const std::u16string base = FParent ? FParent->BaseName() : std::u16string();
  return WithDelimiter(folder) + base + FName + u".txt";
}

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
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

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
  if (age != -1 || Platform::FileExists(path)) {
    if (std::optional<std::string> bytes = Platform::ReadFile(path)) FEntries = DecodeLines(*bytes);
  }
  if (FEntries.empty()) {
    FEntries.emplace_back(CHeaderLine1);
    FEntries.emplace_back(CHeaderLine2);
  }
  FTimeStamp = age;
  FRead = true;
}

void TVkAddendumFile::Add(const std::u16string& aWord) {
  if (std::find(FEntries.begin(), FEntries.end(), aWord) != FEntries.end()) return;
  FEntries.push_back(aWord);
  FIsDirty = true;
}

void TVkAddendumFile::SaveToDisk() {
  if (!FIsDirty) return;
  const std::u16string fileName = GetFileName();
  if (!FParent || FParent->BaseDir().empty())
    throw EFCreateError("Cannot create file \"" + ToPath(fileName) + "\". No addendum folder is set.");
  std::string error;
  if (!Platform::ReplaceFileAtomically(ToPath(fileName), EncodeLines(FEntries), &error))
    throw EFCreateError("Cannot create file \"" + ToPath(fileName) + "\". " + error);
  FIsDirty = false;
}

// ---------------------------------------------------------------------------
// TVkAddendumFilesList

TVkAddendumFilesList::TVkAddendumFilesList(const std::u16string& aBaseName) : FBaseName(aBaseName) {
  const std::u16string folder = ReadAddendumsDir().value_or(std::u16string());
  if (!folder.empty() && Platform::DirectoryExists(ToPath(folder)))
    FBaseDir = FromPath(Platform::IncludeTrailingPathDelimiter(ToPath(folder)));
}

TVkAddendumFilesList::~TVkAddendumFilesList() = default;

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
      if (std::optional<std::string> bytes = Platform::ReadFile(path)) text = DecodeUtf16(*bytes, false);
    }
  }
  SetAsBuffer(text);
}

void TVkAddendumFilesList::SaveToDisk() {
  if (FBaseDir.empty()) return;
  Platform::ReplaceFileAtomically(ToPath(IndexFileName()), EncodeUtf16Le(GetAsBuffer()));
  std::exception_ptr firstFailure;
  for (const auto& addendum : FList) {
    if (!addendum->IsDirty()) continue;
    try {
      addendum->SaveToDisk();
    } catch (const EFCreateError&) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

std::u16string TVkAddendumFilesList::GetAsBuffer() const {
  std::u16string text;
  for (const auto& addendum : FList) {
    text += addendum->IsActive() ? u'1' : u'0';
    text += addendum->Name();
    text += u"\r\n";
  }
  return text;
}

void TVkAddendumFilesList::SetAsBuffer(const std::u16string& aValue) {
  Clear();
  size_t start = 0;
  for (;;) {
    const size_t crlf = aValue.find(u"\r\n", start);
    if (crlf == std::u16string::npos) break;
    // The flag is the line's first code unit (the CR itself for an empty line).
    const char16_t flag = aValue[start];
    const std::u16string name = crlf > start ? aValue.substr(start + 1, crlf - start - 1) : std::u16string();
    start = crlf + 2;
    AddAddendum(name)->SetIsActive(flag == u'1');
  }
}

void TVkAddendumFilesList::SetBaseDir(const std::u16string& aValue) {
  if (aValue == FBaseDir) return;
  FBaseDir = aValue;
  Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue, aValue);
  Clear();
  LoadFromDisk();
}
