#pragma once
// The review dialog: the modal window in which the user sorts the unknown
// words of one check run into real misspellings and false alarms before
// anything is reported to the host.
//
// The dialog runs the speller over the run's segments itself, shows the
// unknown words in a virtual list view on the left (WordListView over
// FUnknownWords) and a sorted list box on the right (ExcludedListBox), lets
// the user move words between them, shows each instance of the current word in
// the instance panel and exports either list. After OK the caller's two lists
// receive the words; the confirmed list always holds the real misspellings.
//
// What the right-hand list means depends on the working mode:
//   wmDiscard  "False Alarms": words that are not errors; the left keeps the misspellings
//   wmAccept   "Real Misspellings": words that are errors; the left keeps the rest
//
// Invariants kept by every command:
//   - every word of FPending is in exactly one of FUnknownWords and
//     ExcludedListBox (entry text = word Text, entry object = the word);
//   - row i of WordListView is FUnknownWords[i], and the list view's item count
//     equals FUnknownWords.Count() after each change;
//   - ExcludedListBox is sorted alphabetically, ignoring case;
//   - FPending owns the words until the dialog closes; the two lists only refer.
//
// Member functions are implemented in several files:
//   USpellerConfirmDialog.cpp         lifetime, lists, modes, check runs, statistics, layout
//   USpellerConfirmDialogDesign.cpp   the window's controls, actions and menus
//   USpellerConfirmDialogCommands.cpp move commands, filters, focus shortcuts, idle-time update,
//                                     addendum menu items
//   USpellerConfirmDialogList.cpp     the word list view (data, columns, drawing, tips, type-ahead)
//   USpellerConfirmDialogInstance.cpp the instance panel
//   USpellerConfirmDialogExport.cpp   the export commands (over UWordListExport)
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/Actions.h"
#include "forms/Form.h"
#include "forms/ListBox.h"
#include "forms/ListView.h"
#include "forms/Menus.h"
#include "speller/UNVSpellerClasses.h"
#include "ui/UWordListExport.h"

class TSpellerConfirmOptionsFrame;
class TVkAddendumFilesList;
class TVkAddendumFile;

class TSpellerConfirmDialog : public Forms::TForm {
 public:
  // ---- types -------------------------------------------------------------------------------

  enum TWorkingMode : uint8_t { wmDiscard = 0, wmAccept = 1 };

  // The options the dialog is opened with and hands back after OK. Copied whole.
  struct TOptions {
    TWorkingMode WorkingMode = wmDiscard;
    TNVSpellerOptions Speller{};                   // exclusion options for the speller's check
    TVkAddendumFilesList* Addendums = nullptr;     // the user's addendum files; not owned
    // Nothing checks again after the first pass (a batch run): the speller's
    // remembered answers are given back as soon as the pass is done, before
    // its words are sorted, when the run holds the most.
    bool OnePass = false;
  };

  enum TSortColumn : uint8_t { LsNone = 0, LsWord = 1, LsCount = 2, LsItem = 3 };

  // The run's segments as the caller keeps them (the caller owns them).
  using TSegmentList = TSegmentDataList;

  // The words shown on the left, in display order. Holds references only; the
  // order is given by a comparer supplied at construction (<0, 0, >0).
  class TUnknownWordSortedList {
   public:
    using TComparer = std::function<int(const TUnknownWord* aLeft, const TUnknownWord* aRight)>;

    explicit TUnknownWordSortedList(TComparer aComparer) : FComparer(std::move(aComparer)) {}

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TUnknownWord* operator[](int32_t aIndex) const { return FItems.at(static_cast<size_t>(aIndex)); }
    TUnknownWord* Items(int32_t aIndex) const { return (*this)[aIndex]; }
    void Add(TUnknownWord* aWord) { FItems.push_back(aWord); }
    void Delete(int32_t aIndex);               // throws std::out_of_range for a bad index
    int32_t IndexOf(const TUnknownWord* aWord) const;
    int32_t Remove(const TUnknownWord* aWord);  // index it had, or -1
    void Clear() { FItems.clear(); }
    // Room for aCount more words, so that adds of a known number grow the
    // list once.
    void Reserve(size_t aCount) { FItems.reserve(FItems.size() + aCount); }
    // The words, in display order, handed over with their array; the list is
    // left empty.
    std::vector<TUnknownWord*> Release() { return std::exchange(FItems, {}); }
    // Sorts by the comparer; words that compare equal have no defined order.
    void Sort();
    // Index of the first word whose Text equals aText exactly (case-sensitive),
    // by a linear scan from index 0; -1 when there is none.
    int32_t IndexOfText(const std::u16string& aText) const;

