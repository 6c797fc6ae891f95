// The screens program's hook for the Win32 backend (tests/screens holds the
// driver and the list of pictures): pictures read from the screen with
// WindowShot.h, and the modal form found by a thread timer that every
// message loop dispatches. scripts/screenshots --backend win32 runs it under
// Wine and Xvfb.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ScreenSupport.h"
#include "forms/Forms.h"
#include "forms/win32/Win32Backend.h"
#include "platform/CodePage.h"

#include <windows.h>
#undef MessageBox

#include "WindowShot.h"

namespace Screens::Backend {

const char* const CName = "win32";
const char* const CLibrarySuffix = ".dll";

bool Start(int, char**) { return Forms::Win32::Install(nullptr); }

void Stop() { Forms::Win32::Uninstall(); }

void Pump() {
  // A window shown for the first time also needs the display server's round
  // trip, hence the short sleep.
  Forms::Application->ProcessMessages();
  Sleep(15);
}

bool Capture(const Forms::TControl& aWindow, const std::string& aPath) {
  auto window = static_cast<HWND>(Forms::Win32::WindowOf(aWindow));
  if (!window) return false;
  // The picture is read from the screen: a dialog centred on an owner that
  // was never shown (at 0, 0) lies partly above and left of it, and is moved
  // into view first.
  RECT r{};
  if (GetWindowRect(window, &r) && (r.left < 0 || r.top < 0)) {
    SetWindowPos(window, nullptr, std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
  }
  const std::u16string wide = Platform::FromUtf8(aPath);
  return Win32Shot::SaveWindow(window, std::wstring(wide.begin(), wide.end()));
}

void Activate(Forms::TWinControl& aControl) {
  if (auto window = static_cast<HWND>(Forms::Win32::WindowOf(aControl))) {
    SetForegroundWindow(GetAncestor(window, GA_ROOT));
    SetFocus(window);
  }
}

namespace {
std::vector<Forms::TCustomForm*> GHandled;  // forms taken care of by the calls in progress
std::function<void(Forms::TCustomForm&)>* GWhileShown = nullptr;
Forms::TModalResult GResult = Forms::mrOk;
bool GFound = false;

// Polls from inside the modal loop for the modal form to be up and waiting.
void CALLBACK PollModal(HWND, UINT, UINT_PTR aId, DWORD) {
  Forms::TCustomForm* form = Forms::Screen->ActiveForm();
  if (GFound || !form || !form->Modal() || std::count(GHandled.begin(), GHandled.end(), form)) return;
  KillTimer(nullptr, aId);
  GFound = true;
  GHandled.push_back(form);
  Forms::Application->DispatchFromLoop(form, [&] { (*GWhileShown)(*form); });
  form->SetModalResult(GResult);
}
}  // namespace

void WhileModal(const std::function<void()>& aShow, const std::function<void(Forms::TCustomForm&)>& aWhileShown,
                Forms::TModalResult aResult) {
  const std::size_t depth = GHandled.size();
  auto* outerShown = GWhileShown;
  const auto outerResult = GResult;
  const bool outerFound = GFound;
  std::function<void(Forms::TCustomForm&)> shown = aWhileShown;
  GWhileShown = &shown;
  GResult = aResult;
  GFound = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 200, &PollModal);
  aShow();
  KillTimer(nullptr, timer);
  if (!GFound) Fail("no modal form");
  GHandled.resize(depth);
  GWhileShown = outerShown;
  GResult = outerResult;
  GFound = outerFound;
}

}  // namespace Screens::Backend
