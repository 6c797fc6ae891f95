#pragma once
// The version resource of a module file, as this platform keeps it: a record
// in the ELF section ".vkversion" of the shared library or program itself,
// written at compile time from constants and read back by UVersionInfo.
//
// Record layout (all integers little-endian, whatever the target):
//   "VKVR"                 4-byte magic
//   uint16 format          1
//   uint16 entry count
//   entries, each:         uint16 name length, uint16 value length, name bytes, value bytes
// Entry names are the query paths of the resource:
//   "\"                                    the 52-byte fixed file information
//   "\VarFileInfo\Translation"             language and code page, two uint16
//   "\StringFileInfo\LLLLCCCC\<Name>"      one string value, UTF-8
// where LLLL and CCCC are the language and code page as four upper-case
// hexadecimal digits.
//
// A module embeds its record with one use of VK_VERSION_RESOURCE in a source
// file that is compiled into the module itself (not into a static library it
// links, whose unreferenced objects the linker would leave out), e.g.
//
//   VK_VERSION_RESOURCE(
//       .FileVersion = {1, 0, 0, 0}, .ProductVersion = {1, 0, 0, 0},
//       .Texts = {{{"CompanyName", "Vesku"}, {"FileDescription", "..."}}})
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vesku::Common {

// Name of the section that holds the record.
inline constexpr std::string_view CVersionSectionName = ".vkversion";
inline constexpr std::string_view CVersionRecordMagic = "VKVR";
inline constexpr uint16_t CVersionRecordFormat = 1;
inline constexpr std::size_t CVersionRecordHeaderSize = 8;

// Entry names.
inline constexpr std::string_view CVersionRootPath = "\\";
inline constexpr std::string_view CVersionTranslationPath = "\\VarFileInfo\\Translation";
inline constexpr std::string_view CVersionStringFileInfoPath = "\\StringFileInfo\\";

// The fixed file information: thirteen 32-bit fields, 52 bytes.
struct TFixedFileInfo {
  uint32_t dwSignature = 0;         // CFixedFileInfoSignature
  uint32_t dwStrucVersion = 0;      // 0x00010000
  uint32_t dwFileVersionMS = 0;     // major << 16 | minor
  uint32_t dwFileVersionLS = 0;     // release << 16 | build
  uint32_t dwProductVersionMS = 0;
  uint32_t dwProductVersionLS = 0;
  uint32_t dwFileFlagsMask = 0;
  uint32_t dwFileFlags = 0;
  uint32_t dwFileOS = 0;
  uint32_t dwFileType = 0;
  uint32_t dwFileSubtype = 0;
  uint32_t dwFileDateMS = 0;
  uint32_t dwFileDateLS = 0;
};
static_assert(sizeof(TFixedFileInfo) == 52);

inline constexpr uint32_t CFixedFileInfoSignature = 0xFEEF04BD;
inline constexpr uint32_t CFixedFileInfoStrucVersion = 0x00010000;
inline constexpr uint32_t CFixedFileFlagsMask = 0x3F;
inline constexpr uint32_t CFixedFileTypeDll = 2;

struct TVersionResourceText {
  std::string_view Name;    // e.g. "CompanyName"; empty ends the list
  std::string_view Value;   // UTF-8
};

// What a module declares about itself.
struct TVersionResourceSpec {
  std::array<uint16_t, 4> FileVersion{};     // major, minor, release, build
  std::array<uint16_t, 4> ProductVersion{};
  uint16_t Language = 0x0409;                // the translation of the string block
  uint16_t CodePage = 0x04B0;
  uint32_t FileType = CFixedFileTypeDll;
  std::array<TVersionResourceText, 16> Texts{};
};

namespace VersionResourceDetail {

inline constexpr std::size_t CBlockNameSize = 8;   // "LLLLCCCC"

constexpr std::size_t TextCount(const TVersionResourceSpec& aSpec) {
  std::size_t n = 0;
  while (n < aSpec.Texts.size() && !aSpec.Texts[n].Name.empty()) ++n;
  return n;
}

constexpr std::size_t EntrySize(std::size_t aNameSize, std::size_t aValueSize) {
  return 4 + aNameSize + aValueSize;
}

class TWriter {
 public:
  constexpr explicit TWriter(unsigned char* aOut) : FOut(aOut) {}
  constexpr void Byte(unsigned aValue) { FOut[FPos++] = static_cast<unsigned char>(aValue & 0xFF); }
  constexpr void U16(unsigned aValue) { Byte(aValue); Byte(aValue >> 8); }
  constexpr void U32(uint32_t aValue) { U16(aValue & 0xFFFF); U16(aValue >> 16); }
  constexpr void Text(std::string_view aText) {
    for (char c : aText) Byte(static_cast<unsigned char>(c));
  }
  constexpr void Hex4(unsigned aValue) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) Byte(static_cast<unsigned char>(digits[(aValue >> shift) & 0xF]));
  }
 private:
  unsigned char* FOut;
  std::size_t FPos = 0;
};

