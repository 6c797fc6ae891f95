// Message boxes: through the sink the UI installs, or else the system's
// default (MessageBox_<system>.cpp).
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/MessageBoxDefault.h"

namespace Platform {

namespace {

std::mutex GLock;
TMessageBoxSink GSink;  // empty: the default sink

}  // namespace

int Detail::StandardErrorMessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  const std::string line = ToUtf8(aCaption) + ": " + ToUtf8(aText) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  const uint32_t buttons = aFlags & 0xF;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

int MessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  TMessageBoxSink sink;
  {
    std::lock_guard guard(GLock);
    sink = GSink;
  }
  // Called outside the lock: a sink may show a modal dialog that shows another message.
  return sink ? sink(aText, aCaption, aFlags) : Detail::DefaultMessageBox(aText, aCaption, aFlags);
}

TMessageBoxSink SetMessageBoxSink(TMessageBoxSink aSink) {
  std::lock_guard guard(GLock);
  TMessageBoxSink previous = std::move(GSink);
  GSink = std::move(aSink);
  return previous;
}

}  // namespace Platform
