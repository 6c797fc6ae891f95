// The Qt backend on the offscreen platform: state mirrored both ways, real
// modal loops, the idle-time update, shortcuts, menus, drawing and metrics.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

#include "forms/Forms.h"
#include "forms/qt/QtBackend.h"
#include "platform/MessageBox.h"

using namespace Forms;

// Fontconfig keeps its caches for the life of the process; that is not a
// leak of ours (read by LeakSanitizer in sanitizer builds).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Digits and a minus sign are ASCII, so widening char by char gives valid UTF-16: 24 becomes
// u"24".
std::u16string Num(int n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// Installs the backend anew before each case, because some cases uninstall it themselves. A failed
// ASSERT in SetUp keeps the test body from running at all.
class TQtTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Forms::Qt::Install()); }
  // The body's locals are destroyed by now, so events they left in the queue get a pass here
  // instead of in the middle of the next case.
  void TearDown() override { QCoreApplication::processEvents(); }
  // Handling an event can post further ones, so a chain such as activate, move focus, lay out may
  // need more than one pass. It does not wait for timers that are not yet due.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // The result is a plain QWidget; callers cast it statically, so the class they name must be the
  // one the backend makes for that kind of control.
  static QWidget* W(const TControl& c) { return Forms::Qt::WidgetOf(c); }
  // Makes the form's window the active one so that focus moves for real.
  static void Activate(TCustomForm& f) {
    QWidget* win = W(f);
    win->activateWindow();
    // activateWindow() only asks the window system, while setActiveWindow() makes Qt treat the
    // window as active at once. QApplication::focusWidget() stays null without an active window,
    // and the focus checks rest on it.
    QApplication::setActiveWindow(win);
    Settle();
  }
};

// The form shared by most cases: a virtual list, an edit, a sorted multi-select list box and a
// default and a cancel button. The list is made first and so takes the first focus, which the
// selection case checks; making another control before it would change that.
class TListForm : public TForm {
 public:
  explicit TListForm(TComponent* aOwner) : TForm(aOwner) {
    SetBounds(100, 100, 500, 400);
    SetCaption(u"List");
    View = Make<TListView>(this);
    View->SetBounds(8, 8, 300, 300);
    // With owner data the rows have no stored text; OnData supplies it when a row is asked for.
    View->SetOwnerData(true);
    View->SetMultiSelect(true);
    View->SetHideSelection(false);
    View->AddColumn(u"Word", 100);
    View->AddColumn(u"Instances", 68)->SetAlignment(taRightJustify);
    View->AddColumn(u"Sample")->SetAutoSize(true);
    // Pushes the sub-items in column order, the first going under Instances and the second under
    // Sample. Row 12 yields "w12", "24" and "sample".
    View->OnData = [](TObject*, TListItem* item) {
      item->SetCaption(u"w" + Num(item->Index()));
      item->SubItems().push_back(Num(item->Index() * 2));
      item->SubItems().push_back(u"sample");
    };
    // More rows than 300 pixels can show, so the scrolling checks have somewhere to go.
    View->SetItemCount(50);
    Edit = Make<TEdit>(this);
    Edit->SetBounds(320, 8, 100, 21);
    Box = Make<TListBox>(this);
    Box->SetBounds(320, 40, 140, 200);
    Box->SetSorted(true);
    Box->SetMultiSelect(true);
    Ok = Make<TButton>(this);
    Ok->SetBounds(320, 350, 75, 25);
    Ok->SetCaption(u"OK");
    // Default makes Return in another control press this button, and the modal result then ends
    // ShowModal() with mrOk. Cancel below does the same for Escape and mrCancel; the modal loop
    // case uses both.
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    // Anchored right and bottom, the button keeps its distance to that corner: when the form grows
    // from 500x400 to 600x450, it moves from (320, 350) to (420, 400).
    Ok->SetAnchors({akRight, akBottom});
    Cancel = Make<TButton>(this);
    Cancel->SetBounds(400, 350, 75, 25);
    Cancel->SetCaption(u"Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    // The log keeps the order of the focus events, so a case can check the last one or the exact
    // sequence. A case that sets its own OnEnter and OnExit replaces these, and the log then stays
    // empty.
    View->OnEnter = [this](TObject*) { Log.push_back(u"enter list"); };
    View->OnExit = [this](TObject*) { Log.push_back(u"exit list"); };
  }
  QTreeView* Tree() const { return static_cast<QTreeView*>(Forms::Qt::WidgetOf(*View)); }
  // The point is in viewport coordinates and holds only for the current scroll position, so mouse
  // events using it go to the viewport, and it must be asked for again after scrolling.
  QPoint RowPoint(int row) const {
    return Tree()->visualRect(Tree()->model()->index(row, 0)).center();
  }
  TListView* View;
  TEdit* Edit;
  TListBox* Box;
  TButton *Ok, *Cancel;
  std::vector<std::u16string> Log;
};

}  // namespace

