// The review dialog in real Qt widgets on the offscreen platform: opened over
// real segments with the real speller and dictionary, words moved with the
// keyboard shortcuts, closed with OK, and the caller's lists read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "ReviewDialogSupport.h"
#include "forms/qt/QtBackend.h"
#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "speller/UAddendumFiles.h"
#include "speller/USpellerSpanish.h"
#include "ui/USpellerConfirmOptionsFrame.h"

// Fontconfig keeps its caches for the life of the process; that is not a
// leak of ours (read by LeakSanitizer in sanitizer builds).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

using namespace ReviewTest;
using ::testing::ElementsAre;
using TDialog = TSpellerConfirmDialog;

namespace {

QWidget* W(const Forms::TControl& aControl) { return Forms::Qt::WidgetOf(aControl); }

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(ReviewQtSmoke, KeyboardMovesAndOkFillTheCallersLists) {
  TestSupport::TScratch scratch;
  ASSERT_TRUE(Forms::Qt::Install());
  Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(PluginDir() + "/"));
  auto speller = std::make_shared<TSpellerSpanish>(nullptr);

  const auto segments = Segments({{u"This is a test", u"Bu bir xyzqw testidir."},
                                  {u"Here", u"Burada abcdefg ve xyzqw var."},
                                  {u"Third", u"Üçüncü qwertyk satır."}});
  TUnknownWordList confirmed, discarded;
  TDialog::TOptions options;
  options.Speller = TNVSpellerOptions::FromByte(7);

