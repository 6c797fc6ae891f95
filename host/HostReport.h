#pragma once
// The findings of a check run as text for people, JSON or TSV for programs.
// Text and TSV show each finding with the same bounded window of its target
// (TargetWindows); JSON gives each target whole and once, in "targets", and
// names it from the findings by its segment number.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostInput.h"
#include "host/PluginHost.h"

namespace QAHost {

enum class TOutputFormat { Text, Json, Tsv };

struct TReportData {
  const TSegmentList& Segments;
  const TFindings& Findings;
  const std::vector<TInputError>& Errors;
  std::size_t Files = 0;          // files given
  std::string Plugin, Function;  // what checked them
};

void WriteReport(std::ostream& aOut, TOutputFormat aFormat, const TReportData& aData);

// A JSON string literal (with its quotes) for UTF-8 text; malformed UTF-8
// becomes U+FFFD.
std::string JsonString(std::string_view aText);
// A TSV field: backslash, tab, line feed and carriage return written as \\,
// \t, \n and \r.
std::string TsvField(std::string_view aText);
// The same field appended to aOut.
void AppendTsvField(std::string& aOut, std::string_view aText);
// Text for a terminal, on one line: line breaks and tabs as \n, \r, \t,
// other control characters (which could drive the terminal) as \xHH or, for
// C1 controls, \u00HH.
std::string OneLine(std::string_view aText);
// The part of a target that the text and TSV reports show for a finding:
// the byte range [Begin, End) of the target (UTF-8), cut before it when
// Begin > 0 and after it when End is short of the target's end.
struct TWindowRange {
  std::size_t Begin = 0, End = 0;
};
// A finding of Word (UTF-8, as the plug-in gave it) whose window is wanted:
// around the Occurrence-th (0-based) place where Word stands in the target
// (found without regard to case; the last place when it stands in fewer).
struct TWindowRequest {
  std::string_view Word;
  std::size_t Occurrence = 0;
};
// The windows of aRequests in aTarget, in their order: the whole target when
// it is short, otherwise a window of context around the word (the start of
// the target when the word is not in it). The target is scanned once for all
// requests, so a report is linear in the findings of a segment.
std::vector<TWindowRange> TargetWindows(std::string_view aTarget, const std::vector<TWindowRequest>& aRequests);
// One window as the text report shows it: on one line (OneLine), with "…"
// where it was cut.
std::string TargetWindow(std::string_view aTarget, std::string_view aWord, std::size_t aOccurrence);
// "file:line: message" as the errors are shown.
std::string ErrorText(const TInputError& aError);

}  // namespace QAHost
