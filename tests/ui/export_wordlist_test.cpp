// Word list export: the clipboard texts, and the document and workbook files
// written for the office suite, read back from disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "support/Scratch.h"
#include "ui/UWordListExport.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// One recorded message box call. The strings are copies, so they stay readable after the code that
// showed the box has returned.
struct TMessage {
  std::u16string Text, Caption;
  uint32_t Flags;
};

// Records message boxes and started processes for one test.
class ExportTest : public ::testing::Test {
 protected:
  // The recorders are static and outlive a test, so they are emptied here. Otherwise the exact
  // counts checked later, such as one message or two started processes, would include calls of an
  // earlier test.
  void SetUp() override {
    Messages().clear();
    Started().clear();
    StarterResult() = true;
    // The sink answers IDOK at once, so an export that reports an error runs on without a user.
    // The sink it replaces is kept for TearDown.
    FOldSink = Platform::SetMessageBoxSink([](const std::u16string& t, const std::u16string& c, uint32_t f) {
      Messages().push_back({t, c, f});
      return Platform::IDOK;
    });
    // The program goes to index 0 and its arguments follow, so back() of a recorded call is the
    // last argument. The result is read at the time of the call, so a test can make starting fail
    // after SetUp has run.
    Platform::SetProcessStarter([](const std::string& aProgram, const std::vector<std::string>& aArgs) {
      std::vector<std::string> call{aProgram};
      call.insert(call.end(), aArgs.begin(), aArgs.end());
      Started().push_back(call);
      return StarterResult();
    });
  }
  void TearDown() override {
    Platform::SetProcessStarter(nullptr);
    Platform::SetMessageBoxSink(FOldSink);
  }

  // The recorders are static functions holding static locals because the two lambdas in SetUp
  // capture nothing and so have no fixture object to write to.
  static std::vector<TMessage>& Messages() { static std::vector<TMessage> m; return m; }
  static std::vector<std::vector<std::string>>& Started() { static std::vector<std::vector<std::string>> s; return s; }
  static bool& StarterResult() { static bool r = true; return r; }

  // Binary mode keeps the bytes as they were written. A file that cannot be opened gives an empty
  // string rather than an error, so the caller's own expectations have to notice it.
  static std::string ReadAll(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // One member of a zip archive, through the unzip program.
  static std::string Unzip(const std::string& aArchive, const std::string& aMember) {
    // The quotes keep a path with spaces as one shell argument. The -p switch sends the member's
    // bare content to standard output, without file names or progress lines.
    std::string command = "/usr/bin/unzip -p '" + aArchive + "' '" + aMember + "'";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    // EXPECT_NE records a failure but runs on, so the null pipe still has to be caught before
    // fread. ASSERT_NE cannot be used in a function that returns a value.
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The exit status is nonzero when the archive lacks the member, so the failure names that
    // member instead of showing up later as a search in empty text.
    EXPECT_EQ(pclose(pipe), 0) << "unzip failed for " << aMember;
    return out;
  }

  // An empty string stands for a refused folder. Otherwise the path ends with its separator: tests
  // append a file name directly and compare it with the result of ExtractFilePath.
  static std::string Folder() { return Platform::TempFolder().value_or(""); }

  // Makes the private temporary folder unusable: writable by others, so it is refused.
  static void SpoilTempFolder() {
    // The path is fetched before the permissions change, because TempFolder gives no value
    // afterwards. A failing ASSERT leaves this helper but not the test that called it.
    std::string folder = Folder();
    ASSERT_FALSE(folder.empty());
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    ASSERT_FALSE(Platform::TempFolder().has_value());
  }

  TestSupport::TScratch FScratch;
  Platform::TMessageBoxSink FOldSink;
};

// The counts 3, 12, 1 and the words are both unsorted, so an export that reordered the list would
// be noticed. The third word has letters outside ASCII and checks the conversion to UTF-8.
const TExportedWords kThree = {{u"kelimee", 3}, {u"Ankra", 12}, {u"şğüıöç", 1}};

TEST_F(ExportTest, TextsEndEveryLineWithCrLfInListOrder) {
  // The clipboard and etMSWord targets get the bare words, while etMSExcel adds a tab and the
  // count. An empty list gives an empty text, not a lone line end.
  struct {
    TExportTarget Target;
    TExportedWords Words;
    std::u16string Expected;
  } cases[] = {
      {etClipboard, kThree, u"kelimee\r\nAnkra\r\nşğüıöç\r\n"},
      {etMSWord, kThree, u"kelimee\r\nAnkra\r\nşğüıöç\r\n"},
      {etMSExcel, kThree, u"kelimee\t3\r\nAnkra\t12\r\nşğüıöç\t1\r\n"},
      {etMSExcel, {{u"tek", 12}}, u"tek\t12\r\n"},
      {etClipboard, {}, u""},
      {etMSExcel, {}, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExportText(c.Words, c.Target), c.Expected) << int(c.Target);
}

TEST_F(ExportTest, ParsingReadsLinesAsPastingWould) {
  // Writing and reading back has to restore both the text and the count, so the tab has to be
  // taken as a separator and not as part of the word.
  TExportedWords back = ParseExportText(ExportText(kThree, etMSExcel));
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].Text, kThree[i].Text);
    EXPECT_EQ(back[i].Count, kThree[i].Count);
  }
  // Plain lines, mixed line ends, no final line end, a count that is no number.
  back = ParseExportText(u"bir\r\niki\nüç\r\r\ndört\tx\rbeş");
  // Five entries are expected. The extra CR after the third word adds no empty entry, the lone CR
  // after "x" ends a line, and "x" itself is cut off at the tab and read as count 0.
  std::vector<std::u16string> texts;
  for (auto& w : back) {
    texts.push_back(w.Text);
    EXPECT_EQ(w.Count, 0);
  }
  // The outer parentheses are needed because the macro would otherwise split its arguments at the
  // commas inside the braces.
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"bir", u"iki", u"üç", u"dört", u"beş"}));
}

