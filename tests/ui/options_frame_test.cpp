// The exclusion options frame on a headless form: summary, check boxes,
// Apply / Undo / Defaults, expanding and collapsing, and the layout that
// follows the font.
#include <gtest/gtest.h>

#include <memory>

#include "forms/Forms.h"
#include "ui/USpellerConfirmOptionsFrame.h"

namespace {

using O = TNVSpellerOption;

// A window system that only measures: every text is 70 pixels wide and 16
// high, so that the layout's figures can be checked exactly.
class TFixedMetricsBackend : public Forms::IBackend {
 public:
  void CreatePeers(Forms::TCustomForm&) override {}
  void CreatePeer(Forms::TControl&) override {}
  void RunModal(Forms::TCustomForm&) override {}
  void ProcessMessages() override {}
  Forms::TMenuItem* Popup(Forms::TPopupMenu&, Forms::TPoint) override { return nullptr; }
  // Ignores both font and text. The expand button adds 24 to this width and 8 to the height below,
  // giving 94 by 24.
  int32_t TextWidth(const Forms::TFont&, std::u16string_view) override { return 70; }
  int32_t TextHeight(const Forms::TFont&) override { return 16; }
  Forms::TColor SystemColor(uint8_t) override { return Forms::clSilver; }
  std::u16string ClipboardText() override { return {}; }
  void SetClipboardText(const std::u16string&) override {}
  bool InputQuery(const std::u16string&, const std::u16string&, std::u16string&) override { return false; }
  bool SelectDirectory(const std::u16string&, std::u16string&, Forms::TCustomForm*) override { return false; }
  Forms::TRect DesktopRect() override { return Forms::Rect(0, 0, 1280, 1024); }
  int32_t BitsPerPixel() override { return 32; }
  void TimersChanged() override {}
  void ReportLater(const std::exception_ptr&, const Forms::TObject*) override {}
};

class OptionsFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FForm = std::make_unique<Forms::TForm>(nullptr);
    FForm->SetClientWidth(600);
    FForm->SetClientHeight(400);
    Frame = FForm->Make<TSpellerConfirmOptionsFrame>(FForm.get());
    // The width of 500 is the collapsed width that the layout test expects to get back after
    // expanding and collapsing.
    Frame->SetBounds(0, 0, 500, 190);
    FForm->Show();
  }
  // Destroys the form; Frame is a plain pointer that the tests don't delete and must not use after
  // this.
  void TearDown() override { FForm.reset(); }

  // Reads the boxes and not Options(), so tests can tell unapplied edits from stored options. Box
  // i stands for the option with value i, so the array must keep the order of the enumeration.
  static TNVSpellerOptions Ticked(const TSpellerConfirmOptionsFrame& f) {
    TNVSpellerOptions s;
    Forms::TCheckBox* boxes[] = {f.CheckBox1, f.CheckBox2, f.CheckBox3, f.CheckBox4, f.CheckBox5, f.CheckBox6};
    for (int i = 0; i < CNVsoCount; ++i)
      if (boxes[i]->Checked()) s.Include(static_cast<O>(i));
    return s;
  }
  // The label's caption and the enabled states are brought up to date in the idle pass, so tests
  // run it after a change and before reading them.
  void Idle() { Forms::Application->Idle(); }

  std::unique_ptr<Forms::TForm> FForm;
  TSpellerConfirmOptionsFrame* Frame = nullptr;
};

// These three match the ticks a new frame shows and the ones the Defaults button sets; a change to
// either has to be made here too.
const TNVSpellerOptions CDefaults{O::CNVsoExcludeWordsWithNumbers, O::CNVsoExcludeMixedCase,
                                  O::CNVsoExcludeSegmentsWithSimilarSource};

