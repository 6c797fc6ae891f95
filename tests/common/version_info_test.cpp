/*
 * Checks the version reader at four levels: real shared libraries, ELF images built in memory, raw
 * record bytes, and the query for the running system. MakeElf lays out an image through TImage,
 * and Section passes it by way of MemoryReader to ReadElfSection, so no file is needed for odd
 * classes, byte orders or damage. RecordBytes (encoded at compile time) and HandRecord (written by
 * hand) supply bytes to TVersionResource::Parse, and GetVersionStrings then fills a
 * TVersionStrings. Failures must show as an empty result or false, with the caller's structures
 * unchanged where a file is read.
 */
#include "common/UVersionInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/Scratch.h"

using namespace Vesku::Common;
using testing::EndsWith;

namespace {

// --- A small ELF image writer, for headers the build tools never produce ---

struct TElfSection {
  std::string Name;
  std::string Data;
  // Type 8 (NOBITS) makes MakeElf record a size without storing any bytes; type 3 is a string
  // table.
  uint32_t Type = 1;   // PROGBITS
};

// MakeElf calls pass these by position, so the order of the fields matters.
struct TElfOptions {
  bool Is64 = true;
  bool BigEndian = false;
  bool ExtendedNumbering = false;   // count and name-table index kept in section 0
};

// A growing byte buffer that writes numbers in the byte order chosen at construction. Put can go
// back and patch earlier bytes, which MakeElf needs because the section table's offset is known
// only after the data is laid out.
class TImage {
 public:
  explicit TImage(bool aBigEndian) : FBigEndian(aBigEndian) {}
  void Put(std::size_t aOffset, uint64_t aValue, std::size_t aSize) {
    // Only ever grows, filling with zeros, so a later write into existing bytes leaves the rest
    // intact. Writing a single zero at the last byte of a structure is thus enough to reserve all
    // of it.
    if (FData.size() < aOffset + aSize) FData.resize(aOffset + aSize, '\0');
    for (std::size_t i = 0; i < aSize; ++i) {
      // The loop goes from the lowest byte up. Putting 0x0102 in 2 bytes at offset 0 gives 02 01
      // in little-endian, while big-endian mirrors the position and gives 01 02.
      const std::size_t at = FBigEndian ? aOffset + aSize - 1 - i : aOffset + i;
      FData[at] = static_cast<char>((aValue >> (8 * i)) & 0xFF);
    }
  }
  void Append(const std::string& aBytes) { FData += aBytes; }
  std::size_t Size() const { return FData.size(); }
  std::string& Data() { return FData; }
 private:
  bool FBigEndian;
  std::string FData;
};

std::string MakeElf(const std::vector<TElfSection>& aSections, TElfOptions aOptions = {}) {
  const bool w = aOptions.Is64;
  const std::size_t word = w ? 8 : 4, headerSize = w ? 64 : 52, entSize = w ? 64 : 40;
  TImage image(aOptions.BigEndian);
  image.Append(std::string("\x7f" "ELF", 4));
  image.Append(std::string(1, w ? 2 : 1));
  image.Append(std::string(1, aOptions.BigEndian ? 2 : 1));
  image.Append(std::string(1, 1));
  // Reserves the whole file header before any data is appended; otherwise the first section would
  // land inside it. Section data therefore starts at 64 or 52.
  image.Put(headerSize - 1, 0, 1);

  std::vector<TElfSection> sections = aSections;
  // Starts with a zero byte so that name offset 0 is the empty name, used by the null section. For
  // a lone ".vkversion" the offsets become 1 and, 11 bytes later, 12 for ".shstrtab".
  std::string names(1, '\0');
  std::vector<std::size_t> nameOffsets, dataOffsets;
  sections.push_back({".shstrtab", "", 3});
  for (auto& s : sections) {
    nameOffsets.push_back(names.size());
    names += s.Name + '\0';
  }
  // Must wait until every name is gathered, the table's own included, and must come before the
  // data loop that stores it.
  sections.back().Data = names;
  for (auto& s : sections) {
    dataOffsets.push_back(image.Size());
    if (s.Type != 8) image.Append(s.Data);
  }
  const std::size_t shOff = image.Size();
  // The null section shifts every index by one. One caller section plus the name table gives count
  // 3, with the name table at index 2.
  const std::size_t count = sections.size() + 1, strIndex = sections.size();
  image.Put(w ? 0x28 : 0x20, shOff, word);
  image.Put(w ? 0x3A : 0x2E, entSize, 2);
  // Zero here and 0xFFFF in the next field tell a reader to look in section 0 for the real values.
  image.Put(w ? 0x3C : 0x30, aOptions.ExtendedNumbering ? 0 : count, 2);
  image.Put(w ? 0x3E : 0x32, aOptions.ExtendedNumbering ? 0xFFFF : strIndex, 2);
  // Section 0 is the null section; with extended numbering it carries the
  // count in its size and the name-table index in its link.
  image.Put(shOff + entSize - 1, 0, 1);
  if (aOptions.ExtendedNumbering) {
    image.Put(shOff + (w ? 32 : 20), count, word);
    image.Put(shOff + (w ? 40 : 24), strIndex, 4);
  }
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::size_t at = shOff + (i + 1) * entSize;
    image.Put(at, nameOffsets[i], 4);
    image.Put(at + 4, sections[i].Type, 4);
    image.Put(at + (w ? 24 : 16), dataOffsets[i], word);
    // The size is written for type 8 as well, so such a header claims bytes that the image does
    // not hold.
    image.Put(at + (w ? 32 : 20), sections[i].Data.size(), word);
    image.Put(at + entSize - 1, 0, 1);
  }
  return image.Data();
}

