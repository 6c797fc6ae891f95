// List box, rich edit, up-down, check box, status and progress bars, page
// control, and what the controls report to a peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestSupport.h"

using namespace Forms;
using FormsTest::TFormsTest;

namespace {
// Collects indexes from the top down, so expected lists must be in ascending order.
std::vector<int32_t> SelectedEntries(const TListBox& b) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < b.Count(); ++i)
    if (b.Selected(i)) v.push_back(i);
  return v;
}
using Rows = std::vector<int32_t>;
}  // namespace

TEST_F(TFormsTest, SortedListBoxKeepsObjectsAndSelectionOnTheirEntries) {
  TForm form(nullptr);
  auto* box = form.Make<TListBox>(&form);
  box->SetSorted(true);
  box->SetMultiSelect(true);
  // Only the addresses matter: they identify the entries after sorting has moved them, and the
  // values are not read.
  int a = 1, b = 2, c = 3, d = 4;
  box->Items().AddObject(u"delta", &d);
  box->Items().AddObject(u"Alpha", &a);
  box->Items().AddObject(u"charlie", &c);
  // The returned index is the sorted place, 1 here between Alpha and charlie, not the end of the
  // list.
  EXPECT_EQ(box->Items().AddObject(u"Bravo", &b), 1);
  EXPECT_EQ(box->Items().ToVector(), (std::vector<std::u16string>{u"Alpha", u"Bravo", u"charlie", u"delta"}));
  EXPECT_EQ(box->Items().Object<int>(2), &c);
  EXPECT_EQ(box->Items().IndexOf(u"CHARLIE"), 2);  // case ignored
  EXPECT_EQ(box->Items().IndexOf(u"echo"), -1);
  EXPECT_EQ(box->Items().IndexOfObject(&d), 3);
  // Equal texts: a new entry goes after the ones already there.
  int b2 = 5;
  EXPECT_EQ(box->Items().AddObject(u"bravo", &b2), 2);

  // The list is now Alpha, Bravo, bravo, charlie, delta. The selection is on "bravo" and the caret
  // on "charlie", so the following steps can tell the two apart.
  box->SetSelected(2, true);
  box->SetItemIndex(3);  // multi-select: the caret only
  EXPECT_EQ(SelectedEntries(*box), Rows{2});
  EXPECT_EQ(box->ItemIndex(), 3);
  box->Items().Add(u"aardvark");  // before both: they move down with their entries
  EXPECT_EQ(SelectedEntries(*box), Rows{3});
  EXPECT_EQ(box->ItemIndex(), 4);
  box->Items().Delete(0);
  EXPECT_EQ(SelectedEntries(*box), Rows{2});
  box->Items().Delete(2);  // the selected entry goes with its selection
  EXPECT_EQ(box->SelCount(), 0);
  // Deleting "bravo" moved the caret with "charlie" from 3 to 2. Now "charlie" itself goes, and
  // the caret keeps index 2, which is "delta".
  box->Items().Delete(box->ItemIndex());  // the caret stays at its index
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_EQ(box->Items().Strings(2), u"delta");
  box->Items().Delete(2);
  // The caret was on the last entry, so it steps back to the new last one; an emptied list gives
  // -1.
  EXPECT_EQ(box->ItemIndex(), 1);
  box->Items().Clear();
  EXPECT_EQ(box->ItemIndex(), -1);
}

