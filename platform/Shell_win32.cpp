// Opening files with their program (ShellExecuteW) and starting programs
// (CreateProcessW). A started program receives each argument as one, quoted
// by the rules the C runtime's command-line parser undoes.
#include "platform/Shell.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/Win32.h"

#include <shellapi.h>

namespace Platform {

namespace {

std::atomic<TProcessStarter> GStarter{nullptr};

// One argument of a command line: quoted when it holds a space, a tab or a
// quote (or is empty); backslashes are doubled only where a quote follows them.
std::wstring Quoted(const std::wstring& aArgument) {
  if (!aArgument.empty() && aArgument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return aArgument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : aArgument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

// A watched child's process handle by its id, kept until its end is polled
// or it is released.
std::mutex GChildrenLock;
std::map<TProcessId, HANDLE> GChildren;

// An id for a start whose end is not ours to learn (a replaced starter, or
// the shell's verb, which answers at once): it polls as succeeded.
constexpr TProcessId kEndUnknown = -1;

bool CreateProcessFor(const std::string& aProgram, const std::vector<std::string>& aArgs,
                      HANDLE* aProcess = nullptr, const std::string& aWorkingFolder = {}) {
  if (aProgram.empty()) return false;
  std::wstring commandLine = Quoted(Win32::WidePath(aProgram));
  for (const auto& arg : aArgs) commandLine += L" " + Quoted(Win32::Wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No application name: a bare program name is looked up the usual way.
  const std::wstring folder = aWorkingFolder.empty() ? std::wstring() : Win32::WidePath(aWorkingFolder);
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process))
    return false;
  CloseHandle(process.hThread);
  if (aProcess) *aProcess = process.hProcess;
  else CloseHandle(process.hProcess);
  return true;
}

}  // namespace

bool StartProcess(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  const TProcessStarter starter = GStarter.load();
  return starter ? starter(aProgram, aArgs) : CreateProcessFor(aProgram, aArgs);
}

bool ShellOpen(const std::string& aFileOrUrl) {
  if (aFileOrUrl.empty()) return false;
  // A replaced starter sees the shell's verb as the program it would start.
  if (const TProcessStarter starter = GStarter.load()) return starter("open", {aFileOrUrl});
  const std::wstring target = aFileOrUrl.find("://") != std::string::npos ? Win32::Wide(aFileOrUrl)
                                                                           : Win32::WidePath(aFileOrUrl);
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

TProcessId StartWatchedProcess(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  if (const TProcessStarter starter = GStarter.load()) return starter(aProgram, aArgs) ? kEndUnknown : 0;
  HANDLE process = nullptr;
  if (!CreateProcessFor(aProgram, aArgs, &process)) return 0;
  const TProcessId id = GetProcessId(process);
  std::lock_guard guard(GChildrenLock);
  GChildren[id] = process;
  return id;
}

TProcessState PollProcess(TProcessId aId) {
  if (aId <= 0) return TProcessState::psSucceeded;
  std::lock_guard guard(GChildrenLock);
  const auto child = GChildren.find(aId);
  if (child == GChildren.end()) return TProcessState::psSucceeded;
  DWORD code = 0;
  if (WaitForSingleObject(child->second, 0) == WAIT_TIMEOUT) return TProcessState::psRunning;
  const bool known = GetExitCodeProcess(child->second, &code);
  CloseHandle(child->second);
  GChildren.erase(child);
  return !known || code == 0 ? TProcessState::psSucceeded : TProcessState::psFailed;
}

void ReleaseProcess(TProcessId aId) {
  std::lock_guard guard(GChildrenLock);
  const auto child = GChildren.find(aId);
  if (child == GChildren.end()) return;
  CloseHandle(child->second);
  GChildren.erase(child);
}

// The shell's verb tells at once whether the file could be opened.
TProcessId ShellOpenWatched(const std::string& aFileOrUrl) { return ShellOpen(aFileOrUrl) ? kEndUnknown : 0; }

namespace {

// Whether the ANSI code page spells aText exactly.
bool InAnsiCodePage(const std::wstring& aText) {
  BOOL lossy = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, aText.data(), static_cast<int>(aText.size()), nullptr, 0, nullptr,
                      &lossy);
  return !lossy;
}

// The help viewer reads its command line in the ANSI code page: a path it
// cannot spell there (Turkish letters under a Western code page) would name
// no file. Such a path is given by its short name, which is plain ASCII where
// the file system keeps short names; empty when no spelling of it works.
std::wstring ViewerPath(const std::wstring& aPath) {
  if (InAnsiCodePage(aPath)) return aPath;
  const DWORD needed = GetShortPathNameW(aPath.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring shortPath(needed, L'\0');
  const DWORD length = GetShortPathNameW(aPath.c_str(), shortPath.data(), needed);
  if (length == 0 || length >= needed) return {};
  shortPath.resize(length);
  return InAnsiCodePage(shortPath) ? shortPath : std::wstring();
}

}  // namespace

bool OpenCompiledHelp(const std::string& aHelpFile) {
  if (aHelpFile.empty()) return false;
  // The viewer of the Windows folder by its full name: a search by name would
  // look in the host's folder and the working folder first.
  std::wstring windows(MAX_PATH, L'\0');
  const UINT length = GetWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size()));
  if (length == 0 || length >= windows.size()) return false;
  windows.resize(length);
  if (windows.back() != L'\\') windows += L'\\';
  const std::string viewer = Win32::Utf8(windows) + "hh.exe";
  const std::string file = Win32::Utf8(Win32::WidePath(aHelpFile));
  // False: the caller opens the plain help page instead.
  const std::wstring spelled = ViewerPath(Win32::WidePath(aHelpFile));
  if (spelled.empty()) return false;
  const std::vector<std::string> args{"ms-its:" + Win32::Utf8(spelled)};
  if (const TProcessStarter starter = GStarter.load()) return starter(viewer, args);
  return CreateProcessFor(viewer, args, nullptr, file.substr(0, file.find_last_of('\\') + 1));
}

void SetProcessStarter(TProcessStarter aStarter) { GStarter.store(aStarter); }

}  // namespace Platform
