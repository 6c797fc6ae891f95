/*
 * Builds a small modal form in code and passes a caller-owned list of strings through a check-box
 * list view. ShowAddendumWordsSelectDialog sets the list before the modal loop starts; the first
 * activation turns its entries into items, and a later close query turns the items back into
 * entries. The form holds only a pointer to the list, so the list must outlive the showing.
 */
#include "ui/UAddendumWordsSelectDialog.h"

using namespace Forms;

TAddendumWordsSelectDialog::TAddendumWordsSelectDialog(TComponent* aOwner) : TForm(aOwner) { CreateDesign(); }

void TAddendumWordsSelectDialog::CreateDesign() {
  SetCaption(u"Select Instances to add");
  SetBorderIcons({});
  SetBorderStyle(bsSingle);
  SetPosition(poOwnerFormCenter);
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-11);
  SetFont(font);
  SetColor(clBtnFace);
  SetClientWidth(356);
  SetClientHeight(205);

  ListView = Make<TListView>(this);
  ListView->SetBounds(8, 8, 250, 185);
  ListView->SetViewStyle(vsReport);
  ListView->SetCheckboxes(true);
  ListView->SetShowColumnHeaders(false);
  ListView->AddColumn()->SetAutoSize(true);

  OKButton = Make<TButton>(this);
  OKButton->SetBounds(271, 8, 75, 25);
  OKButton->SetCaption(u"OK");
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);

  CancelButton = Make<TButton>(this);
  CancelButton->SetBounds(271, 39, 75, 25);
  CancelButton->SetCaption(u"Cancel");
  CancelButton->SetModalResult(mrCancel);

  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TAddendumWordsSelectDialog::FormActivate(TObject*) {
  if (!FWordList || FFilled) return;
  FFilled = true;
  ListView->BeginUpdate();
  // The incoming tags are not read here: an entry tagged 0 starts ticked as well.
  for (const auto& entry : *FWordList) ListView->AddItem(entry.first)->SetChecked(true);
  ListView->EndUpdate();
}

void TAddendumWordsSelectDialog::FormCloseQuery(TObject*, bool&) {
  // Before the items were made they do not stand for the list.
  if (!FWordList || !FFilled) return;
  // The items now hold the captions, so the entries are rebuilt from them in item order.
  FWordList->clear();
  for (int32_t i = 0; i < ListView->ItemCount(); ++i)
    FWordList->emplace_back(ListView->Item(i)->Caption(), ListView->Checked(i) ? 1 : 0);
}

bool ShowAddendumWordsSelectDialog(TComponent* aOwner, TAddendumWordsSelectDialog::TTaggedStrings& aSpellings) {
  auto dialog = CreateForm<TAddendumWordsSelectDialog>(aOwner);
  dialog->SetWordList(&aSpellings);
  // Tests for mrCancel, so a modal result other than mrOk counts as acceptance too.
  return dialog->ShowModal() != mrCancel;
}
