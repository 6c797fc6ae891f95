// The display probe over the X client library (loaded only for the probe) and
// a Unix socket connect for Wayland.
#include "platform/Display.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/Environment.h"

namespace Platform {

namespace {

std::optional<std::string> Named(const char* aName) {
  std::optional<std::string> value = GetEnv(aName);
  if (value && value->empty()) value.reset();
  return value;
}

// Whether an X server accepts a connection to aDisplay, as the toolkit's own
// connection would (same library, same authorization).
bool XAnswers(const std::string& aDisplay, std::string& aWhy) {
  void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    aWhy = "the X client library libxcb.so.1 cannot be loaded";
    return false;
  }
  using TConnect = void* (*)(const char*, int*);
  using THasError = int (*)(void*);
  using TDisconnect = void (*)(void*);
  const auto connect = reinterpret_cast<TConnect>(dlsym(library, "xcb_connect"));
  const auto hasError = reinterpret_cast<THasError>(dlsym(library, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<TDisconnect>(dlsym(library, "xcb_disconnect"));
  bool answers = false;
  if (connect && hasError && disconnect) {
    // xcb_connect never returns null: a failed connection is an object in
    // an error state, which xcb_disconnect accepts.
    void* connection = connect(aDisplay.c_str(), nullptr);
    answers = hasError(connection) == 0;
    disconnect(connection);
  }
  dlclose(library);
  if (!answers) aWhy = "the X display \"" + aDisplay + "\" does not answer";
  return answers;
}

// Whether the Wayland compositor's socket accepts a connection.
bool WaylandAnswers(const std::string& aName, std::string& aWhy) {
  std::string path = aName;
  if (path.front() != '/') {
    const std::optional<std::string> runtime = Named("XDG_RUNTIME_DIR");
    if (!runtime) {
      aWhy = "the Wayland display \"" + aName + "\" cannot be found: XDG_RUNTIME_DIR is not set";
      return false;
    }
    path = *runtime + "/" + aName;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  bool answers = false;
  if (path.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      close(fd);
    }
  }
  if (!answers) aWhy = "the Wayland display \"" + aName + "\" does not answer";
  return answers;
}

bool XNamedAndAnswers(std::string& aWhy) {
  const std::optional<std::string> display = Named("DISPLAY");
  if (!display) {
    aWhy = "DISPLAY is not set";
    return false;
  }
  return XAnswers(*display, aWhy);
}

bool WaylandNamedAndAnswers(std::string& aWhy) {
  const std::optional<std::string> display = Named("WAYLAND_DISPLAY");
  // The toolkit's default socket name.
  return WaylandAnswers(display ? *display : "wayland-0", aWhy);
}

}  // namespace

TDisplayState ProbeDisplay(std::string* aWhy) {
  std::string why;
  TDisplayState state = TDisplayState::dsUnreachable;
  if (const std::optional<std::string> platforms = Named("QT_QPA_PLATFORM")) {
    // The toolkit takes the first platform of the list that starts.
    std::size_t start = 0;
    bool any = false;
    while (start <= platforms->size() && state != TDisplayState::dsReachable) {
      std::size_t end = platforms->find(';', start);
      if (end == std::string::npos) end = platforms->size();
      const std::string entry = platforms->substr(start, end - start);
      const std::string name = entry.substr(0, entry.find(':'));
      start = end + 1;
      if (name.empty()) continue;
      any = true;
      std::string reason;
      bool answers;
      if (name == "xcb") answers = XNamedAndAnswers(reason);
      else if (name.rfind("wayland", 0) == 0) answers = WaylandNamedAndAnswers(reason);
      else answers = true;  // offscreen, minimal, vnc, linuxfb, …: no display to reach
      if (answers) state = TDisplayState::dsReachable;
      else if (why.empty()) why = reason;
    }
    if (!any) state = TDisplayState::dsNone;
  } else {
    const bool wayland = Named("WAYLAND_DISPLAY").has_value();
    const bool x = Named("DISPLAY").has_value();
    if (!wayland && !x) state = TDisplayState::dsNone;
    else if ((wayland && WaylandNamedAndAnswers(why)) || (x && XNamedAndAnswers(why)))
      state = TDisplayState::dsReachable;
  }
  if (state == TDisplayState::dsUnreachable && aWhy) *aWhy = why;
  return state;
}

void WriteErrorLine(const std::string& aLine) {
  const std::string line = aLine + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace Platform
