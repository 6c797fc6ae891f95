#include "ui/UWordListExport.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "forms/Application.h"
#include "forms/Component.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Library.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/Time.h"

namespace {

const char kExportPrefix[] = "WordList";

// The functions of the workbook writer the export calls. Where the writer is
// a shared library of the system (VK_XLSXWRITER_LIBRARY, its soname), it is
// loaded at the first workbook and kept to the end of the process: a run that
// exports none, a batch run above all, maps neither it nor the compression and
// cryptography libraries it pulls in (about 1.7 MB resident). Compiled in, its
// functions are taken directly.
struct TWorkbookWriter {
  decltype(&workbook_new_opt) NewOpt = nullptr;
  decltype(&workbook_add_worksheet) AddWorksheet = nullptr;
  decltype(&workbook_add_format) AddFormat = nullptr;
  decltype(&format_set_bold) SetBold = nullptr;
  decltype(&worksheet_write_string) WriteString = nullptr;
  decltype(&worksheet_write_number) WriteNumber = nullptr;
  decltype(&worksheet_autofilter) Autofilter = nullptr;
  decltype(&worksheet_set_column) SetColumn = nullptr;
  decltype(&worksheet_set_selection) SetSelection = nullptr;
  decltype(&workbook_close) Close = nullptr;
  decltype(&lxw_strerror) ErrorText = nullptr;
};

#if defined(VK_XLSXWRITER_LIBRARY)
// The library, loaded once and freed with this module.
class TLoadedWorkbookWriter {
 public:
  TLoadedWorkbookWriter() {
    FLibrary = Platform::LoadLibrary(VK_XLSXWRITER_LIBRARY, &FError);
    if (!FLibrary) return;
    bool complete = true;
    const auto resolve = [&](auto& aFunction, const char* aName) {
      aFunction = reinterpret_cast<std::remove_reference_t<decltype(aFunction)>>(
          Platform::GetProcAddress(FLibrary, aName));
      if (!aFunction && complete) {
        complete = false;
        FError = std::string(VK_XLSXWRITER_LIBRARY) + " has no function " + aName;
      }
    };
    TWorkbookWriter& w = FWriter;
    resolve(w.NewOpt, "workbook_new_opt");
    resolve(w.AddWorksheet, "workbook_add_worksheet");
    resolve(w.AddFormat, "workbook_add_format");
    resolve(w.SetBold, "format_set_bold");
    resolve(w.WriteString, "worksheet_write_string");
    resolve(w.WriteNumber, "worksheet_write_number");
    resolve(w.Autofilter, "worksheet_autofilter");
    resolve(w.SetColumn, "worksheet_set_column");
    resolve(w.SetSelection, "worksheet_set_selection");
    resolve(w.Close, "workbook_close");
    resolve(w.ErrorText, "lxw_strerror");
    if (!complete) FWriter = TWorkbookWriter{};
  }
  ~TLoadedWorkbookWriter() {
    if (FLibrary) Platform::FreeLibrary(FLibrary);
  }
  TLoadedWorkbookWriter(const TLoadedWorkbookWriter&) = delete;
  TLoadedWorkbookWriter& operator=(const TLoadedWorkbookWriter&) = delete;

  const TWorkbookWriter* Writer() const { return FWriter.NewOpt ? &FWriter : nullptr; }
  const std::string& Error() const { return FError; }

