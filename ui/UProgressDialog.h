#pragma once
// The small non-modal window that shows how a check run advances: while the
// host hands in segments and while the review dialog checks them. It stays
// hidden for the first two seconds after its creation, refreshes at most once
// a second, and holds the run's only Cancel button. The callers read the
// user's cancel through UserCancel after each call.
#include <cstdint>

#include "forms/Forms.h"

class TProgressDialog : public Forms::TForm {
 public:
  // Creates the window hidden; the first window created while none is
  // registered becomes ProgressDialog.
  explicit TProgressDialog(Forms::TComponent* aOwner = nullptr);
  // Clears ProgressDialog when it refers to this window.
  ~TProgressDialog() override;

  bool UserCancel() const { return FUserCancel; }
  // Nothing when the value is unchanged; a cancel also hides the window.
  void SetUserCancel(bool aValue);

  // Counts one received segment; true when the window was refreshed.
  bool AddSegment();
  // Counts one checked segment and stores the running totals of the whole
  // check (not increments); true when the window was refreshed.
  bool AddSegmentData(bool aWithErrors, int32_t aWordCount, int32_t aWordErrorCount);
  // Writes every counter to the window.
  void UpdateData();

  void CancelButtonClick(Forms::TObject* Sender);

  int32_t SegmentCount() const { return FSegmentCount; }
  int32_t SegmentsDone() const { return FSegmentsDone; }
  int32_t SegmentsWithErrors() const { return FSegmentsWithErrors; }
  int32_t WordCount() const { return FWordCount; }
  int32_t WordErrorCount() const { return FWordErrorCount; }
  uint32_t StartTime() const { return FStartTime; }
  uint32_t LastTime() const { return FLastTime; }

  Forms::TLabel* Label1 = nullptr;
  Forms::TEdit* SegmentCountEdit = nullptr;
  Forms::TLabel* Label5 = nullptr;
  Forms::TEdit* CorrectEdit = nullptr;
  Forms::TLabel* Label2 = nullptr;
  Forms::TEdit* WithErrorsEdit = nullptr;
  Forms::TLabel* Label3 = nullptr;
  Forms::TEdit* WordCountEdit = nullptr;
  Forms::TLabel* Label4 = nullptr;
  Forms::TEdit* WordErrorEdit = nullptr;
  Forms::TButton* CancelButton = nullptr;
  Forms::TProgressBar* MainProgressBar = nullptr;

 private:
  void CreateDesign();
  void FormCreate(Forms::TObject* Sender);
  // Shows the window when it is hidden and its start time has passed.
  void ShowWhenDue(uint32_t aNow);

  int32_t FSegmentCount = 0;
  int32_t FSegmentsDone = 0;
  int32_t FSegmentsWithErrors = 0;
  int32_t FWordCount = 0;
  int32_t FWordErrorCount = 0;
  uint32_t FStartTime = 0;
  uint32_t FLastTime = 0;
  bool FUserCancel = false;
};

// The current progress window, or nullptr when none exists. Set by the
// window's creation, cleared by its destruction; whoever created the window
// destroys it.
extern TProgressDialog* ProgressDialog;
