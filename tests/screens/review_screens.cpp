// The review dialog over a few realistic segments, checked by the real
// speller with the dictionary of the plug-in folder, in both working modes.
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
  std::vector<std::u16string> move;
  for (int32_t i = 0; i < aDialog.FUnknownWords->Count(); ++i)
    if (const std::u16string& text = aDialog.FUnknownWords->Items(i)->Text(); aTexts.count(text)) move.push_back(text);
  for (const std::u16string& text : move) aDialog.DiscardWord(text);
  if (move.size() != aTexts.size()) {
    std::u16string words;
    for (int32_t i = 0; i < aDialog.FUnknownWords->Count(); ++i) words += u" " + aDialog.FUnknownWords->Items(i)->Text();
    Fail("not every word to move is in the list:" + Platform::ToUtf8(words));
  }
  Focus(*aDialog.WordListView);
  int32_t row = -1;
  for (int32_t i = 0; i < aDialog.FUnknownWords->Count(); ++i)
    if (aDialog.FUnknownWords->Items(i)->Text() == aSelect) row = i;
  if (row < 0) {
    Fail("no word to select");
    return;
  }
  aDialog.WordListView->ClickRow(row);
  Settle();
  aDialog.ActionInstanceNext->Execute();
  Settle();
}

void Review(TDialog::TWorkingMode aMode, const std::function<void(TDialog&)>& aWhileShown) {
  TDialog::TSegmentList segments;
  for (const auto& [source, target] : CSegments)
    segments.Add(nullptr, source, target);
  auto speller = std::make_shared<TSpellerSpanish>(nullptr);
  TUnknownWordList confirmed, discarded;
  TDialog::TOptions options;
  options.WorkingMode = aMode;
  options.Speller = TSpellerConfirmOptionsFrame::CDefaultOptions;
  WhileModal([&] { TDialog::Execute(nullptr, options, segments, &confirmed, &discarded, speller); },
             [&](Forms::TCustomForm& aForm) {
               if (TDialog* dialog = Shown<TDialog>(aForm)) aWhileShown(*dialog);
             },
             Forms::mrCancel);
}

}  // namespace

void ReviewDialogScreens() {
  Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(GBuild + "/plugin/"));

  // False Alarms: good words the dictionary lacks go to the right.
  Review(TDialog::wmDiscard, [](TDialog& aDialog) {
    Arrange(aDialog, {u"kısayolları", u"önizleme", u"önizlemesini", u"Vesku"}, u"Orjinal");
    Save(aDialog, "review_false_alarms");

    // The exclusion options open, with one box ticked but not yet applied.
    TSpellerConfirmOptionsFrame& frame = *aDialog.OptionsFrame;
    Focus(*frame.ExpandButton);
    frame.ActionSettings->Execute();
    Settle();
    Focus(*frame.CheckBox4);
    frame.CheckBox4->SetChecked(true);
    Save(aDialog, "review_options_expanded");
  });

  // Several rows selected in a list sorted by word, with the font enlarged:
  // every selected row stays readable and the menu bar keeps its font.
  Review(TDialog::wmDiscard, [](TDialog& aDialog) {
    Focus(*aDialog.WordListView);
    aDialog.WordListView->ColumnClick(0);
    for (int i = 0; i < 4; ++i) aDialog.ActionLayoutIncFontSize->Execute();
    Settle();
    aDialog.WordListView->ClickRow(1);
    aDialog.WordListView->ClickRow(4, {Forms::ssShift});
    aDialog.WordListView->ClickRow(2, {Forms::ssCtrl});
    aDialog.WordListView->ClickRow(2, {Forms::ssCtrl});
    Settle();
    Save(aDialog, "review_selected_rows_large_font");
  });

  // The smallest, the usual and the largest font the font commands allow:
  // the buttons, the instance box and the status bar hold their texts.
  Review(TDialog::wmDiscard, [](TDialog& aDialog) {
    Arrange(aDialog, {u"Vesku"}, u"Orjinal");
    for (int32_t size : {8, 10, 14}) {
      aDialog.SetFontSize(size);
      Settle();
      Save(aDialog, "review_" + std::to_string(size) + "pt");
    }
  });

  // Real Misspellings: the misspellings go to the right.
  Review(TDialog::wmAccept, [](TDialog& aDialog) {
    Arrange(aDialog, {u"Malesef", u"herkez", u"yalnış", u"Birşey", u"Tabiki"}, u"yanlız");
    Save(aDialog, "review_real_misspellings");
  });

  Vesku::Lang::SetPluginModuleFolder(u"");
}

}  // namespace Screens
