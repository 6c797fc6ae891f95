/*
 * Writes the results of a check in one of three formats. Each writer goes through the findings in
 * their given order, looks up the segment by its number, and passes the texts through its own
 * format's escaping, so that tabs, quotes or line breaks in a file cannot break the layout. The
 * text writer also counts repeats of a word within a segment, which lets TargetWindow show the
 * matching place in a long target. Only ids and written targets are read from the segments, so a
 * report can still be made after DropPassedTexts.
 */
#include "host/HostReport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/CodePage.h"

namespace QAHost {

namespace {

// Targets up to this many UTF-16 code units are shown whole; longer ones as
// a window of this many units either side of the word.
constexpr std::size_t CWholeTarget = 200;
// Counted in UTF-16 code units, like the target's length.
constexpr std::size_t CContext = 60;

// A case fold close enough to the plug-in's key (its lower-case form) to
// find the word again in the target: ASCII, Latin-1, Latin Extended-A and
// Greek/Cyrillic basic capitals.
char16_t Fold(char16_t c) {
  // 0xD7, the multiplication sign, sits among the Latin-1 capitals but has no lower case.
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 0x20);
  if (c == 0x130) return u'i';
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138) {
    // Capitals here mostly have even codes with the small letter next, as 0x15E and 0x15F, but in
    // these two ranges they are odd, as 0x179 and 0x17A. 0x138 is excluded above because its even
    // code would pass for a capital.
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddCapitals ? (c & 1) == 1 : (c & 1) == 0) return static_cast<char16_t>(c + 1);
  }
  if ((c >= 0x391 && c <= 0x3AB) || (c >= 0x410 && c <= 0x42F)) return static_cast<char16_t>(c + 0x20);
  return c;
}

// Replaces one code unit by exactly one, so a position found in the folded text is also valid in
// the original. TargetWindow relies on this; a fold that changed the length would shift its cuts.
std::u16string Folded(std::u16string_view aText) {
  std::u16string out(aText);
  for (char16_t& c : out) c = Fold(c);
  return out;
}

void AppendEscape(std::string& aOut, const char* aFormat, unsigned aCode) {
  char escape[8];
  std::snprintf(escape, sizeof escape, aFormat, aCode);
  aOut += escape;
}

std::string Plural(std::size_t aCount, const char* aOne, const char* aMany) {
  return std::to_string(aCount) + " " + (aCount == 1 ? aOne : aMany);
}

void WriteText(std::ostream& aOut, const TReportData& aData) {
  // A set, because several findings can share a segment and the summary counts segments once.
  std::set<std::size_t> segments;
  const TFinding* previous = nullptr;
  std::size_t occurrence = 0;
  for (const TFinding& finding : aData.Findings.List) {
    const TSegmentList::TEntry entry = aData.Segments.At(finding.Segment);
    segments.insert(finding.Segment);
    // A word's results for one segment come one after the other, one for
    // each place it stands in.
    const bool again = previous && previous->Word == finding.Word && previous->Segment == finding.Segment;
    // Three findings in a row for the same word and segment get 0, 1 and 2; another word or
    // segment starts again at 0. This depends on the order of the list, since only the previous
    // finding is compared.
    occurrence = again ? occurrence + 1 : 0;
    previous = &finding;
    const std::string& word = aData.Findings.Word(finding);
    aOut << OneLine(entry.Input.File);
    if (entry.Segment.Line) aOut << ':' << entry.Segment.Line;
    aOut << ": [" << OneLine(entry.Input.Id(entry.Segment)) << "] " << OneLine(word) << '\n' << "    "
         << TargetWindow(entry.Input.Target(entry.Segment), word, occurrence) << '\n';
  }
  aOut << Plural(aData.Findings.List.size(), "finding", "findings") << " in "
       << Plural(segments.size(), "segment", "segments") << " (" << aData.Segments.Count() << " checked in "
       << Plural(aData.Files, "file", "files");
  if (!aData.Errors.empty()) aOut << ", " << Plural(aData.Errors.size(), "error", "errors");
  aOut << ")\n";
}

