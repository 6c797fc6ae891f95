// Modal display without a window system, activation, actions and their
// idle-time update, menus built at run time.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "platform/MessageBox.h"

using namespace Forms;
using FormsTest::TFormsTest;

namespace {

// The dialog most of these tests show. A click on Ok ends it with mrOk, and Activations counts how
// often it became active.
class TDialog : public TForm {
 public:
  explicit TDialog(TComponent* aOwner) : TForm(aOwner) {
    Ok = Make<TButton>(this);
    Ok->SetModalResult(mrOk);
    Ok->SetDefault(true);
    // A test that assigns its own OnActivate replaces this counter, and Activations then stays 0.
    OnActivate = [this](TObject*) { ++Activations; };
  }
  TButton* Ok;
  int Activations = 0;
};

}  // namespace

// Covers ShowModal with and without a handler, and the state it leaves on the form.
TEST_F(TFormsTest, ShowModalCallsTheHandlerAndDefaultsToCancel) {
  TDialog dlg(nullptr);
  EXPECT_EQ(dlg.ShowModal(), mrCancel);  // no handler: Cancel at once
  bool shownDuring = false;
  Application->OnShowModal = [&](TCustomForm& f) {
    // Read while the dialog is up, since Visible and Modal are false again once ShowModal returns.
    shownDuring = f.Visible() && f.Active() && f.Modal();
    // Clicking Ok gives the form its result. The cast to a reference throws if the hook is ever
    // called for a form of another type.
    dynamic_cast<TDialog&>(f).Ok->Click();
  };
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_TRUE(shownDuring);
  EXPECT_FALSE(dlg.Visible());
  EXPECT_FALSE(dlg.Modal());
  // The result outlives the closing, so a caller can still read it from the form.
  EXPECT_EQ(dlg.ModalResult(), mrOk);
  // One activation for each ShowModal, the one without a handler included.
  EXPECT_EQ(dlg.Activations, 2);
}

// A refused close puts the result back to mrNone and makes ShowModal call the handler again.
TEST_F(TFormsTest, CloseQueryCanRefuseAndTheHandlerRunsAgain) {
  TDialog dlg(nullptr);
  int queries = 0, calls = 0;
  std::vector<TModalResult> closedWith;
  // Refuses the first two queries and accepts the third, which is why the handler runs three
  // times.
  dlg.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries >= 3; };
  // Runs only for the close that was accepted, so closedWith gets one entry from three attempts.
  dlg.OnClose = [&](TObject*, TCloseAction&) { closedWith.push_back(dlg.ModalResult()); };
  Application->OnShowModal = [&](TCustomForm& f) {
    ++calls;
    EXPECT_EQ(f.ModalResult(), mrNone);  // reset after a refusal
    f.Close();
  };
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(closedWith, (std::vector<TModalResult>{mrCancel}));

  // A handler that never gets past the refusal ends after a bounded number of calls.
  TDialog stubborn(nullptr);
  stubborn.OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
  calls = 0;
  Application->OnShowModal = [&](TCustomForm&) { ++calls; };
  // The limit wins over the refusal: after 100 calls the dialog ends with mrCancel although
  // OnCloseQuery still says no.
  EXPECT_EQ(stubborn.ShowModal(), mrCancel);
  EXPECT_EQ(calls, 100);
}

