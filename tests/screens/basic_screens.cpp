// What the screens programs of both builds share: the folders, the failure
// count, and the picture groups of the smaller dialogs (progress window,
// exclusion options frame, About box).
#include <cstdio>
#include <string>

#include "ScreenSupport.h"
#include "ui/UBaseAboutBox.h"
#include "forms/Forms.h"
#include "ui/UProgressDialog.h"
#include "ui/USpellerConfirmOptionsFrame.h"

namespace Screens {

std::string GOutput;
std::string GBuild;
int GFailures = 0;

void Fail(const std::string& aWhat) {
  std::fprintf(stderr, "screens: %s\n", aWhat.c_str());
  ++GFailures;
}

void ProgressDialogScreens() {
  TProgressDialog dialog(nullptr);
  for (int i = 0; i < 12345; ++i) dialog.AddSegment();
  for (int i = 0; i < 9876; ++i) dialog.AddSegmentData(i % 7 == 0, 5 * i, i / 3);
  dialog.UpdateData();
  dialog.Show();
  Save(dialog, "progress");
}

void OptionsFrameScreens() {
  Forms::TForm host(nullptr);
  host.SetCaption(u"Exclusion options");
  host.Font().SetSize(10);
  host.SetClientWidth(900);
  host.SetClientHeight(240);
  auto* frame = host.Make<TSpellerConfirmOptionsFrame>(&host);
  frame->SetBounds(8, 8, 884, 190);
  frame->SetAnchors({Forms::akLeft, Forms::akTop, Forms::akRight});
  frame->SetOptions(TSpellerConfirmOptionsFrame::CDefaultOptions);
  host.Show();
  Settle();
  frame->SetFontSize(10);
  Save(host, "options_collapsed");
  frame->SetExpanded(true);
  frame->CheckBox4->SetChecked(true);
  Save(host, "options_expanded");
  // The largest font the review dialog offers.
  frame->SetExpanded(false);
  host.Font().SetSize(14);
  frame->SetFontSize(14);
  frame->SetExpanded(true);
  host.SetClientHeight(frame->ExpHeight() + 16);
  Save(host, "options_expanded_14pt");
}

void AboutScreens(const std::string& aModule, const std::string& aName) {
  using Vesku::Common::TBaseAboutDialog;
  Forms::TForm owner(nullptr);
  WhileModal([&] { TBaseAboutDialog::Execute(&owner, Vesku::Common::CAboutDesktopCenter, aModule); },
             [&](Forms::TCustomForm& aForm) {
               Save(aForm, aName);
               auto* about = dynamic_cast<TBaseAboutDialog*>(&aForm);
               if (about && about->CommentsSheet->TabVisible()) {
                 about->InfoPageControl->SetActivePage(about->CommentsSheet);
                 Save(aForm, aName + "_comments");
               }
             });
}

}  // namespace Screens
