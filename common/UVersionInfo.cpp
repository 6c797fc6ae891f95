/*
 * Extracts version information from a module's record and turns it into texts and numbers.
 * ReadElfSection goes from the file header to the section table, the name table and the content,
 * and gives up at the first header that does not fit. TVersionResource::Parse checks the entry
 * lengths once, which lets Query walk the record without checks. The functions that take a file
 * name read the file anew on each call; only the strings of this library's own file are kept.
 */
#include "common/UVersionInfo.h"

#include <algorithm>
#include <limits>

#include "platform/CodePage.h"
#include "platform/Folders.h"

namespace Vesku::Common {

namespace {

// Upper bounds for what the reader loads from a file: a module's section
// header table and section-name table are far smaller than this. Larger
// values mean a damaged or hostile file.
constexpr uint64_t CMaxTableSize = 16u << 20;

constexpr uint32_t CSectionTypeNoBits = 8;     // occupies no file space
constexpr uint16_t CSectionIndexExtended = 0xFFFF;

// Reads unsigned fields of either byte order from a buffer it does not own. It checks no bounds:
// the buffer must outlive it and hold each field asked for.
class TFieldReader {
 public:
  TFieldReader(const char* aData, bool aBigEndian) : FData(aData), FBigEndian(aBigEndian) {}
  uint64_t Get(std::size_t aOffset, std::size_t aSize) const {
    uint64_t v = 0;
    for (std::size_t i = 0; i < aSize; ++i) {
      // The most significant byte is taken first in both orders: little-endian bytes 34 12 are
      // visited as 12, 34 and give 0x1234.
      const auto byte = static_cast<unsigned char>(FData[aOffset + (FBigEndian ? i : aSize - 1 - i)]);
      v = v << 8 | byte;
    }
    return v;
  }
 private:
  const char* FData;
  bool FBigEndian;
};

bool ReadBlock(const TByteReader& aRead, uint64_t aOffset, uint64_t aSize, std::string& aOut) {
  // Sizes come from the file, so they are refused before the buffer is allocated.
  if (aSize > CMaxTableSize) return false;
  // Keeps aOffset + aSize from wrapping past 64 bits.
  if (aOffset > std::numeric_limits<uint64_t>::max() - aSize) return false;
  aOut.assign(static_cast<std::size_t>(aSize), '\0');
  return aSize == 0 || aRead(aOffset, static_cast<std::size_t>(aSize), aOut.data());
}

// Field offsets and sizes of the two ELF classes.
struct TElfLayout {
  // The first row holds positions in the file header, the second those in a section header.
  // WordSize is the width of the section's Offset and Size fields, which differs between the
  // classes.
  std::size_t HeaderSize, ShOff, ShOffSize, ShEntSize, ShNum, ShStrNdx;
  std::size_t SectionSize, Name, Type, Offset, Size, Link, WordSize;
};
constexpr TElfLayout CElf32{52, 0x20, 4, 0x2E, 0x30, 0x32, 40, 0, 4, 16, 20, 24, 4};
constexpr TElfLayout CElf64{64, 0x28, 8, 0x3A, 0x3C, 0x3E, 64, 0, 4, 24, 32, 40, 8};

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, whatever the locale; other bytes, such as those of UTF-8 sequences,
    // must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

uint16_t Le16(std::string_view aData, std::size_t aOffset) {
  return static_cast<uint16_t>(static_cast<unsigned char>(aData[aOffset]) |
                               static_cast<unsigned char>(aData[aOffset + 1]) << 8);
}

uint32_t Le32(std::string_view aData, std::size_t aOffset) {
  return Le16(aData, aOffset) | uint32_t(Le16(aData, aOffset + 2)) << 16;
}

std::u16string Hex4(unsigned aValue) {
  static constexpr char16_t digits[] = u"0123456789ABCDEF";
  std::u16string s;
  // Starts at the top digit and keeps leading zeros, so 0x4E4 gives "04E4"; the block names in
  // query paths need the fixed width.
  for (int shift = 12; shift >= 0; shift -= 4) s += digits[(aValue >> shift) & 0xF];
  return s;
}

}  // namespace

std::optional<std::string> ReadElfSection(const TByteReader& aRead, std::string_view aName,
                                          std::size_t aMaxSize) {
  char ident[16];
  if (!aRead(0, sizeof ident, ident)) return std::nullopt;
  if (ident[0] != '\x7f' || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F') return std::nullopt;
  // Byte 4 gives the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order (1
  // little-endian, 2 big-endian).
  const TElfLayout* layout = ident[4] == 1 ? &CElf32 : ident[4] == 2 ? &CElf64 : nullptr;
  if (!layout || (ident[5] != 1 && ident[5] != 2)) return std::nullopt;
  const bool bigEndian = ident[5] == 2;

  std::string header;
  if (!ReadBlock(aRead, 0, layout->HeaderSize, header)) return std::nullopt;
  const TFieldReader h(header.data(), bigEndian);
  const uint64_t shOff = h.Get(layout->ShOff, layout->ShOffSize);
  const uint64_t shEntSize = h.Get(layout->ShEntSize, 2);
  uint64_t shNum = h.Get(layout->ShNum, 2);
  uint64_t shStrNdx = h.Get(layout->ShStrNdx, 2);
  // An offset of 0 means there is no section table. Entries longer than the layout are accepted,
  // since shEntSize is the stride; shorter ones would let a field run past its entry.
  if (shOff == 0 || shEntSize < layout->SectionSize) return std::nullopt;

  auto readSection = [&](uint64_t aIndex, std::string& aOut) {
    return ReadBlock(aRead, shOff + aIndex * shEntSize, layout->SectionSize, aOut) ;
  };
  // Extended numbering: the real count and name-table index sit in section 0.
  if (shNum == 0 || shStrNdx == CSectionIndexExtended) {
    std::string first;
    if (!readSection(0, first)) return std::nullopt;
    const TFieldReader s(first.data(), bigEndian);
    if (shNum == 0) shNum = s.Get(layout->Size, layout->WordSize);
    if (shStrNdx == CSectionIndexExtended) shStrNdx = s.Get(layout->Link, 4);
  }
  // Dividing the limit avoids a product that could wrap, as a count from section 0 may be 64 bits
  // wide. With 64-byte entries at most 262144 sections pass. shEntSize cannot be 0 after the test
  // above.
  if (shNum == 0 || shStrNdx >= shNum || shNum > CMaxTableSize / shEntSize) return std::nullopt;

  std::string table;
  if (!ReadBlock(aRead, shOff, shNum * shEntSize, table)) return std::nullopt;
  auto field = [&](uint64_t aIndex, std::size_t aOffset, std::size_t aSize) {
    return TFieldReader(table.data() + aIndex * shEntSize, bigEndian).Get(aOffset, aSize);
  };

  std::string names;
  if (field(shStrNdx, layout->Type, 4) == CSectionTypeNoBits ||
      !ReadBlock(aRead, field(shStrNdx, layout->Offset, layout->WordSize),
                 field(shStrNdx, layout->Size, layout->WordSize), names))
    return std::nullopt;

  for (uint64_t i = 0; i < shNum; ++i) {
    const uint64_t nameOffset = field(i, layout->Name, 4);
    // An entry whose name starts outside the name table, or has no terminator below, is skipped;
    // the search goes on with the next section.
    if (nameOffset >= names.size()) continue;
    const std::size_t end = names.find('\0', static_cast<std::size_t>(nameOffset));
    if (end == std::string::npos) continue;
    if (std::string_view(names).substr(nameOffset, end - nameOffset) != aName) continue;
    const uint64_t size = field(i, layout->Size, layout->WordSize);
    // The first section with the right name decides: if it has no file data or is too large, no
    // later one of the same name is tried.
    if (field(i, layout->Type, 4) == CSectionTypeNoBits || size > aMaxSize) return std::nullopt;
    std::string content;
    // ReadBlock applies CMaxTableSize here too, so a larger aMaxSize does not raise the limit
    // beyond it.
    if (!ReadBlock(aRead, field(i, layout->Offset, layout->WordSize), size, content)) return std::nullopt;
    return content;
  }
  return std::nullopt;
}

std::optional<TVersionResource> TVersionResource::Parse(std::string aRecord) {
  const std::string_view r(aRecord);
  if (r.size() < CVersionRecordHeaderSize || r.substr(0, 4) != CVersionRecordMagic ||
      Le16(r, 4) != CVersionRecordFormat)
    return std::nullopt;
  const unsigned count = Le16(r, 6);
  std::size_t pos = CVersionRecordHeaderSize;
  for (unsigned i = 0; i < count; ++i) {
    // pos never exceeds r.size(), so the subtraction cannot wrap; both length tests in this loop
    // keep that true for the next round.
    if (r.size() - pos < 4) return std::nullopt;
    const std::size_t length = std::size_t(Le16(r, pos)) + Le16(r, pos + 2);
    pos += 4;
    if (r.size() - pos < length) return std::nullopt;
    pos += length;
  }
  // What follows the entries can only be alignment padding.
  if (r.find_first_not_of('\0', pos) != std::string_view::npos) return std::nullopt;
  return TVersionResource(std::move(aRecord));
}

std::optional<std::string_view> TVersionResource::Query(std::string_view aPath) const {
  const std::string_view r(FRecord);
  const unsigned count = Le16(r, 6);
  std::size_t pos = CVersionRecordHeaderSize;
  for (unsigned i = 0; i < count; ++i) {
    // Needs no bounds checks because objects are built from a record only by Parse, which has
    // walked the same entries.
    const std::size_t nameSize = Le16(r, pos), valueSize = Le16(r, pos + 2);
    pos += 4;
    // The first entry wins when a name occurs twice. The view points into FRecord and is valid
    // only as long as this object keeps it.
    if (EqualsIgnoreAsciiCase(r.substr(pos, nameSize), aPath)) return r.substr(pos + nameSize, valueSize);
    pos += nameSize + valueSize;
  }
  return std::nullopt;
}

std::u16string ShortVersion(std::u16string_view aFileVersion) {
  const std::size_t first = aFileVersion.find(u'.');
  const std::size_t second = first == std::u16string_view::npos ? first : aFileVersion.find(u'.', first + 1);
  return std::u16string(aFileVersion.substr(0, second));
}

void GetVersionStrings(const TVersionResource& aResource, TVersionStrings& aStrings) {
  std::u16string block = u"\\StringFileInfo\\0C0A04E4\\";
  // The first two words of the translation name the string block: bytes 09 04 E4 04 give
  // "040904E4". Without at least four bytes the default block above stays.
  if (auto translation = aResource.Query(CVersionTranslationPath); translation && translation->size() >= 4)
    block = u"\\StringFileInfo\\" + Hex4(Le16(*translation, 0)) + Hex4(Le16(*translation, 2)) + u"\\";
  const std::string prefix = Platform::ToUtf8(block);
  auto query = [&](std::string_view aName) {
    auto value = aResource.Query(prefix + std::string(aName));
    if (!value) return std::u16string();
    // Without a terminator find returns npos, and the whole value is used.
    return Platform::FromUtf8(value->substr(0, value->find('\0')));   // a C string in the resource
  };
  aStrings = TVersionStrings();
  aStrings.CompanyName = query("CompanyName");
  aStrings.FileDescription = query("FileDescription");
  aStrings.FileVersion = query("FileVersion");
  aStrings.InternalName = query("InternalName");
  aStrings.LegalCopyright = query("LegalCopyright");
  // A record that spells this name "OriginalFilename" is matched only because Query ignores ASCII
  // case.
  aStrings.OriginalFilename = query("OriginalFileName");
  aStrings.ProductName = query("ProductName");
  aStrings.ProductVersion = query("ProductVersion");
  aStrings.Comments = query("Comments");
  aStrings.FileShortVersion = ShortVersion(aStrings.FileVersion);
}

bool GetFileVersionStrings(const std::string& aFileName, TVersionStrings& aStrings) {
  const auto resource = ReadVersionResource(aFileName);
  if (!resource) return false;
  GetVersionStrings(*resource, aStrings);
  return true;
}

bool GetFileFixedVersion(const std::string& aFileName, TFixedFileInfo& aInfo) {
  const auto resource = ReadVersionResource(aFileName);
  if (!resource) return false;
  const auto value = resource->Query(CVersionRootPath);
  // The exact size guarantees the 13 four-byte reads below; they assemble each number byte by
  // byte, so the host's byte order does not matter.
  if (!value || value->size() != sizeof(TFixedFileInfo)) return false;
  uint32_t fields[13];
  for (std::size_t i = 0; i < 13; ++i) fields[i] = Le32(*value, 4 * i);
  aInfo = TFixedFileInfo{fields[0], fields[1], fields[2],  fields[3],  fields[4],  fields[5], fields[6],
                         fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
  return true;
}

std::string ThisModuleFileName() {
  // A static object's address lies inside this module, which is how ModuleFileName can tell the
  // library from the host program.
  static const char marker = 0;
  return Platform::ModuleFileName(&marker);
}

const TVersionStrings* ModuleVersionStrings() {
  // Initialized once, even with several threads calling. A failure is kept as well, so later calls
  // return nullptr without trying the file again.
  static const std::optional<TVersionStrings> strings = []() -> std::optional<TVersionStrings> {
    TVersionStrings s;
    if (!GetFileVersionStrings(ThisModuleFileName(), s)) return std::nullopt;
    return s;
  }();
  return strings ? &*strings : nullptr;
}

bool IsWindows2000(const TWindowsVersion& aVersion) {
  return aVersion.Platform == TWindowsVersion::wpNT && aVersion.Major == 5 && aVersion.Minor == 0;
}

bool IsWindows2000() {
  TWindowsVersion version;
  return GetWindowsVersion(version) && IsWindows2000(version);
}

}  // namespace Vesku::Common
