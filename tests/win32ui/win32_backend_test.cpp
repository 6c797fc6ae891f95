// The Win32 backend against real system windows (under Wine in the cross
// build; no display is needed, nothing is looked at): the controls' state
// reaches the windows, and input made on the windows comes back to the
// controls through the forms layer's rules.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "forms/win32/Win32Backend.h"
#include "platform/MessageBox.h"

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>
#undef MessageBox

using namespace Forms;

namespace {

HWND Hwnd(const TControl& c) { return static_cast<HWND>(Win32::WindowOf(c)); }

// The fixed buffer cuts a title at 511 characters plus the terminating zero. wchar_t and char16_t
// are both 16 bits wide on Windows, so the units are copied one to one and need no conversion.
std::u16string Text(HWND w) {
  wchar_t buf[512] = {};
  GetWindowTextW(w, buf, 512);
  return std::u16string(buf, buf + wcslen(buf));
}

// Runs aStep once the next message loop runs (a thread timer is dispatched
// by every loop, the modal one included).
std::function<void()> GStep;
// A thread timer repeats until it is killed, so it is killed first and the step runs once. The
// step is moved out of GStep before it is called: it may start a nested loop or queue another step
// with InLoop without overwriting itself while it runs.
void CALLBACK RunStep(HWND, UINT, UINT_PTR aId, DWORD) {
  KillTimer(nullptr, aId);
  auto step = std::move(GStep);
  GStep = nullptr;
  if (step) step();
}
// There is one slot: a second call before the first step has run replaces that step. Nothing runs
// until this thread dispatches messages, so a test can queue its step first and then block in
// ShowModal.
void InLoop(std::function<void()> aStep) {
  GStep = std::move(aStep);
  SetTimer(nullptr, 0, 10, &RunStep);
}

// Several rounds, so that messages queued while one round is handled get their turn in a later
// one.
void Pump() {
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
}

// A form with one of each kind the tests use, shown non-modally.
class TSample : public TForm {
 public:
  // The tests check the numbers set here: the 400 by 300 client area, OK at (300, 260), the 40
  // rows and their generated texts. Change them together.
  explicit TSample(TComponent* o) : TForm(o) {
    SetCaption(u"Sample");
    SetClientWidth(400);
    SetClientHeight(300);
    Ok = Make<TButton>(this);
    Ok->SetBounds(300, 260, 75, 25);
    Ok->SetCaption(u"OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Cancel = Make<TButton>(this);
    Cancel->SetBounds(220, 260, 75, 25);
    Cancel->SetCaption(u"Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Edit = Make<TEdit>(this);
    Edit->SetBounds(8, 8, 100, 21);
    Check = Make<TCheckBox>(this);
    Check->SetBounds(8, 36, 100, 17);
    Check->SetCaption(u"&Case");
    List = Make<TListView>(this);
    List->SetBounds(8, 60, 200, 150);
    List->SetOwnerData(true);
    List->SetMultiSelect(true);
    List->AddColumn(u"Word", 120);
    List->AddColumn(u"Count", 60);
    // In owner data mode the row texts are produced on request from the index: row 2 is "wc", row
    // 4 is "we", and from row 26 on the letters repeat.
    List->OnData = [](TObject*, TListItem* it) {
      it->SetCaption(u"w" + std::u16string(1, static_cast<char16_t>(u'a' + it->Index() % 26)));
      it->SubItems() = {u"1"};
    };
    List->OnInfoTip = [](TObject*, TListItem* it, std::u16string& tip) { tip = u"tip " + it->Caption(); };
    List->SetItemCount(40);
    Rich = Make<TRichEdit>(this);
    Rich->SetBounds(220, 8, 170, 100);
    Actions = Make<TActionList>();
    Mark = Actions->NewAction(u"Mark", u"", scCtrl | 'M');
    // The count tells a shortcut that reached the action from a key that ended the form through a
    // button.
    Mark->OnExecute = [this](TObject*) { ++Marked; };
  }
  TButton *Ok, *Cancel;
  TEdit* Edit;
  TCheckBox* Check;
  TListView* List;
  TRichEdit* Rich;
  TActionList* Actions;
  TAction* Mark;
  int Marked = 0;
};

// Gives each test a newly installed backend and its own TSample, which is created but not shown.
// Tests choose between Show and ShowModal themselves.
class Win32Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Win32::Install(nullptr));
    // Message boxes are recorded instead of shown.
    Previous = Platform::SetMessageBoxSink([this](const std::u16string& t, const std::u16string& c, uint32_t) {
      // An entry reads "caption: text", so a test can check the title and the message in one
      // comparison.
      Boxes.push_back(c + u": " + t);
      return 1;  // OK
    });
    Form = CreateForm<TSample>(nullptr);
  }
  // The form goes first, while the backend that made its windows is still installed. The old sink
  // is put back because the recording one captures this fixture, which is about to be destroyed.
  void TearDown() override {
    Form.reset();
    Platform::SetMessageBoxSink(Previous);
    Win32::Uninstall();
  }
  std::unique_ptr<TSample> Form;
  std::vector<std::u16string> Boxes;
  Platform::TMessageBoxSink Previous;
};

