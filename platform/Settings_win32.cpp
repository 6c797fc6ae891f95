// The settings store of Windows is the registry: string values (REG_SZ) of
// HKEY_CURRENT_USER and, read only, HKEY_LOCAL_MACHINE.
#include "platform/Settings.h"

#include "platform/Win32.h"

namespace Platform {

namespace {

// The rules of the other systems' store hold here too, so that a key path
// means the same everywhere: non-empty segments other than "." and "..",
// without '/' or U+0000.
bool IsValidKeyPath(const std::u16string& aKeyPath) {
  size_t start = 0;
  for (;;) {
    const size_t end = aKeyPath.find(u'\\', start);
    const std::u16string segment = aKeyPath.substr(start, end == std::u16string::npos ? end : end - start);
    if (segment.empty() || segment == u"." || segment == u".." ||
        segment.find_first_of(std::u16string_view(u"/\0", 2)) != std::u16string::npos)
      return false;
    if (end == std::u16string::npos) return true;
    start = end + 1;
  }
}

HKEY RootKey(TSettingsRoot aRoot) { return aRoot == TSettingsRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

struct TKey {
  HKEY Value = nullptr;
  ~TKey() {
    if (Value) RegCloseKey(Value);
  }
};

}  // namespace

std::optional<std::u16string> ReadSettingString(TSettingsRoot aRoot, const std::u16string& aKeyPath,
                                                const std::u16string& aName) {
  if (!IsValidKeyPath(aKeyPath) || aName.find(u'\0') != std::u16string::npos) return std::nullopt;
  TKey key;
  if (RegOpenKeyExW(RootKey(aRoot), Win32::Wide(aKeyPath).c_str(), 0, KEY_QUERY_VALUE, &key.Value) != ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring name = Win32::Wide(aName);
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.Value, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    const LSTATUS status =
        RegQueryValueExW(key.Value, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &got);
    if (status == ERROR_MORE_DATA) continue;  // changed in between
    if (status != ERROR_SUCCESS) return std::nullopt;
    value.resize(got / sizeof(wchar_t));
    // The stored terminator is not part of the value (a value stored without
    // one is taken as it is).
    if (!value.empty() && value.back() == L'\0') value.pop_back();
    return Win32::Text16(value);
  }
  return std::nullopt;
}

bool WriteSettingString(TSettingsRoot aRoot, const std::u16string& aKeyPath, const std::u16string& aName,
                        const std::u16string& aValue) {
  if (aRoot != TSettingsRoot::CurrentUser || !IsValidKeyPath(aKeyPath) || aName.find(u'\0') != std::u16string::npos)
    return false;
  TKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Win32::Wide(aKeyPath).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &key.Value, nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring value = Win32::Wide(aValue);
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key.Value, Win32::Wide(aName).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()), bytes) == ERROR_SUCCESS;
}

// The local machine's registry is the system's own; there is no folder to
// point it at.
void SetLocalMachineRoot(const std::string&) {}

}  // namespace Platform
