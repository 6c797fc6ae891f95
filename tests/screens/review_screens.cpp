// The opener of the review dialog: a few realistic segments, checked by the
// real speller with the dictionary of the plug-in folder, in both working
// modes.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ScreenSupport.h"
#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "speller/USpellerSpanish.h"
#include "ui/USpellerConfirmDialog.h"
#include "ui/USpellerConfirmOptionsFrame.h"

namespace Screens {

namespace {

using TDialog = TSpellerConfirmDialog;

// English user-interface texts and their Turkish translations, with the
// misspellings translators really make.
const std::vector<std::pair<std::u16string, std::u16string>> CSegments = {
    {u"The original file could not be found.", u"Orjinal dosya bulunamadı."},
    {u"Open the original document in a new window.", u"Orjinal belgeyi yeni bir pencerede açın."},
    {u"Unfortunately, the operation failed.", u"Malesef işlem başarısız oldu."},
    {u"Only administrators can change this setting.", u"Bu ayarı yanlız yöneticiler değiştirebilir."},
    {u"Everyone on the team can see this folder.", u"Ekipteki herkez bu klasörü görebilir."},
    {u"The password you entered is wrong.", u"Girdiğiniz parola yalnış."},
    {u"Something went wrong.", u"Birşey ters gitti."},
    {u"Of course, you can change this later.", u"Tabiki bunu daha sonra değiştirebilirsiniz."},
    {u"Supported formats: PDF, DOCX, ODT and HTML.", u"Desteklenen biçimler: PDF, DOCX, ODT ve HTML."},
    {u"Export the report as PDF.", u"Raporu PDF olarak dışa aktarın."},
    {u"A surprise awaits you in the next version!", u"Bir sonraki sürümde sizi bir süpriz bekliyor!"},
    {u"Contact: Zeynep Kaya", u"İletişim: Zeynep Kaya"},
    {u"Print preview", u"Baskı önizleme"},
    {u"Click Save to keep your changes to the original.",
     u"Orjinal üzerindeki değişikliklerinizi korumak için Kaydet'e tıklayın."},
    {u"Only one file can be selected.", u"Yanlız bir dosya seçilebilir."},
    {u"Norvix checks your translations as you type.", u"Norvix çevirilerinizi siz yazarken denetler."},
    {u"Keyboard shortcuts", u"Klavye kısayolları"},
    {u"Show a preview of the page before printing.", u"Yazdırmadan önce sayfanın önizlemesini gösterin."},
    {u"This add-on is made by our team.", u"Bu eklenti Vesku ekibi tarafından geliştirilmektedir."},
};

// Moves the words of aTexts (exact spellings) to the right-hand list, selects
// the row of aSelect in the word list with the focus there, and shows its
// second instance.
void Arrange(TDialog& aDialog, const std::set<std::u16string>& aTexts, const std::u16string& aSelect) {
  // The texts are copied out before the first DiscardWord, so the loop does not index a list that
  // is changing under it.
  std::vector<std::u16string> move;
  for (int32_t i = 0; i < aDialog.FUnknownWords->Count(); ++i)
    if (const std::u16string& text = aDialog.FUnknownWords->Items(i)->Text(); aTexts.count(text)) move.push_back(text);
  for (const std::u16string& text : move) aDialog.DiscardWord(text);
  // Counts matches against wanted spellings, so each must occur exactly once in the word list:
  // three found out of four is noted as a failure. The message names the words left after the
  // moves, which helps to spot a changed dictionary or spelling.
  if (move.size() != aTexts.size()) {
    std::u16string words;
    for (int32_t i = 0; i < aDialog.FUnknownWords->Count(); ++i)
      words += u" " + aDialog.FUnknownWords->Items(i)->Text();
    Fail("not every word to move is in the list:" + Platform::ToUtf8(words));
  }
  Focus(*aDialog.WordListView);
  // Searched only now, because the moves above can shift the rows. The comparison is exact, case
  // included, and the index in FUnknownWords serves directly as the row in WordListView, so both
  // must be in the same order.
  int32_t row = -1;
  for (int32_t i = 0; i < aDialog.FUnknownWords->Count(); ++i)
    if (aDialog.FUnknownWords->Items(i)->Text() == aSelect) row = i;
  if (row < 0) {
    Fail("no word to select");
    return;
  }
  // The Settle after the click runs the idle update, so the Next command acts on the newly
  // selected word.
  aDialog.WordListView->ClickRow(row);
  Settle();
  aDialog.ActionInstanceNext->Execute();
  Settle();
}

// Sets the font to aSize with Enlarge Font and Reduce Font, as the user
// would, each command once the idle update has enabled it.
void SetFontSizeByCommands(TDialog& aDialog, int32_t aSize) {
  // Brings the Enabled states up to date before the first loop tests them.
  Settle();
  // The Enabled test ends the loop at the font limit; without it, a size out of reach would keep
  // the loop running forever.
  while (aDialog.Font().Size() < aSize && aDialog.ActionLayoutIncFontSize->Enabled()) {
    aDialog.ActionLayoutIncFontSize->Execute();
    Settle();
  }
  while (aDialog.Font().Size() > aSize && aDialog.ActionLayoutDecFontSize->Enabled()) {
    aDialog.ActionLayoutDecFontSize->Execute();
    Settle();
  }
  // Reached with a different size when a command was disabled too early, for example when 16 is
  // asked for and enlarging ends at CMaxFontSize, 14.
  if (aDialog.Font().Size() != aSize)
    Fail("the font commands stop at " + std::to_string(aDialog.Font().Size()) + " pt, not at " + std::to_string(aSize));
}

// Inflected forms are listed separately, as Arrange matches whole spellings: "önizleme" does not
// cover "önizlemesini". "Orjinal" stands in three of the segments, so there is a second instance
// to step to.
void FalseAlarms(TDialog& aDialog) {
  Arrange(aDialog, {u"kısayolları", u"önizleme", u"önizlemesini", u"Vesku"}, u"Orjinal");
}

// Starts from the FalseAlarms arrangement, so the two pictures differ only in the options area and
// the focus. The Settle after ActionSettings lets the frame open before its check box takes the
// focus.
void OptionsExpanded(TDialog& aDialog) {
  FalseAlarms(aDialog);
  TSpellerConfirmOptionsFrame& frame = *aDialog.OptionsFrame;
  Focus(*frame.ExpandButton);
  frame.ActionSettings->Execute();
  Settle();
  Focus(*frame.CheckBox4);
  frame.CheckBox4->SetChecked(true);
}

// Every selected row stays readable, and the menu bar keeps its font.
void SelectedRows(TDialog& aDialog) {
  Focus(*aDialog.WordListView);
  // Sorting comes first, so that the row numbers below refer to the sorted list.
  aDialog.WordListView->ColumnClick(0);
  Settle();
  aDialog.WordListView->ClickRow(1);
  aDialog.WordListView->ClickRow(4, {Forms::ssShift});
  // By the usual list conventions, the Shift click selects rows 1 to 4, the first Ctrl click takes
  // row 2 out and the second puts it back, leaving 1 to 4 selected with row 2 clicked last.
  aDialog.WordListView->ClickRow(2, {Forms::ssCtrl});
  aDialog.WordListView->ClickRow(2, {Forms::ssCtrl});
}

// Relies on Review having opened the dialog in wmAccept mode, where the words moved right are the
// real misspellings.
void RealMisspellings(TDialog& aDialog) {
  Arrange(aDialog, {u"Malesef", u"herkez", u"yalnış", u"Birşey", u"Tabiki"}, u"yanlız");
}

}  // namespace

TTake Review(TReviewState aState) {
  return [aState](const TShot& aShot) {
    // GBuild is read when the picture is taken, not when the list is built. The folder is set
    // before the speller is created, since the dictionary is looked up there.
    Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(GBuild + "/plugin/"));
    TDialog::TSegmentList segments;
    for (const auto& [source, target] : CSegments) segments.Add(nullptr, source, target);
    auto speller = std::make_shared<TSpellerSpanish>(nullptr);
    TUnknownWordList confirmed, discarded;
    TDialog::TOptions options;
    // The mode is fixed before the dialog opens; the three states other than RealMisspellings
    // share wmDiscard.
    options.WorkingMode = aState == TReviewState::RealMisspellings ? TDialog::wmAccept : TDialog::wmDiscard;
    options.Speller = TSpellerConfirmOptionsFrame::CDefaultOptions;
    // Execute blocks until the dialog closes, so the locals captured by reference outlive both
    // lambdas. The two result lists only satisfy the call and are not read afterwards.
    WhileModal([&] { TDialog::Execute(nullptr, options, segments, &confirmed, &discarded, speller); },
               [&](Forms::TCustomForm& aForm) {
                 TDialog* dialog = Shown<TDialog>(aForm);
                 if (!dialog) return;
                 // The size comes before the state, so rows, selection and options are set up in
                 // the final layout.
                 SetFontSizeByCommands(*dialog, aShot.FontSize);
                 // A new TReviewState needs a case here; without one, the dialog would be saved
                 // just as it opened.
                 switch (aState) {
                   case TReviewState::FalseAlarms:
                     FalseAlarms(*dialog);
                     break;
                   case TReviewState::OptionsExpanded:
                     OptionsExpanded(*dialog);
                     break;
                   case TReviewState::SelectedRows:
                     SelectedRows(*dialog);
                     break;
                   case TReviewState::RealMisspellings:
                     RealMisspellings(*dialog);
                     break;
                 }
                 Save(*dialog, aShot.Name);
               },
               Forms::mrCancel);
    // Reset only after the dialog has closed, so the folder holds for the whole check and does not
    // carry over to later pictures.
    Vesku::Lang::SetPluginModuleFolder(u"");
  };
}

}  // namespace Screens
