/*
 * Works out the host program's base name and the user data folder named after it, and keeps both
 * in globals. The folder is built from the base name and the base name from the host override, so
 * a change of the override drops both. Every public function takes GLock before it touches this
 * state.
 */
#include "common/UUtils.h"

#include <mutex>

#include "common/UShared.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Locale.h"

namespace Vesku::Common {

namespace {

std::mutex GLock;
std::optional<std::string> GHostOverride;
std::optional<std::u16string> GBaseName;
std::optional<std::u16string> GUserDataFolder;

// Must be called with GLock held.
const std::u16string& BaseNameLocked() {
  if (!GBaseName) {
    std::string name = Platform::ExtractFileName(GHostOverride ? *GHostOverride : Platform::HostExecutableFileName());
    // Only the last extension goes: "my.tool.exe" becomes "my.tool".
    if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    GBaseName = Platform::LowerCaseUser(Platform::FromUtf8(name));
  }
  // The reference is to the cached text itself, which a reset destroys, so callers must copy it
  // before they release GLock.
  return *GBaseName;
}

}  // namespace

std::u16string ProgramBaseName() {
  std::lock_guard guard(GLock);
  return BaseNameLocked();
}

std::u16string UserDataFolder() {
  // The lock is held to the end and std::mutex is not recursive, so the code below must use
  // BaseNameLocked; calling ProgramBaseName here would lock it twice.
  std::lock_guard guard(GLock);
  if (GUserDataFolder) return *GUserDataFolder;
  Platform::TFolderLookup lookup = Platform::TFolderLookup::flFound;
  const auto appData = Platform::RoamingAppDataFolder(&lookup);
  if (!appData) throw EVesku(lookup == Platform::TFolderLookup::flBadKind ? kBadUserDataCsidl : kUserDataDirNotFound);
  const std::string folder = Platform::IncludeTrailingPathDelimiter(
                                 Platform::IncludeTrailingPathDelimiter(*appData) + "Vesku") +
                             Platform::ToUtf8(BaseNameLocked());
  if (!Platform::ForceDirectories(folder)) throw EVesku(kCannotCreateUserDataDir);
  GUserDataFolder = Platform::FromUtf8(Platform::IncludeTrailingPathDelimiter(folder));
  return *GUserDataFolder;
}

void ResetUserDataCache() {
  std::lock_guard guard(GLock);
  GBaseName.reset();
  GUserDataFolder.reset();
}

void SetHostExecutableOverride(std::optional<std::string> aFileName) {
  std::lock_guard guard(GLock);
  GHostOverride = std::move(aFileName);
  GBaseName.reset();
  GUserDataFolder.reset();
}

}  // namespace Vesku::Common
