#pragma once
// (Shared by the addendum fuzz targets.) A private folder for one fuzzing process, set as the remembered addendum
// folder: the settings store and every addendum file live inside it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/CodePage.h"
#include "platform/Settings.h"
#include "speller/UAddendumFiles.h"

namespace FuzzSupport {

inline const std::filesystem::path& PrivateFolder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vk-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    const std::filesystem::path root = tmpl;
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "addendums");
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("HOME", root.c_str(), 1);
    Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue,
                                 Platform::FromUtf8((root / "addendums").string()));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(PrivateFolder(), ec);
    });
    return root;
  }();
  return folder;
}

}  // namespace FuzzSupport
