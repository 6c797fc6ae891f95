// Tab-separated files of id, source and target, one segment a line. Fields
// are taken as they stand: no quoting and no escapes, so "\n" in a field is a
// backslash and a letter, as a rich-text host would pass it.
#include "host/HostInput.h"

namespace QAHost {

namespace {

std::vector<std::string_view> SplitTabs(std::string_view aLine) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = aLine.find('\t', start);
    fields.push_back(aLine.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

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

TFileInput ReadTsvContent(const std::string& aFileName, std::string_view aContent) {
  TFileInput input;
  if (aContent.substr(0, 3) == "\xEF\xBB\xBF") aContent.remove_prefix(3);
  if (std::size_t bad = 0; !Detail::IsValidUtf8(aContent, &bad)) {
    input.Errors.push_back({aFileName, Detail::LineOfOffset(aContent, bad), "the file is not valid UTF-8"});
    return input;
  }
  uint32_t lineNumber = 0;
  std::size_t pos = 0;
  while (pos < aContent.size()) {
    std::size_t end = aContent.find('\n', pos);
    if (end == std::string_view::npos) end = aContent.size();
    std::string_view line = aContent.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() < 3) {
      input.Segments.clear();
      input.Errors.push_back({aFileName, lineNumber,
                              "expected 3 tab-separated fields (id, source, target), found " +
                                  std::to_string(fields.size())});
      return input;
    }
    if (lineNumber == 1 && EqualsIgnoringCase(fields[0], "id") && EqualsIgnoringCase(fields[1], "source") &&
        EqualsIgnoringCase(fields[2], "target"))
      continue;  // a header line
    if (fields[2].empty()) continue;
    input.Segments.push_back(TSegment{aFileName, std::string(fields[0]), lineNumber, std::string(fields[1]),
                                      std::string(fields[2])});
  }
  return input;
}

}  // namespace QAHost
