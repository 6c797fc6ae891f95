#include "ui/USpellerConfirmOptionsFrame.h"

#include "common/UVersionInfo.h"

namespace {

// The texts, CCheckPositions and FChecks are all indexed by the same option ordinal, so a new or
// moved option has to change in all three.
struct TOptionText {
  const char16_t* CheckCaption;   // the check box
  const char16_t* ShortName;      // the summary
};

// By ordinal of TNVSpellerOption.
constexpr TOptionText COptionTexts[CNVsoCount] = {
    {u"Words with numbers", u"Words with numbers"},
    {u"Words in mixed case with a match in source text", u"Mixed case words in source"},
    {u"Segments where target text matches source text", u"Segments with source=target"},
    {u"Words in UPPERCASE", u"UPPERCASE words"},
    {u"Words in UPPERCASE with a match in source text", u"UPPERCASE words in source"},
    {u"Abbreviations", u"Abbreviations"},
};

// Design positions of the check boxes in the group box; the fifth is
// indented under the fourth, whose choice includes it.
constexpr Forms::TPoint CCheckPositions[CNVsoCount] = {{8, 16}, {8, 32}, {8, 48}, {8, 63}, {24, 79}, {8, 95}};

constexpr int32_t CCheckRightMargin = 8;

}  // namespace

TSpellerConfirmOptionsFrame::TSpellerConfirmOptionsFrame(Forms::TComponent* aOwner) : TFrame(aOwner) {
  CreateDesign();
  // Has to follow CreateDesign, which creates the boxes; earlier, this would copy null pointers.
  // Index i holds the box for option ordinal i, which the loops over CNVsoCount rely on.
  FChecks = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
  FWindows2000 = Vesku::Common::IsWindows2000();
  ActionSettings->SetCaption(ExpandCaption(false, FWindows2000));
  // Collapsed from the start: the controls below the top line take no input
  // until the frame is expanded.
  MainPanel->SetEnabled(false);
}

void TSpellerConfirmOptionsFrame::CreateDesign() {
  using namespace Forms;
  SetBounds(0, 0, 304, 190);

  FrameActionList = Make<TActionList>();
  FrameActionList->OnUpdate = [this](TBasicAction* Action, bool& Handled) { FrameActionListUpdate(Action, Handled); };
  ActionSettings = FrameActionList->NewAction(u"Settings \u25BC");
  ActionSettings->OnExecute = [this](TObject* Sender) { ActionSettingsExecute(Sender); };
  ActionSettings->SetShortCut(ShortCut(VK_F4, {}));  // the panel by keyboard
  ActionApply = FrameActionList->NewAction(u"&Apply");
  ActionApply->OnExecute = [this](TObject* Sender) { ActionApplyExecute(Sender); };
  ActionUndo = FrameActionList->NewAction(u"&Undo");
  ActionUndo->OnExecute = [this](TObject* Sender) { ActionUndoExecute(Sender); };
  ActionSetDefaults = FrameActionList->NewAction(u"&Defaults");
  ActionSetDefaults->OnExecute = [this](TObject* Sender) { ActionSetDefaultsExecute(Sender); };

  TopPanel = Make<TPanel>(this);
  TopPanel->SetBounds(0, 0, 304, 23);
  TopPanel->SetAlign(alTop);
  TopPanel->SetBevelOuter(bvNone);

  ExpandButton = Make<TButton>(TopPanel);
  ExpandButton->SetBounds(0, 0, 74, 21);
  ExpandButton->SetAction(ActionSettings);
  ExpandButton->SetTabStop(false);

  // The label's size is set by the layout, not by its text; it follows the
  // frame's width like the bevel that frames it.
  SettingsLabel = Make<TLabel>(TopPanel);
  SettingsLabel->SetAutoSize(false);
  SettingsLabel->SetBounds(80, 3, 221, 13);
  SettingsLabel->SetAnchors({akLeft, akTop, akRight});
  SettingsLabel->SetShowAccelChar(false);
  SettingsLabel->SetCaption(u"Default Options");

  SettingsBevel = Make<TBevel>(TopPanel);
  SettingsBevel->SetBounds(80, 3, 225, 15);
  SettingsBevel->SetShape(bsFrame);

  MainPanel = Make<TPanel>(this);
  MainPanel->SetBounds(0, 23, 304, 167);
  MainPanel->SetAlign(alClient);
  MainPanel->SetBevelInner(bvLowered);

  // The group box and its check boxes keep the widths the layout gives them:
  // the frame is narrowed to its expanded width when it opens, which would
  // squeeze right-anchored children.
  ExcludeGroupBox = Make<TGroupBox>(MainPanel);
  ExcludeGroupBox->SetBounds(8, 8, 289, 121);
  ExcludeGroupBox->SetCaption(u"Exclude");

  TCheckBox** boxes[CNVsoCount] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6};
  for (int i = 0; i < CNVsoCount; ++i) {
    TCheckBox* box = Make<TCheckBox>(ExcludeGroupBox);
    const TPoint at = CCheckPositions[i];
    box->SetBounds(at.X, at.Y, ExcludeGroupBox->Width() - at.X - CCheckRightMargin, 17);
    box->SetCaption(COptionTexts[i].CheckCaption);
    box->SetTabStop(true);
    *boxes[i] = box;
  }
  CheckBox1->SetChecked(true);
  CheckBox2->SetChecked(true);
  CheckBox3->SetChecked(true);
  CheckBox4->OnClick = [this](TObject* Sender) { CheckBox4Click(Sender); };

  ApplyButton = Make<TButton>(MainPanel);
  ApplyButton->SetBounds(8, 136, 74, 25);
  ApplyButton->SetAction(ActionApply);
  ApplyButton->SetTabStop(true);

  DefaultsButton = Make<TButton>(MainPanel);
  DefaultsButton->SetBounds(88, 136, 74, 25);
  DefaultsButton->SetAction(ActionSetDefaults);
  DefaultsButton->SetTabStop(true);
}

