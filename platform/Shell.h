#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Started programs get /dev/null for standard input and output (a noisy opener
// must not write into the host's output) and keep standard error.

// Opens a file or URL with the desktop's default application (xdg-open; the
// shell's "open" verb on Windows). The
// target is passed as one argument to a started process, never through a
// shell. Returns false when the opener cannot be started.
bool ShellOpen(const std::string& aFileOrUrl);

// Starts a program with arguments, without waiting and without a shell.
bool StartProcess(const std::string& aProgram, const std::vector<std::string>& aArgs = {});

// Opens a compiled help file (.chm) in the system's help viewer: on Windows
// the program "hh.exe" of the Windows folder, with "ms-its:" + aHelpFile as its
// one argument (quoted as one) and the file's folder as its working folder.
// The viewer reads its argument in the ANSI code page: a path that code page
// cannot spell goes by its short (8.3) name. False where the system has no
// such viewer (every system but Windows), the path has no spelling the viewer
// reads, or it cannot be started; the caller may then offer the help another
// way.
bool OpenCompiledHelp(const std::string& aHelpFile);

// A started program whose end can be watched; 0 stands for none.
using TProcessId = int64_t;
enum class TProcessState : uint8_t { psRunning, psSucceeded, psFailed };

// StartProcess and ShellOpen whose child is kept for PollProcess; 0 when it
// cannot be started.
TProcessId StartWatchedProcess(const std::string& aProgram, const std::vector<std::string>& aArgs = {});
TProcessId ShellOpenWatched(const std::string& aFileOrUrl);
// Never blocks. psFailed: the program ended with a non-zero status or by a
// signal. Once it has reported an end the id is spent. A child whose end cannot
// be learnt (reaped by someone else, or started by a test's starter) counts as
// succeeded.
TProcessState PollProcess(TProcessId aId);
// No more watching: the child is reaped like any other when it ends.
void ReleaseProcess(TProcessId aId);

// Tests replace the process starter to see what would be started (nullptr
// restores the real one). On Windows, where ShellOpen runs the shell's "open"
// verb (ShellExecuteW) rather than a program, a replaced starter sees that as
// the program "open" with the file or URL as its one argument.
using TProcessStarter = bool (*)(const std::string& aProgram, const std::vector<std::string>& aArgs);
void SetProcessStarter(TProcessStarter aStarter);

}  // namespace Platform