// Logs the order of activations when one modal form opens another from inside its handler.
TEST_F(TFormsTest, NestedModalReactivatesTheFormBelow) {
  TDialog outer(nullptr);
  std::vector<std::u16string> order;
  outer.OnActivate = [&](TObject*) { order.push_back(u"outer activate"); };
  outer.OnDeactivate = [&](TObject*) { order.push_back(u"outer deactivate"); };
  Application->OnShowModal = [&](TCustomForm& f) {
    // One hook serves both forms and tells them apart by address, since the inner ShowModal calls
    // it again while the outer call is still running.
    if (&f == &outer) {
      // A local owned by outer: it is destroyed at the end of this block, before its owner.
      TDialog inner(&outer);
      inner.OnActivate = [&](TObject*) { order.push_back(u"inner activate"); };
      EXPECT_EQ(inner.ShowModal(), mrOk);
      // The form below is active again before ShowModal returns, so code after the call can rely
      // on it.
      EXPECT_TRUE(outer.Active());
      order.push_back(u"outer ok");
      outer.Ok->Click();
    } else {
      order.push_back(u"inner shown");
      EXPECT_EQ(Application->TopModalForm(), &f);
      dynamic_cast<TDialog&>(f).Ok->Click();
    }
  };
  EXPECT_EQ(outer.ShowModal(), mrOk);
  // The outer form is deactivated before the inner one is activated. The last entry comes from the
  // outer dialog's own closing.
  EXPECT_EQ(order, (std::vector<std::u16string>{u"outer activate", u"outer deactivate", u"inner activate",
                                                u"inner shown", u"outer activate", u"outer ok",
                                                u"outer deactivate"}));
  EXPECT_EQ(Application->ModalLevel(), 0);
}

// Closing the folder dialog makes the manager active while its OnActivate is still running. That
// must not call the handler a second time, or it would open folder dialogs without end.
TEST_F(TFormsTest, ADialogOpenedFromOnActivateDoesNotRecurse) {
  // Like a manager that asks for a folder each time it becomes active.
  TDialog manager(nullptr);
  // Reaches 1 when the manager is shown and 2 when the other dialog closes; the folder dialogs
  // closing inside the handler add nothing.
  int asked = 0;
  manager.OnActivate = [&](TObject*) {
    ++asked;
    TDialog folder(&manager);
    folder.ShowModal();  // cancelled; the manager becomes active again
    EXPECT_TRUE(manager.Active());
  };
  Application->OnShowModal = [&](TCustomForm& f) {
    // For the folder and the other dialog the hook returns without a result, which ends them as
    // cancelled.
    if (&f != &manager) return;
    EXPECT_EQ(asked, 1);
    TDialog other(&manager);
    other.ShowModal();  // closing it activates the manager again: asked anew
    EXPECT_EQ(asked, 2);
    manager.Ok->Click();
  };
  EXPECT_EQ(manager.ShowModal(), mrOk);
  EXPECT_EQ(asked, 2);
}

// The position is worked out by Show, from the bounds and the Position set before it.
TEST_F(TFormsTest, ShowingCentresOnTheOwnerOrTheDesktop) {
  Screen->SetHeadless(Rect(0, 0, 1280, 1024), 16);
  TForm owner(nullptr);
  owner.SetBounds(100, 100, 600, 400);
  TForm dlg(&owner);
  dlg.SetBounds(0, 0, 200, 100);
  dlg.SetPosition(poOwnerFormCenter);
  dlg.Show();
  // Left is 100 + (600 - 200) / 2 = 300 and top is 100 + (400 - 100) / 2 = 250.
  EXPECT_EQ(dlg.BoundsRect(), Bounds(300, 250, 200, 100));
  TForm centred(nullptr);
  centred.SetBounds(0, 0, 250, 149);
  centred.SetPosition(poScreenCenter);
  centred.Show();
  // Left is (1280 - 250) / 2 = 515. The odd height leaves (1024 - 149) / 2 = 437.5, which is cut
  // to 437.
  EXPECT_EQ(centred.BoundsRect(), Bounds(515, 437, 250, 149));
  EXPECT_EQ(Screen->BitsPerPixel(), 16);
  // Screen is not local to this test, so the colour depth goes to 32 before the test ends.
  Screen->SetHeadless(Rect(0, 0, 1280, 1024), 32);
}

