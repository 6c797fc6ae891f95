// The review dialog's instance panel: one instance of the current word, its
// source and target text, with every whole-word occurrence of the word in the
// target in bold red. The current word is the focused row of the word list or
// the current entry of the right-hand list, whichever was entered last; the
// instance number comes from the up-down and is clamped to the word's count.
// The panel is refreshed from the idle-time update only.
#include <algorithm>
#include <string>

#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "ui/USpellerConfirmDialog.h"

using namespace Forms;

namespace {

std::u16string Decimal(size_t aValue) {
  std::string s = std::to_string(aValue);
  return std::u16string(s.begin(), s.end());
}

// The user locale's lower case, when it keeps the text's length; otherwise
// the simple mapping, so that offsets found in the result apply to aText.
std::u16string LowerKeepingOffsets(const std::u16string& aText) {
  std::u16string lower = Platform::LowerCaseUser(aText);
  if (lower.size() != aText.size()) lower = Platform::LowerCase(aText);
  return lower;
}

}  // namespace

void TSpellerConfirmDialog::GetCurrentInstance(TUnknownWord*& aWord, int32_t& aIndex, std::u16string& aText) {
  aWord = nullptr;
  aText.clear();
  if (FActiveList && FActiveList == WordListView) {
    const int32_t row = WordListView->ItemFocused();
    if (TListItem* item = row >= 0 ? WordListView->Item(row) : nullptr) {
      aWord = static_cast<TUnknownWord*>(item->Data());
      if (aWord) aText = item->Caption();
    }
  } else if (FActiveList && FActiveList == ExcludedListBox) {
    const int32_t i = ExcludedListBox->ItemIndex();
    if (i >= 0 && i < ExcludedListBox->Items().Count()) {
      aWord = ExcludedListBox->Items().Object<TUnknownWord>(i);
      if (aWord) aText = ExcludedListBox->Items().Strings(i);
    }
  }

  TUpDown& upDown = *CurrentSegmentUpDown;
  if (aWord) {
    const int32_t count = static_cast<int32_t>(aWord->Data().size());
    const int32_t position = upDown.Position();
    aIndex = position < 1 ? 1 : position > count ? count : position;
    if (position == aIndex) {
      upDown.SetMax(count);
    } else {
      // The up-down clamps its position to the range, so the range is
      // widened step by step before the position lands on aIndex.
      upDown.SetPosition(upDown.Max());
      upDown.SetMin(1);
      upDown.SetPosition(upDown.Min());
      upDown.SetMax(count);
      upDown.SetPosition(aIndex);
    }
  } else {
    aIndex = 0;
    upDown.SetMin(0);
    if (upDown.Position() != 0) upDown.SetPosition(0);
    upDown.SetMax(0);
  }
}

void TSpellerConfirmDialog::UpdateInstancePanel() {
  TUnknownWord* word = nullptr;
  int32_t index = 0;
  std::u16string text;
  GetCurrentInstance(word, index, text);
  if (word == FLastInstanceWord && index == FLastInstanceIndex && text == FLastInstanceText) return;
  // The focused row of the word list shows the instance number.
  if (index != FLastInstanceIndex && WordListView->Focused()) WordListView->Invalidate();
  FLastInstanceWord = word;
  FLastInstanceIndex = index;
  FLastInstanceText = text;
  ShowInstance(word, index, text);
}

void TSpellerConfirmDialog::ShowInstance(TUnknownWord* aWord, int32_t aIndex, const std::u16string& aText) {
  const size_t count = aWord ? aWord->Data().size() : 0;
  // Nothing to show also for an index past the word's instances, which the
  // clamp of GetCurrentInstance leaves only for a word without any.
  if (!aWord || aIndex <= 0 || static_cast<size_t>(aIndex) > count) {
    SegmentCountLabel->SetCaption(u"of 0");
    SourceSegmentEdit->Clear();
    TargetSegmentEdit->Clear();
    return;
  }
  SegmentCountLabel->SetCaption(u"of " + Decimal(count));

  const TSegmentData* segment = aWord->Data()[static_cast<size_t>(aIndex - 1)];
  const std::u16string source = segment ? segment->Source() : std::u16string();
  const std::u16string target = segment ? segment->Target() : std::u16string();
  SourceSegmentEdit->Clear();
  SourceSegmentEdit->SetText(source);
  TargetSegmentEdit->Clear();
  TargetSegmentEdit->SetText(target);
  if (aText.empty()) return;

  // Every occurrence with no letter directly before or after it (digits do
  // not count as letters here) is marked; the source is never marked.
  const std::u16string word = LowerKeepingOffsets(aText);
  const std::u16string text = LowerKeepingOffsets(target);
  const size_t n = word.size();
  for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + 1)) {
    const bool startsWord = at == 0 || !Platform::IsLetter(text[at - 1]);
    const bool endsWord = at + n >= text.size() || !Platform::IsLetter(text[at + n]);
    if (!startsWord || !endsWord) continue;
    TargetSegmentEdit->SetSel(static_cast<int32_t>(at), static_cast<int32_t>(n));
    TargetSegmentEdit->SelAttributes().SetStyle({fsBold});
    TargetSegmentEdit->SelAttributes().SetColor(clRed);
  }
}

void TSpellerConfirmDialog::SegmentPanelResize(TObject* /*Sender*/) {
  const int32_t top = CurrentSegmentEdit->Top() + CurrentSegmentEdit->Height() + 6;
  // Integer division rounds toward zero, so both fields get the same height.
  const int32_t height = std::max((SegmentPanel->Height() - top) / 2 - 10, 0);
  SourceSegmentEdit->SetBounds(SourceSegmentEdit->Left(), top, SourceSegmentEdit->Width(), height);
  TargetSegmentEdit->SetBounds(TargetSegmentEdit->Left(), SourceSegmentEdit->Top() + SourceSegmentEdit->Height() + 10,
                               TargetSegmentEdit->Width(), height);
}

// The up-down keeps its position within its range, and the clamp of the next
// idle-time update brings it back to the word's instances: no wrap-around.
void TSpellerConfirmDialog::ActionInstancePreviousExecute(TObject* /*Sender*/) {
  CurrentSegmentUpDown->SetPosition(CurrentSegmentUpDown->Position() - 1);
}

void TSpellerConfirmDialog::ActionInstanceNextExecute(TObject* /*Sender*/) {
  CurrentSegmentUpDown->SetPosition(CurrentSegmentUpDown->Position() + 1);
}
