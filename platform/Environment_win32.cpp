// Environment variables of the process (not the C runtime's copy), through
// the W functions, so that names and values keep every character.
#include "platform/Environment.h"

#include "platform/Win32.h"

namespace Platform {

std::optional<std::string> GetEnv(const std::string& aName) {
  if (aName.empty() || aName.find('=') != std::string::npos) return std::nullopt;
  const std::wstring name = Win32::Wide(aName);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();  // set to the empty text
    }
    if (n < value.size()) {
      value.resize(n);
      return Win32::Utf8(value);
    }
    value.assign(n, L'\0');  // n counts the terminator when the buffer was short
  }
}

std::u16string ExpandEnvironmentStrings(const std::u16string& aText) {
  // The system's expansion stops at U+0000; a text holding one is expanded in
  // the parts between.
  if (aText.find(u'\0') != std::u16string::npos) {
    std::u16string result;
    size_t start = 0;
    for (;;) {
      const size_t zero = aText.find(u'\0', start);
      result += ExpandEnvironmentStrings(aText.substr(start, zero == std::u16string::npos ? zero : zero - start));
      if (zero == std::u16string::npos) return result;
      result += u'\0';
      start = zero + 1;
    }
  }
  const std::wstring text = Win32::Wide(aText);
  std::wstring out(text.size() + 256, L'\0');
  for (;;) {
    const DWORD n = ExpandEnvironmentStringsW(text.c_str(), out.data(), static_cast<DWORD>(out.size()));
    if (n == 0) return aText;
    if (n <= out.size()) {
      out.resize(n - 1);  // n counts the terminator
      return Win32::Text16(out);
    }
    out.assign(n, L'\0');
  }
}

}  // namespace Platform