std::u16string TSpellerConfirmOptionsFrame::ExpandCaption(bool aExpanded, bool aWindows2000) {
  if (aWindows2000) return aExpanded ? u"Exclusions ^" : u"Exclusions v";
  return aExpanded ? u"Exclusions \u25B2" : u"Exclusions \u25BC";
}

std::u16string TSpellerConfirmOptionsFrame::ShortOptionName(int aOrdinal) {
  if (aOrdinal < 0 || aOrdinal >= CNVsoCount) return {};
  return COptionTexts[aOrdinal].ShortName;
}

// With both upper-case options and abbreviations set, the result is "Currently Excluding:
// UPPERCASE words, Abbreviations". An empty set gives the prefix alone.
std::u16string TSpellerConfirmOptionsFrame::OptionsSummary(TNVSpellerOptions aOptions) {
  std::u16string list;
  for (int i = 0; i < CNVsoCount; ++i) {
    const auto option = static_cast<TNVSpellerOption>(i);
    if (!aOptions.Contains(option)) continue;
    // Excluding every upper-case word covers those with a match in the source.
    if (option == CNVsoExcludeUppercaseWordsInSource && aOptions.Contains(CNVsoExcludeUppercaseWords)) continue;
    if (!list.empty()) list += u", ";
    list += ShortOptionName(i);
  }
  return u"Currently Excluding: " + list;
}

void TSpellerConfirmOptionsFrame::SetCheckStates(TNVSpellerOptions aOptions) {
  // Ordinal order sets CheckBox5 after CheckBox4, so its own value stands even if setting
  // CheckBox4 runs CheckBox4Click.
  for (int i = 0; i < CNVsoCount; ++i) FChecks[i]->SetChecked(aOptions.Contains(static_cast<TNVSpellerOption>(i)));
}

TNVSpellerOptions TSpellerConfirmOptionsFrame::GetCheckStates() const {
  TNVSpellerOptions options;
  for (int i = 0; i < CNVsoCount; ++i)
    if (FChecks[i]->Checked()) options.Include(static_cast<TNVSpellerOption>(i));
  return options;
}

void TSpellerConfirmOptionsFrame::SetOptions(TNVSpellerOptions aValue) {
  if (aValue == FOptions) return;
  FOptions = aValue;
  SetCheckStates(FOptions);
}

void TSpellerConfirmOptionsFrame::SetExpanded(bool aValue) {
  FExpanded = aValue;
  if (aValue) {
    MainPanel->SetEnabled(true);
    // The collapsed size has to be read before SetHeight and SetWidth below overwrite it.
    FWidth = Width();
    FHeight = Height();
    ActionSettings->SetCaption(ExpandCaption(true, FWindows2000));
    SetHeight(FExpHeight);
    SetWidth(FExpWidth);
  } else {
    MainPanel->SetEnabled(false);
    ActionSettings->SetCaption(ExpandCaption(false, FWindows2000));
    // FHeight and FWidth start at 0 and are filled by expanding, so a collapse presupposes an
    // earlier expand.
    SetHeight(FHeight);
    SetWidth(FWidth);
  }
}

