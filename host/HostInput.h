#pragma once
// The bilingual files norvix-qa reads: XLIFF 1.2 and 2.0, TMX 1.4, gettext PO
// and tab-separated id/source/target files. Every reader yields the segments
// of one file with their target text as a rich-text host passes it: inline
// markup kept as tag text (elements serialised as tags, text unescaped).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QAHost {

// One translation segment; texts are UTF-8.
struct TSegment {
  std::string File;    // the file as named on the command line
  std::string Id;      // the unit or entry within the file
  uint32_t Line = 0;   // where the unit or entry starts; 0 when unknown
  std::string Source;
  std::string Target;
};

// Why a file could not be read; Line 0 when no line applies.
struct TInputError {
  std::string File;
  uint32_t Line = 0;
  std::string Message;
};

enum class TInputFormat { Unknown, Xliff, Tmx, Po, Tsv };

struct TReadOptions {
  // Language of the target text in files that hold several (TMX): a tuv is
  // the target when its language is this or a regional form of it ("tr-TR").
  std::string TargetLanguage = "tr";
};

// The result of reading one file: either its segments, or the error that
// stopped it (then no segment of the file is kept).
struct TFileInput {
  std::vector<TSegment> Segments;
  std::vector<TInputError> Errors;
  bool Ok() const { return Errors.empty(); }
};

// The format of a file, from its content first (an XML root element, PO
// keywords) and its name's extension otherwise.
TInputFormat DetectFormat(const std::string& aFileName, std::string_view aContent);

// Reads a file of any supported format.
TFileInput ReadInputFile(const std::string& aFileName, const TReadOptions& aOptions = {});

// The readers, given the file's whole content (aFileName names it in segments
// and errors; the PO reader opens it itself).
TFileInput ReadXmlContent(const std::string& aFileName, std::string_view aContent,
                          const TReadOptions& aOptions = {});
TFileInput ReadPoFile(const std::string& aFileName);
TFileInput ReadTsvContent(const std::string& aFileName, std::string_view aContent);

// Helpers shared by the readers.
namespace Detail {
// Content as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 (by its mark,
// or by the pattern of a '<' in either byte order) is converted. Other
// content is returned unchanged.
std::string NormalizeXmlEncoding(std::string_view aContent);
// 1-based line of a byte offset.
uint32_t LineOfOffset(std::string_view aText, std::size_t aOffset);
// True when aText is well-formed UTF-8; aBadOffset gets the first bad byte.
bool IsValidUtf8(std::string_view aText, std::size_t* aBadOffset = nullptr);
}  // namespace Detail

}  // namespace QAHost