void WriteJson(std::ostream& aOut, const TReportData& aData) {
  aOut << "{\n  \"plugin\": " << JsonString(aData.Plugin) << ",\n  \"function\": " << JsonString(aData.Function)
       << ",\n  \"files\": " << aData.Files << ",\n  \"segments\": " << aData.Segments.Count()
       << ",\n  \"findings\": [";
  // The first entry is preceded by a line break only and later ones by a comma too, so no comma
  // trails and an empty list closes as [].
  const char* separator = "\n";
  std::set<std::size_t> segments;
  for (const TFinding& finding : aData.Findings.List) {
    const TSegmentList::TEntry entry = aData.Segments.At(finding.Segment);
    segments.insert(finding.Segment);
    aOut << separator << "    {\"word\": " << JsonString(aData.Findings.Word(finding))
         << ", \"file\": " << JsonString(entry.Input.File) << ", \"id\": " << JsonString(entry.Input.Id(entry.Segment))
         << ", \"line\": " << entry.Segment.Line << ", \"segment\": " << finding.Segment + 1 << "}";
    separator = ",\n";
  }
  // Each target once, however many findings it has.
  aOut << (aData.Findings.Empty() ? "" : "\n  ") << "],\n  \"targets\": [";
  separator = "\n";
  // The set yields segments in ascending order. The number written is index + 1, as in the
  // findings above; the two must stay alike for a program to join them.
  for (const std::size_t index : segments) {
    const TSegmentList::TEntry entry = aData.Segments.At(index);
    aOut << separator << "    {\"segment\": " << index + 1
         << ", \"target\": " << JsonString(entry.Input.Target(entry.Segment)) << "}";
    separator = ",\n";
  }
  aOut << (segments.empty() ? "" : "\n  ") << "],\n  \"errors\": [";
  separator = "\n";
  for (const TInputError& error : aData.Errors) {
    aOut << separator << "    {\"file\": " << JsonString(error.File) << ", \"line\": " << error.Line
         << ", \"message\": " << JsonString(error.Message) << "}";
    separator = ",\n";
  }
  aOut << (aData.Errors.empty() ? "" : "\n  ") << "]\n}\n";
}

void WriteTsv(std::ostream& aOut, const TReportData& aData) {
  aOut << "word\tfile\tid\tline\ttarget\n";
  // Each finding's line is built in one buffer and written in one call.
  std::string line;
  for (const TFinding& finding : aData.Findings.List) {
    const TSegmentList::TEntry entry = aData.Segments.At(finding.Segment);
    // Keeps the capacity, so long targets do not cost a new allocation on each line.
    line.clear();
    AppendTsvField(line, aData.Findings.Word(finding));
    line += '\t';
    AppendTsvField(line, entry.Input.File);
    line += '\t';
    AppendTsvField(line, entry.Input.Id(entry.Segment));
    line += '\t';
    line += std::to_string(entry.Segment.Line);
    line += '\t';
    AppendTsvField(line, entry.Input.Target(entry.Segment));
    line += '\n';
    aOut.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

}  // namespace

void WriteReport(std::ostream& aOut, TOutputFormat aFormat, const TReportData& aData) {
  switch (aFormat) {
    case TOutputFormat::Text: WriteText(aOut, aData); break;
    case TOutputFormat::Json: WriteJson(aOut, aData); break;
    case TOutputFormat::Tsv: WriteTsv(aOut, aData); break;
  }
}

std::string OneLine(std::string_view aText) {
  std::string out;
  out.reserve(aText.size());
  for (std::size_t i = 0; i < aText.size(); ++i) {
    const auto c = static_cast<unsigned char>(aText[i]);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) AppendEscape(out, "\\x%02x", c);
    else if (c == 0xC2 && i + 1 < aText.size() && static_cast<unsigned char>(aText[i + 1]) >= 0x80 &&
             static_cast<unsigned char>(aText[i + 1]) <= 0x9F)
      AppendEscape(out, "\\u%04x", static_cast<unsigned char>(aText[++i]));
    else out += static_cast<char>(c);
  }
  return out;
}