TEST_F(ExportTest, DocumentHoldsOneParagraphPerWordInsideTheTempFolder) {
  std::u16string error;
  TExportedWords words = kThree;
  // The extra word holds three characters that XML needs escaped, and U+0001, which XML 1.0 does
  // not allow even in escaped form and which therefore has to be dropped.
  words.push_back({u"a&b<c>\"d\"\x01", 1});
  std::optional<std::string> path = WriteWordListDocument(words, error);
  ASSERT_TRUE(path) << Platform::ToUtf8(error);
  EXPECT_EQ(Platform::ExtractFilePath(*path), Folder());
  EXPECT_THAT(*path, testing::EndsWith(".fodt"));

  std::string xml = ReadAll(*path);
  EXPECT_THAT(xml, StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_THAT(xml, HasSubstr("office:mimetype=\"application/vnd.oasis.opendocument.text\""));
  size_t p1 = xml.find("<text:p>kelimee</text:p>");
  size_t p2 = xml.find("<text:p>Ankra</text:p>");
  size_t p3 = xml.find("<text:p>şğüıöç</text:p>");
  size_t p4 = xml.find("<text:p>a&amp;b&lt;c&gt;&quot;d&quot;</text:p>");
  // Only the first and last positions need this check. npos is the largest size_t, so a missing
  // second or third paragraph already fails one of the comparisons below.
  ASSERT_NE(p1, std::string::npos);
  ASSERT_NE(p4, std::string::npos);
  EXPECT_LT(p1, p2);
  EXPECT_LT(p2, p3);
  EXPECT_LT(p3, p4);
  EXPECT_EQ(xml.find('\x01'), std::string::npos);
}

TEST_F(ExportTest, WorkbookHasBoldHeaderWordsCountsFilterAndFittedColumns) {
  std::u16string error;
  // Three words fill rows 2 to 4 under the header in row 1. The long word has 21 characters, the
  // figure the width check uses.
  TExportedWords words = {{u"kısa", 2}, {u"çokuzunbirkelimebudur", 12}, {u"x&y", 1}};
  std::optional<std::string> path = WriteWordListWorkbook(words, error);
  ASSERT_TRUE(path) << Platform::ToUtf8(error);
  EXPECT_EQ(Platform::ExtractFilePath(*path), Folder());
  EXPECT_THAT(*path, testing::EndsWith(".xlsx"));

  // Texts are looked up in the shared string table because the cells of type "s" in the sheet hold
  // an index into it, not the word.
  std::string strings = Unzip(*path, "xl/sharedStrings.xml");
  for (const char* s : {"<t>Word</t>", "<t>Count</t>", "<t>kısa</t>", "<t>çokuzunbirkelimebudur</t>", "<t>x&amp;y</t>"})
    EXPECT_THAT(strings, HasSubstr(s));

  std::string sheet = Unzip(*path, "xl/worksheets/sheet1.xml");
  // Header cells use the bold format (style 1), the counts are numbers.
  EXPECT_THAT(sheet, HasSubstr("<c r=\"A1\" s=\"1\" t=\"s\">"));
  EXPECT_THAT(sheet, HasSubstr("<c r=\"B1\" s=\"1\" t=\"s\">"));
  // B3 belongs to the second word, whose count is 12. Without a t attribute the cell is numeric,
  // so the office program can sort and add it up.
  EXPECT_THAT(sheet, HasSubstr("<c r=\"B3\"><v>12</v></c>"));
  EXPECT_THAT(sheet, HasSubstr("<c r=\"A4\" t=\"s\">"));
  EXPECT_THAT(sheet, HasSubstr("<autoFilter ref=\"A1:B4\"/>"));
  EXPECT_THAT(sheet, HasSubstr("<cols>"));
  std::string styles = Unzip(*path, "xl/styles.xml");
  EXPECT_THAT(styles, HasSubstr("<b/>"));

  // The word column is wider than the count column, as its content is.
  auto width = [&](const std::string& col) {
    // The number starts 7 characters after the match, the length of width=", and stod stops at the
    // closing quote.
    size_t at = sheet.find("<col min=\"" + col + "\"");
    EXPECT_NE(at, std::string::npos);
    size_t w = sheet.find("width=\"", at);
    return std::stod(sheet.substr(w + 7));
  };
  EXPECT_GT(width("1"), 21.0);
  EXPECT_LT(width("2"), 12.0);
  EXPECT_GE(width("2"), 5.0);
}

// Former faults: a word holding U+FFFE or U+FFFF made the workbook unreadable,
// and a very long word gave the word column a width beyond the largest allowed (255).
TEST_F(ExportTest, WorkbookLeavesOutNonCharactersAndKeepsColumnsWithinTheLargestWidth) {
  std::u16string error;
  // What is left of the first word is "abc", which shows that the letters around the dropped
  // characters survive. The second, at 400 letters, is well beyond the 255 limit.
  TExportedWords words = {{u"a\uFFFEb\uFFFFc", 1}, {std::u16string(400, u'w'), 2}};
  std::optional<std::string> path = WriteWordListWorkbook(words, error);
  ASSERT_TRUE(path) << Platform::ToUtf8(error);
  std::string strings = Unzip(*path, "xl/sharedStrings.xml");
  EXPECT_THAT(strings, HasSubstr("<t>abc</t>"));
  // These are the UTF-8 forms of U+FFFE and U+FFFF.
  for (const char* bad : {"\xEF\xBF\xBE", "\xEF\xBF\xBF"}) EXPECT_EQ(strings.find(bad), std::string::npos);
  std::string sheet = Unzip(*path, "xl/worksheets/sheet1.xml");
  size_t at = sheet.find("<col min=\"1\"");
  // Without this stop a missing column would be misread: the next search would also give npos, and
  // npos + 7 wraps round to 6, near the start of the sheet.
  ASSERT_NE(at, std::string::npos);
  // 255 characters, written with the cell padding the format adds to every width.
  const double width = std::stod(sheet.substr(sheet.find("width=\"", at) + 7));
  EXPECT_GE(width, 255.0);
  EXPECT_LT(width, 256.0);
}

TEST_F(ExportTest, EveryExportGetsANewFile) {
  std::u16string error;
  std::string folder = Folder();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the first export looks at the folder.
  std::ofstream(folder + "WordList-1.xlsx") << "someone else's";
  std::optional<std::string> a = WriteWordListWorkbook(kThree, error);
  std::optional<std::string> b = WriteWordListWorkbook(kThree, error);
  std::optional<std::string> c = WriteWordListDocument(kThree, error);
  std::optional<std::string> d = WriteWordListDocument(kThree, error);
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(ReadAll(folder + "WordList-1.xlsx"), "someone else's");
  std::vector<std::string> paths{*a, *b, *c, *d};
  // The paths are compared pairwise, six pairs for four files, so a name reused between any two
  // exports is found.
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(Platform::ExtractFilePath(paths[i]), folder);
    EXPECT_TRUE(std::filesystem::is_regular_file(paths[i]));
    for (size_t j = i + 1; j < paths.size(); ++j) EXPECT_NE(paths[i], paths[j]);
  }
}

