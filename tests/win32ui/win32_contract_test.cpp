// The backend contract (tests/forms/BackendContract.h) on the Win32 backend:
// the driver acts on the real system windows with the messages user input
// makes, and reads what the windows show.
#include <gtest/gtest.h>

#include "forms/BackendContract.h"
#include "forms/win32/Win32Backend.h"
#include "platform/MessageBox.h"

#include <windows.h>
#undef MessageBox

namespace {

using namespace Forms;

HWND Hwnd(const TControl& c) { return static_cast<HWND>(Win32::WindowOf(c)); }

// Runs aStep once the next message loop runs (a thread timer is dispatched
// by every loop, the modal one included).
std::function<void()> GContractStep;
void CALLBACK RunContractStep(HWND, UINT, UINT_PTR aId, DWORD) {
  KillTimer(nullptr, aId);
  auto step = std::move(GContractStep);
  GContractStep = nullptr;
  if (step) step();
}

void SetCtrl(bool aDown) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[VK_CONTROL] = aDown ? 0x80 : 0;
  SetKeyboardState(state);
}

class TWin32Driver : public FormsContract::IFormsDriver {
 public:
  TWin32Driver() {
    EXPECT_TRUE(Win32::Install(nullptr));
    // Message boxes are recorded and answered instead of shown.
    FPrevious = Platform::SetMessageBoxSink([this](const std::u16string& aText, const std::u16string&, uint32_t) {
      Messages.push_back(aText);
      return 1;  // OK (windows.h has the name IDOK as a macro)
    });
  }
  ~TWin32Driver() override {
    Platform::SetMessageBoxSink(FPrevious);
    Win32::Uninstall();
  }

  void Show(TCustomForm& aForm) override {
    aForm.Show();
    Pump();
  }
  std::u16string ShownText(const TControl& aControl) override {
    wchar_t buf[512] = {};
    GetWindowTextW(Hwnd(aControl), buf, 512);
    return std::u16string(buf, buf + wcslen(buf));
  }
  bool ShownEnabled(const TControl& aControl) override { return IsWindowEnabled(Hwnd(aControl)) != FALSE; }
  std::vector<int32_t> ShownSelection(const TListBox& aBox) override {
    HWND list = Hwnd(aBox);
    std::vector<int32_t> rows;
    const auto count = static_cast<int32_t>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < count; ++i)
      if (SendMessageW(list, LB_GETSEL, i, 0) > 0) rows.push_back(i);
    return rows;
  }
  void Type(TEdit& aEdit, const std::u16string& aText) override {
    HWND edit = Hwnd(aEdit);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (char16_t c : aText) SendMessageW(edit, WM_CHAR, c, 1);
    Pump();
  }
  void Click(TButton& aButton) override {
    SendMessageW(Hwnd(aButton), BM_CLICK, 0, 0);
    Pump();
  }
  void Key(TWinControl& aFocus, uint16_t aKey, TShiftState aShift) override {
    aFocus.SetFocus();
    SetCtrl(aShift.Contains(ssCtrl));
    PostMessageW(Hwnd(aFocus), WM_KEYDOWN, aKey, 1);
    Pump();
    SetCtrl(false);
  }
  void ClickRow(TListBox& aBox, int32_t aRow, TShiftState aShift) override {
    HWND list = Hwnd(aBox);
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, aRow, reinterpret_cast<LPARAM>(&r));
    const bool ctrl = aShift.Contains(ssCtrl);
    SetCtrl(ctrl);
    const LPARAM at = MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | (ctrl ? MK_CONTROL : 0), at);
    SendMessageW(list, WM_LBUTTONUP, ctrl ? MK_CONTROL : 0, at);
    SetCtrl(false);
    Pump();
  }
  int32_t Modal(TCustomForm& aForm, std::function<void()> aDuring) override {
    GContractStep = std::move(aDuring);
    SetTimer(nullptr, 0, 10, &RunContractStep);
    return aForm.ShowModal();
  }

 private:
  static void Pump() {
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  }
  Platform::TMessageBoxSink FPrevious;
};

std::unique_ptr<FormsContract::IFormsDriver> MakeWin32() { return std::make_unique<TWin32Driver>(); }

VK_FORMS_CONTRACT(Win32BackendContract, MakeWin32);

}  // namespace
