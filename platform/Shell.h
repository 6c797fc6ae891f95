#pragma once
#include <string>
#include <vector>

namespace Platform {

// Opens a file or URL with the desktop's default application (xdg-open; the
// shell's "open" verb on Windows). The
// target is passed as one argument to a started process, never through a
// shell. Returns false when the opener cannot be started.
bool ShellOpen(const std::string& aFileOrUrl);

// Starts a program with arguments, without waiting and without a shell.
bool StartProcess(const std::string& aProgram, const std::vector<std::string>& aArgs = {});

// Tests replace the process starter to see what would be started (nullptr
// restores the real one). On Windows, where ShellOpen runs the shell's "open"
// verb (ShellExecuteW) rather than a program, a replaced starter sees that as
// the program "open" with the file or URL as its one argument.
using TProcessStarter = bool (*)(const std::string& aProgram, const std::vector<std::string>& aArgs);
void SetProcessStarter(TProcessStarter aStarter);

}  // namespace Platform
