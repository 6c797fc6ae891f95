#pragma once
// A review dialog for the word list, instance panel and export tests: made
// headless, shown (so that focus and drawing behave as on screen), and filled
// with words and segments directly, the way a check run leaves them, so each
// test controls exactly which words stand in which segments.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/Application.h"
#include "forms/Canvas.h"
#include "platform/Time.h"
#include "support/Scratch.h"
#include "ui/USpellerConfirmDialog.h"

namespace ReviewTest {

// A speller for the dialog's suggestion tips: canned suggestions per word,
// and a count of the calls.
class TFakeSpeller : public INVSpeller {
 public:
  bool Enabled() override { return true; }
  int32_t Check(const TSegmentData&, TNVSpellerOptions, int32_t& aTotalWords, const TWordProc&) override {
    aTotalWords = 0;
    return 0;
  }
  int32_t GetSuggestions(const std::u16string& aWord, TStringArray& aSuggestions) override {
    ++Calls;
    auto it = Suggestions.find(aWord);
    aSuggestions = it == Suggestions.end() ? TStringArray{} : it->second;
    return static_cast<int32_t>(aSuggestions.size());
  }
  void ReloadSpecialWords() override {}

  std::map<std::u16string, TStringArray> Suggestions;
  int Calls = 0;
};

// The tick count the dialog and the controls read, moved by the tests.
inline uint32_t& Ticks() {
  static uint32_t ticks = 1000;
  return ticks;
}
inline uint32_t TestTicks() { return Ticks(); }

class ReviewDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ticks() = 100000;
    Platform::SetTickSource(&TestTicks);
    FSpeller = std::make_shared<TFakeSpeller>();
    Dialog = Forms::CreateForm<TSpellerConfirmDialog>(nullptr);
    Dialog->FSpeller = FSpeller;
    Dialog->Show();
  }
  void TearDown() override {
    Dialog.reset();
    Platform::SetTickSource(nullptr);
  }

  // A segment of the run (the test keeps it alive).
  const TSegmentData* Segment(const std::u16string& aSource, const std::u16string& aTarget) {
    FSegments.push_back(std::make_unique<TSegmentData>(nullptr, aSource, aTarget));
    return FSegments.back().get();
  }

  // Adds an unknown word with its instances to the left-hand list (at its end).
  TUnknownWord* AddWord(const std::u16string& aText, const std::vector<const TSegmentData*>& aInstances) {
    TUnknownWord* word = nullptr;
    for (const TSegmentData* s : aInstances) word = Dialog->FPending->Add(aText, s);
    Dialog->FUnknownWords->Add(word);
    Dialog->WordListView->SetItemCount(Dialog->FUnknownWords->Count());
    return word;
  }
  // A word standing in aCount segments whose target is aTarget.
  TUnknownWord* AddWord(const std::u16string& aText, int aCount, const std::u16string& aTarget = u"") {
    std::vector<const TSegmentData*> segments;
    for (int i = 0; i < aCount; ++i) segments.push_back(Segment(u"src", aTarget.empty() ? aText : aTarget));
    return AddWord(aText, segments);
  }

  // The texts of the left-hand list in display order.
  std::vector<std::u16string> Rows() const {
    std::vector<std::u16string> rows;
    for (int32_t i = 0; i < Dialog->FUnknownWords->Count(); ++i) rows.push_back((*Dialog->FUnknownWords)[i]->Text());
    return rows;
  }
  std::vector<int32_t> SelectedRows() const {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < Dialog->WordListView->ItemCount(); ++i)
      if (Dialog->WordListView->Selected(i)) rows.push_back(i);
    return rows;
  }

  // Focuses row aRow of the word list, the way a click does.
  void FocusRow(int32_t aRow) {
    Dialog->WordListView->SetFocus();
    Dialog->WordListView->ClickRow(aRow);
  }

  TestSupport::TScratch FScratch;
  std::vector<std::unique_ptr<TSegmentData>> FSegments;
  std::shared_ptr<TFakeSpeller> FSpeller;
  std::unique_ptr<TSpellerConfirmDialog> Dialog;
};

}  // namespace ReviewTest
