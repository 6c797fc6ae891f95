// A bilingual file: the first byte chooses the file name's extension (or a
// reader to call directly) and the target language; the rest is the file.
//
// Every result must keep its contract: an error drops every segment, every
// segment and error names the file, every kept target is non-empty and texts
// are UTF-8. Reading a file through the dispatcher must give what the reader
// of its detected format gives, and a PO file that stops the PO library must
// leave it able to read the next file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "host/HostInput.h"

using namespace QAHost;

// A broken invariant names itself before the fuzzer takes the input.
#define VK_CHECK(aCondition)                                                \
  do {                                                                      \
    if (!(aCondition)) {                                                    \
      std::fprintf(stderr, "invariant broken at line %d: %s\n", __LINE__, #aCondition); \
      __builtin_trap();                                                     \
    }                                                                       \
  } while (0)

namespace {


const std::filesystem::path& PrivateFolder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vk-fuzz-hostinput-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    const std::filesystem::path root = tmpl;
    setenv("TMPDIR", root.c_str(), 1);
    std::ofstream(root / "good.po", std::ios::binary)
        << "msgid \"one\"\nmsgstr \"bir\"\n\nmsgid \"day\"\nmsgid_plural \"days\"\nmsgstr[0] \"g\u00fcn\"\n"
           "msgstr[1] \"g\u00fcnler\"\n";
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(PrivateFolder(), ec);
    });
    return root;
  }();
  return folder;
}

// aErrorsExactly: also the same errors. (The PO library keeps some parser
// state from one read to the next, so the errors it reports on a broken file
// may differ from one read to the next; the outcome may not.)
bool Same(const TFileInput& a, const TFileInput& b, bool aErrorsExactly = true) {
  if (a.Ok() != b.Ok() || a.Segments.size() != b.Segments.size()) return false;
  if (aErrorsExactly && a.Errors.size() != b.Errors.size()) return false;
  if (a.File != b.File) return false;
  for (std::size_t i = 0; i < a.Segments.size(); ++i) {
    const TSegment &x = a.Segments[i], &y = b.Segments[i];
    if (a.Id(x) != b.Id(y) || x.Line != y.Line || a.Source(x) != b.Source(y) || a.Target(x) != b.Target(y) ||
        a.Checked(x) != b.Checked(y))
      return false;
  }
  for (std::size_t i = 0; aErrorsExactly && i < a.Errors.size(); ++i) {
    const TInputError &x = a.Errors[i], &y = b.Errors[i];
    if (x.File != y.File || x.Line != y.Line || x.Message != y.Message) return false;
  }
  return true;
}

void CheckInput(const TFileInput& aInput, const std::string& aFileName) {
  if (!aInput.Ok()) VK_CHECK(aInput.Segments.empty());
  for (const TInputError& error : aInput.Errors) VK_CHECK(error.File == aFileName && !error.Message.empty());
  VK_CHECK(aInput.File == aFileName);
  for (const TSegment& segment : aInput.Segments) {
    VK_CHECK(!aInput.Target(segment).empty());
    VK_CHECK(Detail::IsValidUtf8(aInput.Id(segment)) && Detail::IsValidUtf8(aInput.Source(segment)) &&
             Detail::IsValidUtf8(aInput.Target(segment)) && Detail::IsValidUtf8(aInput.Checked(segment)));
    // What the record carries is the whole text: no NUL cuts it short.
    VK_CHECK(std::string_view(aInput.SourceZ(segment)) == aInput.Source(segment));
    VK_CHECK(std::string_view(aInput.CheckedZ(segment)) == aInput.Checked(segment));
  }
}

// The PO library still reads a good file.
void CheckPoStillReads() {
  const std::string good = (PrivateFolder() / "good.po").string();
  const TFileInput input = ReadInputFile(good);
  VK_CHECK(input.Ok() && input.Segments.size() == 3 && input.Target(input.Segments[0]) == "bir" &&
           input.Segments[0].Line == 1 && input.Id(input.Segments[2]) == "4[1]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize < 1 || aSize > 100000) return 0;
  const uint8_t control = aData[0];
  const std::string_view content(reinterpret_cast<const char*>(aData + 1), aSize - 1);
  static const char* const CNames[] = {"in.xlf", "in.tmx", "in.po", "in.tsv", "in.txt",
                                       "direct.xml", "direct.tsv", "direct.po"};
  static const char* const CLanguages[] = {"tr", "tr-TR", "", "de"};
  const unsigned mode = control & 7;
  TReadOptions options;
  options.TargetLanguage = CLanguages[(control >> 3) & 3];
  const std::string name = (PrivateFolder() / CNames[mode]).string();
  std::ofstream(name, std::ios::binary | std::ios::trunc) << content;

  switch (mode) {
    case 5:
      CheckInput(ReadXmlContent(name, content, options), name);
      return 0;
    case 6:
      CheckInput(ReadTsvContent(name, std::string(content)), name);
      return 0;
    case 7:
      CheckInput(ReadPoContent(name, content), name);
      CheckPoStillReads();
      return 0;
    default:
      break;
  }

  const TFileInput input = ReadInputFile(name, options);
  CheckInput(input, name);
  const TInputFormat format = DetectFormat(name, content);
  if (content.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    // A blank PO or TSV file has no entries; a blank XML file is no XLIFF or
    // TMX file at all.
    const bool xml = format == TInputFormat::Xliff || format == TInputFormat::Tmx;
    VK_CHECK(xml ? !input.Ok() && input.Segments.empty() : input.Ok() && input.Segments.empty());
    return 0;
  }
  switch (format) {
    case TInputFormat::Xliff:
    case TInputFormat::Tmx:
      VK_CHECK(Same(input, ReadXmlContent(name, content, options)));
      break;
    case TInputFormat::Po:
      VK_CHECK(Same(input, ReadPoContent(name, content), false));
      CheckPoStillReads();
      break;
    case TInputFormat::Tsv:
      VK_CHECK(Same(input, ReadTsvContent(name, std::string(content))));
      break;
    case TInputFormat::Unknown:
      VK_CHECK(!input.Ok() && input.Errors.size() == 1);
      break;
  }
  return 0;
}