   private:
    TComparer FComparer;
    std::vector<TUnknownWord*> FItems;
  };

  // A clickable highlighted word of one visible row of the list view.
  struct THotRect {
    int32_t Index = 0;       // list row
    Forms::TRect Rect{};
  };
  using THotRects = std::array<THotRect, 128>;

  // The colours a row of the list view is drawn with.
  struct TItemColors {
    Forms::TColor RowBackground{};
    Forms::TColor RowText{};
    Forms::TColor HighlightBackground{};
    Forms::TColor HighlightText{};
  };

  // The word tests of the bulk move commands.
  enum TMoveFilter : uint8_t { mfAll, mfSelected, mfUpperCase, mfUpperCaseInSource, mfAbbreviations };

  // ---- class operation -----------------------------------------------------------------------

  // Runs the check over aSegments and, unless it fails (no usable speller,
  // cancel in the progress dialog), shows the dialog modally. Returns 1 (OK)
  // or 2 (Cancel). After OK, aOptions receives the dialog's options and
  // aConfirmed / aDiscarded the words (see BuildResults); after Cancel both
  // lists and aOptions are left as they were.
  static int32_t Execute(Forms::TComponent* aOwner, TOptions& aOptions, const TSegmentList& aSegments,
                         TUnknownWordList* aConfirmed, TUnknownWordList* aDiscarded,
                         INVSpellerPtr aSpeller);

  explicit TSpellerConfirmDialog(Forms::TComponent* aOwner);
  ~TSpellerConfirmDialog() override;

  // ---- properties ---------------------------------------------------------------------------

  const TOptions& Options() const { return FOptions; }
  void SetOptions(const TOptions& aValue);
  TWorkingMode WorkingMode() const { return FOptions.WorkingMode; }
  void SetWorkingMode(TWorkingMode aValue);

  // Stores everything Execute hands over (the steps between creation and the first run).
  void Setup(const TOptions& aOptions, const TSegmentList& aSegments, TUnknownWordList* aConfirmed,
             TUnknownWordList* aDiscarded, INVSpellerPtr aSpeller);

  // ---- controls (owned by the form) ---------------------------------------------------------

  Forms::TPanel* RightPanel = nullptr;
  Forms::TButton* CloseButton = nullptr;
  Forms::TButton* CancelButton = nullptr;
  Forms::TButton* HelpButton = nullptr;
  Forms::TButton* AboutButton = nullptr;
  Forms::TPanel* MainPanel = nullptr;
  Forms::TPanel* WordListPanel = nullptr;
  TSpellerConfirmOptionsFrame* OptionsFrame = nullptr;
  Forms::TLabel* Label1 = nullptr;
  Forms::TListView* WordListView = nullptr;
  Forms::TButton* DiscardButton = nullptr;
  Forms::TButton* DiscardMenuButton = nullptr;
  Forms::TButton* AcceptButton = nullptr;
  Forms::TButton* AcceptMenuButton = nullptr;
  Forms::TLabel* ExcludedLabel = nullptr;
  Forms::TListBox* ExcludedListBox = nullptr;
  Forms::TSplitter* MainSplitter = nullptr;
  Forms::TPanel* SegmentPanel = nullptr;
  Forms::TLabel* Label3 = nullptr;
  Forms::TEdit* CurrentSegmentEdit = nullptr;
  Forms::TUpDown* CurrentSegmentUpDown = nullptr;
  Forms::TLabel* SegmentCountLabel = nullptr;
  Forms::TRichEdit* SourceSegmentEdit = nullptr;
  Forms::TRichEdit* TargetSegmentEdit = nullptr;
  Forms::TStatusBar* MainStatusBar = nullptr;
  Forms::TProgressBar* MainProgressBar = nullptr;