TEST_F(TFormsTest, ListBoxClickAndKeyRules) {
  TForm form(nullptr);
  auto* box = form.Make<TListBox>(&form);
  box->SetMultiSelect(true);
  for (const char16_t* s : {u"a", u"b", u"c", u"d", u"e"}) box->Items().Add(s);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  form.Show();
  // A plain click also sets the anchor for Shift, so the next click selects 1 to 3. Ctrl then
  // toggles entry 2 alone and leaves the caret there.
  box->ClickItem(1);
  box->ClickItem(3, {ssShift});
  EXPECT_EQ(SelectedEntries(*box), (Rows{1, 2, 3}));
  box->ClickItem(2, {ssCtrl});
  EXPECT_EQ(SelectedEntries(*box), (Rows{1, 3}));
  EXPECT_EQ(box->ItemIndex(), 2);
  // The caret goes from 2 to 3, and an arrow key without Shift replaces the selection and moves
  // the anchor to 3. Shift+Home therefore extends from 3 up to 0.
  Press(form, VK_DOWN);
  EXPECT_EQ(SelectedEntries(*box), Rows{3});
  Press(form, VK_HOME, {ssShift});
  EXPECT_EQ(SelectedEntries(*box), (Rows{0, 1, 2, 3}));
  // Three mouse clicks and two key moves: selecting by keyboard raises OnClick too.
  EXPECT_EQ(clicks, 5);
  form.KeyPress(u'E');  // type-ahead, case ignored
  EXPECT_EQ(box->ItemIndex(), 4);
  EXPECT_EQ(SelectedEntries(*box), Rows{4});

  // Single selection: the current entry is the selection.
  box->SetMultiSelect(false);
  box->SetItemIndex(1);
  EXPECT_EQ(SelectedEntries(*box), Rows{1});
  box->SetSelected(3, true);
  EXPECT_EQ(box->ItemIndex(), 3);
  EXPECT_EQ(SelectedEntries(*box), Rows{3});
}

TEST_F(TFormsTest, ListBoxPeerSeesOneChangeAfterEndUpdate) {
  TListBox box(nullptr);
  std::vector<TChange> log;
  box.SetPeer(std::make_unique<FormsTest::TRecordingPeer>(&log));
  box.Items().BeginUpdate();
  for (int i = 0; i < 100; ++i) box.Items().Add(u"x");
  // A caret change inside the update is held back like the items, and each kind of change is then
  // reported once.
  box.SetItemIndex(5);
  EXPECT_TRUE(log.empty());
  box.Items().EndUpdate();
  EXPECT_EQ(FormsTest::Count(log, chItems), 1);
  EXPECT_EQ(FormsTest::Count(log, chItemIndex), 1);
}

TEST_F(TFormsTest, RichEditFormatsSelectedRanges) {
  TRichEdit edit(nullptr);
  edit.SetReadOnly(true);
  edit.SetText(u"Tip tipi TIP tipo");
  // The two starts are the words "Tip" and "TIP". Read-only stops the user, not code, so the
  // formatting still applies.
  for (int32_t start : {0, 9}) {
    edit.SetSel(start, 3);
    edit.SelAttributes().SetStyle({fsBold});
    edit.SelAttributes().SetColor(clRed);
  }
  auto runs = edit.Runs();
  // Runs cover all 17 characters without gaps: 0 to 2 formatted, 3 to 8 default, 9 to 11
  // formatted, 12 to 16 default.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].Start, 0);
  EXPECT_EQ(runs[0].Length, 3);
  EXPECT_EQ(runs[0].Format, (TCharFormat{{fsBold}, clRed}));
  EXPECT_EQ(runs[1].Format, edit.DefaultFormat());
  EXPECT_EQ(runs[2].Start, 9);
  EXPECT_EQ(runs[3].Length, 5);
  EXPECT_EQ(edit.SelText(), u"TIP");
  EXPECT_TRUE(edit.SelAttributes().Style().Contains(fsBold));
  edit.SetSel(15, 99);  // clamped to the text
  // From 15 only two of the 17 characters remain.
  EXPECT_EQ(edit.SelLength(), 2);
  // The default attributes write through to the control's own font.
  edit.DefAttributes().SetName(u"Segoe UI");
  edit.DefAttributes().SetSize(10);
  EXPECT_EQ(edit.Font().Name(), u"Segoe UI");
  EXPECT_EQ(edit.Font().Size(), 10);
  edit.Clear();
  EXPECT_TRUE(edit.Runs().empty());
  edit.SetText(u"abc");
  // Bold and red from the old text must not carry over to text set after Clear.
  EXPECT_EQ(edit.CharFormat(0), edit.DefaultFormat());
}

