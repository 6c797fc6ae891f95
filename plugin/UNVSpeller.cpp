#include "plugin/UNVSpeller.h"

#include <exception>

#include "common/UVersionInfo.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "plugin/UWindowSystem.h"
#include "speller/UAddendumFiles.h"
#include "speller/USpellerSpanish.h"
#include "ui/UProgressDialog.h"

namespace {

using TWorkingMode = TSpellerConfirmDialog::TWorkingMode;

constexpr char CTempSubFolder[] = "Norvix";
constexpr char CSettingsFileName[] = "NorvixQASpellerF1.cfg";
constexpr char CWordListSuffix[] = ".items";
constexpr char CBatchVariable[] = "NORVIX_SPELLER_BATCH";
constexpr char16_t CMessageCaption[] = u"Vesku Norvix SpellChecker";
constexpr int32_t CModalOk = 1;

void PutLe16(std::string& aOut, std::size_t aOffset, uint16_t aValue) {
  aOut[aOffset] = static_cast<char>(aValue & 0xFF);
  aOut[aOffset + 1] = static_cast<char>(aValue >> 8);
}

void PutLe32(std::string& aOut, std::size_t aOffset, uint32_t aValue) {
  PutLe16(aOut, aOffset, static_cast<uint16_t>(aValue & 0xFFFF));
  PutLe16(aOut, aOffset + 2, static_cast<uint16_t>(aValue >> 16));
}

uint32_t GetLe32(const std::string& aIn, std::size_t aOffset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(aIn[aOffset + i]);
  return value;
}

// The library's file name with its extension replaced by a single ".":
// "NorvixQASpellerH_tr_TR.so" gives "NorvixQASpellerH_tr_TR.".
std::u16string AddendumBaseName() {
  std::string name = Platform::ExtractFileName(Vesku::Common::ThisModuleFileName());
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  return Platform::FromUtf8(name + ".");
}

// Whether the forms of an interactive run can be shown: something drives
// them already, or the Qt backend is (or now gets) installed.
bool WindowsReady() { return Forms::Application->OnShowModal || PluginWindows::Show(); }

}  // namespace

// ---- files ---------------------------------------------------------------------------------------

std::string TSpellerSettings::Encode(TWorkingMode aMode, TNVSpellerOptions aOptions) {
  std::string content(CSize, '\0');
  PutLe16(content, 0, CMagic);
  PutLe32(content, 4, static_cast<uint32_t>(aMode));
  PutLe32(content, 8, COptionCount);
  PutLe32(content, 12, aOptions.ToByte());
  return content;
}

bool TSpellerSettings::Decode(const std::string& aContent, TSpellerConfirmDialog::TOptions& aOptions) {
  if (aContent.size() != CSize) return false;
  aOptions.WorkingMode = aContent[4] == 0 ? TSpellerConfirmDialog::wmDiscard : TSpellerConfirmDialog::wmAccept;
  if (static_cast<int32_t>(GetLe32(aContent, 8)) > 0)
    aOptions.Speller = TNVSpellerOptions::FromByte(static_cast<uint8_t>(GetLe32(aContent, 12) & 0x3F));
  return true;
}

std::string WordListFile::Encode(const TUnknownWordList& aList) {
  std::u16string text;
  for (int32_t i = 0; i < aList.Count(); ++i) text += aList.GetUnknownWord(i)->Text() + u"\r\n";
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

void WordListFile::Decode(const std::string& aContent, const std::function<void(const std::u16string&)>& aWord) {
  std::u16string text;
  text.reserve(aContent.size() / 2);
  for (std::size_t i = 0; i + 1 < aContent.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(aContent[i]) |
                                                static_cast<unsigned char>(aContent[i + 1]) << 8);
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == u'\r' || text[pos] == u'\n')) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != u'\r' && text[pos] != u'\n') ++pos;
    if (pos > start) aWord(text.substr(start, pos - start));
  }
}