TEST(OptionsFrameTexts, SummaryListsTheShortNamesInOrder) {
  // The names follow the option order, not the order in which the set was written. When both
  // uppercase options are on, just the wider one is named, so 0x3F, with its six bits set, lists
  // five names.
  const struct { TNVSpellerOptions Options; std::u16string Text; } cases[] = {
      {CDefaults, u"Currently Excluding: Words with numbers, Mixed case words in source, Segments with source=target"},
      {{O::CNVsoExcludeUppercaseWords, O::CNVsoExcludeUppercaseWordsInSource}, u"Currently Excluding: UPPERCASE words"},
      {{O::CNVsoExcludeUppercaseWordsInSource}, u"Currently Excluding: UPPERCASE words in source"},
      {{}, u"Currently Excluding: "},
      {TNVSpellerOptions::FromByte(0x3F),
       u"Currently Excluding: Words with numbers, Mixed case words in source, Segments with source=target, "
       u"UPPERCASE words, Abbreviations"},
      {{O::CNVsoExcludeAbbreviations, O::CNVsoExcludeWordsWithNumbers},
       u"Currently Excluding: Words with numbers, Abbreviations"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TSpellerConfirmOptionsFrame::OptionsSummary(c.Options), c.Text) << int(c.Options.ToByte());
  // Valid indexes run from 0 to 5; -1 and 6 lie just outside and give an empty text instead of an
  // error.
  EXPECT_EQ(TSpellerConfirmOptionsFrame::ShortOptionName(-1), u"");
  EXPECT_EQ(TSpellerConfirmOptionsFrame::ShortOptionName(6), u"");
  EXPECT_EQ(TSpellerConfirmOptionsFrame::ShortOptionName(1), u"Mixed case words in source");
}

TEST(OptionsFrameTexts, Windows2000GetsPlainLetterCaptions) {
  // The first argument is the expanded state, the second asks for the plain letters in place of
  // the triangles.
  EXPECT_EQ(TSpellerConfirmOptionsFrame::ExpandCaption(false, false), u"Exclusions \u25BC");
  EXPECT_EQ(TSpellerConfirmOptionsFrame::ExpandCaption(true, false), u"Exclusions \u25B2");
  EXPECT_EQ(TSpellerConfirmOptionsFrame::ExpandCaption(false, true), u"Exclusions v");
  EXPECT_EQ(TSpellerConfirmOptionsFrame::ExpandCaption(true, true), u"Exclusions ^");
}

TEST_F(OptionsFrameTest, FreshFrameShowsTheDesignTicksButHoldsNoOptions) {
  // Boxes and stored options start out different: three ticks are shown while the stored set is
  // empty. An owner has to call SetOptions or Undo before the two agree.
  EXPECT_TRUE(Frame->Options().Empty());
  EXPECT_EQ(Ticked(*Frame), CDefaults);
  EXPECT_FALSE(Frame->Expanded());
  EXPECT_FALSE(Frame->MainPanel->Enabled());
  EXPECT_EQ(Frame->ActionSettings->Caption(), u"Exclusions \u25BC");   // this system is not Windows 2000
  EXPECT_EQ(Frame->ExpandButton->Caption(), u"Exclusions \u25BC");
  EXPECT_EQ(Frame->CheckBox2->Caption(), u"Words in mixed case with a match in source text");
  EXPECT_EQ(Frame->CheckBox5->Left(), 24);   // indented under CheckBox4

  // Writing the current (empty) value changes nothing; Undo shows it.
  Frame->SetOptions({});
  EXPECT_EQ(Ticked(*Frame), CDefaults);
  Frame->Undo();
  EXPECT_TRUE(Ticked(*Frame).Empty());
}

TEST_F(OptionsFrameTest, LabelSummarisesTheAppliedOptionsWhileCollapsed) {
  Frame->SetOptions(CDefaults);
  Idle();
  EXPECT_EQ(Frame->SettingsLabel->Caption(),
            u"Currently Excluding: Words with numbers, Mixed case words in source, Segments with source=target");
  // While expanded, the label gives way to a fixed text, as the ticks may no longer match the
  // stored options.
  Frame->SetExpanded(true);
  Idle();
  EXPECT_EQ(Frame->SettingsLabel->Caption(), u"Editing...");
  Frame->CheckBox6->Click();   // an edit does not reach the summary
  // Collapsing this way doesn't apply anything: the sixth box was clicked, yet the summary still
  // lists the three stored options.
  Frame->SetExpanded(false);
  Idle();
  EXPECT_EQ(Frame->SettingsLabel->Caption(),
            u"Currently Excluding: Words with numbers, Mixed case words in source, Segments with source=target");
}

TEST_F(OptionsFrameTest, UppercaseWordsIncludesThoseWithAMatchInSource) {
  Frame->SetFontSize(8);
  Frame->SetExpanded(true);
  Idle();
  EXPECT_TRUE(Frame->CheckBox5->Enabled());
  // Ticking the fourth box also ticks the fifth and disables it, because the wider option already
  // covers it. Unticking the fourth clears the fifth and enables it again.
  Frame->CheckBox4->Click();
  Idle();
  EXPECT_TRUE(Frame->CheckBox4->Checked());
  EXPECT_TRUE(Frame->CheckBox5->Checked());
  EXPECT_FALSE(Frame->CheckBox5->Enabled());
  Frame->CheckBox4->Click();
  Idle();
  EXPECT_FALSE(Frame->CheckBox5->Checked());
  EXPECT_TRUE(Frame->CheckBox5->Enabled());
  // The fifth box alone can be ticked again.
  Frame->CheckBox5->Click();
  // The three design ticks are still part of the result, since this test never calls SetOptions.
  EXPECT_EQ(Ticked(*Frame), (CDefaults | TNVSpellerOptions{O::CNVsoExcludeUppercaseWordsInSource}));
}

TEST_F(OptionsFrameTest, DefaultsTicksTheFirstThreeAndWaitsForApply) {
  Frame->SetFontSize(8);
  Frame->SetOptions({O::CNVsoExcludeAbbreviations});
  Frame->SetExpanded(true);
  Idle();
  EXPECT_TRUE(Frame->ActionSetDefaults->Enabled());
  // Starting from the sixth box alone, these four clicks tick the first three and clear the sixth.
  // The ticks then equal the defaults, and the action is disabled because it would change nothing.
  Frame->CheckBox1->Click();
  Frame->CheckBox2->Click();
  Frame->CheckBox3->Click();
  Frame->CheckBox6->Click();
  Idle();
  EXPECT_EQ(Ticked(*Frame), CDefaults);
  EXPECT_FALSE(Frame->ActionSetDefaults->Enabled());
  EXPECT_FALSE(Frame->DefaultsButton->Enabled());

  Frame->CheckBox4->Click();
  Frame->CheckBox6->Click();
  Idle();
  EXPECT_TRUE(Frame->DefaultsButton->Enabled());
  // Changes ticks and focus but not the stored options, which remain at abbreviations alone until
  // Apply.
  Frame->DefaultsButton->Click();
  EXPECT_EQ(Ticked(*Frame), CDefaults);
  EXPECT_EQ(FForm->ActiveControl(), Frame->CheckBox1);
  EXPECT_EQ(Frame->Options(), TNVSpellerOptions{O::CNVsoExcludeAbbreviations});
}

TEST_F(OptionsFrameTest, ApplyStoresTheTicksCollapsesAndNotifies) {
  Frame->SetFontSize(8);
  Frame->SetOptions(CDefaults);
  int applied = 0;
  Forms::TObject* sender = nullptr;
  // The handler runs inside the click on Apply, after the frame has stored the ticks and
  // collapsed.
  Frame->OnApply = [&](Forms::TObject* Sender) {
    ++applied;
    sender = Sender;
    EXPECT_FALSE(Frame->Expanded());   // collapsed before the dialog hears of it
  };
  Frame->ExpandButton->Click();
  ASSERT_TRUE(Frame->Expanded());
  // From options 0, 1 and 2, the first click removes 0 and the second adds 5, so Apply should
  // store 1, 2 and 5.
  Frame->CheckBox1->Click();
  Frame->CheckBox6->Click();
  Frame->ApplyButton->Click();
  EXPECT_EQ(applied, 1);
  // The sender is the frame itself, not the button that was clicked.
  EXPECT_EQ(sender, Frame);
  EXPECT_FALSE(Frame->Expanded());
  EXPECT_EQ(Frame->Options(), (TNVSpellerOptions{O::CNVsoExcludeMixedCase, O::CNVsoExcludeSegmentsWithSimilarSource,
                                                 O::CNVsoExcludeAbbreviations}));
  Idle();
  EXPECT_EQ(Frame->SettingsLabel->Caption(),
            u"Currently Excluding: Mixed case words in source, Segments with source=target, Abbreviations");
}

TEST_F(OptionsFrameTest, CollapsingThroughUndoRestoresBoxesAndSize) {
  Frame->SetFontSize(8);
  Frame->SetOptions({O::CNVsoExcludeWordsWithNumbers});
  // Kept for comparison, because expanding replaces both sizes with ExpWidth and ExpHeight and
  // collapsing has to bring them back.
  const int32_t collapsedWidth = Frame->Width(), collapsedHeight = Frame->Height();
  EXPECT_EQ(collapsedHeight, Frame->TopPanel->Height());

  Frame->ExpandButton->Click();
  EXPECT_TRUE(Frame->Expanded());
  EXPECT_TRUE(Frame->MainPanel->Enabled());
  EXPECT_EQ(Frame->Width(), Frame->ExpWidth());
  EXPECT_EQ(Frame->Height(), Frame->ExpHeight());
  EXPECT_EQ(Frame->ExpandButton->Caption(), u"Exclusions \u25B2");
  Frame->CheckBox2->Click();
  Frame->CheckBox6->Click();

  // The dialog's rule when the focus leaves the expanded frame.
  Frame->Undo();
  EXPECT_TRUE(Frame->Expanded());   // Undo leaves the state alone
  Frame->SetExpanded(false);
  EXPECT_EQ(Ticked(*Frame), TNVSpellerOptions{O::CNVsoExcludeWordsWithNumbers});
  EXPECT_EQ(Frame->Width(), collapsedWidth);
  EXPECT_EQ(Frame->Height(), collapsedHeight);
  EXPECT_FALSE(Frame->MainPanel->Enabled());
  EXPECT_EQ(Frame->ExpandButton->Caption(), u"Exclusions \u25BC");

  Frame->ExpandButton->Click();
  EXPECT_EQ(Ticked(*Frame), TNVSpellerOptions{O::CNVsoExcludeWordsWithNumbers});
  // With no edits pending, a second Undo writes the same ticks again and has no visible effect.
  Frame->ActionUndo->Execute();
  EXPECT_EQ(Ticked(*Frame), TNVSpellerOptions{O::CNVsoExcludeWordsWithNumbers});
}

TEST_F(OptionsFrameTest, WritingTheCurrentOptionsKeepsUnappliedEdits) {
  Frame->SetOptions(CDefaults);
  Frame->SetExpanded(true);
  Frame->CheckBox6->Click();
  // Writing an equal set is ignored, so an owner that sets the same options again doesn't wipe out
  // what the user is editing.
  Frame->SetOptions(CDefaults);
  EXPECT_TRUE(Frame->CheckBox6->Checked());
  Frame->SetOptions({O::CNVsoExcludeMixedCase});   // a new value resets every box
  EXPECT_EQ(Ticked(*Frame), TNVSpellerOptions{O::CNVsoExcludeMixedCase});
}

TEST_F(OptionsFrameTest, LayoutFiguresFollowTheMeasuredFont) {
  // Must be in place before SetFontSize, which does the measuring. The old backend is put back at
  // the end of the test, so the checks between use EXPECT: a failing ASSERT would leave early and
  // skip that.
  auto previous = Forms::Application->SetBackend(std::make_unique<TFixedMetricsBackend>());
  Frame->SetFontSize(10);
  EXPECT_EQ(Frame->ExpandButton->Width(), 94);
  EXPECT_EQ(Frame->ExpandButton->Height(), 24);
  // One pixel more than the button's 24. Collapsed, the frame is exactly as high as this panel.
  EXPECT_EQ(Frame->TopPanel->Height(), 25);
  EXPECT_EQ(Frame->Height(), 25);
  EXPECT_EQ(Frame->SettingsLabel->Left(), 110);
  EXPECT_EQ(Frame->SettingsLabel->Height(), 24);
  // The label lies 2 pixels inside the bevel on both sides: it runs from 110 to 496, the bevel
  // from 108 to 498, and the frame ends at 500.
  EXPECT_EQ(Frame->SettingsLabel->Width(), 500 - 110 - 4);
  EXPECT_EQ(Frame->SettingsBevel->BoundsRect(), Forms::Bounds(108, 0, 390, 25));
  EXPECT_TRUE(Frame->SettingsBevel->Anchors().Contains(Forms::akRight));
  // Each row is the text height plus 3, here 16 + 3 = 19, and the first box starts one row down.
  const int32_t tops[] = {19, 38, 57, 76, 95, 114};
  Forms::TCheckBox* boxes[] = {Frame->CheckBox1, Frame->CheckBox2, Frame->CheckBox3,
                               Frame->CheckBox4, Frame->CheckBox5, Frame->CheckBox6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(boxes[i]->Top(), tops[i]) << i;
  EXPECT_EQ(Frame->ExcludeGroupBox->Height(), 136);
  EXPECT_EQ(Frame->ExcludeGroupBox->Width(), 376);
  // The buttons take the expand button's width of 94. The first ends at 8 + 94 = 102, and a gap of
  // 6 puts the second at 108.
  EXPECT_EQ(Frame->ApplyButton->BoundsRect(), Forms::Bounds(8, 148, 94, 27));
  EXPECT_EQ(Frame->DefaultsButton->BoundsRect(), Forms::Bounds(108, 148, 94, 27));
  // The group box's 376 plus 8 on either side.
  EXPECT_EQ(Frame->ExpWidth(), 392);
  // Top panel, the buttons' offset in the main panel, their height and a margin of 6 below: 206 in
  // total.
  EXPECT_EQ(Frame->ExpHeight(), 25 + 148 + 27 + 6);

  // Expanded, the group box and its boxes fit the expanded width.
  Frame->SetExpanded(true);
  EXPECT_EQ(Frame->Width(), 392);
  EXPECT_EQ(Frame->ExcludeGroupBox->Width(), 376);
  // The second box has a long caption, so it is the one checked against the group box's right
  // edge.
  EXPECT_LE(Frame->CheckBox2->Left() + Frame->CheckBox2->Width(), Frame->ExcludeGroupBox->Width());
  Frame->SetExpanded(false);
  EXPECT_EQ(Frame->Width(), 500);
  Forms::Application->SetBackend(std::move(previous));
}

TEST_F(OptionsFrameTest, LayoutFollowsTheDialogFontAndIsStable) {
  // Headless metrics: at 9 pt a text is 14 high and "Exclusions ▼" 65 wide.
  FForm->Font().SetSize(9);
  Frame->SetFontSize(9);
  // The same additions as with the fixed metrics: 65 + 24 = 89 wide and 14 + 8 = 22 high, with
  // rows of 14 + 3 = 17.
  EXPECT_EQ(Frame->ExpandButton->Width(), 65 + 24);
  EXPECT_EQ(Frame->ExpandButton->Height(), 14 + 8);
  EXPECT_EQ(Frame->CheckBox6->Top(), 6 * 17);
  const int32_t expHeight = Frame->ExpHeight(), expWidth = Frame->ExpWidth();
  // The sizes must be worked out from the font afresh; adding to the current ones would make the
  // frame grow with each call.
  Frame->SetFontSize(9);   // the dialog calls it on every activation
  EXPECT_EQ(Frame->ExpHeight(), expHeight);
  EXPECT_EQ(Frame->ExpWidth(), expWidth);
  EXPECT_EQ(Frame->ExpandButton->Height(), 22);

  FForm->Font().SetSize(12);
  Frame->SetFontSize(12);
  // A larger font goes through the same sums, 110 by 26, so the layout must be able to change
  // after it has been set once.
  EXPECT_EQ(Frame->ExpandButton->Width(), 86 + 24);
  EXPECT_EQ(Frame->ExpandButton->Height(), 18 + 8);
  EXPECT_GT(Frame->ExpHeight(), expHeight);
}

}  // namespace