// One action feeds two buttons and a menu item. A property set on a client itself stops following
// the action, while its other properties go on following.
TEST_F(TFormsTest, ActionsDriveTheirButtonsAndMenuItems) {
  TForm form(nullptr);
  auto* list = form.Make<TActionList>();
  TAction* discard = list->NewAction(u"Selected Words", u"Discard", ShortCut(VK_RIGHT, {ssCtrl}));
  auto* button = form.Make<TButton>(&form);
  button->SetAction(discard);
  auto* arrow = form.Make<TButton>(&form);
  arrow->SetAction(discard);
  arrow->SetCaption(u"\u25BA");  // its own caption from now on
  auto* popup = form.Make<TPopupMenu>();
  TMenuItem* item = popup->Items()->Add(discard);
  EXPECT_EQ(button->Caption(), u"Selected Words");
  EXPECT_EQ(item->Caption(), u"Selected Words");
  EXPECT_EQ(ShortCutToText(item->ShortCut()), u"Ctrl+Right");

  discard->SetEnabled(false);
  discard->SetVisible(false);
  discard->SetCaption(u"Words");
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(item->Enabled());
  // Setting its own caption cut only that link: the arrow button still follows Visible.
  EXPECT_FALSE(arrow->Visible());
  EXPECT_EQ(button->Caption(), u"Words");
  EXPECT_EQ(arrow->Caption(), u"\u25BA");
  item->SetCaption(u"Discard Selected Words");  // set on the item itself: stays
  discard->SetCaption(u"Selected Words");
  EXPECT_EQ(item->Caption(), u"Discard Selected Words");

  // A click executes the action only when it is enabled after its update.
  int runs = 0;
  discard->OnExecute = [&](TObject* sender) {
    // Handlers see the action as the sender, not the button or menu item that was clicked.
    EXPECT_EQ(sender, discard);
    ++runs;
  };
  button->Click();
  item->Click();
  EXPECT_EQ(runs, 0);
  // Visible is still false here, yet both clicks below run the action: being enabled is what
  // counts.
  discard->SetEnabled(true);
  button->Click();
  item->Click();
  EXPECT_EQ(runs, 2);
}

// An idle pass asks the list's OnUpdate for each action until one call sets handled. Only an
// action the list did not handle gets its own OnUpdate.
TEST_F(TFormsTest, IdleUpdateRunsOncePerPassWhenHandled) {
  TForm form(nullptr);
  auto* list = form.Make<TActionList>();
  TAction* a = list->NewAction(u"A");
  TAction* b = list->NewAction(u"B");
  int listCalls = 0, ownCalls = 0;
  std::vector<TBasicAction*> asked;
  // Captured by reference, so changing it later switches the behaviour of the handler already
  // installed.
  bool handleAll = true;
  list->OnUpdate = [&](TBasicAction* action, bool& handled) {
    ++listCalls;
    asked.push_back(action);
    handled = handleAll;
  };
  b->OnUpdate = [&](TObject*) { ++ownCalls; };

  Application->Idle();  // the form is not shown: not updated
  EXPECT_EQ(listCalls, 0);
  form.Show();
  Application->Idle();
  EXPECT_EQ(listCalls, 1);
  // The first call was handled and ended the pass, so b was not asked.
  EXPECT_EQ(asked, (std::vector<TBasicAction*>{a}));
  EXPECT_EQ(ownCalls, 0);

  handleAll = false;  // per action: the list first, then the action's own update
  asked.clear();
  Application->Idle();
  EXPECT_EQ(asked, (std::vector<TBasicAction*>{a, b}));
  EXPECT_EQ(ownCalls, 1);

  // While a modal form is up, only that form is updated.
  TForm modal(nullptr);
  auto* modalList = modal.Make<TActionList>();
  modalList->NewAction(u"M");
  int modalCalls = 0;
  modalList->OnUpdate = [&](TBasicAction*, bool& handled) {
    ++modalCalls;
    handled = true;
  };
  // The first form is still visible, so the 0 expected below comes from the modal form being up,
  // not from the form being hidden.
  listCalls = 0;
  Application->OnShowModal = [&](TCustomForm&) { Application->Idle(); };
  modal.ShowModal();
  EXPECT_EQ(modalCalls, 1);
  EXPECT_EQ(listCalls, 0);
}