// ---- TDeclareSpeller -----------------------------------------------------------------------------

TDeclareSpeller::TDeclareSpeller() : TDeclareInfo(u"Spellcheck", u"Spell checker", u"Spelling, spell check") {
  AddFunction(
      "Turkish", [this](void* aParams) { F1ProcessBegin(aParams); }, [this] { F1ProcessEnd(); },
      [this](TQASegmentInfo aSegInfo) { return F1ProcessSegment(aSegInfo); }, [this] { return F1GetFirstResult(); },
      [this] { return F1GetNextResult(); });
  SetAllowsUnicode(false);
  SetAllowsAnsi(true);
  F1Options.WorkingMode = TSpellerConfirmDialog::wmAccept;
  F1Options.Speller = {CNVsoExcludeWordsWithNumbers, CNVsoExcludeMixedCase, CNVsoExcludeSegmentsWithSimilarSource};
  FAddendums = std::make_unique<TVkAddendumFilesList>(AddendumBaseName());
  F1Options.Addendums = FAddendums.get();
}

TDeclareSpeller::~TDeclareSpeller() {
  FreeProgressDialog();
  F1Confirmed.Clear();
  F1Discarded.Clear();
  F1Data.clear();
  // The speller refers to the addendum list: it goes first.
  F1Speller.reset();
  F1Options.Addendums = nullptr;
  FAddendums.reset();
  PluginWindows::Release();
}

std::string TDeclareSpeller::GetTempDir() {
  const std::optional<std::string> temp = Platform::TempFolder();
  if (!temp || temp->empty()) return "";
  const std::string folder =
      Platform::IncludeTrailingPathDelimiter(Platform::IncludeTrailingPathDelimiter(*temp) + CTempSubFolder);
  if (!Platform::ForceDirectories(folder)) return "";
  return folder;
}

std::string TDeclareSpeller::GetSettingsFileName() {
  const std::string folder = GetTempDir();
  return folder.empty() ? "" : folder + CSettingsFileName;
}

std::string TDeclareSpeller::GetWordListFileName() {
  const std::string settings = GetSettingsFileName();
  return settings.empty() ? "" : settings + CWordListSuffix;
}

bool TDeclareSpeller::BatchMode() {
  const std::optional<std::string> value = Platform::GetEnv(CBatchVariable);
  const bool asked = value && !value->empty();
  if (asked && *value != "0") return true;
  if (!Forms::Application->Headless() || Forms::Application->OnShowModal) return false;
  // A toolkit that cannot reach its display ends the process: the display is
  // tried first. Nothing named and nothing asked is the quiet batch run.
  std::string why;
  if (PluginWindows::DisplayAvailable(why)) return false;
  if (why.empty() && asked) why = "no display is named";
  if (!why.empty()) PluginWindows::Report(why + "; the run goes on as a batch run");
  return true;
}

void TDeclareSpeller::FreeProgressDialog() {
  TProgressDialog* dialog = ProgressDialog;
  ProgressDialog = nullptr;
  delete dialog;
}

void TDeclareSpeller::ReadSettings() {
  try {
    const std::string file = GetSettingsFileName();
    if (file.empty() || !Platform::FileExists(file)) return;
    if (const std::optional<std::string> content = Platform::ReadFile(file, TSpellerSettings::CMaxFileSize))
      TSpellerSettings::Decode(*content, F1Options);
  } catch (...) {
    // A settings file that cannot be read leaves the settings as they are.
  }
}

void TDeclareSpeller::ReadWordList() {
  try {
    const std::string file = GetWordListFileName();
    if (file.empty() || !Platform::FileExists(file)) return;
    const std::optional<std::string> content = Platform::ReadFile(file, WordListFile::CMaxFileSize);
    if (!content) return;
    TUnknownWordList& list = F1Options.WorkingMode == TSpellerConfirmDialog::wmDiscard ? F1Discarded : F1Confirmed;
    WordListFile::Decode(*content, [&](const std::u16string& aWord) { list.Add(aWord, nullptr); });
  } catch (...) {
    // The words read before a failure stay; the run goes on.
  }
}

