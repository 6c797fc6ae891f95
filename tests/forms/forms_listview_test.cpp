// The report list view: owner data, row state rules, geometry, custom
// drawing, column fitting, info tips and type-ahead search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTestSupport.h"

using namespace Forms;
using FormsTest::TFormsTest;

namespace {

std::u16string Num(int n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// A form with a virtual list over a vector of words.
class TListForm : public TForm {
 public:
  explicit TListForm(TComponent* aOwner) : TForm(aOwner) {
    SetBounds(0, 0, 400, 300);
    View = Make<TListView>(this);
    View->SetBounds(0, 0, 300, 4 + 19 + 10 * 15);  // header 19, rows 15: ten rows
    View->SetOwnerData(true);
    View->SetMultiSelect(true);
    View->SetHideSelection(false);
    View->AddColumn(u"Word", 100)->SetMinWidth(60);
    TListColumn* count = View->AddColumn(u"Instances", 68);
    count->SetAlignment(taRightJustify);
    View->AddColumn(u"Sample")->SetAutoSize(true);
    View->OnData = [this](TObject*, TListItem* item) {
      if (item->Index() < static_cast<int32_t>(Words.size())) {
        item->SetCaption(Words[static_cast<size_t>(item->Index())]);
        item->SubItems().push_back(Num(item->Index() + 1));
        item->SubItems().push_back(u"sample of " + Words[static_cast<size_t>(item->Index())]);
      } else {
        item->SetCaption(u"???");
      }
    };
    Other = Make<TEdit>(this);
  }
  void Fill(int n) {
    Words.clear();
    for (int i = 0; i < n; ++i) Words.push_back(u"w" + Num(i));
    View->SetItemCount(n);
  }
  std::vector<int32_t> SelectedRows() const {
    std::vector<int32_t> v;
    for (int32_t i = View->NextSelected(0); i >= 0; i = View->NextSelected(i + 1)) v.push_back(i);
    return v;
  }
  TListView* View;
  TEdit* Other;
  std::vector<std::u16string> Words;
};

using Rows = std::vector<int32_t>;

}  // namespace

TEST_F(TFormsTest, ListViewClickAndKeySelectionRules) {
  TListForm f(nullptr);
  f.Fill(30);
  f.Show();
  f.View->SetFocus();
  f.View->ClickRow(3);
  EXPECT_EQ(f.SelectedRows(), Rows{3});
  EXPECT_EQ(f.View->ItemFocused(), 3);
  f.View->ClickRow(6, {ssShift});
  EXPECT_EQ(f.SelectedRows(), (Rows{3, 4, 5, 6}));
  EXPECT_EQ(f.View->ItemFocused(), 6);
  f.View->ClickRow(4, {ssCtrl});  // toggles
  EXPECT_EQ(f.SelectedRows(), (Rows{3, 5, 6}));
  f.View->ClickRow(1, {ssShift});  // range from the anchor (the last plain/ctrl click)
  EXPECT_EQ(f.SelectedRows(), (Rows{1, 2, 3, 4}));
  EXPECT_EQ(f.View->SelCount(), 4);

  // Keys go through the form to the focused list.
  Press(f, VK_DOWN);
  EXPECT_EQ(f.SelectedRows(), Rows{2});
  Press(f, VK_DOWN, {ssShift});
  Press(f, VK_DOWN, {ssShift});
  EXPECT_EQ(f.SelectedRows(), (Rows{2, 3, 4}));
  Press(f, VK_DOWN, {ssCtrl});  // focus only
  EXPECT_EQ(f.View->ItemFocused(), 5);
  EXPECT_EQ(f.SelectedRows(), (Rows{2, 3, 4}));
  Press(f, VK_SPACE, {ssCtrl});
  EXPECT_EQ(f.SelectedRows(), (Rows{2, 3, 4, 5}));
  Press(f, VK_END);
  EXPECT_EQ(f.SelectedRows(), Rows{29});
  EXPECT_EQ(f.View->TopItem(), 20);  // scrolled so that the row shows
  Press(f, VK_PRIOR);
  EXPECT_EQ(f.View->ItemFocused(), 20);
  Press(f, VK_HOME);
  EXPECT_EQ(f.View->TopItem(), 0);

  // Without MultiSelect a row replaces the selection.
  f.View->SetMultiSelect(false);
  f.View->SetSelected(7, true);
  f.View->SetSelected(8, true);
  EXPECT_EQ(f.SelectedRows(), Rows{8});
  f.View->ClickRow(9, {ssShift});
  EXPECT_EQ(f.SelectedRows(), Rows{9});
  // A click on empty space clears the selection.
  f.View->ClickRow(-1);
  EXPECT_EQ(f.View->SelCount(), 0);
}

TEST_F(TFormsTest, ListViewItemCountKeepsStateBelowTheNewCount) {
  TListForm f(nullptr);
  f.Fill(20);
  f.View->SetSelected(2, true);
  f.View->SetSelected(15, true);
  f.View->SetItemFocused(15);
  f.View->MakeVisible(19);
  EXPECT_EQ(f.View->TopItem(), 10);
  f.Words.resize(12);
  f.View->SetItemCount(12);
  EXPECT_EQ(f.SelectedRows(), Rows{2});
  EXPECT_EQ(f.View->ItemFocused(), -1);
  EXPECT_EQ(f.View->TopItem(), 2);  // the last page is full
  EXPECT_EQ(f.View->Item(12), nullptr);
  EXPECT_EQ(f.View->Item(11)->Caption(), u"w11");
  f.View->SetItemCount(0);
  EXPECT_EQ(f.View->SelCount(), 0);
  EXPECT_EQ(f.View->TopItem(), 0);
  EXPECT_EQ(f.View->ItemIndex(), -1);
}

TEST_F(TFormsTest, ListViewGeometryAndAutoSizeColumn) {
  TListForm f(nullptr);
  f.Fill(5);
  // Headless: border 2, header 12 + 7, rows 12 + 3; no scroll bar for five rows.
  EXPECT_EQ(f.View->HeaderHeight(), 19);
  EXPECT_EQ(f.View->RowHeight(), 15);
  EXPECT_EQ(f.View->VisibleRowCount(), 10);
  EXPECT_EQ(f.View->ClientWidth(), 296);
  EXPECT_EQ(f.View->Columns(2)->Width(), 296 - 168);
  EXPECT_EQ(f.View->SubItemRect(2, 1), Rect(100, 19 + 30, 168, 19 + 45));
  EXPECT_EQ(f.View->ItemAt(150, 19 + 31), 2);
  EXPECT_EQ(f.View->ItemAt(150, 10), -1);  // the header
  f.View->SetTopItem(0);

  // More rows than fit: the scroll bar takes room, but the Sample column is
  // re-fitted only on a resize, a column change or WM_WINDOWPOSCHANGED.
  f.Fill(50);
  EXPECT_EQ(f.View->ClientWidth(), 280);
  EXPECT_EQ(f.View->Columns(2)->Width(), 128);
  std::vector<uint32_t> messages;
  TWndMethod old = f.View->WindowProc();
  f.View->SetWindowProc([&](TMessage& m) {
    old(m);
    messages.push_back(m.Msg);
  });
  f.View->Perform(WM_WINDOWPOSCHANGED);
  EXPECT_EQ(f.View->Columns(2)->Width(), 112);
  f.View->Columns(0)->SetWidth(10);  // the minimum width holds
  EXPECT_EQ(f.View->Columns(0)->Width(), 60);
  EXPECT_EQ(f.View->Columns(2)->Width(), 152);
  f.View->SetWidth(400);
  EXPECT_EQ(f.View->Columns(2)->Width(), 252);

  // The user's column drag reaches the replaced window procedure as a header notification.
  std::vector<int32_t> codes;
  f.View->SetWindowProc([&](TMessage& m) {
    old(m);
    if (m.Msg == WM_NOTIFY && m.NMHdr()->hwndFrom == f.View->HeaderHandle()) codes.push_back(m.NMHdr()->code);
  });
  f.View->UserResizedColumn(1, 90);
  f.View->DividerDoubleClick(0);
  EXPECT_EQ(codes, (std::vector<int32_t>{HDN_ENDTRACKW, HDN_DIVIDERDBLCLICKW}));
  EXPECT_EQ(f.View->Columns(1)->Width(), 90);
  EXPECT_EQ(messages, std::vector<uint32_t>{WM_WINDOWPOSCHANGED});
}

TEST_F(TFormsTest, ListViewCustomDrawPipeline) {
  TListForm f(nullptr);
  f.Fill(3);
  f.Show();
  f.View->SetFocus();
  f.View->ClickRow(1);
  std::vector<std::u16string> calls;
  f.View->OnCustomDrawItem = [&](TCustomListView* sender, TListItem* item, TCustomDrawState state, bool&) {
    calls.push_back(u"item " + item->Caption() + (state.Contains(cdsSelected) ? u" sel" : u"") +
                    (state.Contains(cdsFocused) ? u" foc" : u""));
    if (item->Index() == 0) sender->Canvas()->Brush().SetColor(clYellow);
  };
  f.View->OnCustomDrawSubItem = [&](TCustomListView* sender, TListItem* item, int32_t sub, TCustomDrawState,
                                    bool& defaultDraw) {
    calls.push_back(u"sub " + Num(sub) + u" brush " + Num(int(sender->Canvas()->Brush().Color() == clYellow)));
    if (sub == 2) {
      // Drawn by the handler on the canvas it was given.
      defaultDraw = false;
      TRect r = sender->SubItemRect(item->Index(), 2);
      TCanvas* c = sender->Canvas();
      c->Font().SetColor(clRed);
      c->Font().SetStyle({fsUnderline});
      c->TextOut(r.Left + 2, r.Top, item->SubItems()[1]);
    }
  };
  TRecordingCanvas canvas;
  // Handlers draw on the canvas of the paint in progress.
  f.View->OnCustomDrawItem = [&, inner = f.View->OnCustomDrawItem](TCustomListView* s, TListItem* i,
                                                                   TCustomDrawState st, bool& d) {
    calls.push_back(u"canvas " + Num(int(s->Canvas() == &canvas)));
    inner(s, i, st, d);
  };
  f.View->Paint(canvas);
  EXPECT_EQ(calls[0], u"canvas 1");
  EXPECT_EQ(calls[1], u"item w0");
  EXPECT_EQ(calls[2], u"sub 0 brush 1");  // the item's brush carries into its cells
  EXPECT_EQ(calls[6], u"item w1 sel foc");
  EXPECT_EQ(calls[7], u"sub 0 brush 0");
  EXPECT_EQ(calls.size(), 15u);
  std::vector<std::u16string> texts = canvas.Texts();
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"w0", u"1", u"sample of w0", u"w1", u"2", u"sample of w1",
                                                u"w2", u"3", u"sample of w2"}));
  // Default cells: filled with the brush, text in the font colour, columns aligned.
  const auto& ops = canvas.Ops;
  auto cell = std::find_if(ops.begin(), ops.end(), [](const auto& op) { return op.Text == u"2"; });
  ASSERT_NE(cell, ops.end());
  EXPECT_TRUE(cell->Format.Contains(tfRight));
  EXPECT_EQ(cell->BrushColor, clHighlight);
  EXPECT_EQ(cell->FontColor, clHighlightText);
  auto sample = std::find_if(ops.begin(), ops.end(), [](const auto& op) { return op.Text == u"sample of w2"; });
  EXPECT_EQ(sample->Kind, TRecordingCanvas::opTextOut);
  EXPECT_EQ(sample->FontColor, clRed);
  EXPECT_TRUE(sample->FontStyle.Contains(fsUnderline));
  EXPECT_EQ(sample->Rect.Top, 19 + 30);

  // Not focused: the selected row keeps a visible, inactive selection.
  f.Other->SetFocus();
  calls.clear();
  canvas.Clear();
  f.View->PaintRow(canvas, 1);
  EXPECT_EQ(calls[1], u"item w1 sel");
  auto w1 = std::find_if(canvas.Ops.begin(), canvas.Ops.end(), [](const auto& op) { return op.Text == u"w1"; });
  EXPECT_EQ(w1->BrushColor, clBtnFace);
  // The item handler may take over the whole row.
  f.View->OnCustomDrawItem = [](TCustomListView*, TListItem*, TCustomDrawState, bool& d) { d = false; };
  canvas.Clear();
  f.View->PaintRow(canvas, 0);
  EXPECT_TRUE(canvas.Ops.empty());
}