// The list is owned by the frame, not the form, so the idle update has to look inside frames to
// find it.
TEST_F(TFormsTest, FramesActionListsAreUpdatedWithTheirForm) {
  TForm form(nullptr);
  auto* frame = form.Make<TFrame>(&form);
  auto* list = frame->Make<TActionList>();
  TAction* apply = list->NewAction(u"&Apply");
  list->OnUpdate = [&](TBasicAction*, bool& handled) {
    apply->SetEnabled(false);
    handled = true;
  };
  form.Show();
  Application->Idle();
  EXPECT_FALSE(apply->Enabled());
}

// OnPopup runs before the menu is handed to the hook, so the hook already sees the rebuilt items.
// Items with a Tag other than 0 are the temporary ones.
TEST_F(TFormsTest, PopupMenusAreRebuiltWhenTheyOpen) {
  TForm form(nullptr);
  auto* popup = form.Make<TPopupMenu>();
  TMenuItem* manage = popup->Items()->Add(u"Manage Addendums...");
  std::vector<std::u16string> clicked;
  popup->OnPopup = [&](TObject*) {
    // Runs backwards because a deletion shifts the later items down and a forward loop would skip
    // one.
    for (int32_t i = popup->Items()->Count() - 1; i >= 0; --i)
      if (popup->Items()->Items(i)->Tag() != 0) popup->Items()->Delete(i);
    for (int n = 1; n <= 2; ++n) {
      auto item = std::make_unique<TMenuItem>(popup);
      item->SetCaption(u"Add to addendum: " + std::u16string(1, char16_t(u'0' + n)));
      item->SetTag(n);
      item->SetAutoHotkeys(maManual);
      // n is captured by value because the loop is over by the time the item is clicked.
      item->OnClick = [&, n](TObject* sender) {
        clicked.push_back(static_cast<TMenuItem*>(sender)->Caption());
        EXPECT_EQ(static_cast<TMenuItem*>(sender)->Tag(), n);
      };
      // MenuIndex is read again for each insertion. The first item goes in at 0 and pushes Manage
      // to 1, the second goes in at 1, so the order is 1, 2, Manage. The menu takes over ownership
      // through the move.
      popup->Items()->Insert(manage->MenuIndex(), std::move(item));
    }
  };
  TPoint where{};
  Application->OnPopupMenu = [&](TPopupMenu& menu, TPoint p) -> TMenuItem* {
    where = p;
    // Position 1 is the item for addendum 2, hence the texts expected in clicked.
    return menu.Items()->Items(1);
  };
  auto* list = form.Make<TListBox>(&form);
  list->SetBounds(10, 20, 100, 100);
  list->SetPopupMenu(popup);
  form.SetBounds(200, 100, 400, 300);
  EXPECT_TRUE(list->ContextPopup({5, 5}));
  EXPECT_TRUE(list->ContextPopup({5, 5}));  // rebuilt, not added twice
  EXPECT_EQ(popup->Items()->Count(), 3);
  // The same object as at the start: rebuilding leaves the item with Tag 0 in place, so the manage
  // pointer stays valid.
  EXPECT_EQ(popup->Items()->Items(2), manage);
  EXPECT_EQ(popup->PopupComponent(), list);
  // Screen coordinates: form 200, 100 plus list 10, 20 plus the point 5, 5.
  EXPECT_EQ(where, (TPoint{215, 125}));
  EXPECT_EQ(clicked, (std::vector<std::u16string>{u"Add to addendum: 2", u"Add to addendum: 2"}));

  // A disabled item or a separator is not clicked.
  Application->OnPopupMenu = [&](TPopupMenu& menu, TPoint) -> TMenuItem* {
    menu.Items()->Items(0)->SetEnabled(false);
    return menu.Items()->Items(0);
  };
  // The hook did choose an item, but Popup reports nullptr since the item was disabled and so not
  // clicked.
  EXPECT_EQ(popup->Popup(0, 0), nullptr);
  EXPECT_EQ(clicked.size(), 2u);
}

