// Entry point of every test program of the Windows build (under Wine). Each
// process gets a fresh scratch home, as on Linux, and more that Windows keeps
// elsewhere: TMP and TEMP (the temporary folder), USERPROFILE, APPDATA and
// LOCALAPPDATA point into it, and HKEY_CURRENT_USER is redirected to a
// scratch key of its own, whose shell folders name the scratch data folder,
// so that neither the registry nor the application-data folder is shared
// with another test process. Both are removed when the tests end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>

namespace {

std::wstring Wide(const std::string& aUtf8) { return VkPosixShims::Wide(aUtf8.c_str()); }

const wchar_t kScratchKeyRoot[] = L"Software\\VeskuTests";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

void SetShellFolder(HKEY aUser, const wchar_t* aName, const std::wstring& aPath) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(aUser, kShellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, aName, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(aPath.c_str()),
                 static_cast<DWORD>((aPath.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::create_directories(VK_TEST_HOME);
  std::string tmpl = std::string(VK_TEST_HOME) + "/run-XXXXXX";
  if (!mkdtemp(tmpl.data())) return 2;
  const fs::path home = fs::absolute(fs::path(Wide(tmpl)));
  const std::pair<const char*, const char*> folders[] = {
      {"HOME", "home"},           {"TMPDIR", "tmp"},           {"XDG_DATA_HOME", "data"},
      {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"}, {"USERPROFILE", "home"},
      {"APPDATA", "data"},        {"LOCALAPPDATA", "cache"}};
  for (const auto& [name, sub] : folders) {
    fs::create_directories(home / sub);
    _wputenv_s(Wide(name).c_str(), (home / sub).wstring().c_str());
  }
  _wputenv_s(L"TMP", (home / "tmp").wstring().c_str());
  _wputenv_s(L"TEMP", (home / "tmp").wstring().c_str());
  setenv("VK_SOURCE_DIR", VK_SOURCE_DIR, 0);
  setenv("VK_BINARY_DIR", VK_BINARY_DIR, 0);
  setenv("VK_PLUGIN_DIR", VK_PLUGIN_DIR, 0);

  // This process's own current-user registry.
  const std::wstring scratchKey =
      std::wstring(kScratchKeyRoot) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + home.filename().wstring();
  HKEY user = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, scratchKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &user, nullptr) != ERROR_SUCCESS ||
      RegOverridePredefKey(HKEY_CURRENT_USER, user) != ERROR_SUCCESS)
    return 2;
  SetShellFolder(user, L"AppData", (home / "data").wstring());
  SetShellFolder(user, L"Local AppData", (home / "cache").wstring());

  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();

  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegCloseKey(user);
  RegDeleteTreeW(HKEY_CURRENT_USER, scratchKey.c_str());
  std::error_code ec;
  if (!std::getenv("VK_KEEP_TEST_HOME")) fs::remove_all(home, ec);
  return result;
}
