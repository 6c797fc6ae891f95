// The review dialog in real Qt widgets on the offscreen platform: opened over
// real segments with the real speller and dictionary, words moved with the
// keyboard shortcuts, closed with OK, and the caller's lists read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "ReviewDialogSupport.h"
#include "forms/qt/QtBackend.h"
#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "speller/USpellerSpanish.h"
#include "ui/USpellerConfirmOptionsFrame.h"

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
