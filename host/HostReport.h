#pragma once
// The findings of a check run as text for people, JSON or TSV for programs.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostInput.h"
#include "host/PluginHost.h"

namespace QAHost {

enum class TOutputFormat { Text, Json, Tsv };

struct TReportData {
  const std::vector<TSegment>& Segments;
  const std::vector<TFinding>& Findings;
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
// "file:line: message" as the errors are shown.
std::string ErrorText(const TInputError& aError);

}  // namespace QAHost
