#include "host/HostReport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>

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

// A target as folded UTF-16 units, with the byte offset in the UTF-8 target
// where each unit's character starts (and the target's size after the last).
// A byte that starts no valid character counts as one unit of its own.
struct TFoldedText {
  std::u16string Units;
  std::vector<std::size_t> ByteAt;

  explicit TFoldedText(std::string_view aText) {
    Units.reserve(aText.size());
    ByteAt.reserve(aText.size() + 1);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(aText[i]); };
    for (std::size_t i = 0; i < aText.size();) {
      const unsigned char c = byte(i);
      const std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                 : c >= 0xF0 && c <= 0xF4                ? 4
                                                                         : 0;
      bool ok = length > 0 && i + length <= aText.size();
      uint32_t code = length == 1 ? c : c & (0x7F >> length);
      for (std::size_t k = 1; ok && k < length; ++k) {
        ok = (byte(i + k) & 0xC0) == 0x80;
        code = code << 6 | (byte(i + k) & 0x3F);
      }
      if (!ok) code = 0xFFFD;
      ByteAt.push_back(i);
      if (code >= 0x10000) {
        Units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
        Units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        ByteAt.push_back(i);
      } else {
        Units.push_back(Fold(static_cast<char16_t>(code)));
      }
      i += ok ? length : 1;
    }
    ByteAt.push_back(aText.size());
  }
};

// A distinct word of a target's findings: its folded form, how many of its
// places are wanted, and those found (ascending, not overlapping).
struct TPlacedWord {
  std::u16string Folded;
  std::size_t Needed = 0;
  std::vector<std::size_t> Places;
};

// Finds the places of every word in aUnits as successive searches from the
// start would (each place after the end of the one before), in one pass per
// distinct word length: a rolling hash of every stretch of that length is
// looked up among the words' hashes, so the cost does not grow with the
// number of words.
void FindPlaces(std::u16string_view aUnits, std::vector<TPlacedWord>& aWords) {
  constexpr uint64_t CBase = 0x100000001B3u;
  std::vector<uint64_t> prefix(aUnits.size() + 1, 0);
  for (std::size_t i = 0; i < aUnits.size(); ++i) prefix[i + 1] = prefix[i] * CBase + aUnits[i] + 1;
  const auto hashOf = [](std::u16string_view aText) {
    uint64_t hash = 0;
    for (const char16_t c : aText) hash = hash * CBase + c + 1;
    return hash;
  };
  std::vector<std::size_t> lengths;
  for (const TPlacedWord& word : aWords)
    if (!word.Folded.empty() && word.Folded.size() <= aUnits.size()) lengths.push_back(word.Folded.size());
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  for (const std::size_t length : lengths) {
    // The words of this length by hash, and a bit per hash's top bits to
    // pass over most stretches without a search.
    std::vector<std::pair<uint64_t, std::size_t>> byHash;
    for (std::size_t w = 0; w < aWords.size(); ++w)
      if (aWords[w].Folded.size() == length) byHash.emplace_back(hashOf(aWords[w].Folded), w);
    std::sort(byHash.begin(), byHash.end());
    constexpr unsigned CFilterBits = 16;
    std::vector<bool> filter(std::size_t(1) << CFilterBits);
    for (const auto& entry : byHash) filter[entry.first >> (64 - CFilterBits)] = true;
    uint64_t power = 1;
    for (std::size_t k = 0; k < length; ++k) power *= CBase;
    std::vector<std::size_t> from(aWords.size(), 0);
    std::size_t open = byHash.size();
    for (std::size_t i = 0; i + length <= aUnits.size() && open > 0; ++i) {
      const uint64_t hash = prefix[i + length] - prefix[i] * power;
      if (!filter[hash >> (64 - CFilterBits)]) continue;
      for (auto it = std::lower_bound(byHash.begin(), byHash.end(), std::make_pair(hash, std::size_t(0)));
           it != byHash.end() && it->first == hash; ++it) {
        TPlacedWord& word = aWords[it->second];
        if (word.Places.size() >= word.Needed || i < from[it->second] ||
            aUnits.substr(i, length) != word.Folded)
          continue;
        word.Places.push_back(i);
        from[it->second] = i + length;
        if (word.Places.size() == word.Needed) --open;
      }
    }
  }
}

