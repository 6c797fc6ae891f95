#pragma once
// The findings of a check run as text for people, JSON or TSV for programs.
// Text shows each finding with a window of its target; JSON gives each
// target once, in "targets", and names it from the findings by its segment
// number; TSV repeats the whole target on each finding's line.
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
// The part of a one-line target that the text report shows for a finding of
// aWord: the whole target when it is short, otherwise a window of context
// around the aOccurrence-th (0-based) place where aWord stands in it, with
// "…" where it was cut.
std::string TargetWindow(std::string_view aTarget, std::string_view aWord, std::size_t aOccurrence);
// "file:line: message" as the errors are shown.
std::string ErrorText(const TInputError& aError);

}  // namespace QAHost
