#pragma once
// The window system of interactive check runs. The library loads without one,
// and batch runs never start one: the Qt backend of the forms layer is a
// module of its own in the plug-in folder (forms/qt/QtModule.h), loaded and
// installed when the first interactive run begins; it makes the Qt
// application object when the host has none. Release takes down what Show
// set up, before the library is unloaded; the module itself stays loaded for
// the life of the process, since Qt cannot be unloaded.
#include <string>

namespace PluginWindows {

// Whether a window can be shown here: the environment names a display or Qt
// platform that answers (platform/Display.h). When it names one that does not
// answer, aWhy says so; it stays empty when nothing is named.
bool DisplayAvailable(std::string& aWhy);

// Makes forms show as windows from now on, loading and installing the
// backend when it is not there yet (true at once when another backend is
// installed); call it when an interactive run begins. False when no window can be shown (the
// module is missing or cannot be loaded, or the process has a Qt application
// object that cannot show widgets); one line on standard error says why.
bool Show();

// Removes the backend Show installed and destroys the application object it
// made; what the host or another part of the process set up stays.
void Release();

// One line on standard error about the window system, naming the plug-in.
void Report(const std::string& aWhat);

}  // namespace PluginWindows
