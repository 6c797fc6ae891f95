#pragma once
// Shared pieces of the review dialog's tests: a speller whose answers the test
// decides, segment lists, a headless modal driver and small readers of the
// dialog's lists.
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "platform/MessageBox.h"
#include "speller/UNVSpellerClasses.h"
#include "support/Scratch.h"
#include "ui/USpellerConfirmDialog.h"

namespace ReviewTest {

// The folder the build lays out like the plug-in's: $VK_PLUGIN_DIR, or the
// build's own when the variable is not set.
inline std::string PluginDir() {
  const char* value = std::getenv("VK_PLUGIN_DIR");
  return value && *value ? std::string(value) : std::string(VK_BUILT_PLUGIN_DIR);
}

// Reports every space-separated token of the target that is in Unknown (or
// every token when Unknown is empty and AllUnknown is set). With
// CNVsoExcludeWordsWithNumbers, tokens with an ASCII digit are skipped.
class TFakeSpeller : public INVSpeller {
 public:
  std::set<std::u16string> Unknown;
  bool AllUnknown = false;
  bool IsEnabled = true;
  int ReloadCount = 0;
  int CheckCount = 0;
  // Called after each segment is checked (e.g. to press Cancel in the progress window).
  std::function<void(int aSegmentIndex)> AfterCheck;

  bool Enabled() override { return IsEnabled; }
  int32_t Check(const TSegmentData& aSegment, TNVSpellerOptions aOptions, int32_t& aTotalWords,
                const TWordProc& aProc) override {
    int32_t found = 0;
    aTotalWords = 0;
    const std::u16string& text = aSegment.Target();
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(u' ', start);
      if (end == std::u16string::npos) end = text.size();
      const std::u16string token = text.substr(start, end - start);
      start = end + 1;
      if (token.empty()) continue;
      ++aTotalWords;
      const bool hasDigit = token.find_first_of(u"0123456789") != std::u16string::npos;
      if (hasDigit && aOptions.Contains(CNVsoExcludeWordsWithNumbers)) continue;
      if (AllUnknown || Unknown.count(token)) {
        aProc(token);
        ++found;
      }
    }
    if (AfterCheck) AfterCheck(CheckCount);
    ++CheckCount;
    return found;
  }
  int32_t GetSuggestions(const std::u16string&, TStringArray& aSuggestions) override {
    aSuggestions.clear();
    return 0;
  }
  void ReloadSpecialWords() override { ++ReloadCount; }
  // The segments checked when the answers were last given back (-1: never).
  int ForgottenAfter = -1;
  void ForgetAnswers() override { ForgottenAfter = CheckCount; }
};

inline TSpellerConfirmDialog::TSegmentList Segments(
    const std::vector<std::pair<std::u16string, std::u16string>>& aSourceTarget) {
  TSpellerConfirmDialog::TSegmentList list;
  for (const auto& [source, target] : aSourceTarget)
    list.Add(nullptr, source, target);
  return list;
}

// Targets only (the source repeats nothing).
inline TSpellerConfirmDialog::TSegmentList Targets(const std::vector<std::u16string>& aTargets) {
  TSpellerConfirmDialog::TSegmentList list;
  for (const auto& target : aTargets) list.Add(nullptr, u"", target);
  return list;
}

// The texts of the word list view, in display order.
inline std::vector<std::u16string> LeftWords(const TSpellerConfirmDialog& aDialog) {
  std::vector<std::u16string> words;
  for (int32_t i = 0; i < aDialog.FUnknownWords->Count(); ++i) words.push_back((*aDialog.FUnknownWords)[i]->Text());
  return words;
}

inline std::vector<std::u16string> RightWords(const TSpellerConfirmDialog& aDialog) {
  return aDialog.ExcludedListBox->Items().ToVector();
}

// The display texts (Text) of a word list, in key order.
inline std::vector<std::u16string> ListTexts(const TUnknownWordList& aList) {
  std::vector<std::u16string> texts;
  for (int32_t i = 0; i < aList.Count(); ++i) texts.push_back(aList.GetUnknownWord(i)->Text());
  return texts;
}

inline std::set<std::u16string> AsSet(const std::vector<std::u16string>& aWords) {
  return std::set<std::u16string>(aWords.begin(), aWords.end());
}

// The row indexes selected in the list view.
inline std::vector<int32_t> SelectedRows(const Forms::TListView& aView) {
  std::vector<int32_t> rows;
  for (int32_t i = aView.NextSelected(0); i >= 0; i = aView.NextSelected(i + 1)) rows.push_back(i);
  return rows;
}

// Installs a headless modal driver and a message recorder for one test, and
// restores the previous ones afterwards.
class TDialogHarness {
 public:
  TDialogHarness() {
    FPreviousModal = Forms::Application->SetShowModalHandler([this](Forms::TCustomForm& aForm) {
      ++ModalCount;
      if (OnModal) OnModal(aForm);
    });
    FPreviousSink = Platform::SetMessageBoxSink(
        [this](const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags) {
          Messages.push_back({aText, aCaption, aFlags});
          return Platform::IDOK;
        });
  }
  ~TDialogHarness() {
    Forms::Application->SetShowModalHandler(FPreviousModal);
    Platform::SetMessageBoxSink(FPreviousSink);
  }
  TDialogHarness(const TDialogHarness&) = delete;
  TDialogHarness& operator=(const TDialogHarness&) = delete;

  struct TMessage {
    std::u16string Text, Caption;
    uint32_t Flags;
  };
  std::function<void(Forms::TCustomForm&)> OnModal;
  std::vector<TMessage> Messages;
  int ModalCount = 0;

 private:
  std::function<void(Forms::TCustomForm&)> FPreviousModal;
  Platform::TMessageBoxSink FPreviousSink;
};

// A dialog set up over segments and run once, as Execute does before it shows it.
struct TOpenDialog {
  TestSupport::TScratch Scratch;
  TSpellerConfirmDialog::TSegmentList SegmentList;
  TUnknownWordList Confirmed, Discarded;
  std::shared_ptr<TFakeSpeller> Speller = std::make_shared<TFakeSpeller>();
  TSpellerConfirmDialog::TOptions Options;
  std::unique_ptr<TSpellerConfirmDialog> Dialog;

  void Open() {
    Dialog = Forms::CreateForm<TSpellerConfirmDialog>(nullptr);
    Dialog->Setup(Options, SegmentList, &Confirmed, &Discarded, Speller);
    Dialog->RunSpellCheck(false);
  }
  TSpellerConfirmDialog& D() { return *Dialog; }
};

}  // namespace ReviewTest