namespace {

// The file name for a write into the plug-in's temporary folder, or "" when
// the system names no temporary folder (nothing to write then). A folder that
// is named but cannot be made is a failure, given in aReason.
std::string FileToWrite(const std::string& aName, std::string& aReason) {
  if (!aName.empty()) return aName;
  const std::string error = Platform::LastErrorText();  // of the folder that could not be made
  const std::optional<std::string> temp = Platform::TempFolder();
  if (temp && !temp->empty())
    aReason = "Cannot create the folder \"" + Platform::IncludeTrailingPathDelimiter(*temp) + CTempSubFolder + "\". " + error;
  return "";
}

}  // namespace

std::string TDeclareSpeller::WriteSettings() const {
  std::string reason;
  try {
    const std::string file = FileToWrite(GetSettingsFileName(), reason);
    if (!file.empty() &&
        !Platform::ReplaceFileAtomically(file, TSpellerSettings::Encode(F1Options.WorkingMode, F1Options.Speller),
                                         &reason))
      reason = "Cannot create file \"" + file + "\". " + reason;
  } catch (const std::exception& e) {
    reason = e.what();
  }
  return reason;
}

std::string TDeclareSpeller::WriteWordList() const {
  std::string reason;
  try {
    const std::string settings = FileToWrite(GetSettingsFileName(), reason);
    if (settings.empty()) return reason;
    const std::string file = settings + CWordListSuffix;
    const TUnknownWordList& list =
        F1Options.WorkingMode == TSpellerConfirmDialog::wmDiscard ? F1Discarded : F1Confirmed;
    if (!Platform::ReplaceFileAtomically(file, WordListFile::Encode(list), &reason))
      reason = "Cannot create file \"" + file + "\". " + reason;
  } catch (const std::exception& e) {
    reason = e.what();
  }
  return reason;
}

// The addendum files are the user's own data: a file that cannot be written is
// reported, and the results of the run still reach the host.
void TDeclareSpeller::SaveAddendums() {
  try {
    if (F1Options.Addendums) F1Options.Addendums->SaveToDisk();
  } catch (const std::exception& e) {
    // Saved twice per run (after the review and at its end) and maybe tried
    // by the review itself: the user is told of one failure once.
    if (!F1Options.Addendums || F1Options.Addendums->ShowOnce(e.what()))
      Platform::MessageBox(Platform::FromUtf8(e.what()), CMessageCaption, Platform::MB_OK | Platform::MB_ICONERROR);
  }
}

void TDeclareSpeller::F1ProcessBegin(void* /*aParams*/) {
  FreeProgressDialog();  // left over from a run that never ended
  FResultsReady = false;
  // The windows come up with the run, so the progress window made below is
  // already a real window.
  FBatchRun = BatchMode() || !WindowsReady();
  FRunBegun = true;
  F1Data.clear();
  ReadSettings();
  F1Options.Addendums->LoadFromDisk();
  F1Confirmed.Clear();
  F1Discarded.Clear();
  ReadWordList();
  F1Speller = std::make_shared<TSpellerSpanish>(F1Options.Addendums);
  new TProgressDialog(nullptr);  // registers itself as ProgressDialog; freed by this run
}

void* TDeclareSpeller::F1ProcessSegment(TQASegmentInfo aSegInfo) {
  if (!FRunBegun) return nullptr;  // no run to add the segment to
  if (ProgressDialog && ProgressDialog->UserCancel()) return nullptr;
  F1Data.AddFromHost(aSegInfo);
  if (ProgressDialog) ProgressDialog->AddSegment();
  return nullptr;
}

