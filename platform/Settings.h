#pragma once
// A small settings store standing in for the registry: string values found by
// a root, a key path with '\' separators ("Software\Vesku\Norvix\Speller") and
// a value name.
//
// The current-user root lives under $XDG_CONFIG_HOME (default ~/.config) and
// is writable; the local-machine root lives under /etc (or the folder set by
// SetLocalMachineRoot for tests) and is read-only. Each key is one file, so a
// write replaces that file atomically.
#include <optional>
#include <string>

namespace Platform {

enum class TSettingsRoot { CurrentUser, LocalMachine };

std::optional<std::u16string> ReadSettingString(TSettingsRoot aRoot, const std::u16string& aKeyPath,
                                                const std::u16string& aName);
// Creates the key when missing. Always false for the local-machine root.
bool WriteSettingString(TSettingsRoot aRoot, const std::u16string& aKeyPath, const std::u16string& aName,
                        const std::u16string& aValue);

// Tests point the local-machine root at a scratch folder ("" restores /etc).
void SetLocalMachineRoot(const std::string& aFolder);

}  // namespace Platform
