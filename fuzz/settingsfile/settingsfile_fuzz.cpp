// The two files the check function remembers between runs: the 256-byte
// settings file and the word list file, as one input. The first byte chooses
// which files exist, how long the settings file is and whether the run ends
// with an OK that writes both back; the settings file's bytes come next and
// the word list's after them.
//
// Each file is decoded from memory and checked against the decoders'
// contracts, then read from disk by a fresh check run, whose options and
// remembered words must be what the decoders gave. A run that ends with OK
// writes the files back; a second run must read the written word list in its
// stable form (written again, the same bytes).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "forms/Application.h"
#include "forms/Form.h"
#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "plugin/UNVSpeller.h"

// A broken invariant names itself before the fuzzer takes the input.
#define VK_CHECK(aCondition)                                             \
  do {                                                                      \
    if (!(aCondition)) {                                                    \
      std::fprintf(stderr, "invariant broken at line %d: %s\n", __LINE__, #aCondition); \
      __builtin_trap();                                                     \
    }                                                                       \
  } while (0)

namespace {

using TDialog = TSpellerConfirmDialog;


// A private folder for this process, set as the temporary, home and
// configuration folder before anything asks for them.
const std::filesystem::path& PrivateFolder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vk-fuzz-settings-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    const std::filesystem::path root = tmpl;
    for (const char* sub : {"tmp", "home", "config", "data", "plugin"}) std::filesystem::create_directories(root / sub);
    setenv("TMPDIR", (root / "tmp").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    unsetenv("NORVIX_SPELLER_BATCH");
    // No dictionary: the runs read and write the files, they check no text.
    Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8((root / "plugin").string() + "/"));
    Platform::SetMessageBoxSink([](const std::u16string&, const std::u16string&, uint32_t) { return Platform::IDOK; });
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(PrivateFolder(), ec);
    });
    return root;
  }();
  return folder;
}

void WriteOrRemove(const std::string& aPath, bool aPresent, const std::string& aContent) {
  if (aPresent) {
    std::ofstream(aPath, std::ios::binary | std::ios::trunc) << aContent;
  } else {
    std::error_code ec;
    std::filesystem::remove(aPath, ec);
  }
}

