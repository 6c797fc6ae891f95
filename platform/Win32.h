#pragma once
// What the *_win32.cpp files share: <windows.h> without the macros that would
// rename this layer's own functions (MessageBox, LoadLibrary, DeleteFile,
// ...), and the conversions between our UTF-8 paths and texts and the UTF-16
// of the W functions. Included only by the Windows implementation files,
// after the platform headers they implement (windows.h defines CP_UTF8, MB_OK,
// IDOK, ... as macros, which must not meet their declarations here).
#include <string>
#include <string_view>

#include "platform/CodePage.h"

#include <windows.h>

#undef CreateDirectory
#undef DeleteFile
#undef ExpandEnvironmentStrings
#undef FreeLibrary
#undef GetProcAddress
#undef LoadLibrary
#undef MessageBox
#undef RemoveDirectory

namespace Platform::Win32 {

// UTF-16 of a UTF-8 text, as the W functions take it.
inline std::wstring Wide(std::string_view aUtf8) {
  const std::u16string text = FromUtf8(aUtf8);
  return std::wstring(text.begin(), text.end());
}
inline std::wstring Wide(std::u16string_view aText) { return std::wstring(aText.begin(), aText.end()); }

// A path for the W functions: UTF-16 with every '/' turned into '\', which
// the system's own path parsing and the "\\?\" form require.
inline std::wstring WidePath(std::string_view aUtf8) {
  std::wstring path = Wide(aUtf8);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

inline std::u16string Text16(std::wstring_view aWide) { return std::u16string(aWide.begin(), aWide.end()); }
inline std::string Utf8(std::wstring_view aWide) { return ToUtf8(Text16(aWide)); }

// The system's message for an error code, without the trailing line break.
inline std::string ErrorText(DWORD aError) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      aError, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return "error " + std::to_string(aError);
  return Utf8(text);
}

}  // namespace Platform::Win32
