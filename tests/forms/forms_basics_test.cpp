// Value types, headless text metrics, and the align / anchor layout.
#include <gtest/gtest.h>

#include "FormsTestSupport.h"

using namespace Forms;
using FormsTest::TFormsTest;

TEST(FormsTypes, ShortCutTextRoundTrip) {
  struct Case { TShortCut sc; const char16_t* text; } cases[] = {
      {ShortCut(VK_F5, {}), u"F5"},
      {ShortCut(VK_F5, {ssCtrl}), u"Ctrl+F5"},
      {ShortCut(VK_F12, {ssAlt}), u"Alt+F12"},
      {ShortCut(VK_RIGHT, {ssCtrl, ssShift}), u"Shift+Ctrl+Right"},
      {ShortCut('C', {ssCtrl}), u"Ctrl+C"},
      {ShortCut(VK_DOWN, {ssCtrl}), u"Ctrl+Down"},
      {ShortCut(VK_RETURN, {}), u"Enter"},
      {ShortCut(VK_ESCAPE, {}), u"Esc"},
  };
  // Each pair is checked in both directions. The text has a fixed modifier order, Shift before
  // Ctrl, whatever order the set was written in.
  for (const auto& c : cases) {
    EXPECT_EQ(ShortCutToText(c.sc), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.sc);
  }
  EXPECT_EQ(ShortCutToText(0), u"");
  // A valid modifier does not save an unknown key: the whole text gives 0, the value for no
  // shortcut, which in turn is shown as empty text.
  EXPECT_EQ(TextToShortCut(u"Ctrl+Nothing"), 0);
  EXPECT_EQ(TextToShortCut(u"ctrl+f5"), ShortCut(VK_F5, {ssCtrl}));
  uint16_t key;
  TShiftState shift;
  ShortCutToKey(ShortCut(VK_LEFT, {ssCtrl, ssShift}), key, shift);
  EXPECT_EQ(key, VK_LEFT);
  EXPECT_EQ(shift, (TShiftState{ssCtrl, ssShift}));
}

// An ampersand marks the character after it, and GetHotkey returns that character in upper case,
// so "&folder" gives F. A doubled ampersand stands for a literal one, and one at the very end
// marks nothing; both give 0.
TEST(FormsTypes, AcceleratorsInCaptions) {
  EXPECT_EQ(StripHotkey(u"&Unknown Words"), u"Unknown Words");
  EXPECT_EQ(GetHotkey(u"&Unknown Words"), u'U');
  EXPECT_EQ(GetHotkey(u"Addendum &folder"), u'F');
  EXPECT_EQ(StripHotkey(u"Fish && Chips"), u"Fish & Chips");
  EXPECT_EQ(GetHotkey(u"Fish && Chips"), 0);
  EXPECT_EQ(GetHotkey(u"Trailing&"), 0);
}

TEST(FormsTypes, FontSizeAndHeightFollowEachOther) {
  TFont f;
  EXPECT_EQ(f.Name(), u"Tahoma");
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Height(), -11);
  int changes = 0;
  f.OnChange = [&] { ++changes; };
  f.SetSize(10);
  EXPECT_EQ(f.Height(), -13);
  f.SetHeight(-19);
  EXPECT_EQ(f.Size(), 14);
  f.SetSize(14);  // the same font: no change
  EXPECT_EQ(changes, 2);
  f.SetStyle({fsBold});
  EXPECT_TRUE(f.Style().Contains(fsBold));
  EXPECT_EQ(changes, 3);
}

TEST(FormsTypes, ColoursResolveWithoutBackend) {
  // Red sits in the lowest byte, so the value reads as blue, green, red from the top.
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
  EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
  EXPECT_NE(clWindow, clWhite);  // a system colour equals only itself
}