 private:
  Platform::TLibraryHandle FLibrary = nullptr;
  TWorkbookWriter FWriter;
  std::string FError;
};

// The writer, or null with the reason in aError when its library or one of
// its functions cannot be found.
const TWorkbookWriter* WorkbookWriter(std::string& aError) {
  static const TLoadedWorkbookWriter loaded;
  aError = loaded.Error();
  return loaded.Writer();
}
#else
const TWorkbookWriter* WorkbookWriter(std::string& /*aError*/) {
  static const TWorkbookWriter writer{&workbook_new_opt,       &workbook_add_worksheet, &workbook_add_format,
                                      &format_set_bold,        &worksheet_write_string, &worksheet_write_number,
                                      &worksheet_autofilter,   &worksheet_set_column,   &worksheet_set_selection,
                                      &workbook_close,         &lxw_strerror};
  return &writer;
}
#endif

std::u16string U16(std::string_view aUtf8) { return Platform::FromUtf8(aUtf8); }

// Characters that XML 1.0 cannot carry at all are left out of the document;
// the rest is escaped where markup would otherwise change.
std::string XmlText(std::u16string_view aText) {
  std::u16string kept;
  kept.reserve(aText.size());
  for (char16_t c : aText) {
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') continue;
    if (c == 0xFFFE || c == 0xFFFF) continue;
    kept.push_back(c);
  }
  std::string utf8 = Platform::ToUtf8(kept);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Text for a workbook cell. XML cannot carry the non-characters U+FFFE and
// U+FFFF at all (one of them made the whole workbook unreadable), so they are
// left out as in the document; control characters the library escapes itself.
std::u16string CellText(std::u16string_view aText) {
  std::u16string kept;
  kept.reserve(aText.size());
  for (char16_t c : aText)
    if (c != 0xFFFE && c != 0xFFFF) kept.push_back(c);
  return kept;
}

// The widest column a workbook may declare, in characters.
constexpr double kMaxColumnWidth = 255;

// Width of a text in characters: code points, a surrogate pair counting once.
size_t CharacterCount(std::u16string_view aText) {
  size_t n = 0;
  for (char16_t c : aText)
    if (c < 0xDC00 || c > 0xDFFF) ++n;
  return n;
}

std::optional<std::string> ExportFolder(std::u16string& aError) {
  std::optional<std::string> folder = Platform::TempFolder();
  if (!folder || folder->empty()) {
    aError = u"The private temporary folder cannot be determined, so the word list cannot be exported.";
    return std::nullopt;
  }
  return folder;
}

std::u16string NoOpenerMessage(const std::string& aPath) {
  return u"No application could be started to open \"" + U16(aPath) + u"\".";
}

void ShowExportError(const std::u16string& aText, const std::u16string& aCaption) {
  Platform::MessageBox(aText, aCaption, Platform::MB_OK | Platform::MB_ICONERROR);
}

// Looks at a started opener now and then on a timer, so the dialog goes on
// meanwhile. An opener still running when the watch ends has started its
// application (some wait for it).
class TOpenerWatch : public Forms::TComponent {
 public:
  explicit TOpenerWatch(Forms::TComponent* aOwner) : TComponent(aOwner) {}
  ~TOpenerWatch() override { Stop(); }
  void Start(Platform::TProcessId aOpener, std::u16string aMessage, std::u16string aCaption) {
    FOpener = aOpener;
    FMessage = std::move(aMessage);
    FCaption = std::move(aCaption);
    FStart = Platform::GetTickCount();
    FTimer = Make<Forms::TTimer>();
    FTimer->SetInterval(kOpenerWatchInterval);
    FTimer->OnTimer = [this](Forms::TObject*) { Poll(); };
  }

 private:
  void Poll() {
    if (FOpener == 0) return;
    const Platform::TProcessState state = Platform::PollProcess(FOpener);
    if (state == Platform::TProcessState::psRunning) {
      if (Platform::GetTickCount() - FStart >= kOpenerWatchTime) Stop();
      return;
    }
    FOpener = 0;
    FTimer->SetEnabled(false);
    if (state == Platform::TProcessState::psFailed) ShowExportError(FMessage, FCaption);
  }
  void Stop() {
    if (FOpener != 0) Platform::ReleaseProcess(FOpener);
    FOpener = 0;
    if (FTimer) FTimer->SetEnabled(false);
  }
  Platform::TProcessId FOpener = 0;
  std::u16string FMessage, FCaption;
  uint32_t FStart = 0;
  Forms::TTimer* FTimer = nullptr;
};

bool OpenExported(std::optional<std::string> aPath, const std::u16string& aError, const std::u16string& aCaption,
                  Forms::TComponent* aWatchOwner) {
  std::u16string error = aError;
  if (aPath) {
    if (const Platform::TProcessId opener = Platform::ShellOpenWatched(*aPath)) {
      if (aWatchOwner) aWatchOwner->Make<TOpenerWatch>()->Start(opener, NoOpenerMessage(*aPath), aCaption);
      else Platform::ReleaseProcess(opener);
      return true;
    }
    error = NoOpenerMessage(*aPath);
  }
  ShowExportError(error, aCaption);
  return false;
}

}  // namespace

std::u16string ExportText(const TExportedWords& aWords, TExportTarget aTarget) {
  std::u16string text;
  for (const TExportedWord& w : aWords) {
    text += w.Text;
    if (aTarget == etMSExcel) {
      text += u'\t';
      std::string count = std::to_string(w.Count);
      text.append(count.begin(), count.end());
    }
    text += u"\r\n";
  }
  return text;
}

TExportedWords ParseExportText(const std::u16string& aText) {
  TExportedWords words;
  size_t pos = 0;
  while (pos < aText.size()) {
    size_t end = aText.find_first_of(u"\r\n", pos);
    if (end == std::u16string::npos) end = aText.size();
    std::u16string_view line(aText.data() + pos, end - pos);
    pos = end;
    if (pos < aText.size() && aText[pos] == u'\r') ++pos;
    if (pos < aText.size() && aText[pos] == u'\n') ++pos;
    if (line.empty()) continue;

    TExportedWord word;
    size_t tab = line.find(u'\t');
    word.Text = std::u16string(line.substr(0, tab));
    if (tab != std::u16string_view::npos) {
      std::u16string_view digits = line.substr(tab + 1);
      size_t cut = digits.find(u'\t');
      if (cut != std::u16string_view::npos) digits = digits.substr(0, cut);
      bool number = !digits.empty() && digits.size() <= 9 &&
                    std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
      if (number)
        for (char16_t c : digits) word.Count = word.Count * 10 + (c - u'0');
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string UniqueExportFileName(const std::string& aFolder, const std::string& aPrefix,
                                 const std::string& aExtension) {
  for (unsigned n = 1;; ++n) {
    std::string name = aPrefix + "-" + std::to_string(n) + aExtension;
    if (!Platform::FileExists(aFolder + name) && !Platform::DirectoryExists(aFolder + name)) return name;
  }
}

std::optional<std::string> WriteWordListDocument(const TExportedWords& aWords, std::u16string& aError) {
  std::optional<std::string> folder = ExportFolder(aError);
  if (!folder) return std::nullopt;

  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
      " <office:body>\n"
      "  <office:text>\n";
  for (const TExportedWord& w : aWords) xml += "   <text:p>" + XmlText(w.Text) + "</text:p>\n";
  xml +=
      "  </office:text>\n"
      " </office:body>\n"
      "</office:document>\n";

  std::string path = *folder + UniqueExportFileName(*folder, kExportPrefix, ".fodt");
  std::string reason;
  if (!Platform::ReplaceFileAtomically(path, xml, &reason)) {
    aError = u"The document \"" + U16(path) + u"\" cannot be written: " + U16(reason);
    return std::nullopt;
  }
  return path;
}

std::optional<std::string> WriteWordListWorkbook(const TExportedWords& aWords, std::u16string& aError) {
  std::optional<std::string> folder = ExportFolder(aError);
  if (!folder) return std::nullopt;
  std::string path = *folder + UniqueExportFileName(*folder, kExportPrefix, ".xlsx");

  std::string loadError;
  const TWorkbookWriter* lxw = WorkbookWriter(loadError);
  if (!lxw) {
    aError = u"The workbook \"" + U16(path) + u"\" cannot be created: the workbook writer cannot be loaded (" +
             U16(loadError) + u").";
    return std::nullopt;
  }
  // The library keeps its own working files in the same private folder.
  lxw_workbook_options options{};
  options.tmpdir = folder->data();
  lxw_workbook* workbook = lxw->NewOpt(path.c_str(), &options);
  if (!workbook) {
    aError = u"The workbook \"" + U16(path) + u"\" cannot be created.";
    return std::nullopt;
  }
  lxw_worksheet* sheet = lxw->AddWorksheet(workbook, nullptr);
  lxw_format* bold = lxw->AddFormat(workbook);
  lxw->SetBold(bold);

  const std::u16string wordHeader = u"Word", countHeader = u"Count";
  lxw->WriteString(sheet, 0, 0, "Word", bold);
  lxw->WriteString(sheet, 0, 1, "Count", bold);
  // Bold header characters are a little wider than those of the body.
  double wordWidth = CharacterCount(wordHeader) * 1.1, countWidth = CharacterCount(countHeader) * 1.1;
  lxw_row_t row = 1;
  for (const TExportedWord& w : aWords) {
    const std::u16string text = CellText(w.Text);
    lxw->WriteString(sheet, row, 0, Platform::ToUtf8(text).c_str(), nullptr);
    lxw->WriteNumber(sheet, row, 1, w.Count, nullptr);
    wordWidth = std::max(wordWidth, double(CharacterCount(text)));
    countWidth = std::max(countWidth, double(std::to_string(w.Count).size()));
    ++row;
  }
  lxw->Autofilter(sheet, 0, 0, row - 1, 1);
  // Column widths are in characters of the default font; the margin leaves
  // room for the autofilter's drop-down button in the header cells.
  lxw->SetColumn(sheet, 0, 0, std::min(wordWidth + 3, kMaxColumnWidth), nullptr);
  lxw->SetColumn(sheet, 1, 1, std::min(countWidth + 3, kMaxColumnWidth), nullptr);
  // The first word is the cell the sheet opens on.
  lxw->SetSelection(sheet, 1, 0, 1, 0);

  lxw_error result = lxw->Close(workbook);
  if (result != LXW_NO_ERROR) {
    Platform::DeleteFile(path);
    aError = u"The workbook \"" + U16(path) + u"\" cannot be written: " + U16(lxw->ErrorText(result));
    return std::nullopt;
  }
  return path;
}

bool OpenWordListDocument(const TExportedWords& aWords, const std::u16string& aCaption,
                          Forms::TComponent* aWatchOwner) {
  std::u16string error;
  std::optional<std::string> path = WriteWordListDocument(aWords, error);
  return OpenExported(path, error, aCaption, aWatchOwner);
}

bool OpenWordListWorkbook(const TExportedWords& aWords, const std::u16string& aCaption,
                          Forms::TComponent* aWatchOwner) {
  std::u16string error;
  std::optional<std::string> path = WriteWordListWorkbook(aWords, error);
  return OpenExported(path, error, aCaption, aWatchOwner);
}

// ---- the automation route --------------------------------------------------------------------------

namespace {

// A failure during the steps: an ordinary error is shown, any error ends with
// aCleanUp (telling the program to quit), whose own failures are dropped.
template <class TSteps, class TCleanUp>
void RunAutomationSteps(const std::u16string& aCaption, TSteps aSteps, TCleanUp aCleanUp) {
  try {
    aSteps();
    return;
  } catch (const std::exception& e) {
    ShowExportError(U16(e.what()), aCaption);
  } catch (...) {
  }
  try {
    aCleanUp();
  } catch (...) {
  }
}

// The office program's object. A program that is not installed is the
// command's error in words a user understands: what is missing, and that the
// list waits on the clipboard (the export put it there first).
Platform::TAutomationObject CreateOfficeProgram(const std::u16string& aProgId, const char* aProgram) {
  try {
    return Platform::CreateAutomationObject(aProgId);
  } catch (const Platform::EAutomationNotInstalled&) {
    throw Platform::EAutomationError(NotInstalledMessage(aProgram));
  }
}

}  // namespace

std::string NotInstalledMessage(const std::string& aProgram) {
  return aProgram + " is not installed on this computer, so the word list cannot be opened in it.\n\n"
         "The list is on the clipboard: paste it into any program.";
}

void PasteIntoWord(const std::u16string& aCaption) {
  const Platform::TAutomationObject word = CreateOfficeProgram(u"Word.Application", "Microsoft Word");
  if (!word) return;
  RunAutomationSteps(
      aCaption,
      [&] {
        const Platform::TAutomationObject document = word.Get(u"Documents").Get(u"Add");
        document.Call(u"Activate");
        document.Get(u"Content").Call(u"Paste");
        // Closing it does not ask to save.
        document.Set(u"Saved", true);
        word.Set(u"Visible", true);
      },
      [&] { word.Call(u"Quit", {false}); });
}

void PasteIntoExcel(const std::u16string& aCaption) {
  const Platform::TAutomationObject excel = CreateOfficeProgram(u"Excel.Application", "Microsoft Excel");
  if (!excel) return;
  Platform::TAutomationObject workbook;
  RunAutomationSteps(
      aCaption,
      [&] {
        workbook = excel.Get(u"WorkBooks").Get(u"Add");
        workbook.Call(u"Activate");
        const Platform::TAutomationObject sheet = workbook.Get(u"WorkSheets", {int32_t(1)});
        sheet.Call(u"Activate");
        const auto header = [&](int32_t aColumn, const char16_t* aText) {
          const Platform::TAutomationObject cell = sheet.Get(u"Cells", {int32_t(1), aColumn});
          cell.Get(u"Font").Set(u"Bold", true);
          cell.Set(u"Value", aText);
        };
        header(1, u"Word");
        header(2, u"Count");
        // Each pasted line fills column A (word) and B (count) from row 2 on.
        sheet.Get(u"Cells", {int32_t(2), int32_t(1)}).Call(u"Select");
        sheet.Call(u"Paste");
        sheet.Get(u"Cells").Call(u"AutoFilter");
        sheet.Get(u"Columns", {int32_t(1)}).Call(u"AutoFit");
        sheet.Get(u"Columns", {int32_t(2)}).Call(u"AutoFit");
        sheet.Get(u"Cells", {int32_t(2), int32_t(1)}).Call(u"Select");
        workbook.Set(u"Saved", true);
        excel.Set(u"Visible", true);
        const Platform::TAutomationValue window = excel.Value(u"HWnd");
        if (const auto* handle = std::get_if<int32_t>(&window)) Platform::BringWindowToForeground(*handle);
      },
      [&] {
        try {
          if (workbook) workbook.Call(u"Close", {false});
        } catch (...) {
        }
        excel.Call(u"Quit");
      });
}
