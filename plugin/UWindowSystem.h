#pragma once
// The window system of interactive check runs. The library loads without one,
// and batch runs never start one: the Qt backend of the forms layer is
// installed by the first review that is shown to the user, creating the Qt
// application object when the host has none. Release takes down what Show
// set up, before the library is unloaded.
namespace PluginWindows {

// Whether the environment names a display or a Qt platform: DISPLAY,
// WAYLAND_DISPLAY or QT_QPA_PLATFORM is set and not empty.
bool DisplayAvailable();

// Makes forms show as windows from now on, installing the backend when it is
// not there yet. False when no window can be shown: the process has a Qt
// application object that cannot show widgets.
bool Show();

// Takes a reference on the Qt libraries that is never given back, so that
// they stay loaded when the plug-in is unloaded. Qt is not made to be unloaded
// from a running process: after a review its D-Bus thread and platform
// plug-in live on, and libraries it brings along keep what their start-up
// code allocated. Called when the library loads; later calls do nothing.
void KeepQtLoaded();

// Removes the backend Show installed and destroys the application object Show
// created; what the host or another part of the process set up stays.
void Release();

}  // namespace PluginWindows
