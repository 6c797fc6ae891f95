#include "plugin/UWindowSystem.h"

#include "common/UVersionInfo.h"
#include "forms/Application.h"
#include "forms/qt/QtModule.h"
#include "platform/Display.h"
#include "platform/Folders.h"
#include "platform/Library.h"
#include "platform/MessageBox.h"

namespace PluginWindows {

namespace {

const TVkQtModule* Module = nullptr;  // bound to this library's forms layer
bool Installed = false;               // the backend was installed by Show
Platform::TMessageBoxSink PreviousSink;

// The module beside this library, opened for this library's forms layer. The
// handle is never freed (see the header); a library loaded again opens the
// same module again, with its new application object.
const TVkQtModule* OpenModule(std::string& aWhy) {
  const std::string file =
      Platform::ExtractFilePath(Vesku::Common::ThisModuleFileName()) + VK_QT_MODULE_FILE;
  std::string error;
  Platform::TLibraryHandle library = Platform::LoadLibrary(file, &error);
  if (!library) {
    aWhy = "the window module cannot be loaded: " + error;
    return nullptr;
  }
  const auto open = reinterpret_cast<TVkQtModuleOpenProc>(Platform::GetProcAddress(library, VK_QT_MODULE_OPEN));
  const TVkQtModule* module = open ? open(VK_QT_MODULE_VERSION, Forms::Application) : nullptr;
  if (!module) aWhy = "the window module " + file + " does not fit this plug-in";
  return module;
}

int ModuleMessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  return Module->MessageBox(reinterpret_cast<const uint16_t*>(aText.c_str()),
                            reinterpret_cast<const uint16_t*>(aCaption.c_str()), aFlags);
}

}  // namespace

bool DisplayAvailable(std::string& aWhy) {
  return Platform::ProbeDisplay(&aWhy) == Platform::TDisplayState::dsReachable;
}

bool Show() {
  // Forms that another backend shows need nothing from here.
  if (!Installed && !Forms::Application->Headless()) return true;
  if (!Module) {
    std::string why;
    Module = OpenModule(why);
    if (!Module) {
      Report(why + "; the run goes on as a batch run");
      return false;
    }
  }
  // Also when installed already: the module then only renews its exit
  // teardown. And the backend goes when the host destroys its application.
  if (!Module->Install()) {
    Report("the host's Qt application cannot show widgets; the run goes on as a batch run");
    return false;
  }
  // Message boxes of this library's layers go to the module's Qt dialog.
  if (!Installed) PreviousSink = Platform::SetMessageBoxSink(&ModuleMessageBox);
  Installed = true;
  return true;
}

void Release() {
  if (!Installed) return;
  Platform::SetMessageBoxSink(std::move(PreviousSink));
  PreviousSink = nullptr;
  Module->Release();
  Installed = false;
}

void Report(const std::string& aWhat) {
  const std::string name = Platform::ExtractFileName(Vesku::Common::ThisModuleFileName());
  Platform::WriteErrorLine(name + ": no window: " + aWhat);
}

}  // namespace PluginWindows
