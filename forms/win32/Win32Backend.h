#pragma once
// The Win32 backend of the forms layer: every control shown as the
// platform's own window (buttons, edits, SysListView32, rich edit, ...).
// Only the program's top level includes this header and links
// vk_forms_win32; the dialogs never see windows.h.
//
//   Forms::Win32::Install(module);   // once, before forms are shown
//
// Install registers the window classes in the module that carries the
// backend (the plug-in DLL), loads the rich edit library, installs the
// backend into Forms::Application, routes Platform::MessageBox to
// MessageBoxW, and re-measures auto-sized controls that already exist.
// Windows are created inside the activation context of the module's
// common-controls 6 manifest (resource 2), since the host may have none.
// Uninstall restores the headless state and unregisters the classes, so the
// DLL may be unloaded afterwards.
namespace Forms {
class TControl;
}

namespace Forms::Win32 {

// aModule: the HINSTANCE of the module holding this code (nullptr = the
// executable). False when the windows could not be set up.
bool Install(void* aModule);
void Uninstall();
bool Installed();

// The HWND showing aControl, or nullptr when it has none (tests, screenshots).
void* WindowOf(const TControl& aControl);

}  // namespace Forms::Win32
