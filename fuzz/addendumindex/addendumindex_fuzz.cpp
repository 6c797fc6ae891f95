// The addendum index as the list reads it: UTF-16 little-endian text of lines
// "flag name CR LF". Reading it must never fail, every name must stay a file
// directly inside the folder, and the text the list writes back must read as
// the same list.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "AddendumFuzzFolder.h"
#include "platform/CodePage.h"
#include "speller/UAddendumFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize > 8192) return 0;
  const std::filesystem::path folder = FuzzSupport::PrivateFolder() / "addendums";
  std::u16string text;
  for (size_t i = 0; i + 1 < aSize; i += 2) text.push_back(static_cast<char16_t>(aData[i] | (aData[i + 1] << 8)));

  static TVkAddendumFilesList list(u"NorvixQASpellerH_tr_TR.");
  list.SetAsBuffer(text);
  for (int32_t i = 0; i < list.AddendumCount(); ++i) {
    TVkAddendumFile* addendum = list.GetAddendum(i);
    const std::filesystem::path file = Platform::ToUtf8(addendum->FileName());
    if (file.parent_path() != folder) __builtin_trap();
    if (addendum->Entries().empty()) __builtin_trap();
  }
  const std::u16string written = list.GetAsBuffer();
  list.SetAsBuffer(written);
  if (list.GetAsBuffer() != written) __builtin_trap();
  return 0;
}
