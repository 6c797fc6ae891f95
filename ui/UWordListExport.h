#pragma once
// Export of one word list of the review dialog: the plain text that goes to
// the clipboard, and the new document or workbook that opens the list in the
// desktop's office suite.
//
// The office route: the list is written into a new file in the user's private
// temporary folder (a flat text document, one word per paragraph, or a
// workbook with a bold "Word"/"Count" header row, an autofilter and fitted
// columns), which is then opened with the desktop's default application. The
// files are left in place for the application that opened them.
//
// Where the system automates the office programs themselves (Windows), the
// route is that automation instead: PasteIntoWord / PasteIntoExcel.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Forms {
class TComponent;
}

enum TExportTarget : uint8_t { etClipboard = 0, etMSWord = 1, etMSExcel = 2 };

// One exported entry: the word as the list shows it and its number of instances.
struct TExportedWord {
  std::u16string Text;
  int32_t Count = 0;
};
using TExportedWords = std::vector<TExportedWord>;

// The clipboard text for aTarget, every line ended by CR LF (the last one too):
// the word alone for etClipboard and etMSWord, the word, a TAB and the decimal
// count for etMSExcel. Empty for an empty list.
std::u16string ExportText(const TExportedWords& aWords, TExportTarget aTarget);

// Reads an export text back the way pasting it into a document or a sheet
// does: one entry per line (CR LF, CR or LF end a line; a missing final line
// end is accepted), the text up to the first TAB, and the decimal number after
// it as the count (0 when absent or not a number). Empty lines are skipped.
TExportedWords ParseExportText(const std::u16string& aText);

// Writes the words into a new flat text document (.fodt), one paragraph per
// word, in the private temporary folder. Returns the new file's path; on
// failure nothing is left behind and aError holds the reason.
std::optional<std::string> WriteWordListDocument(const TExportedWords& aWords, std::u16string& aError);

// Writes the words into a new workbook (.xlsx) in the private temporary folder:
// row 1 "Word" and "Count" in bold, the words (text) and counts (numbers) from
// row 2, an autofilter over the two columns and the columns sized to their
// content. Returns the new file's path; on failure nothing is left behind and
// aError holds the reason.
std::optional<std::string> WriteWordListWorkbook(const TExportedWords& aWords, std::u16string& aError);

// Writes the document / workbook and opens it with the default application.
// A failure is shown once in a message box without owner, titled aCaption,
// with an error icon; the result is then false. Nothing is retried.
// With aWatchOwner (the dialog), the opener is watched for a short time
// afterwards without blocking: when it ends with a failure (no application for
// the file) the message of an opener that cannot be started comes up then. The
// watch ends with its owner.
bool OpenWordListDocument(const TExportedWords& aWords, const std::u16string& aCaption,
                          Forms::TComponent* aWatchOwner = nullptr);
bool OpenWordListWorkbook(const TExportedWords& aWords, const std::u16string& aCaption,
                          Forms::TComponent* aWatchOwner = nullptr);

// The automation route. Each starts the program ("Word.Application",
// "Excel.Application"), has it paste the clipboard's text into a new document
// (one word per paragraph) or into a new workbook's first sheet from row 2
// (under a bold "Word" / "Count" header, with an autofilter and fitted
// columns), marks it saved and shows the program. A failure during these
// steps is shown once in a message box without owner, titled aCaption, with
// an error icon, and the program is told to quit; it goes no further. A
// program that cannot be started raises Platform::EAutomationError to the
// caller (the command's default error report); when it is not installed, its
// message is NotInstalledMessage. An object without a dispatch interface is
// ignored.
void PasteIntoWord(const std::u16string& aCaption);
void PasteIntoExcel(const std::u16string& aCaption);

// The error text when aProgram ("Microsoft Word") is not installed: says so,
// and that the exported list is on the clipboard.
std::string NotInstalledMessage(const std::string& aProgram);

// How long an opener is watched, and how often it is looked at, in milliseconds.
inline constexpr uint32_t kOpenerWatchTime = 5000;
inline constexpr uint32_t kOpenerWatchInterval = 100;

// The name part of the new export files: aPrefix + "-" + a number + aExtension,
// the first number for which no file exists in aFolder (which ends with '/').
std::string UniqueExportFileName(const std::string& aFolder, const std::string& aPrefix,
                                 const std::string& aExtension);
