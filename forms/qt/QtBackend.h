#pragma once
// The Qt 6 Widgets backend of the forms layer. Only the program's top level
// includes this header and links vk_forms_qt; the dialogs never see Qt.
//
//   Forms::Qt::Install();   // once, before forms are shown
//
// Install creates the QApplication when the process has none (and reuses one
// that exists), installs the backend into Forms::Application, routes
// Platform::MessageBox to Qt message boxes, runs the idle-time update when
// the event loop is about to block, and re-measures auto-sized controls that
// already exist. Uninstall restores the headless state (widgets of forms
// that still exist are removed, and those of destroyed forms are deleted at
// once rather than by the event loop).
class QWidget;

namespace Forms {
class TControl;
}

namespace Forms::Qt {

// False when the process has a core or GUI application object that is not a
// widgets application (widgets cannot be used then).
bool Install();
void Uninstall();
bool Installed();

// The widget showing aControl, or nullptr when it has none (tests and
// screenshots use it).
QWidget* WidgetOf(const TControl& aControl);

}  // namespace Forms::Qt
