// Message boxes of Windows. Without a sink of the UI, a process that has a
// standard error (a console program, a test, a host run from a script) gets
// the message there, as on the other systems; a windowed host, which has
// none, gets the system's MessageBoxW.
#include "platform/MessageBoxDefault.h"

#include "platform/Win32.h"

namespace Platform::Detail {

namespace {

bool HasStandardError() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  return error && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN;
}

}  // namespace

int DefaultMessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  if (HasStandardError()) return StandardErrorMessageBox(aText, aCaption, aFlags);
  return MessageBoxW(nullptr, Win32::Wide(aText).c_str(), Win32::Wide(aCaption).c_str(), aFlags | MB_TASKMODAL);
}

}  // namespace Platform::Detail