TEST_F(TQtTest, InstallCreatesOrReusesTheApplicationAndShowsMessageBoxes) {
  QCoreApplication* app = QCoreApplication::instance();
  ASSERT_NE(qobject_cast<QApplication*>(app), nullptr);
  // Uninstalling takes the backend away but leaves the QApplication alive. The next Install() has
  // to pick up that same object, as a process can hold just one.
  Forms::Qt::Uninstall();
  EXPECT_TRUE(Forms::Application->Headless());
  ASSERT_TRUE(Forms::Qt::Install());
  EXPECT_EQ(QCoreApplication::instance(), app);
  EXPECT_FALSE(Forms::Application->Headless());

  QString seenText, seenTitle;
  // Platform::MessageBox() blocks in its own event loop, so the answer is queued beforehand and
  // runs once that loop turns. Capturing by reference works because the call returns only after
  // the box was answered.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seenText = box->text();
    seenTitle = box->windowTitle();
    // Pressing No has to come back as IDNO, which proves the way from Qt's button to the
    // platform's result code.
    box->button(QMessageBox::No)->click();
  });
  int r = Platform::MessageBox(u"Do you really want to delete the selected Addendums?", u"Norvix Speller",
                               Platform::MB_YESNO | Platform::MB_ICONQUESTION);
  EXPECT_EQ(r, Platform::IDNO);
  EXPECT_EQ(seenTitle, QStringLiteral("Norvix Speller"));
  EXPECT_EQ(seenText, QStringLiteral("Do you really want to delete the selected Addendums?"));
}

TEST_F(TQtTest, ListViewSelectionAndFocusMirrorBothWays) {
  TListForm f(nullptr);
  f.Show();
  Activate(f);
  QTreeView* tree = f.Tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->model()->rowCount(), 50);
  EXPECT_EQ(tree->header()->sectionSize(0), 100);

  // Control to widget.
  f.View->SetSelected(3, true);
  f.View->SetSelected(4, true);
  // Focus is separate from selection: rows 3 and 4 stay selected while row 4 alone becomes Qt's
  // current index.
  f.View->SetItemFocused(4);
  auto* sel = tree->selectionModel();
  EXPECT_TRUE(sel->isRowSelected(3, {}));
  EXPECT_TRUE(sel->isRowSelected(4, {}));
  EXPECT_FALSE(sel->isRowSelected(5, {}));
  EXPECT_EQ(sel->currentIndex().row(), 4);
  // The scroll bar counts in rows, so top item 10 reads back as the value 10. It also brings rows
  // 12 and 14 into view for the clicks below.
  f.View->SetTopItem(10);
  EXPECT_EQ(tree->verticalScrollBar()->value(), 10);

  // Widget to control: clicks, keys and scrolling go through the control's rules.
  EXPECT_EQ(f.ActiveControl(), f.View);  // the first control in tab order took the focus
  // Takes the focus away from the list before the log is cleared, so that the click below has a
  // real focus change to cause and leaves exactly one "enter list".
  f.Edit->SetFocus();
  Settle();
  f.Log.clear();
  // A plain click replaces the selection: rows 3 and 4 set from code go, and row 12 is left both
  // selected and focused.
  QTest::mouseClick(tree->viewport(), ::Qt::LeftButton, {}, f.RowPoint(12));
  EXPECT_EQ(f.View->ItemFocused(), 12);
  EXPECT_EQ(f.View->SelCount(), 1);
  EXPECT_TRUE(f.View->Selected(12));
  EXPECT_TRUE(sel->isRowSelected(12, {}));
  EXPECT_FALSE(sel->isRowSelected(3, {}));
  EXPECT_EQ(f.ActiveControl(), f.View);
  EXPECT_EQ(f.Log, std::vector<std::u16string>{u"enter list"});
  // Shift extends from the anchor at row 12 to row 14, which makes three selected rows.
  QTest::mouseClick(tree->viewport(), ::Qt::LeftButton, ::Qt::ShiftModifier, f.RowPoint(14));
  EXPECT_EQ(f.View->SelCount(), 3);
  // Down without Shift moves on from row 14 to 15 and shrinks the selection to that one row.
  QTest::keyClick(tree, ::Qt::Key_Down);
  EXPECT_EQ(f.View->ItemFocused(), 15);
  EXPECT_EQ(f.View->SelCount(), 1);
  EXPECT_EQ(sel->currentIndex().row(), 15);
  tree->verticalScrollBar()->setValue(7);
  EXPECT_EQ(f.View->TopItem(), 7);

  // Focus moving in the window reaches the control's OnExit / OnEnter.
  W(*f.Edit)->setFocus();
  Settle();
  EXPECT_EQ(f.ActiveControl(), f.Edit);
  EXPECT_EQ(f.Log.back(), u"exit list");
  f.View->SetFocus();
  Settle();
  EXPECT_TRUE(tree->hasFocus());
  EXPECT_EQ(f.Log.back(), u"enter list");
}

