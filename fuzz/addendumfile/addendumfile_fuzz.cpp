// An addendum file's bytes: decoded by byte-order mark into lines, read by an
// addendum from disk, written back and read again. No input may fail, and the
// written form must read back as the same lines.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "../addendumindex/AddendumFuzzFolder.h"
#include "speller/UAddendumFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize > 65536) return 0;
  const std::string bytes(reinterpret_cast<const char*>(aData), aSize);
  const std::vector<std::u16string> lines = TVkAddendumFile::DecodeLines(bytes);
  for (const std::u16string& line : lines)
    if (line.find_first_of(u"\r\n") != std::u16string::npos) __builtin_trap();

  // Written once, the lines are in their stable form.
  const std::vector<std::u16string> stable = TVkAddendumFile::DecodeLines(TVkAddendumFile::EncodeLines(lines));
  if (TVkAddendumFile::DecodeLines(TVkAddendumFile::EncodeLines(stable)) != stable) __builtin_trap();

  // Through the file on disk.
  const std::filesystem::path file = FuzzSupport::PrivateFolder() / "addendums" / "NorvixQASpellerH_tr_TR.f.txt";
  static TVkAddendumFilesList list(u"NorvixQASpellerH_tr_TR.");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  list.Clear();
  TVkAddendumFile* addendum = list.AddAddendum(u"f");
  if (addendum->Entries().empty()) __builtin_trap();
  addendum->Add(u"kelime");
  addendum->SetIsDirty(true);
  addendum->SaveToDisk();
  const std::vector<std::u16string> saved = addendum->Entries();
  list.Clear();
  if (TVkAddendumFile::DecodeLines(TVkAddendumFile::EncodeLines(list.AddAddendum(u"f")->Entries())) !=
      TVkAddendumFile::DecodeLines(TVkAddendumFile::EncodeLines(saved)))
    __builtin_trap();
  return 0;
}
