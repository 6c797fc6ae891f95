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
#include "forms/Forms.h"
#include "forms/qt/QtBackend.h"

namespace Screens {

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