TEST_F(TFormsTest, UpDownFollowsAndDrivesItsEdit) {
  TForm form(nullptr);
  auto* edit = form.Make<TEdit>(&form);
  edit->SetBounds(60, 10, 40, 21);
  auto* ud = form.Make<TUpDown>(&form);
  ud->SetAssociate(edit);
  // Attaching takes the up-down's 17 pixels out of the edit: 40 - 17 = 23, and the up-down starts
  // at 60 + 23 = 83. The pair together keeps the original width.
  EXPECT_EQ(edit->Width(), 23);
  EXPECT_EQ(ud->BoundsRect(), Bounds(83, 10, 17, 21));
  // Re-attaching after a move places it again without narrowing twice.
  ud->SetAssociate(nullptr);
  edit->SetLeft(70);
  ud->SetAssociate(edit);
  EXPECT_EQ(edit->Width(), 23);
  EXPECT_EQ(ud->Left(), 93);
  // So does attaching the same edit again, without detaching first.
  edit->SetBounds(50, 12, edit->Width(), 23);
  ud->SetAssociate(edit);
  EXPECT_EQ(edit->Width(), 23);
  EXPECT_EQ(ud->BoundsRect(), Bounds(73, 12, 17, 23));
  edit->SetBounds(70, 10, edit->Width(), 21);
  ud->SetAssociate(edit);

  // Position is clamped when set; a range change does not move it.
  ud->SetMin(1);
  ud->SetMax(7);
  ud->SetPosition(3);
  EXPECT_EQ(edit->Text(), u"3");
  // Lowering the maximum leaves position 3 out of range until the next set, which asks for 4 and
  // is clamped to 2.
  ud->SetMax(2);
  EXPECT_EQ(ud->Position(), 3);
  ud->SetPosition(ud->Position() + 1);
  EXPECT_EQ(ud->Position(), 2);
  ud->SetMax(7);
  // The arrows, and the arrow keys in the edit.
  std::vector<TUDBtnType> clicks;
  ud->OnClick = [&](TObject*, TUDBtnType b) { clicks.push_back(b); };
  ud->ClickButton(btNext);
  EXPECT_EQ(ud->Position(), 3);
  form.Show();
  edit->SetFocus();
  // The edit has the focus, yet its Down key steps the up-down and raises the same OnClick as its
  // button, as btPrev.
  Press(form, VK_DOWN);
  EXPECT_EQ(ud->Position(), 2);
  EXPECT_EQ(edit->Text(), u"2");
  EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btPrev}));
  // Text typed into the edit sets the position when it is a number.
  edit->SetText(u"6");
  EXPECT_EQ(ud->Position(), 6);
  // Text that is no number leaves the position as it was.
  edit->SetText(u"zz");
  EXPECT_EQ(ud->Position(), 6);
  // A number out of range takes the nearest end, in the edit too.
  struct TCase {
    const char16_t* Typed;
    int32_t Position;
    const char16_t* Shown;
  };
  // The cases run in order on one control, so each starts from the position before it. The
  // 20-digit number is too large for 32 bits and must still count as above the range, not wrap.
  // Empty text keeps 5 and stays empty, so the user can clear the field before typing.
  for (const TCase& c : {TCase{u"99", 7, u"7"}, TCase{u"0", 1, u"1"}, TCase{u"-5", 1, u"1"},
                         TCase{u"99999999999999999999", 7, u"7"}, TCase{u"5", 5, u"5"}, TCase{u"", 5, u""}}) {
    edit->SetText(c.Typed);
    // Each character is narrowed for the failure message, which suits these plain ASCII inputs.
    EXPECT_EQ(ud->Position(), c.Position) << std::string(c.Typed, c.Typed + std::char_traits<char16_t>::length(c.Typed));
    EXPECT_EQ(edit->Text(), c.Shown);
  }
}

TEST_F(TFormsTest, CheckBoxRaisesOnClickOnEveryChange) {
  TForm form(nullptr);
  auto* four = form.Make<TCheckBox>(&form);
  auto* five = form.Make<TCheckBox>(&form);
  // The link runs one way: setting five by code does not touch four.
  four->OnClick = [&](TObject*) { five->SetChecked(four->Checked()); };
  four->SetChecked(true);  // by code
  EXPECT_TRUE(five->Checked());
  four->SetChecked(true);  // no change, no click
  five->SetChecked(false);
  EXPECT_FALSE(five->Checked());
  form.Show();
  four->SetFocus();
  Press(form, VK_SPACE);  // by the user
  EXPECT_FALSE(four->Checked());
  EXPECT_FALSE(five->Checked());
  // Click toggles like the space bar: four goes from off to on, and its handler takes five along.
  four->Click();
  EXPECT_TRUE(five->Checked());
}

