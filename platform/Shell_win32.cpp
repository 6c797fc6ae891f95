// Opening files with their program (ShellExecuteW) and starting programs
// (CreateProcessW). A started program receives each argument as one, quoted
// by the rules the C runtime's command-line parser undoes.
#include "platform/Shell.h"

#include <atomic>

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

bool CreateProcessFor(const std::string& aProgram, const std::vector<std::string>& aArgs) {
  if (aProgram.empty()) return false;
  std::wstring commandLine = Quoted(Win32::WidePath(aProgram));
  for (const auto& arg : aArgs) commandLine += L" " + Quoted(Win32::Wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No application name: a bare program name is looked up the usual way.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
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

void SetProcessStarter(TProcessStarter aStarter) { GStarter.store(aStarter); }

}  // namespace Platform
