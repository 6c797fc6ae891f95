// The entry of the Qt backend module (forms/qt/QtModule.h): the C table over
// Forms::Qt, and the clean-up when the process ends with the backend still
// installed.
#include "forms/qt/QtModule.h"

#include <QApplication>
#include <string>

#include "forms/Application.h"
#include "forms/qt/QtBackend.h"
#include "platform/MessageBox.h"

namespace {

QCoreApplication* Created = nullptr;  // the application object Install made

int Install() {
  if (Forms::Qt::Installed()) return 1;
  const bool hadApplication = QCoreApplication::instance() != nullptr;
  if (!Forms::Qt::Install()) return 0;
  if (!hadApplication) Created = QCoreApplication::instance();
  return 1;
}

void Release() {
  Forms::Qt::Uninstall();
  // Destroying the application object ends the platform connection and its
  // threads while Qt is still fully there.
  if (Created && Created == QCoreApplication::instance()) delete Created;
  Created = nullptr;
}

int MessageBox(const uint16_t* aText, const uint16_t* aCaption, uint32_t aFlags) {
  const auto text = reinterpret_cast<const char16_t*>(aText);
  const auto caption = reinterpret_cast<const char16_t*>(aCaption);
  return Platform::MessageBox(text ? text : u"", caption ? caption : u"", aFlags);
}

const TVkQtModule Table{&Install, &Release, &MessageBox};

// Finalised before the Qt libraries the module needs (and before the library
// that opened the module, which was there first): a process that exits
// without unloading that library still leaves Qt in order.
struct TAtExit {
  ~TAtExit() { Release(); }
} AtExit;

}  // namespace

extern "C" __attribute__((visibility("default"))) const TVkQtModule* VkQtModuleOpen(uint32_t aVersion,
                                                                                 void* aApplication) {
  if (aVersion != VK_QT_MODULE_VERSION || !aApplication) return nullptr;
  // The module's forms code now works on the caller's forms: its controls,
  // timers and backend slot.
  Forms::Application = static_cast<Forms::TApplication*>(aApplication);
  return &Table;
}
