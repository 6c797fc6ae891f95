// Opens the compiled help the way the review's Help command does
// (Platform::OpenCompiledHelp) from a folder whose name has spaces and
// Turkish letters, and waits for the viewer's window: a visible top-level
// window whose title is the help's title, within two minutes. The window is
// closed again.
// Exit status: 0 the window came, 2 it did not (said on stderr).
//
//   help_window HELP.chm "EXPECTED TITLE"
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/Shell.h"

namespace {

struct TSearch {
  std::wstring Title;
  HWND Found = nullptr;
};

BOOL CALLBACK LookAt(HWND aWindow, LPARAM aSearch) {
  auto& search = *reinterpret_cast<TSearch*>(aSearch);
  wchar_t title[512] = {};
  GetWindowTextW(aWindow, title, 512);
  if (IsWindowVisible(aWindow) && search.Title == title) {
    search.Found = aWindow;
    return FALSE;
  }
  return TRUE;
}

std::string Utf8(const std::wstring& aText) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, aText.data(), static_cast<int>(aText.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, aText.data(), static_cast<int>(aText.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: help_window HELP.chm \"EXPECTED TITLE\"\n");
    return 2;
  }
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"Yard\u0131m Klas\u00f6r\u00fc \u015f\u0130";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring help = folder + L"\\NorvixSpellerOLH.chm";
  if (!CopyFileW(argv[1], help.c_str(), FALSE)) {
    std::fprintf(stderr, "help_window: the help cannot be copied to %s\n", Utf8(help).c_str());
    return 2;
  }

  TSearch search{argv[2]};
  if (!Platform::OpenCompiledHelp(Utf8(help))) {
    std::fprintf(stderr, "help_window: the help viewer cannot be started\n");
    return 2;
  }
  // The viewer takes a few seconds under a fresh Wine, and far longer where
  // Wine itself runs emulated.
  for (int tries = 0; tries < 1200 && !search.Found; ++tries) {
    EnumWindows(&LookAt, reinterpret_cast<LPARAM>(&search));
    if (!search.Found) Sleep(100);
  }
  if (!search.Found) {
    std::fprintf(stderr, "help_window: no window titled \"%s\" within 120 s\n", Utf8(search.Title).c_str());
    return 2;
  }
  DWORD viewerId = 0;
  GetWindowThreadProcessId(search.Found, &viewerId);
  PostMessageW(search.Found, WM_CLOSE, 0, 0);
  if (HANDLE viewer = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, viewerId)) {
    if (WaitForSingleObject(viewer, 10000) != WAIT_OBJECT_0) TerminateProcess(viewer, 1);
    CloseHandle(viewer);
  }
  DeleteFileW(help.c_str());
  RemoveDirectoryW(folder.c_str());
  std::printf("help_window: the help opened in \"%s\"\n", Utf8(search.Title).c_str());
  return 0;
}
