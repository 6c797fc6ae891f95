// The backend contract (BackendContract.h) on the headless controls: the
// driver acts through the controls' own input entry points, as a backend's
// peers do, and reads the controls back.
#include <gtest/gtest.h>

#include "BackendContract.h"
#include "platform/MessageBox.h"

namespace {

using namespace Forms;

// Runs the same contract without any widgets: input goes straight into the controls' own methods,
// and the "shown" state is read back from the controls themselves. Clicks and keys pass through
// the application's dispatch call, as if they came from the message loop. Modal runs need two
// global hooks, one for message boxes and one for the moment a form is shown modally.
class THeadlessDriver : public FormsContract::IFormsDriver {
 public:
  void Show(TCustomForm& aForm) override { aForm.Show(); }
  std::u16string ShownText(const TControl& aControl) override { return aControl.Text(); }
  bool ShownEnabled(const TControl& aControl) override { return aControl.EffectiveEnabled(); }
  std::vector<int32_t> ShownSelection(const TListBox& aBox) override {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < aBox.Items().Count(); ++i)
      if (aBox.Selected(i)) rows.push_back(i);
    return rows;
  }
  void Type(TEdit& aEdit, const std::u16string& aText) override {
    aEdit.SetFocus();
    aEdit.SetText(aText);
  }
  void Click(TButton& aButton) override {
    Application->DispatchFromLoop(&aButton, [&] { aButton.Click(); });
  }
  void Key(TWinControl& aFocus, uint16_t aKey, TShiftState aShift) override {
    aFocus.SetFocus();
    uint16_t key = aKey;
    // The key enters at the parent form, not at the control, so the form's own key rules take
    // part. aFocus must therefore sit on a form.
    Application->DispatchFromLoop(&aFocus, [&] { aFocus.ParentForm()->KeyDown(key, aShift); });
  }
  void ClickRow(TListBox& aBox, int32_t aRow, TShiftState aShift) override { aBox.ClickItem(aRow, aShift); }
  int32_t Modal(TCustomForm& aForm, std::function<void()> aDuring) override {
    // The sink captures this driver, so the old one is put back before returning.
    Platform::TMessageBoxSink old =
        Platform::SetMessageBoxSink([this](const std::u16string& aText, const std::u16string&, uint32_t) {
          Messages.push_back(aText);
          return Platform::IDOK;
        });
    // The hook refers to aDuring on this stack frame and must be cleared once ShowModal is done.
    Application->OnShowModal = [&](TCustomForm&) { aDuring(); };
    const int32_t result = aForm.ShowModal();
    Application->OnShowModal = nullptr;
    Platform::SetMessageBoxSink(old);
    return result;
  }
};

std::unique_ptr<FormsContract::IFormsDriver> MakeHeadless() { return std::make_unique<THeadlessDriver>(); }

VK_FORMS_CONTRACT(HeadlessBackend, MakeHeadless);

}  // namespace
