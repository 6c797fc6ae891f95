// Focus bookkeeping, activation and the keyboard rules of forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestSupport.h"

using namespace Forms;
using FormsTest::TFormsTest;

namespace {

// A form with a frame holding two edits, a list box outside it and the usual
// OK / Cancel pair; every enter and exit is logged by name.
class TFocusForm : public TForm {
 public:
  explicit TFocusForm(TComponent* aOwner) : TForm(aOwner) {
    SetBounds(0, 0, 400, 300);
    Frame = Make<TFrame>(this);
    Frame->SetName(u"Frame");
    Edit1 = Make<TEdit>(Frame);
    Edit1->SetName(u"Edit1");
    Edit2 = Make<TEdit>(Frame);
    Edit2->SetName(u"Edit2");
    List = Make<TListBox>(this);
    List->SetName(u"List");
    Ok = Make<TButton>(this);
    Ok->SetName(u"Ok");
    Ok->SetCaption(u"&OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Cancel = Make<TButton>(this);
    Cancel->SetName(u"Cancel");
    Cancel->SetCaption(u"Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Label = Make<TLabel>(this);
    Label->SetCaption(u"&Words");
    Label->SetFocusControl(List);
    for (TWinControl* c : std::initializer_list<TWinControl*>{Frame, Edit1, Edit2, List, Ok, Cancel}) {
      c->OnEnter = [this, c](TObject*) { Log.push_back(u"enter " + c->Name()); };
      c->OnExit = [this, c](TObject*) { Log.push_back(u"exit " + c->Name()); };
    }
  }
  TFrame* Frame;
  TEdit *Edit1, *Edit2;
  TListBox* List;
  TButton *Ok, *Cancel;
  TLabel* Label;
  std::vector<std::u16string> Log;
};

}  // namespace

TEST_F(TFormsTest, FocusEntersAndLeavesContainers) {
  TFocusForm form(nullptr);
  form.Show();
  // Shown: the first control in tab order takes the focus.
  EXPECT_EQ(form.ActiveControl(), form.Edit1);
  EXPECT_TRUE(form.Edit1->Focused());
  EXPECT_EQ(form.Log, (std::vector<std::u16string>{u"enter Frame", u"enter Edit1"}));
  form.Log.clear();
  form.Edit2->SetFocus();  // inside the same frame: the frame sees nothing
  EXPECT_EQ(form.Log, (std::vector<std::u16string>{u"exit Edit1", u"enter Edit2"}));
  form.Log.clear();
  form.List->SetFocus();  // out of the frame: innermost first
  EXPECT_EQ(form.Log, (std::vector<std::u16string>{u"exit Edit2", u"exit Frame", u"enter List"}));
  EXPECT_FALSE(form.Frame->ContainsControl(form.ActiveControl()));
  EXPECT_TRUE(form.List->Focused());
  EXPECT_EQ(Screen->ActiveControl(), form.List);

  // A hidden or disabled control cannot take the focus; hiding the focused one drops it.
  form.Log.clear();
  form.Edit1->SetEnabled(false);
  form.Edit1->SetFocus();
  EXPECT_EQ(form.ActiveControl(), form.List);
  form.List->Hide();
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_TRUE(form.Log.empty());
}

TEST_F(TFormsTest, FocusSetBeforeShowingIsTakenOnActivation) {
  TFocusForm form(nullptr);
  form.List->SetFocus();
  EXPECT_EQ(form.ActiveControl(), form.List);
  EXPECT_FALSE(form.List->Focused());  // the form is not active yet
  EXPECT_TRUE(form.Log.empty());
  form.Show();
  EXPECT_TRUE(form.List->Focused());
  EXPECT_EQ(form.Log, (std::vector<std::u16string>{u"enter List"}));
}

TEST_F(TFormsTest, TabMovesThroughTheTabOrder) {
  TFocusForm form(nullptr);
  form.Show();
  Press(form, VK_TAB);
  EXPECT_EQ(form.ActiveControl(), form.Edit2);
  Press(form, VK_TAB);
  EXPECT_EQ(form.ActiveControl(), form.List);
  Press(form, VK_TAB, {ssShift});
  EXPECT_EQ(form.ActiveControl(), form.Edit2);
  form.Cancel->SetTabOrder(-1);  // first among the form's own controls now
  form.List->SetFocus();
  Press(form, VK_TAB, {ssShift});
  EXPECT_EQ(form.ActiveControl(), form.Edit2);
  form.Edit1->SetFocus();
  Press(form, VK_TAB, {ssShift});
  EXPECT_EQ(form.ActiveControl(), form.Cancel);
}

TEST_F(TFormsTest, EnterAndEscPressTheDialogButtons) {
  struct Case {
    uint16_t key;
    TModalResult expected;
  } cases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
  for (const auto& c : cases) {
    TFocusForm form(nullptr);
    Application->OnShowModal = [&](TCustomForm& f) { Press(f, c.key); };
    EXPECT_EQ(form.ShowModal(), c.expected);
    EXPECT_FALSE(form.Visible());
  }
  // A focused button takes Enter itself; a disabled default button is not pressed.
  TFocusForm form(nullptr);
  Application->OnShowModal = [&](TCustomForm& f) {
    form.Cancel->SetFocus();
    Press(f, VK_RETURN);
  };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  int clicks = 0;
  form.Ok->OnClick = [&](TObject*) { ++clicks; };
  Application->OnShowModal = [&](TCustomForm& f) {
    form.Ok->SetEnabled(false);
    form.Edit1->SetFocus();
    Press(f, VK_RETURN);
    EXPECT_EQ(f.ModalResult(), mrNone);
  };
  form.ShowModal();
  EXPECT_EQ(clicks, 0);
}

TEST_F(TFormsTest, AcceleratorsFocusAndClick) {
  TFocusForm form(nullptr);
  form.Show();
  Press(form, 'W', {ssAlt});  // the label's accelerator focuses its control
  EXPECT_EQ(form.ActiveControl(), form.List);
  int clicks = 0;
  form.Ok->OnClick = [&](TObject*) { ++clicks; };
  Press(form, 'O', {ssAlt});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Press(form, 'Q', {ssAlt}), 'Q');  // nothing has it
}

TEST_F(TFormsTest, ShortcutsComeBeforeTheFocusedControl) {
  TFocusForm form(nullptr);
  auto* actions = form.Make<TActionList>();
  int copies = 0, moves = 0;
  TAction* copy = actions->NewAction(u"Copy");
  copy->OnExecute = [&](TObject*) { ++copies; };
  TAction* move = actions->NewAction(u"Move", u"Discard", ShortCut(VK_RIGHT, {ssCtrl}));
  move->OnExecute = [&](TObject*) { ++moves; };
  // Shortcuts that belong to the list only while it has the focus.
  form.List->OnEnter = [&](TObject*) { copy->SetShortCut(ShortCut('C', {ssCtrl})); };
  form.List->OnExit = [&](TObject*) { copy->SetShortCut(0); };
  form.Show();

  Press(form, 'C', {ssCtrl});  // in the edit: not a shortcut now
  EXPECT_EQ(copies, 0);
  form.List->SetFocus();
  Press(form, 'C', {ssCtrl});
  EXPECT_EQ(copies, 1);
  form.Edit1->SetFocus();
  Press(form, 'C', {ssCtrl});
  EXPECT_EQ(copies, 1);

  Press(form, VK_RIGHT, {ssCtrl});  // even in an edit that would use Right
  EXPECT_EQ(moves, 1);
  move->SetEnabled(false);
  move->OnUpdate = [&](TObject*) { move->SetEnabled(false); };
  EXPECT_EQ(Press(form, VK_RIGHT, {ssCtrl}), VK_RIGHT);
  EXPECT_EQ(moves, 1);
}

TEST_F(TFormsTest, MainMenuShortcutsAndTheKeyPreview) {
  TFocusForm form(nullptr);
  auto* menu = form.Make<TMainMenu>();
  form.SetMenu(menu);
  int help = 0;
  TMenuItem* item = menu->Items()->Add(u"&Help")->Add(u"Help");
  item->SetShortCut(ShortCut(VK_F1, {}));
  item->OnClick = [&](TObject*) { ++help; };
  form.Show();
  Press(form, VK_F1);
  EXPECT_EQ(help, 1);
  item->SetVisible(false);
  Press(form, VK_F1);
  EXPECT_EQ(help, 1);

  std::vector<uint16_t> seen;
  form.SetKeyPreview(true);
  form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    seen.push_back(key);
    if (key == VK_ESCAPE) key = 0;  // swallowed
  };
  Application->OnShowModal = [&](TCustomForm& f) { Press(f, VK_ESCAPE); };
  form.Hide();
  EXPECT_EQ(form.ShowModal(), mrCancel);  // no result given: Cancel
  EXPECT_EQ(seen, (std::vector<uint16_t>{VK_ESCAPE}));
}
