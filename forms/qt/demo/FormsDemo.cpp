// A small window built with the forms layer and shown through the Qt
// backend: a custom-drawn virtual list, a sorted list box, buttons, an
// instance panel with an up-down and rich text, a status bar and menus.
//
//   forms_demo                  show the window (needs a display)
//   forms_demo --screenshot F   lay it out, save an image of it to F, exit
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "forms/qt/QtBackend.h"

using namespace Forms;

namespace {

// One row of the word list. Text must occur in Sample, because the draw handler splits Sample at
// the first match.
struct TWord {
  std::u16string Text;
  int Count;
  std::u16string Sample;
};

class TDemoForm : public TForm {
 public:
  explicit TDemoForm(TComponent* aOwner) : TForm(aOwner) {
    SetCaption(u"Forms demo");
    SetBounds(100, 100, 675, 483);
    SetConstraints({540, 360, 0, 0});
    Words = {{u"Vesku", 12, u"Vesku yazılımı ile çalışır"}, {u"sepete", 7, u"Ürünü sepete ekleyin"},
             {u"NATO", 3, u"NATO toplantısı yarın"},    {u"Tıp", 2, u"Tıp fakültesi kampüsü"},
             {u"dosyaa", 1, u"Bu dosyaa kaydedilemedi"}};

    auto* right = Make<TPanel>(this);
    right->SetWidth(80);
    right->SetAlign(alRight);
    right->SetBevelOuter(bvNone);
    int top = 8;
    // Each step of 32 leaves 7 pixels between buttons 25 high: the tops are 8, 40, 72 and 104.
    for (const char16_t* caption : {u"OK", u"Cancel", u"Help", u"About..."}) {
      auto* b = Make<TButton>(right);
      b->SetBounds(2, top, 75, 25);
      b->SetCaption(caption);
      top += 32;
    }

    auto* status = Make<TStatusBar>(this);
    status->AddPanel()->SetText(u"Elapsed Time 532ms    Total Words: 12,345       (23,205 word/s)");

    auto* main = Make<TPanel>(this);
    main->SetAlign(alClient);
    main->SetBevelOuter(bvNone);
    auto* segment = Make<TPanel>(main);
    segment->SetHeight(139);
    // The large Top, given before the alignment, ranks this panel below the splitter, which is
    // aligned to the bottom as well.
    segment->SetTop(1000);
    segment->SetAlign(alBottom);
    auto* splitter = Make<TSplitter>(main);
    splitter->SetAlign(alBottom);
    splitter->SetHeight(4);
    splitter->SetMinSize(120);
    auto* lists = Make<TPanel>(main);
    lists->SetAlign(alClient);
    lists->SetBevelOuter(bvNone);

    auto* label = Make<TLabel>(lists);
    label->SetCaption(u"&Unknown Words");
    label->SetBounds(8, 8, 0, 0);
    List = Make<TListView>(lists);
    label->SetFocusControl(List);
    List->SetBounds(8, 26, 380, 160);
    List->SetAnchors({akLeft, akTop, akRight, akBottom});
    // The rows hold no data of their own: OnData supplies the text from Words by row index.
    List->SetOwnerData(true);
    List->SetMultiSelect(true);
    List->SetHideSelection(false);
    List->SetRowSelect(true);
    List->AddColumn(u"Word", 100)->SetMinWidth(60);
    List->AddColumn(u"Instances", 68)->SetAlignment(taRightJustify);
    List->AddColumn(u"Sample")->SetAutoSize(true);
    // The caption fills column 0 and the one sub-item fills column 1. Column 2 gets no text here
    // because the draw handler below paints it straight from Words.
    List->OnData = [this](TObject*, TListItem* item) {
      const TWord& w = Words[static_cast<size_t>(item->Index())];
      item->SetCaption(w.Text);
      std::string n = std::to_string(w.Count);
      // The digits are plain ASCII, so widening them char by char gives valid UTF-16.
      item->SubItems().push_back(std::u16string(n.begin(), n.end()));
    };
    List->OnCustomDrawSubItem = [this](TCustomListView* s, TListItem* item, int32_t sub, TCustomDrawState state,
                                       bool& defaultDraw) {
      // Column 2 is Sample. The other columns return with defaultDraw untouched, so the list
      // paints them.
      if (sub != 2) return;
      defaultDraw = false;
      TCanvas* c = s->Canvas();
      TRect r = s->SubItemRect(item->Index(), 2);
      c->FillRect(r);
      const TWord& w = Words[static_cast<size_t>(item->Index())];
      // For "Ürünü sepete ekleyin" and "sepete", at is 6: before is "Ürünü " and rest starts at 6
      // + 6 = 12, with " ekleyin".
      size_t at = w.Sample.find(w.Text);
      std::u16string before = w.Sample.substr(0, at), rest = w.Sample.substr(at + w.Text.size());
      // Half the spare height centres the text: a row of 17 with text of 13 starts 2 pixels down.
      int x = r.Left + 2, y = r.Top + (r.Height() - c->TextHeight(w.Text)) / 2;
      c->TextOut(x, y, before);
      x += c->TextWidth(before);
      // Kept so that the text after the word gets the row's background back, whether selected or
      // not.
      TColor brush = c->Brush().Color();
      c->Brush().SetColor(state.Contains(cdsSelected) ? clGradientInactiveCaption : clInfoBk);
      c->Font().SetColor(clRed);
      c->Font().SetStyle({fsUnderline});
      c->TextOut(x, y, w.Text);
      x += c->TextWidth(w.Text);
      c->Brush().SetColor(brush);
      // The font must be reset as well, or rest would come out red and underlined like the word.
      c->Font().SetColor(state.Contains(cdsSelected) ? clHighlightText : clWindowText);
      c->Font().SetStyle({});
      c->TextOut(x, y, rest);
    };
    // The handlers index Words without a check, so this count must match its size and be set again
    // if Words changes.
    List->SetItemCount(static_cast<int32_t>(Words.size()));

    auto* excluded = Make<TLabel>(lists);
    excluded->SetCaption(u"&False Alarms");
    excluded->SetBounds(440, 8, 0, 0);
    excluded->SetAnchors({akTop, akRight});
    Box = Make<TListBox>(lists);
    excluded->SetFocusControl(Box);
    Box->SetBounds(440, 26, 140, 160);
    // Without akLeft the box keeps its width and follows the right edge while the list stretches,
    // which keeps the gap for the two arrow buttons.
    Box->SetAnchors({akTop, akRight, akBottom});
    Box->SetSorted(true);
    Box->SetMultiSelect(true);
    for (const char16_t* w : {u"Norvix", u"XLIFF", u"api"}) Box->Items().Add(w);
    int y = 26;
    for (const char16_t* caption : {u"\u25BA", u"\u25C4"}) {
      auto* b = Make<TButton>(lists);
      b->SetBounds(400, y, 25, 25);
      b->SetCaption(caption);
      b->SetAnchors({akTop, akRight});
      b->SetTabStop(false);
      y += 32;
    }

    auto* instance = Make<TLabel>(segment);
    instance->SetCaption(u"&Instance");
    instance->SetBounds(8, 8, 0, 0);
    auto* edit = Make<TEdit>(segment);
    // Uses the label's measured width, so its caption has to be set first; its bounds were given
    // as zero.
    edit->SetBounds(instance->Left() + instance->Width() + 8, 4, 50, 21);
    edit->SetAlignment(taRightJustify);
    auto* ud = Make<TUpDown>(segment);
    ud->SetAssociate(edit);
    ud->SetMin(1);
    ud->SetMax(12);
    ud->SetPosition(3);
    auto* of = Make<TLabel>(segment);
    of->SetCaption(u"of 12");
    of->SetBounds(edit->Left() + edit->Width() + ud->Width() + 8, 8, 0, 0);
    auto* source = Make<TRichEdit>(segment);
    source->SetBounds(8, 32, 570, 46);
    source->SetAnchors({akLeft, akTop, akRight});
    source->SetReadOnly(true);
    source->SetText(u"Add the product to the basket");
    auto* target = Make<TRichEdit>(segment);
    target->SetBounds(8, 86, 570, 46);
    target->SetAnchors({akLeft, akTop, akRight});
    target->SetReadOnly(true);
    target->SetText(u"Ürünü sepete ekleyin, sonra sepete gidin");
    // Both offsets point at "sepete" in the text above, which is 6 characters long. They are fixed
    // numbers, so a new text needs new ones.
    for (int32_t at : {6, 28}) {
      target->SetSel(at, 6);
      target->SelAttributes().SetStyle({fsBold});
      target->SelAttributes().SetColor(clRed);
    }

    auto* menu = Make<TMainMenu>();
    SetMenu(menu);
    menu->Items()->Add(u"Addendums")->Add(u"Manage Addendums...");
    TMenuItem* settings = menu->Items()->Add(u"Settings");
    settings->Add(u"Change Working Mode")->SetShortCut(ShortCut('M', {ssCtrl}));
    menu->Items()->Add(u"Help")->Add(u"About...");

    List->SetItemIndex(1);
    // Adds row 2 to the selection beside row 1, which relies on multi-select being on.
    List->SetSelected(2, true);
    Box->SetSelected(0, true);
    ActiveList = List;
  }
  // Filled before the list gets its row count; a row index is an index into this vector.
  std::vector<TWord> Words;
  TListView* List;
  TListBox* Box;
  TWinControl* ActiveList;
};

}  // namespace

int main(int argc, char** argv) {
  const char* shot = nullptr;
  // Stops one short of the end so that argv[i + 1] exists. A trailing --screenshot without a file
  // name is ignored and the window is shown; if the option is repeated, the last one wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0) shot = argv[i + 1];
  // Must exist before any widget is made, and as it is declared before the form it is destroyed
  // after it.
  QApplication app(argc, argv);
  if (!Forms::Qt::Install()) return 2;
  TDemoForm form(nullptr);
  // Exit codes: 0 for mrOk or a saved image, 1 for any other modal result or a failed save, 2 when
  // the backend can't be installed.
  if (!shot) return form.ShowModal() == mrOk ? 0 : 1;
  form.Show();
  form.List->SetFocus();
  // No event loop runs in this mode, so a few passes by hand let the pending show, layout and
  // focus events through before the grab.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QWidget* window = Forms::Qt::WidgetOf(form);
  // A null window counts as a failed save. Qt picks the image format from the file name's suffix.
  bool saved = window && window->grab().save(QString::fromLocal8Bit(shot));
  if (!saved) std::cerr << "could not save " << shot << "\n";
  return saved ? 0 : 1;
}