TEST_F(TFormsTest, ListViewInfoTipsAndTypeAhead) {
  TListForm f(nullptr);
  f.Words = {u"alpha", u"Beta", u"bravo", u"charlie"};
  f.View->SetItemCount(4);
  f.View->OnInfoTip = [](TObject*, TListItem* item, std::u16string& tip) { tip = u"tip for " + item->Caption(); };
  EXPECT_EQ(f.View->InfoTip(2), u"tip for bravo");
  EXPECT_EQ(f.View->InfoTip(9), u"");

  std::vector<std::u16string> searched;
  f.View->OnDataFind = [&](TObject*, TItemFind find, const std::u16string& text, const TPoint&, void*, int32_t,
                           TSearchDirection dir, bool, int32_t& index) {
    EXPECT_EQ(find, ifPartialString);
    EXPECT_EQ(dir, sdAll);
    searched.push_back(text);
    for (int32_t i = 0; i < static_cast<int32_t>(f.Words.size()); ++i)
      if (f.Words[static_cast<size_t>(i)].size() >= text.size() &&
          std::equal(text.begin(), text.end(), f.Words[static_cast<size_t>(i)].begin(),
                     [](char16_t a, char16_t b) { return (a | 0x20) == (b | 0x20); })) {
        index = i;
        return;
      }
  };
  f.Show();
  f.View->SetFocus();
  f.KeyPress(u'b');
  EXPECT_EQ(f.View->ItemFocused(), 1);
  FormsTest::Now() += 400;
  f.KeyPress(u'r');  // within the pause: "br"
  EXPECT_EQ(f.View->ItemFocused(), 2);
  EXPECT_EQ(f.SelectedRows(), Rows{2});
  FormsTest::Now() += 1500;
  f.KeyPress(u'c');  // a new search
  EXPECT_EQ(f.View->ItemFocused(), 3);
  f.KeyPress(u'x');  // "cx": nothing, the row stays
  EXPECT_EQ(f.View->ItemFocused(), 3);
  EXPECT_EQ(searched, (std::vector<std::u16string>{u"b", u"br", u"c", u"cx"}));
}

