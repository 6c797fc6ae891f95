#include "host/HostReport.h"

#include <cstdio>
#include <set>

#include "platform/CodePage.h"

namespace QAHost {

namespace {

// The target on one line for the text report: line breaks and tabs shown as
// escapes.
std::string OneLine(std::string_view aText) {
  std::string out;
  for (char c : aText) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

std::string Plural(std::size_t aCount, const char* aOne, const char* aMany) {
  return std::to_string(aCount) + " " + (aCount == 1 ? aOne : aMany);
}

void WriteText(std::ostream& aOut, const TReportData& aData) {
  std::set<std::size_t> segments;
  for (const TFinding& finding : aData.Findings) {
    const TSegment& segment = aData.Segments[finding.Segment];
    segments.insert(finding.Segment);
    aOut << segment.File;
    if (segment.Line) aOut << ':' << segment.Line;
    aOut << ": [" << segment.Id << "] " << finding.Word << '\n' << "    " << OneLine(segment.Target) << '\n';
  }
  aOut << Plural(aData.Findings.size(), "finding", "findings") << " in "
       << Plural(segments.size(), "segment", "segments") << " (" << aData.Segments.size() << " checked in "
       << Plural(aData.Files, "file", "files");
  if (!aData.Errors.empty()) aOut << ", " << Plural(aData.Errors.size(), "error", "errors");
  aOut << ")\n";
}

void WriteJson(std::ostream& aOut, const TReportData& aData) {
  aOut << "{\n  \"plugin\": " << JsonString(aData.Plugin) << ",\n  \"function\": " << JsonString(aData.Function)
       << ",\n  \"files\": " << aData.Files << ",\n  \"segments\": " << aData.Segments.size()
       << ",\n  \"findings\": [";
  const char* separator = "\n";
  for (const TFinding& finding : aData.Findings) {
    const TSegment& segment = aData.Segments[finding.Segment];
    aOut << separator << "    {\"word\": " << JsonString(finding.Word) << ", \"file\": " << JsonString(segment.File)
         << ", \"id\": " << JsonString(segment.Id) << ", \"line\": " << segment.Line
         << ", \"target\": " << JsonString(segment.Target) << "}";
    separator = ",\n";
  }
  aOut << (aData.Findings.empty() ? "" : "\n  ") << "],\n  \"errors\": [";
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
  for (const TFinding& finding : aData.Findings) {
    const TSegment& segment = aData.Segments[finding.Segment];
    aOut << TsvField(finding.Word) << '\t' << TsvField(segment.File) << '\t' << TsvField(segment.Id) << '\t'
         << segment.Line << '\t' << TsvField(segment.Target) << '\n';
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

std::string JsonString(std::string_view aText) {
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

std::string TsvField(std::string_view aText) {
  std::string out;
  for (char c : aText) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ErrorText(const TInputError& aError) {
  std::string text = aError.File;
  if (aError.Line) text += ":" + std::to_string(aError.Line);
  return text + ": " + aError.Message;
}

}  // namespace QAHost
