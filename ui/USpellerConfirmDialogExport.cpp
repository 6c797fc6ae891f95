// The review dialog's export commands: either list to the clipboard, or to a
// new document or workbook of the desktop's office suite. The clipboard holds
// the exported text afterwards in every case; the document and the workbook
// are made from what the clipboard holds, as a paste would.
#include "forms/Application.h"
#include "platform/Automation.h"
#include "ui/USpellerConfirmDialog.h"
#include "ui/UWordListExport.h"

using namespace Forms;

void TSpellerConfirmDialog::ActionDiscardCopyExecute(TObject* /*Sender*/) { ExportWords(false, etClipboard); }
void TSpellerConfirmDialog::ActionDiscardOpenMSWordExecute(TObject* /*Sender*/) { ExportWords(false, etMSWord); }
void TSpellerConfirmDialog::ActionDiscardOpenMSExcelExecute(TObject* /*Sender*/) { ExportWords(false, etMSExcel); }
void TSpellerConfirmDialog::ActionAcceptCopyExecute(TObject* /*Sender*/) { ExportWords(true, etClipboard); }
void TSpellerConfirmDialog::ActionAcceptOpenMSWordExecute(TObject* /*Sender*/) { ExportWords(true, etMSWord); }
void TSpellerConfirmDialog::ActionAcceptOpenMSExcelExecute(TObject* /*Sender*/) { ExportWords(true, etMSExcel); }

void TSpellerConfirmDialog::ExportWords(bool aFromExcluded, TExportTarget aTarget) {
  // The left list in display order, the right-hand list in its (alphabetical) order.
  TExportedWords words;
  if (aFromExcluded) {
    const TListBoxStrings& items = ExcludedListBox->Items();
    words.reserve(static_cast<size_t>(items.Count()));
    for (int32_t i = 0; i < items.Count(); ++i) {
      const TUnknownWord* word = items.Object<TUnknownWord>(i);
      words.push_back({items.Strings(i), word ? static_cast<int32_t>(word->Data().size()) : 0});
    }
  } else {
    words.reserve(static_cast<size_t>(FUnknownWords->Count()));
    for (int32_t i = 0; i < FUnknownWords->Count(); ++i) {
      const TUnknownWord* word = (*FUnknownWords)[i];
      words.push_back({word->Text(), static_cast<int32_t>(word->Data().size())});
    }
  }

  const std::u16string text = ExportText(words, aTarget);
  if (text.empty()) return;
  Clipboard()->SetAsText(text);
  if (aTarget == etMSWord) OpenInMSWord();
  else if (aTarget == etMSExcel) OpenInMSExcel();
}

// Failures are shown once, titled with the dialog's caption; the dialog stays
// open. Where the system automates the office programs, they paste the
// clipboard themselves; a program that cannot be started is the command's
// error (the default report). Elsewhere the dialog writes the file and
// watches its opener for as long as it is open.
void TSpellerConfirmDialog::OpenInMSWord() {
  if (Platform::AutomationAvailable()) PasteIntoWord(Caption());
  else OpenWordListDocument(ParseExportText(Clipboard()->AsText()), Caption(), this);
}

void TSpellerConfirmDialog::OpenInMSExcel() {
  if (Platform::AutomationAvailable()) PasteIntoExcel(Caption());
  else OpenWordListWorkbook(ParseExportText(Clipboard()->AsText()), Caption(), this);
}
