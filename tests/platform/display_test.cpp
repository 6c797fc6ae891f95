// The display probe against real endpoints: a Unix socket listening as a
// Wayland compositor would, an X server (Xvfb) started for the test, and
// names that nothing answers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/Display.h"
#include "support/Scratch.h"

extern char** environ;

namespace {

using Platform::TDisplayState;

class DisplayProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) FScratch.Set(name, std::nullopt);
    FScratch.Set("XDG_RUNTIME_DIR", FScratch.Path(""));
  }
  // A listening Unix socket at aPath; its descriptor.
  static int Listen(const std::string& aPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, aPath.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << aPath;
    EXPECT_EQ(listen(fd, 4), 0);
    return fd;
  }
  TDisplayState Probe(std::string& aWhy) {
    aWhy.clear();
    return Platform::ProbeDisplay(&aWhy);
  }

  TestSupport::TScratch FScratch;
};

TEST_F(DisplayProbe, NamesThatNothingAnswers) {
  const struct {
    const char* Display;
    const char* Wayland;
    const char* Platform;
    TDisplayState State;
    const char* Why;
  } cases[] = {
      {nullptr, nullptr, nullptr, TDisplayState::dsNone, ""},
      {nullptr, nullptr, ";", TDisplayState::dsNone, ""},
      {":9987", nullptr, nullptr, TDisplayState::dsUnreachable, "the X display \":9987\" does not answer"},
      {"unix:9987.0", nullptr, nullptr, TDisplayState::dsUnreachable, "the X display \"unix:9987.0\" does not answer"},
      {nullptr, nullptr, "xcb", TDisplayState::dsUnreachable, "DISPLAY is not set"},
      {nullptr, "vk-none", nullptr, TDisplayState::dsUnreachable, "the Wayland display \"vk-none\" does not answer"},
      {nullptr, nullptr, "wayland", TDisplayState::dsUnreachable, "the Wayland display \"wayland-0\" does not answer"},
      // The first reason of a list is the one given.
      {":9987", nullptr, "wayland;xcb", TDisplayState::dsUnreachable,
       "the Wayland display \"wayland-0\" does not answer"},
      // Platforms without a display, also after one that fails.
      {nullptr, nullptr, "offscreen", TDisplayState::dsReachable, ""},
      {":9987", nullptr, "xcb;offscreen", TDisplayState::dsReachable, ""},
      {nullptr, nullptr, "minimal:fontengine=freetype", TDisplayState::dsReachable, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Display ? c.Display : "-") + " " + (c.Wayland ? c.Wayland : "-") + " " +
                 (c.Platform ? c.Platform : "-"));
    FScratch.Set("DISPLAY", c.Display ? std::optional<std::string>(c.Display) : std::nullopt);
    FScratch.Set("WAYLAND_DISPLAY", c.Wayland ? std::optional<std::string>(c.Wayland) : std::nullopt);
    FScratch.Set("QT_QPA_PLATFORM", c.Platform ? std::optional<std::string>(c.Platform) : std::nullopt);
    std::string why;
    EXPECT_EQ(Probe(why), c.State);
    EXPECT_EQ(why, c.Why);
  }
}

TEST_F(DisplayProbe, AListeningWaylandSocketAnswers) {
  const int fd = Listen(FScratch.Path("vk-wayland"));
  std::string why;
  FScratch.Set("WAYLAND_DISPLAY", "vk-wayland");  // in XDG_RUNTIME_DIR
  EXPECT_EQ(Probe(why), TDisplayState::dsReachable) << why;
  FScratch.Set("WAYLAND_DISPLAY", FScratch.Path("vk-wayland"));  // a path of its own
  EXPECT_EQ(Probe(why), TDisplayState::dsReachable) << why;
  // A stale X display beside it does not matter.
  FScratch.Set("DISPLAY", ":9987");
  EXPECT_EQ(Probe(why), TDisplayState::dsReachable) << why;
  close(fd);
  unlink(FScratch.Path("vk-wayland").c_str());
  EXPECT_EQ(Probe(why), TDisplayState::dsUnreachable);
}

// A real X server, on a display number it picks itself.
TEST_F(DisplayProbe, ARunningXServerAnswers) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const std::string fd = std::to_string(pipeFds[1]);
  // -noreset: a server resets when its last client leaves, and refuses
  // connections while it does, which would fail the second probe.
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp",
                        "-screen", "0", "64x64x24", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t server = 0;
  const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  ASSERT_EQ(spawned, 0) << "Xvfb (scripts/setup installs it) cannot be started";
  struct TStop {  // the server ends with the test, also when an assertion fails
    pid_t Pid;
    void Now() {
      if (Pid <= 0) return;
      kill(Pid, SIGTERM);
      int status;
      waitpid(Pid, &status, 0);
      Pid = 0;
    }
    ~TStop() { Now(); }
  } stop{server};
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  char c;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";

  std::string why;
  FScratch.Set("DISPLAY", ":" + number);
  EXPECT_EQ(Probe(why), TDisplayState::dsReachable) << why;
  FScratch.Set("QT_QPA_PLATFORM", "xcb");
  EXPECT_EQ(Probe(why), TDisplayState::dsReachable) << why;

  stop.Now();
  // Tests running beside this one may start a server that takes the freed
  // number at once; only a number that no socket holds must read as gone.
  struct stat socketState;
  if (stat(("/tmp/.X11-unix/X" + number).c_str(), &socketState) != 0) {
    EXPECT_EQ(Probe(why), TDisplayState::dsUnreachable) << "the server is gone";
  }
}

}  // namespace