TEST_F(TQtTest, ListBoxMirrorsBothWays) {
  TListForm f(nullptr);
  // Added before the window shows, while the other two come afterwards, so both the first filling
  // of the widget and its later updates are covered.
  f.Box->Items().Add(u"delta");
  f.Show();
  Activate(f);
  auto* list = static_cast<QListWidget*>(W(*f.Box));
  f.Box->Items().Add(u"Alpha");
  f.Box->Items().Add(u"charlie");
  // Sorting puts the items at Alpha 0, charlie 1 and delta 2; the indexes used below follow that
  // order, not the order of adding.
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Alpha"));
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("delta"));
  f.Box->SetSelected(1, true);
  f.Box->SetItemIndex(2);
  EXPECT_TRUE(list->item(1)->isSelected());
  EXPECT_FALSE(list->item(0)->isSelected());
  EXPECT_EQ(list->currentRow(), 2);

  // Ctrl toggles just the clicked item, so item 0 joins item 1 in the selection and becomes the
  // current one.
  QTest::mouseClick(list->viewport(), ::Qt::LeftButton, ::Qt::ControlModifier,
                    list->visualItemRect(list->item(0)).center());
  EXPECT_TRUE(f.Box->Selected(0));
  EXPECT_TRUE(f.Box->Selected(1));
  EXPECT_EQ(f.Box->ItemIndex(), 0);
  EXPECT_EQ(f.ActiveControl(), f.Box);
  // End without a modifier goes to the last item and drops the rest of the selection.
  QTest::keyClick(list, ::Qt::Key_End);
  EXPECT_EQ(f.Box->ItemIndex(), 2);
  EXPECT_EQ(f.Box->SelCount(), 1);
  EXPECT_TRUE(list->item(2)->isSelected());
  // Deleting Alpha shifts delta from row 2 to row 1, and its selection has to move along with it.
  f.Box->Items().Delete(0);
  EXPECT_EQ(list->count(), 2);
  EXPECT_TRUE(list->item(1)->isSelected());
}