int32_t TDeclareSpeller::Review() {
  // Where the windows are gone since the run began, it ends as a batch run.
  if (!FBatchRun && !WindowsReady()) FBatchRun = true;
  if (!FBatchRun)
    return TSpellerConfirmDialog::Execute(nullptr, F1Options, F1Data, &F1Confirmed, &F1Discarded, F1Speller);

  // Batch: an OK in the False Alarms mode with no word moved. Remembered real
  // misspellings are no false alarms, so they take no part; the options the
  // user confirmed last stay as they were.
  TSpellerConfirmDialog::TOptions options = F1Options;
  options.OnePass = true;
  if (options.WorkingMode != TSpellerConfirmDialog::wmDiscard) {
    F1Confirmed.Clear();
    options.WorkingMode = TSpellerConfirmDialog::wmDiscard;
  }
  auto previous = Forms::Application->SetShowModalHandler(
      [](Forms::TCustomForm& aForm) { aForm.SetModalResult(Forms::mrOk); });
  struct TRestore {
    decltype(previous)& Handler;
    ~TRestore() { Forms::Application->SetShowModalHandler(std::move(Handler)); }
  } restore{previous};
  return TSpellerConfirmDialog::Execute(nullptr, options, F1Data, &F1Confirmed, &F1Discarded, F1Speller);
}

TQAPluginResult* TDeclareSpeller::F1GetFirstResult() {
  if (!FRunBegun) return nullptr;  // no run, nothing to review: no window either
  if (ProgressDialog && ProgressDialog->UserCancel()) return nullptr;
  F1ModalResult = Review();
  TQAPluginResult* result = nullptr;
  if (F1ModalResult == CModalOk) {
    FResultsReady = true;
    F1ResultOpt = TQAPluginResultOptions{0, VK_QA_TRUE, VK_QA_TRUE};
    F1Result.Options = &F1ResultOpt;
    F1ListCurr = 0;
    F1ObjCurr = 0;
    result = F1GetNextResult();
  }
  FreeProgressDialog();
  SaveAddendums();
  return result;
}

TQAPluginResult* TDeclareSpeller::F1GetNextResult() {
  if (!FResultsReady || F1ModalResult != CModalOk) return nullptr;
  while (F1ListCurr < F1Confirmed.Count()) {
    const TUnknownWord* word = F1Confirmed.GetUnknownWord(F1ListCurr);
    const auto& instances = word->Data();
    if (F1ObjCurr >= static_cast<int32_t>(instances.size())) {  // a word without instances
      F1ObjCurr = 0;
      ++F1ListCurr;
      continue;
    }
    const TSegmentData* segment = instances[static_cast<std::size_t>(F1ObjCurr)];
    // A key is a C string that lives as long as the run's words.
    F1Result.Text = F1Confirmed.GetText(F1ListCurr).data();
    if (++F1ObjCurr >= static_cast<int32_t>(instances.size())) {
      F1ObjCurr = 0;
      ++F1ListCurr;
    }
    if (!segment) continue;  // a remembered word with no segment of this run
    F1Result.SegId = segment->Id();
    return &F1Result;
  }
  return nullptr;
}

void TDeclareSpeller::F1ProcessEnd() {
  if (F1ModalResult == CModalOk) {
    // The old files stay whole when a write fails (a full or read-only
    // folder); the user hears of it once, not once per file.
    std::string failure;
    if (!FBatchRun) failure = WriteSettings();
    SaveAddendums();
    if (!FBatchRun) {
      const std::string wordList = WriteWordList();
      if (failure.empty()) failure = wordList;
    }
    if (!failure.empty())
      Platform::MessageBox(Platform::FromUtf8("The settings and the words of this review were not remembered. " +
                                              failure),
                           CMessageCaption, Platform::MB_OK | Platform::MB_ICONERROR);
  }
  FreeProgressDialog();
  FResultsReady = false;
  FRunBegun = false;
  F1Discarded.Clear();
  F1Confirmed.Clear();
  F1Data.clear();
}