// The reader keeps a reference to the string, so the string must outlive it. Section uses it only
// within one call.
TByteReader MemoryReader(const std::string& aData) {
  return [&aData](uint64_t aOffset, std::size_t aSize, char* aOut) {
    // Compares by subtraction because a damaged header can give an offset near the top of 64 bits,
    // where offset plus size would wrap round and pass. The first test keeps the subtraction from
    // going below zero.
    if (aOffset > aData.size() || aData.size() - aOffset < aSize) return false;
    std::copy_n(aData.data() + aOffset, aSize, aOut);
    return true;
  };
}

std::optional<std::string> Section(const std::string& aImage, std::string_view aName,
                                   std::size_t aMax = 1 << 16) {
  return ReadElfSection(MemoryReader(aImage), aName, aMax);
}

// Language and code page are left at their defaults, which the tests below see as block 040904B0.
constexpr TVersionResourceSpec CSpec{
    .FileVersion = {3, 1, 4, 1},
    .ProductVersion = {6, 0, 0, 7},
    .Texts = {{{"FileDescription", "Vesku Norvix Spell Checker (Turkish)"}, {"FileVersion", "3.1.4.1"}}}};
// The size is a template argument, so the specification has to stay a constant expression.
constexpr auto CRecord = EncodeVersionResource<VersionResourceSize(CSpec)>(CSpec);

std::string RecordBytes() { return std::string(reinterpret_cast<const char*>(CRecord.data()), CRecord.size()); }

void WriteFile(const std::string& aPath, const std::string& aData) {
  // The temporary stream closes at the end of the statement, so the data is on disk before the
  // caller opens the file.
  std::ofstream(aPath, std::ios::binary) << aData;
}

// Writes a little-endian record by hand: entries of (name, value).
std::string HandRecord(const std::vector<std::pair<std::string, std::string>>& aEntries) {
  // Layout: 4 magic bytes, the format number, the entry count, then for each entry two lengths
  // followed by name and value. Lengths take 16 bits, so names and values must stay below 65536
  // bytes.
  std::string r = "VKVR";
  auto u16 = [&r](std::size_t v) { r += char(v & 0xFF); r += char(v >> 8); };
  u16(1);
  u16(aEntries.size());
  for (auto& [name, value] : aEntries) {
    u16(name.size());
    u16(value.size());
    r += name + value;
  }
  return r;
}

}  // namespace

