// A module file's bytes. Read for the version section from memory through an
// exactly bounded reader and from a file on disk: both must agree, and any
// record found must parse and answer queries within itself. An input that
// starts with the record magic is also parsed as a bare record, so that the
// record reader gets inputs the ELF headers would rarely let through.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/UVersionInfo.h"

using namespace Vesku::Common;

// A broken invariant names itself before the fuzzer takes the input.
#define VK_CHECK(aCondition)                                                \
  do {                                                                      \
    if (!(aCondition)) {                                                    \
      std::fprintf(stderr, "invariant broken at line %d: %s\n", __LINE__, #aCondition); \
      __builtin_trap();                                                     \
    }                                                                       \
  } while (0)

namespace {


const std::string& FilePath() {
  static const std::string path = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vk-fuzz-versioninfo-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    static const std::filesystem::path folder = tmpl;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
    return (folder / "module.so").string();
  }();
  return path;
}

bool SameStrings(const TVersionStrings& a, const TVersionStrings& b) {
  return a.CompanyName == b.CompanyName && a.FileDescription == b.FileDescription && a.FileVersion == b.FileVersion &&
         a.FileShortVersion == b.FileShortVersion && a.InternalName == b.InternalName &&
         a.LegalCopyright == b.LegalCopyright && a.OriginalFilename == b.OriginalFilename &&
         a.ProductName == b.ProductName && a.ProductVersion == b.ProductVersion && a.Comments == b.Comments;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Queries a parsed record with the names it holds and a few it may not: each
// answer is the value of the first entry of that name (ASCII case aside).
void CheckResource(const TVersionResource& aResource, std::string_view aRecord) {
  const auto le16 = [&](std::size_t aAt) {
    return std::size_t(static_cast<unsigned char>(aRecord[aAt]) | static_cast<unsigned char>(aRecord[aAt + 1]) << 8);
  };
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  std::size_t pos = CVersionRecordHeaderSize;
  for (std::size_t i = 0, count = le16(6); i < count; ++i) {
    const std::size_t nameSize = le16(pos), valueSize = le16(pos + 2);
    pos += 4;
    entries.emplace_back(aRecord.substr(pos, nameSize), aRecord.substr(pos + nameSize, valueSize));
    pos += nameSize + valueSize;
  }
  const auto expect = [&](std::string_view aName) {
    const auto value = aResource.Query(aName);
    for (const auto& [name, data] : entries)
      if (EqualsIgnoringAsciiCase(name, aName)) return value && *value == data;
    return !value;
  };
  for (std::size_t i = 0; i < entries.size() && i < 64; ++i) VK_CHECK(expect(entries[i].first));
  for (std::string_view path : {CVersionRootPath, CVersionTranslationPath, CVersionStringFileInfoPath,
                                std::string_view("\\StringFileInfo\\040904B0\\CompanyName")})
    VK_CHECK(expect(path));
  TVersionStrings strings;
  GetVersionStrings(aResource, strings);
  VK_CHECK(strings.FileShortVersion == ShortVersion(strings.FileVersion));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize > 1 << 20) return 0;
  const std::string bytes(reinterpret_cast<const char*>(aData), aSize);

  if (bytes.compare(0, CVersionRecordMagic.size(), CVersionRecordMagic) == 0) {
    if (const auto resource = TVersionResource::Parse(bytes)) CheckResource(*resource, bytes);
  }

  // From memory, through a reader that never reads past the data.
  const TByteReader read = [&](uint64_t aOffset, std::size_t aSize, char* aOut) {
    if (aOffset > bytes.size() || aSize > bytes.size() - aOffset) return false;
    if (aSize) std::memcpy(aOut, bytes.data() + aOffset, aSize);
    return true;
  };
  constexpr std::size_t CMaxRecord = 64u << 10;
  const auto section = ReadElfSection(read, CVersionSectionName, CMaxRecord);
  if (section) VK_CHECK(section->size() <= CMaxRecord && section->size() <= bytes.size());
  std::optional<TVersionResource> resource;
  if (section) {
    resource = TVersionResource::Parse(*section);
    if (resource) CheckResource(*resource, *section);
  }

  // From disk: the same answer.
  std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << bytes;
  TVersionStrings fromFile;
  const bool found = GetFileVersionStrings(FilePath(), fromFile);
  VK_CHECK(found == resource.has_value());
  if (found) {
    TVersionStrings fromMemory;
    GetVersionStrings(*resource, fromMemory);
    VK_CHECK(SameStrings(fromFile, fromMemory));
  }
  TFixedFileInfo fixed;
  const bool hasFixed = GetFileFixedVersion(FilePath(), fixed);
  VK_CHECK(!hasFixed || (resource && resource->Query(CVersionRootPath)->size() == sizeof(TFixedFileInfo)));
  return 0;
}