void TSpellerConfirmOptionsFrame::SetFontSize(int32_t) {
  // The label does not size itself, so its height is what an auto-sized
  // label would measure: the text height of its font.
  const int32_t h = Forms::TextHeightOf(SettingsLabel->Font());
  const int32_t t = Forms::TextWidthOf(SettingsLabel->Font(), Forms::StripHotkey(ActionSettings->Caption()));

  // With h = 13 and t = 50 the button becomes 74 by 21, the top panel 22 high, and the label
  // starts at 0 + 74 + 16 = 90 if the button is at left 0.
  ExpandButton->SetWidth(t + 24);
  ExpandButton->SetHeight(h + 8);

  TopPanel->SetHeight(ExpandButton->Height() + 1);
  SettingsLabel->SetHeight(ExpandButton->Height());
  SettingsLabel->SetLeft(ExpandButton->Left() + ExpandButton->Width() + 16);
  SettingsLabel->SetWidth(TopPanel->Width() - SettingsLabel->Left() - 4);

  // Leaves just the top line showing; the next expand saves this height as the one to return to.
  SetHeight(TopPanel->Height());

  SettingsBevel->SetBounds(SettingsLabel->Left() - 2, ExpandButton->Top(), SettingsLabel->Width() + 4,
                           SettingsLabel->Height() + 1);
  SettingsBevel->SetAnchors(SettingsBevel->Anchors() + Forms::akRight);

  const int32_t step = h + 3;
  // The group box gets this width only at the end, so the boxes are measured against the variable.
  // For a 74 wide button it is 296.
  const int32_t groupWidth = 4 * ExpandButton->Width();
  for (int i = 0; i < CNVsoCount; ++i) {
    Forms::TCheckBox* box = FChecks[i];
    box->SetBounds(box->Left(), (i + 1) * step, groupWidth - box->Left() - CCheckRightMargin, step);
  }
  // Six rows start at step, below the group's caption, and end at 7 * step; with step = 16 the
  // height is 115.
  ExcludeGroupBox->SetHeight(7 * step + 3);

  ApplyButton->SetBounds(ApplyButton->Left(), ExcludeGroupBox->Top() + ExcludeGroupBox->Height() + 4,
                         ExpandButton->Width(), ExpandButton->Height() + 3);
  DefaultsButton->SetBounds(ApplyButton->Left() + ApplyButton->Width() + 6, ApplyButton->Top(),
                            ApplyButton->Width(), ApplyButton->Height());

  // ApplyButton's top is relative to MainPanel, so the top panel's height is added. In the same
  // example, with the group box at top 8, this is 22 + 127 + 24 + 6 = 179.
  FExpHeight = TopPanel->Height() + ApplyButton->Top() + ApplyButton->Height() + 6;
  // The group's width plus 8 on either side, 312 in the example.
  FExpWidth = 4 * ExpandButton->Width() + 16;
  ExcludeGroupBox->SetWidth(groupWidth);
}

void TSpellerConfirmOptionsFrame::Undo() { SetCheckStates(FOptions); }

void TSpellerConfirmOptionsFrame::ActionSettingsExecute(Forms::TObject*) {
  Forms::TCustomForm* form = ParentForm();
  Forms::TWinControl* focused = form ? form->ActiveControl() : nullptr;
  const bool inBoxes = focused && MainPanel->ContainsControl(focused);
  SetExpanded(!FExpanded);
  // From the keyboard (F4) the focus is elsewhere: opened, it goes to the
  // first box (the dialog closes the panel once the focus is outside it);
  // closed, it leaves the disabled boxes for the first control in tab order.
  if (!form) return;
  if (FExpanded && !ContainsControl(focused)) CheckBox1->SetFocus();
  else if (!FExpanded && inBoxes) form->SelectNext(nullptr, true, true);
}

// The options are stored and the panel collapsed before OnApply, so its handler already reads the
// new Options. It is raised even when the ticks equal the applied set.
void TSpellerConfirmOptionsFrame::ActionApplyExecute(Forms::TObject*) {
  SetOptions(GetCheckStates());
  SetExpanded(false);
  if (OnApply) OnApply(this);
}

void TSpellerConfirmOptionsFrame::ActionUndoExecute(Forms::TObject*) { Undo(); }

void TSpellerConfirmOptionsFrame::ActionSetDefaultsExecute(Forms::TObject*) {
  // Changes the ticks alone; FOptions keeps its value until Apply.
  SetCheckStates(CDefaultOptions);
  // Once the ticks equal the defaults, the next update disables this action, so the focus moves
  // off its button.
  CheckBox1->SetFocus();
}

// The narrower upper-case option follows the broader one both ways: clearing CheckBox4 clears
// CheckBox5 too, which can then be ticked on its own.
void TSpellerConfirmOptionsFrame::CheckBox4Click(Forms::TObject*) { CheckBox5->SetChecked(CheckBox4->Checked()); }

void TSpellerConfirmOptionsFrame::FrameActionListUpdate(Forms::TBasicAction*, bool& Handled) {
  SettingsLabel->SetCaption(FExpanded ? std::u16string(u"Editing...") : OptionsSummary(FOptions));
  // While all upper-case words are excluded, the narrower choice adds nothing and can't be edited.
  CheckBox5->SetEnabled(!CheckBox4->Checked());
  ActionSetDefaults->SetEnabled(GetCheckStates() != CDefaultOptions);
  Handled = true;   // everything is updated at once
}