  // ---- actions of MainActionList ------------------------------------------------------------

  Forms::TActionList* MainActionList = nullptr;
  Forms::TAction* ActionDiscardSelection = nullptr;      // Discard  "Selected Words"
  Forms::TAction* ActionDiscardMenu = nullptr;           // Discard  "▼"
  Forms::TAction* ActionDiscardAll = nullptr;            // Discard  "All Words"
  Forms::TAction* ActionDiscardUpper = nullptr;          // Discard  "UPPERCASE Words"
  Forms::TAction* ActionDiscardUpperInSource = nullptr;  // Discard  "UPPERCASE Words also in Source"
  Forms::TAction* ActionDiscardAbbreviations = nullptr;  // Discard  "Abbreviations"
  Forms::TAction* ActionDiscardCopy = nullptr;           // Discard  "Copy to Clipboard"
  Forms::TAction* ActionDiscardOpenMSWord = nullptr;     // Discard  "Open in MS Word"
  Forms::TAction* ActionDiscardOpenMSExcel = nullptr;    // Discard  "Open in MS Excel"
  Forms::TAction* ActionAcceptSelection = nullptr;       // Accept   "Selected Words"
  Forms::TAction* ActionAcceptAll = nullptr;             // Accept   "All Words"
  Forms::TAction* ActionAcceptMenu = nullptr;            // Accept   "▼"
  Forms::TAction* ActionAcceptUpper = nullptr;           // Accept   "UPPERCASE Words"
  Forms::TAction* ActionAcceptUpperInSource = nullptr;   // Accept   "UPPERCASE Words also in Source"
  Forms::TAction* ActionAcceptAbbreviations = nullptr;   // Accept   "Abbreviations"
  Forms::TAction* ActionAcceptCopy = nullptr;            // Accept   "Copy to Clipboard"
  Forms::TAction* ActionAcceptOpenMSWord = nullptr;      // Accept   "Open in MS Word"
  Forms::TAction* ActionAcceptOpenMSExcel = nullptr;     // Accept   "Open in MS Excel"
  Forms::TAction* ActionInstancePrevious = nullptr;      // Instance "Previous Instance"  Ctrl+Down
  Forms::TAction* ActionInstanceNext = nullptr;          // Instance "Next Instance"      Ctrl+Up
  Forms::TAction* ActionLayoutIncFontSize = nullptr;     // Layout   "Enlarge Font"       Ctrl+B
  Forms::TAction* ActionLayoutDecFontSize = nullptr;     // Layout   "Reduce Font"        Ctrl+S
  Forms::TAction* ActionLayoutSwapWorkingMode = nullptr; // Layout   "Change Working Mode" Ctrl+M
  Forms::TAction* ActionSpellerCheck = nullptr;          // Speller  "Check"              F5
  Forms::TAction* ActionManageAddendums = nullptr;       // Speller  "Manage Addendums..."
  Forms::TAction* ActionAddendumsDir = nullptr;          // Speller  "Set Addendum Folder..."
  Forms::TAction* ActionSpellerTurkishRules = nullptr;   // Speller  "Turkish Rules" (checked)
  Forms::TAction* ActionHelpHelp = nullptr;              // Help     "Help"               F1
  Forms::TAction* ActionHelpAbout = nullptr;             // Help     "About..."
  // The move and export shortcuts (Ctrl+Right, Ctrl+Shift+Right, Ctrl+Left,
  // Ctrl+Shift+Left, Ctrl+C, Ctrl+W, Ctrl+E) are set while a list has the
  // focus and cleared when it loses it.

  // ---- menus --------------------------------------------------------------------------------

