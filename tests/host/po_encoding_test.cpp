// PO files whose header names no charset: their texts are UTF-8, and a file
// whose kept texts are not is refused like a TSV or XML file, not passed on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/HostInput.h"
#include "support/Scratch.h"

namespace {

void WriteAll(const std::string& aPath, const std::string& aContent) {
  std::ofstream(aPath, std::ios::binary) << aContent;
}

const std::string CTemplateHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CHARSET\\n\"\n\n";

TEST(HostInputPoEncoding, InvalidUtf8WithoutDeclaredCharsetStopsTheFile) {
  struct TCase {
    const char* Name;
    std::string Content;
    uint32_t Line;
  };
  const TCase cases[] = {
      {"no header, bad target", "msgid \"Open\"\nmsgstr \"A\xE0\x9B\x90\"\n", 1},
      {"template header, bad source",
       CTemplateHeader + "msgid \"One\"\nmsgstr \"Bir\"\n\nmsgid \"Tw\xC0\xAF\"\nmsgstr \"\xC4\xB0ki\"\n", 7},
      {"bad plural form", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"day\"\nmsgid_plural \"days\"\nmsgstr[0] \"g\xFCn\"\n",
       4},
  };
  TestSupport::TScratch scratch;
  for (const TCase& c : cases) {
    const std::string path = scratch.Path("bad.po");
    WriteAll(path, c.Content);
    const QAHost::TFileInput input = QAHost::ReadInputFile(path);
    EXPECT_TRUE(input.Segments.empty()) << c.Name;
    ASSERT_EQ(input.Errors.size(), 1u) << c.Name;
    EXPECT_EQ(input.Errors[0].File, path) << c.Name;
    EXPECT_EQ(input.Errors[0].Line, c.Line) << c.Name;
    EXPECT_EQ(input.Errors[0].Message, "the file is not valid UTF-8") << c.Name;
  }
}

TEST(HostInputPoEncoding, BytesOutsideTheKeptTextsDoNotMatter) {
  // An untranslated entry and a comment in another encoding give no segment
  // text, so they cannot make one invalid.
  TestSupport::TScratch scratch;
  const std::string path = scratch.Path("mixed.po");
  WriteAll(path, CTemplateHeader + "# Yaz\xFD\nmsgid \"\xFE\"\nmsgstr \"\"\n\nmsgid \"City\"\nmsgstr \"\xC5\x9E" "ehir\"\n");
  const QAHost::TFileInput input = QAHost::ReadInputFile(path);
  ASSERT_TRUE(input.Ok()) << input.Errors[0].Message;
  ASSERT_EQ(input.Segments.size(), 1u);
  EXPECT_EQ(input.Id(input.Segments[0]), "8");
  EXPECT_EQ(input.Target(input.Segments[0]), "\xC5\x9E" "ehir");
}

}  // namespace
