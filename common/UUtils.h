#pragma once
// The host program's base name and the per-user data folder named after it,
// each found on first use and kept for the life of the library.
#include <optional>
#include <string>

namespace Vesku::Common {

// The file name of the host process's executable (the program that loaded the
// library, not the library itself) without folder and extension, lower-cased
// with the user locale's lower-casing: "/opt/x/QAHost.EXE" -> u"qahost".
std::u16string ProgramBaseName();

// The roaming application-data folder + "Vesku/" + ProgramBaseName() + "/",
// created with every missing parent. Kept after the first success, so later
// calls neither ask the system nor check the folder again; a failure keeps
// nothing, so the next call tries again. Raises EVesku with
// "UserData Directory not found" when the application-data folder cannot be
// determined and "Cannot create UserData directory" when the folder cannot be
// created.
std::u16string UserDataFolder();

// Test seams. Forgets the kept base name and folder.
void ResetUserDataCache();
// Uses aFileName in place of the real host executable's path (nullopt: the
// real one again); forgets the kept texts.
void SetHostExecutableOverride(std::optional<std::string> aFileName);

}  // namespace Vesku::Common