  Forms::TMainMenu* MainMenu = nullptr;
  Forms::TPopupMenu* MainPopup = nullptr;
  Forms::TPopupMenu* DiscardPopup = nullptr;
  Forms::TPopupMenu* AcceptPopup = nullptr;
  Forms::TPopupMenu* WordListPopup = nullptr;
  Forms::TMenuItem* miWordListDiscardSelection = nullptr;
  Forms::TMenuItem* miWordListDiscardAll = nullptr;
  Forms::TMenuItem* miWordListDiscard = nullptr;         // submenu "Discard"
  Forms::TMenuItem* miWordListExport = nullptr;          // submenu "Export"
  Forms::TMenuItem* miWordListManageAddendums = nullptr;
  Forms::TPopupMenu* ExcludedPopup = nullptr;
  Forms::TMenuItem* miExcludedAcceptSelection = nullptr;
  Forms::TMenuItem* miExcludedAcceptAll = nullptr;
  Forms::TMenuItem* miExcludedAccept = nullptr;          // submenu "Accept"
  Forms::TMenuItem* miExcludedExport = nullptr;          // submenu "Export"
  Forms::TMenuItem* miExcludedManageAddendums = nullptr;

  // ---- lists, modes, results (USpellerConfirmDialog.cpp) ------------------------------------

  // True when ExcludedListBox holds aWord exactly (same letter case); aIndex
  // then is its entry, else -1.
  bool IsDiscarded(const std::u16string& aWord, int32_t& aIndex) const;
  bool IsDiscarded(const std::u16string& aWord) const;
  void AcceptWord(const std::u16string& aWord);    // right -> left, exact text
  void DiscardWord(const std::u16string& aWord);   // left -> right, exact text
  void MoveToExcluded(int32_t aIndex);              // row of FUnknownWords -> ExcludedListBox
  void MoveFromExcluded(int32_t aIndex);            // entry of ExcludedListBox -> end of FUnknownWords
  // Many moves at once, in time linear in the lists' sizes (plus sorting the
  // moved texts): the lists and views end up as after MoveToExcluded of the
  // words of aRows (rows as they are now, each once) in the given order, and
  // as after MoveFromExcluded of aEntries from the highest to the lowest.
  void MoveWordsToExcluded(const std::vector<int32_t>& aRows);
  void MoveEntriesFromExcluded(std::vector<int32_t> aEntries);
  void SwapLists();
  void BuildResults();
  void UpdateExcludedCaption();
  void UpdateModeCaptions();
  void RefreshListLayout();
  void SortUnknownWords();
  int CompareWords(const TUnknownWord* aLeft, const TUnknownWord* aRight) const;
  void SetFontSize(int32_t aSize);
  // The design widths of the word list's Word and Instances columns, kept up
  // to the font size the dialog opens with and widened in proportion above.
  static constexpr int32_t CWordColumnWidth = 100;
  static constexpr int32_t CInstancesColumnWidth = 68;
  static constexpr int32_t COpeningFontSize = 10;

  void FormCreate(Forms::TObject* Sender);
  void FormActivate(Forms::TObject* Sender);
  void FormDestroy(Forms::TObject* Sender);
  void ActionLayoutSwapWorkingModeExecute(Forms::TObject* Sender);
  void ActionLayoutIncFontSizeExecute(Forms::TObject* Sender);
  void ActionLayoutDecFontSizeExecute(Forms::TObject* Sender);
  void ActionHelpHelpExecute(Forms::TObject* Sender);
  void ActionHelpAboutExecute(Forms::TObject* Sender);

  // ---- check runs and statistics (USpellerConfirmDialog.cpp) --------------------------------

  bool RunSpellCheck(bool aKeepExcluded);
  bool DoSpellCheck();
  void SaveExcludedWords();
  void RestoreExcludedWords();
  void ShowStatistics();
  void SelectFirstWords();
  void OptionsFrameApply(Forms::TObject* Sender);
  void ActionSpellerCheckExecute(Forms::TObject* Sender);
  // The status text for a run of aWordCount words in aElapsedTime ms.
  static std::u16string FormatStatistics(uint32_t aElapsedTime, int32_t aWordCount);

  // ---- move commands, filters, idle-time update (USpellerConfirmDialogCommands.cpp) ---------

