// Drives the review of a real check run by keyboard, as a user would: starts
// the console host (tests/win32/console_host.cpp) on the plug-in, waits for
// the review window, clicks into its caption (without a window manager keys
// go to the window under the pointer), types the keys of one scenario and
// waits for the host to end. The host's standard output and error are this
// program's. Exit status: the host's, or 3 when no review window came up,
// 4 when the host did not end after the keys.
//
//   review_keys SCENARIO HOST.exe PLUGIN.dll SEGMENTS.tsv
// SCENARIO: cancel (Esc), accept (Ctrl+M, Enter on the message box, Enter
// for OK), discard (Ctrl+Right, Enter for OK), export (Ctrl+E and Ctrl+W with
// no office program installed: each shows exactly one message box titled
// with the review's caption, Enter closes it, the review stays open and
// nothing is left running; the clipboard holds the exported text; then Esc).
// Exit status 5: the export went otherwise (said on standard error).
// keyboard: the whole review without the mouse (ReviewByKeyboard says the
// keys); exit status 6 when a key did not reach its control.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WindowShot.h"

namespace {

struct TSearch {
  DWORD Process;
  HWND Found;
};

// The review: a shown and enabled form window of the host process with a
// menu bar (the progress window of the check run before it has none).
BOOL CALLBACK TakeReview(HWND aWindow, LPARAM aSearch) {
  auto* s = reinterpret_cast<TSearch*>(aSearch);
  DWORD pid = 0;
  GetWindowThreadProcessId(aWindow, &pid);
  wchar_t name[64] = {};
  GetClassNameW(aWindow, name, 64);
  if (pid == s->Process && IsWindowVisible(aWindow) && IsWindowEnabled(aWindow) && GetMenu(aWindow) &&
      std::wstring(name) == L"NorvixFormsWindow") {
    s->Found = aWindow;
    return FALSE;
  }
  return TRUE;
}

HWND FindReview(DWORD aProcess) {
  TSearch search{aProcess, nullptr};
  EnumWindows(&TakeReview, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

void Key(WORD aKey, bool aUp) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = aKey;
  in.ki.dwFlags = aUp ? KEYEVENTF_KEYUP : 0;
  if (aKey == VK_RIGHT || aKey == VK_LEFT) in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  SendInput(1, &in, sizeof in);
  Sleep(60);
}

void Press(WORD aKey, bool aCtrl = false) {
  if (aCtrl) Key(VK_CONTROL, false);
  Key(aKey, false);
  Key(aKey, true);
  if (aCtrl) Key(VK_CONTROL, true);
  Sleep(400);
}

// A key with one modifier held (Alt+U, Shift+F10): the modifier goes down
// first and up last, as a user's hand does it.
void PressWith(WORD aModifier, WORD aKey) {
  Key(aModifier, false);
  Key(aKey, false);
  Key(aKey, true);
  Key(aModifier, true);
  Sleep(400);
}

// What the review's thread shows to the keyboard: the focused window's class
// and whether a menu has the keyboard (the menu bar armed, or a pop-up open).
struct TKeyboardState {
  std::wstring FocusClass;
  HWND Focus = nullptr;
  bool MenuBar = false;
  bool Popup = false;
};

struct TPopups {
  DWORD Process;
  bool Found;
};

BOOL CALLBACK TakePopup(HWND aWindow, LPARAM aSearch) {
  auto* s = reinterpret_cast<TPopups*>(aSearch);
  DWORD pid = 0;
  GetWindowThreadProcessId(aWindow, &pid);
  wchar_t name[64] = {};
  GetClassNameW(aWindow, name, 64);
  if (pid == s->Process && IsWindowVisible(aWindow) && std::wstring(name) == L"#32768") s->Found = true;
  return TRUE;
}

// A pop-up menu is open when the process shows a window of the system's menu
// class; the menu bar is armed when the thread is in menu mode without one.
TKeyboardState KeyboardState(HWND aReview) {
  TKeyboardState state;
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(aReview, &process);
  TPopups popups{process, false};
  EnumWindows(&TakePopup, reinterpret_cast<LPARAM>(&popups));
  state.Popup = popups.Found;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(thread, &info)) return state;
  state.Focus = info.hwndFocus;
  wchar_t name[64] = {};
  if (info.hwndFocus) GetClassNameW(info.hwndFocus, name, 64);
  state.FocusClass = name;
  state.MenuBar = !state.Popup && ((info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0 || info.hwndMenuOwner);
  return state;
}

// The focused row of a list view window (its own message: no memory of the
// other process is read).
int FocusedRow(HWND aList) {
  return static_cast<int>(SendMessageW(aList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// A window class name as the system reports it, with or without the
// version prefix of the common controls ("6.0.0.0!Edit"), case aside.
bool IsClass(const std::wstring& aName, const wchar_t* aClass) {
  const std::wstring want = aClass;
  if (aName.size() < want.size()) return false;
  const std::wstring tail = aName.substr(aName.size() - want.size());
  if (tail.size() != aName.size() && aName[aName.size() - want.size() - 1] != L'!') return false;
  return _wcsicmp(tail.c_str(), want.c_str()) == 0;
}

// One step of the keyboard-only review: after the keys, the focus is in a
// window of aClass and no menu has the keyboard unless aPopup (then a pop-up
// menu does). False with the reason said.
bool Expect(HWND aReview, const char* aStep, const wchar_t* aClass, bool aPopup = false) {
  TKeyboardState state = KeyboardState(aReview);
  for (int i = 0; i < 20 && (!IsClass(state.FocusClass, aClass) || state.Popup != aPopup); ++i, Sleep(100))
    state = KeyboardState(aReview);
  if (!IsClass(state.FocusClass, aClass) || state.MenuBar || state.Popup != aPopup) {
    std::fprintf(stderr, "review_keys: after %s the focus is in \"%ls\" (not \"%ls\"), menu bar %s, pop-up %s\n",
                 aStep, state.FocusClass.c_str(), aClass, state.MenuBar ? "armed" : "not armed",
                 state.Popup ? "open" : "closed");
    return false;
  }
  return true;
}

// The whole review without the mouse (the click into the caption before it
// only gives the window the keyboard under Xvfb): the review opens in the Real
// Misspellings mode, so Ctrl+M and Enter first switch to the False Alarms
// mode; Alt+U Down moves in the
// word list; Ctrl+Right marks its second word as a false alarm; Alt+F and
// Shift+F10 open the right-hand list's context menu, Esc closes it; Alt+I
// goes to the instance number; F4 opens the Exclusions panel (the focus on a
// box) and closes it (the focus back on the list); Ctrl+M and Enter switch to
// the Real Misspellings mode, where Alt+M and Shift+F10 open that list's
// menu; Ctrl+M and Enter switch back; Alt+U and Enter is OK. After every Alt key the
// next key must reach the control, not the menu bar.
bool ReviewByKeyboard(HWND aReview) {
  Press('M', true);
  Sleep(600);
  Press(VK_RETURN);  // the mode's message box
  Sleep(600);
  PressWith(VK_MENU, 'U');
  if (!Expect(aReview, "Alt+U", WC_LISTVIEWW)) return false;
  const HWND list = KeyboardState(aReview).Focus;
  const int before = FocusedRow(list);
  Press(VK_DOWN);
  if (!Expect(aReview, "Alt+U Down", WC_LISTVIEWW)) return false;
  if (FocusedRow(list) != before + 1) {
    std::fprintf(stderr, "review_keys: Down after Alt+U left the focused row at %d (was %d)\n", FocusedRow(list), before);
    return false;
  }
  Press(VK_RIGHT, true);
  PressWith(VK_MENU, 'F');
  if (!Expect(aReview, "Alt+F", WC_LISTBOXW)) return false;
  PressWith(VK_SHIFT, VK_F10);
  if (!Expect(aReview, "Alt+F Shift+F10", WC_LISTBOXW, true)) return false;
  Press(VK_ESCAPE);
  if (!Expect(aReview, "Esc in the context menu", WC_LISTBOXW) || !IsWindowVisible(aReview)) return false;
  PressWith(VK_MENU, 'I');
  if (!Expect(aReview, "Alt+I", WC_EDITW)) return false;
  Press(VK_F4);
  if (!Expect(aReview, "F4", WC_BUTTONW)) return false;
  Press(VK_F4);
  if (!Expect(aReview, "F4 again", WC_LISTVIEWW)) return false;
  Press('M', true);
  Sleep(600);
  Press(VK_RETURN);  // the mode's message box
  Sleep(600);
  PressWith(VK_MENU, 'M');
  if (!Expect(aReview, "Alt+M", WC_LISTBOXW)) return false;
  PressWith(VK_SHIFT, VK_F10);
  if (!Expect(aReview, "Alt+M Shift+F10", WC_LISTBOXW, true)) return false;
  Press(VK_ESCAPE);
  Press('M', true);
  Sleep(600);
  Press(VK_RETURN);
  Sleep(600);
  PressWith(VK_MENU, 'U');
  if (!Expect(aReview, "Alt+U at the end", WC_LISTVIEWW)) return false;
  Press(VK_RETURN);  // OK
  return true;
}

void ClickCaption(HWND aWindow) {
  RECT r;
  GetWindowRect(aWindow, &r);
  SetCursorPos((r.left + r.right) / 2, r.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(500);
}

// With REVIEW_KEYS_SHOTS naming a folder, pictures of the review before and
// after the keys go there (to see what a failing run looked like).
void Shot(HWND aWindow, const std::wstring& aName) {
  wchar_t folder[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"REVIEW_KEYS_SHOTS", folder, MAX_PATH) == 0) return;
  if (!Win32Shot::SaveWindow(aWindow, std::wstring(folder) + L"\\" + aName + L".png"))
    std::fprintf(stderr, "review_keys: no picture %ls\n", aName.c_str());
}

struct TBoxes {
  DWORD Process;
  std::vector<HWND> Found;
};

BOOL CALLBACK TakeBox(HWND aWindow, LPARAM aSearch) {
  auto* s = reinterpret_cast<TBoxes*>(aSearch);
  DWORD pid = 0;
  GetWindowThreadProcessId(aWindow, &pid);
  wchar_t name[64] = {};
  GetClassNameW(aWindow, name, 64);
  if (pid == s->Process && IsWindowVisible(aWindow) && std::wstring(name) == L"#32770") s->Found.push_back(aWindow);
  return TRUE;
}

// The shown message boxes (system dialog windows) of a process.
std::vector<HWND> MessageBoxes(DWORD aProcess) {
  TBoxes boxes{aProcess, {}};
  EnumWindows(&TakeBox, reinterpret_cast<LPARAM>(&boxes));
  return boxes.Found;
}

std::wstring Title(HWND aWindow) {
  wchar_t text[512] = {};
  GetWindowTextW(aWindow, text, 512);
  return text;
}

// Processes started by aParent that still run.
int Children(DWORD aParent) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ParentProcessID == aParent && entry.th32ProcessID != aParent) ++count;
  CloseHandle(snapshot);
  return count;
}

std::wstring ClipboardText() {
  std::wstring text;
  for (int i = 0; i < 20 && !OpenClipboard(nullptr); ++i) Sleep(50);
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
    if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  CloseClipboard();
  return text;
}

// One export command whose office program cannot be started: exactly one
// message box, titled with the review's caption; Enter closes it and the
// review is open and usable again. Returns false with the reason said.
bool ExportFails(HWND aReview, DWORD aProcess, WORD aKey, bool aTabbed) {
  const std::wstring caption = Title(aReview);
  Press(aKey, true);
  std::vector<HWND> boxes;
  for (int i = 0; i < 50 && boxes.empty(); ++i, Sleep(100)) boxes = MessageBoxes(aProcess);
  Sleep(300);  // a second box would be up by now
  boxes = MessageBoxes(aProcess);
  const char key = static_cast<char>(aKey);
  if (boxes.size() != 1) {
    std::fprintf(stderr, "review_keys: Ctrl+%c showed %zu message boxes\n", key, boxes.size());
    return false;
  }
  if (Title(boxes[0]) != caption) {
    std::fprintf(stderr, "review_keys: Ctrl+%c's message is titled \"%ls\", not \"%ls\"\n", key,
                 Title(boxes[0]).c_str(), caption.c_str());
    return false;
  }
  // The clipboard holds the export's text: one line per word, CR LF ended,
  // a TAB and the count for the workbook.
  const std::wstring text = ClipboardText();
  if (text.size() < 2 || text.substr(text.size() - 2) != L"\r\n" ||
      (text.find(L'\t') != std::wstring::npos) != aTabbed) {
    std::fprintf(stderr, "review_keys: after Ctrl+%c the clipboard holds \"%ls\"\n", key, text.c_str());
    return false;
  }
  Press(VK_RETURN);
  for (int i = 0; i < 30 && !MessageBoxes(aProcess).empty(); ++i) Sleep(100);
  if (!MessageBoxes(aProcess).empty() || !IsWindowVisible(aReview) || !IsWindowEnabled(aReview)) {
    std::fprintf(stderr, "review_keys: after Ctrl+%c and Enter the review is not open and usable\n", key);
    return false;
  }
  if (const int left = Children(aProcess)) {
    std::fprintf(stderr, "review_keys: Ctrl+%c left %d processes running\n", key, left);
    return false;
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: review_keys SCENARIO HOST.exe PLUGIN.dll SEGMENTS.tsv\n");
    return 2;
  }
  const std::wstring scenario = argv[1];
  std::wstring command = L"\"" + std::wstring(argv[2]) + L"\" \"" + argv[3] + L"\" \"" + argv[4] + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "review_keys: the host cannot be started (%lu)\n", GetLastError());
    return 2;
  }
  HWND review = nullptr;
  for (int i = 0; i < 600 && !review; ++i) {
    if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0) break;
    review = FindReview(pi.dwProcessId);
  }
  if (!review) {
    std::fprintf(stderr, "review_keys: no review window came up\n");
    TerminateProcess(pi.hProcess, 3);
    return 3;
  }
  Sleep(1000);  // the check run fills the lists before the loop waits for input
  ClickCaption(review);
  Shot(review, scenario + L"-before");
  if (scenario == L"cancel") {
    Press(VK_ESCAPE);
  } else if (scenario == L"accept") {
    Press('M', true);
    Sleep(600);
    Press(VK_RETURN);  // the message box
    Sleep(600);
    Press(VK_RETURN);  // OK
  } else if (scenario == L"discard") {
    Press(VK_RIGHT, true);
    Sleep(600);
    Press(VK_RETURN);
  } else if (scenario == L"keyboard") {
    if (!ReviewByKeyboard(review)) {
      Shot(review, scenario + L"-after");
      TerminateProcess(pi.hProcess, 6);
      return 6;
    }
  } else if (scenario == L"export") {
    if (!ExportFails(review, pi.dwProcessId, 'E', true) || !ExportFails(review, pi.dwProcessId, 'W', false)) {
      Shot(review, scenario + L"-after");
      TerminateProcess(pi.hProcess, 5);
      return 5;
    }
    Press(VK_ESCAPE);
  } else {
    std::fprintf(stderr, "review_keys: unknown scenario\n");
    TerminateProcess(pi.hProcess, 2);
    return 2;
  }
  if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
    Shot(review, scenario + L"-after");
    std::fprintf(stderr, "review_keys: the host did not end after the keys\n");
    TerminateProcess(pi.hProcess, 4);
    return 4;
  }
  DWORD status = 1;
  GetExitCodeProcess(pi.hProcess, &status);
  return static_cast<int>(status);
}
