#ifndef VK_FORMS_QT_QTMODULE_H
#define VK_FORMS_QT_QTMODULE_H
/* The Qt backend as a module of its own (VK_QT_MODULE_FILE in the plug-in
 * folder), so that a library that uses the forms layer maps Qt only when it
 * shows a window. Neither side exports C++ symbols: the module carries its
 * own copy of the forms layer (and of platform/), and its peers work directly
 * on the caller's controls, which the caller's application object handed to
 * VkQtModuleOpen leads to. Both copies must therefore come from the same
 * sources and build, as the plug-in folder's files do. Message boxes of the
 * caller's layers reach Qt through the table's MessageBox.
 *
 * The module is not made to be unloaded: Qt cannot be taken out of a running
 * process (its threads and platform plug-in outlive the application object).
 * A library loads it once and never frees it. When the process exits with
 * the backend installed, the module removes it and destroys the application
 * object it made before Qt's globals are destroyed. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VK_QT_MODULE_FILE "NorvixQtBackend.so"
#define VK_QT_MODULE_OPEN "VkQtModuleOpen"
#define VK_QT_MODULE_VERSION 1u

typedef struct TVkQtModule {
  /* Installs the backend into the application object given to Open, making
   * the QApplication when the process has none; forms already shown get their
   * windows. Nonzero on success (also when installed already: the call then
   * renews the exit teardown, so call it when a run begins); zero when the
   * process has a Qt application object that cannot show widgets. */
  int (*Install)(void);
  /* Removes the backend, then destroys the application object Install made
   * (one the host made stays). Does nothing when not installed. */
  void (*Release)(void);
  /* Shows a message box in Qt while the backend is installed (the flags and
   * results of platform/MessageBox.h); texts are NUL-terminated UTF-16. */
  int (*MessageBox)(const uint16_t* aText, const uint16_t* aCaption, uint32_t aFlags);
} TVkQtModule;

/* The module's one export: binds the module's forms layer to aApplication
 * (the Forms::TApplication of the caller's forms layer, which must outlive
 * every call made through the table) and returns the module's functions, or
 * NULL when aVersion is not VK_QT_MODULE_VERSION. */
typedef const TVkQtModule* (*TVkQtModuleOpenProc)(uint32_t aVersion, void* aApplication);

#ifdef __cplusplus
}
#endif

#endif
