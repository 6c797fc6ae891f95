// The backend contract (BackendContract.h) on the Qt backend, offscreen: the
// driver acts on the real widgets as the user would (QTest input events) and
// reads what they show.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "BackendContract.h"
#include "forms/qt/QtBackend.h"

namespace {

using namespace Forms;

// Runs the shared contract tests against real Qt widgets. The driver finds the widget behind a
// control with WidgetOf, sends it mouse or key events and reads the result from the widget, not
// from the control, so both directions of the link are tested. Strings cross between UTF-16 and
// QString on the way. Clicks and key presses end by draining the event queue, so a test can check
// the outcome as soon as the call returns. The factory at the end gives the contract macro a
// driver.
QString ToQ(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
// QString stores UTF-16, so its units are copied as they are; size() counts units, and a surrogate
// pair stays two.
std::u16string FromQ(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

class TQtDriver : public FormsContract::IFormsDriver {
 public:
  TQtDriver() { EXPECT_TRUE(Forms::Qt::Install()); }
  ~TQtDriver() override { Settle(); }

  void Show(TCustomForm& aForm) override {
    aForm.Show();
    Activate(aForm);
  }
  std::u16string ShownText(const TControl& aControl) override {
    QWidget* w = Forms::Qt::WidgetOf(aControl);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQ(e->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQ(b->text());
    ADD_FAILURE() << "no text widget";
    return {};
  }
  bool ShownEnabled(const TControl& aControl) override { return Forms::Qt::WidgetOf(aControl)->isEnabled(); }
  std::vector<int32_t> ShownSelection(const TListBox& aBox) override {
    auto* list = qobject_cast<QListWidget*>(Forms::Qt::WidgetOf(aBox));
    std::vector<int32_t> rows;
    if (!list) return rows;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
  }
  void Type(TEdit& aEdit, const std::u16string& aText) override {
    auto* e = qobject_cast<QLineEdit*>(Forms::Qt::WidgetOf(aEdit));
    ASSERT_NE(e, nullptr);
    e->setFocus(::Qt::OtherFocusReason);
    // With the old text selected, the first typed character replaces it. An empty aText sends no
    // key and leaves the old text in place.
    e->selectAll();
    // One key event per character, with its text (QTest's key clicks know only ASCII).
    for (QChar c : ToQ(aText)) {
      // sendEvent delivers before it returns, so the edit has handled each character before the
      // next one is made.
      QKeyEvent press(QEvent::KeyPress, ::Qt::Key_unknown, ::Qt::NoModifier, QString(c));
      QApplication::sendEvent(e, &press);
      QKeyEvent release(QEvent::KeyRelease, ::Qt::Key_unknown, ::Qt::NoModifier, QString(c));
      QApplication::sendEvent(e, &release);
    }
  }
  void Click(TButton& aButton) override {
    QTest::mouseClick(Forms::Qt::WidgetOf(aButton), ::Qt::LeftButton);
    Settle();
  }
  // Apart from Return and Escape, aKey must be a letter 'A' to 'Z', mapped by its distance from
  // 'A': 'C' gives Key_A + 2, which is Key_C.
  void Key(TWinControl& aFocus, uint16_t aKey, TShiftState aShift) override {
    aFocus.SetFocus();
    Settle();
    ::Qt::Key key = aKey == VK_RETURN   ? ::Qt::Key_Return
                    : aKey == VK_ESCAPE ? ::Qt::Key_Escape
                                        : static_cast<::Qt::Key>(::Qt::Key_A + (aKey - 'A'));
    QTest::keyClick(Forms::Qt::WidgetOf(aFocus), key, Modifiers(aShift));
    Settle();
  }
  void ClickRow(TListBox& aBox, int32_t aRow, TShiftState aShift) override {
    auto* list = qobject_cast<QListWidget*>(Forms::Qt::WidgetOf(aBox));
    ASSERT_NE(list, nullptr);
    // An item view takes its mouse input on the viewport, and visualItemRect is in viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), ::Qt::LeftButton, Modifiers(aShift),
                      list->visualItemRect(list->item(aRow)).center());
    Settle();
  }
  int32_t Modal(TCustomForm& aForm, std::function<void()> aDuring) override {
    QTimer closer;  // answers every message box that comes up
    QObject::connect(&closer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Messages.push_back(FromQ(box->text()));
        box->button(QMessageBox::Ok)->click();
      }
    });
    closer.start(10);
    // ShowModal blocks, so aDuring has to be queued first; the zero timer fires once the modal
    // loop runs. The reference captures hold because this call is still on the stack then.
    QTimer::singleShot(0, [&] {
      Activate(aForm);
      aDuring();
    });
    const int32_t result = aForm.ShowModal();
    closer.stop();
    return result;
  }

 private:
  static ::Qt::KeyboardModifiers Modifiers(TShiftState aShift) {
    ::Qt::KeyboardModifiers m;
    if (aShift.Contains(ssCtrl)) m |= ::Qt::ControlModifier;
    if (aShift.Contains(ssShift)) m |= ::Qt::ShiftModifier;
    if (aShift.Contains(ssAlt)) m |= ::Qt::AltModifier;
    return m;
  }
  static void Settle() {
    // Handling an event can post further ones, hence several passes.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  static void Activate(TCustomForm& aForm) {
    QWidget* win = Forms::Qt::WidgetOf(aForm);
    if (!win) return;
    win->activateWindow();
    QApplication::setActiveWindow(win);
    Settle();
  }
};

std::unique_ptr<FormsContract::IFormsDriver> MakeQt() { return std::make_unique<TQtDriver>(); }

VK_FORMS_CONTRACT(QtBackend, MakeQt);

}  // namespace
