// Shows each dialog in a real window with the Qt backend and saves a picture
// of it, so that layouts can be checked by eye (scripts/screenshots runs it
// under Xvfb).
//   screens <output folder> [build folder]
// The build folder is where the plug-in lies (plugin/NorvixQASpellerH_tr_TR.so);
// the About box shows that module's version.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/UBaseAboutBox.h"
#include "forms/Forms.h"
#include "forms/qt/QtBackend.h"
#include "ui/UProgressDialog.h"
#include "ui/USpellerConfirmOptionsFrame.h"

namespace {

std::string GOutput;
int GFailures = 0;

// Lets the window system lay out and paint, with the idle-time update.
void Settle() {
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    Forms::Application->Idle();
  }
}

void Save(const Forms::TControl& aWindow, const std::string& aName) {
  Settle();
  QWidget* widget = Forms::Qt::WidgetOf(aWindow);
  const std::string path = GOutput + "/" + aName + ".png";
  if (!widget || !widget->grab().save(QString::fromStdString(path))) {
    std::fprintf(stderr, "screens: could not save %s\n", path.c_str());
    ++GFailures;
  }
}

// Runs aShow, which opens a modal form; once it is up, aWhileShown gets it
// (to take pictures) and then the form is closed with OK.
void WhileModal(const std::function<void()>& aShow, const std::function<void(Forms::TCustomForm&)>& aWhileShown) {
  QTimer::singleShot(0, [aWhileShown] {
    Forms::TCustomForm* form = Forms::Screen->ActiveForm();
    if (!form || !form->Modal()) {
      std::fprintf(stderr, "screens: no modal form\n");
      ++GFailures;
      return;
    }
    aWhileShown(*form);
    form->SetModalResult(Forms::mrOk);
  });
  aShow();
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screens <output folder> [build folder]\n");
    return 2;
  }
  GOutput = argv[1];
  const std::string build = argc > 2 ? argv[2] : ".";
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  if (!Forms::Qt::Install()) {
    std::fprintf(stderr, "screens: the Qt backend cannot be used here\n");
    return 1;
  }
  Forms::Application->SetTitle(u"norvix-qa");

  ProgressDialogScreens();
  OptionsFrameScreens();
  AboutScreens(build + "/plugin/NorvixQASpellerH_tr_TR.so", "about");
  AboutScreens(build + "/tests/common/libvk_test_versioned.so", "about_fixture");
  AboutScreens("", "about_unversioned");

  Forms::Qt::Uninstall();
  return GFailures == 0 ? 0 : 1;
}