// Each dialog function asks a hook on Application in place of a window, and without one it acts as
// if the user had cancelled.
TEST_F(TFormsTest, CommonDialogsUseTheHeadlessHooks) {
  std::u16string value = u"start";
  EXPECT_FALSE(InputQuery(u"Norvix Speller", u"Enter a Name", value));  // no hook: cancelled
  EXPECT_EQ(value, u"start");
  Application->OnInputQuery = [](const std::u16string& caption, const std::u16string&, std::u16string& v) {
    v = caption + u"!";
    return true;
  };
  EXPECT_TRUE(InputQuery(u"Norvix Speller", u"Enter a Name", value));
  EXPECT_EQ(value, u"Norvix Speller!");
  // The answer comes from the hook, which builds it from the caption X; the default is used only
  // if the query is cancelled.
  EXPECT_EQ(InputBox(u"X", u"Y", u"default"), u"X!");
  std::u16string dir = u"/tmp";
  EXPECT_FALSE(SelectDirectory(u"Select Directory for Addendums", u"", dir));
  Application->OnSelectDirectory = [](const std::u16string&, std::u16string& d) {
    d += u"/sub";
    return true;
  };
  EXPECT_TRUE(SelectDirectory(u"Select Directory for Addendums", u"", dir));
  EXPECT_EQ(dir, u"/tmp/sub");

  Clipboard()->SetAsText(u"one\r\ntwo\r\n");
  EXPECT_EQ(Clipboard()->AsText(), u"one\r\ntwo\r\n");

  std::vector<std::u16string> shown;
  // The sink holds a reference to shown, so the old one has to be put back before this test
  // returns.
  auto old = Platform::SetMessageBoxSink([&](const std::u16string& text, const std::u16string& caption, uint32_t) {
    shown.push_back(caption + u": " + text);
    return Platform::IDOK;
  });
  Application->SetTitle(u"Host");
  ShowMessage(u"Hello");
  // The sink's answer is passed on as it is, even though IDOK is not one of the buttons of
  // MB_YESNO.
  EXPECT_EQ(Application->MessageBox(u"Sure?", u"Vesku Norvix SpellChecker", Platform::MB_YESNO), Platform::IDOK);
  Platform::SetMessageBoxSink(old);
  // ShowMessage takes its caption from the application title, while MessageBox uses the one it is
  // given.
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"Host: Hello", u"Vesku Norvix SpellChecker: Sure?"}));
}

// Time moves only when the test changes Now, and a timer fires only when the application checks
// it, so each step is exact: nothing at 499, one tick at 500.
TEST_F(TFormsTest, TimersFireByTheTickCount) {
  TForm form(nullptr);
  auto* timer = form.Make<TTimer>();
  timer->SetInterval(500);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  FormsTest::Now() += 499;
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 0);
  FormsTest::Now() += 1;
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 1);
  FormsTest::Now() += 1200;  // late: fires once, counted from now
  Application->Idle();
  EXPECT_EQ(ticks, 2);
  // More than two intervals had passed, but the missed tick is not made up: the next one is a full
  // 500 away.
  EXPECT_EQ(timer->Remaining(FormsTest::Now()), 500u);
  timer->SetEnabled(false);
  FormsTest::Now() += 5000;
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 2);
  // Across the wrap of the 32-bit tick count.
  FormsTest::Now() = 0xFFFFFF00u;
  // Enabled after the clock is set, so the interval counts from 0xFFFFFF00.
  timer->SetEnabled(true);
  // The count wraps to 0x100, which is less than the start. The time passed is still 0x200 = 512,
  // over the interval of 500, so the timer must work with the unsigned difference.
  FormsTest::Now() += 0x200;
  Application->CheckTimers();
  EXPECT_EQ(ticks, 3);
}

// ---- the default error report -------------------------------------------------------------------