TEST_F(Win32Backend, StateReachesTheWindows) {
  Form->Show();
  Form->Edit->SetText(u"çalışma");
  Form->Check->SetChecked(true);
  Pump();
  EXPECT_EQ(Text(Hwnd(*Form)), u"Sample");
  EXPECT_EQ(Text(Hwnd(*Form->Ok)), u"OK");
  EXPECT_EQ(Text(Hwnd(*Form->Edit)), u"çalışma");
  EXPECT_EQ(SendMessageW(Hwnd(*Form->Check), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(IsWindowVisible(Hwnd(*Form)));
  // The form's bounds are its client area.
  RECT rc;
  GetClientRect(Hwnd(*Form), &rc);
  EXPECT_EQ(rc.right, 400);
  EXPECT_EQ(rc.bottom, 300);
  RECT br;
  GetWindowRect(Hwnd(*Form->Ok), &br);
  // GetWindowRect answers in screen coordinates; they are turned into the form's client
  // coordinates to be comparable with the bounds given to the button.
  POINT p{br.left, br.top};
  ScreenToClient(Hwnd(*Form), &p);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 260);
  Form->Ok->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(Hwnd(*Form->Ok)));
}

TEST_F(Win32Backend, InputComesBackThroughTheControls) {
  Form->Show();
  int changes = 0;
  Form->Edit->OnChange = [&](TObject*) { ++changes; };
  // Changing the window's text stands in for typing: the edit window notifies its parent before
  // the call returns, so no pumping is needed before the checks.
  SetWindowTextW(Hwnd(*Form->Edit), L"typed");
  EXPECT_EQ(Form->Edit->Text(), u"typed");
  EXPECT_EQ(changes, 1);
  // The check box toggles through the control (its OnClick runs once).
  int clicks = 0;
  Form->Check->OnClick = [&](TObject*) { ++clicks; };
  // If the window and the control both toggled, the box would end up unchecked again; a click
  // reported twice would show in the counter.
  SendMessageW(Hwnd(*Form->Check), BM_CLICK, 0, 0);
  EXPECT_TRUE(Form->Check->Checked());
  EXPECT_EQ(SendMessageW(Hwnd(*Form->Check), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Win32Backend, ModalLoopEndsWithTheButtonsResultAndFreesTheOwner) {
  TForm owner(nullptr);
  owner.SetClientWidth(200);
  owner.SetClientHeight(100);
  owner.Show();
  HWND ownerWindow = Hwnd(owner);
  ASSERT_TRUE(ownerWindow);
  // ShowModal is given no owner, so the owner window is made the active one beforehand.
  SetActiveWindow(ownerWindow);
  bool ownerDisabled = false;
  // The state is sampled inside the click, while the modal loop still runs; once ShowModal has
  // returned, the owner must be enabled again.
  Form->Ok->OnClick = [&](TObject*) { ownerDisabled = !IsWindowEnabled(ownerWindow); };
  // The click is posted once the loop runs.
  InLoop([&] { PostMessageW(Hwnd(*Form->Ok), BM_CLICK, 0, 0); });
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(ownerWindow));
  EXPECT_FALSE(IsWindowVisible(Hwnd(*Form)));
}

// Keys as the message loop gets them: shortcuts before the focused control,
// Esc and Enter for the form's cancel and default buttons.
struct TKeyCase {
  const char* Name;
  WPARAM Key;
  bool Ctrl;
  TModalResult Result;
  // How often the action must have run: 0 for keys that a button answers, 1 for the shortcut.
  int Marked;
};

class Win32Keys : public Win32Backend, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(Win32Keys, RouteThroughTheForm) {
  const TKeyCase& c = GetParam();
  InLoop([&] {
    BYTE state[256] = {};
    GetKeyboardState(state);
    // A posted key message does not change the thread's key table, so Ctrl is marked as down by
    // hand; 0x80 is the "key is down" bit.
    state[VK_CONTROL] = c.Ctrl ? 0x80 : 0;
    SetKeyboardState(state);
    // Posted, not sent: a sent message would go straight to the window procedure and bypass the
    // message loop whose routing is tested. GetFocus is asked inside the step, when the modal form
    // is up.
    PostMessageW(GetFocus(), WM_KEYDOWN, c.Key, 1);
  });
  Form->SetActiveControl(Form->Edit);
  // No button answers Ctrl+M, so the action itself has to end the modal loop. This handler
  // replaces the one from TSample and therefore counts as well.
  if (c.Ctrl)
    Form->Mark->OnExecute = [this](TObject*) {
      ++Form->Marked;
      // Ctrl is released again in the key table, which outlives this form and would otherwise
      // affect later cases on the same thread.
      BYTE state[256] = {};
      GetKeyboardState(state);
      state[VK_CONTROL] = 0;
      SetKeyboardState(state);
      Form->SetModalResult(mrAbort);
    };
  EXPECT_EQ(Form->ShowModal(), c.Result);
  EXPECT_EQ(Form->Marked, c.Marked);
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32Keys,
                         ::testing::Values(TKeyCase{"Escape", VK_ESCAPE, false, mrCancel, 0},
                                           TKeyCase{"Enter", VK_RETURN, false, mrOk, 0},
                                           TKeyCase{"CtrlM", 'M', true, mrAbort, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Alt+C, as the keyboard sends it, moves to the "&Case" box and ticks it; the
// release of Alt that follows must not reach the default window procedure as
// a lone Alt, which would arm the window's menu and take the next key.
TEST_F(Win32Backend, AltLetterLeavesTheMenuAlone) {
  bool menuArmed = false;
  auto setAlt = [](bool aDown) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_MENU] = aDown ? 0x80 : 0;
    SetKeyboardState(state);
  };
  constexpr LPARAM alt = LPARAM{1} << 29, released = (LPARAM{1} << 30) | (LPARAM{1} << 31);
  InLoop([&] {
    setAlt(true);
    const HWND focus = GetFocus();
    PostMessageW(focus, WM_SYSKEYDOWN, VK_MENU, 1 | alt);
    PostMessageW(focus, WM_SYSKEYDOWN, 'C', 1 | alt);
    PostMessageW(focus, WM_SYSKEYUP, 'C', 1 | alt | released);
    InLoop([&] {
      setAlt(false);
      PostMessageW(GetFocus(), WM_SYSKEYUP, VK_MENU, 1 | released);
      // Runs after the keys, inside the menu's own loop if the release armed it.
      InLoop([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetCurrentThreadId(), &info);
        menuArmed = (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0 || info.hwndMenuOwner != nullptr;
        if (menuArmed) EndMenu();
        Form->SetModalResult(mrOk);
      });
    });
  });
  Form->SetActiveControl(Form->Edit);
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_FALSE(menuArmed);
  EXPECT_EQ(Form->ActiveControl(), Form->Check);
  EXPECT_TRUE(Form->Check->Checked());
}

TEST_F(Win32Backend, ListViewShowsTheRowsAndTakesClicks) {
  Form->Show();
  Pump();
  HWND list = Hwnd(*Form->List);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 40);
  Form->List->SetSelected(3, true);
  Form->List->SetSelected(5, true);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 5, LVIS_SELECTED), LVIS_SELECTED);
  // A plain click on row 7 selects only it, by the control's rules.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  // The message reads the wanted kind of rectangle from r.left, hence LVIR_BOUNDS there, and
  // overwrites r with the bounds of row 7.
  SendMessageW(list, LVM_GETITEMRECT, 7, reinterpret_cast<LPARAM>(&r));
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 10, (r.top + r.bottom) / 2));
  EXPECT_EQ(Form->List->SelCount(), 1);
  EXPECT_EQ(Form->List->ItemIndex(), 7);
  EXPECT_EQ(Form->List->ItemFocused(), 7);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 7, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  // The control's row height is the window's.
  EXPECT_EQ(Form->List->RowHeight(), r.bottom - r.top);
  // Info tips and texts come from the control on demand.
  wchar_t buf[64] = {};
  NMLVGETINFOTIPW tip{};
  // The notification is built by hand and sent to the form as the list's parent; hwndFrom names
  // the list it concerns.
  tip.hdr = NMHDR{list, 0, static_cast<UINT>(LVN_GETINFOTIPW)};
  tip.pszText = buf;
  tip.cchTextMax = 64;
  tip.iItem = 2;
  SendMessageW(Hwnd(*Form), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
  EXPECT_EQ(std::u16string(buf, buf + wcslen(buf)), u"tip wc");
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = buf;
  item.cchTextMax = 64;
  // The window stores no texts for an owner data list and has to ask for them; row 4 gives 'a' +
  // 4, so "we".
  SendMessageW(list, LVM_GETITEMTEXTW, 4, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::u16string(buf, buf + wcslen(buf)), u"we");
}