TEST_F(TFormsTest, HeadlessMetricsAndAutoSizeLabels) {
  TFont f;  // 8 pt
  EXPECT_EQ(TextWidthOf(f, u"abcde"), 24);  // 5 * 4.8 = 24
  EXPECT_EQ(TextHeightOf(f), 12);
  f.SetSize(9);
  EXPECT_EQ(TextWidthOf(f, u"abc"), 16);   // 3 * 5.4 = 16.2
  EXPECT_EQ(TextHeightOf(f), 14);          // 13.5 rounded up

  TForm form(nullptr);
  auto* label = form.Make<TLabel>(&form);
  label->SetCaption(u"&False Alarms");  // shown as "False Alarms": 12 characters
  // 12 * 4.8 = 57.6, rounded to 58; the ampersand takes no width.
  EXPECT_EQ(label->Width(), 58);
  EXPECT_EQ(label->Height(), 12);
  form.Font().SetSize(10);  // followed through ParentFont
  EXPECT_EQ(label->Font().Size(), 10);
  // At 10 points, 12 * 6 = 72 wide and 10 * 1.5 = 15 high.
  EXPECT_EQ(label->Width(), 72);
  EXPECT_EQ(label->Height(), 15);
  label->SetBounds(8, 8, 0, 0);  // placed: the size stays that of the text
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 8, 72, 15));
  label->SetAutoSize(false);
  label->SetBounds(8, 8, 40, 20);
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 8, 40, 20));
  // Turning it on again fits the label at once, from 40 back to 72, without waiting for a change
  // of text or font.
  label->SetAutoSize(true);
  EXPECT_EQ(label->Width(), 72);
  // Changing the label's own font ends ParentFont, so the form's later change to 12 points no
  // longer reaches it.
  label->Font().SetSize(8);  // its own font now
  EXPECT_FALSE(label->ParentFont());
  form.Font().SetSize(12);
  EXPECT_EQ(label->Font().Size(), 8);
}

TEST_F(TFormsTest, AlignedControlsStackFromTheEdges) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* right = form.Make<TPanel>(&form);
  right->SetWidth(80);
  right->SetAlign(alRight);
  auto* main = form.Make<TPanel>(&form);
  main->SetAlign(alClient);
  auto* segment = form.Make<TPanel>(main);
  segment->SetBounds(0, 200, 10, 139);
  segment->SetAlign(alBottom);
  auto* splitter = form.Make<TSplitter>(main);
  splitter->SetAlign(alBottom);
  splitter->SetHeight(3);  // above the segment panel: its bottom is higher
  auto* top = form.Make<TPanel>(main);
  top->SetHeight(23);
  top->SetAlign(alTop);
  auto* list = form.Make<TPanel>(main);
  list->SetAlign(alClient);

  // Edge panels take their strips first and alClient gets what is left. The right panel leaves 320
  // for main; inside it the segment takes 139 from the bottom (161 to 300), the splitter 3 above
  // that, the top panel 23, and the list keeps 23 to 158.
  EXPECT_EQ(right->BoundsRect(), Rect(320, 0, 400, 300));
  EXPECT_EQ(main->BoundsRect(), Rect(0, 0, 320, 300));
  EXPECT_EQ(segment->BoundsRect(), Rect(0, 161, 320, 300));
  EXPECT_EQ(splitter->BoundsRect(), Rect(0, 158, 320, 161));
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 320, 23));
  EXPECT_EQ(list->BoundsRect(), Rect(0, 23, 320, 158));

  form.SetBounds(0, 0, 500, 400);
  EXPECT_EQ(right->BoundsRect(), Rect(420, 0, 500, 400));
  EXPECT_EQ(segment->BoundsRect(), Rect(0, 261, 420, 400));
  EXPECT_EQ(list->BoundsRect(), Rect(0, 23, 420, 258));

  // The splitter resizes the panel below it, keeping MinSize on both sides.
  splitter->SetMinSize(120);
  EXPECT_EQ(splitter->ResizeControl(), segment);
  // DragBy returns the panel's new size. 139 + 50 = 189, so its top is 400 - 189 = 211, and the
  // list keeps 400 - 23 - 3 - 189 = 185. That leaves it 65 to give before it reaches 120, which
  // limits the next drag.
  EXPECT_EQ(splitter->DragBy(-50), 189);  // up by 50: the panel grows
  EXPECT_EQ(segment->Top(), 211);
  EXPECT_EQ(list->Height(), 185);
  EXPECT_EQ(splitter->DragBy(-500), 189 + 65);  // the list keeps 120
  EXPECT_EQ(list->Height(), 120);
  EXPECT_EQ(splitter->DragBy(1000), 120);  // the panel keeps 120
}