namespace {

// One message box as the sink received it.
struct TReported {
  std::u16string Text, Caption;
  uint32_t Flags;
};

// Records the message boxes shown while it lives.
class TReportRecorder {
 public:
  // The sink keeps this pointer, so a recorder must not be copied or moved while installed. Shown
  // is declared before FOld and is therefore ready before the sink can be called.
  TReportRecorder()
      : FOld(Platform::SetMessageBoxSink([this](const std::u16string& aText, const std::u16string& aCaption,
                                                 uint32_t aFlags) {
          Shown.push_back({aText, aCaption, aFlags});
          return Platform::IDOK;
        })) {}
  // Puts the earlier sink back, so recorders must end in the reverse order of their creation.
  ~TReportRecorder() { Platform::SetMessageBoxSink(FOld); }
  std::vector<TReported> Shown;

 private:
  Platform::TMessageBoxSink FOld;
};

// The message holds a letter outside ASCII, so the tests also check the conversion of what() to
// UTF-16.
void Fail() { throw std::runtime_error("Cannot create file \"/x/Tıp.txt\". Permission denied"); }

}  // namespace

// Errors come from a click, a shortcut and a direct Execute. Each must give one box and leave the
// dialog open and working.
TEST_F(TFormsTest, AnErrorInAHandlerIsReportedOnceAndTheDialogGoesOn) {
  TReportRecorder report;
  TDialog dlg(nullptr);
  dlg.SetCaption(u"Review");
  auto* failing = dlg.Make<TButton>(&dlg);
  failing->SetModalResult(mrOk);  // the failed click must not close the dialog
  int after = 0;
  failing->OnClick = [&](TObject*) {
    Fail();
    // Not reached, since Fail throws; after has to stay 0.
    ++after;
  };
  auto* list = dlg.Make<TActionList>();
  TAction* action = list->NewAction(u"Add", u"", ShortCut('A', {ssCtrl}));
  int runs = 0;
  action->OnExecute = [&](TObject*) {
    ++runs;
    Fail();
  };
  std::vector<std::string> steps;
  Application->OnShowModal = [&](TCustomForm& f) {
    failing->Click();
    steps.push_back(f.ModalResult() == mrNone && f.Visible() ? "open after click" : "closed");
    // KeyDown takes the key by reference, so it needs a variable.
    uint16_t key = 'A';
    EXPECT_TRUE(f.KeyDown(key, {ssCtrl}));  // the shortcut is used even though its action failed
    action->Execute();  // and the action can run again
    steps.push_back("open after action");
    // An ordinary click still closes the dialog after three errors.
    dynamic_cast<TDialog&>(f).Ok->Click();
  };
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(steps, (std::vector<std::string>{"open after click", "open after action"}));
  // One box each for the failed click, the shortcut and the Execute call.
  ASSERT_EQ(report.Shown.size(), 3u);
  for (const TReported& r : report.Shown) {
    EXPECT_EQ(r.Caption, u"Review");
    EXPECT_EQ(r.Flags, Platform::MB_OK | Platform::MB_ICONERROR);
    EXPECT_EQ(r.Text, u"Cannot create file \"/x/Tıp.txt\". Permission denied");
  }
}

// An error is reported at the outermost click of the form that is up, which unwinds the handlers
// in between. A nested modal form is a new boundary, so its opener carries on.
TEST_F(TFormsTest, AnErrorEndsTheWholeUserActionThatRaisedIt) {
  TReportRecorder report;
  TDialog dlg(nullptr);
  dlg.SetCaption(u"Outer");
  auto* inner = dlg.Make<TButton>(&dlg);
  inner->OnClick = [](TObject*) { Fail(); };
  auto* outer = dlg.Make<TButton>(&dlg);
  bool outerWentOn = false;
  outer->OnClick = [&](TObject*) {
    inner->Click();  // a handler that clicks another: the error goes to the outer click
    outerWentOn = true;
  };
  // A dialog opened from a handler reports its own errors and stays open.
  TForm nested(nullptr);
  nested.SetCaption(u"Nested");
  auto* nestedButton = nested.Make<TButton>(&nested);
  nestedButton->OnClick = [](TObject*) { Fail(); };
  bool nestedStayedOpen = false, openerWentOn = false;
  auto* opener = dlg.Make<TButton>(&dlg);
  opener->OnClick = [&](TObject*) {
    nested.ShowModal();
    openerWentOn = true;
  };
  Application->OnShowModal = [&](TCustomForm& f) {
    if (&f == &nested) {
      nestedButton->Click();
      // Checked right after the failed click, because the form closes once the hook returns.
      nestedStayedOpen = nested.Visible() && nested.ModalResult() == mrNone;
      return;
    }
    outer->Click();
    opener->Click();
  };
  dlg.ShowModal();
  EXPECT_FALSE(outerWentOn);
  EXPECT_TRUE(nestedStayedOpen);
  EXPECT_TRUE(openerWentOn);
  // Two failures, two boxes: the inner click adds none of its own, and neither does the click that
  // opened the nested form.
  ASSERT_EQ(report.Shown.size(), 2u);
  EXPECT_EQ(report.Shown[0].Caption, u"Outer");
  EXPECT_EQ(report.Shown[1].Caption, u"Nested");
}

