/*
 * Checks that the plug-in's records have the same memory layout in C and in C++, and that their
 * text accessors pick and convert the right field. For the layout, a function compiled as C fills
 * an array with sizes and offsets, which is compared by position with the same list computed here.
 * The accessor tests set the locale variables before they read any text, because the ANSI code
 * page follows them.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "plugin/UPluginCommon.h"
#include "support/Scratch.h"

// The C linkage is needed to find the function, since its C definition has an unmangled name.
extern "C" size_t RecordsCLayout(size_t* aOut, size_t aCount);

namespace {

TEST(PluginRecords, CAndCppAgreeOnTheLayout) {
  size_t c[16] = {};
  // The function returns the length of its own list, not how many values it wrote, so a value
  // added on the C side alone fails here.
  ASSERT_EQ(RecordsCLayout(c, 16), 9u);
  const size_t cpp[] = {
      sizeof(TQASegmentInfo),       offsetof(TQASegmentInfo, SegId),
      sizeof(TQAPluginResult),      offsetof(TQAPluginResult, Options),
      sizeof(TQAPluginResultOptions), offsetof(TQAPluginResultOptions, Groupable),
      sizeof(TQAPluginDeclareInfo), offsetof(TQAPluginDeclareInfo, Keywords),
      offsetof(TQAPluginDeclareInfo, AllowsAnsi),
  };
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(c[i], cpp[i]) << "value " << i;
}

TEST(PluginRecords, ResultOptionsArePackedLittleEndian) {
  // Two bytes of version and two flags of four bytes make 10 bytes. With natural alignment, two
  // bytes of padding would follow the version and the first flag would start at offset 4.
  TQAPluginResultOptions options{0, VK_QA_TRUE, VK_QA_TRUE};
  unsigned char bytes[sizeof options];
  std::memcpy(bytes, &options, sizeof options);
  const unsigned char expected[10] = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
}

// The accessors prefer the wide text for UTF-16 results and the ANSI text for
// ANSI results, converting the other field only when the preferred one is null.
class SegmentInfoAccessors : public ::testing::Test {
 protected:
  void SetUp() override {
    // LC_ALL and LC_CTYPE take precedence over LANG, so both must be unset for LANG to decide.
    FScratch.Set("LC_ALL", std::nullopt);
    FScratch.Set("LC_CTYPE", std::nullopt);
    FScratch.Set("LANG", "C");   // ANSI code page 1252
  }
  TestSupport::TScratch FScratch;
};

TEST_F(SegmentInfoAccessors, PreferTheirOwnKindOfText) {
  const char16_t wide[] = u"şehir";
  // The literal is split because a hex escape takes in all hex digits that follow, and the "a" of
  // "ay" is one.
  const char ansi[] = "\xE7" "ay";  // "çay" in code page 1252
  struct TCase {
    const char* Name;
    const char* Ansi;
    const char16_t* Wide;
    std::u16string AsString;
    std::string AsAnsi;
  };
  // The "both" row uses two different words, so the result shows which field was read. The last
  // row shows that empty wide text counts as present: only null leads to a conversion.
  const TCase cases[] = {
      {"both", ansi, wide, u"şehir", ansi},
      {"wide only", nullptr, wide, u"şehir", "?ehir"},  // ş has no 1252 form
      {"ansi only", ansi, nullptr, u"çay", ansi},
      {"neither", nullptr, nullptr, u"", ""},
      {"empty wide wins", ansi, u"", u"", ansi},
  };
  for (const TCase& c : cases) {
    // The same texts go into the source fields of one record and the target fields of the other,
    // leaving the opposite side null.
    TQASegmentInfo source{c.Ansi, nullptr, c.Wide, nullptr, nullptr};
    TQASegmentInfo target{nullptr, c.Ansi, nullptr, c.Wide, nullptr};
    EXPECT_EQ(source.SourceAsString(), c.AsString) << c.Name;
    EXPECT_EQ(source.SourceAsAnsiString(), c.AsAnsi) << c.Name;
    EXPECT_EQ(target.TargetAsString(), c.AsString) << c.Name;
    EXPECT_EQ(target.TargetAsAnsiString(), c.AsAnsi) << c.Name;
    // Each accessor reads its own side only.
    EXPECT_EQ(source.TargetAsString(), u"") << c.Name;
    EXPECT_EQ(target.SourceAsAnsiString(), "") << c.Name;
  }
}

TEST_F(SegmentInfoAccessors, AnsiTextFollowsTheUserLocale) {
  FScratch.Set("LANG", "tr_TR.UTF-8");  // ANSI code page 65001
  TQASegmentInfo segment{nullptr, "\xC5\x9F" "ehir", nullptr, nullptr, nullptr};
  EXPECT_EQ(segment.TargetAsString(), u"şehir");
  TQASegmentInfo wide{nullptr, nullptr, nullptr, u"ığdır", nullptr};
  EXPECT_EQ(wide.TargetAsAnsiString(), "\xC4\xB1\xC4\x9F" "d\xC4\xB1r");
}

}  // namespace
