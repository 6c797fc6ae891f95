// The addendum index as the list reads it: an index file's bytes in any
// encoding and line end, and the same bytes taken as the written format
// (UTF-16 little-endian lines "flag name CR LF"). Reading must never fail,
// every name must stay one line and a file directly inside the folder, the
// text the list writes back must read as the same list, and a merge with
// another instance's index must keep this instance's changes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "AddendumFuzzFolder.h"
#include "platform/CodePage.h"
#include "speller/UAddendumFiles.h"

namespace {

using TIndex = TVkAddendumFilesList::TIndex;

bool Listed(const TIndex& aIndex, const std::u16string& aName) {
  for (const auto& entry : aIndex)
    if (entry.Name.size() == aName.size()) {
      bool same = true;
      for (size_t i = 0; i < aName.size() && same; ++i) {
        auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
        same = up(entry.Name[i]) == up(aName[i]);
      }
      if (same) return true;
    }
  return false;
}

void CheckText(TVkAddendumFilesList& aList, const std::u16string& aText, const TIndex& aTheirs) {
  const std::filesystem::path folder = FuzzSupport::PrivateFolder() / "addendums";
  aList.SetAsBuffer(aText);
  for (int32_t i = 0; i < aList.AddendumCount(); ++i) {
    TVkAddendumFile* addendum = aList.GetAddendum(i);
    if (addendum->Name().find_first_of(u"\r\n") != std::u16string::npos) __builtin_trap();
    const std::filesystem::path file = Platform::ToUtf8(addendum->FileName());
    if (file.parent_path() != folder) __builtin_trap();
    if (addendum->Entries().empty()) __builtin_trap();
  }
  const TIndex base = aList.Index();
  if (TVkAddendumFilesList::ParseIndex(aText) != base) __builtin_trap();
  const std::u16string written = aList.GetAsBuffer();
  if (TVkAddendumFilesList::ParseIndex(written) != base) __builtin_trap();
  aList.SetAsBuffer(written);
  if (aList.GetAsBuffer() != written) __builtin_trap();

  // This instance deletes its first addendum, flips its last and adds one;
  // another instance's index is aTheirs.
  TIndex ours = base;
  if (!ours.empty()) ours.erase(ours.begin());
  if (!ours.empty()) ours.back().IsActive = !ours.back().IsActive;
  const std::u16string added = u"fuzz-added";
  if (!Listed(ours, added)) ours.push_back({added, true});
  const TIndex merged = TVkAddendumFilesList::MergeIndex(base, ours, aTheirs);
  if (!Listed(merged, added)) __builtin_trap();
  if (!base.empty() && !Listed(ours, base.front().Name) && Listed(merged, base.front().Name)) __builtin_trap();
  for (const auto& entry : aTheirs)
    if (!Listed(merged, entry.Name) && !Listed(base, entry.Name)) __builtin_trap();  // kept unless deleted here
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize > 8192) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(aData), aSize);
  std::u16string raw;
  for (size_t i = 0; i + 1 < aSize; i += 2) raw.push_back(static_cast<char16_t>(aData[i] | (aData[i + 1] << 8)));
  const std::u16string decoded = TVkAddendumFilesList::DecodeIndexFile(bytes);

  FuzzSupport::PrivateFolder();  // the remembered folder, before the list reads it
  static TVkAddendumFilesList list(u"NorvixQASpellerH_tr_TR.");
  CheckText(list, raw, TVkAddendumFilesList::ParseIndex(decoded));
  CheckText(list, decoded, TVkAddendumFilesList::ParseIndex(raw));
  return 0;
}
