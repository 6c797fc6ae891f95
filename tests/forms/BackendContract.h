#pragma once
// One contract for every way of showing a form: a table of scenarios that a
// test program runs through a driver of its backend (headless here, Qt in
// forms_contract_qt_test.cpp). A driver acts as the user would on that
// backend and reads back what the user would see; the scenarios check that
// the backends agree with the headless controls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/Forms.h"

namespace FormsContract {

class IFormsDriver {
 public:
  virtual ~IFormsDriver() = default;
  // Shows aForm (non-modal) and lets the window system settle.
  virtual void Show(Forms::TCustomForm& aForm) = 0;
  // What the user sees: a control's text and whether it can be used.
  virtual std::u16string ShownText(const Forms::TControl& aControl) = 0;
  virtual bool ShownEnabled(const Forms::TControl& aControl) = 0;
  // The rows a list box shows selected.
  virtual std::vector<int32_t> ShownSelection(const Forms::TListBox& aBox) = 0;
  // User input: typing over an edit's text, a click on a button, a key
  // pressed while aFocus has the focus, a click on a list box row.
  virtual void Type(Forms::TEdit& aEdit, const std::u16string& aText) = 0;
  virtual void Click(Forms::TButton& aButton) = 0;
  virtual void Key(Forms::TWinControl& aFocus, uint16_t aKey, Forms::TShiftState aShift) = 0;
  virtual void ClickRow(Forms::TListBox& aBox, int32_t aRow, Forms::TShiftState aShift) = 0;
  // Runs aForm.ShowModal(); aDuring runs once inside the modal loop and must
  // end it. Message boxes that come up meanwhile are answered with OK and
  // their texts kept in Messages.
  virtual int32_t Modal(Forms::TCustomForm& aForm, std::function<void()> aDuring) = 0;
  std::vector<std::u16string> Messages;
};

// The form every scenario uses: an edit, a list box, a disabled button, an
// OK (default) and a Cancel (cancel) button, an action on Ctrl+B.
class TContractForm : public Forms::TForm {
 public:
  explicit TContractForm(Forms::TComponent* aOwner) : TForm(aOwner) {
    using namespace Forms;
    SetBounds(120, 120, 360, 260);
    SetCaption(u"Contract");
    Edit = Make<TEdit>(this);
    Edit->SetBounds(8, 8, 200, 21);
    Edit->OnChange = [this](TObject*) { ++Changes; };
    Box = Make<TListBox>(this);
    Box->SetBounds(8, 40, 200, 120);
    Box->SetMultiSelect(true);
    for (const char16_t* w : {u"alfa", u"bravo", u"\u00E7arşı"}) Box->Items().Add(w);
    Off = Make<TButton>(this);
    Off->SetBounds(220, 8, 100, 25);
    Off->SetCaption(u"Kapal\u0131");
    Off->SetEnabled(false);
    Ok = Make<TButton>(this);
    Ok->SetBounds(220, 160, 100, 25);
    Ok->SetCaption(u"OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Cancel = Make<TButton>(this);
    Cancel->SetBounds(220, 192, 100, 25);
    Cancel->SetCaption(u"Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Actions = Make<TActionList>();
    Bold = Actions->NewAction(u"Bold", u"", ShortCut('B', {ssCtrl}));
    Bold->OnExecute = [this](TObject*) { ++BoldRuns; };
  }
  Forms::TEdit* Edit;
  Forms::TListBox* Box;
  Forms::TButton *Off, *Ok, *Cancel;
  Forms::TActionList* Actions;
  Forms::TAction* Bold;
  int Changes = 0, BoldRuns = 0;
};

struct TScenario {
  const char* Name;
  std::function<void(IFormsDriver&)> Run;
};

inline std::vector<TScenario> Scenarios() {
  using namespace Forms;
  return {
      {"StateReachesTheWidget",
       [](IFormsDriver& d) {
         TContractForm f(nullptr);
         d.Show(f);
         f.Edit->SetText(u"kelime");
         EXPECT_EQ(d.ShownText(*f.Edit), u"kelime");
         EXPECT_EQ(d.ShownText(*f.Off), u"Kapal\u0131");
         EXPECT_FALSE(d.ShownEnabled(*f.Off));
         f.Off->SetEnabled(true);
         EXPECT_TRUE(d.ShownEnabled(*f.Off));
         f.Hide();
       }},
      {"InputComesBackThroughTheControl",
       [](IFormsDriver& d) {
         TContractForm f(nullptr);
         d.Show(f);
         d.Type(*f.Edit, u"yaz\u0131m");
         EXPECT_EQ(f.Edit->Text(), u"yaz\u0131m");
         EXPECT_GE(f.Changes, 1);
         f.Hide();
       }},
      {"TheModalLoopEndsByItsButtons",
       [](IFormsDriver& d) {
         TContractForm f(nullptr);
         EXPECT_EQ(d.Modal(f, [&] { d.Click(*f.Ok); }), mrOk);
         EXPECT_EQ(d.Modal(f, [&] { d.Click(*f.Cancel); }), mrCancel);
       }},
      {"EachKeyRoute",
       [](IFormsDriver& d) {
         struct {
           uint16_t Key;
           TShiftState Shift;
           TModalResult Result;
           int BoldRuns;
         } cases[] = {
             {VK_RETURN, {}, mrOk, 0},      // the default button
             {VK_ESCAPE, {}, mrCancel, 0},  // the cancel button
             {'B', {ssCtrl}, mrCancel, 1},  // the action's shortcut; Cancel ends the loop after it
         };
         for (const auto& c : cases) {
           TContractForm f(nullptr);
           const int32_t result = d.Modal(f, [&] {
             d.Key(*f.Edit, c.Key, c.Shift);
             if (f.ModalResult() == mrNone) d.Click(*f.Cancel);
           });
           EXPECT_EQ(result, c.Result) << c.Key;
           EXPECT_EQ(f.BoldRuns, c.BoldRuns) << c.Key;
         }
       }},
      {"ListSelectionBothWays",
       [](IFormsDriver& d) {
         TContractForm f(nullptr);
         d.Show(f);
         d.ClickRow(*f.Box, 1, {});
         EXPECT_EQ(f.Box->ItemIndex(), 1);
         EXPECT_EQ(f.Box->SelCount(), 1);
         d.ClickRow(*f.Box, 2, {ssCtrl});
         EXPECT_TRUE(f.Box->Selected(1));
         EXPECT_TRUE(f.Box->Selected(2));
         EXPECT_EQ(d.ShownSelection(*f.Box), (std::vector<int32_t>{1, 2}));
         f.Box->ClearSelection();
         f.Box->SetSelected(0, true);
         EXPECT_EQ(d.ShownSelection(*f.Box), std::vector<int32_t>{0});
         f.Hide();
       }},
      {"AFailingHandlerIsReportedAndTheDialogGoesOn",
       [](IFormsDriver& d) {
         TContractForm f(nullptr);
         f.Ok->OnClick = [](TObject*) { throw std::runtime_error("Dosya yaz\u0131lamad\u0131."); };
         d.Messages.clear();
         bool open = false;
         const int32_t result = d.Modal(f, [&] {
           d.Click(*f.Ok);
           open = f.ModalResult() == mrNone;
           d.Click(*f.Cancel);
         });
         EXPECT_TRUE(open);
         EXPECT_EQ(result, mrCancel);
         EXPECT_EQ(d.Messages, std::vector<std::u16string>{u"Dosya yaz\u0131lamad\u0131."});
       }},
  };
}

// The scenarios as the values of a parameterized test, named after them.
inline std::string ScenarioName(const ::testing::TestParamInfo<size_t>& aInfo) {
  return Scenarios()[aInfo.param].Name;
}
#define VK_FORMS_CONTRACT(Suite, MakeDriver)                                                       \
  class Suite : public ::testing::TestWithParam<size_t> {};                                      \
  TEST_P(Suite, Scenario) {                                                                      \
    std::unique_ptr<FormsContract::IFormsDriver> driver = MakeDriver();                          \
    FormsContract::Scenarios()[GetParam()].Run(*driver);                                         \
  }                                                                                              \
  INSTANTIATE_TEST_SUITE_P(Contract, Suite, ::testing::Range<size_t>(0, FormsContract::Scenarios().size()), \
                           FormsContract::ScenarioName)

}  // namespace FormsContract
