// The review dialog's window: its settings, controls, the action list with
// the caption, category and shortcut of every command, the menus, and the
// wiring of the events to the dialog's handlers.
#include "forms/Application.h"
#include "speller/USpellerSpanish.h"
#include "ui/USpellerConfirmDialog.h"
#include "ui/USpellerConfirmOptionsFrame.h"

using namespace Forms;

namespace {

// A button whose caption is a glyph drawn in Arial at a fixed pixel height.
void SetGlyphFont(TButton* aButton, int32_t aHeight) {
  // The font is read into a local copy, changed and handed back as a whole, so size is set by
  // height alone and other attributes, such as style and colour, carry over from the button.
  TFont font = aButton->Font();
  font.SetName(u"Arial");
  font.SetHeight(aHeight);
  aButton->SetFont(font);
}

}  // namespace

// The order of the sections matters. The actions come first because buttons and menu items are
// bound to them, the containers come before the controls placed in them, and the popup menus exist
// before they are attached to the lists. The handlers use many of these fields without a null
// check, so none of them may run before this method has finished.
void TSpellerConfirmDialog::CreateDesign() {
  // ---- the window ----
  SetName(u"SpellerConfirmDialog");
  SetCaption(u"Vesku Norvix Spell Checker");
  SetBorderStyle(bsSizeable);
  SetBorderIcons({biSystemMenu, biMaximize});
  SetPosition(poOwnerFormCenter);
  SetDoubleBuffered(true);
  {
    TFont font = Font();
    font.SetName(u"Tahoma");
    // A negative height measures the characters without the extra leading of the cell. At 96 dpi,
    // 8 pt is 8 * 96 / 72 = 10.67 pixels, rounded to 11.
    font.SetHeight(-11);  // 8 pt
    SetFont(font);
  }
  SetClientWidth(675);
  SetClientHeight(483);
  SetConstraints(TSizeConstraints{540, 360, 0, 0});

  // ---- actions ----
  MainActionList = Make<TActionList>();
  // Each action: the field it is kept in, its name, caption, category and
  // shortcut, and its handler; made in this order (the action list's order).
  using D = TSpellerConfirmDialog;
  // One row of the table below. Field and Handler are pointers to members, not to one dialog's
  // data, so the table can be static and serve whichever dialog object runs the loop.
  struct TActionLine {
    TAction* D::*Field;
    const char16_t* Name;
    const char16_t* Caption;
    const char16_t* Category;
    // scNone for the discard and accept commands, because their shortcuts depend on the focus: the
    // enter handlers of the two lists set them and the exit handlers clear them. Fixed values
    // would clash, since Ctrl+C, Ctrl+W and Ctrl+E each stand for one command in the left list and
    // another in the right one.
    TShortCut ShortCut;
    void (D::*Handler)(TObject*);
  };
  // To add a command, declare its field and its handler in the class and add a row here; the loop
  // does the rest. Captions may repeat, as "Selected Words" does under Discard and Accept, where
  // the category tells the two apart.
  static const TActionLine CActionLines[] = {
      {&D::ActionDiscardSelection, u"ActionDiscardSelection", u"Selected Words", u"Discard", scNone,
       &D::ActionDiscardSelectionExecute},
      {&D::ActionDiscardMenu, u"ActionDiscardMenu", u"\u25BC", u"Discard", scNone, &D::ActionDiscardMenuExecute},
      {&D::ActionDiscardAll, u"ActionDiscardAll", u"All Words", u"Discard", scNone, &D::ActionDiscardAllExecute},
      {&D::ActionDiscardUpper, u"ActionDiscardUpper", u"UPPERCASE Words", u"Discard", scNone,
       &D::ActionDiscardUpperExecute},
      {&D::ActionDiscardUpperInSource, u"ActionDiscardUpperInSource", u"UPPERCASE Words also in Source", u"Discard", scNone,
       &D::ActionDiscardUpperInSourceExecute},
      {&D::ActionDiscardAbbreviations, u"ActionDiscardAbbreviations", u"Abbreviations", u"Discard", scNone,
       &D::ActionDiscardAbbreviationsExecute},
      {&D::ActionDiscardCopy, u"ActionDiscardCopy", u"Copy to Clipboard", u"Discard", scNone,
       &D::ActionDiscardCopyExecute},
      {&D::ActionDiscardOpenMSWord, u"ActionDiscardOpenMSWord", u"Open in MS Word", u"Discard", scNone,
       &D::ActionDiscardOpenMSWordExecute},
      {&D::ActionDiscardOpenMSExcel, u"ActionDiscardOpenMSExcel", u"Open in MS Excel", u"Discard", scNone,
       &D::ActionDiscardOpenMSExcelExecute},
      {&D::ActionAcceptSelection, u"ActionAcceptSelection", u"Selected Words", u"Accept", scNone,
       &D::ActionAcceptSelectionExecute},
      {&D::ActionAcceptAll, u"ActionAcceptAll", u"All Words", u"Accept", scNone, &D::ActionAcceptAllExecute},
      {&D::ActionAcceptMenu, u"ActionAcceptMenu", u"\u25BC", u"Accept", scNone, &D::ActionAcceptMenuExecute},
      {&D::ActionAcceptUpper, u"ActionAcceptUpper", u"UPPERCASE Words", u"Accept", scNone,
       &D::ActionAcceptUpperExecute},
      {&D::ActionAcceptUpperInSource, u"ActionAcceptUpperInSource", u"UPPERCASE Words also in Source", u"Accept", scNone,
       &D::ActionAcceptUpperInSourceExecute},
      {&D::ActionAcceptAbbreviations, u"ActionAcceptAbbreviations", u"Abbreviations", u"Accept", scNone,
       &D::ActionAcceptAbbreviationsExecute},
      {&D::ActionAcceptCopy, u"ActionAcceptCopy", u"Copy to Clipboard", u"Accept", scNone,
       &D::ActionAcceptCopyExecute},
      {&D::ActionAcceptOpenMSWord, u"ActionAcceptOpenMSWord", u"Open in MS Word", u"Accept", scNone,
       &D::ActionAcceptOpenMSWordExecute},
      {&D::ActionAcceptOpenMSExcel, u"ActionAcceptOpenMSExcel", u"Open in MS Excel", u"Accept", scNone,
       &D::ActionAcceptOpenMSExcelExecute},
      {&D::ActionInstancePrevious, u"ActionInstancePrevious", u"Previous Instance", u"Instance", scNone,
       &D::ActionInstancePreviousExecute},
      {&D::ActionInstanceNext, u"ActionInstanceNext", u"Next Instance", u"Instance", scNone,
       &D::ActionInstanceNextExecute},
      {&D::ActionLayoutIncFontSize, u"ActionLayoutIncFontSize", u"Enlarge Font", u"Layout", scCtrl | 'B',
       &D::ActionLayoutIncFontSizeExecute},
      {&D::ActionLayoutDecFontSize, u"ActionLayoutDecFontSize", u"Reduce Font", u"Layout", scCtrl | 'S',
       &D::ActionLayoutDecFontSizeExecute},
      {&D::ActionLayoutSwapWorkingMode, u"ActionLayoutSwapWorkingMode", u"Change Working Mode", u"Layout", scCtrl | 'M',
       &D::ActionLayoutSwapWorkingModeExecute},
      {&D::ActionSpellerCheck, u"ActionSpellerCheck", u"Check", u"Speller", VK_F5, &D::ActionSpellerCheckExecute},
      {&D::ActionManageAddendums, u"ActionManageAddendums", u"Manage Addendums...", u"Speller", scNone,
       &D::ActionManageAddendumsExecute},
      {&D::ActionAddendumsDir, u"ActionAddendumsDir", u"Set Addendum Folder...", u"Speller", scNone,
       &D::ActionAddendumsDirExecute},
      {&D::ActionSpellerTurkishRules, u"ActionSpellerTurkishRules", u"Turkish Rules", u"Speller", scNone,
       &D::ActionSpellerTurkishRulesExecute},
      {&D::ActionHelpHelp, u"ActionHelpHelp", u"Help", u"Help", VK_F1, &D::ActionHelpHelpExecute},
      {&D::ActionHelpAbout, u"ActionHelpAbout", u"About...", u"Help", scNone, &D::ActionHelpAboutExecute},
  };
  for (const TActionLine& line : CActionLines) {
    TAction* a = MainActionList->NewAction(line.Caption, line.Category, line.ShortCut);
    a->SetName(line.Name);
    // The member pointer is copied into the closure and called on this dialog. For the
    // ActionSpellerCheck row, F5 fires OnExecute, which calls ActionSpellerCheckExecute on this
    // object.
    a->OnExecute = [this, handler = line.Handler](TObject* aSender) { (this->*handler)(aSender); };
    // Fills the field the row names; for the first row this is this->ActionDiscardSelection = a.
    // The buttons and menus below read these fields, so the loop has to be complete before the
    // first SetAction.
    this->*line.Field = a;
  }
  ActionSpellerTurkishRules->SetCheckable(true);
  // Shows the setting in force. The command's handler stores the opposite of this mark and then
  // reads TurkishRulesEnabled again, so the mark follows the effective value and not simply the
  // click.
  ActionSpellerTurkishRules->SetChecked(TurkishRulesEnabled());
  // The idle-time handler enables and disables the commands. It also reads the options frame, both
  // lists and several menu items that are created further down, so no idle pass may happen until
  // the whole design stands.
  MainActionList->OnUpdate = [this](TBasicAction* aAction, bool& aHandled) { MainActionListUpdate(aAction, aHandled); };

  // ---- the right-hand panel with the dialog buttons ----
  RightPanel = Make<TPanel>(this);
  RightPanel->SetName(u"RightPanel");
  RightPanel->SetBevelOuter(bvNone);
  // The literals here and in the panels below repeat the client size of 675 by 483 set above. When
  // that size changes, they have to change with it.
  RightPanel->SetBounds(675 - 80, 0, 80, 483);
  RightPanel->SetAlign(alRight);

  CloseButton = Make<TButton>(RightPanel);
  CloseButton->SetName(u"CloseButton");
  CloseButton->SetBounds(8, 8, 65, 25);
  CloseButton->SetCaption(u"OK");
  // Default makes Enter press this button while another kind of control has the focus; the modal
  // result then closes the dialog with mrOk. Cancel below does the same for Esc with mrCancel.
  CloseButton->SetDefault(true);
  CloseButton->SetModalResult(mrOk);

  CancelButton = Make<TButton>(RightPanel);
  CancelButton->SetName(u"CancelButton");
  CancelButton->SetBounds(8, 39, 65, 25);
  CancelButton->SetCaption(u"Cancel");
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);

  HelpButton = Make<TButton>(RightPanel);
  HelpButton->SetName(u"HelpButton");
  HelpButton->SetBounds(8, 78, 65, 25);
  // No caption is set for this button or for About: both take it from their action, together with
  // the click handler.
  HelpButton->SetAction(ActionHelpHelp);

  AboutButton = Make<TButton>(RightPanel);
  AboutButton->SetName(u"AboutButton");
  AboutButton->SetBounds(8, 109, 65, 25);
  AboutButton->SetAction(ActionHelpAbout);

  // ---- status bar and the progress bar laid over it during a re-check ----
  MainStatusBar = Make<TStatusBar>(this);
  MainStatusBar->SetName(u"MainStatusBar");
  MainStatusBar->SetBounds(0, 483 - 19, 675 - 80, 19);
  MainStatusBar->SetAlign(alBottom);
  MainStatusBar->AddPanel()->SetWidth(50);

  MainProgressBar = Make<TProgressBar>(this);
  MainProgressBar->SetName(u"MainProgressBar");
  // Top 483 - 17 = 466 and height 17 keep the bar inside the status bar's strip from 464 to 483,
  // one pixel in from the left. Its parent is the window, not the status bar.
  MainProgressBar->SetBounds(1, 483 - 17, 300, 17);
  MainProgressBar->SetVisible(false);

  // ---- main panel: the word lists above, the instance panel below ----
  MainPanel = Make<TPanel>(this);
  MainPanel->SetName(u"MainPanel");
  MainPanel->SetBevelOuter(bvNone);
  // What the right panel and the status bar leave free: 675 - 80 = 595 wide and 483 - 19 = 464
  // high.
  MainPanel->SetBounds(0, 0, 595, 464);
  MainPanel->SetAlign(alClient);

  SegmentPanel = Make<TPanel>(MainPanel);
  SegmentPanel->SetName(u"SegmentPanel");
  SegmentPanel->SetBevelOuter(bvNone);
  // The three parts of the main panel add up to its height: word lists 322, splitter 3 and
  // instance panel 139 make 464.
  SegmentPanel->SetBounds(0, 464 - 139, 595, 139);
  SegmentPanel->SetAlign(alBottom);

  MainSplitter = Make<TSplitter>(MainPanel);
  MainSplitter->SetName(u"MainSplitter");
  // Aligned first: a splitter starts left-aligned, which would stretch it to
  // the full height of the room left before it takes its bounds.
  MainSplitter->SetAlign(alBottom);
  // Top 464 - 139 - 3 = 322 places the splitter directly above the instance panel, which starts at
  // 325. It has to lie between the two panels it resizes.
  MainSplitter->SetBounds(0, 464 - 139 - 3, 595, 3);
  // Dragging stops before a neighbouring panel gets smaller than 120 pixels, a little below the
  // 139 the instance panel starts with.
  MainSplitter->SetMinSize(120);

  WordListPanel = Make<TPanel>(MainPanel);
  WordListPanel->SetName(u"WordListPanel");
  WordListPanel->SetBevelOuter(bvNone);
  WordListPanel->SetBounds(0, 0, 595, 322);
  WordListPanel->SetAlign(alClient);

  // Tab goes through the dialog as it reads: the word lists, the instance
  // panel, then the buttons on the right.
  MainPanel->SetTabOrder(0);
  RightPanel->SetTabOrder(1);
  // Tab order counts within one parent, so the numbers start at 0 again here. They are set
  // explicitly because creation order would give the reverse: RightPanel was made before
  // MainPanel, and SegmentPanel before WordListPanel.
  WordListPanel->SetTabOrder(0);
  SegmentPanel->SetTabOrder(1);

  // ---- the word lists ----
  const int32_t panelWidth = WordListPanel->Width();
  const int32_t panelHeight = WordListPanel->Height();
  // The columns are worked out from the right edge to the left. With a panel width of 595, the
  // right list starts at 595 - 8 - 140 = 447, the menu buttons at 447 - 6 - 17 = 424, the arrow
  // buttons at 424 - 25 = 399, and the word list ends at 399 - 6 = 393.
  const int32_t excludedLeft = panelWidth - 8 - 140;
  const int32_t menuButtonLeft = excludedLeft - 6 - 17;
  const int32_t buttonLeft = menuButtonLeft - 25;
  const int32_t listRight = buttonLeft - 6;

  OptionsFrame = Make<TSpellerConfirmOptionsFrame>(WordListPanel);
  OptionsFrame->SetName(u"OptionsFrame");
  // The height of 23 is that of the collapsed frame: it ends at 27, above the labels at 35. When
  // expanded it covers the lists, which is why it is brought to the front once they exist.
  OptionsFrame->SetBounds(8, 4, panelWidth - 16, 23);
  OptionsFrame->SetAnchors({akLeft, akTop, akRight});

  Label1 = Make<TLabel>(WordListPanel);
  Label1->SetName(u"Label1");
  Label1->SetLeft(8);
  Label1->SetTop(35);
  Label1->SetCaption(u"&Unknown Words");

  const int32_t listTop = 51;
  WordListView = Make<TListView>(WordListPanel);
  WordListView->SetName(u"WordListView");
  // With a panel of 595 by 322 this gives a width of 393 - 8 = 385 and a height of 322 - 51 - 6 =
  // 265, leaving 6 pixels free at the bottom.
  WordListView->SetBounds(8, listTop, listRight - 8, panelHeight - listTop - 6);
  // This list is anchored on both sides and takes up extra width when the dialog grows. The
  // buttons and the right list are anchored to the right edge only and keep their widths.
  WordListView->SetAnchors({akLeft, akTop, akRight, akBottom});
  WordListView->SetViewStyle(vsReport);
  WordListView->SetMultiSelect(true);
  // In owner-data mode the control stores no rows: it knows a count and asks OnData for the
  // content. The commands use the row number as index into FUnknownWords, so whatever adds or
  // deletes words there must also set the item count, or the rows and the words no longer match.
  WordListView->SetOwnerData(true);
  WordListView->SetReadOnly(true);
  WordListView->SetRowSelect(true);
  // Keeps the selected rows marked while the focus is in the other list or in the instance panel,
  // so the user still sees which words a discard command would move.
  WordListView->SetHideSelection(false);
  WordListView->SetShowHint(true);
  WordListView->SetTabStop(true);
  {
    TListColumn* word = WordListView->AddColumn(u"Word", CWordColumnWidth);
    word->SetMinWidth(60);
    TListColumn* count = WordListView->AddColumn(u"Instances", CInstancesColumnWidth);
    count->SetAlignment(taRightJustify);
    count->SetMinWidth(40);
    TListColumn* sample = WordListView->AddColumn(u"Sample");
    sample->SetAutoSize(true);
  }
  // With the ampersand in the label's caption, Alt+U moves the focus to the list. The labels for
  // the discarded words (Alt+D) and the instance number (Alt+I) work the same way.
  Label1->SetFocusControl(WordListView);

  DiscardButton = Make<TButton>(WordListPanel);
  DiscardButton->SetName(u"DiscardButton");
  DiscardButton->SetBounds(buttonLeft, listTop, 25, 25);
  DiscardButton->SetAnchors({akTop, akRight});
  DiscardButton->SetAction(ActionDiscardSelection);
  // Has to follow SetAction, which gives the button the action's caption "Selected Words"; the
  // glyph then replaces it on this button alone, and the menus keep the text.
  DiscardButton->SetCaption(u"\u25BA");
  SetGlyphFont(DiscardButton, 19);
  // Tab passes from list to list without stopping at the four move buttons. From the keyboard the
  // moves are made with Ctrl+Right and Ctrl+Left, with Shift added for all words.
  DiscardButton->SetTabStop(false);

  DiscardMenuButton = Make<TButton>(WordListPanel);
  DiscardMenuButton->SetName(u"DiscardMenuButton");
  // Starts where the arrow button ends, 399 + 25 = 424, so the pair looks like one split button.
  // The menu opens below the left edge of DiscardButton, not below this button.
  DiscardMenuButton->SetBounds(menuButtonLeft, listTop, 17, 25);
  DiscardMenuButton->SetAnchors({akTop, akRight});
  // The caption is left as the action gives it, a small down arrow.
  DiscardMenuButton->SetAction(ActionDiscardMenu);
  SetGlyphFont(DiscardMenuButton, 8);
  DiscardMenuButton->SetTabStop(false);

  AcceptButton = Make<TButton>(WordListPanel);
  AcceptButton->SetName(u"AcceptButton");
  // 32 pixels below the discard button, which is 25 high, so a gap of 7 separates the pairs.
  AcceptButton->SetBounds(buttonLeft, listTop + 32, 25, 25);
  AcceptButton->SetAnchors({akTop, akRight});
  AcceptButton->SetAction(ActionAcceptSelection);
  AcceptButton->SetCaption(u"\u25C4");
  SetGlyphFont(AcceptButton, 19);
  AcceptButton->SetTabStop(false);

  AcceptMenuButton = Make<TButton>(WordListPanel);
  AcceptMenuButton->SetName(u"AcceptMenuButton");
  AcceptMenuButton->SetBounds(menuButtonLeft, listTop + 32, 17, 25);
  AcceptMenuButton->SetAnchors({akTop, akRight});
  AcceptMenuButton->SetAction(ActionAcceptMenu);
  SetGlyphFont(AcceptMenuButton, 8);
  AcceptMenuButton->SetTabStop(false);

  ExcludedLabel = Make<TLabel>(WordListPanel);
  ExcludedLabel->SetName(u"ExcludedLabel");
  ExcludedLabel->SetLeft(excludedLeft);
  ExcludedLabel->SetTop(35);
  ExcludedLabel->SetAnchors({akTop, akRight});
  ExcludedLabel->SetCaption(u"&Discarded Words");

  ExcludedListBox = Make<TListBox>(WordListPanel);
  ExcludedListBox->SetName(u"ExcludedListBox");
  ExcludedListBox->SetBounds(excludedLeft, listTop, 140, panelHeight - listTop - 6);
  ExcludedListBox->SetAnchors({akTop, akRight, akBottom});
  ExcludedListBox->SetMultiSelect(true);
  // The box chooses the position of each entry itself, so an index here says nothing about a
  // position in FUnknownWords. The commands reach the word through the object stored with the
  // entry.
  ExcludedListBox->SetSorted(true);
  ExcludedListBox->SetTabStop(true);
  ExcludedLabel->SetFocusControl(ExcludedListBox);
  // The expanded options panel opens over the lists below it.
  OptionsFrame->BringToFront();

  // ---- the instance panel ----
  Label3 = Make<TLabel>(SegmentPanel);
  Label3->SetName(u"Label3");
  Label3->SetLeft(8);
  Label3->SetTop(8);
  Label3->SetCaption(u"&Instance");

  CurrentSegmentEdit = Make<TEdit>(SegmentPanel);
  CurrentSegmentEdit->SetName(u"CurrentSegmentEdit");
  CurrentSegmentEdit->SetBounds(60, 4, 50, 21);
  CurrentSegmentEdit->SetAlignment(taRightJustify);
  CurrentSegmentEdit->SetText(u"0");
  CurrentSegmentEdit->SetTabStop(true);
  Label3->SetFocusControl(CurrentSegmentEdit);

  CurrentSegmentUpDown = Make<TUpDown>(SegmentPanel);
  CurrentSegmentUpDown->SetName(u"CurrentSegmentUpDown");
  CurrentSegmentUpDown->SetBounds(110, 4, 16, 21);
  CurrentSegmentUpDown->SetMin(0);
  // An empty range to match the texts "0" and "of 0": no instance is shown yet.
  CurrentSegmentUpDown->SetMax(0);
  CurrentSegmentUpDown->SetAssociate(CurrentSegmentEdit);

  SegmentCountLabel = Make<TLabel>(SegmentPanel);
  SegmentCountLabel->SetName(u"SegmentCountLabel");
  SegmentCountLabel->SetLeft(134);
  SegmentCountLabel->SetTop(8);
  SegmentCountLabel->SetCaption(u"of 0");

  // The loop runs over the addresses of the two fields, so that assigning through the pointer sets
  // the dialog's own members. Both boxes get the same bounds at first; the target box is moved
  // down afterwards.
  for (TRichEdit** edit : {&SourceSegmentEdit, &TargetSegmentEdit}) {
    *edit = Make<TRichEdit>(SegmentPanel);
    (*edit)->SetBounds(8, 31, 595 - 16, 44);
    (*edit)->SetAnchors({akLeft, akTop, akRight});
    (*edit)->SetReadOnly(true);
    (*edit)->SetScrollBars(ssVertical);
    TFont font = (*edit)->Font();
    font.SetName(u"Tahoma");
    (*edit)->SetFont(font);
    (*edit)->SetTabStop(true);
  }
  SourceSegmentEdit->SetName(u"SourceSegmentEdit");
  TargetSegmentEdit->SetName(u"TargetSegmentEdit");
  // The source box ends at 31 + 44 = 75, so 85 leaves a gap of 10. The target box then ends at
  // 129, inside the panel's 139.
  TargetSegmentEdit->SetTop(85);

  // ---- menus ----
  auto add = [](TMenuItem* aParent, TAction* aAction, const char16_t* aName = nullptr) {
    // The item is bound to the action, so a command that appears in several menus is enabled,
    // disabled or checked in one place, the action.
    TMenuItem* item = aParent->Add(aAction);
    // Names are given just to the items that are also kept in a field. The same command can stand
    // in several menus, so a name derived from the action would not be unique.
    if (aName) item->SetName(aName);
    return item;
  };
  auto submenu = [](TMenuItem* aParent, const char16_t* aCaption, const char16_t* aName = nullptr) {
    TMenuItem* item = aParent->Add(std::u16string(aCaption));
    if (aName) item->SetName(aName);
    return item;
  };
  auto settingsMenu = [&](TMenuItem* aParent) {
    // Builds a fresh submenu on each call, because a menu item belongs to one parent; both list
    // menus call it. The main menu has its own shorter Settings without the font sizes.
    TMenuItem* settings = submenu(aParent, u"Settings");
    add(settings, ActionLayoutIncFontSize);
    add(settings, ActionLayoutDecFontSize);
    settings->AddSeparator();
    add(settings, ActionLayoutSwapWorkingMode);
    settings->AddSeparator();
    add(settings, ActionAddendumsDir);
    add(settings, ActionSpellerTurkishRules);
  };

  DiscardPopup = Make<TPopupMenu>();
  DiscardPopup->SetName(u"DiscardPopup");
  add(DiscardPopup->Items(), ActionDiscardSelection);
  add(DiscardPopup->Items(), ActionDiscardAll);
  DiscardPopup->Items()->AddSeparator();
  add(DiscardPopup->Items(), ActionDiscardUpper);
  add(DiscardPopup->Items(), ActionDiscardUpperInSource);
  add(DiscardPopup->Items(), ActionDiscardAbbreviations);

  AcceptPopup = Make<TPopupMenu>();
  AcceptPopup->SetName(u"AcceptPopup");
  add(AcceptPopup->Items(), ActionAcceptSelection);
  add(AcceptPopup->Items(), ActionAcceptAll);
  AcceptPopup->Items()->AddSeparator();
  add(AcceptPopup->Items(), ActionAcceptUpper);
  add(AcceptPopup->Items(), ActionAcceptUpperInSource);
  add(AcceptPopup->Items(), ActionAcceptAbbreviations);
  AcceptPopup->Items()->AddSeparator();

  MainPopup = Make<TPopupMenu>();
  MainPopup->SetName(u"MainPopup");
  add(MainPopup->Items(), ActionInstancePrevious);
  add(MainPopup->Items(), ActionInstanceNext);
  MainPopup->Items()->AddSeparator();
  add(MainPopup->Items(), ActionLayoutIncFontSize);
  add(MainPopup->Items(), ActionLayoutDecFontSize);
  MainPopup->Items()->AddSeparator();
  add(MainPopup->Items(), ActionLayoutSwapWorkingMode);

  WordListPopup = Make<TPopupMenu>();
  WordListPopup->SetName(u"WordListPopup");
  {
    TMenuItem* root = WordListPopup->Items();
    miWordListDiscardSelection = add(root, ActionDiscardSelection, u"miWordListDiscardSelection");
    miWordListDiscardAll = add(root, ActionDiscardAll, u"miWordListDiscardAll");
    // A submenu has no action behind it, so the idle update cannot reach it through one. It is
    // kept in a field and MainActionListUpdate enables it by hand, as it does for the export
    // submenu below.
    miWordListDiscard = submenu(root, u"Discard", u"miWordListDiscard");
    add(miWordListDiscard, ActionDiscardUpper);
    add(miWordListDiscard, ActionDiscardUpperInSource);
    add(miWordListDiscard, ActionDiscardAbbreviations);
    root->AddSeparator();
    add(root, ActionInstancePrevious);
    add(root, ActionInstanceNext);
    root->AddSeparator();
    miWordListExport = submenu(root, u"Export", u"miWordListExport");
    add(miWordListExport, ActionDiscardOpenMSWord);
    add(miWordListExport, ActionDiscardOpenMSExcel);
    miWordListExport->AddSeparator();
    add(miWordListExport, ActionDiscardCopy);
    settingsMenu(root);
    root->AddSeparator();
    // Marks the place for the "Add to addendum" items, which are inserted before it whenever the
    // menu opens. Those items carry the addendum's index plus 1 as tag: with addendums 0 and 2
    // active and 1 inactive, the tags are 1 and 3. Items with a non-zero tag are deleted at the
    // next opening, so the fixed items made here must keep tag 0.
    miWordListManageAddendums = add(root, ActionManageAddendums, u"miWordListManageAddendums");
  }

  ExcludedPopup = Make<TPopupMenu>();
  ExcludedPopup->SetName(u"ExcludedPopup");
  {
    TMenuItem* root = ExcludedPopup->Items();
    miExcludedAcceptSelection = add(root, ActionAcceptSelection, u"miExcludedAcceptSelection");
    miExcludedAcceptAll = add(root, ActionAcceptAll, u"miExcludedAcceptAll");
    // Enabled by hand in the idle update like its counterpart in the left list's menu, here while
    // the right list has entries.
    miExcludedAccept = submenu(root, u"Accept", u"miExcludedAccept");
    add(miExcludedAccept, ActionAcceptUpper);
    add(miExcludedAccept, ActionAcceptUpperInSource);
    add(miExcludedAccept, ActionAcceptAbbreviations);
    root->AddSeparator();
    add(root, ActionInstancePrevious);
    add(root, ActionInstanceNext);
    root->AddSeparator();
    miExcludedExport = submenu(root, u"Export", u"miExcludedExport");
    add(miExcludedExport, ActionAcceptOpenMSWord);
    add(miExcludedExport, ActionAcceptOpenMSExcel);
    miExcludedExport->AddSeparator();
    add(miExcludedExport, ActionAcceptCopy);
    settingsMenu(root);
    root->AddSeparator();
    // The insertion point for the addendum items of this menu, under the same tag rule as in the
    // left list's menu.
    miExcludedManageAddendums = add(root, ActionManageAddendums, u"miExcludedManageAddendums");
  }

  MainMenu = Make<TMainMenu>();
  MainMenu->SetName(u"MainMenu");
  {
    TMenuItem* addendums = submenu(MainMenu->Items(), u"Addendums");
    add(addendums, ActionManageAddendums);
    TMenuItem* settings = submenu(MainMenu->Items(), u"Settings");
    add(settings, ActionLayoutSwapWorkingMode);
    add(settings, ActionAddendumsDir);
    add(settings, ActionSpellerTurkishRules);
    TMenuItem* help = submenu(MainMenu->Items(), u"Help");
    add(help, ActionHelpHelp);
    add(help, ActionHelpAbout);
  }
  SetMenu(MainMenu);
  // The window's menu serves controls that have none of their own; the two lists get their own
  // menus next.
  SetPopupMenu(MainPopup);
  WordListView->SetPopupMenu(WordListPopup);
  ExcludedListBox->SetPopupMenu(ExcludedPopup);

  // ---- events ----
  WordListView->OnData = [this](TObject* s, TListItem* i) { WordListViewData(s, i); };
  WordListView->OnColumnClick = [this](TObject* s, TListColumn* c) { WordListViewColumnClick(s, c); };
  WordListView->OnCustomDrawItem = [this](TCustomListView* s, TListItem* i, TCustomDrawState st, bool& d) {
    WordListViewCustomDrawItem(s, i, st, d);
  };
  WordListView->OnCustomDrawSubItem = [this](TCustomListView* s, TListItem* i, int32_t sub, TCustomDrawState st,
                                             bool& d) { WordListViewCustomDrawSubItem(s, i, sub, st, d); };
  // A list that stores no rows cannot search them, so type-ahead search is passed to the dialog,
  // which reports the row it found through the reference index.
  WordListView->OnDataFind = [this](TObject* s, TItemFind f, const std::u16string& text, const TPoint& p, void* data,
                                    int32_t start, TSearchDirection dir, bool wrap, int32_t& index) {
    WordListViewDataFind(s, f, text, p, data, start, dir, wrap, index);
  };
  WordListView->OnInfoTip = [this](TObject* s, TListItem* i, std::u16string& tip) { WordListViewInfoTip(s, i, tip); };
  WordListView->OnMouseMove = [this](TObject* s, TShiftState sh, int32_t x, int32_t y) {
    WordListViewMouseMove(s, sh, x, y);
  };
  WordListView->OnDblClick = [this](TObject* s) { WordListViewDblClick(s); };
  // Entering records the list in FActiveList and sets the shortcuts; leaving clears the shortcuts
  // but keeps FActiveList, so that a move started from a button can return the focus to the list
  // used last. Both events must stay wired as a pair, or Ctrl+C would remain with this list's copy
  // command after the focus has moved on.
  WordListView->OnEnter = [this](TObject* s) { WordListViewEnter(s); };
  WordListView->OnExit = [this](TObject* s) { WordListViewExit(s); };
  ExcludedListBox->OnDblClick = [this](TObject* s) { ExcludedListBoxDblClick(s); };
  ExcludedListBox->OnEnter = [this](TObject* s) { ExcludedListBoxEnter(s); };
  ExcludedListBox->OnExit = [this](TObject* s) { ExcludedListBoxExit(s); };
  // The addendum items are rebuilt each time the menu opens, so addendums added, removed or
  // switched off in the meantime are taken into account without further notice.
  WordListPopup->OnPopup = [this](TObject* s) { WordListPopupPopup(s); };
  ExcludedPopup->OnPopup = [this](TObject* s) { ExcludedPopupPopup(s); };
  SegmentPanel->OnResize = [this](TObject* s) { SegmentPanelResize(s); };
  // The activation steps (font size, first rows, focus) run when the dialog
  // first appears. Later activations, after a message or another dialog over
  // it closes, keep what the user has set up.
  OnActivate = [this](TObject* s) {
    // The flag is set before FormActivate is called, so a second activation that arrives while it
    // is still running, for example after a message box, returns here at once.
    if (FActivated) return;
    FActivated = true;
    FormActivate(s);
  };
}
