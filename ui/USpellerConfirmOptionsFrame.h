#pragma once
// The exclusion options panel at the top of the review dialog's word list.
// Collapsed it is one line: the "Exclusions" button and a framed summary of
// the options in force. Expanded it shows one check box per option with
// Apply and Defaults. Apply stores the ticks in Options, collapses the panel
// and raises OnApply; edits that are not applied are dropped by Undo (the
// dialog calls it when the focus leaves the expanded panel).
#include <array>
#include <cstdint>
#include <string>

#include "forms/Forms.h"
#include "speller/UNVSpellerClasses.h"

class TSpellerConfirmOptionsFrame : public Forms::TFrame {
 public:
  explicit TSpellerConfirmOptionsFrame(Forms::TComponent* aOwner);

  // The options ticked by default (the design state of the check boxes).
  static constexpr TNVSpellerOptions CDefaultOptions{
      CNVsoExcludeWordsWithNumbers, CNVsoExcludeMixedCase, CNVsoExcludeSegmentsWithSimilarSource};

  // The applied options. Writing a different value also sets the check
  // boxes; writing the current value changes nothing, not even boxes that
  // show edits not yet applied.
  TNVSpellerOptions Options() const { return FOptions; }
  void SetOptions(TNVSpellerOptions aValue);

  // Expanding saves the current size and takes the expanded size computed by
  // SetFontSize; collapsing restores the saved size. Runs also when the value
  // does not change.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool aValue);

  // Lays the controls out again after the dialog has changed its font. The
  // size is not read: the layout follows the summary label's text height and
  // the width of the expand button's caption in the label's font.
  void SetFontSize(int32_t aSize);

  // Sets the check boxes from Options, dropping unapplied edits; the expanded
  // state stays.
  void Undo();

  // Raised with the frame as sender after Apply.
  Forms::TNotifyEvent OnApply;

  int32_t ExpWidth() const { return FExpWidth; }
  int32_t ExpHeight() const { return FExpHeight; }

  // "Currently Excluding: " and the short names of the options in aOptions,
  // in ordinal order, separated by ", "; the upper-case-in-source option is
  // left out when all upper-case words are excluded anyway.
  static std::u16string OptionsSummary(TNVSpellerOptions aOptions);
  // The short name of the option of ordinal aOrdinal; empty for any other value.
  static std::u16string ShortOptionName(int aOrdinal);
  // The expand button's caption. Windows 2000 has no arrow glyphs in its
  // dialog font, so it gets plain letters instead.
  static std::u16string ExpandCaption(bool aExpanded, bool aWindows2000);

  // ---- design ----
  Forms::TPanel* TopPanel = nullptr;
  Forms::TButton* ExpandButton = nullptr;
  Forms::TLabel* SettingsLabel = nullptr;
  Forms::TBevel* SettingsBevel = nullptr;
  Forms::TPanel* MainPanel = nullptr;
  Forms::TGroupBox* ExcludeGroupBox = nullptr;
  Forms::TCheckBox* CheckBox1 = nullptr;
  Forms::TCheckBox* CheckBox2 = nullptr;
  Forms::TCheckBox* CheckBox3 = nullptr;
  Forms::TCheckBox* CheckBox4 = nullptr;
  Forms::TCheckBox* CheckBox5 = nullptr;
  Forms::TCheckBox* CheckBox6 = nullptr;
  Forms::TButton* ApplyButton = nullptr;
  Forms::TButton* DefaultsButton = nullptr;
  Forms::TActionList* FrameActionList = nullptr;
  Forms::TAction* ActionSettings = nullptr;
  Forms::TAction* ActionApply = nullptr;
  Forms::TAction* ActionUndo = nullptr;
  Forms::TAction* ActionSetDefaults = nullptr;

  // ---- event handlers ----
  void ActionSettingsExecute(Forms::TObject* Sender);
  void ActionApplyExecute(Forms::TObject* Sender);
  void ActionUndoExecute(Forms::TObject* Sender);
  void ActionSetDefaultsExecute(Forms::TObject* Sender);
  void CheckBox4Click(Forms::TObject* Sender);
  void FrameActionListUpdate(Forms::TBasicAction* Action, bool& Handled);

 private:
  void CreateDesign();
  void SetCheckStates(TNVSpellerOptions aOptions);
  TNVSpellerOptions GetCheckStates() const;

  bool FExpanded = false;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FExpWidth = 0;
  int32_t FExpHeight = 0;
  std::array<Forms::TCheckBox*, CNVsoCount> FChecks{};
  TNVSpellerOptions FOptions;
  bool FWindows2000 = false;
};
