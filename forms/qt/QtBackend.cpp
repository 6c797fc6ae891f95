// The Qt backend: peers for every control of a form, modal loops, the
// idle-time update, shortcuts, menus, common dialogs and message boxes.
#include "forms/qt/QtBackend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <climits>

#include "forms/qt/QtCommon.h"
#include "platform/MessageBox.h"

namespace Forms::Qt {

// ---- menus ---------------------------------------------------------------------------------------

namespace {

// Depth-first search below aRoot that compares addresses and never reads through aItem, so the
// pointer of an item that has since been destroyed can be tested too. aRoot itself is not a match.
bool InTree(const TMenuItem* aRoot, const TMenuItem* aItem) {
  for (int32_t i = 0; i < aRoot->Count(); ++i)
    if (aRoot->Items(i) == aItem || InTree(aRoot->Items(i), aItem)) return true;
  return false;
}

// Qt menus show the text after a tab in the shortcut column. This is display only: no shortcut is
// set on the QAction, and the keys themselves are handled by TShortcutFilter.
QString MenuText(const TMenuItem* aItem) {
  QString t = ToQ(aItem->Caption());
  if (aItem->ShortCut() != 0) t += QLatin1Char('\t') + ToQ(ShortCutToText(aItem->ShortCut()));
  return t;
}

}  // namespace

// Recurses into items that have children; an invisible item is skipped together with its whole
// submenu.
void FillMenu(QMenu* aMenu, TMenuItem* aItems) {
  for (int32_t i = 0; i < aItems->Count(); ++i) {
    TMenuItem* item = aItems->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      aMenu->addSeparator();
      continue;
    }
    QAction* a;
    if (item->Count() > 0) {
      QMenu* sub = aMenu->addMenu(MenuText(item));
      FillMenu(sub, item);
      a = sub->menuAction();
    } else {
      a = aMenu->addAction(MenuText(item));
      // Qt ignores setChecked on an action that is not checkable, so an item that is checked
      // without being checkable is made checkable first, or its mark would not show.
      a->setCheckable(item->Checkable() || item->Checked());
      a->setChecked(item->Checked());
    }
    a->setEnabled(item->Enabled());
    // MenuItemOf reads the item back as void*, so it has to be stored as exactly that type.
    a->setData(QVariant::fromValue(static_cast<void*>(item)));
  }
}

// The form is looked up now, so aSender is not needed when the zero-delay timer fires from the
// event loop. An exception thrown while scheduling is swallowed here and does not reach the
// painting code.
void ReportLater(const std::exception_ptr& aError, const TObject* aSender) {
  try {
    const TCustomForm* form = TApplication::FormOf(aSender);
    QTimer::singleShot(0, qApp, [aError, form] {
      FromLoop(nullptr, [&] { Forms::Application->HandleException(aError, form); });
    });
  } catch (...) {
  }
}

// The pointer in the action may be stale if the menu tree changed while the menu was open, so it
// is returned only after InTree finds it. A dismissed menu (null action) or an action without an
// item gives nullptr.
TMenuItem* MenuItemOf(QAction* aAction, TMenuItem* aRoot) {
  if (!aAction || !aRoot) return nullptr;
  auto* item = static_cast<TMenuItem*>(aAction->data().value<void*>());
  return item && InTree(aRoot, item) ? item : nullptr;
}

// ---- the backend ---------------------------------------------------------------------------------

namespace {

// Picks a dialog's parent: the widget of aForm, else that of the active form, else Qt's active
// window, which can be null and leaves the dialog without a parent.
QWidget* ParentWindow(TCustomForm* aForm) {
  if (aForm)
    if (TPeer* p = PeerOf(*aForm)) return p->FWidget;
  if (TCustomForm* f = Forms::Application->ActiveForm())
    if (TPeer* p = PeerOf(*f)) return p->FWidget;
  return QApplication::activeWindow();
}

int QtMessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
  QMessageBox box(ParentWindow(nullptr));
  box.setWindowTitle(ToQ(aCaption));
  box.setText(ToQ(aText));
  // The flags hold the icon in bits 4 to 7 and the button set in bits 0 to 3: 0x24 splits into
  // icon 0x20 and buttons 0x04.
  switch (aFlags & 0xF0) {
    case Platform::MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case Platform::MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case Platform::MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case Platform::MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (aFlags & 0x0F) {
    case Platform::MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Platform::MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Platform::MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return Platform::IDYES;
    case QMessageBox::No: return Platform::IDNO;
    case QMessageBox::Cancel: return Platform::IDCANCEL;
    case QMessageBox::Ok: return Platform::IDOK;
    default: return (aFlags & 0x0F) == Platform::MB_OK ? Platform::IDOK : Platform::IDCANCEL;
  }
}

// Runs the shortcuts of a form before the focused widget sees the key.
class TShortcutFilter : public QObject {
 public:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aEvent->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(aWatched);
    if (!w) return false;
    QWidget* focus = QApplication::focusWidget();
    // Qt offers an ignored key press to the parent widgets in turn, and each delivery passes this
    // filter again; without this test one key could run its shortcut several times. With no focus
    // widget, only a window counts as the receiver.
    if (focus ? w != focus : !w->isWindow()) return false;  // once per key, at its first receiver
    TCustomForm* form = FormOfWindow(w->window());
    if (!form) return false;
    auto* k = static_cast<QKeyEvent*>(aEvent);
    uint16_t vk;
    if (!KeyToVK(k->key(), vk)) return false;
    return FromLoop(form, true, [&] { return form->IsShortCut(vk, ShiftOf(k->modifiers())); });
  }
};

