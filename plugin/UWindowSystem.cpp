#include "plugin/UWindowSystem.h"

#include <QApplication>

#include "forms/qt/QtBackend.h"
#include "platform/Environment.h"
#include "platform/Folders.h"
#include "platform/Library.h"

namespace PluginWindows {

namespace {

bool Installed = false;             // the backend was installed by Show
QCoreApplication* Created = nullptr;  // the application object Show made

bool IsSet(const char* aName) {
  const std::optional<std::string> value = Platform::GetEnv(aName);
  return value && !value->empty();
}

}  // namespace

bool DisplayAvailable() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

bool Show() {
  if (Forms::Qt::Installed()) return true;
  const bool hadApplication = QCoreApplication::instance() != nullptr;
  if (!Forms::Qt::Install()) return false;
  Installed = true;
  if (!hadApplication) Created = QCoreApplication::instance();
  return true;
}

void KeepQtLoaded() {
  static const bool kept = [] {
    // The widgets library, and with it every Qt library it needs.
    const std::string file = Platform::ModuleFileName(reinterpret_cast<const void*>(&QApplication::exec));
    return !file.empty() && Platform::LoadLibrary(file) != nullptr;
  }();
  static_cast<void>(kept);
}

void Release() {
  if (Installed) {
    Forms::Qt::Uninstall();
    Installed = false;
  }
  // Destroying the application object ends the platform connection and its
  // threads while the code that started them is still loaded.
  if (Created && Created == QCoreApplication::instance()) delete Created;
  Created = nullptr;
}

}  // namespace PluginWindows