TEST_F(Win32Backend, RichEditShowsTheMarksAtTheControlsOffsets) {
  Form->Show();
  // "\r\n" is one character in the window: the mark after it must still
  // cover "yanlış".
  Form->Rich->SetText(u"bir\r\niki yanlış söz");
  // In the control's text "\r\n" takes offsets 3 and 4, so "yanlış" covers 9 to 14. In the window
  // it is one character less, 8 to 13.
  Form->Rich->SetSel(9, 6);
  Form->Rich->SelAttributes().SetStyle({fsBold});
  Form->Rich->SelAttributes().SetColor(clRed);
  Form->Rich->SetSel(0, 0);
  HWND rich = Hwnd(*Form->Rich);
  // Selects a single character, so the format read back is that character's own and not a mix over
  // a range. It moves the window's selection.
  auto format = [&](int aFrom) {
    CHARRANGE cr{aFrom, aFrom + 1};
    SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    SendMessageW(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
  };
  for (int at : {8, 13}) {  // window offsets of "y" and of the last "ş"
    CHARFORMAT2W cf = format(at);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD) << at;
    EXPECT_EQ(cf.crTextColor, RGB(255, 0, 0)) << at;
  }
  // These are the spaces on either side of the word; a mark shifted by one character would make
  // one of them bold.
  for (int at : {7, 14}) EXPECT_FALSE(format(at).dwEffects & CFE_BOLD) << at;
}