TEST_F(TFormsTest, ListViewStoredItemsWithCheckMarks) {
  TForm form(nullptr);
  auto* view = form.Make<TListView>(&form);
  view->SetBounds(8, 8, 250, 185);
  view->SetCheckboxes(true);
  view->SetRowSelect(true);
  view->SetShowColumnHeaders(false);
  view->AddColumn(u"")->SetAutoSize(true);
  for (const char16_t* s : {u"Xyz", u"xyz", u"XYZ"}) view->AddItem(s)->SetChecked(true);
  EXPECT_EQ(view->ItemCount(), 3);
  EXPECT_EQ(view->HeaderHeight(), 0);
  EXPECT_EQ(view->RowHeight(), 16);
  form.Show();
  view->SetFocus();
  // A click on the box toggles the mark; Space toggles the focused row's.
  std::vector<int32_t> checked;
  view->OnItemChecked = [&](TObject*, TListItem* item) { checked.push_back(item->Index()); };
  view->MouseDown(mbLeft, {}, 5, 16 + 5);
  EXPECT_FALSE(view->Item(1)->Checked());
  EXPECT_EQ(view->ItemFocused(), 1);
  Press(form, VK_DOWN);
  Press(form, VK_SPACE);
  EXPECT_FALSE(view->Item(2)->Checked());
  EXPECT_TRUE(view->Item(0)->Checked());
  EXPECT_EQ(checked, (std::vector<int32_t>{1, 2}));
  // Deleting shifts the row state below.
  view->SetSelected(2, true);
  view->DeleteItem(0);
  EXPECT_EQ(view->ItemCount(), 2);
  EXPECT_TRUE(view->Selected(1));
  EXPECT_EQ(view->ItemFocused(), 1);
  EXPECT_EQ(view->Item(1)->Caption(), u"XYZ");
  EXPECT_EQ(view->Item(1)->Index(), 1);
  EXPECT_EQ(view->FindCaption(u"XY", true), 0);
  EXPECT_EQ(view->FindCaption(u"xyz", false, 1), 1);
}

TEST_F(TFormsTest, ListViewPeerSeesChangesOnceAfterEndUpdate) {
  TListForm f(nullptr);
  f.Fill(10);
  std::vector<TChange> log;
  f.View->SetPeer(std::make_unique<FormsTest::TRecordingPeer>(&log));
  f.View->BeginUpdate();
  f.View->BeginUpdate();
  for (int i = 0; i < 5; ++i) f.View->SetSelected(i, true);
  f.View->SetItemCount(8);
  f.View->SetItemFocused(3);
  f.View->EndUpdate();
  EXPECT_TRUE(log.empty());  // still inside the outer pair
  EXPECT_EQ(f.View->SelCount(), 5);  // the state itself changed at once
  f.View->EndUpdate();
  EXPECT_EQ(FormsTest::Count(log, chSelection), 1);
  EXPECT_EQ(FormsTest::Count(log, chItemCount), 1);
  EXPECT_EQ(FormsTest::Count(log, chItemIndex), 1);
  log.clear();
  f.View->SetItemFocused(3);  // no change, nothing reported
  f.View->SetSelected(0, true);
  EXPECT_TRUE(log.empty());
  f.View->SetSelected(0, false);
  EXPECT_EQ(log, std::vector<TChange>{chSelection});
}