TEST_F(TFormsTest, AnchorsKeepDistancesWhenTheParentResizes) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 354, 195);
  auto* list = form.Make<TListView>(&form);
  list->SetBounds(8, 9, 257, 176);
  list->SetAnchors({akLeft, akTop, akRight, akBottom});
  auto* button = form.Make<TButton>(&form);
  button->SetBounds(271, 9, 75, 25);
  button->SetAnchors({akTop, akRight});
  auto* bottomRight = form.Make<TButton>(&form);
  bottomRight->SetBounds(271, 160, 75, 25);
  bottomRight->SetAnchors({akRight, akBottom});
  auto* centred = form.Make<TPanel>(&form);
  centred->SetBounds(100, 50, 20, 20);
  centred->SetAnchors({});
  auto* plain = form.Make<TBevel>(&form);
  plain->SetBounds(8, 188, 10, 10);

  // Both dimensions grow by 100. Opposite anchors stretch the list, a lone right or bottom anchor
  // moves a button by the full 100, and no anchors move the panel by half, 50. The bevel, with
  // default anchors, stays where it is.
  form.SetBounds(0, 0, 454, 295);
  EXPECT_EQ(list->BoundsRect(), Bounds(8, 9, 357, 276));
  EXPECT_EQ(button->BoundsRect(), Bounds(371, 9, 75, 25));
  EXPECT_EQ(bottomRight->BoundsRect(), Bounds(371, 260, 75, 25));
  EXPECT_EQ(centred->BoundsRect(), Bounds(150, 100, 20, 20));
  EXPECT_EQ(plain->BoundsRect(), Bounds(8, 188, 10, 10));

  // Back to the old size: exactly the old places (no drift).
  form.SetBounds(0, 0, 354, 195);
  EXPECT_EQ(list->BoundsRect(), Bounds(8, 9, 257, 176));
  EXPECT_EQ(centred->BoundsRect(), Bounds(100, 50, 20, 20));

  // A control placed by code takes its new place as the reference.
  form.SetBounds(0, 0, 454, 195);
  // At form width 454 the distance to the right edge becomes 454 - 300 - 75 = 79. Back at 354,
  // Left is 354 - 79 - 75 = 200.
  button->SetLeft(300);
  form.SetBounds(0, 0, 354, 195);
  EXPECT_EQ(button->Left(), 200);
}

TEST_F(TFormsTest, ConstraintsClampEverySize) {
  TForm form(nullptr);
  // The order is minimum width and height, then maximum width and height, where 0 means no limit.
  // Equal minimum and maximum, as for the panel below, pin the size.
  form.SetConstraints({540, 360, 0, 0});
  form.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(form.Width(), 540);
  EXPECT_EQ(form.Height(), 360);
  TPanel fixed(nullptr);
  fixed.SetBounds(0, 0, 250, 149);
  fixed.SetConstraints({250, 149, 250, 149});
  fixed.SetBounds(0, 0, 400, 10);
  EXPECT_EQ(fixed.BoundsRect(), Bounds(0, 0, 250, 149));
}

TEST_F(TFormsTest, CoordinatesConvertThroughParents) {
  TForm form(nullptr);
  form.SetBounds(100, 50, 400, 300);
  auto* panel = form.Make<TPanel>(&form);
  panel->SetBounds(10, 20, 200, 200);
  auto* button = form.Make<TButton>(panel);
  button->SetBounds(5, 6, 25, 25);
  // Each parent adds its offset: (1, 26) is (6, 32) in the panel, (16, 52) in the form and (116,
  // 102) on the screen. The point lies below the 25-pixel button; conversion does not clip.
  EXPECT_EQ(button->ClientToScreen({1, 26}), (TPoint{116, 102}));
  EXPECT_EQ(panel->ScreenToClient({116, 102}), (TPoint{6, 32}));
  EXPECT_EQ(button->ClientToClient({1, 26}, *panel), (TPoint{6, 32}));
}

TEST_F(TFormsTest, OwnershipAndDestructionOrder) {
  auto form = std::make_unique<TForm>(nullptr);
  auto* panel = form->Make<TPanel>(form.get());
  panel->SetName(u"RightPanel");
  // The argument of Make is the parent, not the creator: the form makes the button, but the panel
  // holds it.
  auto* button = form->Make<TButton>(panel);
  EXPECT_EQ(form->FindComponent(u"RightPanel"), panel);
  EXPECT_EQ(button->Parent(), panel);
  EXPECT_EQ(button->ParentForm(), form.get());
  // A dialog constructed with an owner is only registered with it.
  auto child = std::make_unique<TForm>(form.get());
  EXPECT_EQ(child->Owner(), form.get());
  // The owner goes first while the dialog is still held by its own pointer. The form must neither
  // delete it, which would free it twice, nor leave it a dangling Owner.
  form.reset();
  EXPECT_EQ(child->Owner(), nullptr);
}