TEST_F(Win32Backend, AnErrorInAHandlerIsReportedOnceAndTheFormStays) {
  Form->Show();
  // Without a modal result the click does nothing but run the handler.
  Form->Ok->SetModalResult(mrNone);
  Form->Ok->OnClick = [](TObject*) { throw std::runtime_error("the handler failed"); };
  SendMessageW(Hwnd(*Form->Ok), BM_CLICK, 0, 0);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], u"Sample: the handler failed");
  EXPECT_TRUE(IsWindowVisible(Hwnd(*Form)));
}

TEST_F(Win32Backend, MainMenuIsTheWindowsMenuBar) {
  auto* menu = Form->Make<TMainMenu>();
  auto* file = menu->Items()->Add(u"&File");
  int clicked = 0;
  file->Add(u"&Open")->OnClick = [&](TObject*) { ++clicked; };
  file->AddSeparator();
  file->Add(u"E&xit");
  Form->SetMenu(menu);
  Form->Show();
  Pump();
  HMENU bar = GetMenu(Hwnd(*Form));
  ASSERT_TRUE(bar);
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  HMENU sub = GetSubMenu(bar, 0);
  ASSERT_TRUE(sub);
  EXPECT_EQ(GetMenuItemCount(sub), 3);
  // A zero high word and a zero lParam mark the command as coming from a menu. The identifier is
  // read from the menu itself, so the test does not depend on how the backend numbers items.
  SendMessageW(Hwnd(*Form), WM_COMMAND, GetMenuItemID(sub, 0), 0);
  EXPECT_EQ(clicked, 1);
  // The client area keeps its size under the bar.
  RECT rc;
  GetClientRect(Hwnd(*Form), &rc);
  EXPECT_EQ(rc.bottom, 300);
}

TEST_F(Win32Backend, PageControlShowsTheVisibleSheetsAsTabs) {
  auto* pages = Form->Make<TPageControl>(Form.get());
  pages->SetBounds(8, 220, 200, 70);
  TTabSheet* sheets[3];
  for (int i = 0; i < 3; ++i) {
    sheets[i] = Form->Make<TTabSheet>(pages);
    sheets[i]->SetPageControl(pages);
    sheets[i]->SetCaption(i == 0 ? u"System" : i == 1 ? u"Author" : u"Comments");
  }
  // Hiding the middle sheet makes the two numberings differ: tab 1 is now sheet 2, so using the
  // tab index as the sheet index would fail below.
  sheets[1]->SetTabVisible(false);
  pages->SetActivePage(sheets[0]);
  Form->Show();
  Pump();
  HWND tabs = FindWindowExW(Hwnd(*pages), nullptr, WC_TABCONTROLW, nullptr);
  ASSERT_TRUE(tabs);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
  // The user picks the second tab: the control's third sheet.
  SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
  // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notification that a user's click would cause
  // is sent by hand.
  NMHDR change{tabs, 0, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(Hwnd(*pages), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_TRUE(IsWindowVisible(Hwnd(*sheets[2])));
  EXPECT_FALSE(IsWindowVisible(Hwnd(*sheets[0])));
}

TEST_F(Win32Backend, ClipboardCarriesUnicodeText) {
  // The letter ğ is outside Latin-1, so a detour through a Western code page would lose it; the
  // line break must come back as both characters.
  Clipboard()->SetAsText(u"Ağaç\r\nçiçek");
  EXPECT_EQ(Clipboard()->AsText(), u"Ağaç\r\nçiçek");
}

}  // namespace
