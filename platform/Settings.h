#pragma once
// A small settings store standing in for the registry: string values found by
// a root, a key path with '\' separators ("Software\Vesku\Norvix\Speller") and
// a value name.
//
// The current-user root lives under $XDG_CONFIG_HOME (default ~/.config) and
// is writable; the local-machine root lives under /etc (or the folder set by
// SetLocalMachineRoot for tests) and is read-only. Each key is one file, so a
// write replaces that file atomically.
//
// Layout: <root>/vesku-registry/<key path with '\' as '/'>.ini, where <root> is
// $XDG_CONFIG_HOME (absolute), else $HOME/.config, and for the local machine
// /etc or the test folder. A key path must consist of non-empty segments other
// than "." and "..", without '/' or U+0000, so that no key leads outside its
// root; reads and writes of any other key path fail. Key paths and value names
// are case-sensitive.
//
// File format (UTF-8, one value per line): `name=value`. Lines that are empty,
// begin with '#' or hold no unescaped '=' are ignored. In names and values a
// backslash escapes: "\\" is a backslash, "\=" an equals sign, "\n" LF, "\r" CR,
// and "\uXXXX" (four hex digits) any other code unit, used for the other
// control characters, U+007F, lone surrogates and a '#' that begins a name,
// so every UTF-16 text survives unchanged.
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