  void ActionDiscardSelectionExecute(Forms::TObject* Sender);
  void ActionDiscardAllExecute(Forms::TObject* Sender);
  void ActionDiscardUpperExecute(Forms::TObject* Sender);
  void ActionDiscardUpperInSourceExecute(Forms::TObject* Sender);
  void ActionDiscardAbbreviationsExecute(Forms::TObject* Sender);
  void ActionAcceptSelectionExecute(Forms::TObject* Sender);
  void ActionAcceptAllExecute(Forms::TObject* Sender);
  void ActionAcceptUpperExecute(Forms::TObject* Sender);
  void ActionAcceptUpperInSourceExecute(Forms::TObject* Sender);
  void ActionAcceptAbbreviationsExecute(Forms::TObject* Sender);
  void ActionDiscardMenuExecute(Forms::TObject* Sender);
  void ActionAcceptMenuExecute(Forms::TObject* Sender);
  void ExcludedListBoxDblClick(Forms::TObject* Sender);
  void ActionManageAddendumsExecute(Forms::TObject* Sender);
  void ActionAddendumsDirExecute(Forms::TObject* Sender);
  // Turns the Turkish rules on or off (stored at once) and checks again, as
  // the options frame's Apply does.
  void ActionSpellerTurkishRulesExecute(Forms::TObject* Sender);
  void WordListPopupPopup(Forms::TObject* Sender);
  void ExcludedPopupPopup(Forms::TObject* Sender);
  void miWordAddToAddendumClick(Forms::TObject* Sender);
  void miExcludedAddToAddendumClick(Forms::TObject* Sender);
  void MainActionListUpdate(Forms::TBasicAction* Action, bool& Handled);
  void WordListViewEnter(Forms::TObject* Sender);
  void WordListViewExit(Forms::TObject* Sender);
  void ExcludedListBoxEnter(Forms::TObject* Sender);
  void ExcludedListBoxExit(Forms::TObject* Sender);

  void MoveMatchingToExcluded(TMoveFilter aFilter);
  void MoveMatchingFromExcluded(TMoveFilter aFilter);
  // Adds the spellings of aWord found in its targets to aAddendum and drops the
  // instances the addendum now covers. False when the user cancelled the
  // choice of spellings (nothing changed then).
  bool AddToAddendum(TUnknownWord* aWord, TVkAddendumFile* aAddendum);
  // Chooses which of several spellings go to the addendum: each entry's mark is
  // 1 for chosen, 0 for not. Returns false for Cancel. Replaceable so that the
  // choice can be made without a window; the default keeps every mark.
  std::function<bool(std::vector<std::pair<std::u16string, int>>& aForms)> OnSelectAddendumSpellings;

  static bool PassesFilter(TMoveFilter aFilter, const std::u16string& aText, const TUnknownWord* aWord,
                           bool aSelected);
  // Every character is an upper-case letter (general category Lu); "" is true.
  static bool IsUpperCaseWord(const std::u16string& aText);
  // aText holds aWord (exact case) with no letter directly before or after it.
  static bool ContainsWholeWord(const std::u16string& aWord, const std::u16string& aText);

  // ---- implemented in USpellerConfirmDialogList.cpp (word list view) ------------------------

  void WordListViewData(Forms::TObject* Sender, Forms::TListItem* Item);
  void WordListViewColumnClick(Forms::TObject* Sender, Forms::TListColumn* Column);
  void WordListViewCustomDrawItem(Forms::TCustomListView* Sender, Forms::TListItem* Item,
                                  Forms::TCustomDrawState State, bool& DefaultDraw);
  void WordListViewCustomDrawSubItem(Forms::TCustomListView* Sender, Forms::TListItem* Item, int32_t SubItem,
                                     Forms::TCustomDrawState State, bool& DefaultDraw);
  void WordListViewDataFind(Forms::TObject* Sender, Forms::TItemFind Find, const std::u16string& FindString,
                            const Forms::TPoint& FindPosition, void* FindData, int32_t StartIndex,
                            Forms::TSearchDirection Direction, bool Wrap, int32_t& Index);
  void WordListViewInfoTip(Forms::TObject* Sender, Forms::TListItem* Item, std::u16string& InfoTip);
  void WordListViewMouseMove(Forms::TObject* Sender, Forms::TShiftState Shift, int32_t X, int32_t Y);
  void WordListViewDblClick(Forms::TObject* Sender);
  TItemColors GetItemColors(Forms::TCustomListView* Sender, Forms::TListItem* Item,
                            Forms::TCustomDrawState State) const;
  // The sample of aText around aWord that fits aRect; aPos is the 1-based
  // position of the word in the sample and aLen its length (0 when not found).
  std::u16string BuildSample(const std::u16string& aText, const std::u16string& aWord, const Forms::TRect& aRect,
                             int32_t& aPos, int32_t& aLen);
  void AddHotRect(int32_t aIndex, const Forms::TRect& aRect, int32_t aWidth);
  void ListViewWindowProc(Forms::TMessage& Message);

