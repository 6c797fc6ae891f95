// The entry of the Qt backend module (forms/qt/QtModule.h): the C table over
// Forms::Qt, and the teardown when the process exits with the backend still
// installed (a host that never unloads the library that opened the module).
#include "forms/qt/QtModule.h"

#include <QApplication>
#include <cstdlib>

#include "forms/Application.h"
#include "forms/qt/QtBackend.h"
#include "platform/MessageBox.h"

namespace {

QCoreApplication* Created = nullptr;  // the application object Install made

void Release();

// Exit handlers run in the reverse order of their registration, and Qt
// registers the destruction of its globals when it first uses them: the
// teardown is registered again at every Install, so that it runs before the
// globals Qt made up to then (those of the application object and its
// platform). Release may then run more than once.
void ArmExitTeardown() { std::atexit(&Release); }

int Install() {
  if (!Forms::Qt::Installed()) {
    const bool hadApplication = QCoreApplication::instance() != nullptr;
    if (!Forms::Qt::Install()) return 0;
    if (!hadApplication) Created = QCoreApplication::instance();
  }
  ArmExitTeardown();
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

}  // namespace

extern "C" __attribute__((visibility("default"))) const TVkQtModule* VkQtModuleOpen(uint32_t aVersion,
                                                                                 void* aApplication) {
  if (aVersion != VK_QT_MODULE_VERSION || !aApplication) return nullptr;
  // The module's forms code now works on the caller's forms: its controls,
  // timers and backend slot.
  Forms::Application = static_cast<Forms::TApplication*>(aApplication);
  return &Table;
}