TEST_F(TFormsTest, BarsAndPages) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* status = form.Make<TStatusBar>(&form);
  EXPECT_EQ(status->Align(), alBottom);
  // The default height is 19, so the bar starts at 300 - 19 = 281.
  EXPECT_EQ(status->BoundsRect(), Rect(0, 281, 400, 300));
  TStatusPanel* panel = status->AddPanel();
  std::vector<TChange> log;
  status->SetPeer(std::make_unique<FormsTest::TRecordingPeer>(&log));
  panel->SetText(u"Elapsed Time 532ms");
  panel->SetText(u"Elapsed Time 532ms");
  // Two identical texts give one report, since the second changes nothing.
  EXPECT_EQ(log, std::vector<TChange>{chItems});

  auto* bar = form.Make<TProgressBar>(&form);
  bar->SetMax(4);
  bar->SetPosition(3);
  EXPECT_EQ(bar->Position(), 3);
  bar->SetPosition(9);
  EXPECT_EQ(bar->Position(), 4);
  // Unlike the up-down, the progress bar pulls its position down at once when the maximum drops
  // below it.
  bar->SetMax(2);
  EXPECT_EQ(bar->Position(), 2);

  auto* pages = form.Make<TPageControl>(&form);
  pages->SetBounds(0, 0, 300, 200);
  auto* system = form.Make<TTabSheet>(nullptr);
  // A sheet is made without a parent and joins through this call. The first to join becomes the
  // active page; later ones stay hidden.
  system->SetPageControl(pages);
  auto* author = form.Make<TTabSheet>(nullptr);
  author->SetPageControl(pages);
  auto* comments = form.Make<TTabSheet>(nullptr);
  comments->SetPageControl(pages);
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), system);
  EXPECT_TRUE(system->Visible());
  EXPECT_FALSE(author->Visible());
  // Pages are inset by 2 at the sides and bottom and by 22 at the top for the tabs: 300 - 4 = 296
  // and 200 - 24 = 176.
  EXPECT_EQ(system->BoundsRect(), Bounds(2, 22, 296, 176));
  pages->SetActivePageIndex(2);
  EXPECT_TRUE(comments->Visible());
  EXPECT_FALSE(system->Visible());
  comments->SetTabVisible(false);  // hiding the active tab moves to the first visible one
  EXPECT_EQ(pages->ActivePage(), system);
  // Hiding a tab does not remove its page, so the page keeps its index.
  EXPECT_EQ(comments->PageIndex(), 2);
}

TEST_F(TFormsTest, SettersReportRealChangesToThePeer) {
  TForm form(nullptr);
  auto* edit = form.Make<TEdit>(&form);
  std::vector<TChange> log;
  edit->SetPeer(std::make_unique<FormsTest::TRecordingPeer>(&log));
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetText(u"0");
  edit->SetText(u"0");
  // Hands every setter the value it already has; none of these may reach the peer.
  edit->SetBounds(edit->Left(), edit->Top(), edit->Width(), edit->Height());
  edit->SetEnabled(true);
  edit->SetVisible(true);
  EXPECT_EQ(log, std::vector<TChange>{chText});
  EXPECT_EQ(changes, 1);
  log.clear();
  edit->SetWidth(50);
  edit->SetEnabled(false);
  form.Font().SetSize(12);  // through ParentFont
  // Reports arrive in the order of the calls, one for each change.
  EXPECT_EQ(log, (std::vector<TChange>{chBounds, chEnabled, chFont}));
  // Typing goes through the same setter.
  edit->SetEnabled(true);
  edit->SetText(u"");
  form.Show();
  edit->SetFocus();
  for (char16_t ch : std::u16string(u"tip")) form.KeyPress(ch);
  EXPECT_EQ(edit->Text(), u"tip");
  form.KeyPress(0x08);
  EXPECT_EQ(edit->Text(), u"ti");
  // Each step that altered the text counts once: "0", the empty text, three typed characters and
  // the backspace.
  EXPECT_EQ(changes, 6);
}