  std::vector<std::u16string> shownLeft;
  bool drove = false;
  std::function<void()> drive = [&] {
    auto* dialog = dynamic_cast<TDialog*>(Forms::Application->ActiveForm());
    if (!dialog || !W(*dialog) || !W(*dialog)->isVisible()) {
      QTimer::singleShot(10, drive);  // not shown yet: look again after the loop has run
      return;
    }
    drove = true;
    W(*dialog)->activateWindow();
    QApplication::setActiveWindow(W(*dialog));
    Settle();
    shownLeft = LeftWords(*dialog);
    QWidget* list = W(*dialog->WordListView);
    ASSERT_NE(list, nullptr);
    list->setFocus();
    Settle();
    // Row 0 (the most frequent word) to the right-hand list.
    QTest::keyClick(list, Qt::Key_Right, Qt::ControlModifier);
    Settle();
    // Then back and forth once more: Ctrl+Shift+Right moves all, Ctrl+Left
    // brings the selected entry of the right-hand list back.
    QTest::keyClick(list, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    QWidget* box = W(*dialog->ExcludedListBox);
    box->setFocus();
    Settle();
    dialog->ExcludedListBox->ClearSelection();
    dialog->ExcludedListBox->SetSelected(dialog->ExcludedListBox->Items().IndexOf(u"abcdefg"), true);
    QTest::keyClick(box, Qt::Key_Left, Qt::ControlModifier);
    Settle();
    QTest::mouseClick(W(*dialog->CloseButton), Qt::LeftButton);
  };
  QTimer::singleShot(0, drive);
  EXPECT_EQ(TDialog::Execute(nullptr, options, segments, &confirmed, &discarded, speller), 1);
  Forms::Qt::Uninstall();
  Vesku::Lang::SetPluginModuleFolder(u"");

  ASSERT_TRUE(drove);
  EXPECT_THAT(shownLeft, ElementsAre(u"xyzqw", ::testing::_, ::testing::_));
  EXPECT_THAT(ListTexts(confirmed), ElementsAre(u"abcdefg"));
  EXPECT_THAT(ListTexts(discarded), ElementsAre(u"qwertyk", u"xyzqw"));
  EXPECT_EQ(discarded.GetUnknownWord(1)->Data().size(), 2u);
  EXPECT_EQ(options.WorkingMode, TDialog::wmDiscard);
}

TEST(ReviewQtSmoke, TheOptionsPanelStaysOpenAfterAClickOnItsButton) {
  TestSupport::TScratch scratch;
  ASSERT_TRUE(Forms::Qt::Install());
  auto speller = std::make_shared<TFakeSpeller>();
  speller->AllUnknown = true;
  const auto segments = Targets({u"alfa beta"});
  TUnknownWordList confirmed, discarded;
  TDialog::TOptions options;
  bool expandedAfterIdle = false, collapsedAfterLeaving = false, drove = false;
  std::function<void()> drive = [&] {
    auto* dialog = dynamic_cast<TDialog*>(Forms::Application->ActiveForm());
    if (!dialog || !W(*dialog) || !W(*dialog)->isVisible()) {
      QTimer::singleShot(10, drive);
      return;
    }
    drove = true;
    W(*dialog)->activateWindow();
    QApplication::setActiveWindow(W(*dialog));
    Settle();
    QTest::mouseClick(W(*dialog->OptionsFrame->ExpandButton), Qt::LeftButton);
    Settle();
    Forms::Application->Idle();
    Settle();
    expandedAfterIdle = dialog->OptionsFrame->Expanded();
    W(*dialog->WordListView)->setFocus();
    Settle();
    Forms::Application->Idle();
    collapsedAfterLeaving = !dialog->OptionsFrame->Expanded();
    QTest::mouseClick(W(*dialog->CancelButton), Qt::LeftButton);
  };
  QTimer::singleShot(0, drive);
  EXPECT_EQ(TDialog::Execute(nullptr, options, segments, &confirmed, &discarded, speller), 2);
  Forms::Qt::Uninstall();
  ASSERT_TRUE(drove);
  EXPECT_TRUE(expandedAfterIdle);
  EXPECT_TRUE(collapsedAfterLeaving);
}

// The fault that ended the host: "Add to addendum" with an addendum file that
// cannot be written raised from inside Qt's event loop. Now the error comes up
// in one message box titled with the dialog's caption, and the review goes on.
TEST(ReviewQtSmoke, AnAddendumThatCannotBeWrittenIsReportedInTheOpenDialog) {
  TestSupport::TScratch scratch;
  ASSERT_TRUE(Forms::Qt::Install());
  const std::string dir = scratch.Path("addendums/");
  ASSERT_TRUE(Platform::ForceDirectories(dir));
  TVkAddendumFilesList addendums(u"test.");
  addendums.SetBaseDir(Platform::FromUtf8(dir));
  TVkAddendumFile* addendum = addendums.AddAddendum(u"Genel");
  // A folder in the file's place: no file can be renamed over it, not even by the superuser.
  ASSERT_TRUE(Platform::ForceDirectories(Platform::ToUtf8(addendum->FileName())));
  auto speller = std::make_shared<TFakeSpeller>();
  speller->AllUnknown = true;
  const auto segments = Targets({u"alfa beta"});
  TUnknownWordList confirmed, discarded;
  TDialog::TOptions options;
  options.Addendums = &addendums;

  QString boxText, boxTitle, dialogCaption;
  QStringList menuItems;
  bool drove = false, openAfterwards = false;
  int boxes = 0, menus = 0;
  std::function<void()> drive = [&] {
    auto* dialog = dynamic_cast<TDialog*>(Forms::Application->ActiveForm());
    if (!dialog || !W(*dialog) || !W(*dialog)->isVisible()) {
      QTimer::singleShot(10, drive);
      return;
    }
    drove = true;
    dialogCaption = QString::fromStdU16String(dialog->Caption());
    W(*dialog)->activateWindow();
    QApplication::setActiveWindow(W(*dialog));
    Settle();
    W(*dialog->WordListView)->setFocus();
    Settle();
    dialog->WordListView->ClickRow(0);
    Settle();
    // The context menu's "Add to addendum: Genel", then the error's box.
    std::function<void()> choose = [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible()) {
        QTimer::singleShot(20, choose);  // not open yet
        return;
      }
      ++menus;
      for (QAction* a : menu->actions()) menuItems << a->text();
      for (int i = 0; i < menuItems.size(); ++i) {
        if (menu->activeAction() && menu->activeAction()->text() == QStringLiteral("Add to addendum: Genel")) break;
        QTest::keyClick(menu, Qt::Key_Down);
      }
      QTest::keyClick(menu, Qt::Key_Return);
    };
    QTimer::singleShot(20, choose);
    // A right click on the row, as the window system delivers it.
    auto* tree = static_cast<QAbstractScrollArea*>(W(*dialog->WordListView));
    const QPoint at(20, tree->viewport()->height() > 0 ? 5 : 0);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &click);
    Settle();
    openAfterwards = W(*dialog)->isVisible() && dialog->ModalResult() == Forms::mrNone;
    QTest::mouseClick(W(*dialog->CancelButton), Qt::LeftButton);
  };
  QTimer closer;  // answers the error's message box when it comes up
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxText = box->text();
      boxTitle = box->windowTitle();
      ++boxes;
      box->button(QMessageBox::Ok)->click();
    }
  });
  closer.start(20);
  QTimer::singleShot(0, drive);
  EXPECT_EQ(TDialog::Execute(nullptr, options, segments, &confirmed, &discarded, speller), 2);
  closer.stop();
  Forms::Qt::Uninstall();
  ASSERT_TRUE(drove);
  EXPECT_TRUE(menuItems.contains(QStringLiteral("Add to addendum: Genel"))) << menuItems.join(u'|').toStdString();
  EXPECT_TRUE(openAfterwards);
  EXPECT_TRUE(boxText.startsWith(QStringLiteral("Cannot create file"))) << boxText.toStdString();
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(boxTitle, dialogCaption);
}