constexpr uint32_t High(const std::array<uint16_t, 4>& v) { return uint32_t(v[0]) << 16 | v[1]; }
constexpr uint32_t Low(const std::array<uint16_t, 4>& v) { return uint32_t(v[2]) << 16 | v[3]; }

}  // namespace VersionResourceDetail

// Size in bytes of the record for aSpec.
constexpr std::size_t VersionResourceSize(const TVersionResourceSpec& aSpec) {
  using namespace VersionResourceDetail;
  std::size_t size = CVersionRecordHeaderSize;
  size += EntrySize(CVersionRootPath.size(), sizeof(TFixedFileInfo));
  size += EntrySize(CVersionTranslationPath.size(), 4);
  for (std::size_t i = 0; i < TextCount(aSpec); ++i)
    size += EntrySize(CVersionStringFileInfoPath.size() + CBlockNameSize + 1 + aSpec.Texts[i].Name.size(),
                      aSpec.Texts[i].Value.size());
  return size;
}

// The record for aSpec; N must be VersionResourceSize(aSpec).
template <std::size_t N>
constexpr std::array<unsigned char, N> EncodeVersionResource(const TVersionResourceSpec& aSpec) {
  using namespace VersionResourceDetail;
  std::array<unsigned char, N> out{};
  TWriter w(out.data());
  const std::size_t texts = TextCount(aSpec);
  w.Text(CVersionRecordMagic);
  w.U16(CVersionRecordFormat);
  w.U16(static_cast<unsigned>(2 + texts));

  w.U16(CVersionRootPath.size());
  w.U16(sizeof(TFixedFileInfo));
  w.Text(CVersionRootPath);
  w.U32(CFixedFileInfoSignature);
  w.U32(CFixedFileInfoStrucVersion);
  w.U32(High(aSpec.FileVersion));
  w.U32(Low(aSpec.FileVersion));
  w.U32(High(aSpec.ProductVersion));
  w.U32(Low(aSpec.ProductVersion));
  w.U32(CFixedFileFlagsMask);
  w.U32(0);              // flags
  w.U32(0);              // operating system: unknown
  w.U32(aSpec.FileType);
  for (int i = 0; i < 3; ++i) w.U32(0);   // subtype, date

  w.U16(CVersionTranslationPath.size());
  w.U16(4);
  w.Text(CVersionTranslationPath);
  w.U16(aSpec.Language);
  w.U16(aSpec.CodePage);

  for (std::size_t i = 0; i < texts; ++i) {
    const auto& text = aSpec.Texts[i];
    w.U16(static_cast<unsigned>(CVersionStringFileInfoPath.size() + CBlockNameSize + 1 + text.Name.size()));
    w.U16(static_cast<unsigned>(text.Value.size()));
    w.Text(CVersionStringFileInfoPath);
    w.Hex4(aSpec.Language);
    w.Hex4(aSpec.CodePage);
    w.Byte('\\');
    w.Text(text.Name);
    w.Text(text.Value);
  }
  return out;
}

}  // namespace Vesku::Common

// (Windows DLLs carry their VERSIONINFO resource instead; there the section
// is unused and the attribute unknown to the PE linker.)
#if defined(__has_attribute) && !defined(_WIN32)
#if __has_attribute(retain)
#define VK_VERSION_RESOURCE_RETAIN , gnu::retain
#endif
#endif
#ifndef VK_VERSION_RESOURCE_RETAIN
#define VK_VERSION_RESOURCE_RETAIN
#endif

// Emits the version record of the module being built; the arguments
// initialise a TVersionResourceSpec. Use once per module, at namespace scope.
#define VK_VERSION_RESOURCE(...)                                                                       \
  namespace {                                                                                          \
  constexpr ::Vesku::Common::TVersionResourceSpec vkVersionResourceSpec{__VA_ARGS__};                  \
  [[gnu::section(".vkversion"), gnu::used VK_VERSION_RESOURCE_RETAIN]] constexpr auto vkVersionResource = \
      ::Vesku::Common::EncodeVersionResource<::Vesku::Common::VersionResourceSize(vkVersionResourceSpec)>( \
          vkVersionResourceSpec);                                                                      \
  }

// "1.0.0.0" from four numbers given as macros, e.g. the project version that
// the build passes as compile definitions:
//   VK_VERSION_TEXT(VK_VERSION_MAJOR, VK_VERSION_MINOR, VK_VERSION_PATCH, VK_VERSION_TWEAK)
#define VK_VERSION_STRINGIZE_(x) #x
#define VK_VERSION_STRINGIZE(x) VK_VERSION_STRINGIZE_(x)
#define VK_VERSION_TEXT(a, b, c, d) \
  VK_VERSION_STRINGIZE(a) "." VK_VERSION_STRINGIZE(b) "." VK_VERSION_STRINGIZE(c) "." VK_VERSION_STRINGIZE(d)