class TQtBackend : public TBackend {
 public:
  TQtBackend() {
    FTimer->setSingleShot(true);
    QObject::connect(FTimer, &QTimer::timeout, FContext, [this] {
      FromLoop(nullptr, [] { Forms::Application->CheckTimers(); });
      // The timer is single-shot, so it must be armed again for the next due time after each
      // check.
      FromLoop(nullptr, [this] { TimersChanged(); });
    });
    if (auto* d = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
      QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, FContext,
                       [] { FromLoop(nullptr, [] { Forms::Application->Idle(); }); });
    qApp->installEventFilter(FShortcuts);
  }
  ~TQtBackend() override {
    // Without the application object (process exit) the Qt objects are left alone.
    if (!QCoreApplication::instance()) return;
    qApp->removeEventFilter(FShortcuts);
    delete FShortcuts;
    // Also deletes its child FTimer and cuts both connections, whose lambdas would otherwise
    // outlive this backend. FShortcuts has no parent and is deleted separately.
    delete FContext;
  }

  void RunModal(TCustomForm& aForm) override {
    QEventLoop** slot = ModalLoopSlot(aForm);
    // Waiting makes no sense for a form that already has a result or is hidden: nothing would be
    // left to end the loop.
    if (!slot || aForm.ModalResult() != mrNone || !aForm.Visible()) return;
    QEventLoop loop;
    // Kept so that a nested RunModal on the same form hands the slot back to the loop around it.
    QEventLoop* outer = *slot;
    *slot = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The slot is looked up again because the form or its peer may have gone while the loop ran,
    // which would leave the old pointer dangling.
    if ((slot = ModalLoopSlot(aForm))) *slot = outer;
  }

  void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

  TMenuItem* Popup(TPopupMenu& aMenu, TPoint aPoint) override {
    QMenu menu(ParentWindow(nullptr));
    FillMenu(&menu, aMenu.Items());
    QAction* chosen = menu.exec(QPoint(aPoint.X, aPoint.Y));
    return MenuItemOf(chosen, aMenu.Items());
  }

  int32_t TextWidth(const TFont& aFont, std::u16string_view aText) override {
    return QFontMetrics(ToQFont(aFont)).horizontalAdvance(ToQ(std::u16string(aText)));
  }
  int32_t TextHeight(const TFont& aFont) override { return QFontMetrics(ToQFont(aFont)).height(); }
  TColor SystemColor(uint8_t aIndex) override { return SystemColorOf(aIndex); }

  std::u16string ClipboardText() override { return FromQ(QGuiApplication::clipboard()->text()); }
  void SetClipboardText(const std::u16string& aText) override { QGuiApplication::clipboard()->setText(ToQ(aText)); }

  // aValue supplies the initial text and is changed only on OK, so an accepted empty text differs
  // from a cancel.
  bool InputQuery(const std::u16string& aCaption, const std::u16string& aPrompt, std::u16string& aValue) override {
    bool ok = false;
    QString v = QInputDialog::getText(ParentWindow(nullptr), ToQ(aCaption), ToQ(aPrompt), QLineEdit::Normal,
                                      ToQ(aValue), &ok);
    if (ok) aValue = FromQ(v);
    return ok;
  }

  bool SelectDirectory(const std::u16string& aCaption, std::u16string& aDirectory, TCustomForm* aParent) override {
    QString dir = QFileDialog::getExistingDirectory(ParentWindow(aParent), ToQ(aCaption), ToQ(aDirectory),
                                                    QFileDialog::ShowDirsOnly);
    // Qt reports a cancel as an empty path; aDirectory then keeps its value.
    if (dir.isEmpty()) return false;
    aDirectory = FromQ(dir);
    return true;
  }