// aRange of aTarget through aEscape, with "…" where the target was cut.
void AppendWindow(std::string& aOut, std::string_view aTarget, const TWindowRange& aRange,
                  std::string (*aEscape)(std::string_view)) {
  if (aRange.Begin > 0) aOut += "\u2026";
  aOut += aEscape(aTarget.substr(aRange.Begin, aRange.End - aRange.Begin));
  if (aRange.End < aTarget.size()) aOut += "\u2026";
}

// The window of every finding of a run. Findings come word by word, so the
// findings of one long target are gathered first and its target scanned
// once for all of them; a short target is shown whole.
class TFindingWindows {
 public:
  explicit TFindingWindows(const TReportData& aData) {
    struct TLong {
      uint32_t Segment, Index;
      std::size_t Occurrence;
    };
    std::vector<TLong> longOnes;
    const std::vector<TFinding>& list = aData.Findings.List;
    std::size_t occurrence = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // A word's results for one segment come one after the other, one for
      // each place it stands in.
      const bool again = i > 0 && list[i - 1].Word == list[i].Word && list[i - 1].Segment == list[i].Segment;
      occurrence = again ? occurrence + 1 : 0;
      const TSegmentList::TEntry entry = aData.Segments.At(list[i].Segment);
      if (entry.Input.Target(entry.Segment).size() > CWholeTarget)
        longOnes.push_back({list[i].Segment, static_cast<uint32_t>(i), occurrence});
    }
    std::sort(longOnes.begin(), longOnes.end(), [](const TLong& a, const TLong& b) {
      return a.Segment != b.Segment ? a.Segment < b.Segment : a.Index < b.Index;
    });
    std::vector<TWindowRequest> requests;
    for (std::size_t first = 0, last; first < longOnes.size(); first = last) {
      requests.clear();
      for (last = first; last < longOnes.size() && longOnes[last].Segment == longOnes[first].Segment; ++last)
        requests.push_back({aData.Findings.Word(list[longOnes[last].Index]), longOnes[last].Occurrence});
      const TSegmentList::TEntry entry = aData.Segments.At(longOnes[first].Segment);
      const std::vector<TWindowRange> windows = TargetWindows(entry.Input.Target(entry.Segment), requests);
      for (std::size_t k = first; k < last; ++k) FLong.emplace_back(longOnes[k].Index, windows[k - first]);
    }
    std::sort(FLong.begin(), FLong.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  // The window of the finding aIndex in aTarget; asked in ascending order.
  TWindowRange Next(std::size_t aIndex, std::string_view aTarget) {
    if (FNext < FLong.size() && FLong[FNext].first == aIndex) return FLong[FNext++].second;
    return {0, aTarget.size()};
  }

 private:
  std::vector<std::pair<uint32_t, TWindowRange>> FLong;  // findings in long targets, by index
  std::size_t FNext = 0;
};

void AppendEscape(std::string& aOut, const char* aFormat, unsigned aCode) {
  char escape[8];
  std::snprintf(escape, sizeof escape, aFormat, aCode);
  aOut += escape;
}

std::string Plural(std::size_t aCount, const char* aOne, const char* aMany) {
  return std::to_string(aCount) + " " + (aCount == 1 ? aOne : aMany);
}

void WriteText(std::ostream& aOut, const TReportData& aData) {
  std::set<std::size_t> segments;
  TFindingWindows windows(aData);
  std::string window;
  for (std::size_t i = 0; i < aData.Findings.List.size(); ++i) {
    const TFinding& finding = aData.Findings.List[i];
    const TSegmentList::TEntry entry = aData.Segments.At(finding.Segment);
    segments.insert(finding.Segment);
    const std::string_view target = entry.Input.Target(entry.Segment);
    window.clear();
    AppendWindow(window, target, windows.Next(i, target), OneLine);
    aOut << OneLine(entry.Input.File);
    if (entry.Segment.Line) aOut << ':' << entry.Segment.Line;
    aOut << ": [" << OneLine(entry.Input.Id(entry.Segment)) << "] " << OneLine(aData.Findings.Word(finding)) << '\n'
         << "    " << window << '\n';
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
  aOut << "word\tfile\tid\tline\tcontext\n";
  TFindingWindows windows(aData);
  // Each finding's line is built in one buffer and written in one call.
  std::string line;
  for (std::size_t i = 0; i < aData.Findings.List.size(); ++i) {
    const TFinding& finding = aData.Findings.List[i];
    const TSegmentList::TEntry entry = aData.Segments.At(finding.Segment);
    const std::string_view target = entry.Input.Target(entry.Segment);
    line.clear();
    AppendTsvField(line, aData.Findings.Word(finding));
    line += '\t';
    AppendTsvField(line, entry.Input.File);
    line += '\t';
    AppendTsvField(line, entry.Input.Id(entry.Segment));
    line += '\t';
    line += std::to_string(entry.Segment.Line);
    line += '\t';
    AppendWindow(line, target, windows.Next(i, target), TsvField);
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

std::vector<TWindowRange> TargetWindows(std::string_view aTarget, const std::vector<TWindowRequest>& aRequests) {
  std::vector<TWindowRange> windows(aRequests.size(), TWindowRange{0, aTarget.size()});
  // A target of up to CWholeTarget bytes has no more UTF-16 units.
  if (aTarget.size() <= CWholeTarget) return windows;
  const TFoldedText text(aTarget);
  const std::u16string& units = text.Units;
  if (units.size() <= CWholeTarget) return windows;

  // Each distinct word once, with as many of its places as its requests need.
  std::vector<TPlacedWord> words;
  std::vector<std::size_t> wordOf(aRequests.size());
  {
    std::unordered_map<std::string_view, std::size_t> known;
    for (std::size_t i = 0; i < aRequests.size(); ++i) {
      const auto [it, added] = known.try_emplace(aRequests[i].Word, words.size());
      if (added) words.push_back({Folded(Platform::FromUtf8(aRequests[i].Word)), 0, {}});
      wordOf[i] = it->second;
      words[it->second].Needed = std::max(words[it->second].Needed, aRequests[i].Occurrence + 1);
    }
  }
  FindPlaces(units, words);

  for (std::size_t i = 0; i < aRequests.size(); ++i) {
    const TPlacedWord& word = words[wordOf[i]];
    const bool found = !word.Places.empty();
    const std::size_t at = found ? word.Places[std::min(aRequests[i].Occurrence, word.Places.size() - 1)] : 0;
    const std::size_t wordEnd = found ? at + word.Folded.size() : 0;
    std::size_t begin = !found || at < CContext ? 0 : at - CContext;
    std::size_t end = std::min(units.size(), std::max(wordEnd + CContext, begin + 2 * CContext));
    // Cut at a space near the edges rather than inside a word.
    constexpr std::size_t CSnap = 20;
    if (begin > 0)
      for (std::size_t k = begin; k < begin + CSnap && k < units.size() && (!found || k < at); ++k)
        if (units[k] == u' ') {
          begin = k + 1;
          break;
        }
    if (end < units.size())
      for (std::size_t k = end; k > end - CSnap && k > wordEnd; --k)
        if (units[k - 1] == u' ') {
          end = k - 1;
          break;
        }
    // Never cut a surrogate pair.
    if (begin > 0 && (units[begin] & 0xFC00) == 0xDC00) --begin;
    if (end < units.size() && (units[end] & 0xFC00) == 0xDC00) ++end;
    windows[i] = {text.ByteAt[begin], text.ByteAt[end]};
  }
  return windows;
}

std::string TargetWindow(std::string_view aTarget, std::string_view aWord, std::size_t aOccurrence) {
  std::string out;
  AppendWindow(out, aTarget, TargetWindows(aTarget, {{aWord, aOccurrence}})[0], OneLine);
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
  // eight bytes at a step.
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
