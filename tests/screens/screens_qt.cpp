// The screens program's hook for the Qt backend: a QApplication, pictures
// grabbed from the widget, and the modal form found when its loop first
// waits for input.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenSupport.h"
#include "forms/Forms.h"
#include "forms/qt/QtBackend.h"

namespace Screens::Backend {

const char* const CName = "qt";
const char* const CLibrarySuffix = ".so";

namespace {
std::unique_ptr<QApplication> GApplication;
int GArgc = 1;
}  // namespace

bool Start(int /*aArgc*/, char** aArgv) {
  // Qt keeps argc and argv: the program name only, the driver's own
  // arguments are not Qt's.
  GApplication = std::make_unique<QApplication>(GArgc, aArgv);
  return Forms::Qt::Install();
}

void Stop() {
  Forms::Qt::Uninstall();
  GApplication.reset();
}

void Pump() { QApplication::processEvents(); }

bool Capture(const Forms::TControl& aWindow, const std::string& aPath) {
  QWidget* widget = Forms::Qt::WidgetOf(aWindow);
  return widget && widget->grab().save(QString::fromStdString(aPath));
}

void Activate(Forms::TWinControl& aControl) {
  if (QWidget* widget = Forms::Qt::WidgetOf(aControl)) {
    QApplication::setActiveWindow(widget->window());
    widget->setFocus();
  }
}

void WhileModal(const std::function<void()>& aShow, const std::function<void(Forms::TCustomForm&)>& aWhileShown,
                Forms::TModalResult aResult) {
  // Forms taken care of by this call or by the calls around it.
  static std::vector<Forms::TCustomForm*> handled;
  const std::size_t depth = handled.size();
  bool found = false;
  // The form is set up once its modal loop first waits for input, not while
  // it is being prepared (a check run processes events before the window is up).
  const QMetaObject::Connection connection =
      QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp, [&] {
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

}  // namespace Screens::Backend