TEST_F(TQtTest, FocusScopedShortcutsRunTheirActions) {
  TListForm f(nullptr);
  auto* actions = f.Make<TActionList>();
  int copies = 0, checks = 0;
  TAction* copy = actions->NewAction(u"Copy to Clipboard", u"Discard");
  copy->OnExecute = [&](TObject*) { ++copies; };
  TAction* check = actions->NewAction(u"Check", u"Speller", ShortCut(VK_F5, {}));
  check->OnExecute = [&](TObject*) { ++checks; };
  // The shortcut exists only while the list has the focus. Otherwise Ctrl+C in the edit would run
  // the action instead of the edit's own copy; 0 in OnExit clears it.
  f.View->OnEnter = [&](TObject*) { copy->SetShortCut(ShortCut('C', {ssCtrl})); };
  f.View->OnExit = [&](TObject*) { copy->SetShortCut(0); };
  f.Show();
  Activate(f);
  f.View->SetFocus();
  Settle();
  // Sent to whatever widget has the focus, so the test also fails if SetFocus() did not reach the
  // list.
  QTest::keyClick(QApplication::focusWidget(), ::Qt::Key_C, ::Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  f.Edit->SetFocus();
  Settle();
  auto* edit = static_cast<QLineEdit*>(W(*f.Edit));
  // Without this check a count of 1 below could merely mean that the focus had never left the
  // list.
  ASSERT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClick(edit, ::Qt::Key_C, ::Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  QTest::keyClicks(edit, "ab");  // the edit still gets its keys
  EXPECT_EQ(f.Edit->Text(), u"ab");
  // F5 belongs to no control's focus, so the action runs from the edit as well.
  QTest::keyClick(edit, ::Qt::Key_F5);
  EXPECT_EQ(checks, 1);
}

TEST_F(TQtTest, MenusBuiltAtRunTime) {
  TListForm f(nullptr);
  auto* menu = f.Make<TMainMenu>();
  f.SetMenu(menu);
  auto* actions = f.Make<TActionList>();
  TAction* manage = actions->NewAction(u"Manage Addendums...");
  menu->Items()->Add(u"Addendums")->Add(manage);
  f.Show();
  Settle();
  QMenuBar* bar = W(f)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("Addendums"));
  // Added after the window is shown: the bar has to follow changes to the item tree without being
  // built again by the caller.
  TMenuItem* help = menu->Items()->Add(u"Help");
  help->Add(u"About...");
  Settle();
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("Help"));
  // The menu item has no state of its own here; disabling the action must travel through the item
  // to Qt's QAction.
  manage->SetEnabled(false);
  Settle();
  EXPECT_FALSE(bar->actions()[0]->menu()->actions()[0]->isEnabled());
  // Removes Addendums with its submenu, leaving Help as the one entry.
  menu->Items()->Delete(0);
  Settle();
  ASSERT_EQ(bar->actions().size(), 1);
  // The client area stays below the menu bar.
  EXPECT_EQ(W(*f.View)->parentWidget()->y(), bar->height());

  // A pop-up menu rebuilt each time it opens; the chosen item is clicked.
  auto* popup = f.Make<TPopupMenu>();
  TMenuItem* last = popup->Items()->Add(u"Manage Addendums...");
  std::vector<std::u16string> clicked;
  // Runs on every opening, before the menu is shown. It deletes from the front until one item is
  // left, which is the permanent last one, then inserts the new item before it. Without the
  // deletion the second opening would list three items.
  popup->OnPopup = [&](TObject*) {
    while (popup->Items()->Count() > 1) popup->Items()->Delete(0);
    // The item is built outside the menu, and Insert() takes it over by move, so it must be set up
    // completely before that call.
    auto item = std::make_unique<TMenuItem>(popup);
    item->SetCaption(u"Add to addendum: Tip");
    item->SetTag(1);
    item->OnClick = [&](TObject* s) { clicked.push_back(static_cast<TMenuItem*>(s)->Caption()); };
    popup->Items()->Insert(last->MenuIndex(), std::move(item));
  };
  QStringList texts;
  // Runs inside the menu's own loop, so it is queued before Popup() is called. Down highlights the
  // first entry and Return triggers it.
  auto choose = [&] {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(m, nullptr);
    texts.clear();
    for (QAction* a : m->actions()) texts << a->text();
    QTest::keyClick(m, ::Qt::Key_Down);
    QTest::keyClick(m, ::Qt::Key_Return);
  };
  QTimer::singleShot(0, choose);
  // Blocks until the menu closes and returns the item chosen in it.
  TMenuItem* chosen = popup->Popup(200, 200);
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Add to addendum: Tip"), QStringLiteral("Manage Addendums...")}));
  EXPECT_NE(chosen, nullptr);
  QTimer::singleShot(0, choose);
  popup->Popup(200, 200);
  EXPECT_EQ(texts.size(), 2);
  EXPECT_EQ(clicked, (std::vector<std::u16string>{u"Add to addendum: Tip", u"Add to addendum: Tip"}));
}

TEST_F(TQtTest, IdleUpdateRunsWhenTheModalLoopWaits) {
  TListForm f(nullptr);
  auto* actions = f.Make<TActionList>();
  TAction* discard = actions->NewAction(u"Selected Words");
  f.Ok->SetAction(discard);
  // Assigned after the action so that the button has no modal result of its own; the form can then
  // end only through the update handler.
  f.Ok->SetModalResult(mrNone);
  int updates = 0;
  // The first update disables the action. A later one, with the loop running and no result set
  // yet, ends it with mrOk. Should idle updates not come while the loop waits, ShowModal() would
  // never return.
  actions->OnUpdate = [&](TBasicAction*, bool& handled) {
    handled = true;
    if (++updates == 1) {
      discard->SetEnabled(false);
      // The next time the loop waits, end it.
    } else if (f.Modal() && f.ModalResult() == mrNone) {
      f.SetModalResult(mrOk);
    }
  };
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_GE(updates, 2);
  // The button was never disabled directly; the state came from the action through SetAction().
  EXPECT_FALSE(W(*f.Ok)->isEnabled());
  EXPECT_FALSE(W(f)->isVisible());
}