  TRect DesktopRect() override {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return Rect(0, 0, 1280, 1024);
    // Spans all monitors, so Left or Top can be negative: a 1920 pixel wide monitor to the left of
    // the primary one gives Left = -1920.
    QRect g = s->virtualGeometry();
    return Bounds(g.x(), g.y(), g.width(), g.height());
  }
  int32_t BitsPerPixel() override {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->depth() : 32;
  }

  void TimersChanged() override {
    uint32_t next = Forms::Application->NextTimerDue();
    // UINT32_MAX means that no timer is pending. Other values are capped at INT_MAX because QTimer
    // takes an int: 3000000000 would turn negative, and is instead started as 2147483647, after
    // which the timeout handler computes the rest.
    if (next == UINT32_MAX) FTimer->stop();
    else FTimer->start(static_cast<int>(std::min<uint32_t>(next, INT_MAX)));
  }

  void ReportLater(const std::exception_ptr& aError, const TObject* aSender) override {
    // The qualification is needed: the plain name would find this member and recurse.
    Qt::ReportLater(aError, aSender);
  }

 protected:
  std::unique_ptr<TControlPeer> MakePeer(TControl& aControl, TControlPeer* aParent) override {
    // The cast holds because the peers made here are all TPeer objects. Without a parent peer the
    // widget gets no container.
    return Qt::MakePeer(aControl, aParent ? static_cast<TPeer*>(aParent)->Container() : nullptr);
  }

 private:

  QObject* FContext = new QObject;
  // Must stay declared after FContext, since members are initialized in declaration order.
  QTimer* FTimer = new QTimer(FContext);
  TShortcutFilter* FShortcuts = new TShortcutFilter;
};

QApplication* OwnedApplication = nullptr;
bool IsInstalled = false;
Platform::TMessageBoxSink PreviousSink;

void Remeasure(TControl& aControl) {
  aControl.MetricsChanged();
  if (auto* w = dynamic_cast<TWinControl*>(&aControl))
    for (int32_t i = 0; i < w->ControlCount(); ++i) Remeasure(*w->Controls(i));
}

// Works from the leaves up, so children give up their peers before the parent whose container
// holds their widgets.
void DropPeers(TControl& aControl) {
  if (auto* w = dynamic_cast<TWinControl*>(&aControl))
    for (int32_t i = 0; i < w->ControlCount(); ++i) DropPeers(*w->Controls(i));
  aControl.SetPeer(nullptr);
}

void RemeasureAll() {
  for (int32_t i = 0; i < Forms::Application->FormCount(); ++i) Remeasure(*Forms::Application->Form(i));
}

// The application object is going away while the backend is installed.
void UninstallAtShutdown() {
  ShuttingDown = true;
  Uninstall();
  ShuttingDown = false;
}

}  // namespace

bool ShuttingDown = false;

bool Install() {
  if (IsInstalled) return true;
  QCoreApplication* core = QCoreApplication::instance();
  if (core && !qobject_cast<QApplication*>(core)) return false;
  if (!core) {
    // QApplication keeps references to argc and argv for its whole life, so they are static rather
    // than locals.
    static int argc = 1;
    static char name[] = "norvix-speller";
    static char* argv[] = {name, nullptr};
    OwnedApplication = new QApplication(argc, argv);
  }
  Forms::Application->SetBackend(std::make_unique<TQtBackend>());
  qAddPostRoutine(&UninstallAtShutdown);
  PreviousSink = Platform::SetMessageBoxSink(&QtMessageBox);
  IsInstalled = true;
  // Has to follow SetBackend, so that text is measured with Qt's font metrics.
  RemeasureAll();
  return true;
}

// Peers are dropped while the backend is still installed, and pending widgets are deleted after it
// is removed. The final measuring runs without a backend, giving headless sizes. The QApplication
// is not deleted here, so a later Install can reuse it.
void Uninstall() {
  if (!IsInstalled) return;
  qRemovePostRoutine(&UninstallAtShutdown);
  for (int32_t i = 0; i < Forms::Application->FormCount(); ++i) DropPeers(*Forms::Application->Form(i));
  Platform::SetMessageBoxSink(PreviousSink);
  PreviousSink = nullptr;
  Forms::Application->SetBackend(nullptr);
  DeletePendingWidgets();
  IsInstalled = false;
  RemeasureAll();
}

bool Installed() { return IsInstalled; }

// FWidget is a QPointer, so the result is also nullptr when Qt has already deleted the widget of a
// peer that still exists.
QWidget* WidgetOf(const TControl& aControl) {
  TPeer* p = PeerOf(aControl);
  return p ? p->FWidget.data() : nullptr;
}

}  // namespace Forms::Qt
