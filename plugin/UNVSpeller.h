#pragma once
// The plug-in's declaration and its one check function, "Turkish": the check
// run that keeps the host's segments, has the review dialog sort the unknown
// words, hands the real misspellings back one result at a time, and
// remembers the user's settings and classified words between runs.
//
// Batch mode (no window, nothing remembered): when NORVIX_SPELLER_BATCH is set
// to anything but "0", or when no window can be shown (the form library has
// no backend, nothing drives modal forms, and the environment names no
// display or one that does not answer, or the Qt backend cannot be loaded;
// the last two say so in one line on standard error), the review ends as an OK in the False Alarms mode with no
// word moved, so every unknown word is reported except the false alarms
// remembered from an earlier False Alarms review; the settings file and the
// word list file are left as they were.
//
// Otherwise the review is shown: when the form library has no backend and
// nothing drives modal forms, ProcessBegin installs the Qt backend
// (plugin/UWindowSystem.h), so that the run's progress window is a window
// too; the declaration's destruction removes it again. GetFirstResult and
// ProcessSegment outside a run (before ProcessBegin, after ProcessEnd) do
// nothing and return null.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plugin/UDeclare.h"
#include "speller/UNVSpellerClasses.h"
#include "ui/USpellerConfirmDialog.h"

class TVkAddendumFilesList;

// The 256-byte settings file: working mode and exclusion options.
struct TSpellerSettings {
  static constexpr std::size_t CSize = 256;
  // The file is exactly CSize bytes: a longer one is refused unread (the
  // settings stay), so reading never costs more than that.
  static constexpr uint64_t CMaxFileSize = CSize;
  static constexpr uint16_t CMagic = 0x5AA5;
  static constexpr uint32_t COptionCount = 6;

  // The file content for the given settings (little-endian).
  static std::string Encode(TSpellerConfirmDialog::TWorkingMode aMode, TNVSpellerOptions aOptions);
  // Applies a file's content to aOptions: nothing unless it is exactly CSize
  // bytes; then the working mode from the byte at offset 4 (0 is wmDiscard,
  // any other value wmAccept) and, when the option count at offset 8 is
  // greater than 0, the options from bits 0 to 5 at offset 12. The magic is
  // not checked. True when the content was taken.
  static bool Decode(const std::string& aContent, TSpellerConfirmDialog::TOptions& aOptions);
};

// The remembered word list: UTF-16LE words, each followed by CR LF, no mark.
namespace WordListFile {
// The largest word list read: 64 MiB of UTF-16 is over two million words of
// a dozen letters, more than a review ever shows; a larger file is refused
// unread and the lists start empty.
inline constexpr uint64_t CMaxFileSize = 64u << 20;
std::string Encode(const TUnknownWordList& aList);
// Calls aWord for every non-empty word: (size div 2) code units, words
// separated by runs of CR and LF, a NUL code unit ends the text.
void Decode(const std::string& aContent, const std::function<void(const std::u16string&)>& aWord);
}  // namespace WordListFile

class TDeclareSpeller : public TDeclareInfo {
 public:
  TDeclareSpeller();
  ~TDeclareSpeller() override;

  // The callbacks of function 1, "Turkish".
  void F1ProcessBegin(void* aParams);
  void F1ProcessEnd();
  void* F1ProcessSegment(TQASegmentInfo aSegInfo);
  TQAPluginResult* F1GetFirstResult();
  TQAPluginResult* F1GetNextResult();

  // The plug-in's temporary folder (the user's temporary folder + "Norvix/",
  // created when missing), or "" when it cannot be determined.
  static std::string GetTempDir();
  // GetTempDir + "NorvixQASpellerF1.cfg", or "".
  static std::string GetSettingsFileName();
  // GetSettingsFileName + ".items", or "".
  static std::string GetWordListFileName();
  // Whether the current environment asks for batch mode (see above).
  static bool BatchMode();

  // State, for inspection.
  const TSpellerConfirmDialog::TOptions& Options() const { return F1Options; }
  const TUnknownWordList& Confirmed() const { return F1Confirmed; }
  const TUnknownWordList& Discarded() const { return F1Discarded; }
  const TSpellerConfirmDialog::TSegmentList& Segments() const { return F1Data; }
  int32_t ModalResult() const { return F1ModalResult; }

 private:
  void ReadSettings();
  void ReadWordList();
  // Each writes its file and gives the reason why it could not be written
  // ("" when written, or when there is no temporary folder to write in).
  std::string WriteSettings() const;
  std::string WriteWordList() const;
  int32_t Review();
  void SaveAddendums();
  static void FreeProgressDialog();

  TSpellerConfirmDialog::TSegmentList F1Data;
  TUnknownWordList F1Confirmed;
  TUnknownWordList F1Discarded;
  TSpellerConfirmDialog::TOptions F1Options;
  std::unique_ptr<TVkAddendumFilesList> FAddendums;  // what F1Options.Addendums refers to
  int32_t F1ModalResult = 0;
  INVSpellerPtr F1Speller;
  int32_t F1ListCurr = 0;
  int32_t F1ObjCurr = 0;
  TQAPluginResult F1Result{};
  TQAPluginResultOptions F1ResultOpt{};
  // Whether the review of the current run ended with OK: results are handed
  // out only then (F1ModalResult may still hold an earlier run's OK).
  bool FResultsReady = false;
  // Whether the current run is a batch run.
  bool FBatchRun = false;
  // Whether ProcessBegin came and ProcessEnd did not yet.
  bool FRunBegun = false;
};
