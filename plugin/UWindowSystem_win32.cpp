// The window system of the Windows build: the Win32 backend of the forms
// layer (forms/win32), linked into the plug-in itself (unlike Qt it brings
// nothing that could not be unloaded) and installed when the first
// interactive run begins. Release takes it down again (windows, window
// classes, fonts, the rich edit library) before the DLL is unloaded.
#include <cstdio>

#include "common/UVersionInfo.h"
#include "forms/Application.h"
#include "forms/win32/Win32Backend.h"
#include "platform/Folders.h"
#include "plugin/UWindowSystem.h"

namespace PluginWindows {

namespace {
bool Installed = false;  // the backend was installed by Show
}  // namespace

// A Windows session has a desktop; whether a window can really be made on it
// (Wine started without a display cannot) is found out by Show.
bool DisplayAvailable(std::string& aWhy) {
  aWhy.clear();
  return true;
}

bool Show() {
  // Forms that another backend shows need nothing from here.
  if (Installed || !Forms::Application->Headless()) return true;
  if (!Forms::Win32::Install(nullptr)) {
    Report("no window can be made on this desktop; the check runs in batch mode");
    return false;
  }
  Installed = true;
  return true;
}

void Release() {
  if (!Installed) return;
  Forms::Win32::Uninstall();
  Installed = false;
}

void Report(const std::string& aWhat) {
  const std::string line =
      Platform::ExtractFileName(Vesku::Common::ThisModuleFileName()) + ": no window: " + aWhat + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace PluginWindows
