// Starting programs with posix_spawn: arguments go to the program as they
// are, never through a shell, so no character in them has a special meaning.
#include "platform/Shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <mutex>

extern char** environ;

namespace Platform {

namespace {

std::atomic<TProcessStarter> GStarter{nullptr};

// Children we started and nobody waits for. They are reaped on the next start
// (a library must not take over the host's SIGCHLD handling), so at most the
// ones that ended since then linger.
std::mutex GChildrenLock;
std::vector<pid_t> GChildren;

void ReapFinishedChildren() {
  std::lock_guard guard(GChildrenLock);
  std::erase_if(GChildren, [](pid_t aPid) { return waitpid(aPid, nullptr, WNOHANG) != 0; });
}

bool SpawnProcess(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  if (aProgram.empty()) return false;
  ReapFinishedChildren();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(aProgram.c_str()));
  for (const auto& arg : aArgs) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The child gets neither the host's open files nor its signal setup.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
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
  if (rc != 0) return false;
  std::lock_guard guard(GChildrenLock);
  GChildren.push_back(pid);
  return true;
}

}  // namespace

bool StartProcess(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  const TProcessStarter starter = GStarter.load();
  return starter ? starter(aProgram, aArgs) : SpawnProcess(aProgram, aArgs);
}

bool ShellOpen(const std::string& aFileOrUrl) {
  if (aFileOrUrl.empty()) return false;
  // The opener would take a leading '-' for one of its options.
  const std::string target = aFileOrUrl[0] == '-' ? "./" + aFileOrUrl : aFileOrUrl;
  return StartProcess("xdg-open", {target});
}

void SetProcessStarter(TProcessStarter aStarter) { GStarter.store(aStarter); }

}  // namespace Platform
