#pragma once
// The spelling-selection dialog: when a word about to be added to an addendum
// stands in the segments in several spellings (letter cases), the user ticks
// the spellings to add.
//
// The caller hands in its list of spellings, each tagged 1. The dialog shows
// one ticked item per spelling; on every close (OK or Cancel) it rewrites the
// list from its items, tagged 1 when ticked and 0 when not. The caller uses the
// tags only after OK.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "forms/Forms.h"

class TAddendumWordsSelectDialog : public Forms::TForm {
 public:
  // Strings with an integer tag each (1 = to be added, 0 = not).
  using TTaggedStrings = std::vector<std::pair<std::u16string, int>>;

  explicit TAddendumWordsSelectDialog(Forms::TComponent* aOwner);

  // The caller's list (not owned); null when none is set.
  TTaggedStrings* WordList() const { return FWordList; }
  void SetWordList(TTaggedStrings* aValue) { FWordList = aValue; }

  // Handlers.
  void FormActivate(Forms::TObject* Sender);
  void FormCloseQuery(Forms::TObject* Sender, bool& CanClose);

  // ---- controls (owned by the form) ----------------------------------------------------------
  Forms::TListView* ListView = nullptr;
  Forms::TButton* OKButton = nullptr;
  Forms::TButton* CancelButton = nullptr;

 private:
  void CreateDesign();

  TTaggedStrings* FWordList = nullptr;
  // The items are made on the first activation only: the dialog may become
  // active again (the user switched windows), and the user's ticks must stay.
  bool FFilled = false;
};

// Lets the user choose among aSpellings, in a dialog owned by aOwner. Returns
// false for Cancel (aSpellings' tags then mean nothing), true otherwise with
// each tag 1 for a chosen spelling and 0 for one left out. The type matches
// the review dialog's spelling chooser.
bool ShowAddendumWordsSelectDialog(Forms::TComponent* aOwner, TAddendumWordsSelectDialog::TTaggedStrings& aSpellings);
