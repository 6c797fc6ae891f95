// The openers of the smaller dialogs: the progress window, the exclusion
// options frame and the About box.
#include <algorithm>
#include <string>

#include "ScreenSupport.h"
#include "forms/Forms.h"
#include "ui/UBaseAboutBox.h"
#include "ui/UProgressDialog.h"
#include "ui/USpellerConfirmOptionsFrame.h"

namespace Screens {

// Uses a plain Show instead of WhileModal, so the picture can be taken straight from this closure.
// The font size in aShot is not used, as the design font is fixed.
TTake Progress() {
  return [](const TShot& aShot) {
    TProgressDialog dialog(nullptr);
    for (int i = 0; i < 12345; ++i) dialog.AddSegment();
    // The last pass has i = 9875 and hands over false, 49375 and 3291; the flag is true for every
    // seventh segment, starting with the first.
    for (int i = 0; i < 9876; ++i) dialog.AddSegmentData(i % 7 == 0, 5 * i, i / 3);
    dialog.UpdateData();
    dialog.Show();
    Save(dialog, aShot.Name);
  };
}

TTake OptionsFrame(bool aExpanded) {
  return [aExpanded](const TShot& aShot) {
    Forms::TForm host(nullptr);
    host.SetCaption(u"Exclusion options");
    host.Font().SetSize(aShot.FontSize);
    host.SetClientWidth(900);
    // 240 is also the floor for the final height: the form grows once the frame is taller than 216
    // (8 + 216 + 16 = 240).
    host.SetClientHeight(240);
    auto* frame = host.Make<TSpellerConfirmOptionsFrame>(&host);
    // 8 + 884 leaves a margin of 8 in the client width of 900, and the anchors keep it if the form
    // is resized.
    frame->SetBounds(8, 8, 884, 190);
    frame->SetAnchors({Forms::akLeft, Forms::akTop, Forms::akRight});
    frame->SetOptions(TSpellerConfirmOptionsFrame::CDefaultOptions);
    host.Show();
    Settle();
    frame->SetFontSize(aShot.FontSize);
    if (aExpanded) {
      frame->SetExpanded(true);
      frame->CheckBox4->SetChecked(true);
    }
    // The host grows with the frame, whose height follows the font.
    host.SetClientHeight(std::max(240, frame->Top() + frame->Height() + 16));
    Save(host, aShot.Name);
  };
}

TTake About(const std::string& aModule, bool aComments) {
  // Captured by value, since the closure runs long after the arguments of About are gone.
  return [aModule, aComments](const TShot& aShot) {
    using Vesku::Common::TBaseAboutDialog;
    const std::string module = aModule.empty() ? std::string() : LibraryPath(aModule);
    Forms::TForm owner(nullptr);
    WhileModal([&] { TBaseAboutDialog::Execute(&owner, Vesku::Common::CAboutDesktopCenter, module); },
               [&](Forms::TCustomForm& aForm) {
                 auto* about = Shown<TBaseAboutDialog>(aForm);
                 if (!about) return;
                 if (aComments) {
                   // Stops before Save, so that the first page is never stored under the name of
                   // the Comments picture.
                   if (!about->CommentsSheet->TabVisible()) {
                     Fail(aShot.Name + ": the About box has no Comments page");
                     return;
                   }
                   about->InfoPageControl->SetActivePage(about->CommentsSheet);
                 }
                 Save(aForm, aShot.Name);
               });
  };
}

}  // namespace Screens