// --- Real files built by the toolchain ---

TEST(VersionInfoFile, ReadsEveryStringOfABuiltLibrary) {
  TVersionStrings s;
  ASSERT_TRUE(GetFileVersionStrings(VK_VERSIONED_LIB, s));
  EXPECT_EQ(s.CompanyName, u"Vesku");
  EXPECT_EQ(s.FileDescription, u"Vesku Fixture Library (Türkçe)");
  EXPECT_EQ(s.FileVersion, u"1.2.3.4");
  // Not an entry of the record: it is cut from FileVersion before the second dot.
  EXPECT_EQ(s.FileShortVersion, u"1.2");
  EXPECT_EQ(s.InternalName, u"vk_test_versioned");
  EXPECT_EQ(s.LegalCopyright, u"Copyright © 2024 Vesku");
  EXPECT_EQ(s.OriginalFilename, u"libvk_test_versioned.so");   // queried as "OriginalFileName"
  EXPECT_EQ(s.ProductName, u"Fixture");
  EXPECT_EQ(s.ProductVersion, u"2.0.0.2");
  EXPECT_EQ(s.Comments, u"Only for tests.");
}

TEST(VersionInfoFile, ReadsTheFixedInformationOfABuiltLibrary) {
  TFixedFileInfo f;
  ASSERT_TRUE(GetFileFixedVersion(VK_VERSIONED_LIB, f));
  EXPECT_EQ(f.dwSignature, CFixedFileInfoSignature);
  EXPECT_EQ(f.dwStrucVersion, 0x00010000u);
  // Two version parts share one 32-bit value, the first in the upper half: 1 and 2 give
  // 0x00010002.
  EXPECT_EQ(f.dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(f.dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(f.dwProductVersionMS, 0x00020000u);
  EXPECT_EQ(f.dwProductVersionLS, 0x00000002u);
  EXPECT_EQ(f.dwFileType, CFixedFileTypeDll);
}

TEST(VersionInfoFile, RecordSurvivesStripping) {
  TVersionStrings s;
  ASSERT_TRUE(GetFileVersionStrings(VK_STRIPPED_LIB, s));
  EXPECT_EQ(s.FileVersion, u"1.2.3.4");
}

TEST(VersionInfoFile, FilesWithoutRecordYieldNothingAndLeaveTheRecordAlone) {
  TestSupport::TScratch scratch;
  WriteFile(scratch.Path("text.so"), "not an ELF file at all");
  WriteFile(scratch.Path("empty.so"), "");
  for (const std::string& file : {std::string(VK_UNVERSIONED_LIB), scratch.Path("text.so"),
                                 scratch.Path("empty.so"), scratch.Path("missing.so"), scratch.Path("")}) {
    SCOPED_TRACE(file);
    TVersionStrings s;
    // Marker values here and in dwFileType show that a failed call writes nothing to its output.
    s.Comments = u"kept";
    EXPECT_FALSE(GetFileVersionStrings(file, s));
    EXPECT_EQ(s.Comments, u"kept");
    TFixedFileInfo f;
    f.dwFileType = 99;
    EXPECT_FALSE(GetFileFixedVersion(file, f));
    EXPECT_EQ(f.dwFileType, 99u);
  }
}

TEST(VersionInfoFile, ThisModuleIsTheTestProgramWhichHasNoRecord) {
  // Ties the test to the program's file name; renaming the executable needs a change here.
  EXPECT_THAT(ThisModuleFileName(), EndsWith("/test_common_version"));
  EXPECT_EQ(ModuleVersionStrings(), nullptr);
  EXPECT_EQ(ModuleVersionStrings(), nullptr);   // the answer is kept
}

// --- ELF section headers ---

TEST(ElfSection, FindsTheSectionInEveryClassAndByteOrder) {
  const std::vector<TElfSection> sections = {{".text", "code"}, {".vkversion", "record"}, {".data", "d"}};
  for (bool is64 : {false, true})
    for (bool big : {false, true})
      for (bool extended : {false, true}) {
        SCOPED_TRACE(testing::Message() << "64-bit " << is64 << " big-endian " << big << " extended " << extended);
        const std::string image = MakeElf(sections, {is64, big, extended});
        EXPECT_EQ(Section(image, ".vkversion"), "record");
        EXPECT_EQ(Section(image, ".data"), "d");
        // One character short of a real name, so a prefix comparison would wrongly match.
        EXPECT_EQ(Section(image, ".vkversio"), std::nullopt);
        EXPECT_EQ(Section(image, ".missing"), std::nullopt);
      }
}

TEST(ElfSection, RefusesSectionsWithoutFileDataOrAboveTheLimit) {
  const std::string image = MakeElf({{".vkversion", std::string(100, 'x'), 8}, {".big", std::string(100, 'y')}});
  EXPECT_EQ(Section(image, ".vkversion"), std::nullopt);
  // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
  EXPECT_EQ(Section(image, ".big", 99), std::nullopt);
  EXPECT_EQ(Section(image, ".big", 100), std::string(100, 'y'));
}

TEST(ElfSection, DamagedImagesNeverReadOutsideTheData) {
  // The image is 284 bytes: the header, data at 64 to 69, the name table, then three section
  // headers from 92. Most cuts therefore lose headers while the data itself is still there.
  const std::string good = MakeElf({{".vkversion", "record"}});
  // Every truncation either still holds the whole section or yields nothing.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::string cut = good.substr(0, n);
    const auto found = Section(cut, ".vkversion");
    EXPECT_TRUE(!found || *found == "record") << n;
  }
  // Every single damaged byte of the headers: no crash, no overrun (checked
  // under the sanitizers), and a result only of the sizes the data allows.
  for (std::size_t i = 0; i < good.size(); ++i)
    for (unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      std::string bad = good;
      bad[i] = static_cast<char>(value);
      const auto found = Section(bad, ".vkversion");
      if (found) {
        // The default limit of 65536 exceeds the image, so this bound has to come from the
        // reader's own range check.
        EXPECT_LE(found->size(), bad.size());
      }
    }
  std::string wrongClass = good;
  wrongClass[4] = 3;
  EXPECT_EQ(Section(wrongClass, ".vkversion"), std::nullopt);
  std::string wrongOrder = good;
  wrongOrder[5] = 0;
  EXPECT_EQ(Section(wrongOrder, ".vkversion"), std::nullopt);
}

// --- The record ---

TEST(VersionRecord, EncodedRecordReadsBack) {
  const auto resource = TVersionResource::Parse(RecordBytes());
  ASSERT_TRUE(resource);
  TVersionStrings s;
  s.Comments = u"stale";
  GetVersionStrings(*resource, s);
  EXPECT_EQ(s.FileDescription, u"Vesku Norvix Spell Checker (Turkish)");
  EXPECT_EQ(s.FileShortVersion, u"3.1");
  EXPECT_EQ(s.Comments, u"");   // missing strings are empty, not left over
  EXPECT_EQ(resource->Query("\\StringFileInfo\\040904B0\\FileVersion"), "3.1.4.1");
  EXPECT_EQ(resource->Query("\\stringfileinfo\\040904b0\\FILEVERSION"), "3.1.4.1");
  // Language 0x0409 and code page 0x04B0, each stored low byte first.
  EXPECT_EQ(resource->Query("\\VarFileInfo\\Translation"), std::string("\x09\x04\xB0\x04", 4));
  ASSERT_TRUE(resource->Query("\\"));
  // The root path gives the fixed information, 13 fields of 4 bytes.
  EXPECT_EQ(resource->Query("\\")->size(), 52u);
}

TEST(VersionRecord, WithoutTranslationTheStringsComeFromTheDefaultBlock) {
  const auto resource = TVersionResource::Parse(HandRecord({{"\\StringFileInfo\\0C0A04E4\\CompanyName", "Vesku"},
                                                           {"\\StringFileInfo\\040904B0\\Comments", "other block"}}));
  ASSERT_TRUE(resource);
  TVersionStrings s;
  GetVersionStrings(*resource, s);
  EXPECT_EQ(s.CompanyName, u"Vesku");
  // Blocks are not merged: a string found only outside the default block 0C0A04E4 stays empty.
  EXPECT_EQ(s.Comments, u"");
}

TEST(VersionRecord, TranslationChoosesTheBlockAndValuesEndAtTheirTerminator) {
  const auto resource = TVersionResource::Parse(
      HandRecord({{"\\VarFileInfo\\Translation", std::string("\x1F\x04\xE4\x04", 4)},
                  {"\\StringFileInfo\\041F04E4\\CompanyName", std::string("Vesku\0junk", 10)},
                  {"\\StringFileInfo\\0C0A04E4\\Comments", "default block, not chosen"}}));
  ASSERT_TRUE(resource);
  TVersionStrings s;
  GetVersionStrings(*resource, s);
  EXPECT_EQ(s.CompanyName, u"Vesku");
  // A string missing from the chosen block does not fall back to the default one.
  EXPECT_EQ(s.Comments, u"");
}

TEST(VersionRecord, MalformedRecordsAreRefused) {
  const std::string good = RecordBytes();
  EXPECT_TRUE(TVersionResource::Parse(good + std::string(7, '\0')));   // alignment padding
  EXPECT_FALSE(TVersionResource::Parse(good + "x"));
  EXPECT_FALSE(TVersionResource::Parse(""));
  EXPECT_FALSE(TVersionResource::Parse("VKVR"));
  std::string magic = good;
  magic[0] = 'X';
  EXPECT_FALSE(TVersionResource::Parse(magic));
  std::string format = good;
  format[4] = 2;
  EXPECT_FALSE(TVersionResource::Parse(format));
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(TVersionResource::Parse(good.substr(0, n))) << n;
  std::string count = good;
  // Byte 6 is the low half of the entry count; raising it promises more entries than the data
  // holds.
  count[6] = char(0xFF);
  EXPECT_FALSE(TVersionResource::Parse(count));
}

TEST(VersionRecord, ShortVersionCutsBeforeTheSecondDot) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"1.0.0.0", u"1.0"}, {u"10.20.30", u"10.20"}, {u"2.5", u"2.5"}, {u"3", u"3"},
      {u"", u""},           {u"1..2", u"1."},       {u".1.2", u".1"},
  };
  // The cut goes by dot position alone: in "1..2" the second dot is at index 2, which leaves "1.".
  for (const auto& [in, out] : cases) EXPECT_EQ(ShortVersion(in), out);
}

// --- The running system ---

TEST(WindowsVersion, Windows2000IsTheNtPlatformVersionFiveZero) {
  using V = TWindowsVersion;
  struct TCase { V::TPlatform Platform; uint32_t Major, Minor; bool Expected; };
  // Each refused case differs from the accepted one in a single field, so platform, major and
  // minor are all shown to count.
  const TCase cases[] = {
      {V::wpNT, 5, 0, true},         {V::wpNT, 5, 1, false},  {V::wpNT, 4, 0, false},
      {V::wpNT, 6, 0, false},        {V::wpWindows9x, 5, 0, false}, {V::wpWin32s, 5, 0, false},
  };
  for (const auto& c : cases) {
    V v;
    v.Platform = c.Platform;
    v.Major = c.Major;
    v.Minor = c.Minor;
    EXPECT_EQ(IsWindows2000(v), c.Expected) << c.Major << "." << c.Minor;
  }
  TWindowsVersion running;
  EXPECT_FALSE(GetWindowsVersion(running));   // this build runs on POSIX systems
  EXPECT_FALSE(IsWindows2000());
}
