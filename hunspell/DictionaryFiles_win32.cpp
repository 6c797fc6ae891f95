/*
 * Turns a dictionary path into wide text and then into its full "\\?\" form, which Readable opens
 * as a test and EnginePath hands back as UTF-8. Both go through WidePath and FullPath, so the path
 * tested is built the same way as the one Hunspell is given.
 */
#include "hunspell/DictionaryFiles.h"

#include <windows.h>

namespace DictionaryFiles {

namespace {

// The wide form of a path given as UTF-8, or, where the bytes are not UTF-8,
// as text in the ANSI code page. '/' becomes '\', as the "\\?\" form needs.
std::wstring WidePath(const char* aPath) {
  UINT codePage = CP_UTF8;
  // MB_ERR_INVALID_CHARS makes bytes that are not UTF-8 fail here, which leads to the ANSI
  // attempt.
  int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, aPath, -1, nullptr, 0);
  if (n <= 0) {
    codePage = CP_ACP;
    n = MultiByteToWideChar(codePage, 0, aPath, -1, nullptr, 0);
  }
  if (n <= 0) return {};
  std::wstring path(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, aPath, -1, path.data(), n);
  // With length -1 the count includes the ending null: "a.aff" gives n = 6, of which 5 are kept.
  path.resize(static_cast<size_t>(n - 1));
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::wstring FullPath(const std::wstring& aPath) {
  if (aPath.rfind(L"\\\\?\\", 0) == 0) return aPath;
  const DWORD n = GetFullPathNameW(aPath.c_str(), 0, nullptr, nullptr);
  if (n == 0) return aPath;
  std::wstring full(n, L'\0');
  const DWORD written = GetFullPathNameW(aPath.c_str(), n, full.data(), nullptr);
  // On success the second call returns the length without the null, so a value of n or more means
  // the buffer was too small.
  if (written == 0 || written >= n) return aPath;
  full.resize(written);
  // "\\server\share\..." becomes "\\?\UNC\server\share\...".
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

bool Readable(const char* aPath) {
  const std::wstring path = WidePath(aPath);
  if (path.empty()) return false;
  const HANDLE file = CreateFileW(FullPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::string EnginePath(const char* aPath) {
  const std::wstring full = FullPath(WidePath(aPath));
  const int n = WideCharToMultiByte(CP_UTF8, 0, full.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return aPath;
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, full.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace DictionaryFiles
