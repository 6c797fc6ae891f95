// Message boxes of Windows. Without a sink of the UI, a process that has a
// standard error (a console program, a test, a host run from a script) gets
// the message there, as on the other systems; a windowed host, which has
// none, gets the system's MessageBoxW.
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

#include "platform/Win32.h"

namespace Platform {

namespace {

std::mutex GLock;
TMessageBoxSink GSink;  // empty: the default sink

bool HasStandardError() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  return error && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN;
}

int DefaultSink(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  if (!HasStandardError())
    return MessageBoxW(nullptr, Win32::Wide(aText).c_str(), Win32::Wide(aCaption).c_str(), aFlags | MB_TASKMODAL);
  const std::string line = ToUtf8(aCaption) + ": " + ToUtf8(aText) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  const uint32_t buttons = aFlags & 0xF;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

}  // namespace

int MessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  TMessageBoxSink sink;
  {
    std::lock_guard guard(GLock);
    sink = GSink;
  }
  // Called outside the lock: a sink may show a modal dialog that shows another message.
  return sink ? sink(aText, aCaption, aFlags) : DefaultSink(aText, aCaption, aFlags);
}

TMessageBoxSink SetMessageBoxSink(TMessageBoxSink aSink) {
  std::lock_guard guard(GLock);
  TMessageBoxSink previous = std::move(GSink);
  GSink = std::move(aSink);
  return previous;
}

}  // namespace Platform