TEST_F(TQtTest, ModalLoopEndsByButtonKeyOrCloseBox) {
  TListForm f(nullptr);
  QTimer::singleShot(0, [&] { QTest::mouseClick(W(*f.Ok), ::Qt::LeftButton); });
  EXPECT_EQ(f.ShowModal(), mrOk);
  // Escape is typed in the edit, not on the button, to show that the key travels up to the form's
  // cancel button.
  QTimer::singleShot(0, [&] {
    Activate(f);
    f.Edit->SetFocus();
    QTest::keyClick(W(*f.Edit), ::Qt::Key_Escape);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  QTimer::singleShot(0, [&] {
    Activate(f);
    f.Edit->SetFocus();
    QTest::keyClick(W(*f.Edit), ::Qt::Key_Return);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  int queries = 0;
  // Refuses the first close and allows the second: ++queries > 1 is false at 1 and true at 2.
  f.OnCloseQuery = [&](TObject*, bool& can) { can = ++queries > 1; };
  QTimer::singleShot(0, [&] {
    W(f)->close();  // refused once
    // Queued rather than called directly, so that the refused close has fully returned before the
    // next begins.
    QTimer::singleShot(0, [&] { W(f)->close(); });
  });
  // A window closed by its close box reports mrCancel, the same result as the Cancel button.
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(queries, 2);
}

TEST_F(TQtTest, CustomDrawPaintsThroughThePainter) {
  TListForm f(nullptr);
  std::vector<int32_t> widths;
  // Takes over column 1 alone; returning early leaves the default drawing on for the others. The
  // text width is measured in here because the canvas then works on the live painter.
  f.View->OnCustomDrawSubItem = [&](TCustomListView* s, TListItem* item, int32_t sub, TCustomDrawState,
                                    bool& defaultDraw) {
    if (sub != 1) return;
    defaultDraw = false;
    TCanvas* c = s->Canvas();
    c->Brush().SetColor(clRed);
    c->FillRect(s->SubItemRect(item->Index(), 1));
    widths.push_back(c->TextWidth(u"Instances"));
  };
  f.Show();
  Settle();
  // Grabbing renders the viewport into an image by painting it, so the handler runs even though no
  // screen is there.
  QImage image = f.Tree()->viewport()->grab().toImage();
  ASSERT_FALSE(widths.empty());
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  // Both widths go through Qt's font matching for Tahoma at 8 points, so they agree even where
  // another font stands in for it.
  EXPECT_EQ(widths.front(), QFontMetrics(font).horizontalAdvance(QStringLiteral("Instances")));
  QRect cell = f.Tree()->visualRect(f.Tree()->model()->index(2, 1));
  // Item rectangles are in logical pixels and the image in device pixels, hence the ratio.
  QColor c = image.pixelColor(cell.center() * image.devicePixelRatio());
  EXPECT_EQ(c, QColor(255, 0, 0));
  QRect word = f.Tree()->visualRect(f.Tree()->model()->index(2, 0));
  // A point next to the corner of column 0 in the same row shows that the red fill stayed within
  // its own cell.
  EXPECT_NE(image.pixelColor(word.topLeft() * image.devicePixelRatio() + QPoint(1, 1)), QColor(255, 0, 0));
}

TEST_F(TQtTest, InfoTipsAndTypeAheadReachTheControl) {
  TListForm f(nullptr);
  f.View->OnInfoTip = [](TObject*, TListItem* item, std::u16string& tip) { tip = u"Suggestions for " + item->Caption(); };
  std::vector<std::u16string> searched;
  // Answers for the two texts expected and leaves the index as it came for others, which means
  // nothing was found.
  f.View->OnDataFind = [&](TObject*, TItemFind, const std::u16string& text, const TPoint&, void*, int32_t,
                           TSearchDirection, bool, int32_t& index) {
    searched.push_back(text);
    if (text == u"w") index = 0;
    if (text == u"w4") index = 4;
  };
  f.Show();
  Activate(f);
  QTreeView* tree = f.Tree();
  QPoint p = f.RowPoint(3);
  // Sent by hand, since a real tip would need the mouse to rest over the row for a while. The
  // event wants the point both in viewport and in global coordinates.
  QHelpEvent help(QEvent::ToolTip, p, tree->viewport()->mapToGlobal(p));
  QApplication::sendEvent(tree->viewport(), &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Suggestions for w3"));
  f.View->SetFocus();
  Settle();
  // Keys typed in quick succession build up one search text, so the second search is for "w4" and
  // not for "4".
  QTest::keyClicks(tree, "w4");
  EXPECT_EQ(searched, (std::vector<std::u16string>{u"w", u"w4"}));
  EXPECT_EQ(f.View->ItemFocused(), 4);
  EXPECT_EQ(tree->selectionModel()->currentIndex().row(), 4);
}

TEST_F(TQtTest, TextIsMeasuredWithTheRealFont) {
  // The label has to be made without the backend, so that its size first comes from the headless
  // estimate and is then measured again when the backend arrives.
  Forms::Qt::Uninstall();
  TForm form(nullptr);
  auto* label = form.Make<TLabel>(&form);
  label->SetCaption(u"&Unknown Words");
  int32_t headless = label->Width();
  ASSERT_TRUE(Forms::Qt::Install());
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  QFontMetrics fm(font);
  // The ampersand marks the access key and takes no width, so the text measured is "Unknown
  // Words".
  EXPECT_EQ(label->Width(), fm.horizontalAdvance(QStringLiteral("Unknown Words")));
  EXPECT_EQ(label->Height(), fm.height());
  EXPECT_EQ(headless, 62);  // 13 characters at 4.8
  form.Show();
  auto* w = static_cast<QLabel*>(W(*label));
  EXPECT_EQ(w->width(), label->Width());
}

TEST_F(TQtTest, EditsAndWindowSizeMirrorBothWays) {
  TListForm f(nullptr);
  int changes = 0;
  f.Edit->OnChange = [&](TObject*) { ++changes; };
  f.Show();
  Activate(f);
  auto* edit = static_cast<QLineEdit*>(W(*f.Edit));
  f.Edit->SetFocus();
  Settle();
  QTest::keyClicks(edit, "tip");
  EXPECT_EQ(f.Edit->Text(), u"tip");
  EXPECT_EQ(changes, 3);
  // The dotless i lies outside Latin-1, so a conversion that went through a single-byte encoding
  // would show here.
  f.Edit->SetText(u"Tıp");
  EXPECT_EQ(edit->text(), QStringLiteral("Tıp"));
  f.Edit->SetEnabled(false);
  EXPECT_FALSE(edit->isEnabled());

  // A control made or moved while the window shows gets a widget in its new place.
  auto* late = f.Make<TButton>(f.Box->Parent());
  late->SetCaption(u"Late");
  ASSERT_NE(W(*late), nullptr);
  EXPECT_EQ(W(*late)->parentWidget(), W(*f.Ok)->parentWidget());
  auto* panel = f.Make<TPanel>(&f);
  panel->SetBounds(320, 260, 100, 60);
  // Changing the parent may replace the widget, so W() is asked again afterwards instead of
  // keeping the earlier pointer. The caption must survive the move.
  late->SetParent(panel);
  ASSERT_NE(W(*late), nullptr);
  EXPECT_EQ(W(*late)->parentWidget(), W(*panel));
  EXPECT_TRUE(W(*panel)->autoFillBackground()) << "a panel hides the controls it lies over";
  EXPECT_EQ(static_cast<QPushButton*>(W(*late))->text(), QStringLiteral("Late"));

  // A window resized by the user lays the controls out again.
  W(f)->resize(600, 450);
  Settle();
  EXPECT_EQ(f.Width(), 600);
  EXPECT_EQ(f.Height(), 450);
  // The right anchor keeps 180 pixels between the button's left edge and the form's right one: 500
  // - 320 before, 600 - 420 now.
  EXPECT_EQ(f.Ok->Left(), 420);
  EXPECT_EQ(W(*f.Ok)->geometry(), QRect(420, 400, 75, 25));
}

TEST_F(TQtTest, UninstallDeletesTheWidgetsOfDestroyedFormsAtOnce) {
  // Earlier cases of the same process may have left widgets of their own
  // destroyed forms waiting for the loop.
  const auto before = QApplication::topLevelWidgets().size();
  {
    // The inner block destroys the form with no event loop running, so its window is still among
    // the top-level widgets right after.
    TListForm f(nullptr);
    f.Show();
    Settle();
  }
  // Deleted later, by the event loop, while the backend stays.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before + 1);
  // Uninstalling deletes the waiting widgets itself, including any from earlier cases, which is
  // why the list must be empty and not merely back at the earlier count.
  Forms::Qt::Uninstall();
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "nothing is left for a loop that may never run";
}

// An error raised by a handler never crosses Qt: the forms layer shows it in
// one message box titled with the form's caption, and the dialog stays open.
TEST_F(TQtTest, AHandlerThatThrowsShowsTheErrorAndTheDialogStaysOpen) {
  TListForm f(nullptr);
  f.Ok->OnClick = [](TObject*) { throw std::runtime_error("Cannot create file \"/ro/Tıp.txt\"."); };
  f.View->SetSelected(2, true);
  int paints = 0;
  // Throws on the first item painted only. An exception must not unwind through Qt's paint code,
  // so it is held back and reported later; at least two calls prove that painting went on.
  f.View->OnCustomDrawItem = [&](TCustomListView*, TListItem*, TCustomDrawState, bool&) {
    if (++paints == 1) throw std::runtime_error("paint failed");  // shown after the paint
  };
  std::vector<QString> boxes, titles;
  std::vector<QMessageBox::Icon> icons;
  QTimer closer;  // answers every message box that comes up
  // The cast gives null while the dialog itself is the active modal widget, so only message boxes
  // are answered. It works because each box runs a loop in which this timer keeps firing.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text());
      titles.push_back(box->windowTitle());
      icons.push_back(box->icon());
      box->button(QMessageBox::Ok)->click();
    }
  });
  closer.start(10);
  // Owned by the test, so that no callback into its frame outlives it.
  QTimer canceller;
  canceller.setSingleShot(true);
  QObject::connect(&canceller, &QTimer::timeout, [&] { f.Cancel->Click(); });
  bool openAfterClick = false;
  // Tied to the canceller, so the callback is dropped if that timer is destroyed first.
  QTimer::singleShot(0, &canceller, [&] {
    Activate(f);
    QTest::mouseClick(W(*f.Ok), ::Qt::LeftButton);  // the box runs its loop inside the click
    Settle();
    // Taken before the cancel, because afterwards the form is closed in any case. The button's own
    // mrOk must not have been applied, since its handler threw.
    openAfterClick = W(f)->isVisible() && f.ModalResult() == mrNone && f.View->Selected(2);
    canceller.start(50);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  closer.stop();
  EXPECT_TRUE(openAfterClick);
  EXPECT_GE(paints, 2);
  // The paint error comes up before the click's, one box for each.
  EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("paint failed"),
                                         QStringLiteral("Cannot create file \"/ro/Tıp.txt\".")}));
  for (const QString& t : titles) EXPECT_EQ(t, QStringLiteral("List"));
  for (QMessageBox::Icon i : icons) EXPECT_EQ(i, QMessageBox::Critical);
}

TEST_F(TQtTest, MenuKeyAndShiftF10OpenTheFocusedListsContextMenu) {
  TListForm f(nullptr);
  auto* menu = f.Make<TPopupMenu>();
  menu->Items()->Add(u"Copy");
  int opened = 0;
  menu->OnPopup = [&](TObject*) { ++opened; };
  f.View->SetPopupMenu(menu);
  f.Show();
  Activate(f);
  f.View->SetFocus();
  f.View->SetItemFocused(3);
  Settle();
  for (auto [key, modifiers] : {std::pair{::Qt::Key_Menu, ::Qt::KeyboardModifiers(::Qt::NoModifier)},
                                std::pair{::Qt::Key_F10, ::Qt::KeyboardModifiers(::Qt::ShiftModifier)}}) {
    // Opening the menu blocks inside keyClick(), so the timer that closes it has to be started
    // first. If no menu opened, it does nothing and the count below tells.
    QTimer::singleShot(50, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QTest::keyClick(f.Tree(), key, modifiers);
    Settle();
  }
  EXPECT_EQ(opened, 2);
}

TEST_F(TQtTest, ANumberOutOfRangeTypedIntoAnUpDownsEditIsCorrectedInTheEdit) {
  TListForm f(nullptr);
  auto* upDown = f.Make<TUpDown>(&f);
  upDown->SetMin(1);
  upDown->SetMax(7);
  upDown->SetAssociate(f.Edit);
  upDown->SetPosition(3);
  f.Show();
  Activate(f);
  auto* edit = static_cast<QLineEdit*>(W(*f.Edit));
  edit->setFocus();
  // Selecting the text lets the typed digits replace the 3 that the up-down put there.
  edit->selectAll();
  QTest::keyClicks(edit, "99");
  Settle();
  // 99 lies above the maximum of 7, so the position is held at 7, and the text is written back to
  // both the widget and the control.
  EXPECT_EQ(upDown->Position(), 7);
  EXPECT_EQ(edit->text(), QStringLiteral("7"));
  EXPECT_EQ(f.Edit->Text(), u"7");
}

// A former fault: enlarging the form's font gave the menu bar that font too,
// while its height stayed, so its items folded into the extension button.
TEST_F(TQtTest, TheMenuBarKeepsTheSystemMenuFontWhenTheFormsFontChanges) {
  TListForm f(nullptr);
  auto* menu = f.Make<TMainMenu>();
  f.SetMenu(menu);
  for (const char16_t* caption : {u"Addendums", u"Settings", u"Help"}) menu->Items()->Add(caption)->Add(u"Item");
  f.SetWidth(260);  // room for the items in the menu font, not much more
  f.Show();
  Settle();
  QMenuBar* bar = W(f)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  // Qt keeps a font for each widget class; this is the one the menu bar has when nobody sets
  // another.
  const QFont menuFont = QApplication::font("QMenuBar");
  const int height = bar->height();
  // This is the object name Qt gives internally to the button that appears when the items do not
  // fit the width.
  auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(extension, nullptr);
  ASSERT_FALSE(extension->isVisible());
  // Goes up twice and then back to 8, so a font or height left over from a larger size would show
  // as well.
  for (int size : {11, 14, 8}) {
    TFont font = f.Font();
    font.SetSize(size);
    f.SetFont(font);
    Settle();
    EXPECT_EQ(bar->font().pointSizeF(), menuFont.pointSizeF()) << size;
    EXPECT_EQ(bar->font().family(), menuFont.family()) << size;
    EXPECT_EQ(bar->height(), height) << size;
    EXPECT_FALSE(extension->isVisible()) << size;
    EXPECT_EQ(W(*f.View)->font().pointSize(), size);  // the controls do take the form's font
  }
}

// A group box's frame line runs through its caption, as the layouts made for
// it expect, so that a first row placed one text line below its top stays
// clear of the line (Qt's own frame began below the caption and ran through
// the first check box at 8 points).
TEST_F(TQtTest, AGroupBoxFrameRunsThroughItsCaptionAboveTheFirstRow) {
  for (int size : {8, 10, 14}) {
    SCOPED_TRACE(size);
    TForm f(nullptr);
    f.SetBounds(100, 100, 340, 200);
    TFont font = f.Font();
    font.SetSize(size);
    f.SetFont(font);
    auto* group = f.Make<TGroupBox>(&f);
    group->SetBounds(8, 8, 320, 150);
    group->SetCaption(u"Exclude");
    // The check box starts one text line plus 3 pixels below the top of the group, close enough
    // that a frame drawn under the caption would cut through it.
    const int32_t step = TextHeightOf(f.Font()) + 3;  // as the exclusion options place their rows
    auto* box = f.Make<TCheckBox>(group);
    box->SetBounds(8, step, 200, step);
    box->SetCaption(u"Words with numbers");
    f.Show();
    Settle();
    const QImage image = W(*group)->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // Down a column right of the caption and of the box: the first pixel that
    // is not the background is the frame line.
    const int x = static_cast<int>((group->Width() - 20) * ratio);
    // The top row of pixels lies above the frame line, so its colour serves as the background.
    const QColor background = image.pixelColor(x, 0);
    // Stays -1 if the whole column has one colour, which the check after the loop reports as a
    // missing frame.
    int line = -1;
    for (int y = 0; y < image.height() && line < 0; ++y)
      if (image.pixelColor(x, y) != background) line = y;
    ASSERT_GE(line, 0);
    EXPECT_LT(line, box->Top() * ratio);
    EXPECT_LE(line, TextHeightOf(f.Font()) * ratio);
    f.Hide();
  }
}
