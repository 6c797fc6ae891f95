#pragma once
// The window system the environment names, and whether it answers: asked
// before a window toolkit is started, because a toolkit that cannot reach its
// display ends the process.
#include <string>

namespace Platform {

enum class TDisplayState {
  dsNone,         // the environment names no display and no toolkit platform
  dsUnreachable,  // a display is named but does not answer
  dsReachable,    // windows can be shown (or the named platform needs no display)
};

// Looks at QT_QPA_PLATFORM (each platform of its ";" list: "xcb" needs DISPLAY
// to answer, "wayland…" the Wayland socket; any other, such as "offscreen",
// needs nothing), else at WAYLAND_DISPLAY and DISPLAY. A named display is
// tried with a real connection (the X client library, loaded for the probe,
// with the user's authorization; a connect for the Wayland socket). aWhy gets
// one sentence when the state is dsUnreachable.
TDisplayState ProbeDisplay(std::string* aWhy = nullptr);

// Writes aLine and a line end to the process's standard error at once: the
// diagnostics of a library that has no window to show them in.
void WriteErrorLine(const std::string& aLine);

}  // namespace Platform
