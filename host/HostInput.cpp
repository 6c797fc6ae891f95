#include "host/HostInput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/CodePage.h"

namespace QAHost {

namespace {

std::string LowerAscii(std::string aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return aText;
}

// A dot counts only in the last path component: "a.b/file" yields "", while "dir/X.XLF" yields
// "xlf".
std::string Extension(const std::string& aFileName) {
  const std::size_t slash = aFileName.find_last_of('/');
  const std::size_t dot = aFileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return LowerAscii(aFileName.substr(dot + 1));
}

bool IsBlank(std::string_view aText) {
  for (char c : aText)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// The local name of the document element, or "" when aText does not start
// like an XML document.
std::string XmlRootName(std::string_view aText) {
  // Each round skips white space and then one comment or declaration, until the first ordinary tag
  // gives the name. Anything left unterminated yields "".
  std::size_t pos = 0;
  while (true) {
    while (pos < aText.size() && (aText[pos] == ' ' || aText[pos] == '\t' || aText[pos] == '\r' || aText[pos] == '\n'))
      ++pos;
    if (pos >= aText.size() || aText[pos] != '<') return "";
    // Tested before "<!", which also matches a comment: a '>' inside the comment would otherwise
    // end it too early.
    if (aText.substr(pos, 4) == "<!--") {
      const std::size_t end = aText.find("-->", pos + 4);
      if (end == std::string_view::npos) return "";
      pos = end + 3;
    } else if (aText.substr(pos, 2) == "<?" || aText.substr(pos, 2) == "<!") {
      // A declaration, processing instruction or DOCTYPE (an internal subset
      // may hold '>' characters inside brackets).
      int depth = 0;
      // In <!DOCTYPE x [<!ENTITY a "b">]> the first '>' is met at depth 1 and passed over; the
      // last one, at depth 0, ends the declaration.
      std::size_t i = pos + 2;
      for (; i < aText.size(); ++i) {
        if (aText[i] == '[') ++depth;
        else if (aText[i] == ']') --depth;
        else if (aText[i] == '>' && depth <= 0) break;
      }
      if (i >= aText.size()) return "";
      pos = i + 1;
    } else {
      // strchr also matches the terminator of its list, so a NUL byte ends the name as well.
      std::size_t end = pos + 1;
      while (end < aText.size() && !std::strchr(" \t\r\n/>", aText[end])) ++end;
      std::string name(aText.substr(pos + 1, end - pos - 1));
      // Drops a namespace prefix, so "x:tmx" is recognised as "tmx".
      if (const std::size_t colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
      return name;
    }
  }
}

bool HasPoKeyword(std::string_view aText) {
  std::size_t pos = 0;
  while (pos < aText.size()) {
    std::size_t end = aText.find('\n', pos);
    if (end == std::string_view::npos) end = aText.size();
    const std::string_view line = aText.substr(pos, end - pos);
    // The keyword must open the line and be followed by a space or tab, so "msgid_plural" alone
    // does not match.
    if (line.rfind("msgid ", 0) == 0 || line.rfind("msgid\t", 0) == 0) return true;
    pos = end + 1;
  }
  return false;
}

}  // namespace

TInputFormat DetectFormat(const std::string& aFileName, std::string_view aContent) {
  const std::string ext = Extension(aFileName);
  // Only the first 64 KiB is examined, which bounds the copy made here. A root element or msgid
  // further in goes unseen, and the extension or the remaining tests decide.
  const std::string content = Detail::NormalizeXmlEncoding(aContent.substr(0, 64 * 1024));
  const std::string root = XmlRootName(content);
  if (root == "xliff") return TInputFormat::Xliff;
  if (root == "tmx") return TInputFormat::Tmx;
  if (ext == "xlf" || ext == "xliff" || ext == "sdlxliff" || ext == "mxliff") return TInputFormat::Xliff;
  if (ext == "tmx") return TInputFormat::Tmx;
  if (ext == "po" || ext == "pot") return TInputFormat::Po;
  if (ext == "tsv" || ext == "tab") return TInputFormat::Tsv;
  // An XML document of another kind stops here; the tabs that indent it would otherwise make it
  // pass for TSV below.
  if (!root.empty()) return TInputFormat::Unknown;
  if (HasPoKeyword(content)) return TInputFormat::Po;
  // The weakest sign, a single tab anywhere, so it comes last.
  if (content.find('\t') != std::string::npos) return TInputFormat::Tsv;
  return TInputFormat::Unknown;
}

// Id "1", source "a" and target "b" are stored as 1, NUL, a, NUL, b, NUL. The texts must hold no
// NUL, which would shift the ones after it, and must not be views into Store, which can move as it
// grows.
bool TFileInput::Add(uint32_t aLine, std::string_view aId, std::string_view aSource, std::string_view aTarget,
                     std::string_view aChecked) {
  const bool same = aChecked.empty() || aChecked == aTarget;
  // Counts the three terminators, plus one more when a separate passed text is stored.
  const std::size_t needed =
      Store.size() + aId.size() + aSource.size() + aTarget.size() + (same ? 0 : aChecked.size() + 1) + 3;
  // Checked before anything is appended, because the cast of Store.size() to 32 bits below would
  // otherwise lose high bits. Fail has already removed the earlier segments when this returns
  // false.
  if (needed >= UINT32_MAX) {
    Fail(0, "the texts of the file exceed 4 GiB, more than norvix-qa keeps");
    return false;
  }
  TSegment segment;
  segment.Line = aLine;
  segment.Start = static_cast<uint32_t>(Store.size());
  segment.Passed = !same;
  const auto append = [&](std::string_view aText) {
    Store.append(aText);
    Store.push_back('\0');
  };
  append(aId);
  append(aSource);
  append(aTarget);
  if (!same) append(aChecked);
  Segments.push_back(segment);
  return true;
}

void TFileInput::Fail(uint32_t aLine, std::string aMessage) {
  Segments.clear();
  // clear() alone keeps the capacity; shrink_to_fit asks for the memory of a failed file to be
  // released while other files are read.
  Segments.shrink_to_fit();
  Store.clear();
  Store.shrink_to_fit();
  Errors.push_back({File, aLine, std::move(aMessage)});
}

void TFileInput::DropPassedTexts() {
  // A new store of the exact size, so that the old one is given back whole.
  // Per segment: id, NUL, (empty source) NUL, target, NUL.
  std::size_t size = 0;
  for (const TSegment& segment : Segments) size += Id(segment).size() + Target(segment).size() + 3;
  std::string store;
  store.reserve(size);
  for (TSegment& segment : Segments) {
    // Both views are found by way of the old Start and the old store, so they are taken before
    // Start changes, and Store is replaced only after the loop.
    const std::string_view id = Id(segment), target = Target(segment);
    segment.Start = static_cast<uint32_t>(store.size());
    segment.Passed = false;
    store.append(id);
    store.push_back('\0');
    store.push_back('\0');
    store.append(target);
    store.push_back('\0');
  }
  Store = std::move(store);
}

TSegmentList::TSegmentList(std::vector<TFileInput>& aInputs) : FInputs(aInputs) {
  std::size_t total = 0;
  // Files with 2, 0 and 3 segments give the totals 2, 2 and 5. Only a reference to the files is
  // kept, so the vector must outlive this list.
  for (const TFileInput& input : aInputs) FEnds.push_back(total += input.Segments.size());
}

TSegmentList::TEntry TSegmentList::At(std::size_t aIndex) const {
  // Finds the first total greater than aIndex, which also steps over empty files: with totals 2,
  // 2, 5, index 2 lands in the third file, at its segment 0. aIndex must be below Count().
  const std::size_t file = std::upper_bound(FEnds.begin(), FEnds.end(), aIndex) - FEnds.begin();
  const std::size_t first = file == 0 ? 0 : FEnds[file - 1];
  return {FInputs[file], FInputs[file].Segments[aIndex - first]};
}

void TSegmentList::DropPassedTexts() {
  for (TFileInput& input : FInputs) input.DropPassedTexts();
}

namespace {

// The size of the pieces a stream is read in.
constexpr std::size_t CStreamChunk = std::size_t(1) << 20;

// A stream (a pipe, standard input, a device), whose size shows only at its
// end: read in pieces of CStreamChunk bytes, at most aLimit bytes in all (false
// when there is more), then joined into aContent. A string grown as it reads
// would double its capacity and copy itself on the way; the pieces hold no
// more than what was read, and each is given back as soon as it is joined, so
// memory stays near the size read and never above the limit by more than a
// piece.
bool ReadStream(FILE* aFile, std::size_t aLimit, std::string& aContent) {
  std::vector<std::unique_ptr<char[]>> pieces;
  std::size_t total = 0, last = 0;  // bytes in all, and in the last piece
  while (true) {
    if (pieces.empty() || last == CStreamChunk) {
      pieces.push_back(std::make_unique_for_overwrite<char[]>(CStreamChunk));
      last = 0;
    }
    // One byte beyond the limit is asked for, to tell "at the limit" from
    // "beyond it".
    const std::size_t left = aLimit - total, free = CStreamChunk - last;
    const std::size_t room = left < free ? left + 1 : free;
    const std::size_t n = std::fread(pieces.back().get() + last, 1, room, aFile);
    if (n == 0) break;
    last += n;
    total += n;
    if (total > aLimit) return false;
  }
  aContent.reserve(total + 1);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    aContent.append(pieces[i].get(), i + 1 == pieces.size() ? last : CStreamChunk);
    pieces[i].reset();
  }
  return true;
}

// The whole content of a file or of standard input, read once and at most
// aLimit bytes of it; false with the reason in aError.
bool ReadWhole(const std::string& aFileName, std::size_t aLimit, std::string& aContent, std::string& aError) {
  const bool standardInput = aFileName == "-";
  std::unique_ptr<FILE, int (*)(FILE*)> file(standardInput ? stdin : std::fopen(aFileName.c_str(), "rb"),
                                             standardInput ? +[](FILE*) { return 0; } : std::fclose);
  if (!file) {
    aError = std::string("cannot open the file: ") + std::strerror(errno);
    return false;
  }
  const std::string tooLarge = "the file is larger than " +
                               (aLimit >= 1 << 20 ? std::to_string(aLimit >> 20) + " MiB"
                                                  : std::to_string(aLimit) + " bytes") +
                               ", the most norvix-qa reads";
  // A regular file is read into a buffer of its size (no reallocation, no
  // doubling of the peak) and refused before reading when it is too large.
  struct stat info {};
  if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<uint64_t>(info.st_size) > aLimit) {
      aError = tooLarge;
      return false;
    }
    aContent.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
      if (aContent.size() + n > aLimit) {  // it grew while being read
        aError = tooLarge;
        aContent.clear();
        aContent.shrink_to_fit();
        return false;
      }
      aContent.append(buffer, n);
    }
  } else if (!ReadStream(file.get(), aLimit, aContent)) {
    aError = tooLarge;
    return false;
  }
  if (std::ferror(file.get())) {
    aError = std::string("cannot read the file: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

TFileInput ReadInputFile(const std::string& aFileName, const TReadOptions& aOptions) {
  TFileInput input;
  input.File = aFileName;
  std::string content;
  if (std::string error; !ReadWhole(aFileName, aOptions.MaxInputSize, content, error)) {
    input.Fail(0, std::move(error));
    return input;
  }
  const TInputFormat format = DetectFormat(aFileName, content);
  if (IsBlank(content)) {
    // An empty PO or TSV file is one without entries; an XML file without a
    // document is no XLIFF or TMX file at all.
    if (format == TInputFormat::Xliff || format == TInputFormat::Tmx)
      input.Fail(0, std::string("the file is empty: it holds no ") + (format == TInputFormat::Xliff ? "XLIFF" : "TMX") +
                        " document");
    return input;
  }

  switch (format) {
    case TInputFormat::Xliff:
    case TInputFormat::Tmx:
      return ReadXmlContent(aFileName, content, aOptions);
    case TInputFormat::Po:
      return ReadPoContent(aFileName, content);
    case TInputFormat::Tsv:
      return ReadTsvContent(aFileName, std::move(content));
    case TInputFormat::Unknown:
      break;
  }
  input.Fail(0, "unrecognised file format (expected XLIFF 1.2 or 2.0, TMX, gettext PO or TSV)");
  return input;
}

namespace Detail {

const char CNulMessage[] = "the text holds a NUL character, which the host cannot pass to a plug-in";

std::string NormalizeXmlEncoding(std::string_view aContent) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(aContent[i]); };
  if (aContent.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
    return std::string(aContent.substr(3));
  bool little = false, big = false;
  std::size_t start = 0;
  // A byte-order mark is skipped through start; without one, the '<' itself belongs to the text
  // and start stays 0.
  if (aContent.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) little = true, start = 2;
  else if (aContent.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) big = true, start = 2;
  else if (aContent.size() >= 2 && byte(0) == '<' && byte(1) == 0) little = true;
  else if (aContent.size() >= 2 && byte(0) == 0 && byte(1) == '<') big = true;
  if (!little && !big) return std::string(aContent);
  std::u16string units;
  units.reserve((aContent.size() - start) / 2);
  // In little-endian order the bytes 1F 01 become 0x1F | 0x01 << 8 = 0x011F. An odd byte at the
  // end has no partner and is dropped.
  for (std::size_t i = start; i + 1 < aContent.size(); i += 2)
    units.push_back(static_cast<char16_t>(little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1)));
  return Platform::ToUtf8(units);
}

uint32_t LineOfOffset(std::string_view aText, std::size_t aOffset) {
  uint32_t line = 1;
  const std::size_t end = aOffset < aText.size() ? aOffset : aText.size();
  for (std::size_t i = 0; i < end; ++i)
    if (aText[i] == '\n') ++line;
  return line;
}

bool IsValidUtf8(std::string_view aText, std::size_t* aBadOffset) {
  std::size_t i = 0;
  while (i < aText.size()) {
    // Eight ASCII bytes at a time: no byte of them has its top bit set.
    uint64_t eight;
    while (i + sizeof eight <= aText.size() &&
           (std::memcpy(&eight, aText.data() + i, sizeof eight), (eight & 0x8080808080808080u) == 0))
      i += sizeof eight;
    if (i >= aText.size()) break;
    const unsigned char c = static_cast<unsigned char>(aText[i]);
    std::size_t length;
    uint32_t code;
    // Lead bytes below 0xC2 are stray continuation bytes or could only start overlong forms, and
    // those above 0xF4 would exceed U+10FFFF, so both fall to the final branch.
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, code = c & 0x07;
    } else {
      if (aBadOffset) *aBadOffset = i;
      return false;
    }
    bool ok = i + length <= aText.size();
    for (std::size_t k = 1; ok && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(aText[i + k]);
      ok = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    ok = ok && !(length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) &&
         !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
    if (!ok) {
      // Reports where the sequence starts, not the continuation byte that broke it.
      if (aBadOffset) *aBadOffset = i;
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace Detail

}  // namespace QAHost
