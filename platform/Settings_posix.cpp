// The settings store: one small UTF-8 file per key (format in Settings.h).
#include <sys/stat.h>

#include <mutex>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

namespace Platform {

namespace {

// Keeps string values in text files and goes to disk on each read and write, with no cache between
// calls. Both calls turn a root and key path into a file name through SettingsFile, then Parse the
// content into an ordered list of pairs; a write changes that list and puts the whole file back
// through Serialized. Escaped and Unescaped must stay exact inverses, and Parse must split lines
// by the same escapes, or stored texts change on a round trip. The one piece of shared state, the
// local-machine folder, is guarded by GLock.
constexpr const char* kStoreFolder = "vesku-registry";

std::mutex GLock;
std::string GLocalMachineRoot;  // empty: /etc

using TValues = std::vector<std::pair<std::u16string, std::u16string>>;

// The result has no trailing '/': KeyFile's text begins with one, and WriteSettingString relies on
// ExtractFilePath cutting the result to its parent. A relative folder in a variable counts as
// unset, so the store never depends on the current folder; with neither variable usable there is
// no root, and reads and writes fail.
std::optional<std::string> RootFolder(TSettingsRoot aRoot) {
  if (aRoot == TSettingsRoot::LocalMachine) {
    std::lock_guard guard(GLock);
    return IncludeTrailingPathDelimiter(GLocalMachineRoot.empty() ? "/etc" : GLocalMachineRoot) + kStoreFolder;
  }
  const auto config = GetEnv("XDG_CONFIG_HOME");
  if (config && !config->empty() && (*config)[0] == '/') return IncludeTrailingPathDelimiter(*config) + kStoreFolder;
  const auto home = GetEnv("HOME");
  if (home && !home->empty() && (*home)[0] == '/') return IncludeTrailingPathDelimiter(*home) + ".config/" + kStoreFolder;
  return std::nullopt;
}

// The key's file below the store folder, or empty when the path is not a valid key path.
std::optional<std::string> KeyFile(const std::u16string& aKeyPath) {
  // Built with a leading '/' per segment: "Software\Vesku" becomes "/Software/Vesku.ini".
  std::string relative;
  size_t start = 0;
  for (;;) {
    const size_t end = aKeyPath.find(u'\\', start);
    const std::u16string segment = aKeyPath.substr(start, end == std::u16string::npos ? end : end - start);
    // An empty segment covers the empty key path as well as a leading, trailing or doubled '\'.
    // The view needs its explicit length 2, since a plain literal would end at the U+0000.
    if (segment.empty() || segment == u"." || segment == u".." ||
        segment.find_first_of(std::u16string_view(u"/\0", 2)) != std::u16string::npos)
      return std::nullopt;
    relative += "/" + ToUtf8(segment);
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return relative + ".ini";
}

std::optional<std::string> SettingsFile(TSettingsRoot aRoot, const std::u16string& aKeyPath) {
  const auto root = RootFolder(aRoot);
  const auto key = KeyFile(aKeyPath);
  if (!root || !key) return std::nullopt;
  return *root + *key;
}

// Takes both surrogate halves, so it is right for lone ones only; Escaped passes valid pairs
// through before asking.
bool NeedsCodeEscape(char16_t c) { return c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF); }

std::u16string Escaped(const std::u16string& aText, bool aIsName) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  for (size_t i = 0; i < aText.size(); ++i) {
    const char16_t c = aText[i];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < aText.size() && aText[i + 1] >= 0xDC00 &&
                      aText[i + 1] <= 0xDFFF;
    if (pair) {
      out += c;
      out += aText[++i];
    } else if (c == u'\\') {
      out += u"\\\\";
    } else if (c == u'=') {
      out += u"\\=";
    } else if (c == u'\n') {
      out += u"\\n";
    } else if (c == u'\r') {
      out += u"\\r";
    } else if (NeedsCodeEscape(c) || (aIsName && i == 0 && c == u'#')) {
      out += u"\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Undoes Escaped on [aFrom, aTo) of a line; an unknown escape keeps its letter.
std::u16string Unescaped(const std::u16string& aLine, size_t aFrom, size_t aTo) {
  std::u16string out;
  for (size_t i = aFrom; i < aTo; ++i) {
    // A backslash at the very end has nothing to escape and stays as it is.
    if (aLine[i] != u'\\' || i + 1 >= aTo) {
      out += aLine[i];
      continue;
    }
    const char16_t e = aLine[++i];
    if (e == u'n') {
      out += u'\n';
    } else if (e == u'r') {
      out += u'\r';
    } else if (e == u'u') {
      // Four hex digits follow at i+1..i+4.
      bool ok = i + 4 < aTo;
      // i stands on the 'u' here. A bad digit gives -1 and clears ok, so the spoilt value is never
      // used.
      int value = 0;
      for (size_t k = 1; ok && k <= 4; ++k) {
        const int digit = HexValue(aLine[i + k]);
        ok = digit >= 0;
        value = value * 16 + digit;
      }
      if (ok) {
        out += static_cast<char16_t>(value);
        i += 4;
      } else {
        out += e;
      }
    } else {
      // Also the normal way back for "\\" and "\=", whose letter is the character itself.
      out += e;
    }
  }
  return out;
}

TValues Parse(const std::string& aContent) {
  TValues values;
  const std::u16string text = FromUtf8(aContent);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    size_t stop = end;
    // Escaped writes a CR of a text as "\r", so a raw one here can only belong to the line end.
    if (stop > start && text[stop - 1] == u'\r') --stop;  // tolerate CR LF
    if (stop > start && text[start] != u'#') {
      // The first '=' not escaped by a backslash separates name and value.
      size_t eq = std::u16string::npos;
      for (size_t i = start; i < stop; ++i) {
        // Steps over the escaped unit, so "a\=b=c" splits at the second '=' into the name "a=b"
        // and the value "c". An unescaped '=' further on stays in the value.
        if (text[i] == u'\\') ++i;
        else if (text[i] == u'=') {
          eq = i;
          break;
        }
      }
      if (eq != std::u16string::npos) values.emplace_back(Unescaped(text, start, eq), Unescaped(text, eq + 1, stop));
    }
    start = end + 1;
  }
  return values;
}

std::string Serialized(const TValues& aValues) {
  // Parse skips this heading, so it does not pile up over rewrites. Other comment lines are not
  // part of the list and do not survive a write.
  std::u16string text = u"# Vesku settings, one value per line: name=value\n";
  for (const auto& [name, value] : aValues) text += Escaped(name, true) + u"=" + Escaped(value, false) + u"\n";
  return ToUtf8(text);
}

// The largest key file read: a key holds a few values of a path's length, so
// 1 MiB is thousands of times what any real key holds. A larger file reads as
// no values and is never written over.
constexpr uint64_t CMaxKeyFileSize = 1u << 20;

}  // namespace

std::optional<std::u16string> ReadSettingString(TSettingsRoot aRoot, const std::u16string& aKeyPath,
                                                const std::u16string& aName) {
  const auto file = SettingsFile(aRoot, aKeyPath);
  if (!file) return std::nullopt;
  const auto content = ReadFile(*file, CMaxKeyFileSize);
  if (!content) return std::nullopt;
  const TValues values = Parse(*content);
  // The first line of a name counts, as for writing.
  for (const auto& [name, value] : values)
    if (name == aName) return value;
  return std::nullopt;
}

bool WriteSettingString(TSettingsRoot aRoot, const std::u16string& aKeyPath, const std::u16string& aName,
                        const std::u16string& aValue) {
  if (aRoot != TSettingsRoot::CurrentUser) return false;
  const auto root = RootFolder(aRoot);
  const auto file = SettingsFile(aRoot, aKeyPath);
  if (!root || !file) return false;
  // The store may hold paths and other private facts: its folder is the user's alone.
  if (!DirectoryExists(*root)) {
    if (!ForceDirectories(ExtractFilePath(*root))) return false;
    mkdir(root->c_str(), 0700);
  }
  if (!ForceDirectories(ExtractFilePath(*file))) return false;

  // Other values keep their place; a new one goes last. A key file that
  // exists but cannot be read (or is too large) cannot keep them: left alone.
  std::optional<std::string> content;
  if (FileExists(*file) && !(content = ReadFile(*file, CMaxKeyFileSize))) return false;
  TValues values = Parse(content.value_or(""));
  bool replaced = false;
  std::erase_if(values, [&](auto& aEntry) {
    if (aEntry.first != aName) return false;
    if (replaced) return true;  // a duplicate left by hand-editing
    aEntry.second = aValue;
    replaced = true;
    return false;
  });
  if (!replaced) values.emplace_back(aName, aValue);
  return ReplaceFileAtomically(*file, Serialized(values));
}

void SetLocalMachineRoot(const std::string& aFolder) {
  // RootFolder reads the folder under the same lock at each call, so the change holds from the
  // next read on.
  std::lock_guard guard(GLock);
  GLocalMachineRoot = aFolder;
}

}  // namespace Platform