std::string ReadAll(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t Le32(const std::string& aBytes, std::size_t aOffset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(aBytes[aOffset + i]);
  return v;
}

std::vector<std::u16string> DecodeWords(const std::string& aContent) {
  std::vector<std::u16string> words;
  WordListFile::Decode(aContent, [&](const std::u16string& aWord) { words.push_back(aWord); });
  return words;
}

// The settings decoder against its documented layout, from defaults.
TDialog::TOptions CheckSettings(const std::string& aContent) {
  TDialog::TOptions options;
  options.WorkingMode = TDialog::wmAccept;
  options.Speller = TNVSpellerOptions::FromByte(7);
  const bool taken = TSpellerSettings::Decode(aContent, options);
  VK_CHECK(taken == (aContent.size() == TSpellerSettings::CSize));
  if (!taken) {
    VK_CHECK(options.WorkingMode == TDialog::wmAccept && options.Speller.ToByte() == 7);
    return options;
  }
  VK_CHECK(options.WorkingMode == (aContent[4] == 0 ? TDialog::wmDiscard : TDialog::wmAccept));
  const bool hasOptions = static_cast<int32_t>(Le32(aContent, 8)) > 0;
  VK_CHECK(options.Speller.ToByte() == (hasOptions ? (Le32(aContent, 12) & 0x3F) : 7));
  // Encoding what was taken gives a file that decodes to the same.
  TDialog::TOptions again;
  VK_CHECK(TSpellerSettings::Decode(TSpellerSettings::Encode(options.WorkingMode, options.Speller), again));
  VK_CHECK(again.WorkingMode == options.WorkingMode && again.Speller == options.Speller);
  return options;
}

// The word-list decoder: non-empty words free of line breaks and NUL, no more
// code units than the content holds.
std::vector<std::u16string> CheckWordList(const std::string& aContent) {
  const std::vector<std::u16string> words = DecodeWords(aContent);
  std::size_t units = 0;
  for (const std::u16string& word : words) {
    VK_CHECK(!word.empty() && word.find_first_of(std::u16string(u"\r\n\0", 3)) == std::u16string::npos);
    units += word.size();
  }
  VK_CHECK(units <= aContent.size() / 2);
  return words;
}

// The remembered list holds exactly the keys of the words, each once.
void CheckList(const TUnknownWordList& aList, const std::vector<std::u16string>& aWords) {
  std::set<std::u16string, std::less<>> keys;  // the list hands its keys out as views
  for (const std::u16string& word : aWords) {
    keys.insert(TUnknownWord::KeyOf(word));
    int32_t index = -1;
    VK_CHECK(aList.Find(TUnknownWord::KeyOf(word), index));
  }
  VK_CHECK(aList.Count() == static_cast<int32_t>(keys.size()));
  for (int32_t i = 0; i < aList.Count(); ++i) {
    VK_CHECK(keys.count(aList.GetText(i)) == 1);
    VK_CHECK(aList.GetUnknownWord(i)->Key() == aList.GetText(i));
  }
}

const TUnknownWordList& Remembered(const TDeclareSpeller& aDeclare) {
  return aDeclare.Options().WorkingMode == TDialog::wmDiscard ? aDeclare.Discarded() : aDeclare.Confirmed();
}
const TUnknownWordList& Other(const TDeclareSpeller& aDeclare) {
  return aDeclare.Options().WorkingMode == TDialog::wmDiscard ? aDeclare.Confirmed() : aDeclare.Discarded();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize < 1 || aSize > 65536) return 0;
  PrivateFolder();
  const uint8_t control = aData[0];
  const bool hasSettings = control & 1, hasWordList = control & 2, exact = control & 4, ok = control & 16;
  std::size_t at = 1;
  std::size_t settingsSize = TSpellerSettings::CSize;
  if (!exact && aSize > 1) settingsSize = aData[at++] | ((control & 8) ? 256 : 0);
  settingsSize = std::min(settingsSize, aSize - at);
  const std::string settings(reinterpret_cast<const char*>(aData + at), settingsSize);
  const std::string wordList(reinterpret_cast<const char*>(aData + at + settingsSize), aSize - at - settingsSize);

  const TDialog::TOptions expected = CheckSettings(hasSettings ? settings : std::string());
  const std::vector<std::u16string> words = CheckWordList(hasWordList ? wordList : std::string());

  // The check run reads both from disk.
  const std::string settingsFile = TDeclareSpeller::GetSettingsFileName();
  const std::string wordListFile = TDeclareSpeller::GetWordListFileName();
  VK_CHECK(!settingsFile.empty() && !wordListFile.empty());
  WriteOrRemove(settingsFile, hasSettings, settings);
  WriteOrRemove(wordListFile, hasWordList, wordList);

  // With a handler for modal forms the run is no batch run: its review ends
  // with OK and nothing moved, and the run writes both files back.
  if (ok) Forms::Application->SetShowModalHandler([](Forms::TCustomForm& aForm) { aForm.SetModalResult(Forms::mrOk); });
  struct TRestore {
    ~TRestore() { Forms::Application->SetShowModalHandler(nullptr); }
  } restore;
  TDeclareSpeller declare;
  declare.F1ProcessBegin(nullptr);
  VK_CHECK(declare.Options().WorkingMode == expected.WorkingMode && declare.Options().Speller == expected.Speller);
  CheckList(Remembered(declare), words);
  VK_CHECK(Other(declare).Count() == 0);

  if (!ok) {
    declare.F1ProcessEnd();
    VK_CHECK(ReadAll(settingsFile) == (hasSettings ? settings : "") && ReadAll(wordListFile) == (hasWordList ? wordList : ""));
    return 0;
  }

  VK_CHECK(declare.F1GetFirstResult() == nullptr);  // no segment, so no result
  VK_CHECK(declare.ModalResult() == 1);
  declare.F1ProcessEnd();
  const std::string writtenSettings = ReadAll(settingsFile);
  VK_CHECK(writtenSettings == TSpellerSettings::Encode(expected.WorkingMode, expected.Speller));
  const std::string writtenWords = ReadAll(wordListFile);

  TDeclareSpeller second;
  second.F1ProcessBegin(nullptr);
  VK_CHECK(second.Options().WorkingMode == expected.WorkingMode && second.Options().Speller == expected.Speller);
  VK_CHECK(WordListFile::Encode(Remembered(second)) == writtenWords);
  second.F1ProcessEnd();
  return 0;
}
