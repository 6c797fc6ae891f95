#pragma once
// Message boxes through a replaceable sink: standard error by default, the
// UI's dialog once a UI backend is loaded, a recorder in tests.
#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

// Button and icon flags, values as the Windows API has them.
enum : uint32_t {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
};
// Results.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using TMessageBoxSink =
    std::function<int(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags)>;

// Shows a message; returns the button chosen. The default sink writes
// "caption: text" to standard error and answers IDOK (IDYES for MB_YESNO*).
int MessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags = MB_OK);

// Installs a sink (an empty one restores the default); returns the previous one.
TMessageBoxSink SetMessageBoxSink(TMessageBoxSink aSink);

}  // namespace Platform
