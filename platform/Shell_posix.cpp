// Starting programs with posix_spawn: arguments go to the program as they
// are, never through a shell, so no character in them has a special meaning.
#include "platform/Shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <mutex>

extern char** environ;

namespace Platform {

namespace {

std::atomic<TProcessStarter> GStarter{nullptr};

// Children we started. Those nobody watches are reaped on the next start (a
// library must not take over the host's SIGCHLD handling), so at most the ones
// that ended since then linger; a watched one is reaped by PollProcess.
struct TChild {
  pid_t Pid;
  bool Watched;
};
std::mutex GChildrenLock;
std::vector<TChild> GChildren;

// The id of a watched start made through a test's starter: nothing to wait for.
constexpr TProcessId kStartedByStarter = -1;

void ReapFinishedChildren() {
  std::lock_guard guard(GChildrenLock);
  std::erase_if(GChildren,
                [](const TChild& aChild) { return !aChild.Watched && waitpid(aChild.Pid, nullptr, WNOHANG) != 0; });
}

// The child's pid, 0 when it cannot be started.
pid_t SpawnProcess(const std::string& aProgram, const std::vector<std::string>& aArgs, bool aWatched) {
  if (aProgram.empty()) return 0;
  ReapFinishedChildren();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(aProgram.c_str()));
  for (const auto& arg : aArgs) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The child gets neither the host's open files nor its signal setup.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  sigaddset(&signals, SIGCHLD);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // A program name without '/' is looked up in PATH.
  const int rc = posix_spawnp(&pid, aProgram.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0 || pid <= 0) return 0;
  std::lock_guard guard(GChildrenLock);
  GChildren.push_back({pid, aWatched});
  return pid;
}

// The opener would take a leading '-' for one of its options.
std::string OpenerTarget(const std::string& aFileOrUrl) {
  return aFileOrUrl[0] == '-' ? "./" + aFileOrUrl : aFileOrUrl;
}

}  // namespace

bool StartProcess(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  const TProcessStarter starter = GStarter.load();
  return starter ? starter(aProgram, aArgs) : SpawnProcess(aProgram, aArgs, false) != 0;
}

TProcessId StartWatchedProcess(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  if (const TProcessStarter starter = GStarter.load()) return starter(aProgram, aArgs) ? kStartedByStarter : 0;
  return SpawnProcess(aProgram, aArgs, true);
}

TProcessState PollProcess(TProcessId aId) {
  if (aId <= 0) return TProcessState::psSucceeded;
  const auto pid = static_cast<pid_t>(aId);
  std::lock_guard guard(GChildrenLock);
  auto child = std::find_if(GChildren.begin(), GChildren.end(),
                            [pid](const TChild& c) { return c.Pid == pid && c.Watched; });
  if (child == GChildren.end()) return TProcessState::psSucceeded;
  int status = 0;
  const pid_t done = waitpid(pid, &status, WNOHANG);
  if (done == 0) return TProcessState::psRunning;
  GChildren.erase(child);
  if (done < 0) return TProcessState::psSucceeded;  // reaped elsewhere: its end is unknown
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TProcessState::psSucceeded : TProcessState::psFailed;
}

void ReleaseProcess(TProcessId aId) {
  std::lock_guard guard(GChildrenLock);
  for (TChild& c : GChildren)
    if (c.Pid == static_cast<pid_t>(aId)) c.Watched = false;
}

bool ShellOpen(const std::string& aFileOrUrl) {
  if (aFileOrUrl.empty()) return false;
  return StartProcess("xdg-open", {OpenerTarget(aFileOrUrl)});
}

TProcessId ShellOpenWatched(const std::string& aFileOrUrl) {
  if (aFileOrUrl.empty()) return 0;
  return StartWatchedProcess("xdg-open", {OpenerTarget(aFileOrUrl)});
}

// No compiled-help viewer here: the caller opens the help page instead.
bool OpenCompiledHelp(const std::string& /*aHelpFile*/) { return false; }

void SetProcessStarter(TProcessStarter aStarter) { GStarter.store(aStarter); }

}  // namespace Platform
