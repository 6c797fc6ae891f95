// The screens program of the Windows build: the same picture groups as
// tests/screens (ScreenSupport.h), shown with the Win32 backend and saved
// from the screen (scripts/screenshots-windows runs it under Wine and Xvfb).
//   screens <output folder> [build folder]
#include <algorithm>
#include <cstdio>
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

namespace Screens {

void Settle() {
  // Painting and the idle update; a window shown for the first time also
  // needs the display server's round trip, hence the short sleeps.
  for (int i = 0; i < 10; ++i) {
    Forms::Application->ProcessMessages();
    Forms::Application->Idle();
    Sleep(15);
  }
}

void Save(const Forms::TControl& aWindow, const std::string& aName) {
  Settle();
  auto window = static_cast<HWND>(Forms::Win32::WindowOf(aWindow));
  // The picture is read from the screen: a dialog centred on an owner that
  // was never shown (at 0, 0) lies partly above and left of it, and is moved
  // into view first.
  RECT r{};
  if (window && GetWindowRect(window, &r) && (r.left < 0 || r.top < 0)) {
    SetWindowPos(window, nullptr, std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
  }
  const std::string path = GOutput + "/" + aName + ".png";
  const std::u16string wide = Platform::FromUtf8(path);
  if (!window || !Win32Shot::SaveWindow(window, std::wstring(wide.begin(), wide.end()))) Fail("could not save " + path);
}

void Focus(Forms::TWinControl& aControl) {
  if (auto window = static_cast<HWND>(Forms::Win32::WindowOf(aControl))) {
    SetForegroundWindow(GetAncestor(window, GA_ROOT));
    SetFocus(window);
  }
  aControl.SetFocus();
  Settle();
}

namespace {
std::vector<Forms::TCustomForm*> GHandled;       // forms taken care of by the calls in progress
std::function<void(Forms::TCustomForm&)>* GWhileShown = nullptr;
Forms::TModalResult GResult = Forms::mrOk;
bool GFound = false;

// Polls from inside the modal loop (a thread timer is dispatched by every
// message loop) for the modal form to be up and waiting.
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

}  // namespace Screens

int main(int argc, char** argv) {
  using namespace Screens;
  if (argc < 2) {
    std::fprintf(stderr, "usage: screens <output folder> [build folder]\n");
    return 2;
  }
  GOutput = argv[1];
  GBuild = argc > 2 ? argv[2] : ".";
  if (!Forms::Win32::Install(nullptr)) {
    std::fprintf(stderr, "screens: the Win32 backend cannot be used here\n");
    return 1;
  }
  Forms::Application->SetTitle(u"norvix-qa");

  ProgressDialogScreens();
  OptionsFrameScreens();
  AboutScreens(GBuild + "/plugin/NorvixQASpellerH_tr_TR.dll", "about");
  AboutScreens(GBuild + "/tests/common/libvk_test_versioned.dll", "about_fixture");
  AboutScreens("", "about_unversioned");
  ReviewDialogScreens();
  AddendumDialogScreens();

  Forms::Win32::Uninstall();
  return GFailures == 0 ? 0 : 1;
}