std::string TargetWindow(std::string_view aTarget, std::string_view aWord, std::size_t aOccurrence) {
  const std::u16string target = Platform::FromUtf8(aTarget);
  if (target.size() <= CWholeTarget) return OneLine(aTarget);
  const std::u16string folded = Folded(target), word = Folded(Platform::FromUtf8(aWord));
  std::size_t at = std::u16string::npos;
  // Steps through matches that do not overlap, up to the wanted one. If there are fewer, the last
  // one found is used; if there are none, at stays npos and the window covers the start of the
  // target.
  if (!word.empty())
    for (std::size_t from = 0, n = 0; n <= aOccurrence; ++n) {
      const std::size_t found = folded.find(word, from);
      if (found == std::u16string::npos) break;
      at = found;
      from = found + word.size();
    }
  const std::size_t wordEnd = at == std::u16string::npos ? 0 : at + word.size();
  std::size_t begin = at == std::u16string::npos || at < CContext ? 0 : at - CContext;
  // For a 5-unit word at 300 in a target of 500, begin is 240 and end is max(365, 360) = 365. For
  // the same word at 10, begin is 0 and end is max(75, 120) = 120, so a word near the start still
  // gets a full window.
  std::size_t end = std::min(target.size(), std::max(wordEnd + CContext, begin + 2 * CContext));
  // Cut at a space near the edges rather than inside a word.
  constexpr std::size_t CSnap = 20;
  // Moves the start right by at most 20 units and never past the word. Without a space in that
  // stretch the cut stays where it was.
  if (begin > 0)
    for (std::size_t i = begin; i < begin + CSnap && i < target.size() && (at == std::u16string::npos || i < at); ++i)
      if (target[i] == u' ') {
        begin = i + 1;
        break;
      }
  // Moves the end left in the same way, but not into the word. end is at least 120 here, so end -
  // CSnap cannot wrap below zero.
  if (end < target.size())
    for (std::size_t i = end; i > end - CSnap && i > wordEnd; --i)
      if (target[i - 1] == u' ') {
        end = i - 1;
        break;
      }
  // Never cut a surrogate pair.
  if (begin > 0 && (target[begin] & 0xFC00) == 0xDC00) --begin;
  if (end < target.size() && (target[end] & 0xFC00) == 0xDC00) ++end;
  std::string out = begin > 0 ? "\u2026" : "";
  // Escaping follows the cut, so an escape such as \n is never split and does not count towards
  // the window's width.
  out += OneLine(Platform::ToUtf8(std::u16string_view(target).substr(begin, end - begin)));
  if (end < target.size()) out += "\u2026";
  return out;
}

std::string JsonString(std::string_view aText) {
  // The round trip through UTF-16 replaces malformed sequences, so bytes from 0x80 up can be
  // copied as they are below.
  const std::string text = Platform::ToUtf8(Platform::FromUtf8(aText));
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // The cast matters where char is signed: the bytes of a multi-byte character would be
        // negative and look like control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

namespace {

// Whether any of the eight bytes of aBytes is a TSV separator (backslash,
// tab, line feed, carriage return): a byte equal to v leaves a zero byte in
// aBytes ^ v, which (x - 0x01..) & ~x & 0x80.. finds.
bool HasSeparator(uint64_t aBytes) {
  constexpr uint64_t COnes = 0x0101010101010101u, CHighs = 0x8080808080808080u;
  // A tab XORed with a tab gives 0; 0 - 1 is 0xFF, and & ~0 & 0x80 leaves 0x80. A borrow from a
  // zero byte can also mark its neighbour, but only when a real match exists, so the yes or no
  // answer stays exact.
  const auto zeroIn = [](uint64_t x) { return (x - COnes) & ~x & CHighs; };
  return (zeroIn(aBytes ^ (COnes * '\\')) | zeroIn(aBytes ^ (COnes * '\t')) | zeroIn(aBytes ^ (COnes * '\n')) |
          zeroIn(aBytes ^ (COnes * '\r'))) != 0;
}

}  // namespace

void AppendTsvField(std::string& aOut, std::string_view aText) {
  // Runs without a separator are copied as they stand; they are skipped
  // eight bytes at a step (the report repeats each finding's target).
  const char* run = aText.data();
  const char* const end = run + aText.size();
  const char* p = run;
  while (p != end) {
    uint64_t eight;
    // The length is tested before the copy, so nothing past the end is read. A block with a
    // separator, or a tail under eight bytes, advances one byte at a time instead.
    if (end - p >= 8 && (std::memcpy(&eight, p, 8), !HasSeparator(eight))) {
      p += 8;
      continue;
    }
    const char c = *p;
    if (c == '\\' || c == '\t' || c == '\n' || c == '\r') {
      // Copies the pending run, then the escape, and starts the next run after the separator: for
      // a, tab, b this appends "a", then \t as two characters, and the last append adds "b".
      aOut.append(run, p);
      aOut += '\\';
      aOut += c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
      run = p + 1;
    }
    ++p;
  }
  aOut.append(run, end);
}

std::string TsvField(std::string_view aText) {
  std::string out;
  AppendTsvField(out, aText);
  return out;
}

std::string ErrorText(const TInputError& aError) {
  std::string text = aError.File;
  // An unknown line is left out, giving "a.po: message" rather than "a.po:0: message".
  if (aError.Line) text += ":" + std::to_string(aError.Line);
  return text + ": " + aError.Message;
}

}  // namespace QAHost