  // ---- implemented in USpellerConfirmDialogInstance.cpp (instance panel) --------------------

  void GetCurrentInstance(TUnknownWord*& aWord, int32_t& aIndex, std::u16string& aText);
  void ShowInstance(TUnknownWord* aWord, int32_t aIndex, const std::u16string& aText);
  // The idle-time refresh of the panel (last step of MainActionListUpdate).
  void UpdateInstancePanel();
  void ActionInstancePreviousExecute(Forms::TObject* Sender);
  void ActionInstanceNextExecute(Forms::TObject* Sender);
  void SegmentPanelResize(Forms::TObject* Sender);

  // ---- implemented in USpellerConfirmDialogExport.cpp (export commands) ---------------------

  void ActionDiscardCopyExecute(Forms::TObject* Sender);
  void ActionDiscardOpenMSWordExecute(Forms::TObject* Sender);
  void ActionDiscardOpenMSExcelExecute(Forms::TObject* Sender);
  void ActionAcceptCopyExecute(Forms::TObject* Sender);
  void ActionAcceptOpenMSWordExecute(Forms::TObject* Sender);
  void ActionAcceptOpenMSExcelExecute(Forms::TObject* Sender);
  void ExportWords(bool aFromExcluded, TExportTarget aTarget);
  void OpenInMSWord();
  void OpenInMSExcel();

  // ---- state (read by tests; written only by the dialog) ------------------------------------

  TOptions FOptions;
  const TSegmentList* FSegments = nullptr;            // the caller's
  std::unique_ptr<TUnknownWordList> FPending;         // owns every word of the last run
  TUnknownWordList* FConfirmed = nullptr;             // the caller's
  TUnknownWordList* FDiscarded = nullptr;             // the caller's
  std::unique_ptr<TUnknownWordSortedList> FUnknownWords;
  INVSpellerPtr FSpeller;
  TSortColumn FSortCol = LsNone;
  bool FSortDesc = false;
  bool FDoListResize = false;
  Forms::TWinControl* FActiveList = nullptr;          // the list entered last
  uint32_t FElapsedTime = 0;
  int32_t FWordCount = 0;
  int32_t FBitsPerPixel = 0;
  Forms::TColor FColorSorted{};
  Forms::TColor FColorSelected{};
  Forms::TColor FFontColorSelected{};
  Forms::TColor FColorSelected2{};
  Forms::TColor FFontColorSelected2{};
  Forms::TColor FColorHighlight{};
  Forms::TColor FFontColorHighlight{};
  Forms::TColor FColorHighlight2{};
  Forms::TColor FColorHighlight3{};
  Forms::TColor FFontColorHighlight3{};
  Forms::TWndMethod FOrgListViewWindowProc;
  int32_t FTipStatus = 0;
  std::u16string FTipCaption;
  std::u16string FTipContent;
  uint32_t FTipTimer = 0;
  THotRects FHotRects{};

  // Values remembered between events. They belong to one dialog, so that a
  // second dialog in the same process never compares against a destroyed word.
  int32_t FLastMouseX = -1;                           // list view: last pointer position
  int32_t FLastMouseY = -1;
  int32_t FLastListWidth = -1;                        // idle-time update: last client width
  TUnknownWord* FLastInstanceWord = nullptr;          // instance panel: what it shows
  int32_t FLastInstanceIndex = 0;
  std::u16string FLastInstanceText;

 private:
  void CreateDesign();   // USpellerConfirmDialogDesign.cpp
  bool FActivated = false;  // the first activation has run FormActivate
};
