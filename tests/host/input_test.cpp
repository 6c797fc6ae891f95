/*
 * Reads fixtures and files written on the spot through ReadInputFile and checks the segments, ids,
 * line numbers and errors that come back. Most comparisons go through ExpectSegments, which takes
 * one TExpected row per segment, in file order. A segment's texts are looked up by passing it to
 * the TFileInput it came from, so a segment is of use only together with that object. DetectFormat
 * is also tested directly, with a name and a content but no file. The last test covers the step
 * after checking, when DropPassedTexts shrinks the shared Store.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/HostInput.h"
#include "support/Scratch.h"

namespace {

using QAHost::TFileInput;
using QAHost::TInputFormat;
using QAHost::TSegment;

const std::string CFixtures = VK_HOST_FIXTURES;

std::string Fixture(const std::string& aName) { return CFixtures + "/" + aName; }

std::string ReadAll(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode writes the bytes unchanged, which the tests with UTF-16, ISO-8859-9 and broken UTF-8
// content depend on.
void WriteAll(const std::string& aPath, const std::string& aContent) {
  std::ofstream(aPath, std::ios::binary) << aContent;
}

// One expected segment. Source and Checked are what the plug-in is given, Target is what the
// report shows.
struct TExpected {
  // The default for aChecked lets a row leave it out when the target is passed just as it is
  // written.
  TExpected(std::string aId, uint32_t aLine, std::string aSource, std::string aTarget, std::string aChecked = "")
      : Id(std::move(aId)), Line(aLine), Source(std::move(aSource)), Target(std::move(aTarget)),
        Checked(std::move(aChecked)) {}
  std::string Id;
  uint32_t Line;
  std::string Source;   // as passed
  std::string Target;   // as written
  std::string Checked;  // the target as passed; empty: as written
};

void ExpectSegments(const TFileInput& aInput, const std::string& aFile, const std::vector<TExpected>& aExpected) {
  // Errors are reported first and do not end the check, so a failing read shows its message and
  // not merely a wrong segment count.
  for (const auto& error : aInput.Errors) ADD_FAILURE() << error.File << ":" << error.Line << ": " << error.Message;
  EXPECT_EQ(aInput.File, aFile);
  // Fatal, because the loop indexes both lists by the same number. It leaves this helper only; the
  // calling test goes on.
  ASSERT_EQ(aInput.Segments.size(), aExpected.size());
  for (std::size_t i = 0; i < aExpected.size(); ++i) {
    const TSegment& got = aInput.Segments[i];
    const TExpected& want = aExpected[i];
    EXPECT_EQ(aInput.Id(got), want.Id) << i;
    EXPECT_EQ(got.Line, want.Line) << want.Id;
    EXPECT_EQ(aInput.Source(got), want.Source) << want.Id;
    EXPECT_EQ(aInput.Target(got), want.Target) << want.Id;
    // An empty Checked means "same as Target", so a row cannot ask for an empty passed text beside
    // a written one.
    const std::string checked = want.Checked.empty() ? want.Target : want.Checked;
    EXPECT_EQ(aInput.Checked(got), checked) << want.Id;
    // The record's zero-terminated texts are the same texts.
    EXPECT_EQ(std::string(aInput.SourceZ(got)), want.Source) << want.Id;
    EXPECT_EQ(std::string(aInput.CheckedZ(got)), checked) << want.Id;
  }
}

// Shared by the UTF-8 and UTF-16 tests, which must agree down to the line numbers. Only "bold"
// needs a separate passed text: its codes hold <b>, </b> and {\b0}, which are dropped, while the
// tags and their attributes stay.
const std::vector<TExpected> CXliff12Segments = {
    {"welcome", 5, "Welcome to <g id=\"1\">Norvix</g>!", "Norvix'e <g id=\"1\">hoşxx</g> geldiniz!"},
    {"save", 10, "Save<x id=\"1\"/>", "Kaydet<x id=\"1\"/> & çık <hemen>"},
    {"bold", 14, "<bpt id=\"1\"/>Bold<ept id=\"1\"/>",
     "<bpt id=\"1\"><b></bpt>Kalın<ept id=\"1\"></b></ept> <ut>{\\b0}</ut>yazı",
     "<bpt id=\"1\"/>Kalın<ept id=\"1\"/> <ut/>yazı"},
    {"multi", 30, "Two lines", "İki\nsatır <ham>"},
};

// Inline markup reaches the host as tag text: elements as tags, the text
// between them unescaped, untranslatable and empty units left out. Inline
// codes are passed as one tag without their native content; text inside
// paired tags (<g>) stays text.
TEST(HostInputXliff, Version12KeepsInlineMarkupAsTags) {
  const std::string file = Fixture("inline-1.2.xlf");
  ExpectSegments(QAHost::ReadInputFile(file), file, CXliff12Segments);
}

TEST(HostInputXliff, Utf16AndDeclaredEightBitEncodingsAreRead) {
  TestSupport::TScratch scratch;
  // UTF-16LE with a byte-order mark, and big-endian without one.
  const std::string utf8 = ReadAll(Fixture("inline-1.2.xlf"));
  // The UTF-16 versions are made from the fixture itself, so the same expected rows serve for
  // them.
  std::u16string wide;
  for (std::size_t i = 0; i < utf8.size();) {  // the fixture is UTF-8 of the BMP
    unsigned char c = utf8[i];
    // The lead byte gives the first bits and each following byte adds six. For ş, C5 9F, that is 5
    // * 64 + 31 = 351, or 015F. Each code must fit one 16-bit unit, since no surrogate pairs are
    // made.
    char32_t code = c < 0x80 ? c : c < 0xE0 ? (c & 0x1F) : (c & 0x0F);
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
    for (std::size_t k = 1; k < length; ++k) code = code << 6 | (utf8[i + k] & 0x3F);
    wide.push_back(static_cast<char16_t>(code));
    i += length;
  }
  // Only the little-endian text starts with a mark. In the other one a leading < is the bytes 00
  // 3C, and the reader has to tell the byte order from such a pattern.
  std::string little = "\xFF\xFE", big;
  for (char16_t u : wide) {
    // 015F is written as 5F 01 in little and as 01 5F in big.
    little += static_cast<char>(u & 0xFF), little += static_cast<char>(u >> 8);
    big += static_cast<char>(u >> 8), big += static_cast<char>(u & 0xFF);
  }
  for (const auto& [name, content] : {std::pair{"le.xlf", little}, std::pair{"be.xlf", big}}) {
    const std::string path = scratch.Path(name);
    WriteAll(path, content);
    ExpectSegments(QAHost::ReadInputFile(path), path, CXliff12Segments);
  }

  const std::string latin5 = scratch.Path("latin5.xlf");
  // The byte DE is Ş in ISO-8859-9. The literal is split after it because the e of "ehir" is a hex
  // digit and would be read as part of the escape.
  WriteAll(latin5,
           "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\n<xliff version=\"1.2\"><file><body>\n"
           "<trans-unit id=\"1\"><source>City</source><target>\xDE" "ehir</target></trans-unit>\n"
           "</body></file></xliff>\n");
  ExpectSegments(QAHost::ReadInputFile(latin5), latin5, {{"1", 3, "City", "Şehir"}});
}

TEST(HostInputXliff, SeveralFileElementsQualifyTheIds) {
  TestSupport::TScratch scratch;
  const std::string path = scratch.Path("two.xlf");
  WriteAll(path,
           "<xliff version=\"1.2\">\n"
           "<file original=\"a.txt\"><body><trans-unit id=\"1\"><source>A</source><target>Axx</target></trans-unit></body></file>\n"
           "<file><body><trans-unit><source>B</source><target>B</target></trans-unit></body></file>\n"
           "</xliff>\n");
  ExpectSegments(QAHost::ReadInputFile(path), path, {{"a.txt#1", 2, "A", "Axx"}, {"file 2##1", 3, "B", "B"}});
}

TEST(HostInputXliff, Version20KeepsInlineMarkupAndNamesSegmentsOfAUnit) {
  const std::string file = Fixture("inline-2.0.xlf");
  // The segments of u2 are told apart by their own ids after a slash, and each has its own line.
  // Attribute values such as equiv stay escaped, unlike the text between tags. The codes here have
  // no content to drop, so passed and written targets agree.
  ExpectSegments(QAHost::ReadInputFile(file), file,
                 {
                     {"u1", 5, "Open <pc id=\"1\" dataRefStart=\"d1\">the file</pc><ph id=\"2\" equiv=\"&lt;br/&gt;\"/>",
                      "Dosyayı <pc id=\"1\" dataRefStart=\"d1\">açxx</pc><ph id=\"2\" equiv=\"&lt;br/&gt;\"/>"},
                     {"u2/s1", 12, "First.", "Birinci."},
                     {"u2/s2", 19, "Second.", "İkinci <sc id=\"3\"/>kalın<ec startRef=\"3\"/>."},
                 });
}

TEST(HostInputTmx, TargetIsTheTuvInTheTargetLanguage) {
  const std::string file = Fixture("memory.tmx");
  // The second unit has no id and is named by its position, #2. The unit without a source text is
  // kept with an empty source, since its target can still be checked.
  ExpectSegments(QAHost::ReadInputFile(file), file,
                 {
                     {"greeting", 6, "Hello <bpt i=\"1\" x=\"1\"/>world<ept i=\"1\"/>",
                      "Merhaba <bpt i=\"1\" x=\"1\"><b></bpt>dünyaxx<ept i=\"1\"></b></ept>",
                      "Merhaba <bpt i=\"1\" x=\"1\"/>dünyaxx<ept i=\"1\"/>"},
                     {"#2", 11, "Page <ph x=\"1\"/>", "Sayfa <ph x=\"1\">{1}</ph> <ut>\\par</ut>",
                      "Sayfa <ph x=\"1\"/> <ut/>"},
                     {"tr-only", 18, "", "Yalnızca Türkçe"},
                 });
  // The default picks the Turkish texts. With German, the two units that have no German text are
  // left out and produce no error.
  QAHost::TReadOptions german;
  german.TargetLanguage = "de";
  ExpectSegments(QAHost::ReadInputFile(file, german), file,
                 {{"greeting", 6, "Hello <bpt i=\"1\" x=\"1\"/>world<ept i=\"1\"/>", "Hallo Welt"}});
}

TEST(HostInputPo, EntriesAreNamedByTheirMsgidLine) {
  const std::string file = Fixture("messages.po");
  ExpectSegments(QAHost::ReadInputFile(file), file,
                 {
                     {"12", 12, "Open file", "Dosya aç"},
                     {"16", 16, "Open", "Açxx"},
                     {"20[0]", 20, "%d file", "%d dosya"},
                     {"20[1]", 20, "%d files", "%d dosyaxx"},
                     {"29", 29, "Quit", "Çıkış"},
                 });
}

TEST(HostInputPo, HeaderCharsetIsHonoured) {
  TestSupport::TScratch scratch;
  const std::string path = scratch.Path("latin5.po");
  WriteAll(path,
           "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-9\\n\"\n\n"
           "msgid \"City\"\nmsgstr \"\xDE" "ehir\"\n");
  ExpectSegments(QAHost::ReadInputFile(path), path, {{"4", 4, "City", "Şehir"}});
}

// Editors may write a UTF-8 byte-order mark before the first line: every
// format reads past it, and the lines keep their numbers.
TEST(HostInputFormats, AByteOrderMarkIsReadPast) {
  struct TCase {
    const char* Name;
    std::string Content;
    uint32_t Line;
  };
  // In bom-first.po and bom.tsv the mark touches the first entry, where it would otherwise stick
  // to the keyword msgid or to the id field. The other two have a header or an opening tag in
  // front.
  const TCase cases[] = {
      {"bom.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"Save\"\nmsgstr \"Kaydet\"\n", 4},
      {"bom-first.po", "msgid \"Save\"\nmsgstr \"Kaydet\"\n", 1},
      {"bom.tsv", "1\tSave\tKaydet\n", 1},
      {"bom.xlf", "<xliff version=\"1.2\"><file><body>\n<trans-unit id=\"1\"><source>Save</source>"
                  "<target>Kaydet</target></trans-unit>\n</body></file></xliff>\n", 2},
  };
  TestSupport::TScratch scratch;
  for (const TCase& c : cases) {
    const std::string path = scratch.Path(c.Name);
    // The mark is added here and not in the table; it contains no line break, so the expected
    // lines are those of the plain content.
    WriteAll(path, "\xEF\xBB\xBF" + c.Content);
    const TFileInput input = QAHost::ReadInputFile(path);
    // The message is evaluated only when the assertion fails, so Errors[0] is not touched on an
    // empty list. Both assertions are fatal because the checks below index the first segment.
    ASSERT_TRUE(input.Ok()) << c.Name << ": " << input.Errors[0].Message;
    ASSERT_EQ(input.Segments.size(), 1u) << c.Name;
    EXPECT_EQ(input.Target(input.Segments[0]), "Kaydet") << c.Name;
    EXPECT_EQ(input.Segments[0].Line, c.Line) << c.Name;
  }
}

TEST(HostInputPo, SyntaxErrorNamesFileAndLine) {
  TestSupport::TScratch scratch;
  const std::string path = scratch.Path("broken.po");
  WriteAll(path, "msgid \"one\"\nmsgstr \"bir\"\n\nmsgid \"two\"\nmsgstr iki\n");
  const TFileInput input = QAHost::ReadInputFile(path);
  EXPECT_TRUE(input.Segments.empty());
  // Unlike the TSV and XML tests, this one does not require exactly one error; the first has to
  // name the faulty line.
  ASSERT_FALSE(input.Errors.empty());
  EXPECT_EQ(input.Errors[0].File, path);
  EXPECT_EQ(input.Errors[0].Line, 5u) << input.Errors[0].Message;
}

TEST(HostInputTsv, FieldsAreTakenAsTheyStand) {
  const std::string file = Fixture("segments.tsv");
  ExpectSegments(QAHost::ReadInputFile(file), file,
                 {
                     {"1", 2, "Hello\\nworld", "Merhaba\\ndünyaxx"},
                     {"2", 4, "Tab\\there", "Sekme\\tburada"},
                     {"4", 6, "Extra", "Fazla"},
                 });
}

TEST(HostInputTsv, BadLinesStopTheFileWithTheirLineNumber) {
  struct TCase {
    const char* Content;
    uint32_t Line;
    const char* Message;
  };
  // The first case has good rows before and after the bad one, yet gives one error and no
  // segments, so reading stops there and drops what it had. C3 starts a two-byte character that
  // never comes, and C0 AF is a two-byte spelling of the slash, which UTF-8 forbids.
  const TCase cases[] = {
      {"1\ta\tb\n2\tonly two\n3\tc\td\n", 2, "expected 3 tab-separated fields"},
      {"1\ta\tb\n2\tc\t\xC3\n", 2, "not valid UTF-8"},
      {"1\ta\t\xC0\xAF\n", 1, "not valid UTF-8"},  // an overlong form
  };
  TestSupport::TScratch scratch;
  for (const TCase& c : cases) {
    // One name serves for each case, because WriteAll replaces the previous content.
    const std::string path = scratch.Path("bad.tsv");
    WriteAll(path, c.Content);
    const TFileInput input = QAHost::ReadInputFile(path);
    EXPECT_TRUE(input.Segments.empty()) << c.Content;
    ASSERT_EQ(input.Errors.size(), 1u) << c.Content;
    EXPECT_EQ(input.Errors[0].Line, c.Line) << c.Content;
    EXPECT_NE(input.Errors[0].Message.find(c.Message), std::string::npos) << input.Errors[0].Message;
  }
}

TEST(HostInputErrors, MalformedXmlNamesFileAndLine) {
  const std::string file = Fixture("broken.xlf");
  const TFileInput input = QAHost::ReadInputFile(file);
  EXPECT_TRUE(input.Segments.empty());
  ASSERT_EQ(input.Errors.size(), 1u);
  EXPECT_EQ(input.Errors[0].File, file);
  EXPECT_EQ(input.Errors[0].Line, 7u);
  EXPECT_NE(input.Errors[0].Message.find("XML error"), std::string::npos) << input.Errors[0].Message;
}

TEST(HostInputErrors, UnreadableAndUnknownFilesAreErrorsButEmptyOnesAreNot) {
  TestSupport::TScratch scratch;
  // An empty PO or TSV file has no entries; an XML file needs a document.
  struct TEmpty {
    const char* Name;
    const char* Content;
    const char* Error;  // "" when the file is read, with no segment
  };
  // White space alone counts as empty for the XML formats. A lone XML declaration does not, so it
  // reaches the parser and fails there as a document without a root element.
  const TEmpty empties[] = {
      {"empty.tsv", "", ""},
      {"blank.po", "\n  \n", ""},
      {"empty.xlf", "", "the file is empty: it holds no XLIFF document"},
      {"blank.xliff", " \r\n\t", "the file is empty: it holds no XLIFF document"},
      {"empty.tmx", "", "the file is empty: it holds no TMX document"},
      {"declaration-only.xlf", "<?xml version=\"1.0\"?>\n", "XML error"},
  };
  for (const TEmpty& c : empties) {
    const std::string path = scratch.Path(c.Name);
    WriteAll(path, c.Content);
    const TFileInput input = QAHost::ReadInputFile(path);
    EXPECT_TRUE(input.Segments.empty()) << c.Name;
    // An empty Error marks a file that must be read without complaint. The continue keeps such a
    // case away from the lines that look at Errors[0].
    if (*c.Error == 0) {
      EXPECT_TRUE(input.Ok()) << c.Name << ": " << input.Errors[0].Message;
      continue;
    }
    ASSERT_EQ(input.Errors.size(), 1u) << c.Name;
    EXPECT_NE(input.Errors[0].Message.find(c.Error), std::string::npos) << c.Name << ": " << input.Errors[0].Message;
  }
  EXPECT_FALSE(QAHost::ReadInputFile(Fixture("empty.xlf")).Ok());

  const TFileInput missing = QAHost::ReadInputFile(scratch.Path("missing.xlf"));
  ASSERT_EQ(missing.Errors.size(), 1u);
  EXPECT_NE(missing.Errors[0].Message.find("No such file"), std::string::npos) << missing.Errors[0].Message;

  // On Linux a folder can be opened for reading and fails only at the first read, so a successful
  // open is not enough to accept a path.
  EXPECT_FALSE(QAHost::ReadInputFile(scratch.Root().string()).Ok()) << "a folder";

  const std::string other = scratch.Path("other.xml");
  WriteAll(other, "<?xml version=\"1.0\"?>\n<html><body/></html>\n");
  // Neither the root element nor the .xml extension points to a known format, so the file is
  // refused with a single error.
  const TFileInput html = QAHost::ReadInputFile(other);
  ASSERT_EQ(html.Errors.size(), 1u);

  const std::string xliffNamedHtml = scratch.Path("page.xlf");
  WriteAll(xliffNamedHtml, "<?xml version=\"1.0\"?>\n<html><body/></html>\n");
  const TFileInput wrongRoot = QAHost::ReadInputFile(xliffNamedHtml);
  ASSERT_EQ(wrongRoot.Errors.size(), 1u);
  EXPECT_EQ(wrongRoot.Errors[0].Line, 2u);
  EXPECT_NE(wrongRoot.Errors[0].Message.find("<html>"), std::string::npos);
}

TEST(HostInputFormat, ContentDecidesBeforeTheExtension) {
  struct TCase {
    const char* Name;
    const char* Content;
    TInputFormat Format;
  };
  // The a.txt case puts < and > inside a quoted entity, so a scan that ends the DOCTYPE at the
  // first > would miss the root. A namespace prefix on the root is ignored. Empty content leaves
  // the choice to the extension, in either letter case, and a name without one is judged by its
  // content alone.
  const TCase cases[] = {
      {"a.xlf", "<?xml version=\"1.0\"?><xliff version=\"1.2\"/>", TInputFormat::Xliff},
      {"a.txt", "\xEF\xBB\xBF<!-- note -->\n<!DOCTYPE x [<!ENTITY a \"<>\">]>\n<xliff/>", TInputFormat::Xliff},
      {"a.xml", "<tmx version=\"1.4\"/>", TInputFormat::Tmx},
      {"a.xml", "<x:xliff xmlns:x=\"urn:oasis:names:tc:xliff:document:2.0\"/>", TInputFormat::Xliff},
      {"a.xml", "<html/>", TInputFormat::Unknown},
      {"a.sdlxliff", "", TInputFormat::Xliff},
      {"a.TMX", "", TInputFormat::Tmx},
      {"a.pot", "", TInputFormat::Po},
      {"a.tsv", "", TInputFormat::Tsv},
      {"messages", "# comment\nmsgid \"a\"\nmsgstr \"b\"\n", TInputFormat::Po},
      {"list", "1\ta\tb\n", TInputFormat::Tsv},
      {"notes.txt", "just words\n", TInputFormat::Unknown},
  };
  for (const TCase& c : cases) EXPECT_EQ(QAHost::DetectFormat(c.Name, c.Content), c.Format) << c.Name << ": " << c.Content;
}

}  // namespace

namespace {

// After the segments were passed, only ids and targets as written are kept,
// for the report, in a store no larger than they need.
TEST(HostInputStore, DroppingPassedTextsKeepsIdsAndWrittenTargets) {
  const std::string file = Fixture("memory.tmx");
  TFileInput input = QAHost::ReadInputFile(file);
  ASSERT_EQ(input.Segments.size(), 3u);
  // A copy, because the call below shrinks the store in place.
  const std::string storeBefore = input.Store;
  // Afterwards Source gives an empty text and Checked gives the written target: the rows below
  // leave Checked out, so ExpectSegments compares it with Target. Ids and line numbers are
  // unchanged.
  input.DropPassedTexts();
  ExpectSegments(input, file,
                 {
                     {"greeting", 6, "", "Merhaba <bpt i=\"1\" x=\"1\"><b></bpt>dünyaxx<ept i=\"1\"></b></ept>"},
                     {"#2", 11, "", "Sayfa <ph x=\"1\">{1}</ph> <ut>\\par</ut>"},
                     {"tr-only", 18, "", "Yalnızca Türkçe"},
                 });
  EXPECT_LT(input.Store.size(), storeBefore.size());
  // A string may keep its old buffer when it gets shorter, so the capacity is what shows that
  // memory was given back. The 16 bytes allow for rounding by the library.
  EXPECT_LE(input.Store.capacity(), input.Store.size() + 16);
}

}  // namespace
