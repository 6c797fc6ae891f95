// Shows each dialog in a real window with the Qt backend and saves a picture
// of it, so that layouts can be checked by eye (scripts/screenshots runs it
// under Xvfb).
//   screens <output folder> [build folder]
// The build folder is where the plug-in lies (plugin/NorvixQASpellerH_tr_TR.so
// with the dictionary beside it); the About box shows that module's version
// and the review dialog checks with that dictionary.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ScreenSupport.h"
#include "common/UBaseAboutBox.h"
#include "forms/Forms.h"
#include "forms/qt/QtBackend.h"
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
    Fail("could not save " + path);
  }
}

void Focus(Forms::TWinControl& aControl) {
  if (QWidget* widget = Forms::Qt::WidgetOf(aControl)) {
    QApplication::setActiveWindow(widget->window());
    widget->setFocus();
  }
  aControl.SetFocus();
  Settle();
}

void WhileModal(const std::function<void()>& aShow, const std::function<void(Forms::TCustomForm&)>& aWhileShown,
                Forms::TModalResult aResult) {
  // Forms taken care of by this call or by the calls around it.
  static std::vector<Forms::TCustomForm*> handled;
  const std::size_t depth = handled.size();
  bool found = false;
  // The form is set up once its modal loop first waits for input, not while
  // it is being prepared (a check run processes events before the window is up).
  const QMetaObject::Connection connection = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp, [&] {
        Forms::TCustomForm* form = Forms::Screen->ActiveForm();
        if (found || !form || !form->Modal() || std::count(handled.begin(), handled.end(), form)) return;
        found = true;
        handled.push_back(form);
        QTimer::singleShot(0, qApp, [&, form] {
          aWhileShown(*form);
          form->SetModalResult(aResult);
        });
      });
  aShow();
  QObject::disconnect(connection);
  handled.resize(depth);
  if (!found) Fail("no modal form");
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

int main(int argc, char** argv) {
  using namespace Screens;
  if (argc < 2) {
    std::fprintf(stderr, "usage: screens <output folder> [build folder]\n");
    return 2;
  }
  GOutput = argv[1];
  GBuild = argc > 2 ? argv[2] : ".";
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  if (!Forms::Qt::Install()) {
    std::fprintf(stderr, "screens: the Qt backend cannot be used here\n");
    return 1;
  }
  Forms::Application->SetTitle(u"norvix-qa");

  ProgressDialogScreens();
  OptionsFrameScreens();
  AboutScreens(GBuild + "/plugin/NorvixQASpellerH_tr_TR.so", "about");
  AboutScreens(GBuild + "/tests/common/libvk_test_versioned.so", "about_fixture");
  AboutScreens("", "about_unversioned");
  ReviewDialogScreens();
  AddendumDialogScreens();

  Forms::Qt::Uninstall();
  return GFailures == 0 ? 0 : 1;
}