// Sends errors through three more routes, an idle update, a menu item and a close query, and
// checks that the dialog works after each.
TEST_F(TFormsTest, FailingUpdatesCloseQueriesAndMenuItemsLeaveTheFormsUsable) {
  TReportRecorder report;
  TDialog dlg(nullptr);
  dlg.SetCaption(u"Dialog");
  auto* list = dlg.Make<TActionList>();
  TAction* action = list->NewAction(u"Go");
  bool failUpdate = true;
  int updates = 0;
  list->OnUpdate = [&](TBasicAction*, bool& handled) {
    ++updates;
    // Set before the throw, so the handler has already claimed the action when the error comes.
    handled = true;
    if (failUpdate) Fail();
  };
  int queries = 0;
  dlg.OnCloseQuery = [&](TObject*, bool&) {
    // An error in the query counts as a refusal even though canClose was not touched, so ShowModal
    // calls the hook a second time.
    if (++queries == 1) Fail();  // the first close is refused by the error
  };
  auto* menu = dlg.Make<TPopupMenu>();
  auto* item = menu->Items()->Add(u"Add to addendum: Tıp");
  item->OnClick = [](TObject*) { Fail(); };
  Application->OnPopupMenu = [&](TPopupMenu&, TPoint) { return item; };
  dlg.Ok->SetPopupMenu(menu);
  int shows = 0;
  Application->OnShowModal = [&](TCustomForm& f) {
    // The second call only closes again; this time the query does not throw and the dialog ends.
    if (++shows > 1) {
      f.Close();
      return;
    }
    Application->Idle();
    failUpdate = false;
    Application->Idle();  // a failed update pass does not block the next ones
    // The popup counts as handled although the chosen item's handler threw.
    EXPECT_TRUE(dlg.Ok->ContextPopup({1, 1}));
    EXPECT_TRUE(action->Enabled());
    f.Close();
  };
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  // One action and two idle passes: the first throws and the second runs normally.
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(shows, 2);
  // One box each for the failed update, the menu item and the first close query.
  ASSERT_EQ(report.Shown.size(), 3u);
  for (const TReported& r : report.Shown) EXPECT_EQ(r.Caption, u"Dialog");
}

// The thrown int is not a std::exception and has no what() to show, so the report must supply a
// text itself.
TEST_F(TFormsTest, AnErrorWithoutAMessageStillGetsOne) {
  TReportRecorder report;
  TForm form(nullptr);
  auto* b = form.Make<TButton>(&form);
  b->OnClick = [](TObject*) { throw 42; };
  Application->SetTitle(u"Norvix Speller");
  b->Click();  // not shown, no caption: the application title
  // Clears the title set above before the checks, so that it does not stay on Application.
  Application->SetTitle(u"");
  ASSERT_EQ(report.Shown.size(), 1u);
  EXPECT_EQ(report.Shown[0].Caption, u"Norvix Speller");
  // Checks only that there is some text, which leaves the wording free to change.
  EXPECT_FALSE(report.Shown[0].Text.empty());
}