TEST_F(ExportTest, OpeningHandsTheNewFileToTheDefaultApplication) {
  ASSERT_TRUE(OpenWordListWorkbook(kThree, u"Review"));
  ASSERT_TRUE(OpenWordListDocument(kThree, u"Review"));
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(Started().size(), 2u);
  const std::string folder = Folder();
  // The file is the last argument whatever program was started. The pointers stay valid because
  // nothing is started after this point.
  const std::string* opened[2] = {&Started()[0].back(), &Started()[1].back()};
  EXPECT_THAT(*opened[0], StartsWith(folder));
  EXPECT_THAT(*opened[0], testing::EndsWith(".xlsx"));
  EXPECT_THAT(*opened[1], testing::EndsWith(".fodt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(*opened[0]));
}

TEST_F(ExportTest, FailuresShowOneErrorMessageTitledWithTheCaption) {
  // No application to open the file with.
  StarterResult() = false;
  EXPECT_FALSE(OpenWordListDocument(kThree, u"Vesku Review"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].Caption, u"Vesku Review");
  // The mask keeps the icon bits, so the button flags may be chosen freely.
  EXPECT_EQ(Messages()[0].Flags & 0xF0u, uint32_t(Platform::MB_ICONERROR));

  // No usable temporary folder: nothing is written and nothing started.
  Messages().clear();
  // The failed start above was recorded too. Left in place, it would break the final check that
  // nothing was started.
  Started().clear();
  StarterResult() = true;
  SpoilTempFolder();
  // Both exports have to refuse in the same way. The messages are cleared in each round, so the
  // count of 1 applies to a single call.
  for (bool workbook : {true, false}) {
    Messages().clear();
    EXPECT_FALSE(workbook ? OpenWordListWorkbook(kThree, u"Vesku Review")
                          : OpenWordListDocument(kThree, u"Vesku Review"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Caption, u"Vesku Review");
    EXPECT_THAT(Platform::ToUtf8(Messages()[0].Text), HasSubstr("temporary folder"));
    EXPECT_EQ(Messages()[0].Flags & 0xF0u, uint32_t(Platform::MB_ICONERROR));
  }
  EXPECT_TRUE(Started().empty());
}

}  // namespace
