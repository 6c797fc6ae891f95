// Tab-separated files of id, source and target, one segment a line. Fields
// are taken as they stand: no quoting and no escapes, so "\n" in a field is a
// backslash and a letter, as a rich-text host would pass it. The file's
// content is the store of its segments: each field's end is overwritten with
// a NUL, so no text is copied.
#include <algorithm>

#include "host/HostInput.h"

namespace QAHost {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

TFileInput ReadTsvContent(const std::string& aFileName, std::string aContent) {
  TFileInput input;
  input.File = aFileName;
  const std::string_view content(aContent);
  const std::size_t begin = content.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  if (std::size_t bad = 0; !Detail::IsValidUtf8(content.substr(begin), &bad)) {
    input.Fail(Detail::LineOfOffset(content, begin + bad), "the file is not valid UTF-8");
    return input;
  }
  if (const std::size_t nul = content.find('\0'); nul != std::string_view::npos) {
    input.Fail(Detail::LineOfOffset(content, nul), Detail::CNulMessage);
    return input;
  }
  if (content.size() >= UINT32_MAX) {
    input.Fail(0, "the file exceeds 4 GiB, more than norvix-qa keeps");
    return input;
  }
  uint32_t lineNumber = 0;
  std::size_t pos = begin;
  std::vector<TSegment> segments;
  segments.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    const std::size_t lineStart = pos;
    std::size_t lineEnd = end;
    pos = end + 1;
    ++lineNumber;
    if (lineEnd > lineStart && content[lineEnd - 1] == '\r') --lineEnd;
    if (lineEnd == lineStart) continue;
    // The ends of the first three fields.
    std::size_t ends[3];
    std::size_t fields = 0, start = lineStart;
    while (fields < 3) {
      const std::size_t tab = content.find('\t', start);
      if (tab == std::string_view::npos || tab >= lineEnd) {
        ends[fields++] = lineEnd;
        break;
      }
      ends[fields++] = tab;
      start = tab + 1;
    }
    if (fields < 3) {
      input.Fail(lineNumber, "expected 3 tab-separated fields (id, source, target), found " + std::to_string(fields));
      return input;
    }
    const auto field = [&](int aIndex) {
      const std::size_t from = aIndex == 0 ? lineStart : ends[aIndex - 1] + 1;
      return content.substr(from, ends[aIndex] - from);
    };
    if (lineNumber == 1 && EqualsIgnoringCase(field(0), "id") && EqualsIgnoringCase(field(1), "source") &&
        EqualsIgnoringCase(field(2), "target"))
      continue;  // a header line
    if (ends[2] == ends[1] + 1) continue;  // no target
    TSegment segment;
    segment.Line = lineNumber;
    segment.Start = static_cast<uint32_t>(lineStart);
    segments.push_back(segment);
    // The fields' ends become the NULs that end the texts (the content's
    // own terminator ends a last line without a line feed).
    for (const std::size_t fieldEnd : ends)
      if (fieldEnd < aContent.size()) aContent[fieldEnd] = '\0';
  }
  input.Store = std::move(aContent);
  input.Segments = std::move(segments);
  return input;
}

}  // namespace QAHost
